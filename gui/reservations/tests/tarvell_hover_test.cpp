// Hover help, the ready frame and the booking boxes.
#include "shared/dictionary.h"
#include "tarvell_fixture.h"

#include <QApplication>
#include <QMouseEvent>


namespace {
// A move of the mouse over the window's own surface: a point at the left edge, inside the calendar's
// rounded frame, where no control lies.
void mueveSobreFondo(QWidget *w, QWidget *marco) {
    const QRect r = marco->geometry();
    const QPoint p = r.topLeft() + QPoint(3, r.height() / 2);
    ASSERT_EQ(w->childAt(p), nullptr);
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class Ayuda : public TarvellPrueba {
protected:
    VentanaTarvell *w = nullptr;
    void SetUp() override {
        TarvellPrueba::SetUp();
        fijaHoy(2024, 11, 20); // 11/24 to 02/25 shown
        w = &abreSinClave();
    }
    // Label4 just above the control: same left, top less 1.1 times the label's height before the text.
    void esperaEncima(QWidget *b, const QString &texto) {
        SCOPED_TRACE(b->objectName().toStdString());
        const double alto = twips(w->Label4).height();
        mueveSobre(b);
        EXPECT_FALSE(w->Label4->isHidden());
        EXPECT_EQ(w->Label4->text(), sinTeclaAcceso(texto)); // the caption as read, without "&"
        EXPECT_NEAR(twips(w->Label4).left(), twips(b).left(), 0.01);
        EXPECT_NEAR(twips(w->Label4).top(), twips(b).top() - 1.1 * alto, 0.01);
    }
};

TEST_F(Ayuda, TextosDeLosBotones) {
    const std::pair<QWidget *, int> tabla[] = {
        {w->Command6, 2990},  {w->Command10, 2999}, {w->Command11, 2994}, {w->Command12, 2216},
        {w->Command13, 2991}, {w->Command14, 2295}, {w->Command15, 2063}, {w->Command16, 3008},
        {w->Command17, 3015}, {w->Command18, 3017}, {w->Command19, 3020}, {w->Command2, 2741},
        {w->Command3, 2995},  {w->Command3D1, 2996}, {w->Command7, 506},  {w->Command8[0], 2997},
        {w->Command8[3], 2997}, {w->Command9[2], 2998}};
    for (auto [b, t] : tabla) esperaEncima(b, LeeDiccionario(t, 1));
    // The label keeps its design font and fits its text.
    EXPECT_GE(w->Label4->width(), w->Label4->fontMetrics().horizontalAdvance(w->Label4->text()));
}

TEST_F(Ayuda, BotonesDeMesNombranElMesQueTraen) {
    esperaEncima(w->Command5[1], "03/25");
    esperaEncima(w->Command5[0], "10/24");
    // December last: January of the next year; January first: December of the year before.
    w->MesCal = 9;
    w->AnioCal = 2024;
    w->DibujaMeses();
    esperaEncima(w->Command5[1], "01/25");
    w->MesCal = 1;
    w->AnioCal = 2025;
    w->DibujaMeses();
    esperaEncima(w->Command5[0], "12/24");
}

TEST_F(Ayuda, ElTemporizadorYElFondoOcultanLaEtiqueta) {
    mueveSobre(w->Command6);
    ASSERT_FALSE(w->Label4->isHidden());
    EXPECT_TRUE(w->Timer2->isActive());
    w->Timer2_Timer();
    EXPECT_TRUE(w->Label4->isHidden());
    mueveSobre(w->Command6);
    mueveSobreFondo(w, w->Shape1[1]); // the window's own surface
    EXPECT_TRUE(w->Label4->isHidden());
}

TEST_F(Ayuda, ContadorDeReservas) {
    w->Label6->setText("12");
    esperaEncima(w->Label6, LeeDiccionario(1424, 1));
    w->Timer2_Timer();
    w->Label6->setText("5/12");
    mueveSobre(w->Label6);
    EXPECT_TRUE(w->Label4->isHidden());
}

TEST_F(Ayuda, MarcoListoConLasSieteCajas) {
    const char *textos[7] = {"20/11/24", "21/11/24", "7", "10.00", "0", "NOTA", "12"};
    w->Command6->click(); // new mode: every box empty
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(w->Label1[20]->isHidden()) << i;
        w->Text1[i]->setText(textos[i]);
        EXPECT_EQ(fondo(w->Text1[i]), VentanaTarvell::ColorElegido);
    }
    EXPECT_FALSE(w->Label1[20]->isHidden());
    w->Text1[4]->clear();
    EXPECT_TRUE(w->Label1[20]->isHidden());
    EXPECT_EQ(fondo(w->Text1[4]), 0xFFFFFF);
    // With the approve button hidden (a reservation shown) the seventh box does not show the frame.
    w->Command4->hide();
    w->Text1[4]->setText("0");
    EXPECT_TRUE(w->Label1[20]->isHidden());
}

TEST_F(Ayuda, CajasAlRecibirYPerderElFoco) {
    w->Command6->click();
    w->Text1[5]->setFocus();
    w->Text1_GotFocus(5);
    EXPECT_EQ(w->Text1[5]->text(), LeeDiccionario(2984, 1));
    EXPECT_EQ(fondo(w->Text1[5]), VentanaTarvell::ColorElegido);
    w->Text1[3]->setText("123");
    w->Text1_GotFocus(3);
    EXPECT_EQ(w->Text1[3]->selectedText(), "123");
    w->Text1_LostFocus(3);
    EXPECT_TRUE(w->Text1[3]->selectedText().isEmpty());
    // The dates keep their colour: only boxes 2 and on take the chosen colour on entry.
    w->Text1_GotFocus(0);
    EXPECT_EQ(fondo(w->Text1[0]), 0xFFFFFF);
    // The customer card.
    w->Text2[3]->setText("X");
    EXPECT_EQ(fondo(w->Text2[3]), VentanaTarvell::ColorElegido);
    w->Text2[3]->clear();
    EXPECT_EQ(fondo(w->Text2[3]), 0xFFFFFF);
}

TEST_F(Ayuda, SoloElFondoDeLaVentanaOcultaLaEtiqueta) {
    // Moving on to a box, a list, a check box or the type frame is no move over the window's surface.
    for (QWidget *c : {static_cast<QWidget *>(w->Text1[0]), static_cast<QWidget *>(w->List1[1]),
                       static_cast<QWidget *>(w->SSCheck1[0]), static_cast<QWidget *>(w->Frame1)}) {
        mueveSobre(w->Command6);
        mueveSobre(c);
        EXPECT_FALSE(w->Label4->isHidden()) << c->objectName().toStdString();
    }
    // The rounded frames are drawn on the surface.
    mueveSobreFondo(w, w->Shape1[1]);
    EXPECT_TRUE(w->Label4->isHidden());
}
