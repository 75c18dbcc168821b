#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>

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


// Callers wait on 70 and try again; a refusal that never passes must be 75, or they wait forever.
TEST(ArchivosDeTexto, AccesoRehusadoEsErrorDeAccesoNoBloqueo) {
    EXPECT_EQ(errorDeErrno(EACCES), ErrAccesoRuta);
    EXPECT_EQ(errorDeErrno(EPERM), ErrAccesoRuta);
    EXPECT_EQ(errorDeErrno(EROFS), ErrAccesoRuta);
    EXPECT_EQ(errorDeErrno(EAGAIN), ErrPermiso);
    EXPECT_EQ(errorDeErrno(ENOENT), ErrNoEncontrado);
    EXPECT_EQ(errorDeErrno(ENOTDIR), ErrRutaNoEncontrada);
    EXPECT_EQ(errorDeErrno(ENOSPC), ErrDiscoLleno);

    RaizTemporal raiz;
    // A drive folder linked to a folder that refuses new files and writes even to root.
    if (!QFileInfo("/sys/kernel/notes").exists()) GTEST_SKIP() << "no /sys/kernel";
    ASSERT_TRUE(QFile::link("/sys/kernel", raiz.host("d")));
    EXPECT_EQ(numeroDeError([] { grabaLineas("D:\\notes", {"x"}); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { grabaLineas("D:\\nuevo.txt", {"x"}); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { agregaLineas("D:\\notes", {"x"}); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { creaSiFalta("D:\\nuevo.txt"); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { grabaIni("D:\\notes", "Windows", "device", "x"); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { Rutas::borra("D:\\notes"); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { Rutas::copia("C:\\kevw.ini", "D:\\notes"); }), ErrAccesoRuta);
    // Reading: a missing file is still "not found", a folder is the access error.
    EXPECT_EQ(numeroDeError([] { leeLineas("D:\\falta.txt"); }), ErrNoEncontrado);
    EXPECT_EQ(numeroDeError([] { leeLineas("C:\\Kev"); }), ErrAccesoRuta);
    EXPECT_EQ(numeroDeError([] { leeLineas("C:\\Falta\\a.txt"); }), ErrRutaNoEncontrada);
    // A record file that could only be opened for reading refuses writes the same way.
    if (!QFileInfo("/proc/sys/kernel/osrelease").exists()) return;
    ASSERT_TRUE(QFile::link("/proc/sys/kernel", raiz.host("e")));
    ArchivoRegistros f("E:\\osrelease", 4);
    EXPECT_EQ(numeroDeError([&] { f.grabaValor(1, 1.0f); }), ErrAccesoRuta);
}
