// Every print command of both programs, with no printer installed (also right after a print dialog was
// cancelled), with a printer that refuses the job (a PDF whose folder does not exist, so that the painter
// cannot begin), and on a real print server of the test's own whose queue refuses jobs, is stopped or
// vanishes, or whose server stops or freezes during the print: the operator reads one message that says
// so, with advice the command can follow, in the program's language, nothing reaches paper or a file,
// and Qt writes no warning of a painter or printer to the terminal; a frozen server holds the windows for
// none of it. On a queue that takes jobs every command prints, on the queue's paper, and a job that its
// queue takes but cannot print is told.
#include "customers/busqcoin.h"
#include "customers/estadcli.h"
#include "help/helpwindow.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/cola_cups.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/text_editor.h"
#include "support/capturas.h"
#include "support/servidor_cups.h"
#include "support/servidor_guionado.h"
#include "support/x11_prueba.h"
#include "base/aviso_inicio.h"
#include "tools/calculator.h"
#include "tools/graficar.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QAbstractItemView>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintEngine>
#include <QStandardPaths>
#include <QThread>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/ipp.h>

#include <functional>
#include <optional>
#include <sched.h>
#include <map>
#include <vector>

namespace {

QStringList avisosQt;
void anotaAviso(QtMsgType, const QMessageLogContext &, const QString &m) { avisosQt << m; }

enum class Modo {
    SinImpresora,
    Rechaza,
    Cancelado,
    ColaNoAcepta,
    ColaDetenida,
    ColaNoExiste,
    ServidorParado,
    ServidorCongelado,
    ColaAcepta,
};
bool deCola(Modo m) { return m >= Modo::ColaNoAcepta; }
const char *nombreModo(Modo m) {
    switch (m) {
    case Modo::SinImpresora: return "SinImpresora";
    case Modo::Rechaza: return "Rechaza";
    case Modo::Cancelado: return "DialogoCanceladoSinImpresora";
    case Modo::ColaNoAcepta: return "ColaQueNoAcepta";
    case Modo::ColaDetenida: return "ColaDetenida";
    case Modo::ColaNoExiste: return "ColaQueDesaparece";
    case Modo::ServidorParado: return "ServidorQueSePara";
    case Modo::ServidorCongelado: return "ServidorQueSeCongela";
    case Modo::ColaAcepta: return "ColaQueAcepta";
    }
    return "";
}
const QString Cola = QStringLiteral("mostrador");

// The PDF files below a folder (its whole tree).
QStringList pdfsBajo(const QString &carpeta) {
    QStringList r;
    QDirIterator it(carpeta, {"*.pdf", "*.PDF"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next();
    return r;
}

// The whole screen, for people to look at (TARVELL_CAPTURAS), once 'w' is on it: where a window manager
// runs, its frames and which window is in front show too.
void capturaPantalla(QWidget *w, const QString &nombre) {
    if (qEnvironmentVariableIsEmpty("TARVELL_CAPTURAS")) return;
    if (!QTest::qWaitForWindowExposed(w, 5000)) return;
    QTest::qWait(300); // the window manager's frame drawn
    const QSize s = w->screen()->size();
    guardaCaptura(w->screen()->grabWindow(0).toImage(), QString("%1-%2x%3").arg(nombre).arg(s.width()).arg(s.height()));
}

class ImpresionFallida;
struct Comando {
    const char *nombre;
    std::function<void(ImpresionFallida &)> imprime;
};
// The statistics' prints have no print dialog: their advice cannot be a PDF file.
bool conDialogo(const QString &comando) { return !comando.startsWith("EstadCli"); }

class ImpresionFallida : public TarvellPrueba, public ::testing::WithParamInterface<Modo> {
protected:
    QTemporaryDir carpeta, intercambio;
    QString pdfImposible; // a file in a folder that does not exist
    QStringList avisos;   // the message windows and boxes shown, in order
    // What the test does in a window shown modally; it is hidden afterwards.
    std::function<void(QDialog *)> enVentana;
    QtMessageHandler anterior = nullptr;
    QStringList propuestos; // the files that the real print dialogs proposed before they were cancelled
    static inline std::unique_ptr<ServidorCups> servidor;

    static void TearDownTestSuite() { servidor.reset(); }

    void SetUp() override {
        if (deCola(GetParam())) {
            if (const QString f = ServidorCups::falta(); !f.isEmpty()) GTEST_SKIP() << f.toStdString();
            if (!servidor) servidor = std::make_unique<ServidorCups>();
            if (!servidor->enMarcha()) GTEST_SKIP() << "no print server: " << servidor->error().toStdString();
        }
        // A temporary folder of this test's own: the checks that no job file or PDF is left do not see
        // those of the print tests that ctest runs beside it, nor of other programs.
        temporalAnterior = qgetenv("TMPDIR");
        temporal = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(temporal->isValid());
        qputenv("TMPDIR", QFile::encodeName(temporal->path()));
        TarvellPrueba::SetUp();
        for (const char *n : {"ayuda.rsv", "ayuda.rsi", "ayuda.cal"}) raiz.entrega(n);
        qputenv(VariableIntercambio, intercambio.path().toLocal8Bit());
        pdfImposible = carpeta.filePath("no/hay/tal/carpeta/listado.pdf");
        // The print dialog, where a command shows one, is accepted with the printer as it is (a queue
        // that vanishes, or a server that stops or freezes, does so while the operator is in the dialog).
        fijaDialogoImprimir([this](int &) {
            interrumpe();
            return true;
        });
        // A frozen server is told after a short bound here.
        if (GetParam() == Modo::ServidorCongelado) fijaLimiteCola(1500);
        if (GetParam() == Modo::Rechaza) {
            fijaImpresora([this] { return impresoraPdf(pdfImposible); });
        } else if (deCola(GetParam())) {
            fijaImpresora({}); // the real printer, on the test's own print server
            GrabaWinIni("Windows", "device", Cola);
        } else {
            fijaImpresorasInstaladas([] { return QStringList(); });
            fijaImpresora({});
        }
        fijaManejadorModal([this](QDialog *d) -> int {
            if (auto *m = qobject_cast<MensUsu *>(d)) avisos << m->mensaje();
            else if (auto *b = qobject_cast<QMessageBox *>(d)) avisos << b->text();
            else if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
                propuestos << pd->printer()->outputFileName();
                if (!qEnvironmentVariableIsEmpty("TARVELL_CAPTURAS")) {
                    pd->show();
                    capturaPantalla(pd, QString("dialogo-imprimir-%1").arg(nombreModo(GetParam())));
                    pd->hide();
                }
                return QDialog::Rejected;
            } else if (enVentana) {
                d->show();
                enVentana(d);
                d->hide();
            } else ADD_FAILURE() << "unexpected window " << d->objectName().toStdString();
            return 0;
        });
        avisosQt.clear();
        anterior = qInstallMessageHandler(anotaAviso);
    }
    std::unique_ptr<QTemporaryDir> temporal;
    QByteArray temporalAnterior;
    void TearDown() override {
        if (temporal) {
            if (temporalAnterior.isEmpty()) qunsetenv("TMPDIR");
            else qputenv("TMPDIR", temporalAnterior);
            temporal.reset();
        }
        qInstallMessageHandler(anterior);
        fijaManejadorModal({});
        fijaDialogoImprimir({});
        fijaImpresora({});
        fijaImpresorasInstaladas({});
        fijaLimiteCola(0);
        if (servidor) servidor->arranca(); // thawed, and running again, for the next test
        qunsetenv(VariableIntercambio);
        TarvellPrueba::TearDown();
    }
    QString texto(int n) const { return LeeDiccionario(n, ajustes().idiomaNumero()); }
    // The message, and the advice that the command can follow: a print with a dialog can go to a file.
    QString esperado(bool dialogo = true) const {
        const QString consejo = "\r\n\r\n" + texto(dialogo ? 3303 : 3545);
        switch (GetParam()) {
        case Modo::SinImpresora:
        case Modo::Cancelado: return texto(3300) + "\r\n\r\n" + texto(dialogo ? 3302 : 3544);
        case Modo::Rechaza: return texto(3301).replace("%1", QDir::toNativeSeparators(pdfImposible)) + consejo;
        case Modo::ColaNoAcepta: return texto(3470).replace("%1", Cola) + consejo;
        case Modo::ColaDetenida: return texto(3471).replace("%1", Cola) + consejo;
        case Modo::ColaNoExiste: return texto(3472).replace("%1", Cola) + consejo;
        case Modo::ServidorParado: return texto(3551).replace("%1", Cola) + "\r\n\r\n" + texto(3552);
        case Modo::ServidorCongelado: return texto(3540).replace("%1", Cola) + "\r\n\r\n" + texto(3541);
        case Modo::ColaAcepta: break;
        }
        return {};
    }
    // What happens to the queue while the operator is in the print dialog, or during a print without one.
    void interrumpe() {
        switch (GetParam()) {
        case Modo::ColaNoExiste: quitaCola(); break;
        case Modo::ServidorParado: servidor->para(); break;
        case Modo::ServidorCongelado: servidor->congela(); break;
        default: break;
        }
    }
    // The queue as the mode wants it, made anew for each command.
    void preparaCola() {
        if (!deCola(GetParam())) return;
        ASSERT_TRUE(servidor->arranca()) << servidor->error().toStdString();
        servidor->quita(Cola);
        ASSERT_TRUE(servidor->creaCola(Cola));
        if (GetParam() == Modo::ColaNoAcepta) {
            ASSERT_TRUE(servidor->rechaza(Cola));
        }
        if (GetParam() == Modo::ColaDetenida) {
            ASSERT_TRUE(servidor->detiene(Cola));
        }
    }
    void quitaCola() { EXPECT_TRUE(servidor->quita(Cola)); }
    // A command with no print dialog. A queue that vanishes, or a server that stops, waits for the printer
    // to be taken: the print lets the windows run while it asks the server whether it answers, before it
    // takes the printer. A server freezes before the print asks: frozen at the next turn of the windows,
    // it could freeze just after it answered that question and before Qt's own unbounded ones as the
    // printer is made, which would then wait for it for good.
    void sinDialogo() {
        if (GetParam() == Modo::ServidorCongelado) {
            interrumpe();
            return;
        }
        if (GetParam() != Modo::ColaNoExiste && GetParam() != Modo::ServidorParado) {
            QMetaObject::invokeMethod(qApp, [this] { interrumpe(); }, Qt::QueuedConnection);
            return;
        }
        auto *espera = new QTimer(qApp);
        espera->setInterval(0);
        QObject::connect(espera, &QTimer::timeout, espera, [this, espera] {
            if (!impresoraTomada()) return;
            espera->stop();
            espera->deleteLater();
            interrumpe();
        });
        espera->start();
    }
    // A real print dialog, cancelled: the tape's, or the chart's.
    void cancelaDialogo(bool grafico) {
        fijaDialogoImprimir({});
        propuestos.clear();
        if (grafico) {
            enVentana = [](QDialog *d) {
                if (auto *g = qobject_cast<Graficar *>(d)) g->Command1->click();
            };
            MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}}, QString("Consumos"));
            enVentana = {};
        } else {
            MuestraCalculator();
            Calculator &c = ventana<Calculator>();
            for (int d : {4, 2}) c.Number[d]->click();
            c.Operator[4]->click();
            c.Command3D2->click();
            c.hide();
        }
        fijaDialogoImprimir([](int &) { return true; });
        // The dialog proposed a file, and cancelling it said nothing.
        ASSERT_EQ(propuestos.size(), 1);
        EXPECT_FALSE(propuestos[0].isEmpty());
        EXPECT_EQ(avisos, QStringList());
    }
    void escribeListado(const QByteArray &b) {
        QFile f(intercambio.filePath("texto"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    std::vector<Comando> todos();
    // The print command of that name, as the operator reaches it.
    void imprime(const char *nombre) {
        for (const Comando &k : todos())
            if (qstrcmp(k.nombre, nombre) == 0) k.imprime(*this);
    }
    bool consumosPropios = false; // a test wrote the statistics' lines itself
    void consumos() {
        if (consumosPropios) return;
        raiz.escribe("c/kev/evc7.dat", "Fecha: 01/02/26\r\n    2 AGUA                      3\r\nCaja 1 Total:  10.50\r\n" +
                                          QByteArray(39, '-') + "\r\n");
    }
    Lunde &visor() {
        escribeListado("LISTADO DE RESERVAS\r\n 15/03/24  18/03/24  ACOSTA 25   |2\r\n 16/03/24  17/03/24  BENITEZ 4   |3\r\n");
        Lunde &w = ventana<Lunde>();
        w.resize(800, 600);
        w.show();
        QApplication::processEvents();
        return w;
    }
};

// The print commands, each as an operator reaches it.
class Comandos : public ImpresionFallida {};

std::vector<Comando> ImpresionFallida::todos() {
    return {
        {"Lunde/marcadas",
         [](ImpresionFallida &p) {
             Lunde &w = p.visor();
             w.List1->selectionModel()->select(w.Modelo->index(1), QItemSelectionModel::Select);
             w.Command3D1->click();
             EXPECT_TRUE(w.List1->isVisible());
             EXPECT_TRUE(w.Command3D1->isEnabled());
         }},
        {"Lunde/todo",
         [](ImpresionFallida &p) {
             Lunde &w = p.visor();
             w.Command3D3->click();
             EXPECT_TRUE(w.List1->isVisible());
         }},
        {"AyuForm",
         [](ImpresionFallida &p) {
             instalaAyuda();
             ajustes().ExtAyuda = "rsv";
             ajustes().TemaAyuda = "1";
             p.enVentana = [](QDialog *d) {
                 if (auto *a = qobject_cast<AyuForm *>(d)) a->Command3D3->click();
             };
             MuestraAyuda();
         }},
        {"Editor",
         [](ImpresionFallida &p) {
             p.raiz.escribe("c/kev/notas.txt", "Primera nota\r\nSegunda nota\r\n");
             p.enVentana = [](QDialog *d) {
                 if (auto *e = qobject_cast<Editor *>(d)) e->Command3D2->click();
             };
             EditaArchivo("notas.txt", QString("notas.txt"));
         }},
        {"Calculator",
         [](ImpresionFallida &) {
             MuestraCalculator();
             Calculator &c = ventana<Calculator>();
             for (int d : {4, 2}) c.Number[d]->click();
             c.Operator[4]->click();
             ASSERT_GT(c.List1->count(), 0);
             c.Command3D2->click();
             EXPECT_TRUE(c.List1->isVisible());
             c.hide();
         }},
        {"EstadCli/Imprime",
         [](ImpresionFallida &p) {
             p.consumos();
             p.enVentana = [&p](QDialog *d) {
                 if (auto *e = qobject_cast<EstadCli *>(d)) {
                     p.sinDialogo();
                     e->Command1->click();
                     EXPECT_TRUE(e->List1->isVisible());
                 }
             };
             MuestraConsumos(" 7 - FERNANDEZ MARIA", "7");
         }},
        {"EstadCli/Parcial",
         [](ImpresionFallida &p) {
             p.consumos();
             p.enVentana = [&p](QDialog *d) {
                 if (auto *e = qobject_cast<EstadCli *>(d)) {
                     p.sinDialogo();
                     e->List1->item(1)->setSelected(true);
                     e->Command4->click();
                 }
             };
             MuestraConsumos(" 7 - FERNANDEZ MARIA", "7");
         }},
        {"BusqCoin/Imprime",
         [](ImpresionFallida &p) {
             p.enVentana = [](QDialog *d) {
                 if (auto *b = qobject_cast<BusqCoin *>(d)) b->Command2->click();
             };
             EligeCoincidencia({"CLIENTES ||", "   12 PEREZ JUAN", "   13 GOMEZ ANA"});
         }},
        {"BusqCoin/Parcial",
         [](ImpresionFallida &p) {
             p.enVentana = [](QDialog *d) {
                 if (auto *b = qobject_cast<BusqCoin *>(d)) {
                     b->List1->clearSelection(); // the window marks the first line as it opens
                     b->List1->item(2)->setSelected(true);
                     b->Command4->click();
                 }
             };
             EligeCoincidencia({"CLIENTES ||", "   12 PEREZ JUAN", "   13 GOMEZ ANA"});
         }},
        {"Graficar",
         [](ImpresionFallida &p) {
             p.enVentana = [](QDialog *d) {
                 if (auto *g = qobject_cast<Graficar *>(d)) g->Command1->click();
             };
             MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}}, QString("Consumos"));
         }},
};
}

TEST_P(Comandos, UnAvisoClaroYNingunoDeQt) {
    const QStringList antes = pdfsBajo(QDir::homePath()) + pdfsBajo(QDir::currentPath()) + pdfsBajo(QDir::tempPath());
    bool grafico = false;
    for (const Comando &c : todos()) {
        SCOPED_TRACE(c.nombre);
        avisos.clear();
        avisosQt.clear();
        enVentana = {};
        preparaCola();
        if (GetParam() == Modo::Cancelado) {
            cancelaDialogo(grafico = !grafico);
            Ventanas::descartaTodas();
        }
        // The windows keep answering while the print waits for the server: a timer fires, and finds
        // the wait cursor shown, while the call is in progress.
        int conCursor = 0;
        QTimer latido;
        QObject::connect(&latido, &QTimer::timeout, [&] {
            if (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
                ++conCursor;
        });
        latido.start(20);
        c.imprime(*this);
        latido.stop();
        if (GetParam() == Modo::ServidorCongelado) {
            EXPECT_GT(conCursor, 0);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(avisos, QStringList{esperado(conDialogo(c.nombre))});
        for (const QString &a : avisosQt)
            EXPECT_FALSE(a.contains("Paint") || a.contains("Print") || a.contains("Pdf")) << a.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdfImposible));
        for (const QString &f : propuestos) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        if (servidor) {
            EXPECT_EQ(servidor->trabajos(), QStringList()); // nothing reached the device
        }
        // The next job starts afresh: it fails the same way and says so again.
        if (QString(c.nombre) == "Calculator") {
            avisos.clear();
            preparaCola();
            ventana<Calculator>().Command3D2->click();
            EXPECT_EQ(avisos, QStringList{esperado()});
        }
        Ventanas::descartaTodas();
    }
    // No PDF appeared anywhere: not in the home folder, the working folder, nor a temporary file left
    // (other programs may remove theirs meanwhile).
    QStringList nuevos;
    for (const QString &f : pdfsBajo(QDir::homePath()) + pdfsBajo(QDir::currentPath()) + pdfsBajo(QDir::tempPath()))
        if (!antes.contains(f)) nuevos << f;
    EXPECT_EQ(nuevos, QStringList());
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({"tarvell-trabajo-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The message in English for the English program.
TEST_P(Comandos, EnIngles) {
    grabaValores("idamostr.dat", {2});
    reiniciaAjustes();
    ASSERT_EQ(ajustes().idiomaNumero(), 2);
    preparaCola();
    todos()[0].imprime(*this);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0], esperado());
    const char *clave = "failed";
    switch (GetParam()) {
    case Modo::SinImpresora:
    case Modo::Cancelado: clave = "No printer is installed"; break;
    case Modo::ColaNoAcepta: clave = "not accepting jobs"; break;
    case Modo::ColaDetenida: clave = "is stopped"; break;
    case Modo::ColaNoExiste: clave = "no longer exists"; break;
    case Modo::ServidorParado:
    case Modo::ServidorCongelado: clave = "does not answer"; break;
    default: break;
    }
    EXPECT_TRUE(avisos[0].contains(clave)) << avisos[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fallan, Comandos,
                         ::testing::Values(Modo::SinImpresora, Modo::Rechaza, Modo::Cancelado, Modo::ColaNoAcepta,
                                           Modo::ColaDetenida, Modo::ColaNoExiste, Modo::ServidorParado,
                                           Modo::ServidorCongelado),
                         [](const ::testing::TestParamInfo<Modo> &i) { return nombreModo(i.param); });

} // namespace

namespace {

// The jobs that reached the test server's device, once there are at least n (or a minute has passed).
QStringList esperaTrabajos(const ServidorCups &s, int n) {
    QDeadlineTimer limite(60000);
    QStringList t;
    while ((t = s.trabajos()).size() < n && !limite.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return t;
}

QString textoPdf(const QString &archivo) {
    QProcess p;
    p.start("pdftotext", {"-layout", archivo, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The options a job reached the device with: its copies and options, without what differs per job.
QStringList opcionesTrabajo(const QString &trabajo) {
    QFile f(trabajo + ".opciones");
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList o = QString::fromUtf8(f.readAll()).simplified().split(' ');
    o.removeIf([](const QString &x) {
        return x.startsWith("job-uuid=") || x.startsWith("time-at-") || x.startsWith("date-time-at-") ||
               x.startsWith("document-name-supplied=") || x.startsWith("job-originating-host-name=");
    });
    return o;
}

// On a queue that takes jobs every command prints: each job reaches the device as a PDF with the
// command's text, and the operator is told nothing.
class Imprimen : public ImpresionFallida {
protected:
    // One print, as 'imprime' makes it, and its job waited for: the file that reached the device; empty, with
    // the test failed, when the operator was told something or not exactly one job came.
    QString unTrabajo(const std::function<void()> &imprime) {
        const qsizetype antes = servidor->trabajos().size();
        avisos.clear();
        enVentana = {};
        imprime();
        EXPECT_EQ(avisos, QStringList());
        const QStringList t = esperaTrabajos(*servidor, int(antes) + 1);
        EXPECT_EQ(t.size(), antes + 1);
        return t.size() == antes + 1 ? t.last() : QString();
    }
    QString unTrabajo(const char *comando) { return unTrabajo([&] { imprime(comando); }); }
};

// What each command's job says (pdftotext's layout makes runs of blanks one): texts it holds and texts
// it must not hold; the chart is a picture, with no text.
struct Contenido {
    QStringList tiene, noTiene;
};
Contenido contenido(const QString &comando) {
    if (comando == "Lunde/marcadas") return {{"ACOSTA 25"}, {"BENITEZ"}}; // the marked row only
    if (comando == "Lunde/todo") return {{"ACOSTA 25", "BENITEZ 4"}, {}};
    if (comando == "AyuForm") return {{}, {}};
    if (comando == "Editor") return {{"Primera nota", "Segunda nota"}, {}};
    if (comando == "Calculator") return {{"42"}, {}};
    if (comando == "EstadCli/Imprime") return {{"2 AGUA 3", "Caja 1 Total: 10.50"}, {}};
    if (comando == "EstadCli/Parcial") return {{"2 AGUA 3"}, {"Caja 1 Total"}};
    if (comando == "BusqCoin/Imprime") return {{"PEREZ JUAN", "GOMEZ ANA"}, {}};
    if (comando == "BusqCoin/Parcial") return {{"GOMEZ ANA"}, {"PEREZ JUAN"}};
    return {};
}

// The pictures a PDF holds (pdfimages' list, one line each).
int imagenesPdf(const QString &archivo) {
    QProcess p;
    p.start("pdfimages", {"-list", archivo});
    p.waitForFinished(60000);
    return int(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

TEST_P(Imprimen, CadaComandoLlegaALaCola) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfimages").isEmpty())
        GTEST_SKIP() << "pdftotext or pdfimages (poppler-utils) is missing";
    qsizetype hechos = servidor->trabajos().size();
    for (const Comando &c : todos()) {
        SCOPED_TRACE(c.nombre);
        avisos.clear();
        enVentana = {};
        preparaCola();
        c.imprime(*this);
        EXPECT_EQ(avisos, QStringList());
        // Exactly one job, this command's: the next one waits for it.
        QStringList t = esperaTrabajos(*servidor, int(hechos) + 1);
        ASSERT_EQ(t.size(), hechos + 1);
        hechos = t.size();
        const QString nombre(c.nombre);
        const QString texto = textoPdf(t.last()).simplified();
        if (nombre == "Graficar") {
            EXPECT_GE(imagenesPdf(t.last()), 1);
        } else {
            EXPECT_FALSE(texto.isEmpty());
            const Contenido e = contenido(nombre);
            for (const QString &x : e.tiene) EXPECT_TRUE(texto.contains(x)) << x.toStdString() << " in " << texto.toStdString();
            for (const QString &x : e.noTiene) EXPECT_FALSE(texto.contains(x)) << x.toStdString() << " in " << texto.toStdString();
        }
        Ventanas::descartaTodas();
    }
    // Nothing more arrived late, and no job file of ours stayed behind.
    EXPECT_EQ(servidor->trabajos().size(), hechos);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({"tarvell-trabajo-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// What the operator chose in the print dialog reaches the queue as Qt's own submission would pass it:
// the same job printed through Qt alone and through the programs' printer arrive with the same options.
TEST_P(Imprimen, LasOpcionesDelDialogo) {
    preparaCola();
    const int antes = int(servidor->trabajos().size());
    auto elige = [](QPrinter &p) {
        p.setCopyCount(2);
        p.setCollateCopies(true);
        p.setDuplex(QPrinter::DuplexLongSide);
        p.setPageOrientation(QPageLayout::Landscape);
        p.setPageSize(QPageSize(QPageSize::A5));
        // The queue options as the dialog leaves them in Qt's engine for CUPS (its key 0xfe00).
        p.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                     QStringList{"page-ranges", "1-2", "number-up", "2"});
    };
    {
        QPrinter qt(QPrinter::HighResolution);
        qt.setPrinterName(Cola);
        elige(qt);
        QPainter p(&qt);
        p.drawText(100, 100, "Qt");
    }
    const QStringList deQt = esperaTrabajos(*servidor, antes + 1);
    ASSERT_EQ(deQt.size(), antes + 1);

    // The real dialog, answered with the same choices.
    fijaDialogoImprimir({});
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
            elige(*pd->printer());
            return QDialog::Accepted;
        }
        if (auto *m = qobject_cast<MensUsu *>(d)) avisos << m->mensaje();
        return 0;
    });
    nombraTrabajo(QString("Opciones"));
    int copias = 0;
    ASSERT_TRUE(dialogoImprimir(copias));
    EXPECT_EQ(copias, 2);
    impresora().Print("Tarvell");
    terminaImpresion();
    EXPECT_EQ(avisos, QStringList());
    const QStringList t = esperaTrabajos(*servidor, antes + 2);
    ASSERT_EQ(t.size(), antes + 2);
    const QStringList deQtOpciones = opcionesTrabajo(t[antes]), nuestras = opcionesTrabajo(t[antes + 1]);
    EXPECT_EQ(nuestras, deQtOpciones);
    // (The test's queue has no duplex unit: Qt asks one-sided of it, and so do we.)
    for (const char *o : {"copies=2", "Collate", "media=A5", "page-ranges=1-2", "number-up=2"})
        EXPECT_TRUE(nuestras.contains(o)) << o << " in " << nuestras.join(' ').toStdString();
}

// A queue that takes the job but whose device fails it: the queue stops with the job (its default
// policy), aborts it, or holds it for a later try; the operator is told once, after the job was sent,
// with the windows free meanwhile; with a dialog or without one.
TEST_P(Imprimen, UnTrabajoQueLaColaNoPuedeImprimir) {
    // A printer that stops keeps the job in its queue: the message names it and says what to mend, never
    // to print again. An aborted job is gone: to print again is safe.
    struct Caso {
        const char *politica;
        int texto, consejo;
        const char *comando;
    };
    const Caso casos[] = {{"stop-printer", 3547, 3566, "Calculator"},
                          {"stop-printer", 3547, 3566, "EstadCli/Imprime"},
                          {"abort-job", 3548, 3545, "EstadCli/Imprime"},
                          {"abort-job", 3548, 3545, "Editor"}};
    const QString Rota = QStringLiteral("rota");
    GrabaWinIni("Windows", "device", Rota);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.politica) + " " + caso.comando);
        servidor->quita(Rota);
        ASSERT_TRUE(servidor->creaColaQueFalla(Rota, caso.politica));
        avisos.clear();
        enVentana = {};
        for (const Comando &c : todos())
            if (QString(c.nombre) == caso.comando) c.imprime(*this);
        // Nothing yet, or the message; then wait for it with the windows running, while the job is followed
        // (a minute bounds a hang).
        QDeadlineTimer limite(60000);
        while (avisos.isEmpty() && trabajosSeguidos() > 0 && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        const QString consejo = "\r\n\r\n" + texto(caso.consejo);
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].startsWith(texto(caso.texto).replace("%1", Rota).section("%2", 0, 0)))
            << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].endsWith(consejo)) << avisos[0].toStdString();
        EXPECT_FALSE(avisos[0].contains("%2")) << avisos[0].toStdString();
        if (caso.consejo == 3566) {
            // The job named waits in the queue, and prints once when the printer is enabled again.
            const QString trabajos = servidor->ejecuta("lpstat", {"-o", Rota}).trimmed();
            ASSERT_EQ(trabajos.split('\n', Qt::SkipEmptyParts).size(), 1) << trabajos.toStdString();
            const QString numero = trabajos.section(' ', 0, 0).section('-', -1);
            EXPECT_TRUE(avisos[0].contains(" " + numero + " ")) << avisos[0].toStdString();
        }
        Ventanas::descartaTodas();
    }
    servidor->quita(Rota);
}

// Without the print library the print says so, and how to mend it; the programs start without it.
TEST_P(Imprimen, SinLaBibliotecaDeImpresion) {
    preparaCola();
    const QStringList antes = servidor->trabajos();
    fijaBibliotecaCups("libcups-que-no-esta.so.2");
    todos()[4].imprime(*this); // the calculator
    fijaBibliotecaCups({});
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith(texto(3542).section("%1", 0, 0))) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains("libcups-que-no-esta.so.2")) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].endsWith(texto(3543))) << avisos[0].toStdString();
    EXPECT_EQ(servidor->trabajos(), antes);
}

// The words of a job's PDF as pdftotext -bbox reads them: the page's size and each word's box, in points.
struct Palabra {
    QString texto;
    double x1, y1, x2, y2;
};
struct PaginaPdf {
    double ancho = 0, alto = 0;
    QList<Palabra> palabras;
    // Where the leftmost word begins (the callers check first that the page has words).
    double izquierda() const {
        double x = 1e9;
        for (const Palabra &w : palabras) x = std::min(x, w.x1);
        return x;
    }
};
PaginaPdf leePaginaPdf(const QString &archivo) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", archivo, "-"});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    PaginaPdf r;
    static const QRegularExpression pagina(R"x(<page width="([\d.]+)" height="([\d.]+)")x");
    static const QRegularExpression palabra(
        R"x(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)x");
    if (const auto m = pagina.match(html); m.hasMatch()) r.ancho = m.captured(1).toDouble(), r.alto = m.captured(2).toDouble();
    for (auto it = palabra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        r.palabras.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble()});
    }
    return r;
}

// The statistics' prints (no print dialog) take the queue's default paper and margins, as the server
// describes them: the job's page is the paper, it asks for that medium, its lines start at the queue's own margin
// (not at Qt's 18 pt) and stay inside it, and its text prints as large as on any other paper.
TEST_P(Imprimen, ElPapelDeLaImpresora) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    struct Papel {
        const char *nombre;
        double ancho, alto, margen;
    };
    const Papel papeles[] = {{"A4", 595, 842, 14},     {"Letter", 612, 792, 16},   {"A5", 420, 595, 10},
                             {"Legal", 612, 1008, 20},  {"Executive", 522, 756, 12}, {"58x80mm", 164, 227, 4},
                             {"80x200mm", 227, 567, 6}};
    std::map<QString, double> sangria; // per command
    for (const Papel &papel : papeles)
        for (const char *comando : {"EstadCli/Imprime", "EstadCli/Parcial"}) {
            SCOPED_TRACE(std::string(papel.nombre) + " " + comando);
            servidor->quita(Cola);
            ASSERT_TRUE(servidor->creaCola(Cola, papel.nombre));
            const QString t = unTrabajo(comando);
            ASSERT_FALSE(t.isEmpty());
            // It asks for the queue's paper by the server's own name, which the server takes as that paper.
            const QStringList opciones = opcionesTrabajo(t);
            EXPECT_TRUE(opciones.filter(QRegularExpression("^media=.")).size() == 1 &&
                        opciones.contains(QString("PageSize=") + papel.nombre))
                << opciones.join(' ').toStdString();
            const PaginaPdf p = leePaginaPdf(t);
            EXPECT_NEAR(p.ancho, papel.ancho, 1.5);
            EXPECT_NEAR(p.alto, papel.alto, 1.5);
            ASSERT_FALSE(p.palabras.isEmpty());
            // As printed: a page larger than the paper would be shrunk to it.
            const double escala = std::min({1.0, papel.ancho / p.ancho, papel.alto / p.alto});
            double bajo = 1e9, izquierda = 1e9;
            for (const Palabra &w : p.palabras) {
                bajo = std::min(bajo, (w.y2 - w.y1) * escala);
                izquierda = std::min(izquierda, w.x1);
                EXPECT_LE(w.x2, p.ancho - papel.margen + 2) << w.texto.toStdString();
            }
            EXPECT_GE(bajo, 6.0); // the list's own size, about 8 pt and more
            EXPECT_GE(izquierda, papel.margen - 2);
            // The lines' own indent from the margin is the same on every paper: the margin is the queue's.
            if (!sangria.contains(comando)) sangria[comando] = izquierda - papel.margen;
            EXPECT_NEAR(izquierda - papel.margen, sangria[comando], 1.5);
            Ventanas::descartaTodas();
        }
}

// An environment variable of the test's, as it was before once the test ends.
class Entorno {
public:
    Entorno(const char *nombre, const QByteArray &valor)
        : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre)) {
        qputenv(nombre, valor);
    }
    ~Entorno() {
        if (habia_) qputenv(nombre_, antes_);
        else qunsetenv(nombre_);
    }
    Entorno(const Entorno &) = delete;
    Entorno &operator=(const Entorno &) = delete;

private:
    const char *nombre_;
    bool habia_;
    QByteArray antes_;
};

// A file written for the test, gone when it ends with the folders made for it.
struct ArchivoDePrueba {
    QString ruta, hecha; // 'hecha': the outermost folder made for it
    ArchivoDePrueba(const QString &r, const QByteArray &contenido) : ruta(r) {
        for (QString d = QFileInfo(r).path(); !QFileInfo::exists(d); d = QFileInfo(d).path()) hecha = d;
        QDir().mkpath(QFileInfo(r).path());
        QFile f(r);
        if (f.open(QIODevice::WriteOnly)) f.write(contenido);
    }
    ~ArchivoDePrueba() {
        QFile::remove(ruta);
        if (!hecha.isEmpty()) QDir(hecha).removeRecursively();
    }
    ArchivoDePrueba(const ArchivoDePrueba &) = delete;
    ArchivoDePrueba &operator=(const ArchivoDePrueba &) = delete;
};

// The paper the user chose for the queue (lpoptions -p Cola -o PageSize=Letter, or with the queue as the
// user's default) is the job's, over the queue's own A4: the page is Letter and the job asks for Letter.
TEST_P(Imprimen, ElPapelQueElUsuarioEligio) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    servidor->quita(Cola);
    ASSERT_TRUE(servidor->creaCola(Cola, "A4"));
    struct Caso {
        const char *lpoptions;
        bool enAjustes; // the queue named in the settings too
    };
    for (const Caso &caso : {Caso{"Dest %1 PageSize=Letter\n", true}, Caso{"Default %1 PageSize=Letter\n", false},
                             Caso{"Dest %1 media=Letter\n", true}}) {
        SCOPED_TRACE(caso.lpoptions);
        GrabaWinIni("Windows", "device", caso.enAjustes ? QString(Cola) : QString());
        ArchivoDePrueba opciones(QDir::home().filePath(".cups/lpoptions"), QString(caso.lpoptions).arg(Cola).toUtf8());
        const QString t = unTrabajo("EstadCli/Imprime");
        ASSERT_FALSE(t.isEmpty());
        const QStringList o = opcionesTrabajo(t);
        EXPECT_TRUE(o.contains("PageSize=Letter") && o.contains("media=na_letter_8.5x11in")) << o.join(' ').toStdString();
        const PaginaPdf p = leePaginaPdf(t);
        EXPECT_NEAR(p.ancho, 612, 1.5);
        EXPECT_NEAR(p.alto, 792, 1.5);
        // Within the queue's printable area for that paper (16 pt on Letter), not from the paper's edge.
        ASSERT_FALSE(p.palabras.isEmpty());
        EXPECT_GE(p.izquierda(), 15.5);
        Ventanas::descartaTodas();
    }
}

// With no printer in the settings, the system's default in its lpoptions (and PRINTER=lp, which is lp's own
// name, not a queue) is followed: the job goes to that queue, not to the first one the server lists.
TEST_P(Imprimen, ElPredeterminadoDelSistema) {
    servidor->quita(Cola);
    ASSERT_TRUE(servidor->creaCola(Cola, "A4"));
    ASSERT_TRUE(servidor->creaCola("Zeta", "Letter"));
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    ArchivoDePrueba sistema(raiz.filePath("lpoptions"), "Default Zeta\n");
    Entorno raizCliente("CUPS_SERVERROOT", QFile::encodeName(raiz.path()));
    Entorno impresora("PRINTER", "lp");
    GrabaWinIni("Windows", "device", QString());
    const QString t = unTrabajo("EstadCli/Imprime");
    ASSERT_FALSE(t.isEmpty());
    // Zeta's own paper, Letter, shows the job went there.
    EXPECT_TRUE(opcionesTrabajo(t).contains("PageSize=Letter")) << opcionesTrabajo(t).join(' ').toStdString();
    EXPECT_TRUE(servidor->ejecuta("lpstat", {"-W", "completed", "-o", "Zeta"}).contains("Zeta-"))
        << servidor->ejecuta("lpstat", {"-W", "all", "-o"}).toStdString();
    servidor->quita("Zeta");
}

// A queue without a description of its paper (no PPD) prints on A4 to its edges, and the job asks for no
// paper the server named "unknown".
TEST_P(Imprimen, UnaColaSinPapelDescrito) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    servidor->quita(Cola);
    ASSERT_TRUE(servidor->creaCola(Cola));
    const QString t = unTrabajo("EstadCli/Imprime");
    ASSERT_FALSE(t.isEmpty());
    const QStringList o = opcionesTrabajo(t);
    EXPECT_TRUE(o.contains("media=A4") && o.filter("unknown").isEmpty()) << o.join(' ').toStdString();
    const PaginaPdf p = leePaginaPdf(t);
    EXPECT_NEAR(p.ancho, 595, 1.5);
    EXPECT_NEAR(p.alto, 842, 1.5);
    ASSERT_FALSE(p.palabras.isEmpty());
    // The lines' own small indent from the paper's edge, not Qt's 10 pt margin besides.
    EXPECT_LT(p.izquierda(), 8.0);
}

// The values of an attribute of an IPP request (as a scripted server saw it).
QStringList valoresIpp(const QByteArray &mensaje, const char *nombre) {
    struct Fuente {
        const QByteArray &b;
        qsizetype i = 0;
    } f{mensaje};
    ipp_t *ipp = ippNew();
    ippReadIO(&f, [](void *c, ipp_uchar_t *buf, size_t n) -> ssize_t {
        auto *f = static_cast<Fuente *>(c);
        const qsizetype k = std::min(qsizetype(n), f->b.size() - f->i);
        memcpy(buf, f->b.constData() + f->i, size_t(k));
        f->i += k;
        return k;
    }, 1, nullptr, ipp);
    QStringList r;
    if (ipp_attribute_t *a = ippFindAttribute(ipp, nombre, IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(a); ++i) r << QString::fromUtf8(ippGetString(a, i, nullptr));
    ippDelete(ipp);
    return r;
}

// The options the user set for the queue (lpoptions) go with the job as lp sends them, job-sheets among them:
// the user's own value, or the queue's default when the user set none. Our job's request and lp's, for the
// same queue and the same lpoptions, read at a scripted server in front of the real one.
TEST_P(Imprimen, LasOpcionesDelUsuarioComoLasEnviaLp) {
    servidor->quita(Cola);
    ASSERT_TRUE(servidor->creaCola(Cola, "A4"));
    GrabaWinIni("Windows", "device", Cola);
    struct Caso {
        const char *lpoptions;
        QStringList hojas; // job-sheets in our request, empty when lp's decides alone
    };
    for (const Caso &caso : {Caso{"Dest %1 job-sheets=none\n", {"none"}}, Caso{"", {}}}) {
        SCOPED_TRACE(caso.lpoptions);
        ArchivoDePrueba opciones(QDir::home().filePath(".cups/lpoptions"), QString(caso.lpoptions).arg(Cola).toUtf8());
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
        ASSERT_TRUE(guion.enMarcha());
        const QString nuestro = unTrabajo("EstadCli/Imprime");
        ASSERT_FALSE(nuestro.isEmpty());
        const QStringList nuestras = valoresIpp(guion.pedido(IPP_OP_CREATE_JOB), "job-sheets");
        const qsizetype antes = servidor->trabajos().size();
        QProcess lp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", guion.socket());
        lp.setProcessEnvironment(env);
        lp.setProcessChannelMode(QProcess::MergedChannels);
        lp.start("lp", {"-d", Cola, nuestro}); // the same PDF
        ASSERT_TRUE(lp.waitForFinished(60000));
        ASSERT_EQ(lp.exitCode(), 0) << lp.readAll().toStdString();
        EXPECT_EQ(esperaTrabajos(*servidor, int(antes) + 1).size(), antes + 1);
        const QByteArray pedidoLp = guion.pedidos(IPP_OP_PRINT_JOB) > 0 ? guion.pedido(IPP_OP_PRINT_JOB)
                                                                        : guion.pedido(IPP_OP_CREATE_JOB);
        const QStringList deLp = valoresIpp(pedidoLp, "job-sheets");
        EXPECT_EQ(nuestras, deLp);
        if (!caso.hojas.isEmpty()) {
            EXPECT_EQ(nuestras, caso.hojas);
        }
    }
}

// On the narrow rolls, every word of the statistics' lines and of the calculator's tape prints on the
// paper: a line too long for the roll breaks between its fields, never inside a number, a date or a time,
// and the tape's signs stay on the paper. A code wider than the roll breaks at its last letter that fits and
// goes on in the next line: every letter on the paper, in order (the statistics' font is not of a fixed
// pitch: its widest line by characters, of dots, is narrower than the code's).
TEST_P(Imprimen, LosRenglonesCabenEnElRollo) {
    static const char Codigo[] = "WWWWMMMM0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    struct Papel {
        const char *nombre;
        double ancho, margen;
    };
    for (const Papel papel : {Papel{"58x80mm", 164, 4}, Papel{"80x200mm", 227, 6}})
        for (const char *comando : {"EstadCli/Imprime", "Calculator", "Lunde", "Lunde/marcadas", "Lunde/ancho"}) {
            SCOPED_TRACE(std::string(papel.nombre) + " " + comando);
            servidor->quita(Cola);
            ASSERT_TRUE(servidor->creaCola(Cola, papel.nombre));
            QStringList enteras;
            const QString trabajo = unTrabajo([&] {
                if (QString(comando) == "Calculator") {
                    MuestraCalculator();
                    Calculator &c = ventana<Calculator>();
                    for (int i = 0; i < 12; ++i) c.Number[9]->click();
                    c.Operator[1]->click(); // +
                    c.Number[1]->click();
                    c.Operator[4]->click(); // =
                    // A result of 27 digits: wider than the roll in the tape's size.
                    for (int i = 0; i < 12; ++i) c.Number[9]->click();
                    c.Operator[2]->click(); // X
                    for (int i = 0; i < 12; ++i) c.Number[9]->click();
                    c.Operator[2]->click();
                    for (int i = 0; i < 3; ++i) c.Number[9]->click();
                    c.Operator[4]->click();
                    c.Command3D2->click();
                    c.hide();
                    enteras = {"+", "="};
                } else if (QString(comando) == "Lunde") {
                    // The page's heading: the company and the listing's second line, wider than the roll.
                    Lunde &w = visor();
                    w.EncabezadoEmpresa = "HOTEL Y RESTAURANTE DE LA ESQUINA DEL PUERTO";
                    w.EncabezadoLinea2 = "LISTADO DE RESERVAS DEL 01/01/27 AL 31/01/27";
                    w.Command3D3->click();
                    enteras = {"RESTAURANTE", "ESQUINA", "PUERTO", "RESERVAS", "01/01/27", "31/01/27", "15/03/24"};
                } else if (QString(comando).startsWith("Lunde/")) {
                    // Listing lines wider than the roll, their fields parted by blanks, tabs and no-break spaces
                    // (byte 0xA0): the marked ones, or the whole listing centred.
                    escribeListado("LISTADO DE RESERVAS\r\n"
                                   " 15/03/24  18/03/24  ACOSTA\xa0MARTINEZ DE LA SIERRA  HABITACION 225  |2\r\n"
                                   " 16/03/24\t17/03/24  BENITEZ\xa0GUTIERREZ   DESAYUNO INCLUIDO  226 S|3\r\n"
                                   " 17/03/24\tCODIGO\xa0" + QByteArray(Codigo) + "  227|4\r\n");
                    Lunde &w = ventana<Lunde>();
                    w.resize(800, 600);
                    w.show();
                    QApplication::processEvents();
                    if (QString(comando) == "Lunde/marcadas") {
                        for (int i : {1, 2, 3}) w.List1->selectionModel()->select(w.Modelo->index(i), QItemSelectionModel::Select);
                        w.Command3D1->click();
                    } else {
                        w.Command3D3->click();
                    }
                    enteras = {"ACOSTA", "MARTINEZ", "SIERRA", "HABITACION", "BENITEZ", "GUTIERREZ", "INCLUIDO",
                               "15/03/24", "17/03/24"};
                } else {
                    raiz.escribe("c/kev/evc7.dat",
                                 "Fecha: 01/01/26  12:00  Mesa 14  Mozo 3\r\n    2 AGUA MINERAL SIN GAS            3.50\r\n"
                                 "Caja 1 Total:  371018.89  Propina:  1234.56\r\n" + QByteArray(39, '-') + "\r\n" +
                                 QByteArray(70, '.') + "\r\nCodigo\t" + QByteArray(Codigo) + "\r\n");
                    consumosPropios = true;
                    imprime(comando);
                    consumosPropios = false;
                    enteras = {"01/01/26", "12:00", "371018.89", "1234.56", "3.50"};
                }
            });
            ASSERT_FALSE(trabajo.isEmpty());
            const PaginaPdf p = leePaginaPdf(trabajo);
            ASSERT_FALSE(p.palabras.isEmpty());
            QStringList palabras;
            for (const Palabra &w : p.palabras) {
                palabras << w.texto;
                EXPECT_GE(w.x1, papel.margen - 2) << w.texto.toStdString();
                EXPECT_LE(w.x2, papel.ancho - papel.margen + 2) << w.texto.toStdString() << " " << w.x2;
            }
            if (QString(comando).startsWith("Lunde/")) {
                // The listing's words whole, each where it begins: none cut, none left out.
                EXPECT_TRUE(palabras.contains("225")) << palabras.join(' ').toStdString();
            }
            for (const QString &e : enteras) EXPECT_TRUE(palabras.contains(e)) << e.toStdString() << ": " << palabras.join(' ').toStdString();
            if (QString(comando) != "Calculator" && QString(comando) != "Lunde") {
                EXPECT_TRUE(palabras.join(QString()).contains(Codigo)) << palabras.join(' ').toStdString();
            }
            if (QString(comando) == "Calculator") {
                // The long number of the tape, whole.
                static const QRegularExpression numero(R"(^9{6,}\d*\.\d+$)"), largo(R"(^\d{27}\.\d+$)");
                EXPECT_FALSE(palabras.filter(numero).isEmpty()) << palabras.join(' ').toStdString();
                EXPECT_FALSE(palabras.filter(largo).isEmpty()) << palabras.join(' ').toStdString();
            }
            Ventanas::descartaTodas();
        }
}

INSTANTIATE_TEST_SUITE_P(Cola, Imprimen, ::testing::Values(Modo::ColaAcepta),
                         [](const ::testing::TestParamInfo<Modo> &i) { return nombreModo(i.param); });

} // namespace

namespace {

// Prints against print servers that are slow, frozen just after the first question, or gone: the windows
// keep answering with the wait cursor, a second print asked for meanwhile is refused and said so, and what
// the operator reads is true (a job whose answer came late is "check the queue", never "nothing printed").
class Esperas : public ImpresionFallida {
protected:
    void SetUp() override {
        ImpresionFallida::SetUp();
        if (IsSkipped()) return;
        preparaCola();
        hechos = servidor->trabajos().size();
    }
    qsizetype hechos = 0;
    // The calculator's print of a tape, as the operator starts it.
    Calculator &cinta() {
        MuestraCalculator();
        Calculator &c = ventana<Calculator>();
        for (int d : {4, 2}) c.Number[d]->click();
        c.Operator[4]->click();
        return c;
    }
    // The ticks of a timer that found the wait cursor shown (the windows ran, waiting) while 'f' ran.
    int conCursorDurante(const std::function<void()> &f, const std::function<void()> &enEspera = {}) {
        int n = 0;
        QTimer latido;
        QObject::connect(&latido, &QTimer::timeout, [&] {
            if (!QGuiApplication::overrideCursor() || QGuiApplication::overrideCursor()->shape() != Qt::WaitCursor) return;
            if (n++ == 0 && enEspera) enEspera();
        });
        latido.start(10);
        f();
        latido.stop();
        return n;
    }
    // Lets the windows run until 'hecho' holds, at most a minute (a bound for a hang, not a pace).
    static void esperaCorriendoHasta(const std::function<bool()> &hecho) {
        QDeadlineTimer limite(60000);
        while (!hecho() && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
    }
    QString mensaje(int n, int consejo, const QString &cola = Cola) const {
        return texto(n).replace("%1", cola) + "\r\n\r\n" + texto(consejo);
    }
    // Qt's real print dialog, with a short bound: each one built is counted in 'dialogos' and cancelled, each
    // message noted.
    void cuentaDialogos(int &dialogos) {
        fijaLimiteCola(1500);
        fijaDialogoImprimir({});
        fijaManejadorModal([this, &dialogos](QDialog *d) -> int {
            if (auto *m = qobject_cast<MensUsu *>(d)) avisos << m->mensaje();
            else if (qobject_cast<QPrintDialog *>(d)) ++dialogos;
            return QDialog::Rejected;
        });
    }
};

// A double click on the calculator's print, and a print from another window (the viewer's), while the
// first print waits for a slow server: both are refused and said so, the first one prints once, and
// nothing of its printer is destroyed under it.
TEST_P(Esperas, UnaSegundaImpresionDuranteLaEsperaNoEntra) {
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    guion.retrasa(150);
    Lunde &visor = this->visor();
    Calculator &c = cinta();
    bool durante = false;
    const int n = conCursorDurante([&] { c.Command3D2->click(); },
                                   [&] {
                                       durante = true;
                                       c.Command3D2->click();      // the double click's second one
                                       visor.Command3D3->click(); // the viewer's "print all"
                                   });
    EXPECT_GT(n, 0);
    EXPECT_TRUE(durante);
    EXPECT_EQ(avisos, QStringList({texto(3553), texto(3553)}));
    const QStringList t = esperaTrabajos(*servidor, int(hechos) + 1);
    ASSERT_EQ(t.size(), hechos + 1);
    EXPECT_TRUE(textoPdf(t.last()).contains("42"));
    EXPECT_FALSE(hayImpresionEnCurso());
    // The refused ones did nothing: the next print prints.
    avisos.clear();
    c.Command3D2->click();
    EXPECT_EQ(avisos, QStringList());
    EXPECT_EQ(esperaTrabajos(*servidor, int(hechos) + 2).size(), hechos + 2);
}

// A test that names another print library while a print's calls are under way: each call goes on with the
// library it began with (under the sanitizers: nothing read of a table that changed under it); the print
// either goes out or says that the library could not be loaded.
TEST_P(Esperas, OtraBibliotecaDuranteLaEspera) {
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    guion.retrasa(100);
    Calculator &c = cinta();
    bool cambiada = false;
    conCursorDurante([&] { c.Command3D2->click(); },
                     [&] {
                         fijaBibliotecaCups("libcups-que-no-esta.so.2");
                         cambiada = true;
                     });
    fijaBibliotecaCups({});
    EXPECT_TRUE(cambiada);
    if (!avisos.isEmpty()) {
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].contains("libcups-que-no-esta.so.2")) << avisos[0].toStdString();
    }
}

// A server that answers every request late, each within the bound: the print is waited for, with the wait
// cursor (and, once one wait passes two seconds, the note that the server is slow), and prints once without
// a word. A server whose answers come later than the bound does not answer: after the same note, which
// promises no outcome, the operator reads once that nothing was printed, and no job was even asked for.
TEST_P(Esperas, UnServidorQueContestaTarde) {
    struct Caso {
        int retraso, limite;
        bool imprime;
    };
    for (const Caso caso : {Caso{350, 0, true}, Caso{900, 0, true}, Caso{2500, 0, true}, Caso{2500, 1500, false},
                            Caso{7000, 0, false}}) {
        SCOPED_TRACE(QString("%1 ms, bound %2").arg(caso.retraso).arg(caso.limite).toStdString());
        fijaLimiteCola(caso.limite);
        avisos.clear();
        hechos = servidor->trabajos().size();
        int pedidos = 0;
        bool nota = false;
        QString textoNota;
        {
            ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
            ASSERT_TRUE(guion.enMarcha());
            guion.retrasa(caso.retraso);
            Calculator &c = cinta();
            QTimer mira;
            QObject::connect(&mira, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == "notaServidorLento" && w->isVisible()) {
                        if (!nota && caso.retraso == 2500) capturaPantalla(w, "nota-servidor-lento");
                        nota = true;
                        if (auto *l = qobject_cast<QLabel *>(w)) textoNota = l->text();
                    }
            });
            mira.start(50);
            EXPECT_GT(conCursorDurante([&] { c.Command3D2->click(); }), 0);
            mira.stop();
            pedidos = guion.pedidos(IPP_OP_CREATE_JOB);
        }
        // A wait longer than two seconds shows the note, which names the bound and no outcome.
        if (caso.retraso > 2000 && limiteCola() > 2000) {
            EXPECT_TRUE(nota);
        }
        if (nota) {
            EXPECT_EQ(textoNota, texto(3560).replace("%1", QString::number((limiteCola() + 999) / 1000)));
        }
        if (caso.imprime) {
            EXPECT_EQ(avisos, QStringList());
            EXPECT_EQ(pedidos, 1);
            const QStringList t = esperaTrabajos(*servidor, int(hechos) + 1);
            ASSERT_EQ(t.size(), hechos + 1);
            EXPECT_TRUE(textoPdf(t.last()).contains("42"));
        } else {
            EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
            EXPECT_EQ(pedidos, 0) << "a job was asked for";
        }
        EXPECT_EQ(servidor->trabajos().size(), hechos + (caso.imprime ? 1 : 0));
        // The note goes with the wait.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "notaServidorLento") {
                EXPECT_FALSE(w->isVisible());
            }
        }
        Ventanas::descartaTodas();
    }
}

// A queue removed while the print dialog is open on it: Print says that it no longer exists and the dialog
// stays (no PDF file written in its place, no question of Qt's about one); the dialog's parent is the
// window that printed, also when the operator activated another one while the server was waited for.
TEST_P(Esperas, ElDialogoConSuColaQuitadaYSuPadre) {
    const QString otra = QStringLiteral("otra");
    ASSERT_TRUE(servidor->creaCola(otra));
    GrabaWinIni("Windows", "device", otra);
    fijaDialogoImprimir({});
    QWidget *padre = nullptr;
    bool visible = false;
    QStringList pdfs;
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *m = qobject_cast<MensUsu *>(d)) {
            avisos << m->mensaje();
            return 0;
        }
        if (qobject_cast<QMessageBox *>(d)) {
            avisos << static_cast<QMessageBox *>(d)->text();
            return QMessageBox::Yes;
        }
        auto *pd = qobject_cast<QPrintDialog *>(d);
        if (!pd) return 0;
        padre = pd->parentWidget();
        pd->show();
        auto *botones = pd->findChild<QDialogButtonBox *>();
        if (!botones) {
            ADD_FAILURE() << "the print dialog's buttons are not there";
            return QDialog::Rejected;
        }
        servidor->quita(otra);
        botones->button(QDialogButtonBox::Ok)->click();
        visible = pd->isVisible();
        pdfs << pd->printer()->outputFileName();
        pd->hide();
        return QDialog::Rejected;
    });
    Calculator &c = cinta();
    c.activateWindow();
    QApplication::setActiveWindow(&c);
    QWidget otraVentana;
    otraVentana.show();
    // The first question to the server is held back: the other window is activated during the wait.
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    guion.retrasaCadaLectura(200);
    QWidget *activa = nullptr;
    conCursorDurante([&] { c.Command3D2->click(); },
                     [&] {
                         otraVentana.activateWindow();
                         QApplication::setActiveWindow(&otraVentana);
                         activa = QApplication::activeWindow();
                     });
    EXPECT_EQ(activa, &otraVentana);
    EXPECT_EQ(padre, &c);
    EXPECT_TRUE(visible) << "the dialog closed on a queue that is gone";
    EXPECT_EQ(avisos, QStringList{mensaje(3472, 3303, otra)});
    EXPECT_EQ(servidor->trabajos().size(), hechos);
    for (const QString &f : pdfs) {
        if (!f.isEmpty()) {
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        }
    }
}

// A server behind a slow link: every read of its answers, its "100 Continue" too, comes late (250, 350 and
// 900 ms), each within the bound. The print is waited for with the wait cursor and the note that the
// server is slow, and prints once without a word. A link that stops passing anything on is a server that does not answer:
// the operator reads it once the bound has passed, and nothing was asked for.
TEST_P(Esperas, UnServidorLentoEnCadaLectura) {
    for (const int retraso : {250, 350, 900}) {
        SCOPED_TRACE(retraso);
        fijaLimiteCola(0);
        avisos.clear();
        hechos = servidor->trabajos().size();
        bool nota = false;
        int pedidos = 0;
        {
            ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
            ASSERT_TRUE(guion.enMarcha());
            guion.retrasaCadaLectura(retraso);
            Calculator &c = cinta();
            QTimer mira;
            QObject::connect(&mira, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == "notaServidorLento" && w->isVisible()) nota = true;
            });
            mira.start(50);
            EXPECT_GT(conCursorDurante([&] { c.Command3D2->click(); }), 0);
            mira.stop();
            pedidos = guion.pedidos(IPP_OP_CREATE_JOB);
        }
        EXPECT_EQ(avisos, QStringList());
        EXPECT_EQ(pedidos, 1);
        const QStringList t = esperaTrabajos(*servidor, int(hechos) + 1);
        ASSERT_EQ(t.size(), hechos + 1);
        EXPECT_TRUE(textoPdf(t.last()).contains("42"));
        Ventanas::descartaTodas();
    }
    fijaLimiteCola(1500);
    avisos.clear();
    hechos = servidor->trabajos().size();
    int pedidos = 0;
    QElapsedTimer reloj;
    {
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
        ASSERT_TRUE(guion.enMarcha());
        guion.retrasaCadaLectura(300);
        Calculator &c = cinta();
        reloj.start();
        conCursorDurante([&] { c.Command3D2->click(); }, [&] { guion.detiene(); });
        pedidos = guion.pedidos(IPP_OP_CREATE_JOB);
    }
    EXPECT_LT(reloj.elapsed(), 20000) << "the wait was not bounded";
    EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
    EXPECT_EQ(pedidos, 0) << "a job was asked for";
    EXPECT_EQ(servidor->trabajos().size(), hechos);
    fijaLimiteCola(0);
}

// The server goes (killed) as it takes the job: after Create-Job, nothing was asked of the job yet and the
// operator reads that the server does not run; after the job's whole file, the operator reads that the server
// stopped while it took it, to start it and check the queue before printing again. Nothing reaches the
// device before the whole file went; after it, once at most.
TEST_P(Esperas, UnServidorQueCaeAlRecibirElTrabajo) {
    fijaLimiteCola(3000);
    struct Caso {
        int operacion;
        int texto, consejo;
    };
    struct Camino {
        const char *nombre;
        bool estadisticas; // the customer statistics' print, without a dialog; else the calculator's
    };
    for (const Caso caso : {Caso{IPP_OP_SEND_DOCUMENT, 3563, 3564}, Caso{IPP_OP_CREATE_JOB, 3551, 3552}}) {
        for (const Camino camino : {Camino{"calculator", false}, Camino{"statistics", true}}) {
            SCOPED_TRACE(caso.operacion);
            SCOPED_TRACE(camino.nombre);
            avisos.clear();
            hechos = servidor->trabajos().size();
            {
                ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
                ASSERT_TRUE(guion.enMarcha());
                guion.caeTras(caso.operacion);
                if (camino.estadisticas) {
                    enVentana = {};
                    imprime("EstadCli/Imprime");
                } else {
                    Calculator &c = cinta();
                    c.Command3D2->click();
                }
                EXPECT_EQ(avisos, QStringList{mensaje(caso.texto, caso.consejo)});
                EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
            }
            // The job the real server made, waiting for the file that never reached it, goes.
            servidor->ejecuta("cancel", {"-a", Cola});
            esperaCorriendoHasta([&] { return servidor->ejecuta("lpstat", {"-o", Cola}).trimmed().isEmpty(); });
            if (caso.operacion == IPP_OP_SEND_DOCUMENT) {
                // The whole file may have reached the server before it went, so it is not known whether it
                // prints (what the operator reads): once at most, and the queue's completed jobs say which.
                const qsizetype n = servidor->trabajos().size();
                EXPECT_LE(n, hechos + 1);
                if (n == hechos + 1) {
                    EXPECT_FALSE(servidor->ejecuta("lpstat", {"-W", "completed", "-o", Cola}).trimmed().isEmpty());
                }
            } else {
                EXPECT_EQ(servidor->trabajos().size(), hechos);
            }
            Ventanas::descartaTodas();
        }
    }
}

// The job's own answers come after the bound. Its number came late: no file follows, the job it made is
// cancelled, and the operator reads that nothing was printed. Its whole file went out and the answer came
// late: the operator is told to check the queue before printing again, and the job, followed, prints once.
TEST_P(Esperas, UnTrabajoCuyaRespuestaLlegaTarde) {
    fijaLimiteCola(1500);
    struct Caso {
        int operacion;
        int trabajos; // the jobs that reach the device
        int texto, consejo;
    };
    for (const Caso caso : {Caso{IPP_OP_SEND_DOCUMENT, 1, 3549, 3550}, Caso{IPP_OP_CREATE_JOB, 0, 3540, 3541}}) {
        SCOPED_TRACE(caso.operacion);
        avisos.clear();
        hechos = servidor->trabajos().size();
        {
            ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
            ASSERT_TRUE(guion.enMarcha());
            guion.retrasa(caso.operacion, 2500);
            Calculator &c = cinta();
            c.Command3D2->click();
            EXPECT_EQ(avisos, QStringList{mensaje(caso.texto, caso.consejo)});
            EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
            EXPECT_EQ(guion.pedidos(IPP_OP_SEND_DOCUMENT), caso.trabajos);
            if (caso.trabajos > 0) {
                EXPECT_EQ(esperaTrabajos(*servidor, int(hechos) + 1).size(), hechos + 1);
            }
        }
        EXPECT_EQ(servidor->trabajos().size(), hechos + caso.trabajos);
        // No job is left in the queue waiting for a file.
        if (caso.trabajos == 0) {
            bool hecho = false;
            EXPECT_EQ(servidor->ejecuta("lpstat", {"-o", Cola}, &hecho).trimmed(), QString());
            EXPECT_TRUE(hecho);
        }
        // No job file of ours stays once its thread is done with it.
        EXPECT_EQ(QDir(QDir::tempPath()).entryList({"tarvell-trabajo-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        Ventanas::descartaTodas();
    }
}

// The job's request reaches the server late (a server that takes it only after the bound): no job is there
// at the first look for it, and the one it then makes, waiting for a file that will not follow, is found
// by the look that follows and cancelled; the operator read that nothing was printed. The scripted server
// holds the request, and each look, until the test (on a timer that runs during the wait too) lets it go:
// the first look while the request is held, the request, then the second look once its job is there.
TEST_P(Esperas, UnPedidoQueLlegaTrasLaPrimeraMirada) {
    fijaLimiteCola(1500);
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    guion.retienePedido(IPP_OP_CREATE_JOB);
    guion.retienePedido(IPP_OP_GET_JOBS);
    bool sinTrabajoEnLaPrimera = false, conTrabajoEnLaSegunda = false;
    QTimer guia;
    QObject::connect(&guia, &QTimer::timeout, [&] {
        if (guion.retenidos(IPP_OP_GET_JOBS) == 0) return;
        if (guion.pedidos(IPP_OP_GET_JOBS) == 0) {
            sinTrabajoEnLaPrimera = guion.retenidos(IPP_OP_CREATE_JOB) == 1;
            guion.suelta(IPP_OP_GET_JOBS);
        } else if (guion.retenidos(IPP_OP_CREATE_JOB) == 1) {
            guion.suelta(IPP_OP_CREATE_JOB);
        } else if (!servidor->ejecuta("lpstat", {"-o", Cola}).trimmed().isEmpty()) {
            conTrabajoEnLaSegunda = true;
            guion.suelta(IPP_OP_GET_JOBS);
        }
    });
    guia.start(10);
    Calculator &c = cinta();
    c.Command3D2->click();
    EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
    // The looks run on the thread that sent the job, after the window's wait.
    bool hecho = false;
    QString quedan = QStringLiteral("?");
    esperaCorriendoHasta([&] {
        if (guion.pedidos(IPP_OP_GET_JOBS) < 2) return false;
        quedan = servidor->ejecuta("lpstat", {"-o", Cola}, &hecho).trimmed();
        return hecho && quedan.isEmpty();
    });
    guia.stop();
    EXPECT_TRUE(sinTrabajoEnLaPrimera);
    EXPECT_TRUE(conTrabajoEnLaSegunda);
    EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
    EXPECT_EQ(guion.pedidos(IPP_OP_SEND_DOCUMENT), 0);
    EXPECT_EQ(guion.pedidos(IPP_OP_GET_JOBS), 2);
    EXPECT_EQ(quedan, QString()) << "a job waits in the queue for a file";
    EXPECT_EQ(servidor->trabajos().size(), hechos);
    Ventanas::descartaTodas();
}

// While our job's number is late, another client puts a held job of the same title on the queue (its
// file sent): the cleanup of our late job cancels ours alone, and the other job stays.
TEST_P(Esperas, UnTrabajoAjenoDelMismoTituloQuedaEnLaCola) {
    fijaLimiteCola(1500);
    QTemporaryDir d;
    QFile f(d.filePath("ajeno.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ajeno\n");
    f.close();
    QString ajeno;
    {
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
        ASSERT_TRUE(guion.enMarcha());
        guion.retrasa(IPP_OP_CREATE_JOB, 2500);
        Calculator &c = cinta();
        const QString titulo = c.windowTitle();
        conCursorDurante([&] { c.Command3D2->click(); },
                         [&] {
                             // straight to the real server, as another station would
                             QProcess p;
                             QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                             env.insert("CUPS_SERVER", servidor->socket());
                             p.setProcessEnvironment(env);
                             p.start("lp", {"-d", Cola, "-t", titulo, "-H", "indefinite", f.fileName()});
                             ASSERT_TRUE(p.waitForFinished(10000));
                             ajeno = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
                         });
        EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
        EXPECT_EQ(guion.pedidos(IPP_OP_SEND_DOCUMENT), 0);
    }
    ASSERT_FALSE(ajeno.isEmpty());
    // lp says "request id is <queue>-<n> (1 file(s))"
    const QString id = ajeno.section(' ', 3, 3);
    ASSERT_TRUE(id.startsWith(QString(Cola) + "-")) << qPrintable(ajeno);
    bool hecho = false;
    QStringList quedan;
    // Our late job is cancelled by the thread that sent it, after the window's wait: wait for that.
    for (int i = 0; i < 200; ++i) {
        quedan.clear();
        for (const QString &l : servidor->ejecuta("lpstat", {"-o", Cola}, &hecho).split('\n', Qt::SkipEmptyParts))
            quedan << l.section(' ', 0, 0);
        if (quedan.size() <= 1) break;
        QTest::qWait(50);
    }
    EXPECT_EQ(quedan, QStringList{id}) << "the other station's job of the same title was cancelled, or ours stayed";
    servidor->ejecuta("cancel", {"-a", Cola}, &hecho);
    Ventanas::descartaTodas();
}

// A server that takes the job's file slowly (a busy or remote one): the file goes up a piece at a time,
// and the server answers once all of it has arrived. The bytes it takes are its signs of life: the print
// is waited for and prints once without a word, also when the whole upload takes far longer than the
// bound; the job is followed as in progress, never told as held, and reaches the device once.
TEST_P(Esperas, UnaSubidaLenta) {
    // The tape's file as it reaches the device: its size sets the pace of the upload.
    cinta().Command3D2->click();
    QStringList t = esperaTrabajos(*servidor, int(hechos) + 1);
    ASSERT_EQ(t.size(), hechos + 1);
    const qint64 largo = QFileInfo(t.last()).size();
    ASSERT_GT(largo, 0);
    Ventanas::descartaTodas();
    struct Caso {
        int limite;      // the bound of a request (0: the default)
        double segundos; // how long the file takes to go up
    };
    for (const Caso caso : {Caso{0, 1.5}, Caso{1500, 5}}) {
        SCOPED_TRACE(caso.segundos);
        fijaLimiteCola(caso.limite);
        avisos.clear();
        hechos = servidor->trabajos().size();
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
        ASSERT_TRUE(guion.enMarcha());
        guion.subeLento(int(double(largo) / caso.segundos) + 1);
        Calculator &c = cinta();
        c.Command3D2->click();
        EXPECT_EQ(avisos, QStringList());
        // The job is followed until it completes, and nothing more is said of it.
        QDeadlineTimer limite(60000);
        while (trabajosSeguidos() > 0 && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        EXPECT_EQ(trabajosSeguidos(), 0);
        EXPECT_EQ(avisos, QStringList());
        EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
        EXPECT_EQ(guion.pedidos(IPP_OP_SEND_DOCUMENT), 1);
        t = esperaTrabajos(*servidor, int(hechos) + 1);
        ASSERT_EQ(t.size(), hechos + 1);
        EXPECT_EQ(QFileInfo(t.last()).size(), largo);
        EXPECT_TRUE(textoPdf(t.last()).contains("42"));
        Ventanas::descartaTodas();
    }
    // No job is left in the queue, and none arrived twice.
    bool hecho = false;
    EXPECT_EQ(servidor->ejecuta("lpstat", {"-o", Cola}, &hecho).trimmed(), QString());
    EXPECT_TRUE(hecho);
    EXPECT_EQ(servidor->trabajos().size(), hechos + 1);
}

// A picture's file going up to a server that takes it a few tens of kilobytes a second: straight, each
// 64 KiB of it slower than the bound, the bytes the server takes are its signs of life; through a relay
// that takes each 64 KiB at once and passes it on slowly (nothing moves on the programs' socket for
// longer than the bound), the server's answers that the job still receives its file are. Either way the
// upload is waited for, the queue's answer read, and the job prints once.
TEST_P(Esperas, UnaSubidaLentaDeVariosBloques) {
    fijaLimiteCola(1500);
    struct Caso {
        int lado;      // of the picture, in pixels: its file's size
        bool acopia;   // through a relay that takes the file into its own memory
        int porSegundo; // bytes the server takes a second (0: the whole file in about six seconds)
    };
    for (const Caso caso : {Caso{500, false, 0}, Caso{340, true, 20000}}) {
        SCOPED_TRACE(caso.acopia);
        QTemporaryDir d;
        const QString pdf = d.filePath("imagen.pdf");
        {
            QImage ruido(caso.lado, caso.lado, QImage::Format_RGB32);
            quint32 x = 12345;
            for (int y = 0; y < ruido.height(); ++y)
                for (int i = 0; i < ruido.width(); ++i) {
                    x = x * 1664525u + 1013904223u;
                    ruido.setPixel(i, y, x >> 8);
                }
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            QPainter pintor(&p);
            pintor.drawImage(QRectF(0, 0, 3000, 3000), ruido);
        }
        const qint64 largo = QFileInfo(pdf).size();
        ASSERT_GT(largo, 64 * 1024) << "the file is not several blocks";
        const int porSegundo = caso.porSegundo > 0 ? caso.porSegundo : int(largo / 6);
        ASSERT_GT(64 * 1024 * 1000 / porSegundo, caso.acopia ? 1500 : 0) << "a block goes up within the bound";
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
        ASSERT_TRUE(guion.enMarcha());
        guion.subeLento(porSegundo);
        if (caso.acopia) guion.acopia();
        QElapsedTimer reloj;
        reloj.start();
        const EnvioCola e = enviaACola(Cola, pdf, QStringLiteral("imagen"), {}, {});
        EXPECT_GT(reloj.elapsed(), 3000) << "the file did not go up slowly";
        EXPECT_EQ(e.motivo, EstadoCola::Acepta);
        EXPECT_GT(e.trabajo, 0);
        EXPECT_FALSE(e.incierto);
        EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
        EXPECT_EQ(guion.pedidos(IPP_OP_SEND_DOCUMENT), 1);
        const QStringList t = esperaTrabajos(*servidor, int(hechos) + 1);
        EXPECT_EQ(t.size(), hechos + 1);
        hechos = t.size();
    }
}

// The server is killed while a job's file goes up slowly, after the programs handed the whole file to
// their socket but before the server had read it all (over TCP, what it did not read stays
// unacknowledged in their send queue): the outcome is known, nothing of it prints, and the operator is
// told that the server does not run and to print again, not that the job may print.
TEST_P(Esperas, UnServidorQueCaeEnMitadDeUnaSubida) {
    QTemporaryDir d;
    const QString archivo = d.filePath("largo.txt");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4000; ++i) f.write(QByteArray::number(i).rightJustified(30, '.') + "\n");
    }
    fijaLimiteCola(1500);
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa, ServidorGuionado::Via::Tcp);
    ASSERT_TRUE(guion.enMarcha());
    guion.subeLento(20000);
    // Killed once part of the file reached it.
    QTimer mata;
    QObject::connect(&mata, &QTimer::timeout, &mata, [&] {
        if (guion.subidos() < 16 * 1024) return;
        guion.cae();
        mata.stop();
    });
    mata.start(20);
    const EnvioCola e = enviaACola(Cola, archivo, QStringLiteral("largo"), {}, {});
    EXPECT_FALSE(mata.isActive()) << "the server was not killed during the upload";
    EXPECT_EQ(e.motivo, EstadoCola::SinServidor);
    EXPECT_FALSE(e.incierto);
    EXPECT_EQ(e.trabajo, 0);
    EXPECT_LT(guion.subidos(), QFileInfo(archivo).size());
    // What the real server behind it made of the cut request goes.
    bool hecho = false;
    servidor->ejecuta("cancel", {"-a", Cola}, &hecho);
    EXPECT_TRUE(hecho);
}

// A server that answers the first question (the queue and its paper) and then freezes: the next question
// waits for it with the windows answering and the wait cursor, and the operator is told, by the name of
// the queue: the one the settings name, or the server's default when they name none.
TEST_P(Esperas, UnServidorQueSeCongelaTrasLaPrimeraPregunta) {
    fijaLimiteCola(1500);
    bool hecho = false;
    servidor->ejecuta("lpadmin", {"-d", Cola}, &hecho);
    ASSERT_TRUE(hecho);
    for (const bool enAjustes : {true, false}) {
        SCOPED_TRACE(enAjustes);
        GrabaWinIni("Windows", "device", enAjustes ? Cola : QString());
        avisos.clear();
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::SoloLaPrimera);
        ASSERT_TRUE(guion.enMarcha());
        Calculator &c = cinta();
        EXPECT_GT(conCursorDurante([&] { c.Command3D2->click(); }), 0);
        EXPECT_GT(guion.conexiones(), 1); // asked again, and got no answer
        EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
        Ventanas::descartaTodas();
    }
}

// The server goes (killed) as the print asks it for the queue and its paper: the operator reads that the
// server does not run, with how to start it, not that no printer is installed. Without a print dialog Qt
// asks the server nothing.
TEST_P(Esperas, UnServidorQueCaeAlPreguntarLaCola) {
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    guion.caeTras(IPP_OP_GET_PRINTER_ATTRIBUTES);
    enVentana = {};
    imprime("EstadCli/Imprime");
    EXPECT_EQ(guion.pedidos(IPP_OP_GET_PRINTER_ATTRIBUTES), 1) << "the queue was not asked for";
    EXPECT_EQ(guion.pedidos(IPP_OP_CUPS_GET_PRINTERS), 0) << "Qt asked for the printers";
    EXPECT_EQ(avisos, QStringList{mensaje(3551, 3552)});
    EXPECT_EQ(servidor->trabajos().size(), hechos);
}

// A print without a dialog asks the server through our own connection only: the queue's state, its
// destination as libcups makes it (for the user's options) and its paper's description, once each; the
// queue's state as the job starts, and the job; none of Qt's questions (its printers, the server's default). A
// print dialog is where Qt asks its own.
TEST_P(Esperas, SinDialogoQtNoPreguntaNada) {
    {
        ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
        ASSERT_TRUE(guion.enMarcha());
        enVentana = {};
        imprime("EstadCli/Imprime");
        EXPECT_EQ(avisos, QStringList());
        EXPECT_EQ(guion.pedidos(IPP_OP_CUPS_GET_PRINTERS), 0);
        EXPECT_EQ(guion.pedidos(IPP_OP_CUPS_GET_DEFAULT), 0);
        EXPECT_EQ(guion.pedidos(IPP_OP_GET_PRINTER_ATTRIBUTES), 4);
        EXPECT_EQ(guion.pedidos(IPP_OP_CREATE_JOB), 1);
        EXPECT_EQ(esperaTrabajos(*servidor, int(hechos) + 1).size(), hechos + 1);
    }
    Ventanas::descartaTodas();
    int dialogos = 0;
    cuentaDialogos(dialogos);
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    cinta().Command3D2->click();
    EXPECT_EQ(dialogos, 1);
    EXPECT_GT(guion.pedidos(IPP_OP_CUPS_GET_PRINTERS), 0) << "Qt's dialog asked nothing";
    EXPECT_EQ(avisos, QStringList());
}

// No printer in the settings, none of the user's and none the server's default, one queue: a print
// without a dialog goes to the first queue the server lists, as Qt's printer did, not "no printer".
TEST_P(Esperas, SinImpresoraPorOmisionLaPrimeraCola) {
    GrabaWinIni("Windows", "device", QString());
    ASSERT_TRUE(servidor->ejecuta("lpstat", {"-d"}).contains("no system default"))
        << servidor->ejecuta("lpstat", {"-d"}).toStdString();
    ServidorGuionado guion(servidor->socket(), ServidorGuionado::Modo::Retrasa);
    ASSERT_TRUE(guion.enMarcha());
    enVentana = {};
    imprime("EstadCli/Imprime");
    EXPECT_EQ(avisos, QStringList());
    EXPECT_EQ(guion.pedidos(IPP_OP_CUPS_GET_PRINTERS), 1);
    EXPECT_EQ(esperaTrabajos(*servidor, int(hechos) + 1).size(), hechos + 1);
}

// What the process holds: its open files, its threads, and each thread's processors.
struct Recursos {
    int archivos = 0;
    std::map<int, QByteArray> hilos; // thread id -> its affinity mask
};
Recursos recursos() {
    Recursos r;
    r.archivos = int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
    for (const QString &t : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        cpu_set_t c;
        CPU_ZERO(&c);
        if (sched_getaffinity(t.toInt(), sizeof c, &c) == 0)
            r.hilos[t.toInt()] = QByteArray(reinterpret_cast<const char *>(&c), sizeof c);
    }
    return r;
}

// Thirty prints without a dialog, some of them to a server that does not answer (their work given up): once
// the work given up ended, the process holds the files and threads it held before, and no thread of it
// keeps fewer processors than the process had.
TEST_P(Esperas, TreintaImpresionesNoDejanNada) {
    fijaLimiteCola(1500);
    enVentana = {};
    const auto imprimeUna = [this](bool congelado) {
        std::optional<ServidorGuionado> mudo;
        if (congelado) mudo.emplace(servidor->socket(), ServidorGuionado::Modo::Mudo);
        imprime("EstadCli/Imprime");
        Ventanas::descartaTodas();
    };
    // Once each, so that what Qt and libcups keep for good is made before the count.
    imprimeUna(false);
    imprimeUna(true);
    const auto esperaQueTerminen = [] {
        esperaCorriendoHasta([] { return trabajosSeguidos() == 0; });
    };
    esperaQueTerminen();
    const Recursos antes = recursos();
    cpu_set_t todos;
    ASSERT_EQ(sched_getaffinity(0, sizeof todos, &todos), 0);
    const QByteArray mascara(reinterpret_cast<const char *>(&todos), sizeof todos);
    avisos.clear();
    int congelados = 0;
    for (int i = 0; i < 30; ++i) {
        const bool congelado = i % 10 == 9;
        congelados += congelado;
        imprimeUna(congelado);
    }
    EXPECT_EQ(avisos.size(), congelados);
    esperaQueTerminen();
    Recursos despues;
    esperaCorriendoHasta([&] {
        despues = recursos();
        return despues.archivos <= antes.archivos && despues.hilos.size() <= antes.hilos.size();
    });
    EXPECT_LE(despues.archivos, antes.archivos);
    EXPECT_LE(despues.hilos.size(), antes.hilos.size());
    for (const auto &[hilo, afinidad] : despues.hilos) EXPECT_EQ(afinidad, mascara) << "thread " << hilo;
}

// No print server at all (its socket gone). A print with a dialog opens it at once, on its PDF file; a
// print without one tells that the server does not run, and how to start it, by the operator's queue (or
// by none when none is known), not that no printer is installed.
TEST_P(Esperas, SinServidor) {
    servidor->para();
    fijaDialogoImprimir({});
    propuestos.clear();
    Calculator &c = cinta();
    c.Command3D2->click();
    EXPECT_EQ(avisos, QStringList());
    ASSERT_EQ(propuestos.size(), 1);
    EXPECT_TRUE(propuestos[0].endsWith(".pdf")) << propuestos[0].toStdString();
    Ventanas::descartaTodas();
    fijaDialogoImprimir([](int &) { return true; });
    // The queue as the settings name it, as the user's lpoptions name it (read without the server), or the
    // last one known.
    struct Caso {
        bool enAjustes;
        const char *lpoptions, *cola;
    };
    for (const Caso &caso : {Caso{true, "", "mostrador"}, Caso{false, "Default barra\n", "barra"},
                             Caso{false, "Dest mostrador\nDefault barra/copia sides=two-sided-long-edge\n", "barra/copia"},
                             Caso{false, "", nullptr}}) {
        SCOPED_TRACE(caso.lpoptions);
        GrabaWinIni("Windows", "device", caso.enAjustes ? Cola : QString());
        std::optional<ArchivoDePrueba> opciones;
        if (*caso.lpoptions) opciones.emplace(QDir::home().filePath(".cups/lpoptions"), caso.lpoptions);
        avisos.clear();
        enVentana = {};
        imprime("EstadCli/Imprime");
        const QString cola = caso.cola ? QString(caso.cola) : colaPorOmisionConocida();
        EXPECT_EQ(avisos, QStringList{cola.isEmpty() ? texto(3562) + "\r\n\r\n" + texto(3552) : mensaje(3551, 3552, cola)});
        EXPECT_FALSE(avisos.value(0).contains("CUPS)"));
        Ventanas::descartaTodas();
    }
}

// The real print dialog open, and the server frozen: picking another printer (by the mouse in the list's
// open popup, by a key, by the wheel), pressing its properties or "Imprimir" asks the server first,
// bounded, and tells the operator that it does not answer instead of freezing inside Qt's own questions;
// the dialog stays on the printer it had, answering, and nothing prints. With the server answering again,
// the other printer is picked as Qt picks it.
TEST_P(Esperas, ElDialogoAbiertoConElServidorCongelado) {
    const QString otra = QStringLiteral("otra");
    ASSERT_TRUE(servidor->creaCola(otra));
    fijaLimiteCola(1500);
    fijaDialogoImprimir({});
    QStringList hechas, quedan;
    int conCursor = 0;
    QString elegidaAlFinal;
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *m = qobject_cast<MensUsu *>(d)) {
            avisos << m->mensaje();
            return 0;
        }
        auto *pd = qobject_cast<QPrintDialog *>(d);
        if (!pd) return 0;
        pd->show();
        auto *lista = pd->findChild<QComboBox *>("printers");
        auto *propiedades = pd->findChild<QAbstractButton *>("properties");
        auto *botones = pd->findChild<QDialogButtonBox *>();
        if (!lista || !propiedades || !botones) {
            ADD_FAILURE() << "the print dialog's controls are not there";
            return QDialog::Rejected;
        }
        const int desde = lista->findText(Cola), hacia = lista->findText(otra);
        if (desde < 0 || hacia < 0 || lista->currentIndex() != desde) {
            ADD_FAILURE() << "the printers offered: " << lista->currentText().toStdString();
            return QDialog::Rejected;
        }
        const std::vector<std::pair<QString, std::function<void()>>> caminos = {
            {"popup",
             [&] {
                 QAbstractItemView *vista = lista->view();
                 const QRect r = vista->visualRect(vista->model()->index(hacia, lista->modelColumn()));
                 QTest::mouseMove(vista->viewport(), r.center());
                 QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, r.center());
             }},
            {"tecla", [&] { QTest::keyClick(lista, hacia > desde ? Qt::Key_Down : Qt::Key_Up); }},
            {"rueda",
             [&] {
                 const QPointF p(5, 5);
                 QWheelEvent rueda(p, lista->mapToGlobal(p), {}, QPoint(0, hacia > desde ? -120 : 120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(lista, &rueda);
             }},
            {"propiedades", [&] { QTest::mouseClick(propiedades, Qt::LeftButton); }},
            {"imprimir", [&] { botones->button(QDialogButtonBox::Ok)->click(); }},
        };
        for (const auto &[nombre, camino] : caminos) {
            lista->setFocus();
            // The list's popup opens while the server answers; it freezes before the pick.
            if (nombre == "popup") {
                lista->showPopup();
                if (!QTest::qWaitForWindowExposed(lista->view()->window(), 5000)) ADD_FAILURE() << "no popup";
            }
            const qsizetype antes = avisos.size();
            servidor->congela();
            conCursor += conCursorDurante(camino);
            servidor->descongela();
            if (lista->view()->isVisible()) lista->hidePopup();
            hechas << nombre;
            if (avisos.size() != antes + 1 || lista->currentIndex() != desde || !pd->isVisible() ||
                pd->printer()->printerName() != Cola)
                quedan << nombre;
        }
        // Answering again: the other printer is picked, and Qt told of it.
        QTest::keyClick(lista, hacia > desde ? Qt::Key_Down : Qt::Key_Up);
        elegidaAlFinal = pd->printer()->printerName();
        pd->hide();
        return QDialog::Rejected;
    });
    Calculator &c = cinta();
    c.Command3D2->click();
    EXPECT_EQ(hechas, QStringList({"popup", "tecla", "rueda", "propiedades", "imprimir"}));
    EXPECT_EQ(quedan, QStringList()) << "a road that froze, or said nothing, or left the other printer";
    EXPECT_GT(conCursor, 0);
    // The printer asked about is named: the one being picked, or the dialog's own.
    EXPECT_EQ(avisos, QStringList({mensaje(3540, 3541, otra), mensaje(3540, 3541, otra), mensaje(3540, 3541, otra),
                                   mensaje(3540, 3541), mensaje(3540, 3541)}));
    EXPECT_EQ(elegidaAlFinal, otra);
    EXPECT_EQ(servidor->trabajos().size(), hechos);
    servidor->quita(otra);
}

// The server freezes after the printer was made, while the windows ran (a printer the printer-setup button
// kept), and before Qt's print dialog is: the dialog, which asks the server for its printers as it is
// made, is not made; the operator is told that the server does not answer, with the windows answering
// meanwhile.
TEST_P(Esperas, ElDialogoConElServidorCongeladoAntesDeAbrirse) {
    int dialogos = 0;
    cuentaDialogos(dialogos);
    nombraTrabajo(QStringLiteral("Cinta"));
    ASSERT_EQ(impresora().DeviceName(), Cola); // the real printer, made while the server answered
    dejaCorrerVentanas();
    servidor->congela();
    int copias = 1;
    bool aceptado = true;
    EXPECT_GT(conCursorDurante([&] { aceptado = dialogoImprimir(copias); }), 0);
    servidor->descongela();
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
    EXPECT_FALSE(impresoraTomada());
}

// Tarvell's printer set-up button with the server frozen as its printer is made: the operator is told that
// the server does not answer, no dialog is built; once it answers again the button opens the dialog.
TEST_P(Esperas, ElBotonDeLaImpresoraConElServidorCongelado) {
    int dialogos = 0;
    cuentaDialogos(dialogos);
    VentanaTarvell &w = abreSinClave();
    servidor->congela();
    EXPECT_GT(conCursorDurante([&] { w.Command3D1->click(); }), 0);
    servidor->descongela();
    EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
    EXPECT_EQ(dialogos, 0);
    EXPECT_FALSE(impresoraTomada());
    avisos.clear();
    w.Command3D1->click();
    EXPECT_EQ(avisos, QStringList());
    EXPECT_EQ(dialogos, 1);
}

// Under a window manager that keeps new windows from taking the focus (openbox; scripts/bajo-openbox.sh sets
// TARVELL_OPENBOX), with no print server: a real click on the calculator's print opens the print dialog on
// its file in front of the calculator, active, and kept in front of it (transient for it).
TEST_P(Esperas, ElDialogoSinServidorAlFrente) {
    if (QGuiApplication::platformName() != "xcb" || qEnvironmentVariableIsEmpty("TARVELL_OPENBOX"))
        GTEST_SKIP() << "needs the display of scripts/bajo-openbox.sh";
    registraTiempoUsuario();
    servidor->para();
    fijaDialogoImprimir({});
    bool visto = false, arriba = false, activo = false;
    quint32 transitorio = 0;
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *m = qobject_cast<MensUsu *>(d)) {
            avisos << m->mensaje();
            return 0;
        }
        auto *pd = qobject_cast<QPrintDialog *>(d);
        if (!pd) return 0;
        visto = true;
        pd->show();
        const auto w = quint32(pd->winId());
        esperaCorriendo(
            [&] {
                const QList<quint32> pila = valoresX(raizX(), "_NET_CLIENT_LIST_STACKING");
                const QList<quint32> a = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
                arriba = !pila.isEmpty() && pila.last() == w;
                activo = !a.isEmpty() && a[0] == w;
                return arriba && activo;
            },
            10000);
        transitorio = valoresX(w, "WM_TRANSIENT_FOR").value(0);
        capturaPantalla(pd, "dialogo-sin-servidor-openbox");
        pd->hide();
        return QDialog::Rejected;
    });
    Calculator &c = cinta();
    c.show();
    c.raise();
    c.activateWindow();
    ASSERT_TRUE(esperaCorriendo([&] { return c.isActiveWindow(); })) << "the calculator never became active";
    QProcess x;
    const QPoint p = c.Command3D2->mapToGlobal(c.Command3D2->rect().center());
    x.start("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    EXPECT_TRUE(esperaCorriendo([&] { return visto && x.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(visto);
    EXPECT_TRUE(arriba) << "the print dialog is not on top";
    EXPECT_TRUE(activo) << "the print dialog is not the active window";
    EXPECT_EQ(transitorio, quint32(c.winId()));
    EXPECT_EQ(avisos, QStringList());
    Ventanas::descartaTodas();
}

// The real print dialog, and the server frozen while it is open: "Imprimir" asks the server first, bounded,
// and tells the operator that it does not answer instead of freezing inside Qt's own acceptance; the
// dialog stays, and nothing prints.
TEST_P(Esperas, ElDialogoConElServidorCongelado) {
    fijaLimiteCola(1500);
    fijaDialogoImprimir({});
    int aceptados = 0, conCursor = 0;
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *m = qobject_cast<MensUsu *>(d)) {
            avisos << m->mensaje();
            return 0;
        }
        if (auto *pd = qobject_cast<QPrintDialog *>(d)) {
            servidor->congela();
            conCursor = conCursorDurante([&] { pd->accept(); });
            if (pd->result() == QDialog::Accepted) ++aceptados;
            servidor->descongela();
            return pd->result();
        }
        return 0;
    });
    Calculator &c = cinta();
    c.Command3D2->click();
    EXPECT_EQ(aceptados, 0);
    EXPECT_GT(conCursor, 0);
    EXPECT_EQ(avisos, QStringList{mensaje(3540, 3541)});
    EXPECT_EQ(servidor->trabajos().size(), hechos);
}

INSTANTIATE_TEST_SUITE_P(Cola, Esperas, ::testing::Values(Modo::ColaAcepta),
                         [](const ::testing::TestParamInfo<Modo> &i) { return nombreModo(i.param); });

} // namespace
