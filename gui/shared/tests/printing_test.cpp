/*
 * Tests the printing helpers against a recording printer that keeps every text and drawing
 * operation. It also tests a real PDF printer, checked with pdftotext and pdfinfo when those tools
 * are installed. ConImpresoraRegistro installs the recording printer through fijaImpresora for the
 * length of a scope, so every helper called meanwhile draws on it. The cases cover plain and
 * banded lines, the length of title rules, the font picked from the win.ini device line, win.ini
 * reads and writes, and page counts in real PDFs.
 */
#include "platform/inifile.h"
#include "shared/printing.h"
#include "support/fixture.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
// The factory stores its new printer's pointer in p. Calling impresora() creates that printer at
// once, so p is set when the constructor returns. The destructor installs an empty factory.
struct ConImpresoraRegistro {
    ImpresoraRegistro *p = nullptr;
    explicit ConImpresoraRegistro(double ancho = 11000, QStringList fuentes = {"Arial", "Courier New"}) {
        fijaImpresora([this, ancho, fuentes] {
            // The width comes from the argument, the page height is fixed at 15500, and the font
            // list is what the printer offers.
            auto r = std::make_unique<ImpresoraRegistro>("Registro", ancho, 15500, fuentes);
            p = r.get();
            return r;
        });
        impresora();
    }
    ~ConImpresoraRegistro() { fijaImpresora({}); }
};
// Title rules are made of this em dash.
const QChar raya(0x2014);
} // namespace

TEST(Impresion, RenglonSinBarrasSeImprimeTal) {
    ConImpresoraRegistro imp;
    QString renglon = " 12/05/26 Perez";
    float tam = 12;
    double color = 3;
    ImprimeRenglon(renglon, tam, color);
    EXPECT_EQ(renglon, " 12/05/26 Perez");
    EXPECT_EQ(imp.p->textos(), QStringList({" 12/05/26 Perez"}));
}

TEST(Impresion, RenglonConBarrasEsUnaBanda) {
    struct Caso {
        double indice;
        bool banda;
        int color;
    };
    // Indexes 1, 3 and 8 give a band in their colors. Indexes 0, 9 and 2.5 print nothing, though
    // the line is still cut.
    const Caso casos[] = {{3, true, RGB(255, 224, 192)}, {1, true, RGB(224, 224, 224)}, {8, true, RGB(200, 254, 73)},
                          {0, false, 0},                {9, false, 0},                {2.5, false, 0}};
    for (const Caso &c : casos) {
        ConImpresoraRegistro imp;
        imp.p->FontName = "Courier New";
        imp.p->FontSize = 9;
        imp.p->ForeColor = RGB(1, 2, 3);
        QString renglon = " Hotel || resto";
        float tam = 14;
        double indice = c.indice;
        ImprimeRenglon(renglon, tam, indice);
        EXPECT_EQ(renglon, " Hotel "); // cut after the blank that begins " ||"
        if (!c.banda) {
            EXPECT_TRUE(imp.p->operaciones.empty()) << c.indice;
            continue;
        }
        const auto &ops = imp.p->operaciones;
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(ops[0].tipo, OperacionImpresa::Caja);
        EXPECT_TRUE(ops[0].llena);
        EXPECT_EQ(ops[0].color, c.color);
        EXPECT_DOUBLE_EQ(ops[0].x2, 11000);
        // The band spans the full width of 11000 and a thirtieth of the 15500 page height, about
        // 516.7.
        EXPECT_DOUBLE_EQ(ops[0].y2, 15500.0 / 30);
        EXPECT_EQ(ops[1].texto, " Hotel  - ");
        EXPECT_EQ(ops[1].fuente, "Arial");
        EXPECT_TRUE(ops[1].negrita && ops[1].cursiva);
        EXPECT_EQ(ops[1].tamano, 14);
        EXPECT_EQ(ops[1].color, RGB(0, 0, 255));
        // The text starts at a fortieth of the width, 275, in blue bold italic Arial at the size
        // passed.
        EXPECT_DOUBLE_EQ(ops[1].x, 11000.0 / 40);
        EXPECT_EQ(ops[2].fuente, "Courier New"); // the rule in the restored font, still blue
        EXPECT_EQ(ops[2].color, RGB(0, 0, 255));
        // The font and color are restored only after the rule is printed, so the rule is blue
        // while the printer ends on its earlier settings.
        EXPECT_EQ(imp.p->ForeColor, RGB(1, 2, 3));
        EXPECT_EQ(imp.p->FontName, "Courier New");
    }
}

TEST(Impresion, LaReglaTieneLasRayasQueCaben) {
    ConImpresoraRegistro ancho(1e6);
    QString t = "T", s = "S";
    float tam = 10;
    double color = 0;
    // On a very wide page, the rule stops at 132 dashes.
    ImprimeTitulo(tam, t, s, color);
    EXPECT_EQ(ancho.p->textos().value(1), QString(132, raya));

    ConImpresoraRegistro angosto;
    angosto.p->FontName = "Courier New";
    angosto.p->FontSize = 10;
    const double w80 = angosto.p->TextWidth(QString(80, raya));
    const double w81 = angosto.p->TextWidth(QString(81, raya));
    // A width halfway between 80 and 81 dashes fits exactly 80. ImprimeTitulo draws on justo, the
    // printer installed last.
    ConImpresoraRegistro justo((w80 + w81) / 2);
    justo.p->FontName = "Courier New";
    justo.p->FontSize = 10;
    ImprimeTitulo(tam, t, s, color);
    EXPECT_EQ(justo.p->textos().value(1), QString(80, raya));
}

TEST(Impresion, FuenteImpresoraSegunElDispositivo) {
    RaizTemporal raiz;
    struct Caso {
        const char *dispositivo;
        QStringList fuentes;
        const char *esperada;
    };
    const Caso casos[] = {
        {"Epson9 LQ,winspool,LPT1:", {"Arial"}, "Draft 10cpi"},
        {"tm300,winspool,COM1:", {"F0", "F1", "F2", "F3", "F4"}, "F3"},
        {"U200,x", {"F0", "F1"}, "F1"},
        {"HP,winspool", {"Arial", "Lucida Console", "Courier New"}, "Lucida Console"},
        {"HP,winspool", {"Arial", "Courier New", "Lucida Console"}, "Courier New"},
        {"", {"Times", "Arial"}, "Times"},
    };
    for (const Caso &c : casos) {
        // The cases show the choice. The LPT1 device gets Draft 10cpi even when the printer lists
        // no such font, and tm300 and U200 get F3 and F1. Otherwise the pick is whichever of
        // Lucida Console and Courier New is listed first, or else the first font listed.
        grabaIni(rutaWinIni(), "Windows", "device", c.dispositivo);
        ConImpresoraRegistro imp(11000, c.fuentes);
        imp.p->FontBold = true;
        imp.p->ForeColor = 255;
        FuenteImpresora();
        EXPECT_EQ(imp.p->FontName, c.esperada) << c.dispositivo;
        // Whatever the font, the size goes to 10, bold goes off and the color goes to black.
        EXPECT_EQ(imp.p->FontSize, 10);
        EXPECT_FALSE(imp.p->FontBold);
        EXPECT_EQ(imp.p->ForeColor, 0);
    }
}

TEST(Impresion, LeeWinIni) {
    RaizTemporal raiz;
    EXPECT_EQ(LeeWinIni("Windows", "device"), "");
    GrabaWinIni("Windows", "device", QString(200, 'x'));
    // A value longer than 127 characters is read back cut to 127.
    EXPECT_EQ(LeeWinIni("Windows", "device"), QString(127, 'x'));
}

TEST(Impresion, UnPdfRealConSuTexto) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/listado.pdf";
    fijaImpresora([pdf] { return impresoraPdf(pdf); });
    FijaFuente("Courier New", 10, false, false, 0);
    QString renglon = " Reservas del dia || x", normal = " 12/05/26 Perez Juan";
    float tam = 12;
    double indice = 2;
    ImprimeRenglon(renglon, tam, indice);
    // Index 2 turns the first line into a band with its text cut before " ||", and both texts must
    // then be found in the PDF.
    ImprimeRenglon(normal, tam, indice);
    terminaImpresion();
    fijaImpresora({});
    QProcess p;
    p.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("Reservas del dia")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("12/05/26 Perez Juan")) << texto.toStdString();
}

namespace {
int paginasPdf(const QString &pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    // Returns -1 if pdfinfo does not finish within 20 seconds or prints no Pages line. Otherwise
    // it returns the number after the six characters of "Pages:".
    if (!p.waitForFinished(20000)) return -1;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    return -1;
}
} // namespace

// The real printer: sizes in twips like the recording one, and a page ended by NewPage right before
// EndDoc gives no blank sheet.
TEST(Impresion, PdfEnTwipsSinHojaEnBlancoAlFinal) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
    QTemporaryDir dir;
    const QString uno = dir.path() + "/uno.pdf", dos = dir.path() + "/dos.pdf";
    {
        auto p = impresoraPdf(uno);
        // A page a little over 8 inches wide between its margins; ten characters of a 10-point
        // fixed-pitch font are 60 points.
        EXPECT_GT(p->ScaleWidth(), 9000);
        EXPECT_LT(p->ScaleWidth(), 13000);
        EXPECT_GT(p->ScaleHeight(), 13000);
        p->FontName = "Courier New";
        p->FontSize = 10;
        EXPECT_NEAR(p->TextWidth(QString(10, 'M')), 1200, 60);
        EXPECT_NEAR(p->TextHeight("M"), 226, 40);
        p->Print("primera");
        p->NewPage();
        p->EndDoc();
    }
    // One printed page followed by NewPage and EndDoc gives one page.
    EXPECT_EQ(paginasPdf(uno), 1);
    {
        auto p = impresoraPdf(dos);
        p->Print("primera");
        p->NewPage();
        p->Print("segunda");
        p->NewPage();
        p->EndDoc();
    }
    // Two printed pages, each followed by NewPage, give two pages.
    EXPECT_EQ(paginasPdf(dos), 2);
}

// The print dialog takes over the handlers of Qt's dialog that ask the print server without a bound (another
// printer picked, its properties opened): this Qt still has them by the names the takeover looks for. A Qt
// that renamed them would leave the open dialog frozen on a frozen server, silently; this fails instead.
TEST(Impresion, ElDialogoTomaLosManejadoresDeQt) {
    // An empty list means that every handler name the takeover looks for was found.
    EXPECT_EQ(sinTomarDelDialogo(), QStringList());
}
