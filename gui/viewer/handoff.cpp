#include "handoff.h"

#include "base/aviso_inicio.h"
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
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
QString programaInstalado;
bool esperando = false;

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

// Marks a request as waiting for its scope.
struct Espera {
    Espera() { esperando = true; }
    ~Espera() { esperando = false; }
};

bool procesoVive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }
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

qint64 IniciaVisor(const QString &linea, EstadoVisor estado, const QString &tecla) {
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
    return pid;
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
#ifdef SYS_pidfd_open
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd >= 0) {
        fin = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(fin.get(), &QSocketNotifier::activated, &bucle, [&] { bucle.quit(); });
    }
#else
    const int fd = -1;
#endif
    reloj.start();
    if (!listo()) bucle.exec();
    fin.reset();
    if (fd >= 0) ::close(fd);
}
} // namespace

void EsperaRespuesta(const QString &archivo, qint64 pid) {
    esperaVisor(pid, [&] { return LargoRespuesta(archivo) >= 2; });
}

void EsperaFinDelVisor(qint64 pid) {
    if (esperando || pid <= 0) return;
    Espera e;
    esperaVisor(pid, [] { return false; });
}

QString TextoVisorNoInicia() {
    return QString::number(ErrNoEncontrado) + " - " + descripcionError(ErrNoEncontrado) + "\r\n" + ProgramaVisor();
}

bool MuestraListado(EstadoVisor estado, const QString &tecla) { return IniciaVisor({}, estado, tecla) > 0; }

QString EligeRenglon() {
    if (esperando) return "nada";
    const QString ver = ArchivoIntercambio("ver");
    GrabaRespuesta(ver, {});
    const qint64 pid = IniciaVisor("ver", EstadoVisor::Maximizada, "-");
    if (pid <= 0) {
        MuestraMensaje(TextoVisorNoInicia(), MensajeError);
        return "nada";
    }
    {
        Espera e;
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
    const qint64 pid = IniciaVisor(linea, EstadoVisor::Maximizada, "-");
    if (pid <= 0) {
        MuestraMensaje(TextoVisorNoInicia(), MensajeError);
        return {};
    }
    {
        Espera e;
        EsperaRespuesta(borra, pid);
    }
    // The viewer renames the places into place before borra: read after it, they belong to it.
    BorradosElegidos b;
    b.lineas = LeeRespuesta(borra);
    b.filas = LeeRespuesta(filas);
    b.visor = pid;
    return b;
}
