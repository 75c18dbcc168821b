#include "viewer/columnas.h"

#include <gtest/gtest.h>

using namespace Columnas;

namespace {
// A fixed-pitch measure: 10 units a character.
const MideTexto fija = [](const QString &t) { return 10.0 * t.size(); };
} // namespace

TEST(Regla, CadaNumeroTerminaSobreSuColumna) {
    ASSERT_EQ(TextoRegla.size(), 131);
    // Ruler character p stands over column p - 1 of the listing: the last digit of k at p = k + 1.
    for (int k = 5; k <= 130; k += 5) EXPECT_EQ(TextoRegla[k], QString::number(k).back()) << k;
    EXPECT_EQ(TextoRegla[1], '1');
    struct Caso {
        int largo, regla;
    };
    for (const Caso c : {Caso{0, 2}, {1, 3}, {127, 129}, {128, 128}, {130, 130}, {200, 131}})
        EXPECT_EQ(reglaVisible(c.largo), TextoRegla.left(c.regla)) << c.largo;
}

TEST(Marcas, CaracterBajoLaMarca) {
    const QString l = " abcdef";
    struct Caso {
        double pos;
        int caracter;
    };
    for (const Caso c : {Caso{0, 1}, {9.9, 1}, {10, 2}, {45, 5}, {69.9, 7}, {70, 0}, {500, 0}, {-1, 0}})
        EXPECT_EQ(caracterBajoMarca(l, c.pos, fija), c.caracter) << c.pos;
}

TEST(Marcas, IniciosDeColumnaParaLaExportacion) {
    const QString larga = "0123456789"; // as read, 10 characters
    struct Caso {
        QList<double> marcas;
        QList<int> inicios;
    };
    const Caso casos[] = {
        {{}, {1, 12}},                 // no marker: one column, the whole item
        {{35, 15}, {1, 2, 4, 12}},     // any order: by position
        {{100, 150}, {1, 12}},         // not left of the longest line's width: not counted
        {{32, 35}, {1, 4, 12}},        // two markers over one boundary: the second finds none
        {{95}, {1, 10, 12}},           // over the last character: the column still closes
        {{5}, {1, 12}},                // over the leading blank: no boundary
    };
    for (const Caso &c : casos) EXPECT_EQ(iniciosColumna(larga, 10, c.marcas, fija), c.inicios);
    const QString item = " 0123456789";
    const QList<int> inicios = iniciosColumna(larga, 10, {35, 15, 95}, fija);
    const QStringList celdas = cortaColumnas(item, inicios);
    EXPECT_EQ(celdas, QStringList({" ", "01", "234567", "89"}));
    EXPECT_EQ(celdas.join(""), item); // nothing lost, nothing twice
    EXPECT_EQ(cortaColumnas(" 01", inicios), QStringList({" ", "01", "", ""}));
    EXPECT_EQ(cortaColumnas(" x", iniciosColumna("", 0, {}, fija)), QStringList({" "}));
}

// A very long line costs only the prefixes the markers reach.
TEST(Marcas, IniciosDeColumnaDeUnaLineaMuyLargaMidenSoloHastaLaUltimaMarca) {
    const QString larga(2000000, 'x');
    int medidas = 0;
    const MideTexto cuenta = [&medidas](const QString &t) {
        ++medidas;
        return 10.0 * t.size();
    };
    EXPECT_EQ(iniciosColumna(larga, int(larga.size()), {35, 15, 95}, cuenta), QList<int>({1, 2, 4, 10, 2000002}));
    EXPECT_LE(medidas, 20);
}
