#include "servidor_cups.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const char *const Cupsd = "/usr/sbin/cupsd";

// A CUPS program where its package puts it: on the PATH, or in /usr/sbin (lpadmin, cupsreject,
// cupsdisable), which a user's PATH often leaves out. Empty when it is in neither.
QString programaCups(const QString &nombre) {
    const QString r = QStandardPaths::findExecutable(nombre);
    return r.isEmpty() ? QStandardPaths::findExecutable(nombre, {"/usr/sbin", "/sbin"}) : r;
}

bool escribe(const QString &ruta, const QByteArray &texto, QFile::Permissions permisos) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size()) return false;
    f.close();
    return f.setPermissions(permisos);
}

// Whether a server listens on the Unix socket.
bool escucha(const QString &ruta) {
    const QByteArray r = QFile::encodeName(ruta);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (size_t(r.size()) >= sizeof a.sun_path) return false;
    memcpy(a.sun_path, r.constData(), size_t(r.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}
} // namespace

QString ServidorCups::falta() {
    if (!QFileInfo(QString::fromLatin1(Cupsd)).isExecutable())
        return QString("%1 is missing (Debian cups-daemon)").arg(QString::fromLatin1(Cupsd));
    for (const char *p : {"lpadmin", "cupsreject", "cupsdisable"})
        if (programaCups(p).isEmpty())
            return QString("%1 is neither on the PATH nor in /usr/sbin (Debian cups-client)").arg(p);
    return {};
}

ServidorCups::ServidorCups() {
    if (!(error_ = falta()).isEmpty()) return;
    const QString d = carpeta_.path();
    for (const char *sub : {"conf", "spool", "cache", "state", "log", "bin/backend", "salida"})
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
    const QFile::Permissions x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions r = QFile::ReadOwner | QFile::WriteOwner;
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
                  "/log/access_log\nPageLog " + d + "/log/page_log\n")
                     .toLocal8Bit(),
                 r)) {
        error_ = "the server's files could not be written in " + d;
        return;
    }
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(QString::fromLatin1(Cupsd), {"-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"});
    if (!cupsd_.waitForStarted()) {
        error_ = "cupsd did not start: " + cupsd_.errorString();
        return;
    }
    // Ready once its socket takes a connection; a server that ends first says why.
    while (!escucha(socket())) {
        if (cupsd_.state() != QProcess::Running) {
            error_ = "cupsd ended: " + QString::fromLocal8Bit(cupsd_.readAll());
            return;
        }
        QThread::msleep(20);
    }
    habiaServidor_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    servidorAnterior_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    cupsSetServer(socket().toLocal8Bit().constData());
    arrancado_ = true;
}

ServidorCups::~ServidorCups() {
    if (arrancado_) {
        if (habiaServidor_) qputenv("CUPS_SERVER", servidorAnterior_);
        else qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(30000)) {
            cupsd_.kill();
            cupsd_.waitForFinished();
        }
    }
}

QString ServidorCups::socket() const { return carpeta_.filePath("cups.sock"); }
QString ServidorCups::salida() const { return carpeta_.filePath("salida"); }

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

bool ServidorCups::creaCola(const QString &nombre) {
    bool ok = false;
    ejecuta("lpadmin", {"-p", nombre, "-E", "-v", "sonda:" + salida()}, &ok);
    return ok;
}

bool ServidorCups::rechaza(const QString &nombre) {
    bool ok = false;
    ejecuta("cupsreject", {"-r", "Sin papel", nombre}, &ok);
    return ok;
}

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
