#include "grafico.h"

#include "platform/recordfile.h"

#include <algorithm>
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

RangoValores RangoDeValores(const QList<double> &valores) {
    double menor = 0, mayor = 0;
    for (double v : valores)
        if (std::isfinite(v)) menor = std::min(menor, v), mayor = std::max(mayor, v);
    if (mayor == menor) return {menor, menor + 1}; // every value 0, or none
    const double margen = (mayor - menor) / 10;
    return {menor < 0 ? menor - margen : menor, mayor > 0 ? mayor + margen : mayor};
}
