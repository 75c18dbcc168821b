/*
 * Runs a private cupsd for the tests. The constructor checks that the programs exist, lays out a
 * temporary tree with configuration, spool, cache, backends and an output folder, and writes two
 * shell backends and both configuration files. It then starts cupsd and points CUPS_SERVER and
 * this process's libcups at its socket; the destructor restores them. Queues are made and changed
 * by running the CUPS client programs through ejecuta, with CUPS_SERVER set to that socket. para,
 * arranca, congela and descongela stop, restart, freeze and thaw the same cupsd process, and para
 * and arranca thaw it first.
 */
#include "servidor_cups.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Fixed path of the daemon: falta() refuses to go on when it is not executable, and arranca()
// starts it from here.
const char *const Cupsd = "/usr/sbin/cupsd";

// A CUPS program where its package puts it: on the PATH, or in /usr/sbin (lpadmin, cupsreject,
// cupsdisable), which a user's PATH often leaves out. Empty when it is in neither.
QString programaCups(const QString &nombre) {
    // findExecutable with no paths searches the PATH; only when that fails are the two sbin
    // folders tried.
    const QString r = QStandardPaths::findExecutable(nombre);
    return r.isEmpty() ? QStandardPaths::findExecutable(nombre, {"/usr/sbin", "/sbin"}) : r;
}

bool escribe(const QString &ruta, const QByteArray &texto, QFile::Permissions permisos) {
    QFile f(ruta);
    // A short write counts as a failure, so a caller never goes on with a truncated configuration
    // or script.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size()) return false;
    f.close();
    // Permissions are set after the close, giving the backend scripts their execute bit and the
    // configuration files owner read and write only.
    return f.setPermissions(permisos);
}

// Whether a server listens on the Unix socket.
bool escucha(const QString &ruta) {
    const QByteArray r = QFile::encodeName(ruta);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero (the struct was zeroed), so a path as
    // long as the field is refused rather than cut short.
    if (size_t(r.size()) >= sizeof a.sun_path) return false;
    memcpy(a.sun_path, r.constData(), size_t(r.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    // A successful connect means cupsd has bound the socket and listens; the connection is closed
    // at once and never used.
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}
} // namespace

// Checks in order and returns the first problem found, so a test can skip with one reason; empty
// means cupsd and all three client programs were found.
QString ServidorCups::falta() {
    if (!QFileInfo(QString::fromLatin1(Cupsd)).isExecutable())
        return QString("%1 is missing (Debian cups-daemon)").arg(QString::fromLatin1(Cupsd));
    for (const char *p : {"lpadmin", "cupsreject", "cupsdisable"})
        if (programaCups(p).isEmpty())
            return QString("%1 is neither on the PATH nor in /usr/sbin (Debian cups-client)").arg(p);
    return {};
}

// On any failure error_ is set and the constructor returns with arrancado_ false, so enMarcha()
// reports false and the destructor leaves CUPS_SERVER as it was.
ServidorCups::ServidorCups() {
    if (!(error_ = falta()).isEmpty()) return;
    const QString d = carpeta_.path();
    for (const char *sub : {"conf", "spool", "cache", "state", "log", "bin/backend", "salida", "ssl"})
        QDir().mkpath(d + "/" + sub);
    // Jobs run as the server's job user when the server runs as root: they must reach the folder.
    QFile::setPermissions(d + "/salida", QFile::Permissions(0x7777));
    // The device: each job's file and options into the folder its address names. Mode 0700 makes a
    // server that runs as root run it as root.
    const QByteArray sonda = "#!/bin/sh\n"
                             "[ $# -eq 0 ] && { echo 'direct sonda \"Unknown\" \"Sonda\"'; exit 0; }\n"
                             "d=${DEVICE_URI#sonda:}\n"
                             "printf 'copies=%s %s\\n' \"$4\" \"$5\" > \"$d/trabajo-$1.opciones\"\n"
                             "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$d/trabajo-$1.tmp\" &&\n"
                             "  mv \"$d/trabajo-$1.tmp\" \"$d/trabajo-$1\"\n";
    // x is the 0700 mode that the comment above relies on, for the backends; r, for the two
    // configuration files, leaves out execute.
    const QFile::Permissions x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions r = QFile::ReadOwner | QFile::WriteOwner;
    // ServerBin points at d/bin, so cupsd looks for backends in bin/backend and for its helpers
    // through bin/daemon, linked to the system's. Listen puts the socket at d/cups.sock, the path
    // socket() returns. The Location and Policy blocks allow every operation without
    // authentication, so lpadmin works as the test's user.
    if (!escribe(d + "/bin/backend/sonda", sonda, x) ||
        !QFile::link("/usr/lib/cups/daemon", d + "/bin/daemon") ||
        !escribe(d + "/conf/cupsd.conf",
                 ("Listen " + d + "/cups.sock\nLogLevel info\nBrowsing No\nWebInterface No\n"
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
                     .toLocal8Bit(),
                 r) ||
        !escribe(d + "/conf/cups-files.conf",
                 ("ServerRoot " + d + "/conf\nRequestRoot " + d + "/spool\nTempDir " + d + "/spool\nCacheDir " + d +
                  "/cache\nStateDir " + d + "/state\nServerBin " + d + "/bin\nDataDir /usr/share/cups\n" +
                  "FileDevice No\nPrintcap " + d + "/printcap\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                  "/log/access_log\nPageLog " + d + "/log/page_log\nServerKeychain " + d + "/ssl\n")
                     .toLocal8Bit(),
                 r)) {
        error_ = "the server's files could not be written in " + d;
        return;
    }
    // A device that fails every job, as one whose printer cannot be reached.
    const QByteArray falla = "#!/bin/sh\n"
                             "[ $# -eq 0 ] && { echo 'direct falla \"Unknown\" \"Falla\"'; exit 0; }\n"
                             "echo 'ERROR: La impresora no contesta' >&2\n"
                             "exit 1\n";
    // Same error as the first group; any failure stops before cupsd is started.
    if (!escribe(d + "/bin/backend/falla", falla, x)) {
        error_ = "the server's files could not be written in " + d;
        return;
    }
    // The environment is changed only once cupsd answers; the previous CUPS_SERVER, set or unset,
    // is kept for the destructor.
    if (!arranca()) return;
    habiaServidor_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    servidorAnterior_ = qgetenv("CUPS_SERVER");
    // The variable reaches processes started later; cupsSetServer sets the server that libcups
    // uses inside this process.
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    cupsSetServer(socket().toLocal8Bit().constData());
    arrancado_ = true;
}

// Thaws first, so a frozen but running cupsd counts as running and is returned as is. Otherwise it
// starts a new cupsd on the same configuration, so queues kept in the folder come back. -f keeps
// cupsd in the foreground as QProcess's child.
bool ServidorCups::arranca() {
    descongela();
    if (cupsd_.state() == QProcess::Running) return true;
    const QString d = carpeta_.path();
    // Merged channels make the text read on an early exit include what cupsd wrote to stderr.
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(QString::fromLatin1(Cupsd), {"-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"});
    if (!cupsd_.waitForStarted()) {
        error_ = "cupsd did not start: " + cupsd_.errorString();
        return false;
    }
    // Ready once its socket takes a connection; a server that ends first says why.
    while (!escucha(socket())) {
        if (cupsd_.state() != QProcess::Running) {
            error_ = "cupsd ended: " + QString::fromLocal8Bit(cupsd_.readAll());
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// Thawed first, because a stopped process does not act on SIGTERM until it is continued. Waits up
// to 30 s for a clean exit, then kills the process and waits again.
void ServidorCups::para() {
    descongela();
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(30000)) {
        cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

// Only a running process is frozen; congelado_ records it so that descongela, arranca, para and
// the destructor send the matching SIGCONT.
void ServidorCups::congela() {
    if (cupsd_.state() != QProcess::Running) return;
    ::kill(pid_t(cupsd_.processId()), SIGSTOP);
    congelado_ = true;
}

void ServidorCups::descongela() {
    if (!congelado_) return;
    ::kill(pid_t(cupsd_.processId()), SIGCONT);
    congelado_ = false;
}

// Restores the environment only when the constructor changed it; cupsSetServer(nullptr) returns
// libcups to its default, not to the previous value. The server is then stopped, and carpeta_
// removes the folder when it goes.
ServidorCups::~ServidorCups() {
    descongela();
    if (arrancado_) {
        if (habiaServidor_) qputenv("CUPS_SERVER", servidorAnterior_);
        else qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    para();
}

// Both paths lie inside carpeta_: socket() matches the Listen line written by the constructor, and
// salida() is the folder the queues' device URIs name.
QString ServidorCups::socket() const { return carpeta_.filePath("cups.sock"); }
QString ServidorCups::salida() const { return carpeta_.filePath("salida"); }

// Finds the program as falta() does; when it is absent, *bien is false and the output empty, with
// nothing started. The child gets CUPS_SERVER pointing here whatever the process environment
// holds. Success needs a normal exit with code 0 within 60 s, and the output is returned either
// way, so a caller can show why a command failed.
QString ServidorCups::ejecuta(const QString &programa, const QStringList &argumentos, bool *bien) const {
    const QString ruta = programaCups(programa);
    if (ruta.isEmpty()) {
        if (bien) *bien = false;
        return {};
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", socket());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ruta, argumentos);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (bien) *bien = ok;
    return QString::fromLocal8Bit(p.readAll());
}

// The device URI is sonda: followed by the output folder, which the backend strips to find where
// to write: sonda:/tmp/x/salida gives $d = /tmp/x/salida. -E enables the queue and makes it accept
// jobs. An unknown paper fails before lpadmin runs.
bool ServidorCups::creaCola(const QString &nombre, const QString &papel) {
    bool ok = false;
    QStringList a{"-p", nombre, "-E", "-v", "sonda:" + salida()};
    if (!papel.isEmpty()) {
        const QString descripcion = ppd(papel);
        if (descripcion.isEmpty()) return false;
        a << "-P" << descripcion;
    }
    ejecuta("lpadmin", a, &ok);
    return ok;
}

// falla:/ selects the failing backend; the policy is passed on unchecked, so lpadmin decides
// whether it is valid.
bool ServidorCups::creaColaQueFalla(const QString &nombre, const QString &politica) {
    bool ok = false;
    ejecuta("lpadmin", {"-p", nombre, "-E", "-v", "falla:/", "-o", "printer-error-policy=" + politica}, &ok);
    return ok;
}

// A printer's description that takes PDF as it comes (no filter: the server has none here), with the
// paper as its default and a printable area of its own inside each sheet. A roll is its only paper.
QString ServidorCups::ppd(const QString &papel) {
    struct Papel {
        const char *nombre;
        int ancho, alto, margen;
    };
    // Sizes and margins are in points, the PPD unit; names ending in mm are rolls.
    static const Papel papeles[] = {{"A4", 595, 842, 14},        {"Letter", 612, 792, 16},   {"A5", 420, 595, 10},
                                    {"Legal", 612, 1008, 20},    {"Executive", 522, 756, 12}, {"58x80mm", 164, 227, 4},
                                    {"80x200mm", 227, 567, 6}};
    auto rollo = [](const QByteArray &n) { return n.endsWith("mm"); };
    QList<Papel> lista;
    for (const Papel &p : papeles)
        if (rollo(papel.toLatin1()) ? papel == p.nombre : !rollo(p.nombre)) lista << p;
    // An unknown name such as "A3" is absent from the list, so the result is an empty path, which
    // creaCola treats as failure.
    if (std::none_of(lista.begin(), lista.end(), [&](const Papel &p) { return papel == p.nombre; })) return {};
    QByteArray t = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                   "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PRUEBA.PPD\"\n"
                   "*Manufacturer: \"Prueba\"\n*Product: \"(Prueba)\"\n*ModelName: \"Prueba\"\n"
                   "*ShortNickName: \"Prueba\"\n*NickName: \"Prueba\"\n*PSVersion: \"(3010.000) 0\"\n"
                   "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                   "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                   "*cupsFilter: \"application/pdf 0 -\"\n";
    const QByteArray def = papel.toLatin1();
    // Emits one PickOne option with the chosen paper as its default and one choice for each paper
    // in lista; it is used for both PageSize and PageRegion, so the two stay identical.
    auto seccion = [&](const char *clave, auto linea) {
        t += QByteArray("*OpenUI *") + clave + ": PickOne\n*OrderDependency: 10 AnySetup *" + clave + "\n*Default" +
             clave + ": " + def + "\n";
        for (const Papel &p : lista) t += QByteArray("*") + clave + " " + p.nombre + "/" + p.nombre + ": " + linea(p) + "\n";
        t += QByteArray("*CloseUI: *") + clave + "\n";
    };
    // A4 gives "<</PageSize[595 842]>>setpagedevice".
    auto tam = [](const Papel &p) {
        return "\"<</PageSize[" + QByteArray::number(p.ancho) + " " + QByteArray::number(p.alto) + "]>>setpagedevice\"";
    };
    seccion("PageSize", tam);
    seccion("PageRegion", tam);
    t += "*DefaultImageableArea: " + def + "\n";
    // The imageable area is left, bottom, right, top, with the margin on every side: A4 with
    // margin 14 gives "14 14 581 828".
    for (const Papel &p : lista)
        t += QByteArray("*ImageableArea ") + p.nombre + ": \"" + QByteArray::number(p.margen) + " " +
             QByteArray::number(p.margen) + " " + QByteArray::number(p.ancho - p.margen) + " " +
             QByteArray::number(p.alto - p.margen) + "\"\n";
    t += "*DefaultPaperDimension: " + def + "\n";
    for (const Papel &p : lista)
        t += QByteArray("*PaperDimension ") + p.nombre + ": \"" + QByteArray::number(p.ancho) + " " +
             QByteArray::number(p.alto) + "\"\n";
    // One file per paper, so a second queue with the same paper rewrites the same PPD.
    const QString ruta = carpeta_.filePath("papel-" + papel + ".ppd");
    return escribe(ruta, t, QFile::ReadOwner | QFile::WriteOwner) ? ruta : QString();
}

// The queue stops accepting new jobs and shows the reason; jobs already queued stay.
bool ServidorCups::rechaza(const QString &nombre) {
    bool ok = false;
    ejecuta("cupsreject", {"-r", "Sin papel", nombre}, &ok);
    return ok;
}

// Printing stops, with a reason, while the queue still accepts jobs.
bool ServidorCups::detiene(const QString &nombre) {
    bool ok = false;
    ejecuta("cupsdisable", {"-r", "Atasco", nombre}, &ok);
    return ok;
}

bool ServidorCups::quita(const QString &nombre) {
    bool ok = false;
    ejecuta("lpadmin", {"-x", nombre}, &ok);
    return ok;
}

// Lists finished job files only: the .opciones files and the .tmp file the backend writes before
// its rename are skipped, so a half-written job never shows. Sorts on the number after the last
// dash, so trabajo-10 comes after trabajo-9, not before trabajo-2.
QStringList ServidorCups::trabajos() const {
    QStringList t;
    QDir d(salida());
    for (const QFileInfo &f : d.entryInfoList({"trabajo-*"}, QDir::Files))
        if (f.suffix() != "opciones" && f.suffix() != "tmp") t << f.filePath();
    std::sort(t.begin(), t.end(), [](const QString &a, const QString &b) {
        return a.section('-', -1).toInt() < b.section('-', -1).toInt();
    });
    return t;
}
