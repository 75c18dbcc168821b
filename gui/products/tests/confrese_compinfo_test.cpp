// The configuration dialog as the login needs it (its load step and the password change through the
// prompt dialog), and the directories window's load step.
#include "base/geometry.h"
#include "platform/textfile.h"
#include "products/compinfo.h"
#include "products/confrese.h"
#include "products/directories.h"
#include "shared/dictionary.h"
#include "shared/prompt_dialog.h"
#include "support/fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>

class Configuracion : public ::testing::Test {
protected:
    RaizTemporal raiz;
    void SetUp() override {
        // A fixed screen of 15360 by 11520 twips gives the known scale of 1.28 that these tests
        // expect in both directions.
        Pantalla::fija(QSizeF(15360, 11520));
        reiniciaDirectorios();
        raiz.entrega("cl3$.dat");
        QFile::copy(raiz.host("c/kev/cl3$.dat"), raiz.host("c/kev/cl4$.dat"));
        ajustes();
    }
    void TearDown() override {
        // Discards the windows and empties the wait hook so that no state carries into the next
        // test.
        Ventanas::descartaTodas();
        VentanaConfRese::espera = {};
        Pantalla::fija({});
        reiniciaDirectorios();
    }
    // Splits on CRLF; index 4 is the fifth line, the one compared with Command5's Tag property.
    QStringList lineasClaves() { return QString::fromLatin1(raiz.lee("c/kev/cl4$.dat")).split("\r\n"); }
};

TEST_F(Configuracion, CargaGuardaSoloElHash) {
    VentanaConfRese &c = ventana<VentanaConfRese>();
    EXPECT_EQ(c.windowTitle(), LeeDiccionario(3020, 1));
    EXPECT_EQ(c.Command5->text(), LeeDiccionario(3028, 1));
    EXPECT_EQ(c.Text1[0]->text(), LeeDiccionario(2968, 1));
    // Command5 carries the stored fifth line of the password file in its Tag property.
    EXPECT_EQ(c.Command5->property("Tag").toString(), lineasClaves().value(4));
    EXPECT_TRUE(c.claveCorrecta("TARVE"));
    EXPECT_FALSE(c.claveCorrecta("TARVX"));
    // Scaled by 1.28 in both directions, centred.
    EXPECT_NEAR(twips(&c).width(), 5280 * 1.28, 0.5);
    EXPECT_NEAR(twips(c.Command5).top(), 3120 * 1.28, 0.5);
}

TEST_F(Configuracion, CambioDeClaveConElDialogoDePregunta) {
    // Replaced by a no-op so that any wait the dialog makes returns at once.
    VentanaConfRese::espera = [](int) {};
    VentanaConfRese &c = ventana<VentanaConfRese>();
    const QStringList antes = lineasClaves();
    // The current password, the new one twice, then an answer to the fourth prompt.
    std::deque<QString> respuestas = {"TARVE", "NUEVA", "NUEVA", "X"};
    QStringList preguntas;
    std::vector<bool> ocultas;
    // Polls every 20 ms from inside the modal loops that Command5's click starts, answering each
    // visible prompt in turn.
    QTimer operador;
    operador.setInterval(20);
    QObject::connect(&operador, &QTimer::timeout, [&] {
        auto *p = qobject_cast<VentanaPregunta *>(QApplication::activeModalWidget());
        if (!p || !p->isVisible() || respuestas.empty()) return;
        preguntas << p->Text1->toPlainText();
        ocultas.push_back(p->tecleoOculto());
        QTest::keyClicks(p->Text2, respuestas.front());
        respuestas.pop_front();
        p->Command3D1->click();
    });
    operador.start();
    c.Command5->click();
    operador.stop();
    ASSERT_EQ(preguntas.size(), 4);
    EXPECT_EQ(preguntas[0], LeeDiccionario(3027, 1));
    EXPECT_EQ(preguntas[3], LeeDiccionario(736, 1));
    // The three password prompts hide the typing; the fourth does not.
    EXPECT_EQ(ocultas, std::vector<bool>({true, true, true, false}));
    const QStringList despues = lineasClaves();
    ASSERT_EQ(despues.size(), antes.size());
    // Only the fifth line may change; every other line of the file must stay as it was.
    for (int i = 0; i < antes.size(); ++i) {
        if (i != 4) {
            EXPECT_EQ(despues[i], antes[i]) << i;
        }
    }
    EXPECT_NE(despues[4], antes[4]);
    EXPECT_TRUE(c.claveCorrecta("NUEVA"));
    EXPECT_FALSE(c.claveCorrecta("TARVE"));
    EXPECT_EQ(c.Command5->property("Tag").toString(), despues[4]);
}

TEST_F(Configuracion, DirectoriosAlCargar) {
    raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\menus\r\n\r\n");
    QDir(raiz.host("c/kev")).mkdir("menus");
    VentanaCompInfo &d = ventana<VentanaCompInfo>();
    EXPECT_EQ(d.windowTitle(), LeeDiccionario(1946, 1));
    // The path on the first line gains a trailing backslash, and the empty second line gives an
    // empty client directory.
    EXPECT_EQ(d.DirMenu(), "C:\\Kev\\menus\\");
    EXPECT_EQ(d.DirClientes(), "");
    // Rows the file does not hold come out as c:\kev\, as the eighth box also shows.
    EXPECT_EQ(d.DirMesas(), "c:\\kev\\");
    EXPECT_EQ(d.Text1[7]->text(), "c:\\kev\\");
    EXPECT_EQ(d.Label1[0]->text(), LeeDiccionario(1947, 1));
    EXPECT_EQ(d.Command3[5]->text(), LeeDiccionario(1955, 1));
    // Loading builds the window without showing it.
    EXPECT_TRUE(d.isHidden());
    // Scaled at its design place, not centred.
    EXPECT_NEAR(twips(&d).width(), 6330 * 1.28, 0.5);
    EXPECT_NEAR(twips(&d).left(), 1830, 0.5);
    // 2145 times 1.28 is 2745.6, so controls inside the window move with the scale even though its
    // left edge does not.
    EXPECT_NEAR(twips(d.Text1[3]).left(), 2145 * 1.28, 0.5);
}
