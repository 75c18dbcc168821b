#include "grafico.h"

#include "platform/recordfile.h"

#include <cmath>

int LeeTipoGrafico() {
    ArchivoRegistros f(ArchivoTipoGrafico, 4);
    RegistroBloqueado b(f, 1);
    const float v = f.leeValor(1);
    // As a whole number, halves to the even neighbour.
    const double t = std::isfinite(v) ? std::nearbyint(double(v)) : 0;
    if (t >= 1 && t <= CantTiposGrafico) return int(t);
    f.grabaValor(1, float(TipoGraficoDefecto));
    return TipoGraficoDefecto;
}

void GrabaTipoGrafico(int posicion) {
    ArchivoRegistros f(ArchivoTipoGrafico, 4);
    RegistroBloqueado b(f, 1);
    f.grabaValor(1, float(posicion));
}
