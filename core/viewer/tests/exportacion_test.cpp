#include "viewer/exportacion.h"

#include "support/fixture.h"

#include <QFile>

#include <string_view>

#include <gtest/gtest.h>

using namespace Exportacion;

// A number cell only where the spreadsheet shows the listing's text again, with the decimals the listing
// shows; the padding goes; a cell of blanks is no cell.
TEST(Exportacion, CadaCeldaComoLaMuestraElListado) {
    const Celda vacia;
    const auto n = [](double v, int decimales = 0) { return Celda{Celda::Numero, v, {}, decimales}; };
    const auto t = [](const char *s) { return Celda{Celda::Texto, 0, QString::fromUtf8(s)}; };
    using namespace std::string_view_literals;
    const struct {
        std::string_view celda;
        Celda es;
    } casos[] = {
        {"  12.50 ", n(12.5, 2)}, {"122.00", n(122, 2)}, {"0.10", n(0.1, 2)}, {"-3", n(-3)}, {"0", n(0)},
        {"0.75", n(0.75, 2)}, {"-0.5", n(-0.5, 1)}, {"-0.05", n(-0.05, 2)}, {"100.000", n(100, 3)},
        {" 1234567 ", n(1234567)}, {"123456789012345", n(123456789012345.0)}, {"1234567890.12345", n(1234567890.12345, 5)},
        // A negative zero would show as 0.
        {"-0.00", t("-0.00")}, {"-0", t("-0")}, {"-0.0", t("-0.0")},
        // Codes and phones keep every digit.
        {"00123", t("00123")}, {" 0034 91 555 ", t("0034 91 555")}, {"007.5", t("007.5")}, {"-012", t("-012")},
        {"1234567890123456", t("1234567890123456")}, {"1234567890.123456", t("1234567890.123456")},
        // Read back they would not be the same text.
        {"+4", t("+4")}, {"1e3", t("1e3")}, {"2E5", t("2E5")}, {".5", t(".5")}, {"12.", t("12.")}, {"-", t("-")},
        {"1,5", t("1,5")}, {"1 234", t("1 234")}, {"0x10", t("0x10")}, {"inf", t("inf")}, {"nan", t("nan")},
        {"1.2.3", t("1.2.3")}, {"5%", t("5%")}, {"\u0661\u0662", t("\u0661\u0662")},
        // Text, never a formula, without the column's padding.
        {" =1+1  ", t("=1+1")}, {"@SUM(A1)", t("@SUM(A1)")}, {" -----   ", t("-----")}, {" 12/05/26 ", t("12/05/26")},
        {" Ñandú     ", t("Ñandú")}, {" a  b ", t("a  b")},
        {"", vacia}, {"   ", vacia}, {"\t \t", vacia},
        // Control characters are blanks, as in a field: a NUL never ends the cell.
        {"AB\0CD"sv, t("AB CD")}, {"PEREZ\0\0\0"sv, t("PEREZ")}, {"\0\0\0"sv, vacia}, {"12\0"sv, n(12)},
        {"\0-3.5\0"sv, n(-3.5, 1)}, {"A\x01" "B\x7f" "C\rD", t("A B C D")},
    };
    for (const auto &c : casos) {
        const Celda r = celda(QString::fromUtf8(c.celda.data(), qsizetype(c.celda.size())));
        EXPECT_EQ(r.tipo, c.es.tipo) << c.celda;
        EXPECT_EQ(r.numero, c.es.numero) << c.celda;
        EXPECT_EQ(r.texto, c.es.texto) << c.celda;
        EXPECT_EQ(r.decimales, c.es.decimales) << c.celda;
        EXPECT_FALSE(r.cortada) << c.celda;
    }
    // Each count of decimals its format, which shows them all.
    EXPECT_EQ(formatoNumero(0), "0");
    EXPECT_EQ(formatoNumero(1), "0.0");
    EXPECT_EQ(formatoNumero(2), "0.00");
    EXPECT_EQ(formatoNumero(5), "0.00000");
}

// A text longer than a cell holds is cut to the limit, counted as the format counts characters (UTF-16
// units: an accented letter is one, a character beyond the first 65,536 two), never inside a character.
TEST(Exportacion, TextoMasLargoQueUnaCeldaSeCorta) {
    const QString a(LargoMaximoCelda, 'a');
    const struct {
        const char *caso;
        QString celda;
        QString queda;
        bool cortada;
    } casos[] = {
        {"32,767", a, a, false},
        {"32,767 with padding", "  " + a + "   ", a, false},
        {"32,768", a + "b", a, true},
        {"100,000", QString(100000, 'x'), QString(LargoMaximoCelda, 'x'), true},
        {"accented, at the limit", QString(LargoMaximoCelda, QChar(0xE9)), QString(LargoMaximoCelda, QChar(0xE9)), false},
        {"accented, one over", QString(LargoMaximoCelda + 1, QChar(0xF1)), QString(LargoMaximoCelda, QChar(0xF1)), true},
        // 32,766 letters and a character of two units: both halves would pass the limit.
        {"a pair across the limit", QString(LargoMaximoCelda - 1, 'a') + QString::fromUcs4(U"\U0001F600"),
         QString(LargoMaximoCelda - 1, 'a'), true},
        {"a pair at its end", QString(LargoMaximoCelda - 2, 'a') + QString::fromUcs4(U"\U0001F600") + "z",
         QString(LargoMaximoCelda - 2, 'a') + QString::fromUcs4(U"\U0001F600"), true},
        // Digits too many for a number are text, cut too.
        {"40,000 digits", QString(40000, '7'), QString(LargoMaximoCelda, '7'), true},
    };
    for (const auto &c : casos) {
        const Celda r = celda(c.celda);
        EXPECT_EQ(r.tipo, Celda::Texto) << c.caso;
        EXPECT_EQ(r.texto.size(), c.queda.size()) << c.caso;
        EXPECT_TRUE(r.texto == c.queda) << c.caso;
        EXPECT_EQ(r.cortada, c.cortada) << c.caso;
        EXPECT_LE(r.texto.size(), LargoMaximoCelda) << c.caso;
    }
    const auto texto = [](int n) { return QString("[%1 %2]").arg(n); };
    EXPECT_EQ(mensajeCeldasCortadas(1, texto), "[3520 1]");
    EXPECT_EQ(mensajeCeldasCortadas(3, texto), "[3521 3]");
}

TEST(Exportacion, FilasEnOrdenDeLista) {
    const QStringList l{" 0123456789", " ab", " xyz"};
    EXPECT_EQ(filas(l, {2, 0, 9}, {1, 2, 4, 12}),
              QList<QStringList>({{" ", "01", "23456789"}, {" ", "xy", "z"}}));
    EXPECT_TRUE(filas(l, {}, {1, 12}).isEmpty());
}

TEST(Exportacion, UbiExcelEnLaUnidadC) {
    RaizTemporal raiz;
    EXPECT_EQ(leeDirExcel(), ""); // missing: created empty
    EXPECT_TRUE(QFile::exists(raiz.host("c/ubiexcel.dat")));
    raiz.escribe("c/ubiexcel.dat", "C:\\a\r\n"); // 6 bytes hold no folder
    EXPECT_EQ(leeDirExcel(), "");
    grabaDirExcel("C:\\Program\\Office");
    EXPECT_EQ(raiz.lee("c/ubiexcel.dat"), "C:\\Program\\Office\r\n");
    EXPECT_EQ(leeDirExcel(), "C:\\Program\\Office");
    vaciaDirExcel();
    EXPECT_EQ(raiz.lee("c/ubiexcel.dat"), "\r\n");
    EXPECT_EQ(leeDirExcel(), "");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/ubiexcel.dat"))); // never in the data folder
}

TEST(Exportacion, ElProgramaEsElPrimeroEjecutable) {
    RaizTemporal raiz;
    const auto programa = [&](const char *nombre, bool ejecutable) {
        raiz.escribe(QString("c/office/") + nombre, "#!/bin/sh\n");
        QFile::setPermissions(raiz.host(QString("c/office/") + nombre),
                              ejecutable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::WriteOwner);
    };
    EXPECT_EQ(programaHoja("C:\\Office"), "");
    programa("localc", false);
    EXPECT_EQ(programaHoja("C:\\Office"), "");
    programa("soffice", true);
    EXPECT_EQ(programaHoja("C:\\Office"), raiz.host("c/office/soffice"));
    programa("libreoffice", true);
    EXPECT_EQ(programaHoja("C:\\Office"), raiz.host("c/office/libreoffice"));
    QDir(raiz.host("c/office")).mkpath("localc2");
    EXPECT_EQ(programaHoja("C:\\Otra"), "");
    EXPECT_EQ(programaHoja(""), "");
    EXPECT_EQ(programaHoja("\\\\host\\share"), ""); // a refused path finds nothing
}
