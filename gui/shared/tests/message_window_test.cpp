/*
 * Tests the MensUsu window that MuestraMensaje shows. Each message class sets the background and
 * border color, the lit image, bold type, the text color and blinking, and a hidden window goes
 * back to the green notice look. Callbacks given to alMostrarse inspect the shown window and close
 * it. Some tests call ponMensaje, muestraModal, activa or Timer1_Timer directly to reach a single
 * step. The file also checks captions from the dictionary and the fallback when it is gone,
 * copying, and scaling.
 */
#include "dialog_support.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {
class MensajeVentana : public PruebaDialogos {
protected:
    void SetUp() override {
        PruebaDialogos::SetUp();
        // With message recording off, MuestraMensaje opens the real window, which the callbacks
        // below inspect.
        registraMensajes = false;
    }
};
} // namespace

TEST_F(MensajeVentana, CadaClaseTieneSuColorImagenLetraYParpadeo) {
    struct Caso {
        TipoMensaje tipo;
        QColor color;
        int lampara; // Image3 index lit at activation; -1 the information sign
        bool negrita;
        QColor letra;
        bool parpadea;
    };
    const Caso casos[] = {
        {MensajeAviso, Verde, 0, true, Qt::black, true},
        {MensajeAdvertencia, Amarillo, 1, true, Qt::black, true},
        {MensajeError, Rojo, 2, true, Qt::black, true},
        {MensajeInformacion, AzulOscuro, -1, false, QColor(192, 255, 255), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.tipo));
        bool visto = false;
        alMostrarse([&](QWidget *w) {
            auto *m = qobject_cast<MensUsu *>(w);
            ASSERT_TRUE(m);
            visto = true;
            EXPECT_EQ(fondo(m->Text1), c.color);
            EXPECT_EQ(m->Shape1->BorderColor, c.color);
            // The information class shows Image1, while the other classes light Image3 at 0, 1 or
            // 2.
            EXPECT_EQ(m->imagenMostrada(), c.lampara < 0 ? &m->Image1 : &m->Image3[c.lampara]);
            EXPECT_EQ(m->Text1->font().bold(), c.negrita);
            EXPECT_EQ(colorLetra(m->Text1), c.letra);
            EXPECT_EQ(m->Timer1->isActive(), c.parpadea);
            // A one-line message starts with an empty line.
            EXPECT_EQ(m->mensaje(), "\r\nReserva grabada");
            QTest::mouseClick(m->Command1, Qt::LeftButton);
        });
        MuestraMensaje("Reserva grabada", c.tipo);
        EXPECT_TRUE(visto);
        // Hidden, the window is back to the green notice.
        MensUsu &m = ventana<MensUsu>();
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(fondo(m.Text1), Verde);
        EXPECT_TRUE(m.Text1->font().bold());
        EXPECT_EQ(colorLetra(m.Text1), QColor(Qt::black));
    }
}

TEST_F(MensajeVentana, CaptionsComeFromTheDictionaryAndTheButtonCanBeRenamed) {
    alMostrarse([&](QWidget *w) {
        auto *m = qobject_cast<MensUsu *>(w);
        EXPECT_EQ(m->windowTitle(), texto(1914));
        EXPECT_EQ(m->Label1->text(), texto(298));
        EXPECT_EQ(m->Command1->text(), texto(299));
        // Only the caption is ever replaced, and the object name stays Command1.
        EXPECT_EQ(m->Command1->objectName(), "Command1");
        QTest::keyClick(m->Command1, Qt::Key_Escape);
    });
    MuestraMensaje("uno");
    alMostrarse([&](QWidget *w) {
        auto *m = qobject_cast<MensUsu *>(w);
        // The third argument of MuestraMensaje replaces the button caption for this call.
        EXPECT_EQ(m->Command1->text(), "&Continuar");
        QTest::keyClick(m->Text1, Qt::Key_Escape);
    });
    MuestraMensaje("dos", MensajeError, "&Continuar");
}

TEST_F(MensajeVentana, SinDiccionarioElBotonConservaSuCaption) {
    // A start-up error before the dictionary can be read (a settings line refused as a path).
    QFile::remove(raiz.host("c/kev/dicterus.dat"));
    // Forgetting the open dictionary leaves the window nothing to read captions from.
    olvidaDiccionarioAbierto();
    alMostrarse([&](QWidget *w) {
        auto *m = qobject_cast<MensUsu *>(w);
        EXPECT_EQ(m->Command1->text(), "&Continuar");
        QTest::keyClick(m->Command1, Qt::Key_Escape);
    });
    MuestraMensaje("76 - Ruta no encontrada", MensajeError);
}

TEST_F(MensajeVentana, UnColorNoPrevistoSeMuestraComoError) {
    MensUsu &m = ventana<MensUsu>();
    for (const QColor &c : {QColor(Qt::black), QColor(0, 0, 255), QColor(10, 255, 0)}) {
        // None of these colors is a class color. Set on Text1 before ponMensaje, each one makes
        // the window show as an error.
        ponFondo(m.Text1, c);
        m.ponMensaje("Error de disco");
        alMostrarse([&](QWidget *) {
            EXPECT_EQ(fondo(m.Text1), Rojo);
            EXPECT_EQ(m.Shape1->BorderColor, Rojo);
            EXPECT_EQ(m.imagenMostrada(), &m.Image3[2]);
            EXPECT_TRUE(m.Timer1->isActive());
            m.hide();
        });
        m.muestraModal();
    }
}

TEST_F(MensajeVentana, LaLamparaParpadeaYLaInformacionNo) {
    MensUsu &m = ventana<MensUsu>();
    alMostrarse([&](QWidget *) {
        EXPECT_EQ(m.imagenMostrada(), &m.Image3[1]);
        // Each tick swaps the lamp, between Image3[1] and Image3[4] for a warning.
        m.Timer1_Timer();
        EXPECT_EQ(m.imagenMostrada(), &m.Image3[4]);
        m.Timer1_Timer();
        EXPECT_EQ(m.imagenMostrada(), &m.Image3[1]);
        m.hide();
    });
    MuestraMensaje("Cuidado", MensajeAdvertencia);
    alMostrarse([&](QWidget *) {
        // A tick on an information message keeps Image1 and stops the timer.
        m.Timer1_Timer();
        EXPECT_EQ(m.imagenMostrada(), &m.Image1);
        EXPECT_FALSE(m.Timer1->isActive());
        m.hide();
    });
    MuestraMensaje("Dato", MensajeInformacion);
    alMostrarse([&](QWidget *) {
        EXPECT_TRUE(m.Timer1->isActive()); // the next notice blinks again
        m.Timer1_Timer();
        // The notice lit at Image3[0] turns to Image3[3] on its first tick.
        EXPECT_EQ(m.imagenMostrada(), &m.Image3[3]);
        m.hide();
    });
    MuestraMensaje("Listo");
}

TEST_F(MensajeVentana, AyudaSobreElMensajeConservaSuClaseYNoAgregaOtraLinea) {
    MensUsu &m = ventana<MensUsu>();
    alMostrarse([&](QWidget *) {
        QTest::keyClick(m.Command1, Qt::Key_F1);
        QTest::keyClick(m.Text1, Qt::Key_F1);
        EXPECT_EQ(ayudas, 2);
        // The window shows again after help as before it.
        m.activa();
        EXPECT_EQ(fondo(m.Text1), Amarillo);
        EXPECT_EQ(m.Shape1->BorderColor, Amarillo);
        EXPECT_EQ(m.imagenMostrada(), &m.Image3[1]);
        EXPECT_TRUE(m.Timer1->isActive());
        EXPECT_EQ(m.mensaje(), "\r\nFalta la fecha\r\nde salida");
        QTest::keyClick(m.Text1, Qt::Key_Escape);
    });
    MuestraMensaje("Falta la fecha\r\nde salida", MensajeAdvertencia);
    EXPECT_EQ(fondo(m.Text1), Verde);
}

TEST_F(MensajeVentana, CtrlCCopiaLoMarcadoYElMensajeNoCambia) {
    MensUsu &m = ventana<MensUsu>();
    QGuiApplication::clipboard()->setText("antes");
    alMostrarse([&](QWidget *) {
        m.Text1->setFocus();
        QTextCursor c = m.Text1->textCursor();
        // The leading line break is one character in the editor, so C is at 1 and positions 2 to 7
        // select "lient".
        c.setPosition(2); // past the leading empty line
        c.setPosition(7, QTextCursor::KeepAnchor);
        m.Text1->setTextCursor(c);
        QTest::keyClick(m.Text1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "lient");
        EXPECT_FALSE(m.Text1->textCursor().hasSelection());
        // Typing, Delete and paste all leave the message as it was.
        QTest::keyClicks(m.Text1, "xyz");
        QTest::keyClick(m.Text1, Qt::Key_Delete);
        QTest::keyClick(m.Text1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m.mensaje(), "\r\nCliente 12");
        m.hide();
    });
    MuestraMensaje("Cliente 12");

    alMostrarse([&](QWidget *) {
        m.Text1->clear();
        m.Text1->setFocus();
        // Nothing is selected in the cleared box, so Ctrl+C leaves the clipboard holding antes2,
        // which was set just before MuestraMensaje opened the window.
        QTest::keyClick(m.Text1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "antes2");
        m.hide();
    });
    QGuiApplication::clipboard()->setText("antes2");
    MuestraMensaje("x");
}

TEST_F(MensajeVentana, SeEscalaConLaPantalla) {
    Pantalla::fija(QSizeF(15360, 11520));
    MensUsu &m = ventana<MensUsu>();
    // The font, the window size and the hint position are all checked at this screen size, with a
    // 1-twip tolerance on sizes.
    EXPECT_NEAR(m.Text1->font().pointSizeF(), 12.8, 0.01);
    EXPECT_NEAR(twips(&m).width(), 6240, 1);
    EXPECT_NEAR(twips(&m).height(), 6624, 1);
    // The hint sits right under the message box, as wide as it.
    EXPECT_NEAR(twips(m.Label1).top(), twips(m.Text1).bottom(), 1);
    EXPECT_NEAR(twips(m.Label1).width(), twips(m.Text1).width(), 1);
}
