#include "viewer/guardado.h"

#include "platform/textfile.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

using namespace Guardado;

TEST(Guardado, NombresAdmitidos) {
    struct Caso {
        const char *nombre;
        bool valido;
    };
    const Caso casos[] = {{"LISTA", true},  {"a_1-B", true}, {"AÑO", true},    {"12345678", true},
                          {"", false},      {"../X", false}, {"/X", false},    {"..", false},
                          {"A.B", false},   {"A B", false},  {"123456789", false}, {"C:X", false},
                          {"A\\B", false},  {"*", false},    {"A\tB", false}};
    for (const Caso &c : casos) EXPECT_EQ(nombreValido(QString::fromUtf8(c.nombre)), c.valido) << c.nombre;
}

TEST(Guardado, RutaEnLaCarpetaElegida) {
    RaizTemporal raiz;
    QDir(raiz.host("c")).mkpath("tmp");
    EXPECT_EQ(rutaGuardado("C:\\Tmp", "lista"), "C:\\TMP\\LISTA.ASC");
    EXPECT_EQ(rutaGuardado("c:\\", "a"), "C:\\A.ASC"); // the root already ends in "\"
    for (const char *malo : {"../X", "/X", "", "..\\..\\X", "X.ASC"})
        EXPECT_EQ(numeroDeError([&] { rutaGuardado("C:\\Tmp", malo); }), 52) << malo;
}

// Names and folders beyond plain letters keep their length in upper case (ß is not "SS"), so the
// file lands in the folder that exists on disk under its own name and the replace question finds it.
TEST(Guardado, NombreYCarpetaConLetrasQueNoCrecen) {
    RaizTemporal raiz;
    QDir(raiz.host("c")).mkpath(QString::fromUtf8("straße µ ÿé"));
    raiz.escribe(QString::fromUtf8("c/straße µ ÿé/maße.asc"), "viejo");
    struct Caso {
        const char *nombre, *ruta, *enDisco;
    } casos[] = {
        {"maße", "C:\\STRAßE µ ŸÉ\\MAßE.ASC", "maße.asc"}, // the file that is there: replaced
        {"µÿñá", "C:\\STRAßE µ ŸÉ\\µŸÑÁ.ASC", "µÿñá.asc"}, // a new one, created in small letters
    };
    for (const Caso &c : casos) {
        const QString ruta = rutaGuardado(QString::fromUtf8("C:\\Straße µ ÿé"), QString::fromUtf8(c.nombre));
        EXPECT_EQ(ruta, QString::fromUtf8(c.ruta));
        grabaListado(ruta, QStringList{" a"});
        EXPECT_EQ(raiz.lee(QString::fromUtf8("c/straße µ ÿé/") + QString::fromUtf8(c.enDisco)), QByteArray(" a\r\n\r\n"))
            << c.nombre;
    }
    const QStringList enCarpeta = QDir(raiz.host(QString::fromUtf8("c/straße µ ÿé"))).entryList(QDir::Files);
    EXPECT_EQ(enCarpeta.size(), 2);
    EXPECT_TRUE(existe(enCarpeta, rutaGuardado("C:\\TMP", QString::fromUtf8("MAßE"))));
    EXPECT_FALSE(existe({"MASSE.ASC"}, rutaGuardado("C:\\TMP", QString::fromUtf8("maße"))));
}

// The replace question is asked when a name of the folder's list holds the file name anywhere.
TEST(Guardado, ExisteCuandoUnNombreLoContiene) {
    struct Caso {
        QStringList archivos;
        const char *nombre;
        bool existe;
    } casos[] = {
        {{"LISTA.ASC"}, "LISTA", true},
        {{"lista.asc"}, "lista", true},      // letter case does not count
        {{"LISTA.ASC"}, "A", true},          // LISTA.ASC holds A.ASC
        {{"OTRA.ASC", "LISTA.ASC"}, "ISTA", true},
        {{"LISTA.ASC"}, "B", false},
        {{"LISTA.ASC"}, "LISTAS", false},
        {{}, "A", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(existe(c.archivos, rutaGuardado("C:\\TMP", c.nombre)), c.existe) << c.nombre;
}

TEST(Guardado, BytesDelListado) {
    RaizTemporal raiz;
    raiz.escribe("c/tmp/lista.asc", QByteArray(500, 'z'));
    const QStringList lineas{" 12/05/26 Muñoz", " ", "  total 3"};
    const QByteArray esperado(" 12/05/26 Mu\xF1oz\r\n \r\n  total 3\r\n\r\n");
    EXPECT_EQ(bytesListado(lineas), esperado);
    grabaListado(rutaGuardado("C:\\TMP", "LISTA"), lineas);
    EXPECT_EQ(raiz.lee("c/tmp/lista.asc"), esperado); // replaced whole
    EXPECT_EQ(QDir(raiz.host("c/tmp")).entryList(QDir::Files | QDir::Hidden), QStringList({"lista.asc"}));
    EXPECT_EQ(bytesListado(QStringList{}), QByteArray("\r\n"));
    // A folder that is gone: the failure carries its number and nothing is left behind.
    const int n = numeroDeError([] { grabaListado("C:\\NOHAY\\LISTA.ASC", QStringList{" a"}); });
    EXPECT_EQ(n, 76);
}

TEST(Guardado, MensajesNombranElArchivo) {
    const auto texto = [](int n) { return QString("<%1>").arg(n); };
    const QString ruta = "C:\\TMP\\LISTA.ASC";
    struct Caso {
        int numero;
        QString mensaje;
    };
    const Caso casos[] = {
        {53, "C:\\TMP\\LISTA.ASC<1090>"},
        {61, "<64>\r\n\r\nC:\\TMP\\LISTA.ASC"},
        {70, "<66>\r\n\r\n<67> C:\\KEV\r\n\r\nC:\\TMP\\LISTA.ASC"},
        {75, "<69>\r\n\r\nC:\\TMP\\LISTA.ASC"},
        {76, "<70>  76\r\n\r\nC:\\TMP\\LISTA.ASC"},
    };
    for (const Caso &c : casos) EXPECT_EQ(mensajeError(c.numero, ruta, "C:\\Kev", texto), c.mensaje);
    EXPECT_EQ(preguntaConfirmacion(texto), "<1312>\r\n\r\n<1313><1314>\r\n\r\n<1315>");
    EXPECT_EQ(preguntaReemplazo(ruta, texto), "<59> C:\\TMP\\LISTA.ASC");
    EXPECT_EQ(mensajeGrabado(ruta, texto), "<1317> C:\\TMP\\LISTA.ASC");
}
