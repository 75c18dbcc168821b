// The desk calculator's engine driven by sequences of keys, as an operator types them.
#include "tools/calculadora.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {
const QString Encabezado = "Cinta";

// Keys separated by blanks: a run of digits and points is typed one by one; "+ - X / =" operators,
// "E" clear entry, "C" clear, "M+ M- MC" memory, "MR" recall, "RE" re-entry, "<" Backspace,
// "kp+ kp- kp* kp/" the keypad operators.
void teclea(MotorCalculadora &m, const QString &teclas) {
    for (const QString &t : teclas.split(' ', Qt::SkipEmptyParts)) {
        if (t == "+") m.Operador(1);
        else if (t == "-") m.Operador(3);
        else if (t == "X") m.Operador(2);
        else if (t == "/") m.Operador(0);
        else if (t == "=") m.Operador(4);
        else if (t == "E") m.BorraEntrada();
        else if (t == "C") m.Borra();
        else if (t == "M+") m.MemoriaSuma();
        else if (t == "M-") m.MemoriaResta();
        else if (t == "MC") m.MemoriaBorra();
        else if (t == "MR") m.MemoriaRecupera();
        else if (t == "RE") m.Reingresa();
        else if (t == "<") m.Retroceso();
        else if (t.startsWith("kp")) m.OperadorTeclado(t[2]);
        else
            for (QChar c : t) {
                if (c == '.') m.PuntoDecimal();
                else m.Digito(c.unicode() - '0');
            }
    }
}

MotorCalculadora nuevo() {
    MotorCalculadora m;
    m.EncabezadoCinta = Encabezado;
    return m;
}
} // namespace

TEST(MotorCalculadora, DisplayDeSecuencias) {
    struct Caso {
        const char *teclas;
        const char *display;
    } casos[] = {
        {"1", "1."},
        {"12", "12."},
        {"005", "005."},
        {"12.5", "12.5"},
        {"- 5", "-5."},
        {"1..5", "1.5"},
        {".5", "0.5"},
        {"- .5", "-0.5"},
        {"12 + 3 =", "15"},
        {"2 + 3 X 4 =", "20"},
        {"0.1 + 0.2 =", "0.3"},
        {"1 / 3 =", "0.333333"},
        {"1 / 3 X 3 =", "1"},
        {"1 / 3 = X 3 =", "0.999999"},
        {"5 X - 3 =", "-15"},
        {"5 + + 3 =", "8"},
        {"5 + X 3 =", "15"},
        {"5 + 3 E 4 =", "9"},
        {"5 + E =", "0."},
        {"5 / 0 =", "5"},
        {"10 - 4 =", "6"},
        {"5 + 3 = 7 + 1 =", "8"},       // after "=" a digit starts a new number
        {"2.00000051 + 0 =", "2.000001"}, // rounded at the sixth decimal
        {"0 - 0.00000049 =", "0"},
        {"1000000 X 1000000000 =", "1E+15"},
        {"999999999 X 999999999 =", "9.99999998E+17"},
        {"7 <", "7"},
        {"7 < <", "0."},
        {"12.5 < <", "12"},
        {"7 < 5", "75."},               // Backspace over the point takes the point away
        {"12.5 < 3", "12.3"},
        {"5 X C 3 + 4 =", "7"},         // C clears the pending operation too
        {"1.2 C 3", "3."},              // ... and the entry
        {"2 kp+ 3 kp* 4 =", "20"},
        {"8 kp/ 2 kp- 1 =", "3"},
    };
    for (const auto &c : casos) {
        MotorCalculadora m = nuevo();
        teclea(m, c.teclas);
        EXPECT_EQ(m.Readout, c.display) << c.teclas;
    }
}

TEST(MotorCalculadora, CintaDeSecuencias) {
    struct Caso {
        const char *teclas;
        QStringList cinta;
    } casos[] = {
        {"12 + 3 =", {Encabezado, "  12.000000 +", "   3.000000 =", "============", "  15.000000 ", ""}},
        {"5 / 0 =", {Encabezado, "   5.000000 /", "   0.000000 =", "Error", "============", "   5.000000 ", ""}},
        {"1234.5 + 500 - 123456 =",
         {Encabezado, " 1234.50000 +", " 500.000000 -", " 123456.000 =", "============", "-121721.500 ", ""}},
        {"- 500 + 10 =", {Encabezado, "   0.000000 -", " -500.00000 +", "  10.000000 =", "============", " -490.00000 ", ""}},
        {"C", {Encabezado, "============", "Clear"}},
        {"3 + C", {Encabezado, "   3.000000 +", "============", "Clear"}},
    };
    for (const auto &c : casos) {
        MotorCalculadora m = nuevo();
        teclea(m, c.teclas);
        EXPECT_EQ(m.Cinta, c.cinta) << c.teclas;
    }
}

TEST(MotorCalculadora, EstadoDeLaEntrada) {
    MotorCalculadora m = nuevo();
    teclea(m, "7 < <");
    EXPECT_EQ(m.UltimaEntrada, "CE");
    teclea(m, "5 + E =");
    EXPECT_EQ(m.Operando1, 0);
    // The chain carries the unrounded first operand; "=" marks the indicator.
    m = nuevo();
    teclea(m, "1 / 3 X");
    EXPECT_DOUBLE_EQ(m.Operando1, 1.0 / 3);
    EXPECT_EQ(m.OperadorPendiente, "X");
    EXPECT_EQ(m.Indicador, "");
    teclea(m, "3 =");
    EXPECT_EQ(m.Indicador, " =");
    EXPECT_EQ(m.CantOperandos, 1);
}

TEST(MotorCalculadora, DesbordeDaErrorYGuardaElUltimoValor) {
    // 1E+300 typed as digits is beyond nothing; squaring it is beyond the 8-byte range.
    MotorCalculadora m = nuevo();
    m.Readout = "1E+300";
    m.UltimaEntrada = "NUMS";
    teclea(m, "X");
    m.Readout = "1E+300";
    m.UltimaEntrada = "NUMS";
    teclea(m, "=");
    EXPECT_EQ(m.Readout, "1E+300");
    EXPECT_DOUBLE_EQ(m.Operando1, 1e300);
    EXPECT_TRUE(m.Cinta.contains("Error"));
    // A value beyond the 4-byte range says "Error" on the tape in the number's place.
    EXPECT_EQ(m.Cinta[1], "       Error X");
    // The next operation goes on from the kept value.
    teclea(m, "/ 2 =");
    EXPECT_EQ(m.Readout, "5E+299");
    EXPECT_EQ(Val(m.Readout), 5e299); // read back with its exponent
}

TEST(MotorCalculadora, Memoria) {
    struct Caso {
        const char *teclas;
        const char *caption;
        const char *display;
    } casos[] = {
        {"12.5 M+", "    12.50", "12.5"},
        {"12.5 M+ M+ E 5 M-", "    20.00", "5."},
        {"1 / 3 = M+ E MR", "     0.33", "0.33"},
        {"12.5 M+ MC", "     0.00", "12.5"},
        {"MR", "", "0."},                  // a memory of 0 recalls nothing
        {"4 M- E MR", "    -4.00", "-4.00"}, // the sign comes back
        {"4 M- E MR + 10 =", "    -4.00", "6"},
        {"5 M+ E 2 + MR =", "     5.00", "7"},
    };
    for (const auto &c : casos) {
        MotorCalculadora m = nuevo();
        teclea(m, c.teclas);
        EXPECT_EQ(m.CaptionMemoria, c.caption) << c.teclas;
        EXPECT_EQ(m.Readout, c.display) << c.teclas;
    }
}

TEST(MotorCalculadora, ReingresoYTeclado) {
    MotorCalculadora m = nuevo();
    m.ponReingreso(-3);
    EXPECT_EQ(m.CaptionReingreso, "   -3.00");
    teclea(m, "RE");
    EXPECT_EQ(m.Readout, "-3.00");
    EXPECT_EQ(m.UltimaEntrada, "NUMS");
    m.ponReingreso(0);
    teclea(m, "E RE");
    EXPECT_EQ(m.Readout, "0.");
    EXPECT_EQ(m.UltimaEntrada, "CE");

    // A tape line re-entered: its number, sign kept; blanks and the operator are passed over.
    m.ReingresaTexto("  -3.000000 +");
    EXPECT_EQ(m.Readout, "-3.000000");
    m.ReingresaTexto("  15.000000 ");
    EXPECT_EQ(m.Readout, "15.000000");
    m.ReingresaTexto("1,5");
    EXPECT_EQ(m.Readout, "1.5");

    // The character handler: c and e clear and mark the indicator; others are not its keys.
    int borrados = 0;
    m.alBorrar = [&] { ++borrados; };
    EXPECT_TRUE(m.Caracter('c'));
    EXPECT_EQ(m.Indicador, " C");
    EXPECT_EQ(borrados, 1);
    EXPECT_TRUE(m.Caracter('E'));
    EXPECT_EQ(m.Indicador, " E");
    EXPECT_FALSE(m.Caracter('+'));
    EXPECT_FALSE(m.Caracter(' '));
}

TEST(Calculadora, Redondea6YFormatos) {
    struct {
        double x, r;
    } redondeos[] = {{0.30000000000000004, 0.3}, {1.0 / 3, 0.333333}, {2.00000051, 2.000001}, {-2.00000049, -2},
                     {-2.0000014, -2.000001}, {1e300, 1e300}, {123.4567894, 123.456789}};
    for (auto c : redondeos) EXPECT_DOUBLE_EQ(Redondea6(c.x), c.r) << c.x;

    struct {
        float x;
        const char *cinta;
    } cintas[] = {{5, "   5.000000 "},  {12.5f, "  12.500000 "}, {1234.5f, " 1234.50000 "}, {-500, " -500.00000 "},
                  {123456, " 123456.000 "}, {999, " 999.000000 "}, {-100, "-100.000000 "},
                  {99999, " 99999.0000 "}, {-10000, "-10000.0000 "}, {1e10f, "10000000000.000 "}};
    for (auto c : cintas) EXPECT_EQ(FormatoCinta(c.x), c.cinta) << c.x;
    EXPECT_EQ(FormatoCinta(INFINITY), "       Error ");
    EXPECT_EQ(FormatoCinta(NAN), "       Error ");

    struct {
        double x;
        const char *texto;
    } generales[] = {{0, "0"}, {15, "15"}, {0.3, "0.3"}, {-2.5, "-2.5"}, {1e15, "1E+15"},
                     {123456789012345, "123456789012345"}, {12.5, "12.5"}, {5e-05, "0.00005"},
                     {-0.000001, "-0.000001"}, {1.25e-7, "0.000000125"}, {0.0001, "0.0001"},
                     {1.0 / 3e5, "0.00000333333333333333"}};
    for (auto c : generales) EXPECT_EQ(FormaGeneral(c.x), c.texto) << c.x;
}
