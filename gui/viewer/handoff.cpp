#include "handoff.h"

#include "base/aviso_inicio.h"
#include "base/termina.h"
#include "base/window.h"
#include "platform/carpetas_privadas.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "viewer/listing.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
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

// Marks a request as waiting for that viewer's answer for its scope.
struct Espera {
    explicit Espera(qint64 pid) {
        esperando = true;
        pidEsperado = pid;
    }
    ~Espera() {
        esperando = false;
        pidEsperado = 0;
    }
};

bool procesoVive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }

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
    int fd = -1;                      // its process descriptor: its end noticed at once, no pid reused
    QSocketNotifier *fin = nullptr;
    WId ventana = 0;                  // its main window, once the window manager has taken it
    quint32 accion = 0;               // the operator's last action here when it started
    bool pedido = false;              // asked for again before its window was found
    QElapsedTimer desde;              // looked for a bounded while: without a window manager none is taken
    QSet<quint32> vistas;             // windows looked at that were not it
    std::vector<std::function<void()>> alTerminar;
};
std::vector<std::unique_ptr<VisorIniciado>> visores;
constexpr qint64 kBuscaVentanaMs = 120000; // a viewer shows its window well within this, even on a long listing
QTimer *vigia = nullptr; // while a viewer's window is still to be found, or an end cannot be noticed otherwise

VisorIniciado *visorDe(qint64 pid) {
    for (const auto &v : visores)
        if (v->pid == pid) return v.get();
    return nullptr;
}

VisorIniciado *visorDe(CaminoVisor camino) {
    if (camino == CaminoVisor::Otro) return nullptr;
    for (const auto &v : visores)
        if (v->camino == camino) return v.get();
    return nullptr;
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
    for (const auto &paso : fuera->alTerminar) paso();
}

bool termino(const VisorIniciado &v) {
    if (v.fd < 0) return !procesoVive(v.pid);
    pollfd p{v.fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Its main window found as the window manager takes it, and handed the focus when the operator acted in
// this program after it started (or asked for it again) and is still here: a window manager that keeps new
// windows from taking the focus leaves it behind after a click here while it started. With no such action
// the window manager judged its start by the action that asked for it: it put it in front, or the operator
// went elsewhere; a viewer found late never takes the focus back from a main window the operator has
// brought back in front meanwhile (the click meant for that window would land on the viewer).
void buscaVentana(VisorIniciado &v) {
    if (v.ventana || v.desde.elapsed() >= kBuscaVentanaMs) return;
    v.ventana = ventanaDelIniciado(v.pid, v.idInicio, v.vistas);
    if (v.ventana && QGuiApplication::applicationState() == Qt::ApplicationActive &&
        (v.pedido || tiempoUltimaAccion() != v.accion))
        activaVentanaAjena(v.ventana);
}

void vigila() {
    // By number: an end handled here (and what runs after it) changes the list.
    std::vector<qint64> todos;
    for (const auto &v : visores) todos.push_back(v->pid);
    for (qint64 pid : todos) {
        VisorIniciado *v = visorDe(pid);
        if (!v) continue;
        if (termino(*v)) retira(v);
        else buscaVentana(*v);
    }
    const bool falta = std::any_of(visores.begin(), visores.end(), [](const auto &v) {
        return (enX11() && !v->ventana && v->desde.elapsed() < kBuscaVentanaMs) || v->fd < 0;
    });
    if (!falta) vigia->stop();
}

void anota(qint64 pid, const QByteArray &id, CaminoVisor camino) {
    static bool alFinal = false;
    if (!alFinal) {
        alFinal = true;
        alTerminarPrograma(TerminaVisores);
    }
    auto v = std::make_unique<VisorIniciado>();
    v->pid = pid;
    v->idInicio = id;
    v->camino = camino;
    v->accion = tiempoUltimaAccion();
    v->desde.start();
    v->fd = descriptorProceso(pid);
    if (v->fd >= 0) {
        v->fin = new QSocketNotifier(v->fd, QSocketNotifier::Read);
        VisorIniciado *p = v.get();
        QObject::connect(v->fin, &QSocketNotifier::activated, v->fin, [p] { retira(p); });
    }
    visores.push_back(std::move(v));
    if (!vigia) {
        vigia = new QTimer(QCoreApplication::instance());
        vigia->setInterval(40);
        QObject::connect(vigia, &QTimer::timeout, vigia, vigila);
    }
    // Looked for on X11 only; elsewhere only an end that no descriptor tells is watched for.
    if (enX11() || visores.back()->fd < 0) vigia->start();
}

FrenteVisor alFrente(VisorIniciado &v) {
    if (!enX11()) return FrenteVisor::Abierto;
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

qint64 IniciaVisor(const QString &linea, EstadoVisor estado, const QString &tecla, CaminoVisor camino) {
    QProcess p;
    p.setProgram(ProgramaVisor());
    if (!linea.isEmpty()) p.setArguments({linea});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(VariableIntercambio, carpetaIntercambio());
    // The viewer maps the drives onto this program's root, wherever that came from.
    env.insert("TARVELL_ROOT", Rutas::raiz());
    env.insert(VariableVentana, estado == EstadoVisor::Normal ? "normal" : "maximizada");
    if (tecla.isEmpty()) env.remove(VariableLetra);
    else env.insert(VariableLetra, tecla);
    // The operator's click or key that asked for the listing goes with it: the window manager brings
    // the viewer to the front for it.
    const QByteArray inicio = preparaInicio(env, "lunde");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QDir::currentPath());
    qint64 pid = 0;
    if (!p.startDetached(&pid) || pid <= 0) {
        cancelaInicio(inicio);
        return 0;
    }
    anota(pid, inicio, camino);
    return pid;
}

FrenteVisor TraeVisor(CaminoVisor camino) {
    VisorIniciado *v = visorDe(camino);
    if (v && termino(*v)) {
        retira(v);
        v = nullptr;
    }
    return v ? alFrente(*v) : FrenteVisor::Cerrado;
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

QString EligeRenglon() {
    if (esperando) return "nada";
    const QString ver = ArchivoIntercambio("ver");
    GrabaRespuesta(ver, {});
    const qint64 pid = IniciaVisor("ver", EstadoVisor::Maximizada, "-", CaminoVisor::Dia);
    if (pid <= 0) {
        MuestraMensaje(TextoVisorNoInicia(), MensajeError);
        return "nada";
    }
    {
        Espera e(pid);
        EsperaRespuesta(ver, pid);
    }
    const QStringList lineas = LeeRespuesta(ver);
    const QString a = lineas.isEmpty() ? QString() : lineas.last();
    return a.isEmpty() ? QStringLiteral("nada") : a;
}

BorradosElegidos EligeBorrados() {
    if (esperando) return {};
    const QString borra = ArchivoIntercambio("borra");
    const QString filas = ArchivoIntercambio(ArchivoFilasBorra);
    // No places of an earlier answer are taken for this one (places that cannot be emptied are still
    // checked against borra line by line).
    try {
        GrabaRespuesta(filas, {});
    } catch (const ErrorSistema &) {
    }
    GrabaRespuesta(borra, {});
    const int idioma = ajustes().idiomaNumero();
    const QString linea = LeeDiccionario(2081, idioma) + "," + LeeDiccionario(3010, idioma);
    const qint64 pid = IniciaVisor(linea, EstadoVisor::Maximizada, "-", CaminoVisor::Borrado);
    if (pid <= 0) {
        MuestraMensaje(TextoVisorNoInicia(), MensajeError);
        return {};
    }
    {
        Espera e(pid);
        EsperaRespuesta(borra, pid);
    }
    // The viewer renames the places into place before borra: read after it, they belong to it.
    BorradosElegidos b;
    b.lineas = LeeRespuesta(borra);
    b.filas = LeeRespuesta(filas);
    b.visor = pid;
    return b;
}
