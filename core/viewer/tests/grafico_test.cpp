/*
 * Checks Grafico against tables of cases. LeeNumero reads the number at the start of a cell, and
 * armaGrafico turns a listing, its marked lines and a ruler selection into a block of rows or a
 * failure state. mensaje turns that state into the text shown, and two placed markers choose where
 * each row's label comes from. Helpers build listings with the value cell at a fixed place, so
 * each case gives only counts and marks.
 */
#include "viewer/grafico.h"

#include <gtest/gtest.h>

using namespace Grafico;

TEST(LeeNumero, Tabla) {
    struct Caso {
        const char *texto;
        double valor;
    };
    // Blanks inside a number are skipped, so "1 234,56" gives 1234, and reading stops at the first
    // other character. inf, nan, hex and an overflowing 1e999 all give 0.
    const Caso casos[] = {
        {"1 234,56", 1234}, {"-.5e1", -5}, {"inf", 0},     {"nan", 0},      {"0x10", 0},   {"1.2.3", 1.2},
        {"  42  ", 42},     {"\t7\n8", 78}, {"+3", 3},     {"1e", 1},       {"2E+2", 200}, {"1e-1x", 0.1},
        {"", 0},            {"abc", 0},     {"-", 0},      {".", 0},        {"&H10", 0},   {"1e999", 0},
        {"12/05/26", 12},   {"3,5", 3},     {" - 4", -4},  {"0.25%", 0.25},
    };
    // Streaming the input names the failing case in the report.
    for (const Caso &c : casos) EXPECT_DOUBLE_EQ(LeeNumero(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

namespace {
// Every character measures 10 units, so a width depends only on the text's length.
const Columnas::MideTexto fija = [](const QString &t) { return 10.0 * t.size(); };

// Lines " name   value": the name at characters 2 to 9, the value from character 10 on.
QStringList lineas(int n, int positivos) {
    QStringList l;
    // For i 3 with 10 positives the line is " Linea03     4": the index padded to two digits and
    // the value right-aligned in five characters from index 9.
    for (int i = 0; i < n; ++i)
        l << QString(" Linea%1 %2").arg(i, 2, 10, QChar('0')).arg(i < positivos ? QString::number(i + 1) : "0", 5);
    return l;
}
QList<int> rango(int desde, int hasta) {
    QList<int> r;
    for (int i = desde; i <= hasta; ++i) r << i;
    return r;
}
Entrada entrada(const QStringList &l, const QList<int> &marcadas) {
    Entrada e;
    e.lineas = l;
    e.marcadas = marcadas;
    // s and n select the five characters from index 9, the value cell that lineas writes.
    e.s = 9;
    e.n = 5;
    e.mide = fija;
    return e;
}
} // namespace

TEST(Grafico, ElBloqueYSusFilas) {
    struct Caso {
        int lineas, positivos;
        QList<int> marcadas;
        Estado estado;
        int primera, filas;
        int omitidas = 0;
    };
    // The cap of 31 rows applies only when more than 30 marked lines are positive. omitidas counts
    // the marked lines past the cap: 36 marked lines, from 5 to 40, give 31 rows and 5 omitted.
    const Caso casos[] = {
        {10, 10, {3}, Estado::PocasLineas, -1, 0},
        {10, 10, {2, 5}, Estado::Listo, 2, 1},          // not adjacent: the first line alone
        {40, 35, rango(0, 39), Estado::Listo, 0, 31, 9}, // more than 30 positive: 31 rows, 9 left out
        {40, 40, rango(0, 39), Estado::Listo, 0, 31, 9},
        {60, 60, rango(5, 40), Estado::Listo, 5, 31, 5},
        {40, 20, rango(0, 39), Estado::Listo, 0, 40},   // 20 positive: every line
        {50, 50, rango(30, 49), Estado::Listo, 30, 20}, // the block reaches the last line
        {10, 0, rango(0, 9), Estado::SinPositivos, -1, 0},
    };
    for (const Caso &c : casos) {
        const Resultado r = armaGrafico(entrada(lineas(c.lineas, c.positivos), c.marcadas));
        EXPECT_EQ(r.estado, c.estado) << c.lineas << "/" << c.positivos;
        EXPECT_EQ(r.primera, c.primera);
        EXPECT_EQ(r.omitidas, c.omitidas) << c.lineas << "/" << c.positivos;
        ASSERT_EQ(r.filas.size(), c.filas);
        if (c.filas) {
            // Rows cover consecutive lines, so the last line follows from the first line and the
            // row count.
            EXPECT_EQ(r.ultima, c.primera + c.filas - 1);
            EXPECT_EQ(r.filas[0].etiqueta, lineas(c.lineas, c.positivos)[c.primera].mid(9, 5)); // the cell
            EXPECT_DOUBLE_EQ(r.filas[0].valor, c.primera < c.positivos ? c.primera + 1 : 0);
        }
    }
    // A cell of blanks is told from one of 0: it has no number.
    QStringList conBlancos = lineas(4, 4);
    conBlancos[1] = conBlancos[1].left(9) + "     ";
    conBlancos[2] = conBlancos[2].left(9);
    conBlancos[3] = conBlancos[3].left(9) + "    0";
    const Resultado b = armaGrafico(entrada(conBlancos, rango(0, 3)));
    ASSERT_EQ(b.filas.size(), 4);
    EXPECT_FALSE(b.filas[0].enBlanco);
    EXPECT_TRUE(b.filas[1].enBlanco);
    EXPECT_TRUE(b.filas[2].enBlanco); // the line ends before the cell
    EXPECT_FALSE(b.filas[3].enBlanco);
    EXPECT_EQ(b.filas[3].valor, 0);
    Entrada sinRegla = entrada(lineas(5, 5), rango(0, 4));
    // A ruler selection of no characters leaves no cell to read.
    sinRegla.n = 0;
    EXPECT_EQ(armaGrafico(sinRegla).estado, Estado::SinColumnas);
}

TEST(Grafico, MensajesSinGrafico) {
    // Each message number shows as "<n>", so the expected strings show which texts are joined and
    // in what order.
    const auto texto = [](int n) { return QString("<%1>").arg(n); };
    for (const char *marca : {"%", "#", "&"}) {
        QStringList l = lineas(4, 4);
        l[2] = QString(" Linea02  1%1 5").arg(marca);
        const Resultado r = armaGrafico(entrada(l, rango(0, 3)));
        ASSERT_EQ(r.estado, Estado::CeldaInvalida);
        bool amarillo = false;
        // The cell is cut by s and n, so " Linea02  1%1 5" yields " 1%1 5" between messages 1324
        // and 1325, joined by CR LF pairs.
        EXPECT_EQ(mensaje(r, texto, &amarillo), QString("<1324>\r\n\r\n 1%1 5\r\n\r\n<1325>").arg(marca));
        EXPECT_TRUE(amarillo);
    }
    // Starting at true shows that mensaje clears the flag as well as setting it.
    bool amarillo = true;
    EXPECT_EQ(mensaje(armaGrafico(entrada(lineas(3, 3), {1})), texto, &amarillo), "<1319> <1320>\r\n\r\n<1321>");
    EXPECT_FALSE(amarillo);
    Entrada sinRegla = entrada(lineas(3, 3), {0, 1});
    sinRegla.n = 0;
    // The flag pointer may be left out.
    EXPECT_EQ(mensaje(armaGrafico(sinRegla), texto), "<1322>\r\n\r\n<1323>");
    EXPECT_EQ(mensaje(armaGrafico(entrada(lineas(3, 0), {0, 1})), texto, &amarillo), "<1326>");
    EXPECT_TRUE(amarillo);
}

TEST(Grafico, EtiquetasEntreDosMarcas) {
    const QStringList l{" GOMEZ      12", " PEREZ       7", " RUIZ        3"};
    struct Caso {
        QList<std::optional<double>> marcas;
        QStringList etiquetas;
        bool intercambia;
    };
    // An empty optional is a marker not placed, and it is skipped when the first two markers are
    // taken.
    const std::optional<double> nada;
    const Caso casos[] = {
        {{nada, 5, nada, 65}, {"gomez", "perez", "ruiz "}, false}, // characters 2 to 6
        {{65, nada, 5}, {"gomez", "perez", "ruiz "}, true},         // wrong order: exchanged
        {{5}, {"   12", "    7", "    3"}, false},                   // one marker: the cells
        {{500, 600}, {"   12", "    7", "    3"}, false},            // beyond the end of the line
        {{32, 35}, {"   12", "    7", "    3"}, false},              // over one character
        {{5, 15, 65}, {"   12", "    7", "    3"}, false},           // the first two: nothing between
    };
    for (const Caso &c : casos) {
        Entrada e = entrada(l, {0, 1, 2});
        e.marcas = c.marcas;
        const Resultado r = armaGrafico(e);
        QStringList etiquetas;
        for (const Fila &f : r.filas) etiquetas << f.etiqueta;
        EXPECT_EQ(etiquetas, c.etiquetas);
        // intercambia reports that the two markers came right to left.
        EXPECT_EQ(r.intercambia, c.intercambia);
    }
}
