#include "viewer/planimpresion.h"

#include "viewer/orden.h"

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

// A long line is read only as far as it reaches past the reach; a band mark further on still makes it a
// band. One unit of width a character; the listing held as bytes and a plain list alike.
TEST(PlanImpresion, DeUnaLineaLargaSoloLoQueAlcanza) {
    int medidos = 0;
    const auto mide = [&medidos](const QString &t) {
        medidos += int(t.size());
        return double(t.size());
    };
    const QString x(100000, 'x');
    const struct {
        QString linea, esperado;
    } casos[] = {
        {"corta", "corta"},
        {x.left(600), x.left(600)},                        // no wider than the reach: whole
        {x, x.left(2048)},                                 // 512, then 2048 reaches past 1000
        {x.left(1500) + " || banda" + x, x.left(1500) + " || banda" + x.left(539)}, // the mark inside
        {x.left(2046) + " || banda", x.left(2046) + " ||"}, // the mark across the cut: taken whole
        {x.left(5000) + " || banda", x.left(2048) + " ||"}, // beyond: the start, then the mark
    };
    for (const auto &c : casos) {
        const Orden::VistaListado v(TextoListado::talCual({c.linea}));
        for (const Lineas &l : {Lineas(QStringList{c.linea}), v.renglones()}) {
            medidos = 0;
            EXPECT_EQ(renglonVisible(l, 0, 1000, mide), c.esperado) << c.linea.size();
            EXPECT_LE(medidos, 2600) << c.linea.size();
        }
    }
    // The widest is measured as far as its reach, and gives the text measured.
    const LineaAncha a = lineaMasAncha(QStringList{"ab", x, "abcd"}, mide, 1000);
    EXPECT_EQ(a.indice, 1);
    EXPECT_EQ(a.texto, x.left(2048));
    EXPECT_DOUBLE_EQ(a.ancho, 2048);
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
