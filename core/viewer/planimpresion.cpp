#include "planimpresion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PlanImpresion {

LineaAncha lineaMasAncha(const Lineas &lineas, const std::function<double(const QString &)> &mide) {
    LineaAncha r;
    for (int i = 0; i < lineas.size(); ++i) {
        const double w = mide(lineas[i]);
        if (r.indice < 0 || w > r.ancho) {
            r.indice = i;
            r.ancho = w;
        }
    }
    return r;
}

Centrado centra(double anchoPagina, double tamano, const std::function<double(double)> &anchoConTamano) {
    Centrado c{tamano, (anchoPagina - anchoConTamano(tamano)) / 2};
    while (c.margen < 0 && c.tamano > 1) {
        c.tamano = std::max(1.0, c.tamano - 1);
        c.margen = (anchoPagina - anchoConTamano(c.tamano)) / 2;
    }
    if (c.margen < 0) c.margen = 0;
    return c;
}

double altoRenglon(const QString &renglon, double altoTexto, double altoPagina) {
    if (!renglon.contains(QLatin1String(" ||"))) return altoTexto;
    return std::max(altoPagina / 30, altoPagina / 80 + 3 * altoTexto);
}

bool cabe(double y, double alto, double altoPagina) { return y <= 0 || y + alto <= altoPagina; }

int renglonesPorPagina(double altoPagina, double altoTexto, double desde) {
    if (altoTexto <= 0) return 1;
    return std::max(1, int(std::floor((altoPagina - desde) / altoTexto + 1e-9)));
}

namespace {
uint32_t semilla = 0x50000;
}

float Rnd() {
    semilla = (semilla * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return float(semilla) / 16777216.0f;
}

int indiceColor() { return int(std::floor(Rnd() * 8)) + 1; }

void reiniciaRnd() { semilla = 0x50000; }

} // namespace PlanImpresion
