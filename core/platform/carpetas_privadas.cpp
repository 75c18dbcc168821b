/*
 * Makes per-process private folders named prefix-pid-six characters under a base folder, and
 * removes those whose process has ended. Names come from the template so the pid can later be read
 * back.
 */
#include "carpetas_privadas.h"

#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

QString baseCarpetasPrivadas() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) return QDir::cleanPath(runtime);
    return QDir::tempPath();
}

QString plantillaCarpetaPrivada(const QString &prefijo, const QString &base) {
    return base + "/" + prefijo + "-" + QString::number(::getpid()) + "-XXXXXX";
}

QString creaCarpetaPrivada(const QString &prefijo, const QString &base) {
    QByteArray plantilla = QFile::encodeName(plantillaCarpetaPrivada(prefijo, base));
    // mkdtemp replaces the six X's in the buffer itself, so that buffer, decoded, is the new path.
    if (!::mkdtemp(plantilla.data())) throw ErrorSistema(ErrAccesoRuta, base); // mode 0700
    return QFile::decodeName(plantilla);
}

void borraCarpetasHuerfanas(const QString &prefijo, const QString &base) {
    const QDir dir(base);
    const QStringList nombres = dir.entryList({prefijo + "-*-??????"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &nombre : nombres) {
        bool ok = false;
        // For prefix "pre" and "pre-1234-abcdef", this takes 15-3-8=4 characters from index 4,
        // giving "1234".
        const long pid = nombre.mid(prefijo.size() + 1, nombre.size() - prefijo.size() - 8).toLong(&ok);
        // Only ESRCH proves the process is gone; EPERM means it lives under another user.
        if (!ok || pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        const QByteArray ruta = QFile::encodeName(dir.filePath(nombre));
        // lstat rejects symlinks, and the folder must belong to this user.
        if (::lstat(ruta.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        QDir(dir.filePath(nombre)).removeRecursively();
    }
}
