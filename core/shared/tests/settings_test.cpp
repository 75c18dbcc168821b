#include "platform/paths.h"
#include "platform/recordfile.h"
#include "shared/delivered.h"
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "support/fixture.h"

namespace {
// A small dictionary: text n holds "T<n>-<language>" except where given.
void escribeDiccionario(const RaizTemporal &raiz, std::map<int, TextoDiccionario> textos) {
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
    EXPECT_EQ(dat.mid(1940 * 536 + 24, 5), QByteArray("Ayuda")); // text 1940 in record 1941
    struct Caso {
        int numero, idioma;
        QString esperado;
    };
    const Caso casos[] = {
        {0, 1, "cero"},  {0, 2, "zero"},   {1940, 1, "Ayuda"}, {1940, 2, "Help"}, {1940, 3, "Ayuda"},
        {1940, 4, "Ayuda"}, {7, 1, "abc"}, {8, 1, ""},         {9, 1, "  con blancos"},
        {5000, 1, ""},   // past the end
        {1940, 0, ""},   // a language outside 1 to 4 gives the empty text
        {1940, 5, ""},   {-1, 1, ""},
    };
    for (const Caso &c : casos) EXPECT_EQ(LeeDiccionario(c.numero, c.idioma), c.esperado) << c.numero << "/" << c.idioma;
}

TEST(Diccionario, ArchivoQueFaltaDaTextoVacioNoElAnterior) {
    RaizTemporal raiz(false);
    escribeDiccionario(raiz, {{5, {"cinco", "five"}}});
    EXPECT_EQ(LeeDiccionario(5, 1), "cinco");
    QFile::remove(raiz.host("c/kev/dicterus.dat"));
    QFile::setPermissions(raiz.host("c/kev"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(LeeDiccionario(5, 1), "");
    QFile::setPermissions(raiz.host("c/kev"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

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
    fijaPausaBloqueo({});
    EXPECT_EQ(pausas, 2);
}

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

TEST(IniciaSesion, BlancosFinalesDelDirectorio) {
    RaizTemporal raiz;
    raiz.escribe("c/kevw.ini", "C:\\Kev   \r\n1\r\n");
    EXPECT_EQ(ajustes().DirDatos, "C:\\Kev");
}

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
        raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&c.guardado), 4));
        EXPECT_EQ(ajustes().idiomaNumero(), c.idioma) << c.guardado;
        EXPECT_EQ(ajustes().Idioma, " " + QString::number(c.idioma));
        float ahora;
        memcpy(&ahora, raiz.lee("c/kev/idamostr.dat").constData(), 4);
        EXPECT_EQ(ahora, c.reescrito ? 1.0f : c.guardado) << c.guardado;
    }
    RaizTemporal raiz; // missing: created holding 1
    EXPECT_EQ(ajustes().idiomaNumero(), 1);
    EXPECT_EQ(raiz.lee("c/kev/idamostr.dat"), QByteArray("\x00\x00\x80\x3f", 4));
}

TEST(IniciaSesion, DirectorioQueNoExisteDaElMensajeRojo) {
    RaizTemporal raiz;
    raiz.escribe("c/kevw.ini", "C:\\NoHay\r\n1\r\n1\r\n1\r\n");
    const QString mensaje = iniciaSesion();
    EXPECT_TRUE(mensaje.contains("76 - ")) << mensaje.toStdString();
    EXPECT_EQ(ajustes().TituloRozediz, ""); // settings not reached stay empty
}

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
