/*
 * Drives the text editor that EditaArchivo opens on files under c/kev of the test root. The tests
 * cover loading, approving, saving, cancelling, failed writes, Ctrl+Insert export, layout,
 * recalculation, the summary and printing. SetUp writes rub_men2.dat and installs a modal handler.
 * That handler records MensUsu messages, answers the save QMessageBox with respuestaGraba and
 * counts it, and runs every other dialog so nested alMostrarse callbacks reach it. EditaArchivo
 * returns the file name when approved unchanged, "Cambio" after saving, and "" after a cancel or a
 * refused save.
 */
#include "dialog_support.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "shared/dialogs.h"
#include "shared/printing.h"
#include "shared/prompt_dialog.h"
#include "shared/settings.h"
#include "shared/text_editor.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>

namespace {
// 18 bytes with CRLF line ends, rewritten before each test.
const QByteArray Rubros = "Entradas\r\nPlatos\r\n";

class EditorVentana : public PruebaDialogos {
protected:
    int preguntasGraba = 0;
    int respuestaGraba = QMessageBox::Ok;

    void SetUp() override {
        PruebaDialogos::SetUp();
        raiz.escribe("c/kev/rub_men2.dat", Rubros);
        // The save question answers as the test says; messages are recorded; the rest shows.
        fijaManejadorModal([this](QDialog *d) -> int {
            if (auto *m = qobject_cast<MensUsu *>(d)) {
                mensajes.push_back({m->mensaje(), fondo(m->Text1)});
                return 0;
            }
            if (auto *caja = qobject_cast<QMessageBox *>(d)) {
                ++preguntasGraba;
                EXPECT_EQ(caja->text(), texto(281));
                EXPECT_EQ(caja->windowTitle(), Mayusculas(texto(2028)));
                EXPECT_EQ(caja->icon(), QMessageBox::Warning);
                return respuestaGraba;
            }
            // Any other dialog, such as the editor's own VentanaPregunta, runs normally so its
            // callback can drive it.
            return d->exec();
        });
    }
};

Editor *comoEditor(QWidget *w) {
    auto *e = qobject_cast<Editor *>(w);
    EXPECT_TRUE(e) << "the shown window is not the editor";
    return e;
}

// Clicks Command15, which moves the cursor to the end of the text (tested at 693), then types each
// character. A '\n' becomes Return, and other characters go through toLatin1.
void alFinal(Editor *e, const QString &tecleo) {
    QTest::mouseClick(e->Command15, Qt::LeftButton);
    for (QChar c : tecleo) {
        if (c == '\n') QTest::keyClick(e->Text1, Qt::Key_Return);
        else QTest::keyClick(e->Text1, c.toLatin1());
    }
}

void clic(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
} // namespace

// The heading, title and button captions are checked, and opening counts as no change. Approving
// then returns the file name without a save question.
TEST_F(EditorVentana, AprobarSinCambiosNoGrabaNiPregunta) {
    const QString encabezado = texto(154) + " rub_men2.dat";
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        EXPECT_EQ(e->texto1(), "Entradas\r\nPlatos\r\n");
        EXPECT_EQ(e->Label1->text(), encabezado);
        EXPECT_EQ(e->windowTitle(), Mayusculas(texto(2028)));
        EXPECT_EQ(e->Command4->text(), texto(1928));
        EXPECT_EQ(e->Command3->text(), texto(1929));
        EXPECT_FALSE(e->cambiado()); // filling the box is no change
        clic(e->Command4);
    });
    EXPECT_EQ(EditaArchivo("rub_men2.dat", encabezado), "rub_men2.dat");
    EXPECT_EQ(preguntasGraba, 0);
    EXPECT_EQ(raiz.lee("c/kev/rub_men2.dat"), Rubros);
    // The heading stays for a caller that sets none.
    alMostrarse([&](QWidget *w) {
        EXPECT_EQ(comoEditor(w)->Label1->text(), encabezado);
        clic(comoEditor(w)->Command4);
    });
    EditaArchivo("rub_men2.dat");
}

TEST_F(EditorVentana, GuardarEscribeElTextoTecleadoYUnFinDeLinea) {
    struct Caso {
        const char *nombre;
        QString tecleo;
        QByteArray archivo;
    };
    // The caller's text ends with a line end; what is typed after it is kept as typed.
    const Caso casos[] = {
        {"linea sin fin", "Postres", "Entradas\r\nPlatos\r\nPostres\r\n"},
        {"linea con fin", "Postres\n", "Entradas\r\nPlatos\r\nPostres\r\n\r\n"},
        {"lineas vacias al final", "Postres\n\n\n", "Entradas\r\nPlatos\r\nPostres\r\n\r\n\r\n\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        raiz.escribe("c/kev/rub_men2.dat", Rubros);
        alMostrarse([&](QWidget *w) {
            Editor *e = comoEditor(w);
            alFinal(e, c.tecleo);
            EXPECT_TRUE(e->cambiado());
            clic(e->Command4);
        });
        EXPECT_EQ(EditaArchivo("rub_men2.dat"), "Cambio");
        EXPECT_EQ(raiz.lee("c/kev/rub_men2.dat"), c.archivo);
    }
    // Saving again what the caller read back: its text ends with a line end, so the file gains one
    // empty last line.
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        alFinal(e, "x");
        QTest::keyClick(e->Text1, Qt::Key_Backspace);
        clic(e->Command4);
    });
    EXPECT_EQ(EditaArchivo("rub_men2.dat"), "Cambio");
    EXPECT_EQ(raiz.lee("c/kev/rub_men2.dat"), QByteArray("Entradas\r\nPlatos\r\nPostres\r\n\r\n\r\n\r\n\r\n"));
}

// Refusing the save question returns "", asks exactly once and leaves the file as it was.
TEST_F(EditorVentana, CancelarLaPreguntaDeGrabarCierraSinGrabar) {
    respuestaGraba = QMessageBox::Cancel;
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        alFinal(e, "Postres");
        clic(e->Command4);
    });
    EXPECT_EQ(EditaArchivo("rub_men2.dat"), "");
    EXPECT_EQ(preguntasGraba, 1);
    EXPECT_EQ(raiz.lee("c/kev/rub_men2.dat"), Rubros);
}

// None of these four exits asks about saving, even though text was typed.
TEST_F(EditorVentana, EscCtrlQCancelaYElCierreSalenSinPreguntar) {
    const std::vector<std::pair<const char *, std::function<void(Editor *)>>> formas = {
        {"Esc", [](Editor *e) { QTest::keyClick(e->Text1, Qt::Key_Escape); }},
        {"Ctrl+Q", [](Editor *e) { QTest::keyClick(e->Command14, Qt::Key_Q, Qt::ControlModifier); }},
        {"Cancela", [](Editor *e) { clic(e->Command3); }},
        {"cierre", [](Editor *e) { e->close(); }},
    };
    for (const auto &[nombre, forma] : formas) {
        SCOPED_TRACE(nombre);
        alMostrarse([&](QWidget *w) {
            Editor *e = comoEditor(w);
            alFinal(e, "Postres");
            forma(e);
        });
        EXPECT_EQ(EditaArchivo("rub_men2.dat"), "");
    }
    EXPECT_EQ(preguntasGraba, 0);
    EXPECT_EQ(raiz.lee("c/kev/rub_men2.dat"), Rubros);
}

TEST_F(EditorVentana, UnaGrabacionFallidaAvisaDejaElArchivoEnteroYNoInformaCambio) {
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        // 200 characters plus the file's 18 bytes exceed the 64-byte limit set below.
        alFinal(e, QString(200, 'x'));
        // A file size limit makes the write fail part way, as a full disk does.
        rlimit antes;
        getrlimit(RLIMIT_FSIZE, &antes);
        rlimit limite = antes;
        limite.rlim_cur = 64;
        // SIGXFSZ is ignored so that going over the limit makes the write fail instead of ending
        // the test process. The limit and the signal handler are restored right after the click.
        auto senal = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limite);
        clic(e->Command4);
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
        // Exactly one red message, starting with texto(184) and naming the file. The editor stays
        // open with its Tag still set to the file name.
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].color, Rojo);
        EXPECT_TRUE(mensajes[0].texto.contains("rub_men2.dat"));
        EXPECT_TRUE(mensajes[0].texto.startsWith(texto(184)));
        EXPECT_TRUE(e->isVisible()); // the operator's text is still there
        EXPECT_EQ(e->Tag, "rub_men2.dat");
        QTest::keyClick(e->Text1, Qt::Key_Escape);
    });
    EXPECT_EQ(EditaArchivo("rub_men2.dat"), "");
    EXPECT_EQ(raiz.lee("c/kev/rub_men2.dat"), Rubros);
    // The listing includes hidden files, so any extra file with rub_men2 in its name would show up
    // here.
    EXPECT_EQ(QDir(raiz.host("c/kev")).entryList({"*rub_men2*"}, QDir::Files | QDir::Hidden),
              QStringList({"rub_men2.dat"})); // no temporary file left behind
}

// Ctrl+Insert writes the marked text plus CRLF to c/kev/text. Positions 1 to 5 of "Entradas" give
// "ntra\r\n", and the selection is then dropped.
TEST_F(EditorVentana, CtrlInsertEscribeLoMarcadoEnText) {
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        QTextCursor c = e->Text1->textCursor();
        c.setPosition(1);
        c.setPosition(5, QTextCursor::KeepAnchor);
        e->Text1->setTextCursor(c);
        QTest::keyClick(e->Text1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(raiz.lee("c/kev/text"), "ntra\r\n");
        EXPECT_FALSE(e->Text1->textCursor().hasSelection());
        QTest::keyClick(e->Text1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(raiz.lee("c/kev/text"), "\r\n"); // nothing marked: an empty line
        // The file is removed first so the next check can show that an empty box creates nothing.
        QFile::remove(raiz.host("c/kev/text"));
        e->Text1->clear();
        QTest::keyClick(e->Text1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_FALSE(QFile::exists(raiz.host("c/kev/text"))); // an empty box writes nothing
        QTest::keyClick(e->Text1, Qt::Key_Escape);
    });
    EditaArchivo("rub_men2.dat");
}

TEST_F(EditorVentana, InicioFinYTextoA10PuntosEnPantalla) {
    // 15360 / 1.28 = 12000, so the editor's design width of 9330 is expected to scale by 1.28 on
    // this screen. The text stays at 10 points.
    Pantalla::fija(QSizeF(15360, 11520));
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        EXPECT_DOUBLE_EQ(e->Text1->font().pointSizeF(), 10);
        EXPECT_NEAR(twips(e).width(), 9330 * 1.28, 1);
        clic(e->Command15);
        EXPECT_EQ(e->Text1->textCursor().position(), e->Text1->toPlainText().size());
        clic(e->Command14);
        EXPECT_EQ(e->Text1->textCursor().position(), 0);
        QTest::keyClick(e->Text1, Qt::Key_Escape);
    });
    EditaArchivo("rub_men2.dat");
}

// A missing file throws ErrorSistema with ErrNoEncontrado before any editor window is made.
TEST_F(EditorVentana, UnArchivoQueFaltaNoAbreElEditor) {
    try {
        EditaArchivo("cajeros.txt");
        FAIL() << "no error";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrNoEncontrado);
    }
    EXPECT_FALSE(ventanaExiste<Editor>());
}

TEST_F(EditorVentana, TrasRecalcularCancelaPreguntaConAltoYAlerta) {
    // The price line is built from fixed-width fields. The recalculation multiplies 2.50 by 3 to
    // get the 7.50 checked below.
    const QString precio = QString("1 Agua").leftJustified(41) + "    2.50 " + QString("      3").leftJustified(7);
    raiz.escribe("c/kev/lista.txt", (precio + "\r\n" + QString(68, '*') + "\r\n").toLatin1());
    const std::vector<std::pair<QString, bool>> respuestas = {{"N", true}, {"S", false}};
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        e->Command3D1->click(); // the hidden recalculation
        EXPECT_TRUE(e->recalculado());
        EXPECT_TRUE(e->texto1().contains("7.50"));
        // Each Cancel click asks a one-character question with the alert and stop sign, offering
        // texto(1074). Typing "n" keeps the editor open, and the next round's "s" closes it.
        for (const auto &[respuesta, sigueAbierto] : respuestas) {
            // The structured binding is copied into the capture, since a lambda cannot capture it
            // directly in C++17.
            alMostrarse([&, respuesta = respuesta](QWidget *p) {
                auto *v = qobject_cast<VentanaPregunta *>(p);
                ASSERT_TRUE(v);
                EXPECT_TRUE(v->alertaEncendida());
                EXPECT_FALSE(v->Picture1->isHidden());
                EXPECT_EQ(v->Text2->text(), texto(1074));
                EXPECT_EQ(v->Text2->maxLength(), 1);
                QTest::keyClicks(v->Text2, respuesta.toLower());
                QTest::keyClick(v->Text2, Qt::Key_Return);
            });
            clic(e->Command3);
            EXPECT_EQ(e->isVisible(), sigueAbierto);
        }
    });
    // The call still returns "" even though the file was rewritten.
    EXPECT_EQ(EditaArchivo("lista.txt"), "");
    // The file was rewritten with the text before the recalculation (the text and one line end); the
    // result itself is not saved.
    EXPECT_EQ(raiz.lee("c/kev/lista.txt"), (precio + "\r\n" + QString(68, '*') + "\r\n\r\n").toLatin1());
}

TEST_F(EditorVentana, ElResumenPorClaveNoSePuedeGrabar) {
    QStringList lineas = {"--------------"};
    // Perez appears twice (2 and 1 units, 100.00 and 50.00), so the summary merges them into 3
    // units and 150.00. Gomez stays at 1 and 30.00.
    lineas << QString("Perez").leftJustified(20) + "      2" + " " + "  100.00";
    lineas << QString("Gomez").leftJustified(20) + "      1" + " " + "   30.00";
    lineas << QString("Perez").leftJustified(20) + "      1" + " " + "   50.00";
    lineas << "--------------";
    raiz.escribe("c/kev/ventas.txt", (lineas.join("\r\n") + "\r\n").toLatin1());
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        e->Command1->click();
        const QStringList t = e->texto1().split("\r\n");
        EXPECT_EQ(t.value(5), QString("Perez").leftJustified(20) + "      3" + "      150.00");
        EXPECT_EQ(t.value(6), QString("Gomez").leftJustified(20) + "      1" + "       30.00");
        // The summary neither marks the text as changed nor lets it be approved, because Command4
        // is hidden. Cancel returns "" and leaves the file as written.
        EXPECT_FALSE(e->cambiado());
        EXPECT_TRUE(e->Command4->isHidden());
        clic(e->Command3);
    });
    EXPECT_EQ(EditaArchivo("ventas.txt", "CLIENTES.TXT"), "");
    EXPECT_EQ(raiz.lee("c/kev/ventas.txt"), (lineas.join("\r\n") + "\r\n").toLatin1());
    // Cancel showed the approve button again for the next use.
    alMostrarse([&](QWidget *w) {
        EXPECT_FALSE(comoEditor(w)->Command4->isHidden());
        clic(comoEditor(w)->Command3);
    });
    EditaArchivo("ventas.txt");
}

TEST_F(EditorVentana, ImprimeElTextoCentradoBajoUnaBanda) {
    // p is set only when the editor asks the factory for a printer, so it stays null if printing
    // never starts.
    ImpresoraRegistro *p = nullptr;
    fijaImpresora([&p] {
        auto r = std::make_unique<ImpresoraRegistro>("Registro", 11000, 15500);
        p = r.get();
        return r;
    });
    bool imprime = false;
    fijaDialogoImprimir([&imprime](int &copias) {
        EXPECT_EQ(copias, 1);
        return imprime;
    });
    alMostrarse([&](QWidget *w) {
        Editor *e = comoEditor(w);
        e->Command3D2->click(); // cancelled in the print dialog
        // Cancelling in the print dialog either creates no printer or records nothing on it.
        EXPECT_TRUE(p == nullptr || p->operaciones.empty());
        imprime = true;
        e->Command3D2->click();
        QTest::keyClick(e->Text1, Qt::Key_Escape);
    });
    EditaArchivo("rub_men2.dat");
    ASSERT_TRUE(p);
    const QStringList textos = p->textos();
    ASSERT_GE(textos.size(), 4);
    // The first printed text is the band's title, followed by " - ".
    EXPECT_EQ(textos[0], ajustes().TituloRozediz + " - ");
    EXPECT_TRUE(textos.contains("Entradas"));
    EXPECT_TRUE(textos.contains("Platos"));
    double xPlatos = -1, ancho = 0;
    for (const auto &o : p->operaciones)
        if (o.tipo == OperacionImpresa::Texto && o.texto == "Platos") {
            xPlatos = o.x;
            EXPECT_EQ(o.fuente, "Courier New");
        }
    // The recorder is given the print font so TextWidth measures "Entradas" as printed. "Platos"
    // is expected at (11000 - width) / 2; a width of 1000 would put it at x = 5000.
    p->FontName = "Courier New";
    p->FontSize = 10;
    ancho = p->TextWidth("Entradas");
    EXPECT_NEAR(xPlatos, (11000 - ancho) / 2, 1);
    EXPECT_EQ(p->operaciones.back().tipo, OperacionImpresa::Fin);
    // Clearing both stubs stops later tests from printing through this recorder.
    fijaImpresora({});
    fijaDialogoImprimir({});
}
