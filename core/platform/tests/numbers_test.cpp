/*
 * Checks the number helpers against tables of inputs and expected results: fixed-width formatting
 * with a mask, reading the leading number from text, conversions to text and to whole numbers, and
 * trimming trailing blanks in place.
 */
#include "platform/errors.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(Numeros, FormatoAncho) {
    struct Caso {
        double valor;
        std::string mascara;
        int ancho;
        std::string esperado;
    };
    const Caso casos[] = {
        {5, "0", 4, "   5"},
        {12345, "0", 3, "12345"},     // never cut
        {3.5, "0.00", 8, "    3.50"},
        {2.5, "0", 1, "3"},           // halves away from zero
        {-2.5, "0", 2, "-3"},
        {0.125, "0.00", 0, "0.13"},
        {1.005, "0.00", 0, "1.01"},   // on its decimal digits, not its binary value
        {123456.78f, "0.00", 10, " 123456.78"},
        {7, "00", 2, "07"},
        {3.5, "0.00\\ ", 0, "3.50 "},
        {12, "0\\ ", 4, " 12 "},
        {0, "0.0", 5, "  0.0"},
        {-0.001, "0.00", 0, "0.00"},
        {1234567, "#,##0", 0, "1,234,567"},
        {99.995, "0.00", 0, "100.00"},
        {999999.5, "#,##0", 0, "1,000,000"},  // a carry that adds a digit and a group
        {-0.5, "#", 0, "-1"},
        {0.25, "#.00", 6, "   .25"},           // no whole part without a "0" place
        {12.5, "$#,##0.00\\ \\u", 0, "$12.50 u"},
        {1e20, "0", 0, "100000000000000000000"},
        {1.0 / 3, "0." + std::string(140, '0'), 0, "0.333333333333333" + std::string(125, '0')}, // past 15 digits: zeros
    };
    // Each failure prints the value and the mask, so the failing row can be found in the table.
    for (const Caso &c : casos)
        EXPECT_EQ(FormatoAncho(c.valor, QString::fromStdString(c.mascara), c.ancho), QString::fromStdString(c.esperado))
            << c.valor << " " << c.mascara;
    // Text that does not read as a number comes out as blanks filling the width. Leading spaces
    // are skipped, so " 12" gives "  12".
    EXPECT_EQ(FormatoAncho(QString("abc"), "0", 4), "    ");
    EXPECT_EQ(FormatoAncho(QString(" 12"), "0", 4), "  12");
    EXPECT_EQ(FormatoAncho(NAN, "0", 3), "   ");
}

// Only the leading number is read and the rest is ignored. A comma stops the number, so "7,5"
// gives 7, and an exponent with no digits is dropped, so "12e" gives 12.
TEST(Numeros, Val) {
    struct Caso {
        const char *texto;
        double valor;
    };
    const Caso casos[] = {{"  12.5abc", 12.5}, {"abc", 0}, {"", 0}, {"-3", -3}, {"1e3", 1000},
                          {".5", 0.5},         {"7,5", 7},  {" +4.", 4}, {"1.2.3", 1.2}, {"12e", 12}};
    for (const Caso &c : casos) EXPECT_DOUBLE_EQ(Val(c.texto), c.valor) << c.texto;
}

// Str puts a space before a number that is not negative. CStr drops the whole part's zero. CInt
// rounds halves to even and throws for 40000, while Int rounds down, so -2.5 becomes -3.
TEST(Numeros, ConversionesATexto) {
    EXPECT_EQ(Str(2), " 2");
    EXPECT_EQ(Str(-2), "-2");
    EXPECT_EQ(CStr(0.5), ".5");
    EXPECT_EQ(CStrSimple(123456.78f), "123456.8");
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-1.6), -2);
    EXPECT_THROW(CInt(40000), ErrorSistema);
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(-2.5), -3);
}

// Only trailing spaces go: leading blanks and a tab before the final space stay.
TEST(Numeros, QuitaEspacios) {
    const char *casos[][2] = {{"", ""}, {"   ", ""}, {"  a b  ", "  a b"}, {"x", "x"}, {"x\t ", "x\t"}};
    for (auto &c : casos) {
        QString t = c[0];
        QuitaEspacios(t);
        EXPECT_EQ(t, QString(c[1])) << c[0];
    }
}
