/*
 * Turns a block of selected listing lines into chart rows. armaGrafico keeps the valid selected
 * rows and takes the first run of consecutive ones. It reads each row's cell under the ruler
 * selection with LeeNumero, and labels each row with the text between two markers or with the cell
 * itself. Every check that fails sets an Estado and returns early, and mensaje turns such a result
 * into the text shown, through a lookup of numbered texts.
 */
#include "grafico.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Grafico {

double LeeNumero(QStringView texto) {
    std::string num;
    num.reserve(size_t(texto.size()));
    // Phases only move forward, so a sign counts only first and a dot only before the exponent:
    // "1.2.3" stops at the second dot and gives 1.2.
    enum { Signo, Entero, Decimales, ExpSigno, ExpDigitos } fase = Signo;
    bool digitos = false, digitosExp = false;
    size_t antesDeExp = 0;
    for (QChar qc : texto) {
        const char16_t c = qc.unicode();
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (fase == Signo && (c == '+' || c == '-')) {
            num += char(c);
            fase = Entero;
            continue;
        }
        if (c >= '0' && c <= '9') {
            num += char(c);
            if (fase == Signo) fase = Entero;
            if (fase == ExpSigno) fase = ExpDigitos;
            if (fase == ExpDigitos) digitosExp = true;
            else digitos = true;
            continue;
        }
        if (c == '.' && (fase == Signo || fase == Entero)) {
            num += '.';
            fase = Decimales;
            continue;
        }
        // An exponent needs a mantissa digit before it, so ".e5" ends at the e with no digits and
        // gives 0.
        if ((c == 'e' || c == 'E') && digitos && (fase == Entero || fase == Decimales)) {
            antesDeExp = num.size();
            num += 'e';
            fase = ExpSigno;
            continue;
        }
        if (fase == ExpSigno && (c == '+' || c == '-') && num.back() == 'e') {
            num += char(c);
            continue;
        }
        break;
    }
    if (!digitos) return 0;
    // An exponent with no digits is cut off: "12e+" becomes "12" and gives 12.
    if ((fase == ExpSigno || fase == ExpDigitos) && !digitosExp) num.resize(antesDeExp);
    // from_chars does not accept a leading plus.
    if (num.front() == '+') num.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    // A value out of range, such as "1e400", gives 0 rather than an infinity.
    if (r.ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

Resultado armaGrafico(const Entrada &e) {
    Resultado r;
    QList<int> marcadas;
    // Rows outside the lines are dropped and duplicates merged before counting, so the same row
    // marked twice counts once.
    for (int f : e.marcadas)
        if (f >= 0 && f < e.lineas.size()) marcadas << f;
    std::sort(marcadas.begin(), marcadas.end());
    marcadas.erase(std::unique(marcadas.begin(), marcadas.end()), marcadas.end());
    if (marcadas.size() < 2) {
        r.estado = Estado::PocasLineas;
        return r;
    }
    if (e.n <= 0) {
        r.estado = Estado::SinColumnas;
        return r;
    }
    // The first two markers that stand on the list; the lower number is the left one.
    double izq = 0, der = 0;
    for (int m = 0; m < e.marcas.size(); ++m) {
        if (!e.marcas[m]) continue;
        if (r.marcaIzquierda < 0) {
            r.marcaIzquierda = m;
            izq = *e.marcas[m];
        } else {
            r.marcaDerecha = m;
            der = *e.marcas[m];
            break;
        }
    }
    const bool hayPar = r.marcaDerecha >= 0;
    // A single marker gives no pair: both indexes stay -1.
    if (!hayPar) {
        r.marcaIzquierda = -1;
    } else if (izq > der) {
        std::swap(izq, der);
        r.intercambia = true;
    }

    // The block: the first selected line and the selected lines that follow it without a gap.
    const int f = marcadas.first();
    int fin = f;
    // Rows {4, 5, 6, 9} give the block 4 to 6; row 9 is ignored.
    for (int k = 1; k < marcadas.size() && marcadas[k] == fin + 1; ++k) fin = marcadas[k];

    QStringList celdas;
    int positivos = 0;
    for (int i = f; i <= fin; ++i) {
        const QString celda = Columnas::bajoRegla(e.lineas[i], e.s, e.n);
        if (celda.contains('%') || celda.contains('#') || celda.contains('&')) {
            r.estado = Estado::CeldaInvalida;
            r.celda = celda;
            return r;
        }
        if (LeeNumero(celda) > 0) ++positivos;
        celdas << celda;
    }
    if (positivos == 0) {
        r.estado = Estado::SinPositivos;
        return r;
    }
    const int finBloque = fin;
    // The cap applies only past 30 positive cells: a block 4 to 50 with 40 positives charts 4 to
    // 34, which is 31 rows, and omits 16. A longer block with few positives is charted whole.
    if (positivos > 30) fin = std::min(fin, f + 30);

    // Labels between the two markers, measured on the block's first line.
    int a = 0, b = 0;
    if (hayPar && e.mide) {
        a = Columnas::caracterBajoMarca(e.lineas[f], izq, e.mide);
        b = Columnas::caracterBajoMarca(e.lineas[f], der, e.mide);
    }
    // Labels need b to be at least a + 2. With a = 3 and b = 10, each label is the six characters
    // from index 3, in lower case.
    const bool etiquetasDeMarcas = a > 0 && b > 0 && b - 1 >= a + 1;

    r.primera = f;
    r.ultima = fin;
    r.omitidas = finBloque - fin;
    for (int i = f; i <= fin; ++i) {
        const QString &celda = celdas[i - f];
        Fila fila;
        fila.valor = LeeNumero(celda);
        fila.enBlanco = celda.trimmed().isEmpty();
        fila.etiqueta = etiquetasDeMarcas ? e.lineas[i].mid(a, b - 1 - a).toLower() : celda;
        r.filas << fila;
    }
    return r;
}

QString mensaje(const Resultado &r, const std::function<QString(int)> &texto, bool *advertencia) {
    const QString salto = QStringLiteral("\r\n");
    bool amarillo = false;
    QString m;
    switch (r.estado) {
    case Estado::Listo:
        break;
    case Estado::PocasLineas:
        m = texto(1319) + " " + texto(1320) + salto + salto + texto(1321);
        break;
    case Estado::SinColumnas:
        m = texto(1322) + salto + salto + texto(1323);
        break;
    case Estado::CeldaInvalida:
        m = texto(1324) + salto + salto + r.celda + salto + salto + texto(1325);
        amarillo = true;
        break;
    case Estado::SinPositivos:
        m = texto(1326);
        amarillo = true;
        break;
    }
    // Listo gives an empty message and no warning.
    if (advertencia) *advertencia = amarillo;
    return m;
}

} // namespace Grafico
