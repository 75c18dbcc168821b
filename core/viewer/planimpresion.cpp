/*
 * Lays out a printed listing without touching the printer. Long lines are read in growing pieces
 * only up as far as a width reach, and heading-band marks are kept whole. It also picks the widest
 * line, shrinks the font to centre the print and counts page heights. Colour indices come from one
 * shared generator state, which restarts only through reiniciaRnd.
 */
#include "planimpresion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PlanImpresion {

QString inicioVisible(const Lineas &lineas, qsizetype i, double alcance,
                      const std::function<double(const QString &)> &mide) {
    constexpr qsizetype Pieza = 512;
    const qsizetype largo = lineas.largo(i);
    if (largo <= Pieza || !std::isfinite(alcance)) return lineas[i];
    // Pieces grow fourfold from 512 (512, 2048, 8192...) and are capped at the line's length, so
    // the loop ends at the latest once n reaches largo.
    for (qsizetype n = Pieza;; n = std::min(largo, n * 4)) {
        QString s = lineas.tramo(i, 0, n);
        if (n >= largo || mide(s) > alcance) return s;
    }
}

namespace {
// Where 'aguja' first stands in line i from 'desde', read in pieces; -1 when nowhere.
qsizetype buscaEnLinea(const Lineas &lineas, qsizetype i, QStringView aguja, qsizetype desde) {
    constexpr qsizetype Pieza = 1 << 16;
    const qsizetype largo = lineas.largo(i);
    for (qsizetype a = desde; a < largo; a += Pieza) {
        // Each piece overlaps the next by aguja.size() - 1 characters, so a match that straddles a
        // piece boundary is still found.
        const QString t = lineas.tramo(i, a, Pieza + aguja.size() - 1);
        if (const qsizetype k = t.indexOf(aguja); k >= 0) return a + k;
    }
    return -1;
}
} // namespace

QString renglonVisible(const Lineas &lineas, qsizetype i, double alcance,
                       const std::function<double(const QString &)> &mide) {
    static const QString marca = QStringLiteral(" ||");
    QString s = inicioVisible(lineas, i, alcance, mide);
    if (s.size() == lineas.largo(i) || s.contains(marca)) return s;
    // The search starts two characters before the end of s, so a mark that s cut after its first
    // one or two characters is still found.
    const qsizetype k = buscaEnLinea(lineas, i, marca, std::max<qsizetype>(0, s.size() - 2));
    if (k < 0) return s;
    if (k < s.size()) return lineas.tramo(i, 0, k + marca.size()); // the mark starts inside: take it whole
    return s + marca; // the band's title runs past the page: its start, then the mark
}

LineaAncha lineaMasAncha(const Lineas &lineas, const std::function<double(const QString &)> &mide, double alcance) {
    LineaAncha r;
    for (int i = 0; i < lineas.size(); ++i) {
        QString t = inicioVisible(lineas, i, alcance, mide);
        const double w = mide(t);
        if (r.indice < 0 || w > r.ancho) {
            r.indice = i;
            r.ancho = w;
            r.texto = std::move(t);
        }
    }
    return r;
}

double alcanceCentrado(double anchoPagina, double tamano) { return 2 * anchoPagina * std::max(1.0, tamano); }

double alcanceRenglon(double anchoPagina) { return 3 * anchoPagina; }

Centrado centra(double anchoPagina, double tamano, const std::function<double(double)> &anchoConTamano) {
    // With a page of 100 and a width of 120 at size 10, the margin is -10; the loop then tries 9,
    // 8 and so on until the margin is not negative or the size is 1.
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
    // The 1e-9 keeps an exact fit, such as 1000 / 100, from flooring to 9 through rounding.
    return std::max(1, int(std::floor((altoPagina - desde) / altoTexto + 1e-9)));
}

namespace {
uint32_t semilla = 0x50000;
}

float Rnd() {
    // This 24-bit congruential step keeps only the low 24 bits, so dividing by 2^24 always gives a
    // value below 1.
    semilla = (semilla * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return float(semilla) / 16777216.0f;
}

int indiceColor() { return int(std::floor(Rnd() * 8)) + 1; }

void reiniciaRnd() { semilla = 0x50000; }

} // namespace PlanImpresion
