// The viewer comes to the front: each road of the main window that starts the real viewer, taken by a
// real click (xdotool, so the time is the X server's time of a user's action), on an X display with a
// window manager that keeps new windows from taking the focus (openbox). The viewer's window must be
// the top of the stacking order and the active window. Runs only on the display scripts/bajo-openbox.sh
// sets up (TARVELL_OPENBOX; the test visor_al_frente); skipped anywhere else.
#include "support/rutas_prueba.h"
#include "base/aviso_inicio.h"
#include "customers/busqcoin.h"
#include "reservations/listados.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "support/x11_prueba.h"
#include "viewer/handoff.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>

namespace {
// What the window manager says of the viewer's window.
struct Frente {
    bool arriba = false, activa = false;
    qint64 pid = 0;
    QByteArray idInicio;
    quint32 tiempoUsuario = 0;
};

// The top window of the stacking order when it is a viewer's (another program's, of class lunde).
Frente frente() {
    Frente f;
    const QList<quint32> pila = valoresX(raizX(), "_NET_CLIENT_LIST_STACKING");
    if (pila.isEmpty()) return f;
    const xcb_window_t w = pila.last();
    const QList<quint32> pid = valoresX(w, "_NET_WM_PID");
    if (pid.isEmpty() || qint64(pid[0]) == QCoreApplication::applicationPid()) return f;
    if (!propiedadX(w, "WM_CLASS").startsWith("lunde")) return f;
    f.pid = pid[0];
    f.arriba = true;
    const QList<quint32> activa = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
    f.activa = !activa.isEmpty() && activa[0] == w;
    f.idInicio = propiedadX(w, "_NET_STARTUP_ID");
    const QList<quint32> tiempo = valoresX(w, "_NET_WM_USER_TIME");
    if (!tiempo.isEmpty()) f.tiempoUsuario = tiempo[0];
    return f;
}

// xdotool's words for a real click at 'p': the pointer taken there first, waited for only when it has
// somewhere to go (xdotool's --sync waits 15 s for a move that never comes when it is there already).
QStringList clicEn(QPoint p) {
    QStringList a{"mousemove"};
    if (QCursor::pos() != p) a << "--sync";
    return a << QString::number(p.x()) << QString::number(p.y()) << "click" << "1";
}

// Whether any viewer window is still managed.
bool hayVisor() {
    for (quint32 w : valoresX(raizX(), "_NET_CLIENT_LIST"))
        if (propiedadX(w, "WM_CLASS").startsWith("lunde")) return true;
    return false;
}

class VisorAlFrente : public TarvellPrueba {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb" || qEnvironmentVariableIsEmpty("TARVELL_OPENBOX"))
            GTEST_SKIP() << "needs the display of scripts/bajo-openbox.sh";
        TarvellPrueba::SetUp();
        Pantalla::fija({});
        registraTiempoUsuario();
        fijaProgramaVisor(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde");
        qputenv("QT_QPA_PLATFORM", "xcb"); // the viewer on this display too (the test program's default is offscreen)
        // Ana from the 1st to the 20th of March 2024 (the first month shown): every road lists her.
        QByteArray r(LargoRegistroCliente, ' ');
        std::memcpy(r.data(), "ANA", 3);
        ArchivoRegistros("clientes.d2", LargoRegistroCliente).graba(7, r);
        grabaLibro(1, {reserva(240301, 240320, 7)});
    }
    void TearDown() override {
        if (QGuiApplication::platformName() != "xcb" || qEnvironmentVariableIsEmpty("TARVELL_OPENBOX")) return;
        fijaProgramaVisor({});
        qputenv("QT_QPA_PLATFORM", "offscreen");
        TarvellPrueba::TearDown();
    }

    // A real click in the middle of a control, through the X server, while the windows run: once the
    // pointer is over the control as the server tells it (its window mapped and placed where the toolkit
    // draws it, and active); a click before that lands elsewhere. The pointer is taken there again while
    // it is not (the window may still move as the manager places it).
    static void clic(QWidget *c) {
        QProcess x;
        EXPECT_TRUE(esperaCorriendo([&] {
            if (x.state() != QProcess::NotRunning) return false;
            if (c->underMouse() && c->isActiveWindow()) return true;
            const QPoint p = c->mapToGlobal(c->rect().center());
            x.start("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())});
            return false;
        })) << "the pointer never came over the control";
        x.waitForFinished();
        x.start("xdotool", {"click", "1"});
        EXPECT_TRUE(esperaCorriendo([&] { return x.state() == QProcess::NotRunning; }));
    }

    // The main window shown and active.
    VentanaTarvell &principal() {
        VentanaTarvell &w = abreSinClave();
        w.show();
        w.raise();
        w.activateWindow();
        EXPECT_TRUE(esperaCorriendo([&] { return w.isActiveWindow(); })) << "the main window never became active";
        return w;
    }
    // The 1st of March marked by a click on its cell 'marca', for a road that lists what is marked.
    static void marcaPrimero(VentanaTarvell &w, QWidget *marca) {
        if (!marca || w.Seleccion.estado(5) == EstadoCelda::Elegida) return;
        clic(marca);
        EXPECT_TRUE(esperaCorriendo([&] { return w.Seleccion.estado(5) == EstadoCelda::Elegida; }))
            << "the 1st of March was not marked";
    }

    // Clicks 'boton' and, while the road runs (a road may wait for the viewer's answer), waits for the
    // viewer's window; then ends the viewer and waits until its window has gone.
    Frente tomaCamino(QWidget *boton) {
        EXPECT_TRUE(esperaCorriendo([&] { return boton->isActiveWindow(); })) << "its window is not active";
        Frente visto;
        bool terminado = false;
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, [&] {
            const Frente f = frente();
            if (!f.arriba || !f.activa) return;
            visto = f;
            ::kill(pid_t(f.pid), SIGTERM); // the viewer ends normally, and a waiting road with it
            terminado = true;
            mira.stop();
        });
        QElapsedTimer t;
        t.start();
        // The check runs inside the road's own wait too; after the bound the viewer is taken as it is.
        QObject::connect(&mira, &QTimer::timeout, [&] {
            if (terminado || t.elapsed() < 30000) return;
            visto = frente();
            if (visto.pid == 0)
                for (quint32 v : valoresX(raizX(), "_NET_CLIENT_LIST"))
                    if (propiedadX(v, "WM_CLASS").startsWith("lunde")) {
                        const QList<quint32> pid = valoresX(v, "_NET_WM_PID");
                        if (!pid.isEmpty()) ::kill(pid_t(pid[0]), SIGTERM);
                    }
            if (visto.pid) ::kill(pid_t(visto.pid), SIGTERM);
            terminado = true;
            mira.stop();
        });
        mira.start(20);
        QProcess clics;
        clics.start("xdotool", clicEn(boton->mapToGlobal(boton->rect().center())));
        EXPECT_TRUE(esperaCorriendo([&] { return terminado && !VisorEsperando(); }, 90000));
        clics.waitForFinished();
        EXPECT_TRUE(esperaCorriendo([] { return !hayVisor(); })) << "the viewer did not end";
        return visto;
    }
};
} // namespace

TEST_F(VisorAlFrente, CadaCaminoLoTraeAlFrente) {
    VentanaTarvell &w = principal();
    const struct {
        const char *camino;
        QWidget *marca, *boton; // the 1st of March first, when the road lists what is marked
    } caminos[] = {
        {"Listado del período marcado", w.Label11[5], w.Command12},
        {"Listado del día marcado", w.Label11[5], w.Command11},
        {"Borrar", nullptr, w.Command16},
    };
    for (const auto &c : caminos) {
        SCOPED_TRACE(c.camino);
        marcaPrimero(w, c.marca);
        const Frente f = tomaCamino(c.boton);
        EXPECT_TRUE(f.arriba) << "the viewer is not the top window" << (mensajes.empty() ? std::string() : mensajes.back().texto.toStdString());
        EXPECT_TRUE(f.activa) << "the viewer is not the active window";
        w.activateWindow();
    }
    // The customers' search: its list handed to the viewer.
    BusqCoin &b = ventana<BusqCoin>();
    b.List1->addItems({"   7 ANA", "   9 LUIS"});
    b.show();
    b.raise();
    b.activateWindow();
    const Frente f = tomaCamino(b.Command1);
    EXPECT_TRUE(f.arriba && f.activa) << "customers' search: the viewer is not in front";
}

namespace {
// The processes of the viewer windows that the window manager holds.
QSet<quint32> procesosConVisor() {
    QSet<quint32> p;
    for (quint32 v : valoresX(raizX(), "_NET_CLIENT_LIST"))
        if (propiedadX(v, "WM_CLASS").startsWith("lunde"))
            for (quint32 pid : valoresX(v, "_NET_WM_PID")) p.insert(pid);
    return p;
}

// Ends every viewer the window manager holds (they end normally, and a road that waits with them).
void terminaVisores() {
    for (quint32 v : procesosConVisor()) ::kill(pid_t(v), SIGTERM);
}

// After a road's steps: the xdotool runs collected, the viewers of steps that never ended ended, and
// every viewer window gone.
void recogeCamino(QProcess &clics, QProcess &otro, bool hecho) {
    clics.waitForFinished();
    otro.waitForFinished();
    if (!hecho) terminaVisores();
    EXPECT_TRUE(esperaCorriendo([] { return !hayVisor(); })) << "the viewer did not end";
}

// A real click in the middle of a control, not waited for: the road it starts may wait in its turn.
void clicSinEsperar(QProcess &x, QWidget *c) {
    x.start("xdotool", clicEn(c->mapToGlobal(c->rect().center())));
}

// The main window brought to the front as a taskbar brings it, not waited for: the window manager may
// refuse a program's own request to take the focus from another program's window.
void alFrenteSinEsperar(QProcess &x, QWidget *w) {
    w->raise();
    x.start("xdotool", {"windowactivate", QString::number(w->winId())});
}

// A window of the display as a failure names it: the main window, a viewer (its process), or its class.
QString nombreX(quint32 v, const QWidget &principal) {
    if (v == 0) return "none";
    if (v == quint32(principal.winId())) return "the main window";
    const QByteArray clase = propiedadX(v, "WM_CLASS");
    if (clase.startsWith("lunde")) {
        const QList<quint32> pid = valoresX(v, "_NET_WM_PID");
        return QString("the viewer %1").arg(pid.isEmpty() ? 0 : pid[0]);
    }
    return QString("0x%1 (%2)").arg(v, 0, 16).arg(QString::fromLatin1(clase.left(clase.indexOf('\0'))));
}

// Where the pointer is and the program's window under it, as the X server says.
QString punteroX(const QWidget &principal) {
    xcb_connection_t *c = conexionX();
    xcb_window_t w = raizX(), cliente = 0;
    QPoint p;
    for (;;) {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> r(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr), &std::free);
        if (!r) break;
        if (w == raizX()) p = QPoint(r->root_x, r->root_y);
        else if (!cliente && !propiedadX(w, "WM_CLASS").isEmpty()) cliente = w;
        if (r->child == XCB_NONE) break;
        w = r->child;
    }
    return QString("the pointer at (%1, %2) over %3").arg(p.x()).arg(p.y()).arg(nombreX(cliente, principal));
}

// What became of the operator's clicks and of the front while a road ran, for a failure to tell: each
// press and release and the widget that took it first, the program's activation, and each change of the
// active and the top window with the step it came in.
class Rastro : public QObject {
public:
    explicit Rastro(const QWidget &principal) : principal_(principal) {
        t_.start();
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
            anota(e == Qt::ApplicationActive ? "the program active" : "the program not active");
        });
    }
    ~Rastro() override { qApp->removeEventFilter(this); }

    // The active and the top window, noted when they change.
    void mira(const char *paso) {
        const QList<quint32> activa = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
        const QList<quint32> pila = valoresX(raizX(), "_NET_CLIENT_LIST_STACKING");
        const QString frente = QString("active %1, top %2")
                                   .arg(nombreX(activa.isEmpty() ? 0 : activa[0], principal_))
                                   .arg(nombreX(pila.isEmpty() ? 0 : pila.last(), principal_));
        if (frente == frente_ && paso == paso_) return;
        frente_ = frente;
        paso_ = paso;
        anota(QString("%1: %2").arg(paso, frente));
    }
    void anota(const QString &linea) { lineas_ << QString("%1 ms %2").arg(t_.elapsed()).arg(linea); }

    // Where the pointer is now, and what holds the program's mouse.
    void anotaPuntero() {
        anota(punteroX(principal_) + "; for the program, " + nombre(QApplication::widgetAt(QCursor::pos())) +
              ", mouse grabber " + nombre(QWidget::mouseGrabber()) + ", modal " +
              nombre(QApplication::activeModalWidget()));
    }
    std::string dice() const { return "\n  " + lineas_.join("\n  ").toStdString(); }
    // The presses that reached a widget of the program.
    int pulsaciones() const { return pulsaciones_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        const bool boton = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                           e->type() == QEvent::MouseButtonDblClick;
        // The first receiver only: an ignored event goes on to the parents.
        if (!boton || !o->isWidgetType()) return false;
        const auto *m = static_cast<QMouseEvent *>(e);
        const std::tuple<const QEvent *, int, quint64> este{e, int(e->type()), m->timestamp()};
        if (este == ultimo_) return false;
        ultimo_ = este;
        if (e->type() == QEvent::MouseButtonPress) ++pulsaciones_;
        const char *que = e->type() == QEvent::MouseButtonPress     ? "press"
                          : e->type() == QEvent::MouseButtonRelease ? "release"
                                                                    : "double click";
        anota(QString("%1 at (%2, %3) on %4%5")
                  .arg(que)
                  .arg(m->globalPosition().x())
                  .arg(m->globalPosition().y())
                  .arg(nombre(static_cast<QWidget *>(o)), e->spontaneous() ? "" : " (not from the system)"));
        return false;
    }

private:
    static QString nombre(const QWidget *w) {
        if (!w) return "none";
        const QString n = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
        return w->isWindow() || !w->window() ? n : n + " of " + nombre(w->window());
    }
    const QWidget &principal_;
    QElapsedTimer t_;
    QStringList lineas_;
    QString frente_;
    QByteArray paso_;
    std::tuple<const QEvent *, int, quint64> ultimo_{};
    int pulsaciones_ = 0;
};
} // namespace

TEST_F(VisorAlFrente, ClicEnLaPrincipalMientrasCargaYOtroPedido) {
    // Each road with the scripted viewer, which shows its window only once the test lets it (as a long
    // listing keeps the real one loading). Meanwhile the operator clicks elsewhere in the main window, a
    // real click later than the road's, and then the road's button again (a repeat while it starts: no
    // other viewer): the viewer still comes to the front as it shows. With the main window in front again,
    // the road's button once more: the period report starts a new viewer, in front (each request shows
    // its listing); a road that waits for its viewer's answer brings that viewer forward.
    fijaProgramaVisor(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde_operador");
    QTemporaryDir dir;
    const QString antes = dir.filePath("antes"), inicios = dir.filePath("inicios");
    qputenv("LUNDE_ANTES", QFile::encodeName(antes));
    qputenv("LUNDE_INICIOS", QFile::encodeName(inicios));
    qunsetenv("LUNDE_GUION");
    VentanaTarvell &w = principal();
    const struct {
        const char *camino;
        QWidget *marca, *boton;
        CaminoVisor visor;
    } caminos[] = {
        {"Listado del período marcado", w.Label11[5], w.Command12, CaminoVisor::Periodo},
        {"Listado del día marcado", w.Label11[5], w.Command11, CaminoVisor::Dia},
        {"Borrar", nullptr, w.Command16, CaminoVisor::Borrado},
    };
    for (const auto &c : caminos) {
        SCOPED_TRACE(c.camino);
        QFile::remove(antes);
        QFile::remove(inicios);
        marcaPrimero(w, c.marca);
        ASSERT_TRUE(esperaCorriendo([&] { return c.boton->isActiveWindow(); })) << "its window is not active";
        // The steps run from a timer, inside the road's own wait too.
        enum { Arranca, Clic, Repite, Muestra, Principal, OtraVez, Hecho } paso = Arranca;
        const bool nuevo = c.visor == CaminoVisor::Periodo; // the button once more starts a new viewer
        qint64 otroPid = 0;
        qint64 pid = 0;
        quint32 tiempo = 0;
        bool alMostrarse = false, alPedirOtraVez = false;
        // The main window asked to the front: how many times, whether it came, and whether the viewer
        // then took the front back.
        int pedidos = 0;
        bool principalVino = false, recuperado = false;
        std::string espera;
        QByteArray xdotoolDijo;
        QSet<quint32> visores;
        QProcess clics, otro;
        QElapsedTimer t;
        t.start();
        QTimer mira;
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &mira, [&](Qt::ApplicationState e) {
            if (paso == Principal && e == Qt::ApplicationActive) principalVino = true;
        });
        QObject::connect(&mira, &QTimer::timeout, [&] {
            switch (paso) {
            case Arranca: // the viewer runs, its window not shown yet
                if ((pid = PidVisor(c.visor)) == 0) return;
                tiempo = tiempoUltimaAccion();
                clicSinEsperar(otro, w.Label6);
                paso = Clic;
                return;
            case Clic: // the click has reached the main window; the road's button again while it starts
                if (otro.state() != QProcess::NotRunning || tiempoUltimaAccion() == tiempo) return;
                tiempo = tiempoUltimaAccion();
                clicSinEsperar(otro, c.boton);
                paso = Repite;
                return;
            case Repite:
                if (otro.state() != QProcess::NotRunning || tiempoUltimaAccion() == tiempo) return;
                {
                    QFile a(antes);
                    EXPECT_TRUE(a.open(QIODevice::WriteOnly)); // the viewer's window shows
                }
                paso = Muestra;
                t.restart();
                return;
            case Muestra: {
                const Frente f = frente();
                alMostrarse = f.arriba && f.activa && f.pid == pid;
                if (!alMostrarse && t.elapsed() < 15000) return;
                alFrenteSinEsperar(otro, &w);
                ++pedidos;
                paso = Principal;
                t.restart();
                return;
            }
            case Principal: {
                const Frente f = frente();
                // What held this step, said if it never ends.
                xdotoolDijo += otro.readAllStandardError();
                espera = QString("asked %1 times, xdotool %2 (exit %3: %4), main window %5, top window %6")
                             .arg(pedidos)
                             .arg(otro.state() == QProcess::NotRunning ? "ended" : "running")
                             .arg(otro.exitCode())
                             .arg(QString::fromLocal8Bit(xdotoolDijo).trimmed())
                             .arg(w.isActiveWindow() ? "active" : "not active")
                             .arg(f.arriba ? QString("the viewer %1%2").arg(f.pid).arg(f.activa ? ", active" : "")
                                           : QString("not a viewer"))
                             .toStdString();
                if (otro.state() != QProcess::NotRunning) return;
                if (principalVino && !w.isActiveWindow() && f.arriba && f.activa) {
                    // In front, then behind the viewer again: no one asked for the viewer.
                    recuperado = true;
                    terminaVisores();
                    paso = Hecho;
                    mira.stop();
                    return;
                }
                if (!w.isActiveWindow() || f.arriba) {
                    // A window manager may let a request go by, as a taskbar's click can be missed: the
                    // main window that never came is asked for again, as the operator would click again.
                    if (!principalVino && t.elapsed() >= 5000) {
                        alFrenteSinEsperar(otro, &w);
                        ++pedidos;
                        t.restart();
                    }
                    return;
                }
                // The report cleared what was marked: the same day marked again for the new request.
                if (c.marca && w.Seleccion.estado(5) != EstadoCelda::Elegida) w.Label11_Click(5);
                clicSinEsperar(otro, c.boton);
                paso = OtraVez;
                t.restart();
                return;
            }
            case OtraVez: {
                const Frente f = frente();
                otroPid = PidVisor(c.visor);
                alPedirOtraVez = f.arriba && f.activa && (nuevo ? f.pid == otroPid && otroPid != pid : f.pid == pid);
                if ((!alPedirOtraVez || otro.state() != QProcess::NotRunning) && t.elapsed() < 15000) return;
                visores = procesosConVisor();
                for (quint32 v : visores) ::kill(pid_t(v), SIGTERM); // the viewer ends, and a waiting road with it
                paso = Hecho;
                mira.stop();
                return;
            }
            case Hecho:
                return;
            }
        });
        mira.start(20);
        clicSinEsperar(clics, c.boton);
        EXPECT_TRUE(esperaCorriendo(
            [&] { return paso == Hecho && !VisorEsperando() && PidVisor(c.visor) == 0; }, 90000))
            << (paso == Principal ? "the main window never came back in front: " + espera : std::string());
        recogeCamino(clics, otro, paso == Hecho);
        EXPECT_TRUE(alMostrarse) << "the viewer stayed behind the main window after a click there while it started";
        EXPECT_FALSE(recuperado) << "the viewer took the front back from the main window";
        if (nuevo) {
            EXPECT_TRUE(alPedirOtraVez) << "the road's button again did not show a new viewer in front";
            EXPECT_EQ(visores, (QSet<quint32>{quint32(pid), quint32(otroPid)})) << "not two viewers for the road";
        } else {
            EXPECT_TRUE(alPedirOtraVez) << "the road's button again did not bring its viewer forward";
            EXPECT_EQ(visores, QSet<quint32>{quint32(pid)}) << "not one viewer for the road";
        }
        QFile f(inicios);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll().count('\n') == (nuevo ? 2 : 1))
            << "not the viewers asked for: a repeat while it started started another";
        QProcess alFrente;
        alFrenteSinEsperar(alFrente, &w);
        alFrente.waitForFinished();
    }
    qunsetenv("LUNDE_ANTES");
    qunsetenv("LUNDE_INICIOS");
}

TEST_F(VisorAlFrente, ElOtroBotonDiceQueListadoEsperaYLoTraeAlFrente) {
    // Each road that waits for its viewer's answer, with the scripted viewer (which waits until it is
    // ended). With the main window in front again, a real click on the other road's button starts no
    // viewer: the operator is told which listing waits, and the waiting viewer comes to the front.
    fijaProgramaVisor(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde_operador");
    QTemporaryDir dir;
    const QString inicios = dir.filePath("inicios");
    qputenv("LUNDE_INICIOS", QFile::encodeName(inicios));
    qunsetenv("LUNDE_ANTES");
    qunsetenv("LUNDE_GUION");
    VentanaTarvell &w = principal();
    const struct {
        const char *camino;
        QWidget *marca;
        QPushButton *boton, *otro;
        CaminoVisor visor;
        int espera;
    } caminos[] = {
        {"Listado del día marcado", w.Label11[5], w.Command11, w.Command16, CaminoVisor::Dia, TextoEsperaDia},
        {"Borrar", nullptr, w.Command16, w.Command11, CaminoVisor::Borrado, TextoEsperaBorrado},
    };
    for (const auto &c : caminos) {
        SCOPED_TRACE(c.camino);
        QFile::remove(inicios);
        mensajes.clear();
        marcaPrimero(w, c.marca);
        ASSERT_TRUE(esperaCorriendo([&] { return c.boton->isActiveWindow(); })) << "its window is not active";
        enum { Arranca, Principal, Otro, Hecho } paso = Arranca;
        qint64 pid = 0;
        bool alFrente = false, principalVino = false;
        int pedidos = 0;
        QProcess clics, otro;
        QElapsedTimer t;
        t.start();
        Rastro rastro(w);
        int pulsacionesAntes = 0;
        const auto clicAnotado = [&](QProcess &x, QPushButton *b) {
            rastro.anota("xdotool clicks " + b->objectName() + " at (" +
                         QString::number(b->mapToGlobal(b->rect().center()).x()) + ", " +
                         QString::number(b->mapToGlobal(b->rect().center()).y()) + ")");
            clicSinEsperar(x, b);
        };
        for (QProcess *x : {&clics, &otro})
            QObject::connect(x, &QProcess::finished, &rastro, [&rastro, x](int codigo) {
                rastro.anota(QString("xdotool %1 ended (exit %2)").arg(x->arguments().join(' ')).arg(codigo));
            });
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, [&] {
            const char *const nombres[] = {"starting", "main window asked", "other button clicked", "done"};
            rastro.mira(nombres[paso]);
            switch (paso) {
            case Arranca: { // the viewer waits in front
                // On top is not yet in front: the window manager gives a new window the focus after it
                // maps, and the main window asked back before that loses the front to it again.
                const Frente f = frente();
                if ((pid = PidVisor(c.visor)) == 0 || !VisorEsperando() || !f.arriba || !f.activa || f.pid != pid)
                    return;
                alFrenteSinEsperar(otro, &w);
                ++pedidos;
                paso = Principal;
                t.restart();
                return;
            }
            case Principal: // the main window in front again (asked again as an operator would click again)
                if (otro.state() != QProcess::NotRunning) return;
                if (!w.isActiveWindow() || frente().arriba) {
                    if (t.elapsed() >= 5000 && pedidos < 6) {
                        rastro.anota("the main window asked again");
                        alFrenteSinEsperar(otro, &w);
                        ++pedidos;
                        t.restart();
                    }
                    return;
                }
                principalVino = true;
                pulsacionesAntes = rastro.pulsaciones();
                clicAnotado(otro, c.otro);
                paso = Otro;
                t.restart();
                return;
            case Otro: { // told, and the waiting viewer in front again
                const Frente f = frente();
                alFrente = !mensajes.empty() && f.arriba && f.activa && f.pid == pid;
                if ((!alFrente || otro.state() != QProcess::NotRunning) && t.elapsed() < 15000) return;
                if (!alFrente) {
                    rastro.anota(QString("xdotool %1 (exit %2: %3), %4 messages; %5")
                                     .arg(otro.state() == QProcess::NotRunning ? "ended" : "running")
                                     .arg(otro.exitCode())
                                     .arg(QString::fromLocal8Bit(otro.readAllStandardError()).trimmed())
                                     .arg(mensajes.size())
                                     .arg(rastro.pulsaciones() == pulsacionesAntes
                                              ? "the click never reached the program"
                                              : "the click reached the program"));
                    rastro.anotaPuntero();
                }
                terminaVisores();
                paso = Hecho;
                mira.stop();
                return;
            }
            case Hecho:
                return;
            }
        });
        mira.start(20);
        clicAnotado(clics, c.boton);
        EXPECT_TRUE(esperaCorriendo([&] { return paso == Hecho && !VisorEsperando() && PidVisor(c.visor) == 0; }, 90000))
            << rastro.dice();
        recogeCamino(clics, otro, paso == Hecho);
        EXPECT_TRUE(principalVino) << "the main window never came back in front" << rastro.dice();
        ASSERT_EQ(mensajes.size(), 1u) << rastro.dice();
        EXPECT_EQ(mensajes[0].texto, LeeDiccionario(c.espera, 1));
        EXPECT_TRUE(alFrente) << "the waiting viewer did not come to the front after the message" << rastro.dice();
        QFile f(inicios);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll().count('\n') == 1) << "another viewer started";
        QProcess vuelve;
        alFrenteSinEsperar(vuelve, &w);
        vuelve.waitForFinished();
        EXPECT_TRUE(esperaCorriendo([&] { return w.isActiveWindow(); }));
    }
    qunsetenv("LUNDE_INICIOS");
}

namespace {
// The message window as the operator sees it: on screen, and its text.
bool avisoEnPantalla() { return ventanaExiste<MensUsu>() && ventana<MensUsu>().isVisible(); }

// The viewer window of process 'pid' the window manager holds, 0 when none.
quint32 ventanaDeVisor(qint64 pid) {
    for (quint32 v : valoresX(raizX(), "_NET_CLIENT_LIST"))
        if (propiedadX(v, "WM_CLASS").startsWith("lunde"))
            for (quint32 p : valoresX(v, "_NET_WM_PID"))
                if (qint64(p) == pid) return v;
    return 0;
}
} // namespace

namespace {
// How the first listing's viewer is when the second button is pressed.
enum class Carga {
    Retenida, // still loading, held until the test lets it show (both windows then map together)
    Real,     // loading the listing for real (it may have shown already on a short one)
    Mostrada, // shown, waiting in front; the main window brought in front again for the second press
};
struct CasoOrden {
    int primero, segundo; // the listing buttons: 0 the period report, 1 the day listing, 2 "Borrar"
    Carga carga;
};
const char *const NombreBoton[] = {"Periodo", "Dia", "Borrar"};
const char *const NombreCarga[] = {"Retenida", "Real", "Mostrada"};

std::vector<CasoOrden> casosOrden() {
    std::vector<CasoOrden> c;
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s < 3; ++s)
            if (p != s)
                for (Carga k : {Carga::Retenida, Carga::Real, Carga::Mostrada}) c.push_back({p, s, k});
    return c;
}
} // namespace

// Under openbox (visor_al_frente_casillas_*: bajo-openbox.sh with "Casillas/VisorAlFrenteMuchas.*/<first
// button>*"): its listings are long, one case a run of the test program's cases.
class VisorAlFrenteMuchas : public VisorAlFrente, public ::testing::WithParamInterface<CasoOrden> {};

TEST_P(VisorAlFrenteMuchas, OrdenTrasOtroBoton) {
    // 3,000 bookings of Ana from the 1st to the 20th of March (TARVELL_CASILLAS_VISOR sets another count),
    // each listing lists them all. One listing button, then another pressed while the first one's viewer
    // loads (held, or for real) or once it shows, with the real message window. Once the windows have
    // shown: the viewer of the latest request is the top window and the active one, an earlier request's
    // viewer that showed after the second press lies just behind it and above the main window, and the keys
    // typed next reach the latest one (a notice about a waiting viewer asks for that viewer again: it is
    // then the latest). The earlier request's viewer waits there also when it had shown before the second
    // press and the main window was brought over it for that press. With two viewers, the operator then
    // chooses the earlier one as through a taskbar: it becomes the active window and the keys typed next
    // reach it (the order is not put back over the operator's choice). Once the viewers have ended no notice and no
    // modal window is left, and the first button starts its viewer again. Each step waits for what it
    // checks; the bounds only end a case that went wrong.
    const CasoOrden caso = GetParam();
    const int Casillas = qEnvironmentVariableIsSet("TARVELL_CASILLAS_VISOR")
                             ? qEnvironmentVariableIntValue("TARVELL_CASILLAS_VISOR")
                             : 3000;
    grabaLibro(Casillas, std::vector<RegReserva>(size_t(Casillas), reserva(240301, 240320, 7)));
    fijaProgramaVisor(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde_operador");
    QTemporaryDir dir;
    const QString antes = dir.filePath("antes"), teclas = dir.filePath("teclas");
    ASSERT_TRUE(QDir().mkpath(teclas));
    if (caso.carga == Carga::Real) qunsetenv("LUNDE_ANTES");
    else qputenv("LUNDE_ANTES", QFile::encodeName(antes));
    qputenv("LUNDE_TECLAS", QFile::encodeName(teclas));
    qunsetenv("LUNDE_INICIOS");
    qunsetenv("LUNDE_GUION");
    VentanaTarvell::mensaje = {}; // the real message window, modal, as the operator gets it
    VentanaTarvell &w = principal();
    struct Camino {
        QWidget *boton;
        CaminoVisor visor;
        bool espera; // waits for the viewer's answer
        int aviso;   // what another waiting road is told while it waits
    };
    const Camino caminos[] = {
        {w.Command12, CaminoVisor::Periodo, false, 0},
        {w.Command11, CaminoVisor::Dia, true, TextoEsperaDia},
        {w.Command16, CaminoVisor::Borrado, true, TextoEsperaBorrado},
    };
    const Camino &primero = caminos[caso.primero], &segundo = caminos[caso.segundo];
    const auto marcaDia = [&w] {
        if (w.Seleccion.estado(5) != EstadoCelda::Elegida) w.Label11_Click(5);
    };
    const auto suelta = [&] {
        QFile a(antes);
        EXPECT_TRUE(a.open(QIODevice::WriteOnly)); // the held viewers' windows show
    };
    // Keys that reached this program's windows.
    int teclasAqui = 0;
    struct Teclas : QObject {
        int *n;
        explicit Teclas(int *c) : n(c) {}
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::KeyPress && e->spontaneous() && o->isWindowType()) ++*n;
            return false;
        }
    } registroTeclas(&teclasAqui);
    qApp->installEventFilter(&registroTeclas);
    // Who got the keys typed: a viewer (its process), this program, or none yet.
    const auto quienTeclas = [&]() -> QString {
        if (teclasAqui > 0) return "the main program";
        const QStringList f = QDir(teclas).entryList(QDir::Files);
        return f.isEmpty() ? QString() : "the viewer " + f.join(',');
    };
    // The main window and the viewers as they are stacked, top first.
    const auto pila = [&] {
        QList<quint32> p;
        const QList<quint32> todas = valoresX(raizX(), "_NET_CLIENT_LIST_STACKING");
        for (auto it = todas.rbegin(); it != todas.rend(); ++it)
            if (*it == quint32(w.winId()) || propiedadX(*it, "WM_CLASS").startsWith("lunde")) p << *it;
        return p;
    };
    const auto describe = [&] {
        QStringList n;
        for (quint32 v : pila()) n << nombreX(v, w);
        const QList<quint32> activa = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
        return QString("top first: %1; active %2; keys to %3")
            .arg(n.join(", "), nombreX(activa.isEmpty() ? 0 : activa[0], w), nombreX(quint32(ventanaConFoco()), w));
    };

    const bool avisa = primero.espera && segundo.espera;
    enum { Arranca, Muestra, Principal, Segundo, Mapea, Contesta, Teclea, Elige, TecleaElegido, Termina, Siguiente, Hecho }
        paso = Arranca;
    qint64 pid = 0, otro = 0, siguiente = 0;
    bool avisoVisto = false, avisoConVisorSinMapear = false, ordenBueno = false, ordenTrasTecla = false, primeroAntes = false,
         avisoTrasFin = true, modalTrasFin = true;
    QString avisoTexto, orden, ordenTecla, tecleado, tecleadoElegido;
    std::string perdido;
    QProcess clics, clics2, clics3, trae, tecla;
    QElapsedTimer t, total;
    t.start();
    total.start();
    // Both viewers end, also one that has not shown its window yet.
    const auto terminaLosDos = [&] {
        terminaVisores();
        for (const CaminoVisor c : {primero.visor, segundo.visor})
            if (const qint64 v = PidVisor(c)) ::kill(pid_t(v), SIGTERM);
        if (caso.carga != Carga::Real) suelta(); // a held one ends as it starts to show
    };
    const auto falla = [&](const std::string &que) {
        perdido = que + " (" + describe().toStdString() + ")";
        terminaLosDos();
        paso = Hecho;
    };
    // The order once the windows have shown: the latest request's viewer top, active and with the keys
    // (the manager and the server agree); the earlier one just behind it and above the main window.
    const auto enOrden = [&] {
        if (avisoEnPantalla()) return false;
        const qint64 delante = avisa ? pid : otro;
        const quint32 vd = ventanaDeVisor(delante);
        if (vd == 0 || (!avisa && ventanaDeVisor(pid) == 0)) return false;
        const QList<quint32> p = pila();
        const QList<quint32> activa = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
        if (p.isEmpty() || p[0] != vd || activa.isEmpty() || activa[0] != vd || quint32(ventanaConFoco()) != vd)
            return false;
        if (avisa) return true;
        return p.size() >= 3 && p[1] == ventanaDeVisor(pid) && p[2] == quint32(w.winId());
    };
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        switch (paso) {
        case Arranca: // the first viewer runs
            if ((pid = PidVisor(primero.visor)) == 0) return;
            if (caso.carga == Carga::Mostrada) {
                suelta();
                paso = Muestra;
                return;
            }
            marcaDia();
            clicSinEsperar(clics2, segundo.boton);
            paso = Segundo;
            t.restart();
            return;
        case Muestra: { // it is in front; then the main window in front again
            const Frente f = frente();
            if (!(f.arriba && f.activa && f.pid == pid)) {
                if (t.elapsed() >= 60000) falla("the first viewer never came in front");
                return;
            }
            alFrenteSinEsperar(trae, &w);
            paso = Principal;
            t.restart();
            return;
        }
        case Principal:
            if (trae.state() != QProcess::NotRunning) return;
            if (!w.isActiveWindow()) {
                if (t.elapsed() >= 5000) { // a request the manager let go by, asked again
                    alFrenteSinEsperar(trae, &w);
                    t.restart();
                }
                return;
            }
            marcaDia();
            clicSinEsperar(clics2, segundo.boton);
            paso = Segundo;
            t.restart();
            return;
        case Segundo: // the click taken: a notice, or a viewer of its own
            if (avisa) {
                if (!avisoEnPantalla()) {
                    if (t.elapsed() >= 60000) falla("the second click was not taken");
                    return;
                }
                avisoVisto = true;
                avisoTexto = ventana<MensUsu>().mensaje();
                if (avisoTexto.startsWith("\r\n")) avisoTexto.remove(0, 2); // the box's own first line
                avisoConVisorSinMapear = ventanaDeVisor(pid) == 0;
            } else {
                otro = PidVisor(segundo.visor);
                if (otro == 0 || otro == pid) {
                    if (t.elapsed() >= 60000) falla("the second click started no viewer");
                    return;
                }
            }
            primeroAntes = ventanaDeVisor(pid) != 0;
            if (caso.carga == Carga::Retenida) suelta();
            paso = Mapea;
            t.restart();
            return;
        case Mapea: // both shown, in their order
            if (avisa && caso.carga == Carga::Mostrada) {
                // A notice over the shown viewer stays until answered: the operator answers it.
                if (avisoEnPantalla()) {
                    clicSinEsperar(clics3, ventana<MensUsu>().Command1);
                    paso = Contesta;
                    t.restart();
                    return;
                }
            }
            if (!(ordenBueno = enOrden()) && t.elapsed() < 60000) return;
            orden = describe();
            paso = Teclea;
            tecla.start("xdotool", {"key", "ctrl"});
            t.restart();
            return;
        case Contesta:
            if (clics3.state() != QProcess::NotRunning) return;
            paso = Mapea;
            t.restart();
            return;
        case Teclea: // where the key went
            tecleado = quienTeclas();
            if ((tecleado.isEmpty() || tecla.state() != QProcess::NotRunning) && t.elapsed() < 30000) return;
            // Still in order once the key went: the order had settled.
            ordenTrasTecla = enOrden();
            ordenTecla = describe();
            if (avisa || tecla.state() != QProcess::NotRunning) {
                terminaLosDos(); // the viewers end (the operator leaves them)
                paso = Termina;
            } else { // the operator chooses the earlier viewer, through a taskbar or an older tool
                if (caso.primero < caso.segundo) activaComoHerramienta(ventanaDeVisor(pid), 0);
                else trae.start("xdotool", {"windowactivate", QString::number(ventanaDeVisor(pid))});
                paso = Elige;
            }
            t.restart();
            return;
        case Elige: { // it takes the focus (some managers leave it where it is in the stack), and keeps it
            const QList<quint32> activa = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
            const bool elegido = trae.state() == QProcess::NotRunning && !activa.isEmpty() &&
                                 activa[0] == ventanaDeVisor(pid);
            if (!elegido && t.elapsed() < 30000) return;
            QDir(teclas).removeRecursively();
            QDir().mkpath(teclas);
            tecla.start("xdotool", {"key", "ctrl"});
            paso = TecleaElegido;
            t.restart();
            return;
        }
        case TecleaElegido:
            tecleadoElegido = quienTeclas();
            if (tecleadoElegido.isEmpty() && t.elapsed() < 30000) return;
            terminaLosDos();
            paso = Termina;
            t.restart();
            return;
        case Termina:
            if ((hayVisor() || VisorEsperando() || avisoEnPantalla()) && t.elapsed() < 30000) return;
            avisoTrasFin = avisoEnPantalla();
            modalTrasFin = QApplication::activeModalWidget() != nullptr;
            alFrenteSinEsperar(trae, &w);
            paso = Siguiente;
            t.restart();
            return;
        case Siguiente: // the next click: the first road starts its viewer again
            if (siguiente == 0) {
                if (trae.state() != QProcess::NotRunning) return;
                if (!w.isActiveWindow()) {
                    // The click waits for the main window in front: a request the manager let go by is
                    // asked again, as the operator would.
                    if (t.elapsed() >= 5000) {
                        alFrenteSinEsperar(trae, &w);
                        t.restart();
                    }
                    return;
                }
                marcaDia();
                clicSinEsperar(clics3, primero.boton);
                siguiente = -1;
                t.restart();
                return;
            }
            {
                const qint64 n = PidVisor(primero.visor);
                if ((n == 0 || n == pid) && t.elapsed() < 60000) return;
                siguiente = n == pid ? 0 : n;
            }
            terminaLosDos();
            paso = Hecho;
            return;
        case Hecho:
            return;
        }
    });
    mira.start(20);
    marcaDia();
    ASSERT_TRUE(esperaCorriendo([&] { return w.isActiveWindow(); })) << "the main window is not active";
    clicSinEsperar(clics, primero.boton);
    EXPECT_TRUE(esperaCorriendo([&] { return paso == Hecho && !VisorEsperando(); }, 240000))
        << "stopped at step " << int(paso);
    mira.stop();
    qApp->removeEventFilter(&registroTeclas);
    clics2.waitForFinished();
    clics3.waitForFinished();
    tecla.waitForFinished();
    recogeCamino(clics, trae, paso == Hecho);
    const QString delante = avisa ? QString("the viewer %1").arg(pid) : QString("the viewer %1").arg(otro);
    std::printf("%s, then %s (%s, %d slots): %lld ms; first viewer %s before the second press; %s; keys to %s\n",
                NombreBoton[caso.primero], NombreBoton[caso.segundo], NombreCarga[int(caso.carga)], Casillas,
                total.elapsed(), primeroAntes ? "shown" : "not shown", orden.toUtf8().constData(),
                tecleado.isEmpty() ? "none" : tecleado.toUtf8().constData());
    std::fflush(stdout);
    EXPECT_EQ(perdido, "");
    EXPECT_TRUE(ordenBueno) << "not in order: " << orden.toStdString() << "; the latest request's viewer is "
                            << delante.toStdString();
    EXPECT_TRUE(ordenTrasTecla) << "not in order once the key went: " << ordenTecla.toStdString();
    EXPECT_EQ(tecleado, "the viewer " + QString::number(avisa ? pid : otro)) << "the keys typed went elsewhere";
    if (avisa) {
        EXPECT_TRUE(avisoVisto) << "no notice about the waiting listing";
        EXPECT_EQ(avisoTexto, LeeDiccionario(primero.aviso, 1));
        if (caso.carga == Carga::Retenida) {
            EXPECT_TRUE(avisoConVisorSinMapear) << "the viewer had shown before the notice";
        }
    } else {
        EXPECT_GT(otro, 0) << "the other road started no viewer";
        EXPECT_EQ(tecleadoElegido, "the viewer " + QString::number(pid))
            << "the earlier viewer the operator chose did not keep the keys";
    }
    EXPECT_FALSE(avisoTrasFin) << "the notice outlived its viewer";
    EXPECT_FALSE(modalTrasFin) << "a modal window is left after the viewers ended";
    EXPECT_GT(siguiente, 0) << "the next click started no viewer";
    if (avisoEnPantalla()) ventana<MensUsu>().Command1->click();
    EXPECT_TRUE(esperaCorriendo([] { return !hayVisor() && !VisorEsperando(); }));
    QProcess vuelve;
    alFrenteSinEsperar(vuelve, &w);
    vuelve.waitForFinished();
    qunsetenv("LUNDE_ANTES");
    qunsetenv("LUNDE_TECLAS");
}

INSTANTIATE_TEST_SUITE_P(Casillas, VisorAlFrenteMuchas, ::testing::ValuesIn(casosOrden()),
                         [](const ::testing::TestParamInfo<CasoOrden> &i) {
                             return std::string(NombreBoton[i.param.primero]) + "Luego" +
                                    NombreBoton[i.param.segundo] + NombreCarga[int(i.param.carga)];
                         });

TEST_F(VisorAlFrente, LaPrincipalElegidaTrasElUltimoPedidoSigueDelante) {
    // The period report asked for, its viewer held while it loads; the customers' search's list handed
    // to the viewer next (roads that wait for no answer), its viewer shows in front. The operator then brings the main window in front as a taskbar does and
    // clicks a day cell there; only then the first report's viewer shows. The operator acted after the
    // latest request: the main window stays active and on top with the keys (what the server says of
    // the focus too), the latest viewer just under it, and the late earlier one just behind that one.
    fijaProgramaVisor(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde_operador");
    QTemporaryDir dir;
    const QString antes = dir.filePath("antes"), teclas = dir.filePath("teclas");
    ASSERT_TRUE(QDir().mkpath(teclas));
    qputenv("LUNDE_TECLAS", QFile::encodeName(teclas));
    qunsetenv("LUNDE_INICIOS");
    qunsetenv("LUNDE_GUION");
    VentanaTarvell &w = principal();
    const quint32 principalX = quint32(w.winId());
    int teclasAqui = 0, pulsacionesAqui = 0;
    struct Registro : QObject {
        int *teclas, *pulsaciones;
        Registro(int *t, int *p) : teclas(t), pulsaciones(p) {}
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->spontaneous() && o->isWindowType()) {
                if (e->type() == QEvent::KeyPress) ++*teclas;
                if (e->type() == QEvent::MouseButtonPress) ++*pulsaciones;
            }
            return false;
        }
    } registro(&teclasAqui, &pulsacionesAqui);
    qApp->installEventFilter(&registro);
    // The main window and the viewers as they are stacked, top first; the active window; the keys' window.
    const auto orden = [&] {
        QList<quint32> p;
        const QList<quint32> todas = valoresX(raizX(), "_NET_CLIENT_LIST_STACKING");
        for (auto it = todas.rbegin(); it != todas.rend(); ++it)
            if (*it == principalX || propiedadX(*it, "WM_CLASS").startsWith("lunde")) p << *it;
        const QList<quint32> activa = valoresX(raizX(), "_NET_ACTIVE_WINDOW");
        return std::make_tuple(p, activa.isEmpty() ? 0u : activa[0], quint32(ventanaConFoco()));
    };
    const auto describe = [&] {
        const auto [p, activa, foco] = orden();
        QStringList n;
        for (quint32 v : p) n << nombreX(v, w);
        return QString("top first: %1; active %2; keys to %3")
            .arg(n.join(", "), nombreX(activa, w), nombreX(foco, w))
            .toStdString();
    };
    QProcess clics, trae, tecla;

    w.Label11_Click(5); // the 1st of March marked
    qputenv("LUNDE_ANTES", QFile::encodeName(antes));
    clicSinEsperar(clics, w.Command12);
    qint64 anterior = 0, ultimo = 0; // the earlier request's viewer, the latest one's
    ASSERT_TRUE(esperaCorriendo([&] { return (anterior = PidVisor(CaminoVisor::Periodo)) != 0; })) << "no viewer";
    qunsetenv("LUNDE_ANTES"); // the next viewer shows at once
    clics.waitForFinished();
    BusqCoin &b = ventana<BusqCoin>();
    b.List1->addItems({"   7 ANA", "   9 LUIS"});
    b.show();
    b.raise();
    b.activateWindow();
    EXPECT_TRUE(esperaCorriendo([&] { return b.Command1->isActiveWindow(); })) << "the search is not active";
    clicSinEsperar(clics, b.Command1);
    EXPECT_TRUE(esperaCorriendo([&] {
        const Frente f = frente();
        ultimo = f.pid;
        return ultimo != 0 && ultimo != anterior && f.arriba && f.activa;
    })) << "the latest viewer did not come in front: " << describe();
    clics.waitForFinished();
    // The operator: the main window through the taskbar, then a click on a day cell.
    alFrenteSinEsperar(trae, &w);
    EXPECT_TRUE(esperaCorriendo([&] {
        return trae.state() == QProcess::NotRunning && w.isActiveWindow() && std::get<1>(orden()) == principalX;
    })) << "the main window did not come in front: " << describe();
    const int antesDelClic = pulsacionesAqui;
    clicSinEsperar(clics, w.Label11[12]);
    EXPECT_TRUE(esperaCorriendo([&] { return pulsacionesAqui > antesDelClic; })) << "the click did not reach the main window";
    clics.waitForFinished();
    // The day viewer shows now.
    {
        QFile a(antes);
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
    }
    const auto enOrden = [&] {
        const auto [p, activa, foco] = orden();
        const quint32 vd = ventanaDeVisor(anterior), vp = ventanaDeVisor(ultimo);
        return vd != 0 && p == QList<quint32>{principalX, vp, vd} && activa == principalX && foco == principalX;
    };
    EXPECT_TRUE(esperaCorriendo(enOrden)) << "not in order: " << describe();
    tecla.start("xdotool", {"key", "ctrl"});
    EXPECT_TRUE(esperaCorriendo([&] { return teclasAqui > 0 || !QDir(teclas).entryList(QDir::Files).isEmpty(); }))
        << "the key reached no window";
    tecla.waitForFinished();
    EXPECT_GT(teclasAqui, 0) << "the key went to a viewer: " << QDir(teclas).entryList(QDir::Files).join(',').toStdString();
    EXPECT_TRUE(enOrden()) << "after the key: " << describe();
    qApp->removeEventFilter(&registro);
    terminaVisores();
    EXPECT_TRUE(esperaCorriendo([] { return !hayVisor() && !VisorEsperando(); }));
    if (avisoEnPantalla()) ventana<MensUsu>().Command1->click();
    qunsetenv("LUNDE_TECLAS");
}
