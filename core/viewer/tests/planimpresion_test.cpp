#include "viewer/planimpresion.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace PlanImpresion;

TEST(PlanImpresion, LaLineaMasAnchaEsLaPrimera) {
    const auto mide = [](const QString &t) { return 10.0 * t.size(); };
    const LineaAncha a = lineaMasAncha(QStringList{" ab", " abcd", " dcba", " x"}, mide);
    EXPECT_EQ(a.indice, 1);
    EXPECT_DOUBLE_EQ(a.ancho, 50);
    EXPECT_EQ(lineaMasAncha(QStringList{}, mide).indice, -1);
    EXPECT_DOUBLE_EQ(lineaMasAncha(QStringList{}, mide).ancho, 0);
}

TEST(PlanImpresion, CentradoAchicaHastaUnPunto) {
    // Width of a 400-character line: 120 twips a character for each 10 points.
    const auto ancho = [](double chars) { return [chars](double tam) { return chars * 12 * tam; }; };
    struct Caso {
        double chars, tamano;
        double tamanoFinal, margen;
    };
    const Caso casos[] = {
        {80, 10, 10, (11000 - 9600) / 2.0}, // fits: centred at its size
        {120, 10, 7, (11000 - 120 * 12 * 7) / 2.0}, // shrinks one point at a time
        {400, 10, 2, (11000 - 400 * 12 * 2) / 2.0},
        {4000, 10, 1, 0},                   // never fits: stops at 1 point, margin 0
        {4000, 0.5, 0.5, 0},                // already below 1 point: left as it is
    };
    for (const Caso &c : casos) {
        const Centrado r = centra(11000, c.tamano, ancho(c.chars));
        EXPECT_DOUBLE_EQ(r.tamano, c.tamanoFinal) << c.chars;
        EXPECT_DOUBLE_EQ(r.margen, c.margen) << c.chars;
    }
}

TEST(PlanImpresion, Paginas) {
    EXPECT_DOUBLE_EQ(altoRenglon(" Perez", 200, 15000), 200);
    EXPECT_DOUBLE_EQ(altoRenglon(" Hotel || x", 200, 15000), 15000 / 80.0 + 600);
    EXPECT_DOUBLE_EQ(altoRenglon(" Hotel || x", 10, 15000), 500);
    EXPECT_TRUE(cabe(14800, 200, 15000));
    EXPECT_FALSE(cabe(14801, 200, 15000));
    EXPECT_TRUE(cabe(0, 20000, 15000)); // the top of a page takes any line
    EXPECT_EQ(renglonesPorPagina(15000, 200), 75);
    EXPECT_EQ(renglonesPorPagina(15000, 200, 1000), 70);
    EXPECT_EQ(renglonesPorPagina(100, 200), 1);
}

TEST(PlanImpresion, ColoresDeLaMismaSecuencia) {
    reiniciaRnd();
    QList<int> primera;
    for (int i = 0; i < 200; ++i) {
        const int c = indiceColor();
        ASSERT_GE(c, 1);
        ASSERT_LE(c, 8);
        primera << c;
    }
    EXPECT_GT(QSet<int>(primera.begin(), primera.end()).size(), 6);
    reiniciaRnd();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(indiceColor(), primera[i]);
}
