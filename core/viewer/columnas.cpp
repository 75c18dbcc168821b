#include "columnas.h"

#include <algorithm>

namespace Columnas {

const QString TextoRegla = QStringLiteral(
    " 1...5...10...15...20...25...30...35...40...45...50...55...60...65...70...75...80...85...90...95..100"
    "..105..110..115..120..125..130");

QString reglaVisible(int largoMaximo) {
    const int l = largoMaximo < 128 ? largoMaximo + 2 : largoMaximo;
    return TextoRegla.left(std::max(l, 0));
}

int caracterBajoMarca(const QString &linea, double posicion, const MideTexto &mide) {
    if (posicion < 0) return 0;
    double antes = 0;
    for (int k = 1; k <= linea.size(); ++k) {
        const double ancho = mide(linea.left(k));
        if (antes <= posicion && ancho > posicion) return k;
        antes = ancho;
    }
    return 0;
}

QList<int> iniciosColumna(const QString &lineaMasLarga, int largoMaximo, const QList<double> &marcas,
                          const MideTexto &mide) {
    const double w = mide(lineaMasLarga);
    QList<double> contadas;
    for (double m : marcas)
        if (m < w) contadas << m;
    std::sort(contadas.begin(), contadas.end());

    // Widths of the first c characters, each measured once and only as far as the markers reach (they
    // stand on the ruler, so a line of millions of characters costs what its first columns do). Widths
    // never shrink: once a prefix is wider than a marker, no longer one holds it.
    QList<double> anchos{0.0};
    const auto ancho = [&](int c) {
        while (anchos.size() <= c) anchos << mide(lineaMasLarga.left(anchos.size()));
        return anchos[c];
    };

    QList<int> inicios{1};
    int s = 1;
    for (double pos : contadas) {
        for (int c = s; c <= largoMaximo - 1 && ancho(c) <= pos; ++c) {
            if (pos <= ancho(c + 1)) {
                inicios << c + 1;
                s = c + 1;
                break;
            }
        }
    }
    // The list item is one blank longer than the line: close the last column while any of its
    // characters are left, so the end of the longest line is never dropped.
    if (inicios.last() <= largoMaximo + 1) inicios << largoMaximo + 2;
    return inicios;
}

QStringList cortaColumnas(const QString &linea, const QList<int> &inicios) {
    QStringList celdas;
    for (int j = 1; j < inicios.size(); ++j) {
        const int desde = inicios[j - 1] - 1;
        celdas << (desde < linea.size() ? linea.mid(desde, inicios[j] - inicios[j - 1]) : QString());
    }
    return celdas;
}

} // namespace Columnas
