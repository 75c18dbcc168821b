#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "support/fixture.h"

#include <QDir>

TEST(ArchivosDeTexto, LeeLfOCrLfYEscribeCrLf) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/a.txt", "uno\r\ndos\nSe\xF1" "a\r\n\r\nfin");
    EXPECT_EQ(leeLineas("C:\\Kev\\A.TXT"), QStringList({"uno", "dos", QString::fromUtf8("Seña"), "", "fin"}));
    grabaLineas("C:\\Kev\\b.txt", {"x", QString::fromUtf8("Operación")});
    EXPECT_EQ(raiz.lee("c/kev/b.txt"), QByteArray("x\r\nOperaci\xF3n\r\n"));
    EXPECT_THROW(leeLineas("C:\\Kev\\falta.txt"), ErrorSistema);
    creaSiFalta("C:\\Kev\\nuevo.txt");
    EXPECT_EQ(raiz.lee("c/kev/nuevo.txt"), QByteArray());
    agregaLineas("C:\\Kev\\nuevo.txt", {"a"});
    agregaLineas("C:\\Kev\\nuevo.txt", {"b"});
    EXPECT_EQ(raiz.lee("c/kev/nuevo.txt"), QByteArray("a\r\nb\r\n"));
}

TEST(ArchivosIni, LeeYGrabaValores) {
    RaizTemporal raiz;
    EXPECT_EQ(leeIni(rutaWinIni(), "Windows", "device"), "");
    grabaIni(rutaWinIni(), "windows", "device", "HP,winspool,LPT1:");
    grabaIni(rutaWinIni(), "Otra", "x", "1");
    grabaIni(rutaWinIni(), "Windows", "load", "");
    grabaIni(rutaWinIni(), "WINDOWS", "DEVICE", "EPSON9,winspool,LPT1:");
    EXPECT_EQ(leeIni(rutaWinIni(), "Windows", "device"), "EPSON9,winspool,LPT1:");
    EXPECT_EQ(leeIni(rutaWinIni(), "otra", "X"), "1");
    EXPECT_EQ(leeLineas(rutaWinIni()).size(), 5);
}
