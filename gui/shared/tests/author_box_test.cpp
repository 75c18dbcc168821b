/*
 * Tests the author box from MuestraAutor and MuestraAutorBajoTecla. Each test queues a check with
 * alMostrarse that inspects the shown box and closes it, then makes the modal call. They cover the
 * text, place and colours from the main window; placement under a calculator key with the given
 * colours; that a later call keeps what the previous one set; and that the close box returns the
 * next showing to the design.
 */
#include "dialog_support.h"
#include "shared/author_box.h"

#include <QLabel>
#include <QPushButton>

namespace {
using AutorVentana = PruebaDialogos;

// Records a failure and gives null when the active modal window is not the author box.
Autor *comoAutor(QWidget *w) {
    auto *a = qobject_cast<Autor *>(w);
    EXPECT_TRUE(a) << "the shown window is not the author box";
    return a;
}

// A stand-in for the desk calculator: a window with its "?" key, a tape and a display.
struct Calculadora {
    QWidget ventana;
    QPushButton *tecla;
    Calculadora() {
        ventana.setGeometry(130, 70, 320, 240);
        tecla = new QPushButton("?", &ventana);
        tecla->setGeometry(250, 40, 50, 30);
        ventana.show();
    }
};
} // namespace

TEST_F(AutorVentana, DesdeLaVentanaPrincipalTerminaEnElTextoDelSistema) {
    const QString linea = nombreAutor() + " " + texto(507);
    alMostrarse([&](QWidget *w) {
        Autor *a = comoAutor(w);
        EXPECT_EQ(a->Panel3D2->text(), linea);
        EXPECT_TRUE(a->Panel3D2->text().endsWith(texto(507)));
        EXPECT_FALSE(nombreAutor().isEmpty());
        EXPECT_EQ(a->windowTitle(), texto(506));
        EXPECT_EQ(a->Command1->text(), texto(299));
        // Centred at its design size, whatever the screen.
        EXPECT_EQ(a->pos(), QPoint(aPixeles((12000 - 3465) / 2.0), aPixeles((9000 - 1995) / 2.0)));
        // 231 x 133 pixels is the design size of 3465 x 1995 twips on the fixture's screen, at 15
        // twips per pixel.
        EXPECT_EQ(a->size(), QSize(231, 133));
        EXPECT_EQ(fondo(a), QColor(0, 192, 192));
        // Clicking the button closes the box; the check after the call confirms it is hidden.
        QTest::mouseClick(a->Command1, Qt::LeftButton);
    });
    MuestraAutor({linea});
    EXPECT_FALSE(ventana<Autor>().isVisible());
}

TEST_F(AutorVentana, DesdeLaCalculadoraQuedaBajoLaTeclaConSusColores) {
    Calculadora calc;
    const QColor cinta(255, 255, 192), visor(0, 64, 0);
    alMostrarse([&](QWidget *w) {
        Autor *a = comoAutor(w);
        // Shown first from the calculator, the line is the load step's.
        EXPECT_TRUE(a->Panel3D2->text().endsWith(texto(2062)));
        // The frame's top sits just below the key: the window's client top plus the key's y and
        // height.
        EXPECT_EQ(a->frameGeometry().top(), calc.ventana.geometry().top() + calc.tecla->y() + calc.tecla->height());
        EXPECT_EQ(a->frameGeometry().left(), calc.ventana.frameGeometry().left());
        EXPECT_EQ(fondo(a), cinta);
        EXPECT_EQ(fondo(a->Label1), visor);
        QTest::keyClick(a->Image2, Qt::Key_Escape); // Esc wherever the focus is
    });
    MuestraAutorBajoTecla(calc.tecla, cinta, visor);
    EXPECT_FALSE(ventana<Autor>().isVisible());
}

// The line from a plain call shows in the calculator call that follows, and the calculator's
// colours and place show in the next plain call.
TEST_F(AutorVentana, LoQueDejaUnLlamadorQuedaParaElSiguiente) {
    Calculadora calc;
    const QString linea = nombreAutor() + " " + texto(507);
    alMostrarse([&](QWidget *w) { QTest::keyClick(comoAutor(w)->Command1, Qt::Key_Escape); });
    MuestraAutor({linea});
    alMostrarse([&](QWidget *w) {
        EXPECT_EQ(comoAutor(w)->Panel3D2->text(), linea);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    MuestraAutorBajoTecla(calc.tecla, Qt::white, Qt::gray);
    alMostrarse([&](QWidget *w) {
        Autor *a = comoAutor(w);
        EXPECT_EQ(fondo(a), QColor(Qt::white)); // the calculator's colours and place stay
        EXPECT_EQ(a->frameGeometry().left(), calc.ventana.frameGeometry().left());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    MuestraAutor({linea});
}

// Closing through the close box brings back the design colours, the centred place and the load
// step's line, even after a calculator call.
TEST_F(AutorVentana, ElCuadroDeCierreLaDescartaYVuelveALaDeDiseno) {
    Calculadora calc;
    alMostrarse([&](QWidget *w) { comoAutor(w)->close(); });
    MuestraAutorBajoTecla(calc.tecla, Qt::white, Qt::gray);
    alMostrarse([&](QWidget *w) {
        Autor *a = comoAutor(w);
        EXPECT_EQ(fondo(a), QColor(0, 192, 192));
        EXPECT_EQ(fondo(a->Label1), QColor(255, 255, 128));
        EXPECT_EQ(a->pos(), QPoint(aPixeles((12000 - 3465) / 2.0), aPixeles((9000 - 1995) / 2.0)));
        EXPECT_TRUE(a->Panel3D2->text().endsWith(texto(2062)));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    MuestraAutor();
}
