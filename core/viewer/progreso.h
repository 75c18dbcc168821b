#pragma once
// The bar of a progress window: its width for the share of a file read, redrawn at fixed intervals
// of time rather than for every line.
#include <QtGlobal>

class BarraProgreso {
public:
    explicit BarraProgreso(qint64 intervaloMs = 100) : intervalo_(intervaloMs) {}

    // The window shown anew at this moment: the bar at width 0.
    void empieza(qint64 ahoraMs);
    // The width for the share read (0 to 1) out of the whole width, when the last redraw lies at
    // least one interval back; -1 otherwise (the bar stays as drawn). A clock that went back redraws.
    int avanza(double parte, int anchoTotal, qint64 ahoraMs);
    int ancho() const { return ancho_; }

private:
    qint64 intervalo_;
    qint64 ultimo_ = 0;
    int ancho_ = 0;
};
