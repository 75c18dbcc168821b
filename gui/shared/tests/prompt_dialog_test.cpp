/*
 * Drives the prompt dialog behind Pregunta through its on-screen pad and the keyboard, and checks
 * the answer each call returns: length limits, upper-casing, defaults, cancelling, alert blinking,
 * hidden typing, badges, captions and layout. Each test registers a callback with alMostrarse,
 * then calls Pregunta. The callback runs on the shown VentanaPregunta while Pregunta waits for it,
 * so it must be registered before the call. The same window object is reused from one call to the
 * next unless it is discarded, so key animation and the last answer carry over. The helpers cast
 * the shown widget, map letters to pad keys, click buttons and test for a full selection.
 */
#include "dialog_support.h"
#include "shared/dialogs.h"
#include "shared/prompt_dialog.h"
#include "shared/settings.h"

#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {
using PreguntaVentana = PruebaDialogos;

// A wrong window type is recorded as a non-fatal failure, and the cast result is returned either
// way.
VentanaPregunta *comoPregunta(QWidget *w) {
    auto *v = qobject_cast<VentanaPregunta *>(w);
    EXPECT_TRUE(v) << "the shown window is not the prompt dialog";
    return v;
}

// Letters sit on Command2 from index 1 upward, so 'A' is Command2[1] and 'S' is 'S' - 'A' + 1 =
// 19. Index 0 and indexes 27 and 28 hold the non-letter keys used below.
QPushButton *letra(VentanaPregunta *v, char c) { return v->Command2[c - 'A' + 1]; }

void clic(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Needs the whole non-empty text selected with the cursor left at position 0. An empty box never
// counts, even though selectedText and text would then both be empty.
bool todoSeleccionado(QLineEdit *e) {
    return e->selectedText() == e->text() && !e->text().isEmpty() && e->cursorPosition() == 0;
}
} // namespace

// The second argument of Pregunta sets the answer box's maxLength, and it can also rewrite Text1's
// tag. "0" becomes a tag and limit of 40. A blank or non-numeric value leaves QLineEdit's default
// limit of 32767.
TEST_F(PreguntaVentana, ElLargoMaximoSaleDelTagDeLaPregunta) {
    struct Caso {
        QString maximo, defecto, tecleo;
        QString tagLuego;
        int largo;
        QString respuesta;
    };
    // Per case: the limit argument, the default, what is typed, the expected Text1 tag, the
    // expected maxLength and the returned answer. For " 5" with "abcdefg" typed, only five letters
    // get in, and they come back upper-cased as "ABCDE".
    const Caso casos[] = {
        {"0", "", "abc", "40", 40, "ABC"},
        {" 5", "", "abcdefg", " 5", 5, "ABCDE"},
        {" 5", "ABCDEFG", "", " 5", 5, "ABCDE"}, // a longer default starts cut
        {"", "", "abc", "", 32767, "ABC"},        // no limit
        {"xy", "", "abc", "xy", 32767, "ABC"},
        {" 1", "N", "", " 1", 1, "N"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.maximo.toStdString() + "|" + c.defecto.toStdString());
        alMostrarse([&](QWidget *w) {
            VentanaPregunta *v = comoPregunta(w);
            EXPECT_EQ(tag(v->Text1), c.tagLuego);
            EXPECT_EQ(v->Text2->maxLength(), c.largo);
            QTest::keyClicks(v->Text2, c.tecleo);
            // The on-screen keys do not pass the limit either.
            if (!c.tecleo.isEmpty() && c.tecleo.size() >= c.largo) clic(letra(v, 'Z'));
            QTest::keyClick(v->Text2, Qt::Key_Return);
        });
        EXPECT_EQ(Pregunta("¿Cuántas?", c.maximo, c.defecto), c.respuesta);
    }
}

// The default "NO" opens fully selected, so the first pad key replaces it and later keys append.
// "S" replaces it, then "I", space, "%", "7", "." and "$" build "SI %7.$". Back removes one
// character, leaving "SI %7.", which Enter returns.
TEST_F(PreguntaVentana, LasTeclasDePantallaReemplazanLoSeleccionadoYLuegoAgregan) {
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_EQ(v->Text2->text(), "NO");
        EXPECT_TRUE(todoSeleccionado(v->Text2));
        clic(letra(v, 'S'));
        EXPECT_EQ(v->Text2->text(), "S");
        clic(letra(v, 'I'));
        EXPECT_EQ(v->Text2->text(), "SI");
        clic(v->Command2[27]); // the space bar
        clic(v->Command2[0]);  // "%"
        clic(v->Command1[7]);
        clic(v->Command1[10]); // "."
        clic(v->Command2[28]); // "$"
        EXPECT_EQ(v->Text2->text(), "SI %7.$");
        clic(v->Command1[16]); // Back
        EXPECT_EQ(v->Text2->text(), "SI %7.");
        clic(v->Command1[11]); // Enter
    });
    // A limit of " 10" leaves room for the seven characters built on the pad.
    EXPECT_EQ(Pregunta("¿Confirma? (S/N)", " 10", "NO"), "SI %7.");
}

// Unlike a letter key, the space bar appends even while the default is fully selected: "AB"
// becomes "AB ". Command3D1 then accepts, the same as Enter.
TEST_F(PreguntaVentana, LaBarraEspaciadoraAgregaAunConTodoSeleccionado) {
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        clic(v->Command2[27]);
        clic(v->Command3D1);
    });
    EXPECT_EQ(Pregunta("?", "0", "AB"), "AB ");
}

// Typed "si" shows as "SI", and keypad Enter accepts just as Return does.
TEST_F(PreguntaVentana, LoTecleadoVaEnMayusculasYUnDefectoIntactoVuelveComoEra) {
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        QTest::keyClicks(v->Text2, "si");
        EXPECT_EQ(v->Text2->text(), "SI");
        QTest::keyClick(v->Text2, Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(Pregunta("?", " 2", "no"), "SI");
    // Accepting without touching the box returns the default exactly as given, still lower-case
    // "no".
    alMostrarse([&](QWidget *w) { QTest::keyClick(comoPregunta(w)->Text2, Qt::Key_Return); });
    EXPECT_EQ(Pregunta("?", " 2", "no"), "no");
    // Only a to z change: other characters go in as typed.
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        // Ñ is sent as a raw key event carrying its text, so the box receives "ñ" itself. Only a
        // to z are upper-cased, giving "ñB1-".
        QTest::sendKeyEvent(QTest::Click, v->Text2, Qt::Key_Ntilde, QString("ñ"), Qt::NoModifier);
        QTest::keyClicks(v->Text2, "b1-");
        QTest::keyClick(v->Text2, Qt::Key_Return);
    });
    EXPECT_EQ(Pregunta("?", "0", ""), "ñB1-");
}

// Back on an empty answer leaves it empty. The keyboard Backspace removes one character, so "123"
// typed on the pad becomes "12".
TEST_F(PreguntaVentana, BackEnRespuestaVaciaNoCambiaNadaYBackspaceBorraUno) {
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        clic(v->Command1[16]);
        EXPECT_EQ(v->Text2->text(), "");
        clic(v->Command1[1]);
        clic(v->Command1[2]);
        clic(v->Command1[3]);
        QTest::keyClick(v->Text2, Qt::Key_Backspace);
        EXPECT_EQ(v->Text2->text(), "12");
        QTest::keyClick(v->Text2, Qt::Key_Return);
    });
    EXPECT_EQ(Pregunta("Número", " 5", ""), "12");
}

// The four ways out are Escape in the answer, Escape on a pad key, the Esc button and closing the
// window. Each one returns an empty string, even after typing and with "S" as the default.
TEST_F(PreguntaVentana, CancelarDevuelveVacioAunConDefecto) {
    const std::vector<std::pair<const char *, std::function<void(VentanaPregunta *)>>> formas = {
        {"Esc en la respuesta", [](VentanaPregunta *v) { QTest::keyClick(v->Text2, Qt::Key_Escape); }},
        {"Esc en una tecla", [](VentanaPregunta *v) { QTest::keyClick(v->Command1[5], Qt::Key_Escape); }},
        {"boton Esc", [](VentanaPregunta *v) { clic(v->Command3D2); }},
        {"cuadro de cierre", [](VentanaPregunta *v) { v->close(); }},
    };
    for (const auto &[nombre, forma] : formas) {
        SCOPED_TRACE(nombre);
        alMostrarse([&](QWidget *w) {
            VentanaPregunta *v = comoPregunta(w);
            QTest::keyClicks(v->Text2, "x");
            forma(v);
        });
        EXPECT_EQ(Pregunta("¿Sigue?", " 1", "S"), "");
    }
}

// Closing the window schedules its deletion. Running the posted DeferredDelete events destroys it,
// which nulls the QPointer. The next Pregunta then builds and loads a new window that shows the
// default again.
TEST_F(PreguntaVentana, ElCuadroDeCierreDescartaLaVentanaYLaSiguientePreguntaLaCarga) {
    QPointer<VentanaPregunta> primera = &ventana<VentanaPregunta>();
    alMostrarse([&](QWidget *w) { comoPregunta(w)->close(); });
    EXPECT_EQ(Pregunta("?", " 1", "S"), "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primera.isNull());
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_TRUE(v->cargada());
        EXPECT_EQ(v->Text2->text(), "S");
        QTest::keyClick(v->Text2, Qt::Key_Return);
    });
    EXPECT_EQ(Pregunta("?", " 1", "S"), "S");
}

// With the alert on, Text1's background starts dark red, and each Timer1_Timer call switches it
// between bright and dark. Picture1 stays bright red throughout.
TEST_F(PreguntaVentana, LaAlertaParpadeaEnLaPreguntaYElCuadroQuedaRojoClaro) {
    const QColor claro(255, 0, 0), oscuro(128, 0, 0);
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_TRUE(v->alertaEncendida());
        EXPECT_EQ(fondo(v->Text1), oscuro); // dark at once
        v->Timer1_Timer();
        EXPECT_EQ(fondo(v->Text1), claro);
        v->Timer1_Timer();
        EXPECT_EQ(fondo(v->Text1), oscuro);
        EXPECT_EQ(fondo(v->Picture1), claro);
        QTest::keyClick(v->Text2, Qt::Key_Escape);
    });
    // pare is set alongside the alert here, so the check on Picture1 at 171 runs with the stop
    // sign showing.
    OpcionesPregunta o;
    o.alerta = true;
    o.pare = true;
    Pregunta("¿Borra?", " 1", "N", o);
    // The next question, without the alert, is blue and still.
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_FALSE(v->alertaEncendida());
        EXPECT_EQ(fondo(v->Text1), QColor(0, 0, 255));
        v->Timer1_Timer();
        EXPECT_EQ(fondo(v->Text1), QColor(0, 0, 255));
        EXPECT_TRUE(v->Picture1->isHidden());
        QTest::keyClick(v->Text2, Qt::Key_Escape);
    });
    Pregunta("¿Sigue?", " 1", "S");
}

// Password entry with the stop sign: the sign's drawing, the masked typing and the clearing of the
// answer afterwards.
TEST_F(PreguntaVentana, ClaveConSenalDeAltoYTecleoOculto) {
    OpcionesPregunta o;
    o.alerta = true;
    o.oculta = true;
    o.pare = true;
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        ASSERT_FALSE(v->Picture1->isHidden());
        // The question box is narrowed by the square, which covers its right end.
        EXPECT_NEAR(twips(v->Text1).width(), 6120 - twips(v->Picture1).width(), 1);
        const QImage img = v->Picture1->pixmap().toImage();
        ASSERT_FALSE(img.isNull());
        const int w2 = img.width(), h2 = img.height();
        // r0 is 90% of half the shorter side of the picture. For a 100 x 80 image, r0 = 36, so the
        // ring sample falls at x = 86 and the disc sample at x = 84.
        const double r0 = 0.9 * qMin(w2, h2) / 2.0;
        EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(255, 0, 0));                  // red square
        EXPECT_EQ(QColor(img.pixel(int(w2 / 2.0 + r0 * 1.025), h2 / 2)), QColor(Qt::white)); // white ring
        EXPECT_EQ(QColor(img.pixel(int(w2 / 2.0 + r0 * 0.95), h2 / 2)), QColor(255, 0, 0));  // red disc
        // Counts white pixels along the middle row within 0.6·r0 of the centre. More than three
        // shows that lettering was drawn over the red disc.
        int blancos = 0; // the word inside the disc, in white
        for (int x = int(w2 / 2 - r0 * 0.6); x < int(w2 / 2 + r0 * 0.6); ++x)
            if (QColor(img.pixel(x, h2 / 2)) == QColor(Qt::white)) ++blancos;
        EXPECT_GT(blancos, 3);
        QTest::keyClicks(v->Text2, "abc12");
        // The echo mode masks each of the five typed characters.
        EXPECT_EQ(v->Text2->displayText(), "*****");
        QTest::keyClick(v->Text2, Qt::Key_Return);
        // Accepting clears the box and turns masking off. The returned answer is still the
        // upper-cased "ABC12".
        EXPECT_TRUE(v->Text2->text().isEmpty()); // nothing of the password stays in the box
        EXPECT_FALSE(v->tecleoOculto());
    });
    EXPECT_EQ(Pregunta("Clave de acceso", " 5", "", o), "ABC12");
    // The hidden answer is not offered as the next default answer.
    OpcionesPregunta otra;
    otra.defectoAnterior = true;
    // With defectoAnterior set, the hidden answer would be the last answer, yet the box opens
    // empty, not masked, and Return returns "".
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_EQ(v->Text2->text(), "");
        EXPECT_EQ(v->Text2->echoMode(), QLineEdit::Normal);
        QTest::keyClick(v->Text2, Qt::Key_Return);
    });
    EXPECT_EQ(Pregunta("¿Graba?", " 1", "N", otra), "");
}

// The typed "s" comes back as "S". With defectoAnterior, that last answer replaces the given
// default "N" in the next call.
TEST_F(PreguntaVentana, SinDefectoPropioOfreceLaUltimaRespuesta) {
    alMostrarse([&](QWidget *w) {
        QTest::keyClicks(comoPregunta(w)->Text2, "s");
        QTest::keyClick(comoPregunta(w)->Text2, Qt::Key_Return);
    });
    EXPECT_EQ(Pregunta("?", " 1", "N"), "S");
    OpcionesPregunta o;
    o.defectoAnterior = true;
    alMostrarse([&](QWidget *w) { QTest::keyClick(comoPregunta(w)->Text2, Qt::Key_Return); });
    EXPECT_EQ(Pregunta("?", " 1", "N", o), "S");
}

// F1 counts one help request (ayudas). It restores the default "XY", fully selected, and switches
// off the alert and the stop sign, while masking stays on.
TEST_F(PreguntaVentana, AyudaConF1VuelveAlDefectoSinAlertaNiImagenYSigueOculta) {
    OpcionesPregunta o;
    o.alerta = true;
    o.oculta = true;
    o.pare = true;
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        QTest::keyClicks(v->Text2, "ab");
        QTest::keyClick(v->Text2, Qt::Key_F1);
        EXPECT_EQ(ayudas, 1);
        EXPECT_EQ(v->Text2->text(), "XY");
        EXPECT_TRUE(todoSeleccionado(v->Text2));
        EXPECT_FALSE(v->alertaEncendida());
        EXPECT_TRUE(v->Picture1->isHidden());
        EXPECT_TRUE(v->tecleoOculto());
        QTest::keyClick(v->Text2, Qt::Key_Return);
    });
    EXPECT_EQ(Pregunta("Clave", " 5", "XY", o), "XY");
}

// For the animated key badge, Image2 is shown and Timer2 runs. Matching cacheKey values show which
// stored frame is displayed: Image4 first, then Image10 after one tick.
TEST_F(PreguntaVentana, InsigniaConLlaveAnimadaYCaraSonriente) {
    OpcionesPregunta o;
    o.insignia = insigniaLlave();
    o.llaveAnimada = true;
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_FALSE(v->Image2->isHidden());
        EXPECT_TRUE(v->Timer2->isActive());
        EXPECT_EQ(v->Image2->pixmap().cacheKey(), v->Image4.cacheKey()); // red first
        v->Timer2_Timer();
        EXPECT_EQ(v->Image2->pixmap().cacheKey(), v->Image10.cacheKey());
        // The square stands right after the narrowed question box.
        EXPECT_NEAR(twips(v->Picture1).left(), twips(v->Text1).left() + twips(v->Text1).width(), 1);
        QTest::keyClick(v->Text2, Qt::Key_Escape);
    });
    Pregunta("Clave", " 5", "", o);
    // The next colour of the key is kept on the reused window after the dialog closes.
    EXPECT_TRUE(ventana<VentanaPregunta>().siguienteLlaveRoja()); // carries on across uses

    // The smiley badge is a still picture (Image8) with no timer. After the dialog ends, the stop
    // square is hidden and Image2's picture and tag are cleared.
    OpcionesPregunta cara;
    cara.insignia = insigniaCaraSonriente();
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_EQ(v->Image2->pixmap().cacheKey(), v->Image8.cacheKey());
        EXPECT_FALSE(v->Timer2->isActive());
        QTest::keyClick(v->Text2, Qt::Key_Return);
    });
    Pregunta("Clave cambiada.", " 1", "", cara);
    VentanaPregunta &v = ventana<VentanaPregunta>();
    EXPECT_TRUE(v.Picture1->isHidden());
    EXPECT_TRUE(v.Image2->pixmap().isNull());
    EXPECT_EQ(tag(v.Image2), "");
}

// Checks the window's object name and title, the pad captions and object names, and two key
// positions in twips.
TEST_F(PreguntaVentana, TituloTeclasYCopiaDeLaPregunta) {
    alMostrarse([&](QWidget *w) {
        VentanaPregunta *v = comoPregunta(w);
        EXPECT_EQ(v->objectName(), "Calculadora");
        EXPECT_EQ(v->windowTitle(), ajustes().TituloRozediz + " - " + texto(2483) + " - " + texto(505));
        EXPECT_EQ(v->Command2[27]->text(), texto(2040));
        EXPECT_EQ(v->Command2[17]->text(), "Q");
        EXPECT_EQ(v->Command2[17]->objectName(), "Command2_17");
        EXPECT_EQ(v->Command1[11]->objectName(), "Command1_11");
        // On an 800 x 600 screen the design places stand.
        EXPECT_EQ(twips(v->Command2[1]), QRectF(690, 3180, 615, 500));
        EXPECT_EQ(twips(v->Command1[12]), QRectF(8655, 1935, 730, 1440));
        // Selecting the first five characters of the question and pressing Ctrl+Insert copies "¿Da
        // d" to the clipboard and drops the selection. Escape then cancels the dialog.
        QTextCursor c = v->Text1->textCursor();
        c.setPosition(0);
        c.setPosition(5, QTextCursor::KeepAnchor);
        v->Text1->setTextCursor(c);
        v->Text1->setFocus();
        QTest::keyClick(v->Text1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "¿Da d");
        EXPECT_FALSE(v->Text1->textCursor().hasSelection());
        QTest::keyClick(v->Text1, Qt::Key_Escape);
    });
    Pregunta("¿Da de ALTA al telefono: 4555?  [S/N]", " 1", "S");
}

// Here the dialog is never shown, so no alMostrarse callback runs. The handler fills the answer
// and accepts it, returning 0 as the modal result.
TEST_F(PreguntaVentana, ContestadaSinMostrarseDejaSusOpciones) {
    // Another window's test may answer the dialog through the modal seam.
    fijaManejadorModal([](QDialog *d) {
        auto *v = qobject_cast<VentanaPregunta *>(d);
        v->Text2->setText("S");
        v->acepta();
        return 0;
    });
    OpcionesPregunta o;
    o.alerta = true;
    o.oculta = true;
    o.pare = true;
    EXPECT_EQ(Pregunta("?", " 1", "N", o), "S");
    // Even when answered this way, the alert, masking and stop-sign options are undone on the
    // reused window.
    VentanaPregunta &v = ventana<VentanaPregunta>();
    EXPECT_TRUE(v.Picture1->isHidden());
    EXPECT_FALSE(v.tecleoOculto());
    EXPECT_NE(fondo(v.Text1), VentanaPregunta::colorAlerta());
}

// The pad's keys that carry a word speak the program's language (3 and 4 are Spanish).
TEST_F(PreguntaVentana, LasTeclasConPalabraEnElIdiomaDelPrograma) {
    // Languages 1 and 4 give "Borrar"/"&Intro", and 2 gives "Back"/"&Enter". The Enter caption is
    // shared by Command1[11] and Command3D1.
    const struct {
        float idioma;
        const char *atras, *intro;
    } casos[] = {{1, "Borrar", "&Intro"}, {2, "Back", "&Enter"}, {4, "Borrar", "&Intro"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.idioma);
        // Windows are discarded and settings reset so the next window is built from the language
        // file written just below.
        Ventanas::descartaTodas();
        reiniciaAjustes();
        // The language is stored as the four raw bytes of a float, in the machine's byte order.
        raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&c.idioma), 4));
        alMostrarse([&](QWidget *w) {
            VentanaPregunta *v = comoPregunta(w);
            EXPECT_EQ(v->Command1[16]->text(), c.atras);
            EXPECT_EQ(v->Command1[11]->text(), c.intro);
            EXPECT_EQ(v->Command3D1->text(), c.intro);
            QTest::keyClick(v->Text2, Qt::Key_Escape);
        });
        Pregunta("?", "1", "S");
    }
    // Settings are reset once more so the last language's settings are not kept after the loop.
    reiniciaAjustes();
}
