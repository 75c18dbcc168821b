// The consumption statistics window driven as an operator: the list and its heading, re-activation,
// paging, the articles view, the clipboard, the print on a recording printer and the chart.
#include "customers/estadcli.h"
#include "customers/tests/clientes_gui.h"
#include "platform/codec.h"
#include "shared/printing.h"
#include "tools/graficar.h"
#include "support/capturas.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

#include <QProcess>
#include <QStandardPaths>

namespace {
// 100 twips per character, whatever the font.
class ImpresoraFija : public ImpresoraRegistro {
public:
    using ImpresoraRegistro::ImpresoraRegistro;
    double TextWidth(const QString &t) const override { return 100.0 * t.size(); }
    double TextHeight(const QString &) const override { return 200; }
    // The job's end told as this failure (a queue that did not take it).
    FalloImpresora alCerrar = FalloImpresora::Ninguno;

protected:
    FalloImpresora cierraTrabajo() override { return alCerrar; }
};

QString articulo(int cantidad, const QString &nombre, int codigo) {
    return QString::number(cantidad).rightJustified(5) + " " + nombre.leftJustified(15) + "     " +
           QString::number(codigo).rightJustified(5);
}

class PruebaEstadCli : public PruebaClientes {
protected:
    ImpresoraFija *impresa = nullptr;
    void SetUp() override {
        PruebaClientes::SetUp();
        raiz.escribe("c/kev/med_form.dat", "0 0 0 0 0 0 0 0 6 0\r\n"); // 6 inches: 86 characters
        fijaImpresora([this] {
            auto p = std::make_unique<ImpresoraFija>("EPSON TM-T88", 11000, 15500, QStringList{"F0", "F1", "F2", "F3"});
            impresa = p.get();
            return p;
        });
    }
    void TearDown() override {
        fijaImpresora({});
        PruebaClientes::TearDown();
    }
    void consumos(const QStringList &lineas) {
        QByteArray b;
        for (const QString &l : lineas) b += aCp1252(l) + "\r\n";
        raiz.escribe("c/kev/evc12.dat", b);
    }
    QStringList lineasBase() {
        return {"Fecha: 01/02/26", articulo(2, "AGUA", 3), "Caja 1 Total:  10.50", "Fecha: 03/02/26",
                articulo(1, "VINO TINTO", 4), "Caja 2 Total:  7", QString(39, '-')};
    }
    void enEstad(std::function<void(EstadCli &)> f) {
        pasos.push_back([f](QDialog *d) {
            auto *e = qobject_cast<EstadCli *>(d);
            ASSERT_TRUE(e);
            f(*e);
            if (e->isVisible()) e->Command3->click();
        });
    }
    static QStringList lineas(QListWidget *l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    static QList<int> marcadas(QListWidget *l) {
        QList<int> out;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected()) out << i;
        return out;
    }
};
} // namespace

TEST_F(PruebaEstadCli, ListaEncabezadoYReactivacion) {
    consumos(lineasBase());
    enEstad([this](EstadCli &e) {
        EXPECT_EQ(lineas(e.List1), lineasBase());
        EXPECT_EQ(e.Label1->text(), " 12 - PEREZ  Tel: 555\r\n" + texto(165) + " 2" + texto(254) + " 17.5");
        // The line after the last entry header: current and alone selected.
        EXPECT_EQ(e.List1->currentRow(), 4);
        EXPECT_EQ(marcadas(e.List1), QList<int>{4});
        // Help closing over it activates it again: nothing reloaded, no second summary.
        e.activa();
        EXPECT_EQ(e.Label1->text().count("\r\n"), 1);
        EXPECT_EQ(e.List1->count(), 7);
    });
    MuestraConsumos(" 12 - PEREZ  Tel: 555", "12");
    // A new showing reads the file again.
    enEstad([this](EstadCli &e) { EXPECT_EQ(e.Label1->text().count("\r\n"), 1); });
    MuestraConsumos(" 12 - PEREZ  Tel: 555", "12");
}

// The separator lines are rules as wide as the list on either screen: no sideways bar, nothing cut, and
// the lines keep their text for the articles view, the copy and the print.
TEST_F(PruebaEstadCli, LasRayasSonTanAnchasComoLaLista) {
    QStringList l;
    for (int i = 1; i <= 30; ++i) l << "Fecha: 01/02/26" << articulo(2, "AGUA", 3) << "Caja 1 Total:  10.50" << QString(39, '-');
    consumos(l);
    for (const QSize pantalla : {QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(pantalla.width());
        Ventanas::descartaTodas();
        Pantalla::fija(QSizeF(pantalla) * TwipsPorPixel);
        enEstad([&](EstadCli &e) {
            QApplication::processEvents();
            EXPECT_EQ(e.List1->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(e.List1->item(3)->text(), QString(39, '-'));
            // The rule as painted runs from the line's left to within a dash of its right.
            QImage imagen(e.List1->viewport()->size(), QImage::Format_RGB32);
            e.List1->viewport()->render(&imagen);
            QRect r;
            for (int k = 3; k < e.List1->count() && r.isNull(); k += 4)
                if (const QRect v = e.List1->visualItemRect(e.List1->item(k));
                    e.List1->viewport()->rect().contains(v) && !e.List1->item(k)->isSelected())
                    r = v;
            ASSERT_FALSE(r.isNull()) << "no rule in sight";
            int derecha = -1;
            for (int x = 0; x < imagen.width(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    if (qGray(imagen.pixel(x, y)) < 128) derecha = x;
            const int guion = QFontMetrics(e.List1->font()).horizontalAdvance('-');
            EXPECT_GT(derecha, e.List1->viewport()->width() - 2 * guion - 8);
            EXPECT_LT(derecha, e.List1->viewport()->width());
        });
        MuestraConsumos(" 12 - PEREZ  Tel: 555", "12");
    }
}

TEST_F(PruebaEstadCli, SinConsumos) {
    enEstad([this](EstadCli &e) {
        EXPECT_EQ(lineas(e.List1), QStringList{texto(253)});
        EXPECT_EQ(e.Label1->text(), "cabecera");
    });
    MuestraConsumos("cabecera", "12");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc12.dat")));
}

TEST_F(PruebaEstadCli, PaginasArticulosYPortapapeles) {
    consumos(lineasBase());
    enEstad([](EstadCli &e) {
        // Pg&Up from line 4: header 3; again: header 0; at line 0 nothing changes.
        e.Command5->click();
        EXPECT_EQ(e.List1->currentRow(), 3);
        e.Command5->click();
        EXPECT_EQ(e.List1->currentRow(), 0);
        e.Command5->click();
        EXPECT_EQ(e.List1->currentRow(), 0);
        // Pg&Dn: header 3, then no header below: the last line; at the end nothing changes.
        e.Command6->click();
        EXPECT_EQ(e.List1->currentRow(), 3);
        e.Command6->click();
        EXPECT_EQ(e.List1->currentRow(), 6);
        e.Command6->click();
        EXPECT_EQ(e.List1->currentRow(), 6);
        // The articles view, and back.
        e.Command2->click();
        EXPECT_TRUE(e.List1->isHidden());
        EXPECT_EQ(lineas(e.List2), (QStringList{articulo(2, "AGUA", 3).left(22), articulo(1, "VINO TINTO", 4).left(22),
                                                QString(22, '-')}));
        e.Command2->click();
        EXPECT_FALSE(e.List1->isHidden());
        // Ctrl+Insert: the selected lines, each with CR LF, and their selection cleared.
        e.List1->clearSelection();
        e.List1->item(1)->setSelected(true);
        e.List1->item(4)->setSelected(true);
        e.List1->setFocus();
        QTest::keyClick(e.List1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), e.List1->item(1)->text() + "\r\n" + e.List1->item(4)->text() + "\r\n");
        EXPECT_TRUE(marcadas(e.List1).isEmpty());
        QApplication::clipboard()->setText("viejo");
        QTest::keyClick(e.List1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "");
    });
    MuestraConsumos("x", "12");
}

TEST_F(PruebaEstadCli, ImpresionConFuentesYCorte) {
    // Paper of 1.41 inches: 2030 twips, 20 characters of 100 twips.
    raiz.escribe("c/kev/med_form.dat", "0 0 0 0 0 0 0 0 1.41 0\r\n");
    raiz.escribe("c/kev/config.ptr", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nEPSON TM-T88,winspool,USB001\r\n");
    consumos({"Fecha: 01/02/26", QString(45, 'x'), "", "corta"});
    enEstad([this](EstadCli &e) {
        e.Text1->setText("nota");
        e.Command1->click();
        EXPECT_EQ(e.PosicionFuente, 4); // fonts 2, 1, 0 and 3 tried, then the lines broken
        EXPECT_NEAR(e.LimiteImpresion, 2030.65, 0.01); // the paper's width: 20 characters of the fixed font
        EXPECT_EQ(impresa->FontName, "F3");
        QStringList esperado = {"nota", "", "Fecha: 01/02/26", QString(20, 'x'), QString(20, 'x'), QString(5, 'x'),
                                "", "corta"};
        for (int i = 0; i < 6; ++i) esperado << " ";
        QStringList impresos;
        for (const auto &o : impresa->operaciones)
            if (o.tipo == OperacionImpresa::Texto) impresos << o.texto;
        // Empty lines draw nothing: compare the drawn texts.
        esperado.removeAll("");
        EXPECT_EQ(impresos, esperado);
        EXPECT_EQ(impresa->operaciones.back().tipo, OperacionImpresa::Fin);
        EXPECT_EQ(impresa->trabajos, QStringList{e.windowTitle() + " - x"}); // the job's name: window and customer
        EXPECT_EQ(e.Text1->text(), "");
        EXPECT_FALSE(e.List1->isHidden());
        EXPECT_FALSE(e.Imprimiendo);
    });
    MuestraConsumos("x", "12");
    EXPECT_EQ(LeeWinIni("Windows", "device"), "EPSON TM-T88,winspool,USB001");
}

// The note box keeps its text until the job that carries it is handed over: a printer that refuses the job
// at its start, or a queue that does not take it at its end, leaves the note for the print again.
TEST_F(PruebaEstadCli, LaNotaQuedaHastaQueElTrabajoSeEntrega) {
    consumos(lineasBase());
    struct Caso {
        FalloImpresora alEmpezar, alCerrar;
        bool queda;
    };
    for (const Caso caso : {Caso{FalloImpresora::Rechazada, FalloImpresora::Ninguno, true},
                            Caso{FalloImpresora::Ninguno, FalloImpresora::NoResponde, true},
                            Caso{FalloImpresora::Ninguno, FalloImpresora::Incierto, true},
                            Caso{FalloImpresora::Ninguno, FalloImpresora::Ninguno, false}}) {
        SCOPED_TRACE(int(caso.alCerrar));
        fijaImpresora([this, caso] {
            auto p = std::make_unique<ImpresoraFija>("EPSON TM-T88", 11000, 15500, QStringList{"F0", "F1", "F2", "F3"});
            p->fallaAlEmpezar = caso.alEmpezar;
            p->alCerrar = caso.alCerrar;
            impresa = p.get();
            return p;
        });
        mensajes.clear();
        enEstad([&](EstadCli &e) {
            e.Text1->setText("nota de la mesa");
            e.Command1->click();
            EXPECT_EQ(e.Text1->text(), caso.queda ? "nota de la mesa" : "");
        });
        MuestraConsumos("x", "12");
        EXPECT_EQ(mensajes.size(), caso.queda ? 1 : 0);
    }
}

// No med_form.dat (no paper width): the page's width holds the line whole, not one character a line.
TEST_F(PruebaEstadCli, AnchoCeroTermina) {
    QFile::remove(raiz.host("c/kev/med_form.dat"));
    consumos({"una linea de consumo"});
    enEstad([this](EstadCli &e) {
        e.Command1->click();
        EXPECT_DOUBLE_EQ(e.LimiteImpresion, impresa->ScaleWidth());
        EXPECT_EQ(impresa->textos().mid(0, 1), (QStringList{"una linea de consumo"}));
    });
    MuestraConsumos("x", "12");
}

TEST_F(PruebaEstadCli, ParcialSinMarcadasNoDejaDocumento) {
    consumos(lineasBase());
    enEstad([this](EstadCli &e) {
        e.Text1->setText("nota");
        e.List1->clearSelection();
        e.Command4->click();
        EXPECT_TRUE(impresa == nullptr || impresa->operaciones.empty());
        EXPECT_EQ(cajas, QStringList{texto(248)});
        EXPECT_FALSE(e.ImprimeParcial);
        // Three selected lines: the note, the three lines, six closing lines.
        e.List1->item(1)->setSelected(true);
        e.List1->item(2)->setSelected(true);
        e.List1->item(5)->setSelected(true);
        e.Command4->click();
        QStringList t = impresa->textos();
        EXPECT_EQ(t.mid(0, 4), (QStringList{"nota", e.List1->item(1)->text(), e.List1->item(2)->text(),
                                            e.List1->item(5)->text()}));
        EXPECT_EQ(t.size(), 4 + 6);
        EXPECT_EQ(marcadas(e.List1), (QList<int>{1, 2, 5}));
    });
    MuestraConsumos("x", "12");
}

TEST_F(PruebaEstadCli, EscDuranteLaImpresion) {
    consumos(lineasBase());
    for (const bool sigue : {true, false}) {
        SCOPED_TRACE(sigue);
        cajas.clear();
        int preguntas = 0;
        fijaManejadorModal([&](QDialog *d) -> int {
            if (auto *c = qobject_cast<QMessageBox *>(d)) {
                ++preguntas;
                EXPECT_EQ(c->text(), texto(246));
                EXPECT_EQ(c->defaultButton(), c->button(QMessageBox::No));
                return sigue ? QMessageBox::Yes : QMessageBox::No;
            }
            return 0;
        });
        EstadCli &e = ventana<EstadCli>();
        e.Tag = "12";
        e.show();
        QTimer::singleShot(0, [&e] { QTest::keyClick(&e, Qt::Key_Escape); });
        e.Command1->click();
        EXPECT_TRUE(e.isVisible()); // Esc while printing does not close
        EXPECT_EQ(preguntas, 1);
        const QStringList t = impresa->textos();
        // Broken between its words at the fitted width like any line.
        EXPECT_EQ(t.join(" ").simplified().contains(texto(247).simplified()), !sigue);
        if (sigue) {
            EXPECT_EQ(t.size(), 7 + 6);
        }
        EXPECT_EQ(impresa->operaciones.back().tipo, OperacionImpresa::Fin);
        e.hide();
        e.Command3->click();
    }
}

TEST_F(PruebaEstadCli, ListaVaciaNoImprime) {
    enEstad([this](EstadCli &e) {
        e.List1->clear();
        e.Command1->click();
        EXPECT_EQ(cajas, QStringList{texto(245)});
        EXPECT_EQ(impresa, nullptr);
    });
    MuestraConsumos("x", "12");
}

TEST_F(PruebaEstadCli, Grafico) {
    QStringList l = {"Fecha: 01/02/26", articulo(2, "AGUA", 3)};
    consumos(l);
    enEstad([this](EstadCli &e) {
        e.Command7->click();
        EXPECT_EQ(cajas, QStringList{texto(252)});
    });
    MuestraConsumos("x", "12");
    // 30 articles chart whole; of 31 and 40 the 30 largest, and the chart's note says how many of smaller
    // totals it left out.
    for (int articulos : {30, 31, 40}) {
        SCOPED_TRACE(articulos);
        QStringList m = {"Fecha: 01/02/26"};
        for (int c = 1; c <= articulos; ++c) m << articulo(c, QString("ART%1").arg(c), c);
        consumos(m);
        enEstad([](EstadCli &e) { e.Command7->click(); });
        QString nota = "sin grafico";
        pasos.push_back([&](QDialog *d) {
            auto *g = qobject_cast<Graficar *>(d);
            ASSERT_TRUE(g);
            ASSERT_EQ(g->MSChart1->datos.size(), 30);
            EXPECT_EQ(g->MSChart1->datos[0].etiqueta.trimmed(), QString("art%1").arg(articulos));
            EXPECT_EQ(g->MSChart1->datos[0].valor, double(articulos));
            EXPECT_FALSE(g->MSChart1->leyenda);
            EXPECT_TRUE(g->MSChart1->titulo.startsWith("cab "));
            nota = g->MSChart1->nota()->isHidden() ? QString() : g->MSChart1->nota()->text();
            d->hide();
        });
        MuestraConsumos("cab", "12");
        const int fuera = articulos - 30;
        EXPECT_EQ(nota, fuera == 0 ? QString() : texto(fuera == 1 ? 3525 : 3526).arg(fuera).arg(30));
    }
}

// A customer's name with signs that markup would take shows as typed in the heading and in the chart's
// title, read back from the label and from what the chart draws.
TEST_F(PruebaEstadCli, ElNombreSeVeComoSeEscribio) {
    const QString nombre = QStringLiteral("A:B\\C/D*E?F\"G<H>I|J");
    const QString encabezado = " 12 - " + nombre + "  Tel: 555";
    consumos({"Fecha: 01/02/26", articulo(2, "AGUA", 3), articulo(1, "VINO <b>", 4)});
    enEstad([&](EstadCli &e) {
        EXPECT_EQ(e.Label1->textFormat(), Qt::PlainText);
        EXPECT_TRUE(e.Label1->text().startsWith(encabezado));
        e.Command7->click();
    });
    pasos.push_back([&](QDialog *d) {
        auto *g = qobject_cast<Graficar *>(d);
        ASSERT_TRUE(g);
        EXPECT_TRUE(g->MSChart1->titulo.contains(nombre));
        QStringList dibujados;
        for (QGraphicsItem *i : g->MSChart1->grafico()->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->isVisible()) dibujados << t->toPlainText();
        EXPECT_TRUE(std::any_of(dibujados.begin(), dibujados.end(), [&](const QString &t) {
            return t.contains(nombre);
        })) << dibujados.join(" | ").toStdString();
        d->hide();
    });
    MuestraConsumos(encabezado, "12");
}

// Without med_form.dat (no paper width) and with a paper wider than the sheet, each list line is laid
// out whole on every page size, read back from the PDF.
TEST_F(PruebaEstadCli, RenglonesEnterosEnCadaPagina) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    const QStringList esperadas = {"Fecha: 01/02/26", articulo(2, "AGUA", 3).trimmed(), "Caja 1 Total:  10.50",
                                   QString(39, '-')};
    for (const char *medidas : {"", "0 0 0 0 0 0 0 0 40 0\r\n"})
        for (QPageSize::PageSizeId tamano : {QPageSize::A4, QPageSize::Letter, QPageSize::A5, QPageSize::Legal}) {
            const QPageSize pagina(tamano);
            SCOPED_TRACE(pagina.name().toStdString() + (*medidas ? ", 40 in paper" : ", no med_form.dat"));
            const QString pdf = raiz.host("consumos.pdf");
            QFile::remove(pdf);
            fijaImpresora([pdf, pagina] { return impresoraPdf(pdf, pagina); });
            if (*medidas) raiz.escribe("c/kev/med_form.dat", medidas);
            else QFile::remove(raiz.host("c/kev/med_form.dat"));
            consumos(lineasBase());
            enEstad([](EstadCli &e) { e.Command1->click(); });
            MuestraConsumos(" 12 - PEREZ  Tel: 555", "12");
            Ventanas::descartaTodas();
            fijaImpresora({});
            QProcess p;
            p.start("pdftotext", {"-layout", pdf, "-"});
            ASSERT_TRUE(p.waitForFinished(60000));
            QStringList leidas;
            for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
                if (!l.trimmed().isEmpty()) leidas << l.simplified();
            for (const QString &l : esperadas) EXPECT_TRUE(leidas.contains(QString(l).simplified())) << l.toStdString();
            // One sheet: the lines are not one character each.
            EXPECT_LT(leidas.size(), 40);
        }
}

TEST_F(PruebaEstadCli, ImpresionEnPdf) {
    const QString pdf = raiz.host("consumos.pdf");
    fijaImpresora([pdf] { return impresoraPdf(pdf); });
    raiz.escribe("c/kev/med_form.dat", "0 0 0 0 0 0 0 0 3 0\r\n");
    consumos(lineasBase());
    enEstad([](EstadCli &e) {
        e.Command1->click();
        guardaCaptura(&e, "i16a_estadcli");
    });
    MuestraConsumos(" 12 - PEREZ  Tel: 555", "12");
    fijaImpresora({});
    const QByteArray b = leeRutaHost(pdf);
    EXPECT_TRUE(b.startsWith("%PDF"));
    EXPECT_GT(b.size(), 500);
}
