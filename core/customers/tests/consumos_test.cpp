// The consumption history: total lines, the file's edge sizes, the articles view, the chart rows and
// the cut of printed lines.
#include "customers/consumos.h"
#include "platform/codec.h"
#include "shared/settings.h"
#include "support/fixture.h"

#include <QFile>

namespace {
const QString Marca = "Total: ";
// The cash programs write one blank between the marker and the amount.
QString total(const QString &monto) { return "Caja 1  " + Marca + " " + monto; }
} // namespace

TEST(Consumos, LineasDeTotal) {
    struct Caso {
        QString linea;
        std::optional<double> monto;
    } casos[] = {
        {total("12.50"), 12.5},
        {total("12,50"), 12},          // the comma ends the number
        {total("12.50 EUR"), 12.5},
        {total("1 234"), 1234},        // blanks are skipped
        {"Caja 1  total:  12.50", std::nullopt}, // marker in another case
        {"TOTAL:  12.50", std::nullopt},
        {"x" + Marca, 0.0},            // ends before the amount
        {Marca + "9", 0.0},
        {"   2 AGUA", std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linea.toStdString());
        EXPECT_EQ(MontoLineaTotal(c.linea, Marca), c.monto);
    }
}

TEST(Consumos, ArchivoLeidoConCantidadYTotal) {
    RaizTemporal raiz;
    ajustes();
    raiz.escribe("c/kev/evc12.dat", aCp1252("Fecha: 01/02/26\r\n    2 AGUA MINERAL      x    15\r\n" + total("12.50") +
                                            "\r\nFecha: 03/02/26\r\n" + total("7.25") + "\r\n" + QString(39, '-') + "\r\n"));
    const Consumos c = LeeConsumos("12", Marca);
    EXPECT_FALSE(c.vacio);
    EXPECT_EQ(c.lineas.size(), 6);
    EXPECT_EQ(c.lineas[1], "    2 AGUA MINERAL      x    15");
    EXPECT_EQ(c.cantidad, 2);
    EXPECT_DOUBLE_EQ(c.total, 19.75);
    EXPECT_EQ(ResumenConsumos(Marca, c.cantidad, c.total, " consumos por un total de"),
              "\r\nTotal: 2 consumos por un total de 19.75");
}

TEST(Consumos, ArchivosDeCeroUnoYDosBytes) {
    RaizTemporal raiz;
    ajustes();
    const QString ruta = raiz.host("c/kev/evc7.dat");
    // Missing: empty, and not created.
    EXPECT_TRUE(LeeConsumos("7", Marca).vacio);
    EXPECT_FALSE(QFile::exists(ruta));
    for (const QByteArray &b : {QByteArray(), QByteArray("x")}) {
        raiz.escribe("c/kev/evc7.dat", b);
        EXPECT_TRUE(LeeConsumos("7", Marca).vacio);
        EXPECT_FALSE(QFile::exists(ruta)) << b.size() << " bytes";
    }
    raiz.escribe("c/kev/evc7.dat", "\r\n");
    const Consumos c = LeeConsumos("7", Marca);
    EXPECT_FALSE(c.vacio);
    EXPECT_EQ(c.lineas, QStringList{""});
    EXPECT_EQ(c.cantidad, 0);
    EXPECT_TRUE(QFile::exists(ruta));
}

TEST(Consumos, VistaArticulos) {
    const QStringList l = {"Fecha: 01/02/26", "    2 AGUA MINERAL GRANDE   15", "   -1 DEVOLUCION", QString(39, '-'),
                           QString(38, '-'), "01/02/26 algo"};
    EXPECT_EQ(VistaArticulos(l), (QStringList{"    2 AGUA MINERAL GRA", QString(22, '-'), "01/02/26 algo"}));
}

namespace {
QString articulo(double cantidad, const QString &nombre, int codigo) {
    return QString::number(cantidad).rightJustified(5) + " " + nombre.leftJustified(15) + "     " +
           QString::number(codigo).rightJustified(5);
}
} // namespace

TEST(Consumos, GraficoSumaPorCodigoYOrdenaPorTotal) {
    QStringList l = {articulo(2, "AGUA", 3), articulo(1, "VINO", 4), articulo(1, "AGUA GRANDE", 3), // code 3: 3
                     articulo(5, "PAN", 0), articulo(5, "PAN", 2000), "    0 NADA          x        5",
                     articulo(3, "VINO", 4)};
    auto r = ArticulosGrafico(l);
    ASSERT_EQ(r.size(), 2);
    // Code 4: 1 + 3; code 3: 2 + 1.
    EXPECT_EQ(r[0].etiqueta.trimmed(), "vino");
    EXPECT_DOUBLE_EQ(r[0].total, 4);
    EXPECT_EQ(r[1].etiqueta.trimmed(), "agua grande"); // the last name seen for the code
    EXPECT_EQ(r[1].etiqueta.size(), 15);

    // Equal totals: the name that sorts last comes first.
    r = ArticulosGrafico({articulo(2, "AGUA", 1), articulo(2, "VINO", 2)});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].etiqueta.trimmed(), "vino");
    EXPECT_EQ(r[1].etiqueta.trimmed(), "agua");

    // 31 articles: the 30 largest, largest first; totals of a million and more sort as numbers.
    l.clear();
    for (int c = 1; c <= 31; ++c) l << articulo(c, QString("ART%1").arg(c), c);
    l << articulo(99999, "MUCHO", 40);
    for (int k = 0; k < 20; ++k) l << articulo(99999, "MUCHO", 40);
    qsizetype fuera = -1;
    r = ArticulosGrafico(l, &fuera);
    ASSERT_EQ(r.size(), 30);
    EXPECT_EQ(fuera, 2); // art1 and art2, the smallest totals
    EXPECT_EQ(r[0].etiqueta.trimmed(), "mucho");
    EXPECT_DOUBLE_EQ(r[0].total, 99999.0 * 21);
    EXPECT_EQ(r[1].etiqueta.trimmed(), "art31");
    EXPECT_EQ(r[29].etiqueta.trimmed(), "art3");
    EXPECT_TRUE(ArticulosGrafico({articulo(2, "AGUA", 1)}, &fuera).size() == 1);
    EXPECT_EQ(fuera, 0);
}

TEST(Consumos, GraficoTomaLaCantidadDeLasCincoPrimerasColumnas) {
    // Names that start with a digit, a decimal quantity, blanks inside the quantity's columns.
    const auto r = ArticulosGrafico({articulo(2, "7UP LIMON", 5), articulo(1, "7UP LIMON", 5), articulo(1.5, "9 DE JULIO", 6),
                                     "  1 2 33 CERVEZA          7"});
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].etiqueta.trimmed(), "33 cerveza");
    EXPECT_DOUBLE_EQ(r[0].total, 12);
    EXPECT_EQ(r[1].etiqueta.trimmed(), "7up limon");
    EXPECT_DOUBLE_EQ(r[1].total, 3);
    EXPECT_EQ(r[2].etiqueta.trimmed(), "9 de julio");
    EXPECT_DOUBLE_EQ(r[2].total, 1.5);
}

TEST(Consumos, TituloDelGrafico) {
    EXPECT_EQ(TituloGrafico(" 12 - PEREZ  Tel: 555\r\nTotal: 2 consumos por un total de 9"),
              " 12 - PEREZ  Tel: 555 Total: 2 consumos por un total de 9");
}

// The cut in a font whose characters all measure alike (a fixed pitch: one per character).
TEST(Consumos, CorteDeRenglones) {
    const auto mide = [](const QString &t) { return double(t.size()); };
    EXPECT_EQ(PartesQueCaben(QString(45, 'x'), 20, mide), (QStringList{QString(20, 'x'), QString(20, 'x'), QString(5, 'x')}));
    EXPECT_EQ(PartesQueCaben("", 20, mide), QStringList{""});
    EXPECT_EQ(PartesQueCaben("abc", 0, mide), (QStringList{"a", "b", "c"})); // a width of 0 still ends
    // Lines of the statistics on a narrow roll break between fields: no number, date or time is split,
    // and the blanks of the break print on neither piece.
    struct Caso {
        const char *renglon;
        int ancho;
        QStringList partes;
    };
    for (const Caso &c : {Caso{"Caja 1 Total:  371018.89", 20, {"Caja 1 Total:", "371018.89"}},
                          Caso{"Fecha: 01/01/26  12:00", 14, {"Fecha:", "01/01/26", "12:00"}},
                          Caso{"    2 AGUA                      3", 12, {"    2 AGUA", "    3"}},
                          Caso{"   Caja 1 Total:  371018.89", 16, {"   Caja 1 Total:", "   371018.89"}},
                          Caso{"          x y", 4, {"x y"}},
                          Caso{"Fecha: 01/01/26", 15, {"Fecha: 01/01/26"}},
                          Caso{"abc   ", 3, {"abc"}},
                          Caso{"ab 1234567890", 5, {"ab", "12345", "67890"}}}) {
        SCOPED_TRACE(c.renglon);
        const QStringList r = PartesQueCaben(c.renglon, c.ancho, mide);
        EXPECT_EQ(r, c.partes);
        for (const QString &parte : r) EXPECT_LE(parte.size(), c.ancho);
    }
    EXPECT_EQ(RenglonMasLargo({"ab", "xyz", "123", "q"}), "xyz");
    EXPECT_NEAR(LimitePapel(3.0f), 4320.54, 0.01);
}

// The cut by a measure of a proportional font (here: a digit and a letter 2, a blank and a sign 1): between
// words only, the indent kept where it leaves room; a word alone wider than the line is cut at the line's
// end, and no piece is wider than the line. Every blank parts words alike: a tab and a no-break space
// (byte 0xA0) too, also at the line's start.
TEST(Consumos, CorteDeRenglonesPorMedida) {
    auto mide = [](const QString &t) {
        double r = 0;
        for (QChar c : t) r += c.isLetterOrNumber() ? 2 : 1;
        return r;
    };
    struct Caso {
        const char *renglon;
        double limite;
        std::vector<const char *> partes;
    };
    for (const Caso &c : {Caso{"999999999999.000 +", 40, {"999999999999.000 +"}},
                          Caso{"999999999999999999999999999.000 +", 40, {"99999999999999999999", "9999999.000 +"}},
                          Caso{"  12.5 +", 9, {"  12.5", "  +"}},
                          Caso{"LISTADO DE RESERVAS - 01/01/27 al 31/01/27", 40,
                               {"LISTADO DE RESERVAS -", "01/01/27 al 31/01/27"}},
                          Caso{"Fecha: 01/01/26  12:00", 14, {"Fecha:", "01/01/26", "12:00"}},
                          Caso{"", 5, {""}},
                          Caso{"abc   ", 6, {"abc"}},
                          Caso{"\xa0LISTADO\xa0" "DE RESERVAS", 17, {"\xa0LISTADO", "\xa0" "DE", "\xa0RESERVAS"}},
                          Caso{"\tLISTADO\tDE RESERVAS", 17, {"\tLISTADO", "\tDE", "\tRESERVAS"}},
                          Caso{"\xa0\xa0\xa0\xa0\xa0\xa0 ABCDEF", 12, {"ABCDEF"}},
                          Caso{"\t\t\t", 2, {""}},
                          Caso{"  ABCDEFGH", 6, {"ABC", "DEF", "  GH"}}}) {
        const QString renglon = QString::fromLatin1(c.renglon);
        SCOPED_TRACE(renglon.toStdString());
        QStringList partes;
        for (const char *p : c.partes) partes << QString::fromLatin1(p);
        const QStringList r = PartesQueCaben(renglon, c.limite, mide);
        EXPECT_EQ(r, partes);
        for (const QString &parte : r) EXPECT_LE(mide(parte), c.limite) << parte.toStdString();
        // Every word of the line is on one piece, whole, unless it alone is wider than the line.
        const auto palabras = [](const QString &t) {
            QStringList w;
            for (const QString &x : QString(t).replace('\t', ' ').replace(QChar(0xA0), ' ').split(' ', Qt::SkipEmptyParts)) w << x;
            return w;
        };
        if (PalabraMasAncha(renglon, mide) <= c.limite) {
            EXPECT_EQ(palabras(r.join(' ')), palabras(renglon));
        } else {
            EXPECT_EQ(palabras(r.join(' ')).join(QString()), palabras(renglon).join(QString()));
        }
    }
    EXPECT_EQ(PalabraMasAncha("12 +  12345", mide), 10);
    EXPECT_EQ(PalabraMasAncha(QString::fromLatin1("12\t+\xa0\xa0" "12345"), mide), 10);
    EXPECT_EQ(PalabraMasAncha(QString::fromLatin1("\xa0\t "), mide), 0);
    EXPECT_EQ(PalabraMasAncha("   ", mide), 0);
}

// A word cut because it is wider than the line is cut between letters: a pair of surrogates or a letter with
// its accent stays whole, even when that one letter is wider than the line (nothing is lost or doubled).
TEST(Consumos, CorteDeRenglonesEntreLetras) {
    const auto mide = [](const QString &t) { return double(t.size()); }; // a surrogate pair measures 2
    const QString w = QString::fromUtf8("\xF0\x9D\x95\x8E"); // U+1D54E, two UTF-16 units
    const QString e = QStringLiteral("e\u0301");
    struct Caso {
        QString palabra;
        double limite;
        QStringList partes;
    };
    for (const Caso &c : {Caso{w + w + w, 3, {w, w, w}}, Caso{w + w + w + w, 4, {w + w, w + w}},
                          Caso{w, 1, {w}}, Caso{e + e + e, 3, {e, e, e}}, Caso{"a" + e + "b", 2, {"a", e, "b"}}}) {
        SCOPED_TRACE(c.palabra.toStdString());
        const QStringList r = PartesQueCaben(c.palabra, c.limite, mide);
        EXPECT_EQ(r, c.partes);
        EXPECT_EQ(r.join(QString()), c.palabra);
    }
}

// The width a printed line may take: the paper's when it fits on the page, the page's otherwise.
TEST(Consumos, LimiteDelRenglon) {
    const double a4 = 11906 - 2 * 567, carta = 12240 - 2 * 567; // printable widths, twips
    struct Caso {
        float papel;
        double pagina, limite;
    } casos[] = {
        {0.0f, a4, a4},                   // no med_form.dat: the page, not one character a line
        {0.0f, carta, carta},
        {-2.0f, a4, a4},                  // a nonsense width
        {3.0f, a4, 4320.54},              // a receipt's paper narrower than the page
        {20.0f, a4, a4},                  // wider than the sheet: lines stay on it
        {3.0f, 0.0, 4320.54},             // a page of unknown width keeps the paper's
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.papel << " in, page " << c.pagina);
        EXPECT_NEAR(LimiteRenglon(c.papel, c.pagina), c.limite, 0.01);
    }
    // A line of the statistics (80 characters of 160 twips) fits whole on either page.
    auto mide = [](const QString &t) { return 130.0 * t.size(); };
    EXPECT_EQ(PartesQueCaben(QString(80, 'x'), LimiteRenglon(0.0f, a4), mide), QStringList{QString(80, 'x')});
}

TEST(Consumos, ImpresoraYMedidas) {
    RaizTemporal raiz;
    ajustes();
    EXPECT_EQ(LeeDispositivoImpresora(ajustes().DirDatos), "");
    raiz.escribe("c/kev/config.ptr", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    EXPECT_EQ(LeeDispositivoImpresora(ajustes().DirDatos), ""); // eight lines: no device
    raiz.escribe("c/kev/config.ptr", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nEPSON TM-T88,winspool,USB001\r\n10\r\n");
    EXPECT_EQ(LeeDispositivoImpresora(ajustes().DirDatos), "EPSON TM-T88,winspool,USB001");
    EXPECT_EQ(LeeMedidasFormulario(), QList<float>(10, 0.0f));
    raiz.escribe("c/kev/med_form.dat", "1, 2 3\r\n4,5,6,7,8\r\n3.5, 10\r\n");
    EXPECT_FLOAT_EQ(LeeMedidasFormulario()[8], 3.5f);
    raiz.escribe("c/kev/med_form.dat", "1 2 3");
    EXPECT_EQ(numeroDeError([] { LeeMedidasFormulario(); }), 62);
}
