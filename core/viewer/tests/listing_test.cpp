#include "support/fixture.h"
#include "viewer/listing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString escribe(const QTemporaryDir &d, const QByteArray &bytes) {
    const QString ruta = d.filePath("texto");
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return ruta;
}
} // namespace

TEST(CargaListado, LineasConUnBlancoDelante) {
    QTemporaryDir d;
    struct Caso {
        QByteArray bytes;
        QStringList renglones;
        int largo;
        QString masLarga;
    } casos[] = {
        {"", {}, 0, ""},
        {"a\r\n\r\n", {" a", " "}, 1, "a"},
        {"uno\ndos\r\ntres", {" uno", " dos", " tres"}, 4, "tres"},
        {"ab\r\ncd\r\n", {" ab", " cd"}, 2, "ab"}, // the first of two longest lines
        {"Pe\xf1" "a \x80\r\n", {QString(" Pe") + QChar(0xF1) + "a " + QChar(0x20AC)}, 6,
         QString("Pe") + QChar(0xF1) + "a " + QChar(0x20AC)},
        // A CR alone ends a line too, wherever it stands, and never shows in a line.
        {"uno\rdos\rtres\rcuatro", {" uno", " dos", " tres", " cuatro"}, 6, "cuatro"},
        {"uno\rdos\r", {" uno", " dos"}, 3, "uno"},
        {"a\r\rb\r\n\r\nc\n\rd", {" a", " ", " b", " ", " c", " ", " d"}, 1, "a"},
        {"\r", {" "}, 0, ""},
        {"ab\r\r\ncd\n\r\n", {" ab", " ", " cd", " "}, 2, "ab"}, // CR then CR LF: two ends
    };
    for (const Caso &c : casos) {
        const TextoListado l = CargaListado(escribe(d, c.bytes));
        EXPECT_EQ(l.textos(), c.renglones) << c.bytes.toStdString();
        EXPECT_EQ(l.largoMaximo(), c.largo);
        EXPECT_EQ(l.lineaMasLarga(), c.masLarga);
        for (qsizetype i = 0; i < l.size(); ++i) {
            const QString t = l.texto(i);
            for (qsizetype desde : {0, 1, 2, 5})
                for (qsizetype n : {0, 1, 3, 100}) EXPECT_EQ(l.tramo(i, desde, n), t.mid(desde, n)) << desde << " " << n;
        }
    }
}

TEST(CargaListado, ArchivoQueFaltaEsError53) {
    QTemporaryDir d;
    EXPECT_EQ(numeroDeError([&] { CargaListado(d.filePath("texto")); }), 53);
}

TEST(CargaListado, ListadoDe32700Lineas) {
    QTemporaryDir d;
    QByteArray b;
    for (int i = 0; i < 32700; ++i) b += "linea " + QByteArray::number(i) + "\r\n";
    std::vector<double> avance;
    const TextoListado l = CargaListado(escribe(d, b), [&](double a) { avance.push_back(a); });
    ASSERT_EQ(l.size(), 32700);
    EXPECT_EQ(l.texto(32699), " linea 32699");
    // The progress only goes forward and ends with the whole file read.
    ASSERT_FALSE(avance.empty());
    EXPECT_TRUE(std::is_sorted(avance.begin(), avance.end()));
    EXPECT_EQ(avance.back(), 1.0);
}

TEST(CargaListado, ElListadoSeGuardaComoSusBytes) {
    // The buffer and one start per line, nothing per line beyond that.
    QTemporaryDir d;
    QByteArray b;
    for (int i = 0; i < 20000; ++i) b += "12/05/26 03/06/26    7 MU\xd1OZ ROSA              Calle 12 | " + QByteArray::number(i) + "\r\n";
    const TextoListado l = CargaListado(escribe(d, b));
    ASSERT_EQ(l.size(), 20000);
    EXPECT_LE(l.memoria(), b.size() + 20000 * qsizetype(sizeof(qsizetype)) * 2);
    EXPECT_EQ(l.texto(19999).mid(24, 10), QString::fromUtf8("MUÑOZ ROSA"));
}

TEST(CargaListado, DeLineasComoDeArchivo) {
    const QStringList lineas{"uno", "", QString::fromUtf8("Peña €"), "  cuatro"};
    const TextoListado l = TextoListado::deLineas(lineas);
    EXPECT_EQ(l.textos(), QStringList({" uno", " ", QString::fromUtf8(" Peña €"), "   cuatro"}));
    EXPECT_EQ(l.largoMaximo(), 8);
    EXPECT_EQ(l.lineaMasLarga(), "  cuatro");
    EXPECT_TRUE(TextoListado::deLineas({}).isEmpty());
}

TEST(Regla, LargoPorLineaMasLarga) {
    EXPECT_EQ(TextoRegla.size(), 131);
    const std::pair<int, int> casos[] = {{0, 2}, {1, 3}, {127, 129}, {128, 128}, {129, 129}, {131, 131}, {200, 131}};
    for (auto [largo, regla] : casos) EXPECT_EQ(ReglaPara(largo).size(), regla) << largo;
    EXPECT_EQ(ReglaPara(8), " 1...5...1");
}

TEST(PedidoDeLinea, ModosPorSubcadena) {
    const QString borrar = "Borrar Marcadas", editar = "Editar", elegir = "Elegir Línea";
    struct Caso {
        QString linea;
        ModoVisor modo;
        QString boton;
        int color;
        QString mensaje;
    } casos[] = {
        {"", ModoVisor::Ver, "", 0, ""},
        {"3", ModoVisor::Ver, "", 0, ""},
        {"ver", ModoVisor::Elegir, elegir, 0x00FF00, ""},
        {"Borrar Marcadas,Las reservas marcadas", ModoVisor::Borrar, borrar, 0x0000FF, "Las reservas marcadas"},
        {"Borrar Marcadas", ModoVisor::Borrar, borrar, 0x0000FF, "Borrar Marcadas"}, // no comma: all of it
        {"Borrar Marcadas,se ver\xc3\xa1n", ModoVisor::Elegir, elegir, 0x00FF00, "se verán"}, // "ver" wins
        {"Editar", ModoVisor::Editar, editar, 0x00FFFF, ""},
        {"borrar marcadas,x", ModoVisor::Ver, "", 0, ""}, // letter case counts
    };
    for (const Caso &c : casos) {
        const PedidoVisor p = PedidoDeLinea(QString::fromUtf8(c.linea.toUtf8()), borrar, editar, elegir);
        EXPECT_EQ(p.modo, c.modo) << c.linea.toStdString();
        EXPECT_EQ(p.boton, c.boton);
        EXPECT_EQ(p.colorEtiqueta, c.color);
        EXPECT_EQ(p.mensajeBorrado, c.mensaje);
    }
}

TEST(PasoLetra, DentroDe6A16) {
    EXPECT_EQ(PasoLetra(10, '+'), 11);
    EXPECT_EQ(PasoLetra(16, '+'), 16);
    EXPECT_EQ(PasoLetra(6, '-'), 6);
    EXPECT_EQ(PasoLetra(7, '-'), 6);
    int v = 10;
    for (int i = 0; i < 7; ++i) v = PasoLetra(v, '+');
    EXPECT_EQ(v, 16);
}

TEST(Respuestas, EscritasEnterasYLeidas) {
    QTemporaryDir d;
    const QString ver = d.filePath("ver");
    EXPECT_EQ(LargoRespuesta(ver), -1);
    CreaRespuesta(ver);
    EXPECT_EQ(LargoRespuesta(ver), 0);
    EXPECT_TRUE(LeeRespuesta(ver).isEmpty());
    GrabaRespuesta(ver, {" 01/04/24 x| 7", "nada"});
    EXPECT_EQ(LargoRespuesta(ver), 22);
    EXPECT_EQ(LeeRespuesta(ver), QStringList({" 01/04/24 x| 7", "nada"}));
    EXPECT_EQ(numeroDeError([&] { GrabaRespuesta(d.filePath("no/ver"), {"x"}); }), 76);
    // A reader that opened the old answer reads it whole after a new one has been written, and the
    // folder holds the answer only.
    QFile viejo(ver);
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    GrabaRespuestaBytes(ver, QByteArray(1 << 20, 'x'));
    EXPECT_EQ(viejo.readAll(), QByteArray(" 01/04/24 x| 7\r\nnada\r\n"));
    EXPECT_EQ(LargoRespuesta(ver), 1 << 20);
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"ver"}));
}

TEST(Respuestas, BorradosSinSusLugaresNoSeEntregan) {
    // The delete answer in the exchange folder: the places, then borra. When the places cannot be
    // written (a folder stands where they go), borra stays as the main window left it, empty, and the
    // error comes out.
    QTemporaryDir d;
    qputenv(VariableIntercambio, QFile::encodeName(d.path()));
    const QString borra = d.filePath("borra"), filas = d.filePath(ArchivoFilasBorra);
    auto lee = [](const QString &ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<falta>");
    };
    GrabaBorrados({" r1", " r3"}, {"2", "4"});
    EXPECT_EQ(lee(filas), "2\r\n4\r\n");
    EXPECT_EQ(lee(borra), " r1\r\n r3\r\n");
    GrabaBorrados({" r1", " r3"}, {"2"}); // a row without its place: no places at all
    EXPECT_EQ(lee(filas), "");
    EXPECT_EQ(lee(borra), " r1\r\n r3\r\n");

    GrabaRespuesta(borra, {});
    ASSERT_TRUE(QFile::remove(filas));
    ASSERT_TRUE(QDir().mkdir(filas));
    EXPECT_GT(numeroDeError([] { GrabaBorrados({" r1"}, {"2"}); }), 0);
    EXPECT_EQ(lee(borra), "");
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"borra"})); // no copy left
    qunsetenv(VariableIntercambio);
}

TEST(ArreglaAcentos, PalabrasConocidas) {
    const std::pair<QString, QString> casos[] = {
        {"Hotel Espania", "HOTEL ESPAÑA"},
        {"La Pena de Munoz", "LA PEÑA DE MUÑOZ"},
        {"Bar del Centro", "BAR DEL CENTRO"},
        {"Banana Montana", "BAÑANA MONTANA"}, // the first occurrence of the group, even before the word
        {"", ""},
    };
    for (const auto &[nombre, encabezado] : casos) EXPECT_EQ(ArreglaAcentos(nombre), encabezado) << nombre.toStdString();
}

// The name a print job carries: the first line with more than blanks, its blanks made single.
TEST(TituloListado, PrimeraLineaConTexto) {
    const struct {
        QStringList lineas;
        QString titulo;
    } casos[] = {
        {{" LISTADO DE RESERVAS   DEL   15/03/26", " 15/03/26  ACOSTA"}, "LISTADO DE RESERVAS DEL 15/03/26"},
        // The voucher: two empty lines, then its centred title.
        {{"", "   ", "                 COMPROBANTE DE RESERVA HOTEL", " ----"}, "COMPROBANTE DE RESERVA HOTEL"},
        {{"", " ", "\t"}, ""},
        {{}, ""},
    };
    for (const auto &c : casos) EXPECT_EQ(tituloListado(c.lineas), c.titulo) << c.lineas.join('|').toStdString();
}
