#pragma once
// Controls of the main window: labels and buttons that report clicks and mouse moves, the rounded
// frames, back and fore colours held as the system's 24-bit values, and the window's layout table
// (design place, size and font in twips and points, each with its scaling rule).
#include "base/colors.h"
#include "base/nombres_accesibles.h"
#include "shared/boton_renglones.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>

#include <vector>

class QWidget;


// A label with click and mouse-move events.
class Etiqueta : public QLabel {
    Q_OBJECT
public:
    explicit Etiqueta(QWidget *padre = nullptr);

signals:
    void click();
    void movimiento();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;

private:
    bool presionada_ = false;
};

// A command button with a mouse-move event (its hover help); its caption wraps over several lines.
class Boton : public BotonRenglones {
    Q_OBJECT
public:
    explicit Boton(QWidget *padre = nullptr);

signals:
    void movimiento();

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
};

// A rectangle with curved corners: border colour and width, optionally filled.
class Forma : public QFrame {
    Q_OBJECT
public:
    explicit Forma(QWidget *padre = nullptr);
    int colorBorde = 0xC0C000;
    int anchoBorde = 1;
    bool relleno = false;
    int colorRelleno = 0xC0C000;

protected:
    void paintEvent(QPaintEvent *e) override;
};


// How a control of the main window scales at load.
enum class ReglaEscala {
    Comun,      // height, width and top by FactorY, left by FactorX, font size by FactorX
    Listas,     // as Comun, but width by FactorX and font size by FactorY
    SinFuente,  // only the four place and size values
    NoEscala,   // keeps its design place, size and font
};

// The kinds of control a window's layout table creates.
enum class TipoControl { Etiqueta, Boton, Forma, Texto, Marco, Opcion, Casilla, Imagen, Lista, BarraH };

// One row of a window's layout table: the control's objectName, kind, design place and size in twips,
// scaling rule, font (none: the window's) and caption; 'padre' names a control of the table that holds
// it (none: the window).
struct FilaControl {
    QString nombre;
    TipoControl tipo;
    double izq, arriba, ancho, alto;
    ReglaEscala regla;
    QString fuente = {};
    double puntos = 0;
    bool negrita = false;
    QString caption = {};
    QString padre = {};
};

// Creates the controls of a table in its order (the later lie over the earlier), each named, placed,
// with its font and caption; buttons take focus only by Tab. Returns them by name.
QHash<QString, QWidget *> construyeControles(QWidget *ventana, const std::vector<FilaControl> &tabla);

// Registers a control's design place and size (twips), font and scaling rule; places it.
void disenoControl(QWidget *w, double izq, double arriba, double ancho, double alto, ReglaEscala regla,
                   const QString &fuente = {}, double puntos = 0, bool negrita = false);
// Scales every registered control below 'raiz' once from its design values.
void escalaControles(QWidget *raiz, float factorX, float factorY);
// A registered control's design place and size in twips (empty for any other).
QRectF disenoDe(const QWidget *w);

