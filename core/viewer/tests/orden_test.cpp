#include "viewer/columnas.h"
#include "platform/codec.h"
#include "viewer/orden.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace Orden;

TEST(Orden, ComparaComoLaListaOrdenada) {
    struct Caso {
        const char *a, *b;
        int signo;
    };
    const Caso casos[] = {
        {" 9", "09", -1},    // blank before digit
        {"-", "0", -1},      // punctuation before digit
        {"9", "a", -1},      // digit before letter
        {"abc", "ABC", 0},   // case ignored
        {"Pérez", "perez", 0}, // accent with its plain letter
        {"nz", "ña", -1},    // ñ after n ...
        {"ñz", "oa", -1},    // ... and before o
        {"ab>> 1", "abc>> 0", -1}, // a shorter key before a longer one that goes on with a letter
        {"10", "2", -1},     // text, not number
    };
    for (const Caso &c : casos) {
        const int r = comparaTexto(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.signo) << c.a << " / " << c.b;
        EXPECT_EQ(-comparaTexto(QString::fromUtf8(c.b), QString::fromUtf8(c.a)) > 0, c.signo > 0);
    }
}

TEST(Orden, IgualesPorElTextoDeSuPosicion) {
    QStringList l;
    for (int i = 0; i < 12; ++i) l << QString("z%1").arg(i);
    l[2] = "A clave";
    l[9] = "a CLAVE"; // differs only in case: equal keys
    l[10] = "a clave";
    l[3] = "b";
    EXPECT_EQ(ordenaPorColumnas(TextoListado::deLineas(l), 1, 1).mid(0, 4), QList<int>({10, 2, 9, 3}));
}

// The sort on the listing's bytes orders as the comparison of the lines' texts by "key>> position",
// for every Windows-1252 character, keys that end early and keys past the line's end.
TEST(Orden, LosBytesOrdenanComoElTexto) {
    QStringList l;
    uint32_t azar = 99;
    for (int i = 0; i < 600; ++i) {
        QByteArray b;
        const int largo = int((azar = azar * 1103515245u + 12345u) >> 16) % 14;
        for (int k = 0; k < largo; ++k) {
            azar = azar * 1103515245u + 12345u;
            // Mostly letters and blanks, so that keys repeat; every byte now and then.
            const int r = int(azar >> 16) % 100;
            const char c = r < 60 ? "aAbBnN \xf1\xd1\xe1"[r % 10] : char(azar >> 8);
            b += c == '\n' || c == '\r' ? 'x' : c; // a line end would split the line
        }
        l << deCp1252(b);
    }
    const TextoListado t = TextoListado::deLineas(l);
    for (auto [s, n] : {std::pair{0, 3}, {1, 1}, {2, 5}, {1, 12}, {6, 20}}) {
        QList<int> esperado;
        for (int i = 0; i < l.size(); ++i)
            if (t.texto(i).size() > s) esperado << i;
        auto entrada = [&](int i) { return t.texto(i).mid(s, n) + ">> " + QString::number(i); };
        std::sort(esperado.begin(), esperado.end(),
                  [&](int a, int b) { return comparaTexto(entrada(a), entrada(b)) < 0; });
        EXPECT_EQ(ordenaPorColumnas(t, s, n), esperado) << s << " " << n;
    }
}

TEST(Orden, LineasCortasQuedanFueraYVuelven) {
    const QStringList listado{" TITULO", " ", " 12/05/26    7 Perez", " 01/05/26   12 Gomez", "  ", " 30/04/26    3 Ruiz"};
    QStringList lineas;
    for (const QString &t : listado) lineas << t.mid(1);
    VistaListado v(TextoListado::deLineas(lineas));
    EXPECT_FALSE(v.ordena(9, 0)); // nothing selected on the ruler: nothing changes
    EXPECT_EQ(v.lineas(), listado);
    // The ruler over columns 11 to 14 (the customer number, right-aligned): by value.
    ASSERT_TRUE(v.ordena(11, 4));
    EXPECT_EQ(v.lineas(), QStringList({" 30/04/26    3 Ruiz", " 12/05/26    7 Perez", " 01/05/26   12 Gomez"}));
    EXPECT_TRUE(v.modificada());
    v.quita({1});
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.listado().textos(), listado); // the untouched copy keeps every line
    // A second sort starts again from the file order with every line.
    ASSERT_TRUE(v.ordena(0, 3)); // from the ruler's first character: the leading blank is in the key
    EXPECT_EQ(v.lineas(), QStringList({"  ", " ", " 01/05/26   12 Gomez", " 12/05/26    7 Perez",
                                       " 30/04/26    3 Ruiz", " TITULO"}));
    v.restaura();
    EXPECT_EQ(v.lineas(), listado);
    EXPECT_FALSE(v.modificada());
}

TEST(Orden, LaReglaSobre10TomaLasColumnas9y10) {
    const QString regla = Columnas::reglaVisible(20);
    const int s = int(regla.indexOf("10"));
    ASSERT_EQ(s, 9);
    const QStringList l{" 123456789AB", " 12345678zy"};
    EXPECT_EQ(Columnas::bajoRegla(l[0], s, 2), "9A");
    EXPECT_EQ(ordenaPorColumnas(TextoListado::deLineas({l[0].mid(1), l[1].mid(1)}), s, 2), QList<int>({0, 1}));
    EXPECT_EQ(Columnas::bajoRegla(l[1], 11, 3), "");
}

TEST(Orden, CopiaConBlancosYFinesDeLinea) {
    const QStringList l{"  uno", " dos", "   tres", " cuatro"};
    EXPECT_EQ(textoCopia(l, {2, 0}), "  uno\r\n   tres\r\n");
    EXPECT_EQ(textoCopia(l, {}), "");
    EXPECT_EQ(textoCopia(l, {3, 3, 7}), " cuatro\r\n");
}
