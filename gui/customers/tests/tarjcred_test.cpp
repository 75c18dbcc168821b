// The card window from the customer window: read, masked number, typed data saved, the code never
// stored, an out-of-range number told instead of a silent close.
#include "customers/tarjcred.h"
#include "customers/tarjetas.h"
#include "customers/tests/clientes_gui.h"
#include "support/capturas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

namespace {
// Fixture over the customer-window test base whose steps act on the card dialog when the code
// under test opens it.
class PruebaTarjCred : public PruebaClientes {
protected:
    // Queues one step for the next dialog opened. The step fails the test if that dialog is not a
    // TarjCred and otherwise runs f on it. Steps are taken in the order pushed, so each enTarjeta
    // must come before the EditaTarjeta call that opens the window it is meant for.
    void enTarjeta(std::function<void(TarjCred &)> f) {
        pasos.push_back([f](QDialog *d) {
            auto *t = qobject_cast<TarjCred *>(d);
            ASSERT_TRUE(t);
            f(*t);
        });
    }
};
} // namespace

TEST_F(PruebaTarjCred, AltaYLecturaEnmascarada) {
    enTarjeta([this](TarjCred &t) {
        EXPECT_EQ(t.windowTitle(), texto(1437));
        EXPECT_TRUE(t.Label2->isHidden());
        EXPECT_TRUE(t.Command3->isHidden());
        // A customer with no card opens with all four boxes empty.
        for (QLineEdit *b : t.Text1) EXPECT_EQ(b->text(), "");
        QTest::keyClicks(t.Text1[0], "juan perez");
        // The full sixteen digits are typed here; only the later showing masks them.
        QTest::keyClicks(t.Text1[1], "4111222233334444");
        QTest::keyClicks(t.Text1[2], "05/27");
        // The code's box is in its place, closed to typing, and its hover label says the code is never kept.
        EXPECT_FALSE(t.Text1[3]->isEnabled());
        EXPECT_TRUE(t.Text1[3]->isVisible());
        // Sharing the top edge of label 3 shows that the box sits on its own row.
        EXPECT_EQ(t.Text1[3]->geometry().top(), t.Label1[3]->geometry().top());
        // A tooltip request at point (5, 5) inside the disabled box, the same event a hover would
        // send.
        QHelpEvent encima(QEvent::ToolTip, QPoint(5, 5), t.Text1[3]->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(t.Text1[3], &encima);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), texto(3201));
        QToolTip::hideText();
        QTest::keyClicks(t.Text1[3], "123");
        // Typing into the disabled box leaves it empty.
        EXPECT_EQ(t.Text1[3]->text(), "");
        t.Command2->click();
    });
    EditaTarjeta("12");
    ASSERT_TRUE(LeeTarjeta(12));
    // The holder is stored in upper case.
    EXPECT_EQ(LeeTarjeta(12)->titular, "JUAN PEREZ");
    EXPECT_EQ(LeeTarjeta(12)->numero, "4111222233334444");
    // The five bytes from offset 54 of the card file are blanks, so nothing from the code box
    // reached the file.
    EXPECT_EQ(raiz.lee("c/kev/tarjxcli.dat").mid(54, 5), QByteArray(5, ' '));
    EXPECT_FALSE(ventana<TarjCred>().Label2->isHidden());

    // Shown again: the number masked; a change of the holder keeps the stored number.
    enTarjeta([](TarjCred &t) {
        // Twelve asterisks and the last four digits.
        EXPECT_EQ(t.Text1[1]->text(), "************4444");
        EXPECT_EQ(t.Text1[3]->text(), "");
        t.Text1[0]->setFocus();
        // The result MARIA, not JUAN PEREZMARIA, shows that the focused box's old text was
        // replaced.
        QTest::keyClicks(t.Text1[0], "maria");
        t.Command2->click();
    });
    EditaTarjeta("12");
    EXPECT_EQ(LeeTarjeta(12)->titular, "MARIA");
    // The masked text in the box did not overwrite the stored digits.
    EXPECT_EQ(LeeTarjeta(12)->numero, "4111222233334444");
    // Still 59 bytes: the record was rewritten in place, not added a second time.
    EXPECT_EQ(raiz.lee("c/kev/tarjxcli.dat").size(), 59);
}

// Needs no fixture: only a temporary root and loaded settings, then text 3201 read in language 1
// and in language 2.
TEST(TarjCred, TextoDelCodigoNuncaGuardadoEnCadaIdioma) {
    RaizTemporal raiz;
    ajustes();
    const QString es = LeeDiccionario(3201, 1), en = LeeDiccionario(3201, 2);
    EXPECT_TRUE(es.contains(QString::fromUtf8("código de verificación"))) << es.toStdString();
    EXPECT_TRUE(en.contains("verification code")) << en.toStdString();
}

TEST_F(PruebaTarjCred, SinCambiosYFueraDeRango) {
    // No change: closes without opening the file.
    enTarjeta([](TarjCred &t) { t.Command2->click(); });
    // Customer 0 with nothing typed.
    EditaTarjeta("0");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/tarjxcli.dat")));
    // Typed data for a number out of range: a yellow message, the window stays, nothing written.
    enTarjeta([this](TarjCred &t) {
        QTest::keyClicks(t.Text1[0], "x");
        t.Command2->click();
        EXPECT_TRUE(t.isVisible());
        // Exactly one message, text 3200.
        EXPECT_EQ(mensajes, QStringList{texto(3200)});
        // Command1 closes without saving, as the next check confirms.
        t.Command1->click();
    });
    // 40000 is above 32700, the highest customer number.
    EditaTarjeta("40000");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/tarjxcli.dat")));
    // 32700 is a customer.
    enTarjeta([](TarjCred &t) {
        QTest::keyClicks(t.Text1[0], "ultimo");
        // Return saves the same way Command2 does.
        QTest::keyClick(&t, Qt::Key_Return);
    });
    EditaTarjeta("32700");
    EXPECT_EQ(LeeTarjeta(32700)->titular, "ULTIMO");
}

TEST_F(PruebaTarjCred, CamposDeAnchoCompletoEnterosYTecleoLimitado) {
    // Exactly as wide as the holder field, so the box is full when it opens.
    const QString titular = "JUAN CARLOS DE LA SANTISIMA T"; // 29: the whole field
    GrabaTarjeta(8, titular, QString("4111222233334444"), "12/29");
    enTarjeta([&titular](TarjCred &t) {
        EXPECT_EQ(t.Text1[0]->text(), titular);
        EXPECT_EQ(t.Text1[1]->text(), "************4444");
        EXPECT_EQ(t.Text1[2]->text(), "12/29");
        t.Text1[2]->setFocus();
        t.Text1[2]->end(false);
        // With the cursor after "12/29" the extra digit is refused: the box holds five characters.
        QTest::keyClicks(t.Text1[2], "9");
        EXPECT_EQ(t.Text1[2]->text(), "12/29");
        t.Text1[0]->selectAll();
        QTest::keyClicks(t.Text1[0], QString(35, 'x'));
        // 35 characters typed over the selection keep only 29, upper-cased.
        EXPECT_EQ(t.Text1[0]->text(), QString(29, 'X'));
        t.Command2->click();
    });
    EditaTarjeta("8");
    EXPECT_EQ(LeeTarjeta(8)->titular, QString(29, 'X'));
    // The number stays whole although the box showed it masked.
    EXPECT_EQ(LeeTarjeta(8)->numero, "4111222233334444");
    EXPECT_EQ(LeeTarjeta(8)->vence, "12/29");
}

TEST_F(PruebaTarjCred, EscNoGraba) {
    enTarjeta([](TarjCred &t) {
        QTest::keyClicks(t.Text1[0], "nadie");
        // Escape closes without writing, so customer 5 has no card afterwards.
        QTest::keyClick(&t, Qt::Key_Escape);
    });
    EditaTarjeta("5");
    EXPECT_FALSE(LeeTarjeta(5));
    enTarjeta([](TarjCred &t) {
        // Picture of the empty card window; Command1 then closes it.
        guardaCaptura(&t, "i16a_tarjcred");
        t.Command1->click();
    });
    EditaTarjeta("5");
}
