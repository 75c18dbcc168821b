/*
 * Tests the viewer's listing printing (ImprimeMarcados for selected lines, ImprimeTodo for all of
 * them) against a printer that records each drawing operation instead of printing. The fixture
 * installs a printer factory and a print-dialog stub, hands every call a shared EstadoImpresion
 * through opciones(), and reads back the recorded operations through small counting helpers. The
 * cases cover which lines come out, the heading box, stopping mid-job, shrinking and centring the
 * font, clipping very long lines, bands for lines with "||", page breaks, a printer that fails on
 * its first drawing, the job name, and real PDF output checked with pdftotext and pdfinfo.
 */
#include "viewer/impresion.h"

#include "shared/printing.h"
#include "shared/tests/dialog_support.h"
#include "viewer/planimpresion.h"

#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>

namespace {
class ImpresionVisor : public PruebaDialogos {
protected:
    // Points at the printer the factory built most recently; the test does not own it, and each
    // instala() call replaces it with a fresh one.
    ImpresoraRegistro *p = nullptr;
    // Return value of the dialog stub; set it to false to make the user cancel the print dialog.
    bool dialogoAcepta = true;
    int dialogos = 0;
    // Handed to every job through opciones(); the tests set cancela from callbacks and check that
    // imprimiendo and cancela are both false once a job returns.
    EstadoImpresion estado;

    void SetUp() override {
        PruebaDialogos::SetUp();
        instala(11000);
        // The stub always asks for one copy and counts how often the dialog was shown.
        fijaDialogoImprimir([this](int &copias) {
            ++dialogos;
            copias = 1;
            return dialogoAcepta;
        });
    }
    void TearDown() override {
        // Clears both hooks, because their lambdas capture this and must not outlive the fixture.
        fijaImpresora({});
        fijaDialogoImprimir({});
        PruebaDialogos::TearDown();
    }
    void instala(double ancho) {
        // Page 'ancho' wide and 15500 high; p is updated each time the factory runs.
        fijaImpresora([this, ancho] {
            auto r = std::make_unique<ImpresoraRegistro>("Registro", ancho, 15500);
            p = r.get();
            return r;
        });
        impresora();
    }
    OpcionesImpresionVisor opciones() {
        OpcionesImpresionVisor o;
        o.fuente = "Courier New";
        o.tamano = 10;
        // Tests expect the two heading parts to be printed joined as "HOTEL PEÑA - Calle 1".
        o.encabezado = "HOTEL PEÑA";
        o.encabezado2 = "Calle 1";
        o.estado = &estado;
        return o;
    }
    static QStringList diez() {
        QStringList l;
        // Each line starts with a space, and index i holds "Linea i+1", so index 0 is " Linea 1".
        for (int i = 1; i <= 10; ++i) l << QString(" Linea %1").arg(i);
        return l;
    }
    // The texts after the heading (title, rule and blank line).
    QStringList renglones() const { return p->textos().mid(2); }
    // Counts the recorded boxes drawn in the given colour, e.g. the single heading box in
    // ColorEncabezadoVisor.
    int cajas(int color) const {
        int n = 0;
        for (const auto &o : p->operaciones) n += o.tipo == OperacionImpresa::Caja && o.color == color;
        return n;
    }
    int cuenta(OperacionImpresa::Tipo t) const {
        return int(std::count_if(p->operaciones.begin(), p->operaciones.end(), [t](auto &o) { return o.tipo == t; }));
    }
};
} // namespace

TEST_F(ImpresionVisor, TresMarcadasDeDiez) {
    // Indices arrive unsorted; the result lists them ascending, and index 7 prints as "Linea 8".
    const ResultadoImpresionVisor r = ImprimeMarcados(diez(), {7, 1, 4}, opciones());
    EXPECT_EQ(r.impresas, QList<int>({1, 4, 7}));
    // Each printed line gains one more leading space than the source line.
    EXPECT_EQ(renglones(), QStringList({"  Linea 2", "  Linea 5", "  Linea 8"})); // a blank before the item
    EXPECT_EQ(p->textos().first(), "HOTEL PEÑA - Calle 1");
    EXPECT_EQ(cajas(ColorEncabezadoVisor), 1);
    for (const auto &o : p->operaciones)
        if (o.tipo == OperacionImpresa::Texto && o.texto.startsWith("  Linea")) {
            EXPECT_EQ(o.fuente, "Courier New");
            EXPECT_EQ(o.tamano, 10);
            EXPECT_FALSE(o.negrita);
            EXPECT_DOUBLE_EQ(o.x, 0);
        }
    // Exactly one end-of-job operation, and the job is no longer marked as printing after return.
    EXPECT_EQ(cuenta(OperacionImpresa::Fin), 1);
    EXPECT_FALSE(estado.imprimiendo);
}

TEST_F(ImpresionVisor, SinMarcadasOAnuladaNoImprime) {
    // With nothing selected, the call returns sinMarcadas without ever showing the dialog.
    ResultadoImpresionVisor r = ImprimeMarcados(diez(), {}, opciones());
    EXPECT_TRUE(r.sinMarcadas);
    EXPECT_EQ(dialogos, 0);
    dialogoAcepta = false;
    r = ImprimeMarcados(diez(), {2}, opciones());
    EXPECT_TRUE(r.anulada);
    r = ImprimeTodo(diez(), opciones());
    EXPECT_TRUE(r.anulada);
    // A cancelled dialog leaves the printer untouched: not even the heading is drawn.
    EXPECT_TRUE(p->operaciones.empty());
}

TEST_F(ImpresionVisor, PararTrasLaSegundaDeCinco) {
    // Runs once answering "stop" (sigue false) and once answering "go on" (sigue true).
    for (const bool sigue : {false, true}) {
        // A fresh printer each pass, so operations from the previous pass are not counted.
        instala(11000);
        int pasadas = 0, preguntas = 0;
        OpcionesImpresionVisor o = opciones();
        // dejaCorrer runs once per printed line; on the second call it raises cancela, as the stop
        // button would.
        o.dejaCorrer = [&] {
            if (++pasadas == 2) estado.cancela = true; // the stop button while line 2 prints
        };
        o.preguntaParar = [&] {
            ++preguntas;
            EXPECT_TRUE(estado.imprimiendo);
            // Returning true means stop, so the first pass ends with 2 lines printed and the
            // second prints all 5.
            return !sigue;
        };
        const ResultadoImpresionVisor r = ImprimeMarcados(diez(), {0, 1, 2, 3, 4}, o);
        EXPECT_EQ(preguntas, 1);
        EXPECT_EQ(r.detenida, !sigue);
        EXPECT_EQ(r.impresas.size(), sigue ? 5 : 2); // the three not printed stay selected
        // The job clears cancela itself, whether it stopped or went on, and still ends with one
        // Fin.
        EXPECT_FALSE(estado.cancela);
        EXPECT_EQ(cuenta(OperacionImpresa::Fin), 1);
    }
}

TEST_F(ImpresionVisor, LaPreguntaDePararEsSiNoConNoPorDefecto) {
    QString pregunta;
    // Replaces the modal dialog: checks it is a QMessageBox whose default button is No, keeps its
    // text, and answers No.
    fijaManejadorModal([&](QDialog *d) -> int {
        auto *m = qobject_cast<QMessageBox *>(d);
        EXPECT_NE(m, nullptr);
        if (!m) return 0;
        pregunta = m->text();
        EXPECT_EQ(static_cast<QAbstractButton *>(m->defaultButton()), m->button(QMessageBox::No));
        return QMessageBox::No;
    });
    OpcionesImpresionVisor o = opciones();
    // Cancelling from the first line on makes the question come up at once; with No as the answer
    // only index 0 ends up printed.
    o.dejaCorrer = [&] { estado.cancela = true; };
    const ResultadoImpresionVisor r = ImprimeMarcados(diez(), {0, 1}, o);
    EXPECT_EQ(pregunta, texto(521));
    EXPECT_EQ(r.impresas, QList<int>({0}));
}

TEST_F(ImpresionVisor, ListadoVacioEsElEncabezadoSolo) {
    // An empty listing is not a cancel: the heading box and one Fin are still recorded, with no
    // line text after it.
    const ResultadoImpresionVisor r = ImprimeTodo({}, opciones());
    EXPECT_FALSE(r.anulada);
    EXPECT_TRUE(r.impresas.isEmpty());
    EXPECT_EQ(cajas(ColorEncabezadoVisor), 1);
    EXPECT_EQ(renglones().join(""), "");
    EXPECT_EQ(cuenta(OperacionImpresa::Fin), 1);
}

TEST_F(ImpresionVisor, CentradoAchicaYTermina) {
    // A 400-character line can be fitted by shrinking the font; a 4000-character one cannot even
    // fit at 1 point.
    for (const int largo : {400, 4000}) {
        instala(11000);
        QStringList l{" corta", " " + QString(largo, 'x'), " otra"};
        const ResultadoImpresionVisor r = ImprimeTodo(l, opciones());
        ASSERT_EQ(r.impresas.size(), 3);
        EXPECT_LT(r.tamano, 10);
        EXPECT_GE(r.tamano, 1);
        for (const auto &o : p->operaciones)
            if (o.tipo == OperacionImpresa::Texto && o.texto.contains("xxx")) {
                EXPECT_EQ(o.tamano, r.tamano);
                if (largo == 4000) {
                    EXPECT_EQ(r.tamano, 1);
                    EXPECT_DOUBLE_EQ(o.x, 0); // still too wide at 1 point: margin 0
                } else {
                    EXPECT_GT(o.x, 0);
                    p->FontSize = r.tamano;
                    // The left margin plus the line width, counted twice for the centring, stays
                    // within the page width of 11000, with a 0.5 tolerance for rounding.
                    EXPECT_LE(o.x * 2 + p->TextWidth(l[1]), 11000.5); // centred and inside the page
                }
            }
    }
    // A narrow listing keeps its size and is centred.
    instala(11000);
    const ResultadoImpresionVisor r = ImprimeTodo({" abc"}, opciones());
    // A line that fits at size 10 leaves the font size unchanged.
    EXPECT_EQ(r.tamano, 10);
    EXPECT_EQ(p->operaciones.back().tipo, OperacionImpresa::Fin);
}

// Lines far wider than the page: the font size and the margin stay as if each line were measured whole;
// only what the page can show of a line is taken (never the whole of a long one), and it breaks into lines
// that fit the page, a band's title within its band: no text runs past the page's right edge, and what is
// printed of each line is its start, in order.
TEST_F(ImpresionVisor, LineaLargaSeImprimeComoLaMuestraLaPagina) {
    QString larga;
    // 40000 letters cycling a..z, so any 200-character start is unique to this line.
    for (int i = 0; i < 40000; ++i) larga += QChar(u'a' + i % 26);
    const QString banda = " " + QString(30000, QChar(u'i')) + " || resto";                // a band past the page
    // Builds " Hotel ||" followed by 40000 dashes: the band title is short, only the rest is wide.
    const QString bandaCorta = " Hotel" + QString(40000, QChar(u'-')).prepend(" ||"); // a band within it
    const QStringList l{" corta", " " + larga, banda, bandaCorta, " otra"};
    for (const bool todo : {true, false}) {
        instala(11000);
        PlanImpresion::reiniciaRnd();
        const ResultadoImpresionVisor r = todo ? ImprimeTodo(l, opciones()) : ImprimeMarcados(l, {1, 2, 3}, opciones());
        // The whole lines measured as before: the widest never fits, so 1 point and margin 0.
        if (todo) {
            p->FontName = "Courier New";
            // Recomputes the expected size from the whole long line at 10 points; since it never
            // fits, centra returns the size the job used and margin 0.
            const PlanImpresion::Centrado c = PlanImpresion::centra(11000, 10, [&](double tam) {
                p->FontSize = tam;
                return p->TextWidth(" " + larga);
            });
            EXPECT_EQ(r.tamano, c.tamano);
            EXPECT_EQ(c.margen, 0);
        }
        EXPECT_EQ(r.impresas, todo ? QList<int>({0, 1, 2, 3, 4}) : QList<int>({1, 2, 3}));
        QString impreso;
        for (const auto &o : p->operaciones) {
            if (o.tipo != OperacionImpresa::Texto) continue;
            p->FontName = o.fuente;
            p->FontSize = o.tamano;
            p->FontBold = o.negrita;
            p->FontItalic = o.cursiva;
            // Every text, measured in its own font, size and style, ends within the page width.
            EXPECT_LE(o.x + p->TextWidth(o.texto), 11000.5) << o.texto.left(40).toStdString();
            // No single drawn text comes near the 40000-character source line.
            EXPECT_LT(o.texto.size(), 20000);
            // Texts starting with U+2014 are left out of the collected text; the rest is trimmed
            // and joined in print order.
            if (!o.texto.startsWith(QChar(0x2014))) impreso += o.texto.trimmed();
        }
        // The long line's start, and the band's, went out whole up to where the page's reach cut them.
        EXPECT_TRUE(impreso.contains(larga.left(200)));
        EXPECT_TRUE(impreso.contains(QString(200, QChar(u'i'))));
        // The long line's start appears, but never the whole of it.
        EXPECT_FALSE(impreso.contains(larga));
        EXPECT_EQ(cajas(ColorEncabezadoVisor), 1);
        EXPECT_EQ(cuenta(OperacionImpresa::Fin), 1);
    }
}

TEST_F(ImpresionVisor, BandaParaLasLineasConBarras) {
    PlanImpresion::reiniciaRnd();
    // Only the first line contains "||", so only it gets a filled band.
    const ResultadoImpresionVisor r = ImprimeTodo({" Hotel || piso 1", " 12/05/26 Perez"}, opciones());
    EXPECT_EQ(r.impresas.size(), 2);
    int bandas = 0;
    for (const auto &o : p->operaciones)
        if (o.tipo == OperacionImpresa::Caja && o.llena) ++bandas;
    // Filled boxes: the heading's and the one band.
    EXPECT_EQ(bandas, 2); // the heading and the line's band
    // The band title is printed as the text before "||", followed by " - ".
    EXPECT_TRUE(p->textos().contains("  Hotel  - "));
    EXPECT_TRUE(p->textos().contains("  12/05/26 Perez"));
}

TEST_F(ImpresionVisor, PaginasSinEncabezado) {
    QStringList l;
    // 300 short lines, enough to need several pages.
    for (int i = 0; i < 300; ++i) l << QString(" renglon %1").arg(i);
    QList<int> todas;
    for (int i = 0; i < 300; ++i) todas << i;
    ImprimeMarcados(l, todas, opciones());
    // The heading box is drawn once, so later pages have no heading.
    EXPECT_GE(cuenta(OperacionImpresa::Pagina), 2 + 1); // page breaks, then the closing new page
    EXPECT_EQ(cajas(ColorEncabezadoVisor), 1);
    double yMax = 0;
    for (const auto &o : p->operaciones)
        if (o.tipo == OperacionImpresa::Texto) yMax = std::max(yMax, o.y + p->TextHeight(o.texto));
    // No text's bottom edge goes past the page height of 15500.
    EXPECT_LE(yMax, 15500);
}

namespace {
// A printer that cannot start: every drawing fails.
class ImpresoraRota : public ImpresoraRegistro {
public:
    int intentos = 0;

protected:
    // Each drawing call counts itself and throws ErrorSistema(482).
    void dibujaTexto(double, double, const QString &) override {
        ++intentos;
        throw ErrorSistema(482);
    }
    void dibujaCaja(double, double, double, double, int, bool, bool) override {
        ++intentos;
        throw ErrorSistema(482);
    }
};
} // namespace

TEST_F(ImpresionVisor, NadaSeDibujaEnUnaImpresoraQueNoArranco) {
    ImpresoraRota *rota = nullptr;
    fijaImpresora([&] {
        auto r = std::make_unique<ImpresoraRota>();
        rota = r.get();
        return r;
    });
    const ResultadoImpresionVisor r = ImprimeMarcados(diez(), {0, 1, 2}, opciones());
    EXPECT_TRUE(r.fallo);
    EXPECT_TRUE(r.impresas.isEmpty());
    // The first failed drawing ends the job: a single attempt, fallo set, no indices reported and
    // imprimiendo cleared.
    EXPECT_EQ(rota->intentos, 1);
    EXPECT_FALSE(estado.imprimiendo);
}

// Each job reaches the print system named after the listing, already when the print dialog asks.
TEST_F(ImpresionVisor, ElTrabajoLlevaElTituloDelListado) {
    QString enElDialogo;
    fijaDialogoImprimir([&](int &) {
        // Reads the job name while the dialog is up, to show it is set before the user confirms.
        enElDialogo = impresora().DocName;
        return true;
    });
    const struct {
        QStringList lineas;
        bool todo;
        QString nombre;
    } casos[] = {
        {{" LISTADO DE RESERVAS  DEL 15/03/26", " 15/03/26  ACOSTA"}, false, "LISTADO DE RESERVAS DEL 15/03/26"},
        {{" LISTADO DE RESERVAS  DEL 15/03/26", " 15/03/26  ACOSTA"}, true, "LISTADO DE RESERVAS DEL 15/03/26"},
        // The voucher starts with two empty lines.
        {{" ", " ", "              COMPROBANTE DE RESERVA HOTEL", " ---"}, true, "COMPROBANTE DE RESERVA HOTEL"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        instala(11000);
        if (c.todo) ImprimeTodo(c.lineas, opciones());
        else ImprimeMarcados(c.lineas, {1}, opciones());
        EXPECT_EQ(enElDialogo, c.nombre);
        // Each run sends exactly one job to the print system.
        EXPECT_EQ(p->trabajos, QStringList{c.nombre});
    }
}

TEST_F(ImpresionVisor, APdf) {
    const QString pdf = raiz.host("listado.pdf");
    fijaImpresora([&] { return impresoraPdf(pdf); });
    const ResultadoImpresionVisor r = ImprimeMarcados(diez(), {2, 5, 9}, opciones());
    EXPECT_EQ(r.impresas.size(), 3);
    QProcess t;
    // Extracts the PDF's text to standard output, waiting at most 20 seconds.
    t.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(t.waitForFinished(20000));
    const QString texto = QString::fromUtf8(t.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("HOTEL PEÑA - Calle 1")) << texto.toStdString();
    for (const char *s : {"Linea 3", "Linea 6", "Linea 10"}) EXPECT_TRUE(texto.contains(s)) << s;
    // "Linea 1" is checked with its newline because "Linea 10", which is printed, contains it.
    for (const char *s : {"Linea 1\n", "Linea 2", "Linea 4", "Linea 9"}) EXPECT_FALSE(texto.contains(s)) << s;
    // The job's name is the document's title.
    QProcess i;
    i.start("pdfinfo", {pdf});
    ASSERT_TRUE(i.waitForFinished(20000));
    // The PDF title comes from the listing's first line, " Linea 1", with its leading space
    // dropped.
    EXPECT_TRUE(QString::fromUtf8(i.readAllStandardOutput()).contains(QRegularExpression("Title: +Linea 1\n")));
}
