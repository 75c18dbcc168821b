#include "platform/paths.h"
#include "platform/recordfile.h"
#include "shared/delivered.h"
#include "shared/dictionary.h"
#include "shared/sesion.h"
#include "shared/settings.h"
#include "support/fixture.h"

#include <csignal>
#include <sys/resource.h>

namespace {
// A small dictionary: text n holds "T<n>-<language>" except where given.
void escribeDiccionario(const RaizTemporal &raiz, std::map<int, TextoDiccionario> textos) {
    // The dictionary always goes to c/kev/dicterus.dat under the root; writing it again over a
    // live root is how the in-place rewrite below is made.
    raiz.escribe("c/kev/dicterus.dat", construyeDiccionario(textos));
}
} // namespace

TEST(Diccionario, AritmeticaDeRegistrosYRecorte) {
    RaizTemporal raiz(false);
    escribeDiccionario(raiz, {{0, {"cero", "zero"}},
                              {1940, {"Ayuda", "Help"}},
                              {7, {"abc" + QString(125, ' '), "x"}},
                              {8, {QString(128, ' '), "y"}},
                              {9, {"  con blancos  ", "z"}}});
    const QByteArray dat = raiz.lee("c/kev/dicterus.dat");
    EXPECT_EQ(dat.size() % LargoRegDiccionario, 0);
    EXPECT_GE(dat.size(), MinimoDiccionario);
    // With 536-byte records, text 1940 starts at 1940 × 536 = 1,039,840, and its language-1 text
    // begins 24 bytes into that record.
    EXPECT_EQ(dat.mid(1940 * 536 + 24, 5), QByteArray("Ayuda")); // text 1940 in record 1941
    struct Caso {
        int numero, idioma;
        QString esperado;
    };
    // Trailing blanks are cut and leading ones kept. Languages 3 and 4, not given here, read as
    // the language-1 text. A number past the end, a negative number or a language outside 1 to 4
    // gives the empty text.
    const Caso casos[] = {
        {0, 1, "cero"},  {0, 2, "zero"},   {1940, 1, "Ayuda"}, {1940, 2, "Help"}, {1940, 3, "Ayuda"},
        {1940, 4, "Ayuda"}, {7, 1, "abc"}, {8, 1, ""},         {9, 1, "  con blancos"},
        {5000, 1, ""},   // past the end
        {1940, 0, ""},   // a language outside 1 to 4 gives the empty text
        {1940, 5, ""},   {-1, 1, ""},
    };
    for (const Caso &c : casos) EXPECT_EQ(LeeDiccionario(c.numero, c.idioma), c.esperado) << c.numero << "/" << c.idioma;
}

// With the file removed and the folder left without write permission, the lookup cannot recreate
// the file and must return the empty text, not the "cinco" it read before.
TEST(Diccionario, ArchivoQueFaltaDaTextoVacioNoElAnterior) {
    RaizTemporal raiz(false);
    escribeDiccionario(raiz, {{5, {"cinco", "five"}}});
    EXPECT_EQ(LeeDiccionario(5, 1), "cinco");
    QFile::remove(raiz.host("c/kev/dicterus.dat"));
    QFile::setPermissions(raiz.host("c/kev"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(LeeDiccionario(5, 1), "");
    // Write permission is given back so the temporary root can be removed afterwards.
    QFile::setPermissions(raiz.host("c/kev"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Text 5 lives in record 6, so locking record 6 through a second handle makes the lookup wait. The
// hook runs once per wait and unlocks on its second call, so exactly two pauses are expected.
TEST(Diccionario, EsperaElRegistroBloqueado) {
    RaizTemporal raiz(false);
    escribeDiccionario(raiz, {{5, {"cinco", "five"}}});
    ArchivoRegistros otro("C:\\Kev\\dicterus.dat", LargoRegDiccionario);
    otro.bloquea(6);
    int pausas = 0;
    fijaPausaBloqueo([&] {
        if (++pausas == 2) otro.desbloquea(6);
    });
    EXPECT_EQ(LeeDiccionario(5, 2), "five");
    // The hook captures locals of this test, so it is cleared before they go out of scope.
    fijaPausaBloqueo({});
    EXPECT_EQ(pausas, 2);
}

TEST(Diccionario, ArchivoAbiertoEntreLecturasVeLosCambios) {
    // The file stays open between lookups; each way it can change under a running program is seen by
    // the next lookup.
    RaizTemporal raiz(false);
    escribeDiccionario(raiz, {{5, {"cinco", "five"}}});
    EXPECT_EQ(LeeDiccionario(5, 1), "cinco");
    escribeDiccionario(raiz, {{5, {"CINCO", "FIVE"}}}); // rewritten in place
    EXPECT_EQ(LeeDiccionario(5, 1), "CINCO");
    // Removing the file and renaming another in its place leaves the already-open handle on the
    // old file; the next lookup must still read "renamed".
    raiz.escribe("c/kev/nuevo.tmp", construyeDiccionario({{5, {"renombrado", "renamed"}}}));
    ASSERT_TRUE(QFile::remove(raiz.host("c/kev/dicterus.dat")));
    ASSERT_TRUE(QFile::rename(raiz.host("c/kev/nuevo.tmp"), raiz.host("c/kev/dicterus.dat"))); // replaced
    EXPECT_EQ(LeeDiccionario(5, 2), "renamed");
    {
        // Another root (another data folder): its own dictionary.
        RaizTemporal otra(false);
        escribeDiccionario(otra, {{5, {"otra", "other"}}});
        EXPECT_EQ(LeeDiccionario(5, 1), "otra");
    }
    // Once the inner root is gone, the outer root is set again and the settings are reset, so the
    // lookup reaches the outer dictionary once more.
    Rutas::fijaRaiz(raiz.dir.path());
    reiniciaAjustes();
    EXPECT_EQ(LeeDiccionario(5, 1), "renombrado");
    // The viewer's lookups in its current directory are another file.
    QDir(raiz.host("c/kev")).mkpath("visor");
    raiz.escribe("c/kev/visor/dicterus.dat", construyeDiccionario({{5, {"visor", "viewer"}}}));
    // The host folder is "visor" while the path says "Visor"; the explicit-path lookup still finds
    // it, and it leaves the default dictionary untouched.
    EXPECT_EQ(LeeDiccionarioEn("C:\\Kev\\Visor\\dicterus.dat", 5, 1), "visor");
    EXPECT_EQ(LeeDiccionario(5, 1), "renombrado");
}

// A missing kevw.ini is written back with four CRLF lines. The language setting keeps its leading
// blank, " 1", and the current directory becomes the data folder.
TEST(IniciaSesion, ArchivoDeAjustesQueFalta) {
    RaizTemporal raiz;
    QFile::remove(raiz.host("c/kevw.ini"));
    const Ajustes &a = ajustes();
    EXPECT_EQ(a.DirDatos, "C:\\Kev");
    EXPECT_EQ(raiz.lee("c/kevw.ini"), QByteArray("C:\\Kev\r\n1\r\n1\r\n1\r\n"));
    EXPECT_EQ(a.Idioma, " 1");
    EXPECT_EQ(a.TituloRozediz, "Rozedizs Pelmar");
    EXPECT_EQ(Rutas::directorioActual(), "C:\\Kev");
}

// Trailing blanks on the directory line are dropped, and a file of only two lines is still read.
TEST(IniciaSesion, BlancosFinalesDelDirectorio) {
    RaizTemporal raiz;
    raiz.escribe("c/kevw.ini", "C:\\Kev   \r\n1\r\n");
    EXPECT_EQ(ajustes().DirDatos, "C:\\Kev");
}

// The stored language is a 4-byte float. Values below 1 or from 5 up are repaired to 1 and written
// back. In-range values are cut to their whole part (2.7 gives 2, 4.9 gives 4) and the file is
// left as it was.
TEST(IniciaSesion, IdiomaReparado) {
    struct Caso {
        float guardado;
        int idioma;
        bool reescrito;
    };
    const Caso casos[] = {{0, 1, true}, {5, 1, true}, {-1, 1, true}, {0.5f, 1, true},
                          {2.7f, 2, false}, {2, 2, false}, {4, 4, false}, {4.9f, 4, false}};
    for (const Caso &c : casos) {
        RaizTemporal raiz;
        // The raw float bytes are written in host order, the same way they are read back with
        // memcpy below.
        raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&c.guardado), 4));
        EXPECT_EQ(ajustes().idiomaNumero(), c.idioma) << c.guardado;
        EXPECT_EQ(ajustes().Idioma, " " + QString::number(c.idioma));
        float ahora;
        memcpy(&ahora, raiz.lee("c/kev/idamostr.dat").constData(), 4);
        EXPECT_EQ(ahora, c.reescrito ? 1.0f : c.guardado) << c.guardado;
    }
    RaizTemporal raiz; // missing: created holding 1
    EXPECT_EQ(ajustes().idiomaNumero(), 1);
    // These are the IEEE 754 bytes of 1.0f in little-endian order.
    EXPECT_EQ(raiz.lee("c/kev/idamostr.dat"), QByteArray("\x00\x00\x80\x3f", 4));
}

// A data folder that does not exist gives error 76 in the message, and the settings read after
// that step stay empty.
TEST(IniciaSesion, DirectorioQueNoExisteDaElMensajeRojo) {
    RaizTemporal raiz;
    raiz.escribe("c/kevw.ini", "C:\\NoHay\r\n1\r\n1\r\n1\r\n");
    const QString mensaje = iniciaSesion();
    EXPECT_TRUE(mensaje.contains("76 - ")) << mensaje.toStdString();
    EXPECT_EQ(ajustes().TituloRozediz, ""); // settings not reached stay empty
}

// The load hook does the real load itself; the second ajustes() call must reuse the first load
// rather than run the hook again.
TEST(IniciaSesion, LaPrimeraLecturaCargaUnaSolaVez) {
    RaizTemporal raiz;
    int cargas = 0;
    fijaCargaAjustes([&] {
        ++cargas;
        iniciaSesion();
    });
    ajustes();
    ajustes();
    fijaCargaAjustes({});
    EXPECT_EQ(cargas, 1);
}

TEST(IniciaSesion, RaizNuevaSinCarpetaCYAjustesVacios) {
    {
        // A root never set up: the drive-C folder and the settings file are made; the data directory
        // itself is not, so the step names it (76) in a red message that has its texts.
        RaizTemporal raiz;
        QDir(raiz.host("c")).removeRecursively();
        const QString mensaje = iniciaSesion();
        EXPECT_EQ(raiz.lee("c/kevw.ini"), QByteArray("C:\\Kev\r\n1\r\n1\r\n1\r\n"));
        EXPECT_EQ(ajustes().DirDatos, "C:\\Kev");
        EXPECT_TRUE(mensaje.contains("76 - ")) << mensaje.toStdString();
    }
    {
        // A settings file of zero bytes is written again like a missing one.
        RaizTemporal raiz;
        raiz.escribe("c/kevw.ini", "");
        // An empty return means the session started without a message.
        EXPECT_EQ(iniciaSesion(), "");
        EXPECT_EQ(raiz.lee("c/kevw.ini"), QByteArray("C:\\Kev\r\n1\r\n1\r\n1\r\n"));
        EXPECT_EQ(Rutas::directorioActual(), "C:\\Kev");
    }
}

// A file size limit of zero makes every write fail. SIGXFSZ is ignored so the process is not
// killed, and both the limit and the handler are restored right after the call so later tests can
// write again.
TEST(IniciaSesion, UnIdiomaQueNoSePudoGrabarSigueEnEspanol) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/dicterus.dat", construyeDiccionario({{184, {"Error:", "Failure:"}}, {185, {"Avise.", "Tell."}}}));
    // A file size limit makes the write of the repaired language fail, as a full disk does.
    rlimit antes;
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    limite.rlim_cur = 0;
    auto senal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limite);
    const QString mensaje = iniciaSesion();
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    // The message is built from texts 184 and 185 of the dictionary written above, in language 1,
    // which stays " 1" after the failed repair.
    EXPECT_TRUE(mensaje.startsWith("Error: \r\n\r\n")) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.endsWith("\r\nAvise.")) << mensaje.toStdString();
    EXPECT_EQ(ajustes().Idioma, " 1");
}

// The number is parsed from the text; anything unparsable or outside 1 to 4 falls back to 1.
TEST(IniciaSesion, IdiomaDesconocidoSeLeeComoEspanol) {
    const std::pair<QString, int> casos[] = {{"", 1}, {" 1", 1}, {" 2", 2}, {" 4", 4}, {" 0", 1}, {" 9", 1}, {"x", 1}};
    for (const auto &[texto, numero] : casos) {
        Ajustes a;
        a.Idioma = texto;
        EXPECT_EQ(a.idiomaNumero(), numero) << texto.toStdString();
    }
}

TEST(Diccionario, ComprobacionDistingueCortoDeInaccesible) {
    struct Caso {
        const char *nombre;
        QString linea1;                        // line 1 of the settings file
        std::function<void(RaizTemporal &)> prepara;
        EstadoDiccionario::Tipo tipo;
        int error;
        QString ruta;
    };
    // A missing file is created empty and reads as short; 999,999 blank bytes also read as short;
    // a folder in its place or a path with ".." is inaccessible.
    const Caso casos[] = {
        {"entregado", "C:\\Kev", [](RaizTemporal &) {}, EstadoDiccionario::Completo, 0, "c:\\Kev\\dicterus.dat"},
        {"falta: se crea vacio", "C:\\Kev", [](RaizTemporal &r) { QFile::remove(r.host("c/kev/dicterus.dat")); },
         EstadoDiccionario::Corto, 0, "c:\\Kev\\dicterus.dat"},
        {"corto", "C:\\Kev", [](RaizTemporal &r) { r.escribe("c/kev/dicterus.dat", QByteArray(999999, ' ')); },
         EstadoDiccionario::Corto, 0, "c:\\Kev\\dicterus.dat"},
        {"una carpeta en su lugar", "C:\\Kev",
         [](RaizTemporal &r) {
             QFile::remove(r.host("c/kev/dicterus.dat"));
             QDir().mkpath(r.host("c/kev/dicterus.dat"));
         },
         EstadoDiccionario::Inaccesible, ErrAccesoRuta, "c:\\Kev\\dicterus.dat"},
        {"ruta rechazada", "C:\\..\\..\\etc", [](RaizTemporal &) {}, EstadoDiccionario::Inaccesible, ErrAccesoRuta,
         "c:\\..\\..\\etc\\dicterus.dat"},
        {"carpeta que falta", "D:\\Datos", [](RaizTemporal &r) { QDir().mkpath(r.host("d/datos")); },
         EstadoDiccionario::Inaccesible, ErrRutaNoEncontrada, "c:\\Datos\\dicterus.dat"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        RaizTemporal raiz;
        raiz.escribe("c/kevw.ini", (c.linea1 + "\r\n1\r\n1\r\n1\r\n").toLatin1());
        c.prepara(raiz);
        iniciaSesion();
        const EstadoDiccionario e = examinaDiccionario();
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(e.error, c.error);
        EXPECT_EQ(e.ruta, c.ruta);
        // An inaccessible dictionary's message must name its path and carry "<code> -
        // <description>".
        if (c.tipo == EstadoDiccionario::Inaccesible) {
            const QString m = MensajeDiccionarioInaccesible(e);
            EXPECT_TRUE(m.contains(c.ruta)) << m.toStdString();
            EXPECT_TRUE(m.contains(QString::number(c.error) + " - " + descripcionError(c.error))) << m.toStdString();
        }
    }
}

// Text 5 is in the locked record 6, so it comes back empty at once with ok false. Text 6 is in the
// unlocked record 7 and reads normally, and text 5 reads again once record 6 is unlocked.
TEST(Diccionario, LecturaSinEsperaNoEsperaElRegistroBloqueado) {
    RaizTemporal raiz(false);
    escribeDiccionario(raiz, {{5, {"cinco", "five"}}, {6, {"seis", "six"}}});
    ArchivoRegistros otro("C:\\Kev\\dicterus.dat", LargoRegDiccionario);
    otro.bloquea(6);
    bool ok = true;
    EXPECT_EQ(LeeDiccionarioSinEspera(5, 2, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(LeeDiccionarioSinEspera(6, 2, &ok), "six");
    EXPECT_TRUE(ok);
    otro.desbloquea(6);
    EXPECT_EQ(LeeDiccionarioSinEspera(5, 1, &ok), "cinco");
    EXPECT_TRUE(ok);
}
