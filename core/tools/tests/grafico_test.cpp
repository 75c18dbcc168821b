// How a chart's labels are given the room they need: the rows' labels under the axis, the pie's slices'.
#include "tools/grafico.h"

#include "shared/dictionary.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Six pixels a character, lines 16 high: round figures for the cases below.
double seisPorLetra(const QString &t) { return 6.0 * double(t.size()); }
constexpr double Linea = 16;

QStringList repite(const QString &formato, int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << formato.arg(i, 2, 10, QChar('0'));
    return l;
}
} // namespace

TEST(DisponeEtiquetas, CadaEtiquetaConElLugarQueNecesita) {
    const QStringList treintaYUna = repite("producto %1", 31);
    QStringList cadaTres; // the middle row of each three
    for (int i = 1; i < 31; i += 3) cadaTres << treintaYUna[i];
    cadaTres << treintaYUna[30]; // a last range of one row
    QStringList treintaYDos = treintaYUna;
    treintaYDos << "producto 32";
    QStringList cadaTresPar = cadaTres;
    cadaTresPar.last() = ""; // a last range of two rows has no middle row

    struct Caso {
        const char *nombre;
        QStringList etiquetas;
        double ancho, alto; // the plot's width and the height a label may take
        EtiquetasDeFilas esperado;
    } casos[] = {
        // Each label has 400 / 4 - 8 = 92 pixels.
        {"cortas, planas", {"Ene", "Feb", "Mar"}, 400, 120, {0, 1, {"Ene", "Feb", "Mar"}}},
        {"blancos de más y vacías", {"  a   b ", "", "   "}, 400, 120, {0, 1, {"a b", "", ""}}},
        // 18 letters, 108 pixels: two lines of 5 and 12 letters, at most 72.
        {"en dos líneas",
         {"SUITE PRESIDENCIAL", "  SUITE   PRESIDENCIAL ", "AGUA", "DOBLE SUITE PRESIDENCIAL"},
         500,
         120,
         {0, 1, {"SUITE\nPRESIDENCIAL", "SUITE\nPRESIDENCIAL", "AGUA", "DOBLE SUITE\nPRESIDENCIAL"}}},
        {"dos líneas más altas que el lugar", {"SUITE PRESIDENCIAL", "AGUA", "CAFE", "VINO"}, 500, 30,
         {-90, 1, {"SUIT\u2026", "AGUA", "CAFE", "VINO"}}},
        // One word of 108 pixels: turned 45 degrees its box is (108 + 16) / 1.414 = 88 wide.
        {"una palabra larga, 45 grados", {"MEDIALUNASRELLENAS", "AGUA", "CAFE", "VINO"}, 500, 120,
         {-45, 1, {"MEDIALUNASRELLENAS", "AGUA", "CAFE", "VINO"}}},
        {"45 grados más alto que el lugar", {"MEDIALUNASRELLENAS", "AGUA", "CAFE", "VINO"}, 500, 80,
         {-90, 1, {"MEDIALUNASRE\u2026", "AGUA", "CAFE", "VINO"}}},
        // 800 / 32 - 8 = 17 pixels a label: a line of 16 fits across.
        {"31 filas a lo alto", treintaYUna, 800, 120, {-90, 1, treintaYUna}},
        // 700 / 32 - 8 = 13.9: a range of three rows under each label, 700 / 12 - 8 = 50 pixels.
        {"31 filas, una etiqueta cada tres", treintaYUna, 700, 120, {-90, 3, cadaTres}},
        {"32 filas, la última de dos filas sin etiqueta", treintaYDos, 700, 120, {-90, 3, cadaTresPar}},
        {"cortadas a lo alto", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "B"}, 100, 100, {-90, 1, {"ABCDEFGHIJKLMNO\u2026", "B"}}},
        {"sin lugar para ninguna", {"A", "B", "C"}, 20, 100, {-90, 3, {""}}},
        {"ancho aún no conocido", {" a  b", "c"}, 0, 0, {0, 1, {"a b", "c"}}},
        {"sin filas", {}, 400, 100, {0, 1, {}}},
    };
    for (const Caso &k : casos) {
        const EtiquetasDeFilas r = DisponeEtiquetas(k.etiquetas, seisPorLetra, Linea, k.ancho, k.alto);
        EXPECT_EQ(r.angulo, k.esperado.angulo) << k.nombre;
        EXPECT_EQ(r.paso, k.esperado.paso) << k.nombre;
        EXPECT_EQ(r.textos, k.esperado.textos) << k.nombre;
    }
}

TEST(DisponeEtiquetas, CortaTexto) {
    struct {
        QString texto;
        double ancho;
        QString esperado;
    } casos[] = {
        {"AGUA", 24, "AGUA"},
        {"AGUA", 23, "AG\u2026"},
        {"AGUA MINERAL", 40, "AGUA\u2026"}, // no blank before the dots
        {"AGUA", 6, "\u2026"},
        {"AGUA", 5, ""},
        {"", 0, ""},
    };
    for (const auto &k : casos) EXPECT_EQ(CortaTexto(k.texto, seisPorLetra, k.ancho), k.esperado) << k.texto.toStdString();
}

// A pie in an area of 600 by 400: radius 140, the arms' ends 166 from the centre.
TEST(EtiquetasDeTorta, SinTaparseNiSalirDelArea) {
    const QRectF area(0, 0, 600, 400);
    struct Caso {
        const char *nombre;
        QList<double> valores, anchos;
        QList<bool> esperado;
    } casos[] = {
        {"dos mitades", {1, 1}, {50, 50}, {true, true}},
        // Five thin slices together before twelve o'clock: their labels would cover each other; the
        // largest first, then the first of equal ones.
        {"finas juntas", {100, 1, 1, 1, 1, 1}, {40, 40, 40, 40, 40, 40}, {true, true, false, false, false, false}},
        {"finas juntas, la mayor primero", {100, 1, 1, 2, 1, 1}, {40, 40, 40, 40, 40, 40},
         {true, false, false, true, false, false}},
        // Thin slices on opposite sides do not meet.
        {"finas opuestas", {1, 48, 1, 48}, {40, 40, 40, 40}, {true, true, true, true}},
        {"más ancha que el área", {1}, {500}, {false}},
        {"sin valores", {0, 0}, {10, 10}, {false, false}},
    };
    for (const Caso &k : casos) EXPECT_EQ(EtiquetasDeTorta(k.valores, k.anchos, Linea, area), k.esperado) << k.nombre;
}

// A pie draws the rows of a value above 0 only; each drawn slice is named beside it, in the legend while
// there is room there (every slice when all fit, else those without a label beside them), or in the note.
TEST(NombraTorta, CadaPorcionNombradaYLoQueQuedaFuera) {
    const QRectF area(0, 0, 600, 400);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PorcionesDeTorta({5, -1, 0, std::nullopt, nan, inf, 0.001}), QList<qsizetype>({0, 6}));

    // One large slice with room for its label, five thin ones crowded before twelve o'clock.
    const QList<std::optional<double>> valores = {100, -30, 1, 1, 0, 1, 1, 1, std::nullopt};
    const QList<double> anchos(6, 40);
    const QList<bool> alLado = {true, true, false, false, false, false};
    struct Caso {
        const char *nombre;
        qsizetype lineas;
        QList<bool> enLeyenda;
        QList<qsizetype> enNota;
    } casos[] = {
        {"todas caben en la leyenda", 6, {true, true, true, true, true, true}, {}},
        {"sobra lugar", 40, {true, true, true, true, true, true}, {}},
        {"la leyenda, las que no tienen etiqueta", 5, {false, false, true, true, true, true}, {}},
        {"la leyenda justa", 4, {false, false, true, true, true, true}, {}},
        {"las que no caben, en la nota", 2, {false, false, true, true, false, false}, {4, 5}},
        {"sin leyenda", 0, {false, false, false, false, false, false}, {2, 3, 4, 5}},
    };
    for (const Caso &k : casos) {
        const NombresDeTorta n = NombraTorta(valores, anchos, Linea, area, k.lineas);
        EXPECT_EQ(n.porciones, QList<qsizetype>({0, 2, 3, 5, 6, 7})) << k.nombre;
        EXPECT_EQ(n.fuera, QList<qsizetype>({1, 4, 8})) << k.nombre;
        EXPECT_EQ(n.alLado, alLado) << k.nombre;
        EXPECT_EQ(n.enLeyenda, k.enLeyenda) << k.nombre;
        EXPECT_EQ(n.enNota, k.enNota) << k.nombre;
        // Every drawn slice is named somewhere.
        for (qsizetype i = 0; i < n.porciones.size(); ++i)
            EXPECT_TRUE(n.alLado[i] || n.enLeyenda[i] || n.enNota.contains(i)) << k.nombre << " " << i;
    }
    const NombresDeTorta vacia = NombraTorta({-1, 0}, {}, Linea, area, 10);
    EXPECT_TRUE(vacia.porciones.isEmpty());
    EXPECT_EQ(vacia.fuera, QList<qsizetype>({0, 1}));
}

TEST(NombraTorta, LaNotaDiceQueFaltaYPorQue) {
    const auto texto = [](int n) { return n == 3524 ? QString("[3524 %1 de %2]") : QString("[%1]").arg(n); };
    // A row of no value is a blank cell: said as such, with or without a name; a 0 keeps its value.
    const QList<std::optional<double>> valores = {100, -30.5, 1, 0, 2, std::nullopt, std::nullopt};
    const QStringList etiquetas = {"agua", "  vino  tinto ", "cafe", "", "A<b>c</b>", "marzo", "   "};
    NombresDeTorta n;
    n.porciones = {0, 2, 4};
    n.fuera = {1, 3, 5, 6};
    EXPECT_EQ(NotaDeTorta(n, etiquetas, valores, texto), "[3500] vino tinto (-30.5), (0), marzo [3522], [3522]");
    n.enNota = {1, 2};
    EXPECT_EQ(NotaDeTorta(n, etiquetas, valores, texto),
              "[3500] vino tinto (-30.5), (0), marzo [3522], [3522]\n[3501] cafe (1), A<b>c</b> (2)");
    n.fuera.clear();
    EXPECT_EQ(NotaDeTorta(n, etiquetas, valores, texto), "[3501] cafe (1), A<b>c</b> (2)");
    n.enNota.clear();
    EXPECT_EQ(NotaDeTorta(n, etiquetas, valores, texto), "");

    // The rows a caller left out: how many, of how many shown; one in its own words.
    EXPECT_EQ(NotaDeOmitidas(0, 31, texto), "");
    EXPECT_EQ(NotaDeOmitidas(9, 31, texto), "[3524 9 de 31]");
    EXPECT_EQ(NotaDeOmitidas(1, 31, texto), "[3523]");
    // Articles of the smallest totals left out: said in the articles' own words.
    EXPECT_EQ(NotaDeOmitidas(10, 30, texto, Omitidos::Articulos), "[3526]");
    EXPECT_EQ(NotaDeOmitidas(1, 30, texto, Omitidos::Articulos), "[3525]");
    EXPECT_EQ(NotaDeOmitidas(0, 30, texto, Omitidos::Articulos), "");
    // In the delivered words, both languages.
    RaizTemporal raiz;
    for (int idioma : {1, 2}) {
        const auto dic = [idioma](int k) { return LeeDiccionario(k, idioma); };
        const QString nueve = NotaDeOmitidas(9, 31, dic), una = NotaDeOmitidas(1, 31, dic);
        EXPECT_TRUE(nueve.startsWith("9 ") && nueve.contains("31") && !nueve.contains('%')) << nueve.toStdString();
        EXPECT_TRUE(una.startsWith("1 ") && una.contains("31") && !una.contains('%')) << una.toStdString();
        for (qsizetype fuera : {1, 10}) {
            const QString a = NotaDeOmitidas(fuera, 30, dic, Omitidos::Articulos);
            EXPECT_TRUE(a.startsWith(QString::number(fuera) + " ") && a.contains("30") && !a.contains('%'))
                << a.toStdString();
            EXPECT_NE(a, NotaDeOmitidas(fuera, 30, dic));
        }
        EXPECT_TRUE(dic(3522).startsWith('(') && dic(3522).endsWith(')')) << dic(3522).toStdString();
    }
}

// Slices side by side, and the last beside the first where the pie closes, never look alike; the old
// theme's neighbouring dark blues would not pass.
TEST(ColoresDeTorta, VecinasDistintas) {
    EXPECT_LT(DistanciaColor({0, 0, 192}, {0, 0, 144}), DistanciaVecinos);
    EXPECT_NEAR(DistanciaColor({255, 255, 255}, {0, 0, 0}), 100, 0.01);
    EXPECT_EQ(DistanciaColor({12, 200, 7}, {12, 200, 7}), 0);
    EXPECT_TRUE(ColoresDeTorta(0).isEmpty());
    for (qsizetype n = 1; n <= 400; ++n) {
        const QList<ColorRGB> c = ColoresDeTorta(n);
        ASSERT_EQ(c.size(), n);
        for (qsizetype i = 0; i + 1 < n; ++i)
            EXPECT_GE(DistanciaColor(c[i], c[i + 1]), DistanciaVecinos) << n << " slices, " << i << " and " << i + 1;
        if (n > 1) {
            EXPECT_GE(DistanciaColor(c.last(), c.first()), DistanciaVecinos) << n << " slices, last and first";
        }
        for (const ColorRGB &k : c) EXPECT_TRUE(k.r >= 0 && k.r < 256 && k.g >= 0 && k.g < 256 && k.b >= 0 && k.b < 256);
    }
}
