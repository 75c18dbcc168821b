/*
 * Exercises the startup steps against a fresh data root made by RaizDatos for each case. It covers
 * the size check of the dictionary file, the rereading of the four-line settings file with its
 * fallback to defaults, and the wording of the red startup message. It also covers creating or
 * copying the menu, password, reservation-config and type-name files. Many checks compare file
 * bytes afterwards, so a startup change that creates, rewrites or leaves a file differently shows
 * up here.
 */
#include "datos_prueba.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "products/configuracion.h"
#include "reservations/startup.h"
#include "shared/dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The cases put the pass mark at exactly 1,000,000 bytes: one byte less fails, and an empty file
// fails the same as a short one.
TEST(Arranque, TamanioDelDiccionario) {
    struct Caso {
        qint64 largo;
        bool pasa;
    };
    for (const Caso &c : {Caso{999999, false}, Caso{1000000, true}, Caso{0, false}}) {
        RaizDatos raiz;
        QFile f(raiz.host("c/kev/dicterus.dat"));
        ASSERT_TRUE(f.resize(c.largo));
        EXPECT_EQ(CompruebaDiccionario(), c.pasa) << c.largo;
    }
    RaizDatos raiz;
    // With the file gone the check fails but still leaves a file behind, and the message for the
    // missing file is the one the startup shows.
    QFile::remove(raiz.host("c/kev/dicterus.dat"));
    EXPECT_FALSE(CompruebaDiccionario());
    EXPECT_EQ(QFileInfo(raiz.host("c/kev/dicterus.dat")).size(), 0); // created empty
    EXPECT_TRUE(MensajeDiccionarioFaltante().startsWith("The File DICTERUS.DAT does not exist"));
}

TEST(Arranque, DiccionarioEnUnaCarpetaQueNoExiste) {
    RaizDatos raiz;
    raiz.escribe("d/datos/x", "");
    raiz.escribe("c/kevw.ini", "D:\\Datos\r\n1\r\n1\r\n1\r\n");
    // The settings are dropped and loaded again so that the kevw.ini written just above is the one
    // in force when the check runs.
    reiniciaAjustes();
    ajustes();
    // Only D:\Datos is created, so the check fails even though the settings name a directory that
    // exists.
    EXPECT_FALSE(CompruebaDiccionario()); // c:\Datos does not exist
}

TEST(Arranque, RelecturaDelArchivoDeAjustes) {
    struct Caso {
        const char *contenido;
        QStringList lineas;
        bool reescrito;
    };
    // An empty line takes the default "1", but a line that is missing stays empty. An empty file
    // gives the default directory, and only a directory that does not exist makes the file get
    // rewritten.
    const Caso casos[] = {
        {"C:\\Kev\r\n2\r\n3\r\n4\r\n", {"C:\\Kev", "2", "3", "4"}, false},
        {"C:\\Kev\r\n1\r\n\r\n1\r\n", {"C:\\Kev", "1", "1", "1"}, false},    // an empty line takes its default
        {"C:\\Kev\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", {"C:\\Kev", "5", "6", "7"}, false}, // first four lines
        {"C:\\Kev\r\n", {"C:\\Kev", "", "", ""}, false},
        {"", {"c:\\kev", "", "", ""}, false},
        {"C:\\NoExiste\r\n2\r\n", {"c:\\kev", "1", "1", "1"}, true}, // rewritten with the defaults
    };
    // Every case reads ok and leaves the current directory at c:\kev, whether it came from the
    // file or from the default.
    for (const Caso &c : casos) {
        RaizDatos raiz;
        raiz.escribe("c/kevw.ini", c.contenido);
        const RelecturaAjustes r = ReleeAjustes();
        EXPECT_TRUE(r.ok) << c.contenido;
        EXPECT_EQ(r.lineas, c.lineas) << c.contenido;
        EXPECT_EQ(r.DirTrabajo, c.lineas[0]);
        EXPECT_EQ(Rutas::directorioActual().toLower(), "c:\\kev");
        // Unless the case rewrites it, the file keeps its exact bytes, line ends and extra lines
        // included.
        EXPECT_EQ(raiz.lee("c/kevw.ini"), c.reescrito ? QByteArray("c:\\kev\r\n1\r\n1\r\n1\r\n") : QByteArray(c.contenido))
            << c.contenido;
    }
}

// Trailing blanks stay in the line as read but are cut from DirTrabajo, and the file is left
// alone.
TEST(Arranque, DirectorioDeTrabajoSinBlancosFinales) {
    RaizDatos raiz;
    QDir(raiz.host("d")).mkpath("otra");
    raiz.escribe("c/kevw.ini", "C:\\Kev   \r\n1\r\n1\r\n1\r\n");
    const RelecturaAjustes r = ReleeAjustes();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lineas[0], "C:\\Kev   ");
    EXPECT_EQ(r.DirTrabajo, "C:\\Kev");
    EXPECT_EQ(raiz.lee("c/kevw.ini"), QByteArray("C:\\Kev   \r\n1\r\n1\r\n1\r\n")); // not rewritten
    // The main window's activation goes back to it after another directory was made current.
    Rutas::cambiaUnidad("D:");
    Rutas::cambiaDirectorio("D:\\Otra");
    // The drive is changed first, from the first two characters of DirTrabajo ("C:" here), then
    // the directory. The trimmed DirTrabajo is what makes the final comparison match.
    Rutas::cambiaUnidad(r.DirTrabajo.left(2));
    Rutas::cambiaDirectorio(r.DirTrabajo);
    EXPECT_EQ(Rutas::directorioActual().toLower(), "c:\\kev");
}

// A missing settings file does not fail the reread; the lines hold the default directory and three
// empty values.
TEST(Arranque, RelecturaDelArchivoDeAjustesFaltante) {
    RaizDatos raiz;
    QFile::remove(raiz.host("c/kevw.ini"));
    const RelecturaAjustes r = ReleeAjustes();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.lineas, (QStringList{"c:\\kev", "", "", ""})); // created empty: nothing read but the default
}

TEST(Arranque, RelecturaQueNoPuedeSeguirSeDetiene) {
    RaizDatos raiz;
    QDir(raiz.host("d")).mkpath("otra");
    raiz.escribe("c/kevw.ini", "D:\\Otra\r\n1\r\n1\r\n1\r\n");
    reiniciaAjustes();
    ajustes();
    QDir(raiz.host("c/kev")).removeRecursively(); // the default directory is gone too
    // The settings now name a directory that does not exist, and the default one has just been
    // removed, so there is nowhere to fall back to.
    raiz.escribe("c/kevw.ini", "C:\\Falta\r\n1\r\n1\r\n1\r\n");
    const RelecturaAjustes r = ReleeAjustes();
    // The failure reports path-not-found and names the settings file, yet the file has already
    // been rewritten with the defaults.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ErrRutaNoEncontrada);
    EXPECT_EQ(r.archivo, "c:\\kevw.ini");
    EXPECT_EQ(raiz.lee("c/kevw.ini"), QByteArray("c:\\kev\r\n1\r\n1\r\n1\r\n"));
}

TEST(Arranque, MensajeRojoNombraElArchivo) {
    RaizDatos raiz;
    const QString m = MensajeErrorArranque("cl3$.dat", 1, "Rozedizs Pelmar");
    // The message joins dictionary text 1293, the file name with a period, dictionary text 1294
    // and the last argument, each separated by one blank.
    EXPECT_EQ(m, LeeDiccionario(1293, 1) + " cl3$.dat. " + LeeDiccionario(1294, 1) + " Rozedizs Pelmar");
    // Guards against both sides being empty, which would make the comparison above prove nothing.
    EXPECT_FALSE(LeeDiccionario(1293, 1).isEmpty());
}

// Without compdato.dat the menu file goes into the data directory. When compdato.dat's first line
// names another directory, the file is created there and not in the data directory.
TEST(Arranque, ArchivoDeProductosSeCreaVacioEnElDirectorioDeProductos) {
    RaizDatos raiz;
    CreaArchivoMenu();
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/menu.dat")));
    EXPECT_EQ(QFileInfo(raiz.host("c/kev/menu.dat")).size(), 0);

    RaizDatos otra;
    QDir(otra.host("c/kev")).mkpath("menu");
    otra.escribe("c/kev/compdato.dat", "C:\\Kev\\Menu\\\r\n");
    CreaArchivoMenu();
    EXPECT_TRUE(QFileInfo::exists(otra.host("c/kev/menu/menu.dat")));
    EXPECT_FALSE(QFileInfo::exists(otra.host("c/kev/menu.dat")));
}

TEST(Arranque, CopiaDelArchivoDeClaves) {
    struct Caso {
        const char *existente; // a file already there, or nullptr
        bool copia;
    };
    const Caso casos[] = {
        {nullptr, true}, {"CL4$.DAT", false}, {"cl4$.dat", false}, {"Cl4$.Dat", false},
        {"cl4$.bak", true}, // a stray copy does not stand for the password file
        {"cl4$.txt", true},
    };
    for (const Caso &c : casos) {
        RaizDatos raiz;
        raiz.escribe("c/kev/cl3$.dat", "INICIAL\r\n");
        if (c.existente) raiz.escribe(QString("c/kev/") + c.existente, "PROPIO\r\n");
        EXPECT_EQ(CopiaArchivoClaves(), c.copia) << (c.existente ? c.existente : "none");
        // Whichever case ran, a file answering to CL4$.DAT exists afterwards: either the copy or
        // the file already there.
        EXPECT_TRUE(Rutas::existe("CL4$.DAT"));
        if (c.copia) {
            EXPECT_EQ(raiz.lee("c/kev/cl4$.dat"), QByteArray("INICIAL\r\n"));
        } else {
            EXPECT_EQ(raiz.lee(QString("c/kev/") + c.existente), QByteArray("PROPIO\r\n"));
        }
    }
    // Without cl3$.dat the copy throws, and the error carries the file name for the red message.
    RaizDatos raiz;
    try {
        CopiaArchivoClaves();
        FAIL() << "no cl3$.dat";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrNoEncontrado);
        EXPECT_EQ(e.detalle(), "cl3$.dat"); // the file the red message names
    }
}

// Only the stored values 0 and 1 read back as they are. 7, 2, 0.5 and -1 read as 0, and the file
// is then rewritten with 0 in their place.
TEST(Arranque, PideClaveFueraDeRangoVuelveACero) {
    struct Caso {
        float guardado;
        int leido;
        bool reescrito;
    };
    for (const Caso &c : {Caso{0, 0, false}, Caso{1, 1, false}, Caso{7, 0, true}, Caso{2, 0, true},
                          Caso{0.5f, 0, true}, Caso{-1, 0, true}}) {
        RaizDatos raiz;
        raiz.escribe("c/kev/cfgreser.dat", valores({1, c.guardado}));
        EXPECT_EQ(LeePideClave(), c.leido) << c.guardado;
        EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), c.reescrito ? valores({1, 0}) : valores({1, c.guardado}));
    }
    RaizDatos raiz;
    EXPECT_EQ(LeePideClave(), 0); // a missing file is created empty and asks
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat").size(), 0);
}

TEST(Arranque, NombresDeLosTiposDeReserva) {
    struct Caso {
        QByteArray contenido;
        QStringList nombres;
    };
    const Caso casos[] = {
        {"Salon\r\nCua", {}},                       // 10 bytes: ignored
        {"Salon\r\nCuar", {"Salon", "Cuar"}},       // 11 bytes
        {"Comedor grande\r\n", {"Comedor grande"}}, // one line changes only the first name
        {"Salones\r\nCuartos\r\nOtra\r\n", {"Salones", "Cuartos"}},
    };
    // The file must hold more than 10 bytes to be used, and only its first two lines become names.
    for (const Caso &c : casos) {
        RaizDatos raiz;
        raiz.escribe("c/kev/norehor.txt", c.contenido);
        EXPECT_EQ(LeeNombresTipos(), c.nombres) << c.contenido.constData();
    }
    RaizDatos raiz;
    EXPECT_TRUE(LeeNombresTipos().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/norehor.txt"))); // created empty
}
