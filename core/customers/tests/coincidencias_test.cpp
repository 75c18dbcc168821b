// The match list's rules for picking a line and for the line selected when it opens.
#include "customers/coincidencias.h"

#include <gtest/gtest.h>

TEST(Coincidencias, LineaElegible) {
    struct {
        const char *linea;
        bool elegible;
    } casos[] = {{"12345", false},  {"ab3def", true}, {"abcdef1", false}, {"  12 PEREZ", true},
                 {"", false},       {"abcde", false}, {"    9x", true},   {"PEREZ JUAN 12", false}};
    for (const auto &c : casos) EXPECT_EQ(LineaElegible(c.linea), c.elegible) << c.linea;
}

TEST(Coincidencias, PrimeraLineaDeDatos) {
    EXPECT_EQ(PrimeraLineaDeDatos({"TITULO ||", "----", "  0 nada", "  12 PEREZ", "  13 GOMEZ"}), 3);
    EXPECT_EQ(PrimeraLineaDeDatos({"TITULO", "-5 x"}), -1);
    EXPECT_EQ(PrimeraLineaDeDatos({}), -1);
}
