/*
 * Redraws a progress bar at most once per interval: avanza compares the clock with the last redraw
 * set by empieza or a previous redraw.
 */
#include "progreso.h"

#include <algorithm>
#include <cmath>

void BarraProgreso::empieza(qint64 ahora) {
    ultimo_ = ahora;
    ancho_ = 0;
}

int BarraProgreso::avanza(double parte, int total, qint64 ahora) {
    if (ahora >= ultimo_ && ahora - ultimo_ < intervalo_) return -1;
    ultimo_ = ahora;
    if (!(parte > 0)) parte = 0; // also NaN
    ancho_ = int(std::lround(std::min(parte, 1.0) * std::max(total, 0)));
    return ancho_;
}
