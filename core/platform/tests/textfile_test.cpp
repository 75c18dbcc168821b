#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/fixture.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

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

// The lines of an import file in each encoding, split as the viewer splits a listing: a line ends at
// LF, CR LF or a CR alone, and a UTF-16 or UTF-32 file at its wider line ends. A file that is no text
// has no lines.
TEST(ArchivosDeTexto, LineasImportadasEnCadaCodificacion) {
    RaizTemporal raiz;
    const QString texto = QString::fromUtf8("Peña\r\n  5 LOPEZ\rMARIA\r\r\nfin\nsin fin");
    const QStringList lineas{QString::fromUtf8("Peña"), "  5 LOPEZ", "MARIA", "", "fin", "sin fin"};
    const struct {
        const char *nombre;
        QByteArray bytes;
        Codificacion codificacion;
    } casos[] = {{"Windows-1252", aCp1252(texto), Codificacion::Windows1252},
                 {"UTF-8", texto.toUtf8(), Codificacion::Utf8},
                 {"UTF-8 con marca", "\xEF\xBB\xBF" + texto.toUtf8(), Codificacion::Utf8},
                 {"UTF-16 LE", enUnicode(texto, 2, false), Codificacion::Utf16LE},
                 {"UTF-16 BE", enUnicode(texto, 2, true), Codificacion::Utf16BE},
                 {"UTF-16 LE sin marca", enUnicode(texto, 2, false, false), Codificacion::Utf16LE},
                 {"UTF-16 BE sin marca", enUnicode(texto, 2, true, false), Codificacion::Utf16BE},
                 {"UTF-32 LE", enUnicode(texto, 4, false), Codificacion::Utf32LE},
                 {"UTF-32 BE sin marca", enUnicode(texto, 4, true, false), Codificacion::Utf32BE}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        raiz.escribe("c/kev/importar.txt", c.bytes);
        const TextoImportado t = leeTextoImportado("C:\\Kev\\importar.txt");
        EXPECT_EQ(t.codificacion, c.codificacion);
        EXPECT_EQ(t.lineas, lineas);
    }
    for (const QByteArray &b : {QByteArray("\xFF\xFE"), QByteArray(4096, '\0')}) {
        raiz.escribe("c/kev/importar.txt", b);
        EXPECT_EQ(leeTextoImportado("C:\\Kev\\importar.txt").lineas, QStringList());
    }
    EXPECT_THROW(leeTextoImportado("C:\\Kev\\falta.txt"), ErrorSistema);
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

// A station whose umask is 077 rewrites a shared file (compdato.dat): it keeps its mode and group, and
// another operator reads it; a new file in the shared folder takes the folder's group, group-writable.
// In a child, so that the umask binds nothing else.
TEST(ArchivosDeTexto, ReescritoConservaModoYGrupo) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/compdato.dat", "c:\\kev\\\r\n");
    const QByteArray viejo = QFile::encodeName(raiz.host("c/kev/compdato.dat"));
    const QByteArray carpeta = QFile::encodeName(raiz.host("c/kev"));
    const gid_t grupo = ::geteuid() == 0 ? 4321 : ::getegid();
    ASSERT_EQ(::chown(viejo.constData(), uid_t(-1), grupo), 0);
    ASSERT_EQ(::chown(carpeta.constData(), uid_t(-1), grupo), 0);
    ASSERT_EQ(::chmod(viejo.constData(), 0664), 0);
    const int estado = enEstaciones(1, [&](int) {
        ::umask(077);
        grabaLineas("C:\\Kev\\compdato.dat", {"c:\\kev\\", "c:\\kev\\"});
        grabaLineas("C:\\Kev\\nuevo.txt", {"x"});
        return 0;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    struct stat st {};
    ASSERT_EQ(::stat(viejo.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_gid, grupo);
    EXPECT_EQ(raiz.lee("c/kev/compdato.dat"), "c:\\kev\\\r\nc:\\kev\\\r\n");
    ASSERT_EQ(::stat(QFile::encodeName(raiz.host("c/kev/nuevo.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0660, 0660u);
    EXPECT_EQ(st.st_gid, grupo);
}
