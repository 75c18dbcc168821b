/*
 * Reads and writes the day picker's dd/mm/yy dates and steps its shown month, keeping the year
 * between 1990 and 2050.
 */
#include "calendario_chico.h"

#include <cmath>

std::optional<FechaDada> LeeFechaDada(const QString &tag) {
    if (tag.size() != 8 || tag[2] != '/' || tag[5] != '/') return std::nullopt;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (tag[i] < '0' || tag[i] > '9') return std::nullopt;
    const int d = tag.mid(0, 2).toInt(), m = tag.mid(3, 2).toInt(), yy = tag.mid(6, 2).toInt();
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // Two-digit years pivot at 90: "91" becomes 1991, and "05" becomes 2005.
    const QString siglo = yy > 90 ? "19" : "20";
    const QString largo = tag.left(6) + siglo + tag.mid(6, 2);
    return FechaDada{d, m, largo.mid(6).toInt(), largo};
}

QString FechaElegida(int dia, int mes, int anio) {
    auto dos = [](int v) { return QString::number(v).rightJustified(2, '0'); };
    // The year is reduced modulo 100 and kept non-negative: 2024 gives "24", and -1 gives "99".
    return dos(dia) + "/" + dos(mes) + "/" + dos(((anio % 100) + 100) % 100);
}

QString TituloMesChico(const QString &nombreMes, const QString &enlace, int anio, int idioma) {
    return nombreMes + (idioma == 2 ? QString() : enlace) + " " + QString::number(anio);
}

void RetrocedeMes(int &mes, int &anio) {
    if (--mes == 0) {
        mes = 12;
        // Going back from January in 1990 shows December of 1990, since the year stops there.
        if (anio > 1990) --anio;
    }
}

void AvanzaMes(int &mes, int &anio) {
    if (++mes == 13) {
        mes = 1;
        // Going forward from December in 2050 shows January of 2050, since the year stops there.
        if (anio < 2050) ++anio;
    }
}
