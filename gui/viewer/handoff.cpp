#include "handoff.h"

#include "base/aviso_inicio.h"
#include "base/termina.h"
#include "base/window.h"
#include "platform/carpetas_privadas.h"
#include "platform/errors.h"
#include "platform/ligado.h"
#include "platform/paths.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "shared/settings.h"
#include "viewer/listing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>
#include <vector>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString programaInstalado;
bool esperando = false;
qint64 pidEsperado = 0; // the viewer whose answer the request waits for

// One private folder (mode 0700) per running program; removed when the program ends, or at a later
// start when the program was killed.
const QString &carpetaIntercambio() {
    static std::unique_ptr<QTemporaryDir> dir;
    static QString ruta;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(plantillaCarpetaPrivada("tarvell"));
        if (!dir->isValid()) {
            const QString error = dir->errorString();
            dir.reset();
            throw ErrorSistema(ErrAccesoRuta, error);
        }
        ruta = dir->path();
    }
    return ruta;
}

void cierraAviso(qint64 pid);

// Marks a request as waiting for that viewer's answer for its scope. A notice that says it waits goes
// when the wait ends.
struct Espera {
    explicit Espera(qint64 pid) : pid_(pid) {
        esperando = true;
        pidEsperado = pid;
    }
    ~Espera() {
        esperando = false;
        pidEsperado = 0;
        cierraAviso(pid_);
    }
    const qint64 pid_;
};

// A viewer is a child of this program: its end is collected here (no process is left behind as a zombie,
// which would still count as running).
bool procesoVive(qint64 pid) {
    if (pid <= 0) return false;
    if (::waitpid(pid_t(pid), nullptr, WNOHANG) == pid_t(pid)) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// A descriptor of the process that becomes readable when it ends (-1 where the kernel has none).
int descriptorProceso(qint64 pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    return -1;
#endif
}

// A viewer that this program started and that still runs.
struct VisorIniciado {
    qint64 pid = 0;
    QByteArray idInicio;
    CaminoVisor camino = CaminoVisor::Otro;
    QString solicitud;                // what its request listed (the road's own words: a day, a range)
    QString carpeta;                  // its own exchange folder: its listing and its answers
    bool respuestaPendiente = false;  // a request still reads its answer there: the folder stays
    int fd = -1;                      // its process descriptor: its end noticed at once, no pid reused
    QSocketNotifier *fin = nullptr;
    WId ventana = 0;                  // its main window, once the window manager has taken it
    quint32 accion = 0;               // the operator's last action here when it started
    bool pedido = false;              // asked for again before its window was found
    quint64 turno = 0;                // the order of the operator's requests: the latest has the highest
    QElapsedTimer desde;              // looked for a bounded while: without a window manager none is taken
    quint64 hallado = 0;              // the latest request when its window was found
    quint32 accionHallado = 0;        // the operator's last action here, and acts elsewhere, then
    quint64 actosHallado = 0;
    quint64 junto = 0;                // a later request whose viewer it was placed behind, shown already
    quint32 accionPedido = 0;         // the operator's last action here, and acts elsewhere, at its request
    quint64 actosPedido = 0;
    QSet<quint32> vistas;             // windows looked at that were not it
    std::vector<std::function<void()>> alTerminar;
};
std::vector<std::unique_ptr<VisorIniciado>> visores;
constexpr qint64 kBuscaVentanaMs = 120000; // a viewer shows its window well within this, even on a long listing
quint64 turnos = 0;

// A request of the operator for that viewer (its start, or asked for again): it is now the latest.
void pide(VisorIniciado &v) {
    v.turno = ++turnos;
    v.accionPedido = tiempoUltimaAccion();
    v.actosPedido = actosAjenos();
}
QTimer *vigia = nullptr; // while a viewer's window is still to be found, or an end cannot be noticed otherwise

VisorIniciado *visorDe(qint64 pid) {
    for (const auto &v : visores)
        if (v->pid == pid) return v.get();
    return nullptr;
}

// The newest viewer of that road.
VisorIniciado *visorDe(CaminoVisor camino) {
    if (camino == CaminoVisor::Otro) return nullptr;
    for (auto it = visores.rbegin(); it != visores.rend(); ++it)
        if ((*it)->camino == camino) return it->get();
    return nullptr;
}

// The notice about the viewer whose answer a request waits for, while it is on screen (AvisaVisorEsperado):
// known by its showing in the shared message window, never by its text (another message shown there
// meanwhile, a print's, is not the operator's answer to it).
struct AvisoVisor {
    qint64 pid = 0; // 0: none open
    quint64 vez = 0;
};
AvisoVisor aviso;

enum class EstadoAviso { EnPantalla, Contestado, Reemplazado };
EstadoAviso estadoAviso() {
    if (!ventanaExiste<MensUsu>()) return EstadoAviso::Contestado;
    const MensUsu &m = ventana<MensUsu>();
    if (m.vez() != aviso.vez) return EstadoAviso::Reemplazado;
    return m.isVisible() ? EstadoAviso::EnPantalla : EstadoAviso::Contestado;
}

// Closes that notice when it is about the viewer 'pid' (as the operator's "Continue" does): the viewer
// it speaks of is in front, has ended, or no longer waits. Another message shown in its place stays.
void cierraAviso(qint64 pid) {
    if (aviso.pid == 0 || aviso.pid != pid) return;
    const bool enPantalla = estadoAviso() == EstadoAviso::EnPantalla;
    aviso = {};
    if (enPantalla) ventana<MensUsu>().Command1->click();
}

// A viewer's folder goes once it has ended and no request reads its answer any more; its listing (the
// large file) goes as soon as it has ended.
void quitaCarpeta(const QString &carpeta, bool entera) {
    if (carpeta.isEmpty()) return;
    if (entera) QDir(carpeta).removeRecursively();
    else QFile::remove(QDir(carpeta).filePath("texto"));
}

// The viewer has ended: it leaves the list, then what waited for its end runs.
void retira(VisorIniciado *v) {
    const auto it = std::find_if(visores.begin(), visores.end(), [v](const auto &u) { return u.get() == v; });
    if (it == visores.end()) return;
    std::unique_ptr<VisorIniciado> fuera = std::move(*it);
    visores.erase(it);
    if (fuera->fin) {
        fuera->fin->setEnabled(false);
        fuera->fin->deleteLater(); // it may be the notifier whose signal runs now
    }
    if (fuera->fd >= 0) ::close(fuera->fd);
    ::waitpid(pid_t(fuera->pid), nullptr, WNOHANG);
    quitaCarpeta(fuera->carpeta, !fuera->respuestaPendiente);
    cierraAviso(fuera->pid);
    for (const auto &paso : fuera->alTerminar) paso();
}

bool termino(const VisorIniciado &v) {
    if (v.fd < 0) return !procesoVive(v.pid);
    pollfd p{v.fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    ::waitpid(pid_t(v.pid), nullptr, WNOHANG);
    return true;
}

// The order of the viewers' windows, the one rule of the hand-off. The viewer of the operator's latest
// request (its start, or that viewer asked for again) is in front with the focus; the viewers of earlier
// requests that show with it wait just behind it, above the main window, without the focus (the operator
// reaches them by their titles in the window list, or by leaving the one in front):
// - an earlier request's viewer whose window shows after the latest request was made (before or after the
//   latest one's window), and one already shown when the latest one's window shows unless the operator
//   has acted since that request (a key or click here or in a viewer, a window chosen through a taskbar:
//   the operator placed the windows then), is placed behind it: raised, then the latest one raised over
//   it (managers take "just below that one" as "below all", but every one raises on request), while the
//   operator is at the viewers (one of them is active) or as the latest one takes the focus; with this
//   program's own window active the operator is there, and nothing is covered;
// - the window that stays in front with the keys is the latest request's viewer, unless the operator
//   has acted since that request (anywhere: this program's window, another viewer): then it is the window
//   the operator uses, and an earlier request's viewer that shows late goes just behind the latest
//   one, under that window, without the focus (placed as above, then that window raised over them);
// - the focus that the manager gives an earlier request's viewer as it shows goes back to that window
//   (the keys the operator types are meant for what was asked for last, or for what the operator uses);
// - what the manager does to those windows after that (it maps, stacks and focuses in its own time, and
//   a viewer may ask for the focus as it shows) is put back in that order as each change is heard, until
//   the operator's next act anywhere: from then on the windows stay where the operator puts them. The
//   order is put back also when the manager's active window and the window with the keys differ;
// - the latest request's viewer, as it shows, takes the focus when this program is still the active one
//   and the operator acted here after asking for it (a manager that keeps new windows from taking the
//   focus leaves it behind after a click here while it started), or was asked for again, or when the
//   focus is on an earlier request's viewer that showed after it was asked for. With no such action the
//   manager judged its start by the action that asked for it: it put it in front, or the operator went
//   elsewhere; it never takes the focus back from a main window the operator has brought in front
//   meanwhile (the click meant for that window would land on the viewer). A viewer whose later request's
//   viewer is still to show takes no focus from this program.
// A notice that speaks of a viewer (it waits for an answer) closes as that viewer comes forward, so that it
// never stays behind it, still saying so, to take the next click; any other box of this program open then
// keeps the focus (the operator is answering it), and the viewer waits behind until asked for again. A
// notice about a viewer also closes when the operator brings that viewer forward some other way, and when
// the viewer ends.
VisorIniciado *delante() {
    VisorIniciado *f = nullptr;
    for (const auto &v : visores)
        if (v->ventana && (!f || v->turno > f->turno)) f = v.get();
    return f;
}

bool hayPosterior(const VisorIniciado &v) {
    return std::any_of(visores.begin(), visores.end(), [&v](const auto &u) { return u->turno > v.turno; });
}

// Whether the operator has acted anywhere since those counts were taken.
bool actuoDesde(quint32 accion, quint64 actos) { return tiempoUltimaAccion() != accion || actosAjenos() != actos; }

// The viewers of earlier requests than 'f' that wait behind it, oldest first.
std::vector<VisorIniciado *> detrasDe(const VisorIniciado &f) {
    std::vector<VisorIniciado *> d;
    for (const auto &u : visores)
        if (u.get() != &f && u->ventana && u->turno < f.turno && (u->hallado >= f.turno || u->junto == f.turno))
            d.push_back(u.get());
    std::sort(d.begin(), d.end(), [](const VisorIniciado *a, const VisorIniciado *b) { return a->turno < b->turno; });
    return d;
}

// The window the operator uses: the active window as the operator left it. An earlier request's viewer
// that the manager made active as it showed, the operator not having acted since, is not it.
WId ventanaOperador = 0;
void notaVentanaOperador() {
    const WId a = ventanaActivaAhora();
    if (!a) return;
    const qint64 proceso = procesoDeVentana(a);
    for (const auto &u : visores)
        if ((u->ventana == a || u->pid == proceso) && hayPosterior(*u) &&
            (u->ventana == 0 || !actuoDesde(u->accionHallado, u->actosHallado)))
            return;
    ventanaOperador = a;
}

// The window in front with the keys while 'f' is the latest request's viewer (the rule above).
WId frenteCon(const VisorIniciado &f) {
    if (!actuoDesde(f.accionPedido, f.actosPedido) || ventanaOperador == 0) return f.ventana;
    return pilaVentanas().contains(quint32(ventanaOperador)) ? ventanaOperador : f.ventana;
}

// The active window is one of them.
bool focoEnAnterior(const std::vector<VisorIniciado *> &d, WId activa) {
    return activa && std::any_of(d.begin(), d.end(), [&](const VisorIniciado *u) { return u->ventana == activa; });
}

// Whether 'f' is above those viewers, they are above every other window of this program, and 'arriba'
// (the window in front) is the top of them all and holds the keys.
bool enOrden(const VisorIniciado &f, const std::vector<VisorIniciado *> &d, WId arriba) {
    const QList<quint32> pila = pilaVentanas();
    qsizetype propia = -1;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId() && w->internalWinId() != arriba)
            propia = std::max(propia, pila.indexOf(quint32(w->internalWinId())));
    const qsizetype encima = pila.indexOf(quint32(f.ventana));
    if (arriba != f.ventana && pila.indexOf(quint32(arriba)) < encima) return false;
    if (ventanaConFoco() != arriba) return false;
    return std::all_of(d.begin(), d.end(), [&](const VisorIniciado *u) {
        const qsizetype i = pila.indexOf(quint32(u->ventana));
        return i > propia && i < encima;
    });
}

// Set as viewers are placed behind the latest one: the manager's changes are put back in order until the
// operator acts. A manager that does not follow the requests is left as it is after a few.
struct Guarda {
    bool activa = false;
    quint32 accion = 0;
    quint64 actos = 0;
    int pedidos = 0;
    WId arriba = 0; // the window kept in front with the keys
};
Guarda guarda;
constexpr int kPedidosOrden = 8;
bool recienOrdenado = false; // a window found and ordered while a change was handled

// Places the viewers behind 'f' (the latest request's) and 'arriba' in front; 'activa': that window is
// given the focus too. The activation is asked for last, for the window that ends on top: no restack
// of ours follows it.
void ordena(VisorIniciado &f, WId arriba, bool activa) {
    const std::vector<VisorIniciado *> d = detrasDe(f);
    const WId ahora = ventanaActivaAhora();
    if (!d.empty() && (activa || ahora == arriba || ahora == f.ventana || focoEnAnterior(d, ahora))) {
        // Bottom up: each raised over the one before. The window in front too, also when it is then
        // activated: some managers focus an activated window without raising it.
        WId sobre = 0;
        for (VisorIniciado *u : d) {
            elevaVentanaAjena(u->ventana, sobre);
            sobre = u->ventana;
        }
        elevaVentanaAjena(f.ventana, sobre);
        if (arriba != f.ventana) elevaVentanaAjena(arriba, f.ventana);
    }
    if (activa) activaVentanaAjena(arriba);
}

// Watched from the viewers placed on, 'arriba' in front: the manager's changes are put back until the
// operator acts.
void guardaDesde(WId arriba) {
    guarda = {true, tiempoUltimaAccion(), actosAjenos(), 0, arriba};
    vigilaFoco(arriba);
}

// A change the manager made (heard, not polled): put back in order while the guard holds.
void guardaOrden() {
    if (!guarda.activa) return;
    VisorIniciado *f = delante();
    const std::vector<VisorIniciado *> d = f ? detrasDe(*f) : std::vector<VisorIniciado *>();
    if (d.empty() || actuoDesde(guarda.accion, guarda.actos) || guarda.pedidos >= kPedidosOrden) {
        guarda = {};
        return;
    }
    const WId ahora = ventanaActivaAhora();
    // The focus taken from the window in front: by an earlier request's viewer, or by the latest one's
    // when the operator was elsewhere.
    const bool foco = focoEnAnterior(d, ahora) || (guarda.arriba != f->ventana && ahora == f->ventana);
    if (!foco && !(ahora == guarda.arriba && !enOrden(*f, d, guarda.arriba))) return;
    ++guarda.pedidos;
    // The keys elsewhere than where the manager says: asked for again.
    ordena(*f, guarda.arriba, foco || ventanaConFoco() != guarda.arriba);
}

void buscaVentana(VisorIniciado &v) {
    if (v.ventana || v.desde.elapsed() >= kBuscaVentanaMs) return;
    v.ventana = ventanaDelIniciado(v.pid, v.idInicio, v.vistas);
    if (!v.ventana) return;
    vigilaFoco(v.ventana);
    v.hallado = turnos;
    v.accionHallado = tiempoUltimaAccion();
    v.actosHallado = actosAjenos();
    recienOrdenado = true;
    VisorIniciado *f = delante();
    if (f != &v) {
        // An earlier request's viewer, shown late: behind the latest one, under the window in front.
        guardaDesde(frenteCon(*f));
        ordena(*f, guarda.arriba, focoEnAnterior(detrasDe(*f), ventanaActivaAhora()));
        return;
    }
    // The viewers of earlier requests shown already wait behind it too, unless the operator placed the
    // windows since asking for it.
    if (!actuoDesde(v.accionPedido, v.actosPedido))
        for (const auto &u : visores)
            if (u.get() != &v && u->ventana && u->turno < v.turno && u->hallado < v.turno) u->junto = v.turno;
    const bool aqui = QGuiApplication::applicationState() == Qt::ApplicationActive &&
                      (v.pedido || (tiempoUltimaAccion() != v.accion && !hayPosterior(v)));
    const bool tomaFoco = aqui || (!hayPosterior(v) && focoEnAnterior(detrasDe(v), ventanaActivaAhora()));
    if (tomaFoco) cierraAviso(v.pid);
    const WId arriba = tomaFoco ? v.ventana : frenteCon(v);
    if (!detrasDe(v).empty()) guardaDesde(arriba);
    ordena(v, arriba, tomaFoco && !QApplication::activeModalWidget());
}

void vigila() {
    // The operator answered the notice about the waiting viewer: that viewer comes forward. Another
    // message shown in its place is left in front.
    if (aviso.pid != 0) {
        if (const EstadoAviso e = estadoAviso(); e != EstadoAviso::EnPantalla) {
            aviso = {};
            if (e == EstadoAviso::Contestado) TraeVisorEsperado();
        }
    }
    // By number: an end handled here (and what runs after it) changes the list.
    std::vector<qint64> todos;
    for (const auto &v : visores) todos.push_back(v->pid);
    for (qint64 pid : todos) {
        VisorIniciado *v = visorDe(pid);
        if (!v) continue;
        if (termino(*v)) {
            retira(v);
            continue;
        }
        buscaVentana(*v);
        if (aviso.pid == v->pid && v->ventana && ventanaActiva(v->ventana)) cierraAviso(v->pid);
    }
    const bool falta = aviso.pid != 0 || std::any_of(visores.begin(), visores.end(), [](const auto &v) {
        return (enX11() && !v->ventana && v->desde.elapsed() < kBuscaVentanaMs) || v->fd < 0;
    });
    if (!falta) vigia->stop();
}

void arrancaVigia() {
    if (!vigia) {
        vigia = new QTimer(QCoreApplication::instance());
        vigia->setInterval(40);
        QObject::connect(vigia, &QTimer::timeout, vigia, vigila);
    }
    vigia->start();
}

// Each change the window manager makes, as it is heard: a viewer's window that shows is found at once, and
// the order is kept.
void alCambiarGestor() {
    recienOrdenado = false;
    if (vigia) vigila();
    if (!recienOrdenado) guardaOrden();
    notaVentanaOperador();
}

void anota(qint64 pid, const QByteArray &id, CaminoVisor camino, const QString &pedido, const QString &carpeta) {
    static bool alFinal = false;
    if (!alFinal) {
        alFinal = true;
        alTerminarPrograma(TerminaVisores);
    }
    auto v = std::make_unique<VisorIniciado>();
    v->pid = pid;
    v->idInicio = id;
    v->camino = camino;
    v->solicitud = pedido;
    v->carpeta = carpeta;
    v->accion = tiempoUltimaAccion();
    pide(*v);
    v->desde.start();
    v->fd = descriptorProceso(pid);
    if (v->fd >= 0) {
        v->fin = new QSocketNotifier(v->fd, QSocketNotifier::Read);
        VisorIniciado *p = v.get();
        QObject::connect(v->fin, &QSocketNotifier::activated, v->fin, [p] { retira(p); });
    }
    visores.push_back(std::move(v));
    // Looked for on X11 only; elsewhere only an end that no descriptor tells is watched for.
    if (enX11() || visores.back()->fd < 0) arrancaVigia();
    if (enX11()) vigilaGestor(alCambiarGestor);
}

// A new exchange folder for one viewer (inside this program's own), with the listing just written: each
// viewer reads its own listing, however soon the next request rewrites texto, and answers into its own
// files, which no other viewer still open can overwrite.
QString carpetaNueva() {
    static int n = 0;
    const QDir base(carpetaIntercambio());
    for (int intentos = 0; intentos < 1000; ++intentos) {
        const QString nombre = QStringLiteral("visor-%1").arg(++n);
        if (base.mkdir(nombre)) {
            const QString carpeta = base.filePath(nombre);
            const QString texto = base.filePath("texto");
            const QString suyo = QDir(carpeta).filePath("texto");
            // A second name of the same file (no copy of a long listing); a copy where links are refused.
            if (::link(QFile::encodeName(texto).constData(), QFile::encodeName(suyo).constData()) != 0 &&
                QFile::exists(texto) && !QFile::copy(texto, suyo)) {
                base.rmdir(nombre);
                throw ErrorSistema(ErrAccesoRuta, suyo);
            }
            return carpeta;
        }
    }
    throw ErrorSistema(ErrAccesoRuta, base.path());
}

struct Iniciado {
    qint64 pid = 0;
    QString carpeta;
};

Iniciado inicia(const QString &linea, EstadoVisor estado, const QString &tecla, CaminoVisor camino,
                const QString &pedido, const QString &fechas = {}) {
    const QString carpeta = carpetaNueva();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(VariableIntercambio, carpeta);
    // The viewer maps the drives onto this program's root, wherever that came from.
    env.insert("TARVELL_ROOT", Rutas::raiz());
    env.insert(VariableVentana, estado == EstadoVisor::Normal ? "normal" : "maximizada");
    if (tecla.isEmpty()) env.remove(VariableLetra);
    else env.insert(VariableLetra, tecla);
    // What it lists, for the name of an export of it.
    switch (camino) {
    case CaminoVisor::Dia:
        env.insert(VariableListado, "dia:" + pedido);
        break;
    case CaminoVisor::Periodo:
        env.insert(VariableListado, "periodo:" + pedido);
        break;
    case CaminoVisor::Borrado:
        env.insert(VariableListado, fechas.isEmpty() ? QStringLiteral("borrado") : "borrado:" + fechas);
        break;
    case CaminoVisor::Otro:
        env.remove(VariableListado);
        break;
    }
    // The operator's click or key that asked for the listing goes with it: the window manager brings
    // the viewer to the front for it.
    const QByteArray inicio = preparaInicio(env, "lunde");
    // A child of this program that ends with it, however this program ends, and that holds none of its
    // descriptors but the standard ones.
    const qint64 pid = lanzaLigado(ProgramaVisor(), linea.isEmpty() ? QStringList() : QStringList{linea}, env,
                                   QDir::currentPath());
    if (pid <= 0) {
        cancelaInicio(inicio);
        QDir(carpeta).removeRecursively();
        return {};
    }
    anota(pid, inicio, camino, pedido, carpeta);
    return {pid, carpeta};
}

// A request that reads its viewer's answer holds the viewer's folder until it has read it.
void reservaRespuesta(qint64 pid) {
    if (VisorIniciado *v = visorDe(pid)) v->respuestaPendiente = true;
}
void sueltaRespuesta(qint64 pid, const QString &carpeta) {
    if (VisorIniciado *v = visorDe(pid)) v->respuestaPendiente = false;
    else quitaCarpeta(carpeta, true);
}

// An answer read from the viewer's folder, kept as the last answer in this program's folder too.
QByteArray guardaRespuesta(const QString &carpeta, const QString &nombre) {
    QFile f(QDir(carpeta).filePath(nombre));
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    try {
        GrabaRespuestaBytes(ArchivoIntercambio(nombre), bytes);
    } catch (const ErrorSistema &) {
        // Only a copy: the request goes on with what it read.
    }
    return bytes;
}

FrenteVisor alFrente(VisorIniciado &v) {
    if (!enX11()) return FrenteVisor::Abierto;
    pide(v);
    // Not shown yet: brought to the front as it shows.
    if (v.ventana) {
        activaVentanaAjena(v.ventana);
    } else { // asked again: looked for again a while
        v.pedido = true;
        v.desde.restart();
        buscaVentana(v);
        if (vigia) vigia->start();
    }
    return FrenteVisor::AlFrente;
}
} // namespace

QString ProgramaVisor() {
    if (!programaInstalado.isEmpty()) return programaInstalado;
    return QDir(QCoreApplication::applicationDirPath()).filePath("lunde");
}

void fijaProgramaVisor(const QString &ruta) { programaInstalado = ruta; }

bool VisorEsperando() { return esperando; }

void PreparaIntercambio() {
    borraCarpetasHuerfanas("tarvell");
    try {
        carpetaIntercambio();
    } catch (const ErrorSistema &) {
        // Tried again, with its message, at the first listing.
    }
}

QString ArchivoIntercambio(const QString &nombre) { return QDir(carpetaIntercambio()).filePath(nombre); }

void EscribeTexto(const QStringList &lineas) { GrabaTextoListado(ArchivoIntercambio("texto"), lineas); }
void EscribeTextoBytes(const QByteArray &bytes) { GrabaRespuestaBytes(ArchivoIntercambio("texto"), bytes); }

qint64 IniciaVisor(const QString &linea, EstadoVisor estado, const QString &tecla, CaminoVisor camino,
                   const QString &pedido) {
    return inicia(linea, estado, tecla, camino, pedido).pid;
}

FrenteVisor TraeVisor(CaminoVisor camino) {
    VisorIniciado *v = visorDe(camino);
    if (v && termino(*v)) {
        retira(v);
        v = nullptr;
    }
    return v ? alFrente(*v) : FrenteVisor::Cerrado;
}

FrenteVisor TraeVisorArrancando(CaminoVisor camino, const QString &pedido) {
    if (!enX11()) return FrenteVisor::Cerrado; // whether it still starts cannot be told: a new one starts
    for (auto it = visores.rbegin(); it != visores.rend(); ++it) {
        VisorIniciado &v = **it;
        if (v.camino != camino || camino == CaminoVisor::Otro || v.ventana || termino(v)) continue;
        if (v.desde.elapsed() >= kBuscaVentanaMs) continue;
        if (!pedido.isEmpty() && v.solicitud != pedido) continue;
        return alFrente(v);
    }
    return FrenteVisor::Cerrado;
}

void AvisaVisorEsperado(const QString &texto, const std::function<void(const QString &)> &muestra) {
    VisorIniciado *v = esperando ? visorDe(pidEsperado) : nullptr;
    if (!v || termino(*v)) return; // it has ended: nothing waits any more
    // The notice tells the operator to answer there: the viewer is asked for, and takes the focus as it
    // shows, whatever started since.
    if (!v->ventana) {
        pide(*v);
        v->pedido = true;
        v->desde.restart();
    }
    const qint64 pid = v->pid;
    // The notice is the next showing of the message window.
    aviso = {pid, MensUsu::veces() + 1};
    arrancaVigia(); // the notice closes as its viewer comes forward, ends or no longer waits
    muestra(texto);
    // A notice still on screen was shown without a loop of its own (the wait it speaks of goes on under
    // it and may end first): its "Continue" brings the viewer forward (vigila).
    if (aviso.pid == pid && estadoAviso() == EstadoAviso::EnPantalla) return;
    aviso = {};
    TraeVisorEsperado();
}

FrenteVisor TraeVisorEsperado() {
    if (!esperando) return FrenteVisor::Cerrado;
    VisorIniciado *v = visorDe(pidEsperado);
    return v ? alFrente(*v) : FrenteVisor::Cerrado;
}

CaminoVisor CaminoEsperado() {
    const VisorIniciado *v = esperando ? visorDe(pidEsperado) : nullptr;
    return v ? v->camino : CaminoVisor::Otro;
}

qint64 PidVisor(CaminoVisor camino) {
    const VisorIniciado *v = visorDe(camino);
    return v ? v->pid : 0;
}

void TerminaVisores() {
    for (const auto &v : visores) {
#ifdef SYS_pidfd_send_signal
        // Through its descriptor: never another process that took a freed number.
        if (v->fd >= 0) {
            ::syscall(SYS_pidfd_send_signal, v->fd, SIGTERM, nullptr, 0);
            continue;
        }
#endif
        if (!termino(*v)) ::kill(pid_t(v->pid), SIGTERM);
    }
}

namespace {
// Lets the windows run until 'listo' holds or the viewer 'pid' has ended.
void esperaVisor(qint64 pid, const std::function<bool()> &hecho) {
    QEventLoop bucle;
    auto listo = [&] { return hecho() || !procesoVive(pid); };
    if (listo()) return;
    QTimer reloj;
    reloj.setInterval(25);
    QObject::connect(&reloj, &QTimer::timeout, &bucle, [&] {
        if (listo()) bucle.quit();
    });
    // The end of the viewer is noticed at once through its process descriptor.
    std::unique_ptr<QSocketNotifier> fin;
    const int fd = descriptorProceso(pid);
    if (fd >= 0) {
        fin = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(fin.get(), &QSocketNotifier::activated, &bucle, [&] { bucle.quit(); });
    }
    reloj.start();
    if (!listo()) bucle.exec();
    fin.reset();
    if (fd >= 0) ::close(fd);
}
} // namespace

void EsperaRespuesta(const QString &archivo, qint64 pid) {
    esperaVisor(pid, [&] { return LargoRespuesta(archivo) >= 2; });
}

void AlTerminarVisor(qint64 pid, std::function<void()> paso) {
    VisorIniciado *v = visorDe(pid);
    if (v && !termino(*v)) v->alTerminar.push_back(std::move(paso));
    else paso();
}

QString TextoVisorNoInicia() {
    return QString::number(ErrNoEncontrado) + " - " + descripcionError(ErrNoEncontrado) + "\r\n" + ProgramaVisor();
}

bool MuestraListado(EstadoVisor estado, const QString &tecla) { return IniciaVisor({}, estado, tecla) > 0; }

QString EligeRenglon() { return EligeRenglonDe({}); }

QString EligeRenglonDe(const QString &pedido) {
    if (esperando) return "nada";
    // The last answer in this program's folder is emptied too, as the request always did.
    GrabaRespuesta(ArchivoIntercambio("ver"), {});
    const Iniciado i = inicia("ver", EstadoVisor::Maximizada, "-", CaminoVisor::Dia, pedido);
    if (i.pid <= 0) {
        MuestraMensaje(TextoVisorNoInicia(), MensajeError);
        return "nada";
    }
    const QString ver = QDir(i.carpeta).filePath("ver");
    reservaRespuesta(i.pid);
    {
        Espera e(i.pid);
        EsperaRespuesta(ver, i.pid);
    }
    guardaRespuesta(i.carpeta, "ver");
    const QStringList lineas = LeeRespuesta(ver);
    sueltaRespuesta(i.pid, i.carpeta);
    const QString a = lineas.isEmpty() ? QString() : lineas.last();
    return a.isEmpty() ? QStringLiteral("nada") : a;
}

BorradosElegidos EligeBorrados(const QString &fechas) {
    if (esperando) return {};
    try {
        GrabaRespuesta(ArchivoIntercambio(ArchivoFilasBorra), {});
    } catch (const ErrorSistema &) {
    }
    GrabaRespuesta(ArchivoIntercambio("borra"), {});
    const int idioma = ajustes().idiomaNumero();
    const QString linea = LeeDiccionario(2081, idioma) + "," + LeeDiccionario(3010, idioma);
    // The viewer's folder is new: no answer of an earlier viewer is found there, and an earlier deletion
    // viewer still open answers into its own.
    const Iniciado i = inicia(linea, EstadoVisor::Maximizada, "-", CaminoVisor::Borrado, QStringLiteral("borrado"),
                              fechas);
    if (i.pid <= 0) {
        MuestraMensaje(TextoVisorNoInicia(), MensajeError);
        return {};
    }
    const QString borra = QDir(i.carpeta).filePath("borra");
    const QString filas = QDir(i.carpeta).filePath(ArchivoFilasBorra);
    reservaRespuesta(i.pid);
    {
        Espera e(i.pid);
        EsperaRespuesta(borra, i.pid);
    }
    // The viewer renames the places into place before borra: read after it, they belong to it.
    BorradosElegidos b;
    b.lineas = LeeRespuesta(borra);
    b.filas = QFileInfo(filas).isFile() ? LeeRespuesta(filas) : QStringList();
    guardaRespuesta(i.carpeta, "borra");
    guardaRespuesta(i.carpeta, ArchivoFilasBorra);
    sueltaRespuesta(i.pid, i.carpeta);
    b.visor = i.pid;
    return b;
}
