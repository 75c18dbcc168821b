#include "viewer/exportacion.h"

#include "support/fixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Exportacion;

TEST(Exportacion, CeldasNumericas) {
    struct Caso {
        const char *celda;
        std::optional<double> numero;
    };
    const std::optional<double> texto;
    const Caso casos[] = {
        {"  12.5 ", 12.5}, {"-3", -3},     {"+4", 4},        {"1e3", 1000}, {".5", 0.5},   {"00123", 123},
        {"=1+1", texto},   {"-----", texto}, {"12/05/26", texto}, {"", texto}, {"   ", texto}, {"1 234", texto},
        {"1,5", texto},    {"0x10", texto},  {"inf", texto},  {"nan", texto}, {"1e999", texto}, {"@SUM(A1)", texto},
        {"1.2.3", texto},  {"5%", texto},    {"1e", texto},
    };
    for (const Caso &c : casos) EXPECT_EQ(numeroDeCelda(QString::fromUtf8(c.celda)), c.numero) << c.celda;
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
