/*
 * Checks how Rutas maps drive-letter paths onto folders under a temporary root: case-insensitive
 * lookup, the current drive and folder, rejection of paths that leave their drive, listing by
 * pattern, and copying and deleting. Each test builds its own RaizTemporal, so every drive folder
 * starts fresh.
 */
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>


// A drive letter becomes a lower-case folder under the root. Doubled or forward slashes, a
// trailing separator and "." all give the same host path.
TEST(Rutas, NombresSinDistinguirMayusculas) {
    RaizTemporal raiz;
    const QString kev = raiz.host("c/kev");
    EXPECT_EQ(Rutas::aHost("C:\\Kev"), kev);
    EXPECT_EQ(Rutas::aHost("c:\\kev\\"), kev);
    EXPECT_EQ(Rutas::aHost("C:\\KEV"), kev);
    EXPECT_EQ(Rutas::aHost("C:\\\\Kev\\\\"), kev);           // doubled separators
    EXPECT_EQ(Rutas::aHost("c:/kev/./"), kev);               // forward slashes and "."
    // Written in lower case, so the upper-case request must find it by lookup rather than by
    // direct name.
    raiz.escribe("c/kev/cl4$.dat", "x");
    EXPECT_EQ(Rutas::aHost("C:\\Kev\\CL4$.DAT"), kev + "/cl4$.dat");
    // A name that does not exist yet is created in lower case.
    EXPECT_EQ(Rutas::aHost("C:\\Kev\\NUEVO.DAT"), kev + "/nuevo.dat");
    // An existing name in mixed case is found whatever case the system uses.
    raiz.escribe("c/kev/Mixto.Txt", "y");
    EXPECT_EQ(Rutas::aHost("c:\\KEV\\MIXTO.TXT"), kev + "/Mixto.Txt");
    EXPECT_TRUE(Rutas::existe("c:\\kev\\mixto.txt"));
}

// The current drive is set before the folder, because relative names resolve against that pair.
TEST(Rutas, DirectorioActualYNombresSueltos) {
    RaizTemporal raiz;
    Rutas::cambiaUnidad("C:");
    Rutas::cambiaDirectorio("C:\\Kev");
    EXPECT_EQ(Rutas::directorioActual(), "C:\\Kev");
    EXPECT_EQ(Rutas::aHost("menu.dat"), raiz.host("c/kev/menu.dat"));
    // A leading backslash starts at the drive's root, and ".." climbs from C:\Kev to the same
    // place.
    EXPECT_EQ(Rutas::aHost("\\kevw.ini"), raiz.host("c/kevw.ini"));
    EXPECT_EQ(Rutas::aHost("..\\kevw.ini"), raiz.host("c/kevw.ini"));
    // Changing folder also moves the process's own current directory.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(raiz.host("c/kev")).canonicalFilePath());
    EXPECT_EQ(numeroDeError([] { Rutas::cambiaDirectorio("C:\\NoExiste"); }), ErrRutaNoEncontrada);
    EXPECT_EQ(numeroDeError([] { Rutas::cambiaUnidad("Q:"); }), ErrDispositivo);
}

// A root given as a relative folder stays where it was when the data directory becomes current.
TEST(Rutas, RaizRelativaNoSigueAlDirectorioActual) {
    RaizTemporal raiz;
    // "rel" below is relative to this folder, not to the one that cambiaDirectorio makes current
    // afterwards.
    QDir::setCurrent(raiz.dir.path());
    QDir().mkpath("rel/c/kev");
    Rutas::fijaRaiz("rel");
    Rutas::cambiaUnidad("C:");
    Rutas::cambiaDirectorio("C:\\Kev");
    EXPECT_EQ(Rutas::aHost("C:\\Kev\\a.dat"), raiz.host("rel/c/kev/a.dat"));
    EXPECT_TRUE(Rutas::esCarpeta("C:\\Kev"));
    EXPECT_EQ(Rutas::aHost("b.dat"), raiz.host("rel/c/kev/b.dat"));
}

TEST(Rutas, RechazaLoQueSaleDeSuUnidad) {
    RaizTemporal raiz;
    // Each of these either climbs above its drive's root or names a server share or a host path.
    // All of them fail with the access error.
    const char *rechazadas[] = {"C:\\Kev\\..\\..\\x", "\\\\servidor\\recurso\\a.dat", "/etc/passwd", "..\\..\\x",
                                "C:..\\..\\x"};
    for (const char *r : rechazadas) EXPECT_EQ(numeroDeError([&] { Rutas::aHost(r); }), ErrAccesoRuta) << r;
    // absoluta resolves ".." and "." in the text alone, without needing any of the folders to
    // exist.
    EXPECT_EQ(Rutas::absoluta("C:\\Kev\\..\\Otro\\.\\a.dat"), "C:\\Otro\\a.dat");
}

TEST(Rutas, DiccionarioEnLaUnidadC) {
    RaizTemporal raiz;
    QDir(raiz.dir.path()).mkpath("d/datos");
    // The first line of kevw.ini names the data folder, and reiniciaAjustes makes the settings be
    // read again.
    raiz.escribe("c/kevw.ini", "D:\\Datos\r\n1\r\n1\r\n1\r\n");
    reiniciaAjustes();
    EXPECT_EQ(ajustes().DirDatos, "D:\\Datos");
    // The dictionary stays on drive c, in the data folder's name, even though D: becomes the
    // current drive.
    EXPECT_EQ(rutaDiccionario(), "c:\\Datos\\dicterus.dat");
    EXPECT_EQ(Rutas::unidadActual(), "D:");
}

TEST(Rutas, ListaConPatronSinDistinguirMayusculas) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/A.DAT", "");
    raiz.escribe("c/kev/b.dat", "");
    raiz.escribe("c/kev/c.txt", "");
    QDir(raiz.dir.path()).mkpath("c/kev/sub");
    // dicterus.dat comes from the fixture. Matching ignores case, and the names keep their case on
    // disk.
    EXPECT_EQ(Rutas::lista("C:\\Kev", "*.dat"), QStringList({"A.DAT", "b.dat", "dicterus.dat"}));
    // Four files: the folder "sub" is left out unless folders are asked for, as in the next line.
    EXPECT_EQ(Rutas::lista("C:\\Kev", "*.*").size(), 4);
    EXPECT_EQ(Rutas::lista("C:\\Kev", "*", true), QStringList({"sub"}));
    EXPECT_TRUE(Rutas::coincide("CL4$.BAK", "cl4$.*"));
    // "*.*" needs a dot in the name.
    EXPECT_FALSE(Rutas::coincide("cl4$dat", "cl4$.*"));
}

TEST(Rutas, CopiaYBorra) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/cl3$.dat", "uno\r\n");
    Rutas::copia("C:\\Kev\\CL3$.DAT", "C:\\Kev\\cl4$.dat");
    EXPECT_EQ(raiz.lee("c/kev/cl4$.dat"), "uno\r\n");
    Rutas::borra("c:\\kev\\CL4$.DAT");
    EXPECT_FALSE(Rutas::existe("C:\\Kev\\cl4$.dat"));
    // Deleting a missing file, or copying from one, is "not found".
    EXPECT_EQ(numeroDeError([] { Rutas::borra("C:\\Kev\\cl4$.dat"); }), ErrNoEncontrado);
    EXPECT_EQ(numeroDeError([] { Rutas::copia("C:\\Kev\\falta.dat", "C:\\Kev\\x.dat"); }), ErrNoEncontrado);
}
