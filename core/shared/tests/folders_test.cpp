/*
 * Tests the Carpetas helpers: which typed names stay inside their folder, how a folder and a name
 * are joined, how a path splits into its chain of parents, and which drive letters of the
 * temporary root are listed and readable.
 */
#include "shared/folders.h"
#include "support/fixture.h"

#include <QDir>

TEST(Carpetas, UnNombreTecleadoNoSaleDeSuCarpeta) {
    struct Caso {
        const char *nombre;
        bool valido;
    };
    const Caso casos[] = {
        {"", true},          {"LISTADO", true},    {"VENTAS.ASC", true}, {"A B", true},       {"..", false},
        {"..\\KEV", false},  {"A\\B", false},      {"A/B", false},       {"C:X", false},      {"*", false},
        {"A?B", false},      {"A..B", false},      {"\t", false},
    };
    // The empty name and a name with a blank pass; separators, a drive colon, wildcards, a double
    // dot and a tab are all refused.
    for (const Caso &c : casos) EXPECT_EQ(Carpetas::nombreSimple(c.nombre), c.valido) << c.nombre;
}

TEST(Carpetas, UneYEscaleraDeUnaRuta) {
    RaizTemporal raiz;
    EXPECT_EQ(Carpetas::une("C:\\", "a"), "C:\\a");
    EXPECT_EQ(Carpetas::une("C:\\Kev", "a"), "C:\\Kev\\a");
    EXPECT_EQ(Carpetas::escalera("C:\\Kev\\Sub"), QStringList({"C:\\", "C:\\Kev", "C:\\Kev\\Sub"}));
    // A lower-case drive comes back upper-case, and a drive root alone gives a one-step chain.
    EXPECT_EQ(Carpetas::escalera("d:\\"), QStringList({"D:\\"}));
}

TEST(Carpetas, UnidadesPresentesYLegibles) {
    RaizTemporal raiz;
    QDir().mkpath(raiz.host("d"));
    QDir().mkpath(raiz.host("datos")); // not a drive
    QFile::link("/no/such/drive", raiz.host("e"));
    // Only one-letter host folders count as drives, so "datos" is left out, while the dangling
    // link "e" is still listed as E: but is not readable.
    EXPECT_EQ(Carpetas::unidades(), QStringList({"C:", "D:", "E:"}));
    EXPECT_TRUE(Carpetas::unidadAccesible("C:"));
    EXPECT_TRUE(Carpetas::unidadAccesible("d"));
    EXPECT_FALSE(Carpetas::unidadAccesible("E:"));
    EXPECT_FALSE(Carpetas::unidadAccesible("F:"));
}
