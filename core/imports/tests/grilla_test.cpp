// The import grid: boundaries from separators in twips, the build's heading, rule and padded cut lines,
// the column map, deleting lines and the reset.
#include "imports/grilla.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// A fixed-pitch measure: 100 twips a character.
double mide(QChar, double) { return 100.0; }

GrillaImportacion grilla(const QStringList &lineas) {
    GrillaImportacion g;
    g.carga(lineas);
    return g;
}
} // namespace

TEST(GrillaImportacion, CargaGuardaLaPrimeraLineaMasLarga) {
    GrillaImportacion g = grilla({"abc", "12345", "xxxxx", ""});
    EXPECT_EQ(g.lineaMasLarga(), "12345");
    EXPECT_EQ(g.largoMaximo(), 5);
    EXPECT_EQ(g.textosVista(), (QStringList{"abc", "12345", "xxxxx", ""}));
    EXPECT_EQ(g.crudos().size(), 4);
    g.carga({"z"}); // a new file forgets the old longest line
    EXPECT_EQ(g.lineaMasLarga(), "z");
}

TEST(GrillaImportacion, LimitesDeLosSeparadores) {
    const QString linea = "0123456789"; // width 1000
    struct Caso {
        const char *que;
        QList<double> separadores;
        QList<int> limites;
    } casos[] = {
        {"none: one column to the end", {}, {1, 12}},
        {"between characters 2 and 3", {250}, {1, 3, 12}},
        {"on an exact edge", {300}, {1, 3, 12}},
        {"any order gives the same columns", {750, 250, 520}, {1, 3, 6, 8, 12}},
        {"sorted order", {250, 520, 750}, {1, 3, 6, 8, 12}},
        {"at or past the line's width: ignored", {250, 1000, 5000}, {1, 3, 12}},
        {"inside the first character: no column", {50, 450}, {1, 5, 12}},
        {"two in one character: the second adds none", {420, 450}, {1, 5, 12}},
        {"on the last character: no end boundary added", {950}, {1, 10}},
    };
    for (const Caso &c : casos) EXPECT_EQ(LimitesColumnas(linea, c.separadores, mide), c.limites) << c.que;
    EXPECT_EQ(LimitesColumnas("", {100}, mide), QList<int>{1});
    EXPECT_EQ(LimitesColumnas("a", {}, mide), QList<int>{1}); // one character: no column
}

TEST(GrillaImportacion, LimitesConAnchosDistintosComoLaBusquedaPorPrefijos) {
    // Narrow, wide and zero-width characters and a tab that runs to the next multiple of 400.
    const MideCaracter varia = [](QChar c, double x) -> double {
        if (c == '\t') return (std::floor(x / 400) + 1) * 400 - x;
        if (c == '~') return 0;
        return c == 'i' ? 50 : c == 'W' ? 170 : 100;
    };
    const QString linea = "iiWa~~b\tWi~i\tWWaiii~W";
    // The boundaries by their definition: for each separator in ascending order, the first p from the
    // last boundary whose prefixes of p and p + 1 characters enclose it.
    auto ancho = [&](int p) {
        double w = 0;
        for (int i = 0; i < p; ++i) w += varia(linea[i], w);
        return w;
    };
    auto porDefinicion = [&](QList<double> seps) {
        QList<int> l{1};
        seps.removeIf([&](double s) { return !(s < ancho(int(linea.size()))); });
        for (double &s : seps) s = std::nearbyint(s);
        std::sort(seps.begin(), seps.end());
        int inicio = 1;
        for (double s : seps)
            for (int p = inicio; p <= linea.size() - 1; ++p)
                if (ancho(p) <= s && s <= ancho(p + 1)) {
                    l.append(p + 1);
                    inicio = p + 1;
                    break;
                }
        if (l.last() < linea.size()) l.append(int(linea.size()) + 2);
        return l;
    };
    const double total = ancho(int(linea.size()));
    for (int caso = 0; caso < 400; ++caso) {
        QList<double> seps;
        for (int k = 0; k < caso % 11; ++k) seps.append(std::fmod(caso * 7919.0 + k * 104729.0, total + 200) - 50);
        if (caso % 5 == 0 && !seps.isEmpty()) seps.append(seps.first()); // two on one place
        if (caso % 7 == 0) seps.append(ancho(caso % int(linea.size()))); // on an exact edge
        EXPECT_EQ(LimitesColumnas(linea, seps, varia), porDefinicion(seps)) << caso;
    }
}

TEST(GrillaImportacion, ArmaEncabezadoReglaYRenglonesCortadosRellenos) {
    GrillaImportacion g = grilla({"0007JUAN PEREZ  CALLE 1", "12  ANA", "", "99  ZOE        AV SIEMPREVIVA"});
    g.arrastra(3);
    g.coloca(3, 1650); // inside character 17: column 2 = characters 6..15
    g.coloca(0, 550);  // inside character 6: column 1 = characters 1..4
    EXPECT_EQ(g.estado(3), EstadoSeparador::Colocado);
    g.asignaCampo(0, "1- Codigo:");
    g.asignaCampo(1, "2- Nombre Cliente");
    g.asignaCampo(2, "3- Direccion:");
    g.asignaCampo(11, "12-Observ/Cod.Barra:"); // the twelfth box: heading only
    const QList<int> limites = g.arma(mide);
    EXPECT_EQ(limites, (QList<int>{1, 6, 17, 31}));
    const QStringList v = g.textosVista();
    ASSERT_EQ(v.size(), 6);
    EXPECT_EQ(v[0], "1- Codigo:|2- Nombre Cliente|3- Direccion:|12-Observ/Cod.Barra:|");
    EXPECT_EQ(v[1], QString(29, '-'));
    // Each piece padded to its column's width; the character under a separator belongs to none.
    EXPECT_EQ(v[2], "0007|UAN PEREZ |CALLE 1      |");
    EXPECT_EQ(v[3], "12  |NA        |             |");
    EXPECT_EQ(v[4], "    |          |             |");
    EXPECT_EQ(v[5], "99  |OE        |V SIEMPREVIVA|");
    const MapaColumnas &m = g.mapa();
    ASSERT_EQ(m.cantColumnas, 3);
    EXPECT_EQ((QList<int>{m.posicionPieza[0], m.posicionPieza[1], m.posicionPieza[2], m.posicionPieza[3]}),
              (QList<int>{1, 6, 17, 31}));
    EXPECT_EQ((QList<int>{m.campoColumna[1], m.campoColumna[2], m.campoColumna[3]}), (QList<int>{1, 2, 3}));
    EXPECT_EQ(m.pieza(v[5], 3), "V SIEMPREVIVA");
    // Only the cut lines are importable, never the heading or the rule.
    EXPECT_EQ(g.renglonesCortados(), v.mid(2));
    // Separators sent home count as unplaced: a second build sees none.
    for (int i = 0; i < CantSeparadores; ++i) EXPECT_EQ(g.estado(i), EstadoSeparador::Reposo);
    EXPECT_EQ(g.arma(mide), (QList<int>{1, 31}));
}

TEST(GrillaImportacion, OnceColumnasAsignadasSinDesborde) {
    const QString linea = "abcdefghijklmnopqrstuvwxyz0123456789";
    GrillaImportacion g = grilla({linea});
    for (int i = 0; i < CantSeparadores; ++i) g.coloca(i, 300.0 * (i + 1) + 50); // every third character
    for (int j = 0; j < CantCajas; ++j) g.asignaCampo(j, QString("%1- campo").arg(j + 1));
    g.arma(mide);
    const MapaColumnas &m = g.mapa();
    ASSERT_EQ(m.cantColumnas, MaximoColumnas);
    EXPECT_EQ(m.campoColumna[11], 11);
    EXPECT_EQ(g.textosVista()[2], "ab|de|gh|jk|mn|pq|st|vw|yz|12|456789|");
    EXPECT_EQ(m.pieza(g.textosVista()[2], 11), "456789");
}

TEST(GrillaImportacion, BorraRenglonesYRehace) {
    GrillaImportacion g = grilla({"AAAA", "BBBB", "CCCC"});
    g.asignaCampo(0, "2- Nombre");
    g.arma(mide);
    ASSERT_EQ(g.textosVista().size(), 5);
    g.borra({1, 0, 3, 0}); // heading, rule and the second line, in any order and repeated
    EXPECT_EQ(g.textosVista(), (QStringList{"AAAA|", "CCCC|"}));
    EXPECT_EQ(g.renglonesCortados(), (QStringList{"AAAA|", "CCCC|"}));
    g.coloca(2, 150);
    g.rehace();
    EXPECT_EQ(g.textosVista(), (QStringList{"AAAA", "BBBB", "CCCC"}));
    EXPECT_EQ(g.mapa().cantColumnas, 0); // the build is forgotten
    EXPECT_TRUE(g.renglonesCortados().isEmpty());
    EXPECT_TRUE(g.caja(0).isEmpty());
    EXPECT_EQ(g.estado(2), EstadoSeparador::Reposo);
    // A reload also shows raw lines, so nothing of the last build is imported from it.
    g.asignaCampo(0, "2- Nombre");
    g.arma(mide);
    g.carga({"ZZ"});
    EXPECT_TRUE(g.renglonesCortados().isEmpty());
}

TEST(GrillaImportacion, SinColumnaAsignadaNoHayNadaQueImportar) {
    for (const QStringList &lineas : {QStringList{}, QStringList{"a", "b"}, QStringList{"abcdef"}}) {
        GrillaImportacion g = grilla(lineas);
        g.coloca(0, 250);
        g.asignaCampo(5, "6- Telefonos:"); // a box right of the last column
        g.arma(mide);
        EXPECT_EQ(g.mapa().cantColumnas, 0);
        EXPECT_TRUE(g.renglonesCortados().isEmpty());
    }
}

TEST(GrillaImportacion, NumeroDeCampoDelRotulo) {
    EXPECT_EQ(GrillaImportacion::numeroCampo("1- Codigo:"), 1);
    EXPECT_EQ(GrillaImportacion::numeroCampo("12-Observ/Cod.Barra:"), 12);
    EXPECT_EQ(GrillaImportacion::numeroCampo("Nombre"), 0);
}
