#pragma once
// The viewer's progress window Buscando, on show while the listing file is read: a white picture
// that grows from the left over a black one as the file is read. And the guard that shows it for the
// length of a load.
#include "base/window.h"
#include "viewer/listing.h"
#include "viewer/progreso.h"

class QLabel;

class Buscando : public Ventana {
    Q_OBJECT
public:
    Buscando();

    QLabel *Picture2; // black, the whole width
    QLabel *Picture1; // white, over Picture2: its visible width is the bar

    void carga() override;  // centred, caption text 2065
    void activa() override; // centred again, the bar at width 0
    void ponBarra(int ancho);
    int anchoTotal() const;

protected:
    bool event(QEvent *e) override;
};

// MuestraProgreso for one load: Buscando shown (not modal) with the bar at 0 while the guard lives,
// hidden when it ends. avance() moves the bar with the share read, redrawn at most every 20 ms.
class ProgresoCarga {
public:
    ProgresoCarga();
    ~ProgresoCarga();
    ProgresoCarga(const ProgresoCarga &) = delete;
    ProgresoCarga &operator=(const ProgresoCarga &) = delete;
    std::function<void(double)> avance();

private:
    Buscando &ventana_;
    BarraProgreso barra_{20}; // redrawn at most every 20 ms: the bar moves as the bytes are read
};
