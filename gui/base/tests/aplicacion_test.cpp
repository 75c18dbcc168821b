// The event guard of both programs and the notice of long lock waits.
#include "support/rutas_prueba.h"
#include "base/aplicacion.h"
#include "base/aviso_espera.h"
#include "base/colors.h"
#include "platform/recordfile.h"
#include "shared/tests/dialog_support.h"
#include "support/capturas.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTranslator>

namespace {
QString binario(const char *nombre) { return QString::fromUtf8(TARVELL_BIN_DIR) + "/" + nombre; }

class Guardia : public PruebaDialogos {};
} // namespace

TEST_F(Guardia, UnErrorQueEscapaDeUnManejadorEsElMensajeRojoYElProgramaSigue) {
    // The built guard in a program of its own: a click handler fails twice and a timer handler once;
    // each failure is one red message, and the program's later handlers still run.
    QProcess p;
    p.start(binario("guardia_helper"), {raiz.dir.path()});
    if (!p.waitForFinished(120000)) { // a hang only
        p.kill();
        p.waitForFinished();
        FAIL() << "guardia_helper hangs: " << p.readAllStandardOutput().toStdString();
    }
    const QString salida = QString::fromUtf8(p.readAllStandardOutput()).remove('\r');
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
    const QString clic = "[rojo]\n" + texto(184) + " \n\n61 - " + descripcionError(61) + "\n" + texto(244) +
                         " Prueba - Command1_Click\n\n" + texto(250) + "\n";
    const QString reloj = "[rojo]\n" + texto(184) + " \n\n76 - " + descripcionError(76) + "\n" + texto(244) +
                          " Prueba - Timer1_Timer\n\n" + texto(250) + "\n";
    EXPECT_EQ(salida, clic + reloj + clic + "sigue 2\n");
}

TEST_F(Guardia, LugarYFormaDelMensaje) {
    QWidget w;
    w.setObjectName("ConfRese");
    auto *b = new QPushButton(&w);
    b->setObjectName("Command5");
    auto *t = new QTimer(&w);
    t->setObjectName("Timer1");
    QWidget sinNombre;
    struct Caso {
        QObject *receptor;
        QEvent::Type tipo;
        QString lugar;
    };
    const Caso casos[] = {
        {b, QEvent::MouseButtonRelease, "ConfRese - Command5_Click"},
        {b, QEvent::KeyPress, "ConfRese - Command5_KeyPress"},
        {t, QEvent::Timer, "ConfRese - Timer1_Timer"},
        {&w, QEvent::WindowActivate, "ConfRese - Activate"},
        {&sinNombre, QEvent::Close, "QWidget - Unload"},
    };
    for (const Caso &c : casos) {
        QEvent e(c.tipo);
        EXPECT_EQ(lugarDelError(c.receptor, &e), c.lugar);
    }
    EXPECT_EQ(mensajeErrorGeneral(75, "Error de acceso", "ConfRese - Command5_Click", 2),
              LeeDiccionario(184, 2) + " \r\n\r\n75 - Error de acceso\r\n" + LeeDiccionario(244, 2) +
                  " ConfRese - Command5_Click\r\n\r\n" + LeeDiccionario(250, 2));
}

TEST_F(Guardia, SoloDetieneLosErroresDelSistemaYLosEstandar) {
    QPushButton b;
    b.setObjectName("Command1");
    QEvent e(QEvent::MouseButtonRelease);
    struct FinPrueba {};
    EXPECT_TRUE(entregaGuardada(&b, &e, []() -> bool { throw ErrorSistema(ErrDiscoLleno, "num.dat"); }));
    EXPECT_TRUE(entregaGuardada(&b, &e, []() -> bool { throw std::bad_alloc(); }));
    EXPECT_TRUE(entregaGuardada(&b, &e, []() -> bool { throw std::out_of_range("x"); }));
    EXPECT_FALSE(entregaGuardada(&b, &e, [] { return false; })); // a delivery's own answer passes
    // Anything else (the end of a program in a test) goes on its way.
    EXPECT_THROW(entregaGuardada(&b, &e, []() -> bool { throw FinPrueba{}; }), FinPrueba);
    ASSERT_EQ(mensajes.size(), 3u);
    for (const Mensaje &m : mensajes) EXPECT_EQ(m.color, MensUsu::colorDe(MensajeError));
    EXPECT_TRUE(mensajes[0].texto.contains("61 - " + descripcionError(61)));
    EXPECT_TRUE(mensajes[1].texto.contains("7 - " + descripcionError(7)));
    EXPECT_TRUE(mensajes[2].texto.contains("51 - "));
}

TEST_F(Guardia, AvisoAmarilloMientrasOtraEstacionRetieneElDiccionario) {
    // A second station holds the record of a text; this program's lookup waits for it.
    const QString listo = raiz.host("listo");
    QProcess duenio;
    duenio.start(binario("helper_proc"),
                 {"hold", raiz.dir.path(), "C:\\Kev\\dicterus.dat", QString::number(LargoRegDiccionario), "2991", listo});
    ASSERT_TRUE(duenio.waitForStarted());
    ASSERT_TRUE(esperaHasta([&] { return QFileInfo::exists(listo); }));
    QElapsedTimer t;

    instalaAvisoEspera();
    fijaRetrasoAvisoBloqueo(300);
    // The windows keep running during the wait: this timer looks at the notice and, once it has run a
    // few times with the notice up, lets the other station go.
    int vueltas = 0;
    bool vistoAntes = false, visto = false;
    QString textoAviso;
    QColor color;
    QTimer operador;
    operador.setInterval(20);
    QObject::connect(&operador, &QTimer::timeout, [&] {
        ++vueltas;
        AvisoEspera *a = avisoEsperaInstalado();
        const bool visible = a && a->isVisible();
        if (t.elapsed() < 200) vistoAntes = vistoAntes || visible;
        if (visible && !visto) {
            visto = true;
            textoAviso = a->Text1->text();
            color = a->palette().color(QPalette::Window);
            guardaCaptura(a, "i09_aviso_espera");
        }
        if (visto && vueltas > 5 && duenio.state() == QProcess::Running) duenio.kill();
    });
    t.restart();
    operador.start();
    const QString leido = LeeDiccionario(2990, 1);
    operador.stop();
    fijaAvisoBloqueo({});
    fijaRetrasoAvisoBloqueo(-1);
    duenio.waitForFinished();

    EXPECT_EQ(leido, LeeDiccionario(2990, 1));
    EXPECT_FALSE(leido.isEmpty());
    EXPECT_GT(vueltas, 5);
    EXPECT_FALSE(vistoAntes);
    ASSERT_TRUE(visto);
    EXPECT_EQ(textoAviso, texto(3045) + "\nC:\\Kev\\dicterus.dat");
    EXPECT_EQ(color, QColor(255, 255, 0));
    ASSERT_TRUE(avisoEsperaInstalado());
    EXPECT_FALSE(avisoEsperaInstalado()->isVisible()); // gone when the wait ended
}

TEST_F(Guardia, TextoDelAvisoSinDiccionarioDisponible) {
    // The notice's own record held elsewhere: the built-in wording, in the language.
    ArchivoRegistros otro("C:\\Kev\\dicterus.dat", LargoRegDiccionario);
    otro.bloquea(3046);
    EXPECT_EQ(textoAvisoEspera("reservas.dat", 2), "Waiting for another station to release the file:\nC:\\Kev\\reservas.dat");
    EXPECT_TRUE(textoAvisoEspera("reservas.dat", 1).startsWith(QString::fromUtf8("Esperando que otra estación")));
    otro.desbloquea(3046);
    EXPECT_EQ(textoAvisoEspera("reservas.dat", 2), LeeDiccionario(3045, 2) + "\nC:\\Kev\\reservas.dat");
}

namespace {
// Sees every text that Qt's dialogs ask to translate (installed last, it is asked first) and answers none.
class Sonda : public QTranslator {
public:
    struct Pedido {
        QByteArray contexto, fuente, desambiguacion;
    };
    mutable QList<Pedido> pedidos;
    QString translate(const char *c, const char *f, const char *d, int) const override {
        if (f && *f) pedidos.append({c, f, d});
        return {};
    }
    bool isEmpty() const override { return false; }
};

// Opens the print dialog, its printer's properties (when the printer has them) and the page set-up.
void abreDialogosDeImpresion(const std::function<void(QWidget *)> &mira) {
    QPrinter impresora;
    QPrintDialog imprimir(&impresora);
    imprimir.show();
    QApplication::processEvents();
    mira(&imprimir);
    if (auto *b = imprimir.findChild<QAbstractButton *>("properties"); b && b->isEnabled()) {
        // The properties run modally: looked at, then closed, from inside their own loop.
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget(); w && w != &imprimir) {
                mira(w);
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
            }
        });
        b->click();
    }
    imprimir.hide();
    QPageSetupDialog pagina(&impresora);
    pagina.show();
    QApplication::processEvents();
    mira(&pagina);
}
} // namespace

// The print dialog of the Spanish program asks for no text that neither Qt's Spanish translation nor our
// own has; the English program keeps Qt's texts.
TEST(IdiomaQt, ElDialogoDeImpresionEnteroEnCastellano) {
    QTranslator qt;
    ASSERT_TRUE(qt.load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's translations (qt6-translations-l10n) are missing";
    fijaIdiomaQt(1);
    Sonda sonda;
    QCoreApplication::installTranslator(&sonda);
    QStringList pestanas;
    abreDialogosDeImpresion([&](QWidget *w) {
        for (auto *t : w->findChildren<QTabWidget *>())
            for (int i = 0; i < t->count(); ++i) pestanas << t->tabText(i);
    });
    QCoreApplication::removeTranslator(&sonda);
    EXPECT_FALSE(sonda.pedidos.isEmpty());
    for (const Sonda::Pedido &p : sonda.pedidos)
        EXPECT_FALSE(qt.translate(p.contexto, p.fuente, p.desambiguacion).isEmpty() &&
                     traduccionPropiaQt(p.contexto, p.fuente, p.desambiguacion).isEmpty())
            << p.contexto.constData() << " [" << p.fuente.constData() << "]";
    // The two that Qt 6.4 lacks, as the dialogs show them.
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), "Páginas");
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), "Avanzadas");
    EXPECT_TRUE(pestanas.contains("Copias")) << pestanas.join(", ").toStdString();
    QPrinter impresora;
    QPrintDialog imprimir(&impresora);
    auto *paginas = imprimir.findChild<QAbstractButton *>("pagesRadioButton");
    ASSERT_TRUE(paginas);
    EXPECT_EQ(paginas->text(), "Páginas");

    fijaIdiomaQt(2);
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), "Pages");
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), "Advanced");
}
