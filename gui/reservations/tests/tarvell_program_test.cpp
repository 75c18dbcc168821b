// The program as a whole on a fresh data folder set up from the delivered data: in this process with
// the real prompt dialog, and the built program started as its own process.
#include "support/rutas_prueba.h"
#include "help/helpwindow.h"
#include "products/confrese.h"
#include "shared/dictionary.h"
#include "shared/prompt_dialog.h"
#include "platform/textfile.h"
#include "tarvell_fixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace {
// A fresh root made by the set-up script from the built data.
void preparaRaiz(const QString &raiz) {
    QProcess p;
    p.start("bash", {QString::fromUtf8(TARVELL_SOURCE_DIR) + "/scripts/setup-data.sh", QString::fromUtf8(TARVELL_DATA_OUT), raiz});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
} // namespace

class Programa : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void TearDown() override {
        Ventanas::descartaTodas();
        fijaTerminaPrograma({});
        fijaCargaAjustes({});
        fijaAbreAyuda({});
        VentanaTarvell::espera = {};
        reiniciaAjustes();
        reiniciaDirectorios();
        Reloj::fija({});
        QDir::setCurrent(QDir::tempPath());
    }
};

TEST_F(Programa, ArranqueConLaClaveEntregada) {
    const QString raiz = dir.path() + "/datos";
    preparaRaiz(raiz);
    Rutas::fijaRaiz(raiz);
    reiniciaAjustes();
    reiniciaDirectorios();
    Reloj::fija([] { return QDateTime(QDate(2024, 11, 20), QTime(10, 11, 12)); });
    VentanaTarvell::espera = [](int) {};
    fijaTerminaPrograma([](int c) { throw FinPrograma{c}; });

    // The operator answers the prompt: a wrong password, then the delivered one.
    std::deque<QString> respuestas = {"AAAAA", "TARVE"};
    QStringList preguntas;
    bool oculta = true;
    bool principalHabilitada = false;
    QTimer operador;
    operador.setInterval(20);
    QObject::connect(&operador, &QTimer::timeout, [&] {
        auto *p = qobject_cast<VentanaPregunta *>(QApplication::activeModalWidget());
        if (!p || !p->isVisible() || respuestas.empty()) return;
        preguntas << p->Text1->toPlainText();
        oculta = oculta && p->tecleoOculto();
        principalHabilitada = principalHabilitada || ventana<VentanaTarvell>().isEnabled();
        QTest::keyClicks(p->Text2, respuestas.front().toLower());
        respuestas.pop_front();
        p->Command3D1->click();
    });
    operador.start();
    IniciaTarvell();
    operador.stop();

    ASSERT_EQ(preguntas.size(), 2);
    EXPECT_EQ(preguntas[0], preguntas[1]);
    EXPECT_TRUE(preguntas[0].startsWith(LeeDiccionario(3027, 1)));
    EXPECT_TRUE(oculta);
    EXPECT_FALSE(principalHabilitada);
    VentanaTarvell &w = ventana<VentanaTarvell>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());
    // Today's month first, today marked, the dictionary's captions, the clock, the two product lists.
    EXPECT_EQ(w.Label1[0]->property("Tag").toString(), "11/24");
    EXPECT_EQ(colorFondo(w.Label11[CeldaDeFecha(w.Columnas, 20, 11, 2024)]), VentanaTarvell::ColorHoy);
    EXPECT_EQ(w.Command6->text(), LeeDiccionario(2990, 1));
    EXPECT_TRUE(w.Timer1->isActive());
    w.Timer1_Timer(); // a tick
    EXPECT_EQ(w.Label7[1]->text(), "10:11:12");
    EXPECT_FALSE(w.List1[1]->isHidden());
    EXPECT_TRUE(w.List1[0]->isHidden());
    EXPECT_EQ(w.Option1[1]->text(), LeeDiccionario(2969, 1));
    // The password file was made from the delivered copy; its fifth line is a hash.
    const QStringList lineas = QString::fromLatin1(leeArchivo("C:\\Kev\\cl4$.dat")).split("\r\n");
    EXPECT_TRUE(lineas.value(4).startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(QString::fromLatin1(leeArchivo("C:\\Kev\\cl4$.dat")).contains("TARVE"));
}

TEST_F(Programa, ElProgramaConstruidoArrancaYPideLaClave) {
    const QString raiz = dir.path() + "/datos";
    preparaRaiz(raiz);
    QProcess tarvell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVELL_ROOT", raiz);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tarvell.setProcessEnvironment(env);
    tarvell.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/tarvell", {});
    ASSERT_TRUE(tarvell.waitForStarted(10000));
    // The start-up runs to its end: the password file made from the delivered copy, the reservation
    // types' file created by the first activation; then the program stays up, waiting at the prompt.
    const QString cl4 = raiz + "/c/kev/cl4$.dat", norehor = raiz + "/c/kev/norehor.txt";
    esperaHasta([&] { return QFile::exists(cl4) && QFile::exists(norehor); });
    EXPECT_TRUE(QFile::exists(cl4));
    EXPECT_TRUE(QFile::exists(norehor));
    EXPECT_FALSE(tarvell.waitForFinished(2500)) << tarvell.readAllStandardError().toStdString();
    EXPECT_EQ(tarvell.state(), QProcess::Running);
    QFile a(cl4), b(raiz + "/c/kev/cl3$.dat");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    tarvell.terminate(); // ends normally, its own folders with it
    if (!tarvell.waitForFinished(120000)) tarvell.kill();
    tarvell.waitForFinished();
}
