/*
 * Maps the system's drive paths onto folders under one root. separa splits a path into a drive
 * letter and components, resolving "." and ".." against that drive's current directory. sistema
 * turns those parts back into "X:\a\b", and host walks them onto the real file system, matching
 * each existing name case-insensitively. The root, the current drive and each drive's component
 * list are shared by every call, and fijaRaiz resets all three. The file operations take their
 * argument through aHost, and the ones that can fail throw ErrorSistema.
 */
#include "paths.h"

#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Empty until raiz() first fills it, so an empty value means the default root.
QString raizActual;
QChar unidad = 'c';
// Keyed by the lower-case drive letter. A drive never changed into has no entry, and value() gives
// an empty list: the drive's top folder.
QHash<QChar, QStringList> dirPorUnidad; // components of each drive's current directory

QString raizPorDefecto() {
    QString r = qEnvironmentVariable("TARVELL_ROOT");
    if (!r.isEmpty()) return r;
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty()) xdg = QDir::homePath() + "/.local/share";
    return xdg + "/tarvell";
}

struct Partes {
    QChar unidad;
    QStringList componentes;
};

[[noreturn]] void rechaza(const QString &ruta) { throw ErrorSistema(ErrAccesoRuta, ruta); }

Partes separa(const QString &ruta) {
    QString s = ruta;
    // A leading "//", "\\" or "/" is refused. A single leading "\" passes as the drive's own root.
    if (s.startsWith("\\\\") || s.startsWith("//") || s.startsWith('/')) rechaza(ruta);
    if (s.contains(QChar(0))) throw ErrorSistema(ErrNombreArchivo, ruta);
    Partes p;
    p.unidad = unidad;
    if (s.size() >= 2 && s[1] == ':') {
        if (!s[0].isLetter() || s[0].unicode() > 127) throw ErrorSistema(ErrNombreArchivo, ruta);
        p.unidad = s[0].toLower();
        s = s.mid(2);
    }
    // Relative paths start from the drive's remembered components. Example: with C:\Kev current,
    // "..\a.dat" goes [Kev] -> [] -> [a.dat], giving "C:\a.dat".
    s.replace('/', '\\');
    if (!s.startsWith('\\')) p.componentes = dirPorUnidad.value(p.unidad);
    for (const QString &c : s.split('\\', Qt::SkipEmptyParts)) {
        if (c == ".") continue;
        if (c == "..") {
            // Climbing above the drive's top is refused, not clamped.
            if (p.componentes.isEmpty()) rechaza(ruta);
            p.componentes.removeLast();
            continue;
        }
        p.componentes << c;
    }
    return p;
}

QString sistema(const Partes &p) {
    // Only the letter is upper-cased; components keep the case the caller wrote.
    return QString(p.unidad.toUpper()) + ":\\" + p.componentes.join('\\');
}

bool existeHost(const QString &h) {
    struct stat st;
    return ::stat(QFile::encodeName(h).constData(), &st) == 0;
}

// Existing entry of dir whose name matches c case-insensitively, else c in lower case.
QString resuelve(const QString &dir, const QString &c) {
    // The exact name and its lower-case form are tried with a stat first, so the folder is listed
    // only when the case differs from both. When several entries differ only in case, the first
    // one that entryList returns wins.
    if (existeHost(dir + '/' + c)) return c;
    QString bajo = c.toLower();
    if (bajo != c && existeHost(dir + '/' + bajo)) return bajo;
    QDir d(dir);
    const QStringList nombres = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &n : nombres)
        if (n.compare(c, Qt::CaseInsensitive) == 0) return n;
    return bajo;
}

QString host(const Partes &p) {
    // Each component is resolved against the host path built so far. Once one is missing, the
    // later ones are looked up in a folder that is not there and so come out in lower case.
    QString h = Rutas::raiz() + '/' + QString(p.unidad);
    for (const QString &c : p.componentes) h += '/' + resuelve(h, c);
    return h;
}

QRegularExpression patronRegex(const QString &patron) {
    QString re;
    for (QChar ch : patron) {
        if (ch == '*') re += ".*";
        else if (ch == '?') re += ".";
        else re += QRegularExpression::escape(QString(ch));
    }
    // "*.*" matches names without a dot too, as on the desktop the system came from.
    if (patron == "*.*") re = ".*";
    // Anchored at both ends: "a*" does not match "ba". Every character other than * and ? is
    // escaped, so a "." matches only a dot.
    return QRegularExpression("^" + re + "$", QRegularExpression::CaseInsensitiveOption);
}
} // namespace

namespace Rutas {

// Held absolute: the programs change their current directory, which must not move the root.
QString raiz() {
    if (raizActual.isEmpty()) raizActual = QDir(raizPorDefecto()).absolutePath();
    return raizActual;
}

void fijaRaiz(const QString &carpeta) {
    raizActual = carpeta.isEmpty() ? QString() : QDir(carpeta).absolutePath();
    // The old drive and directories belong to the old root, so they go back to C: and the drive
    // tops.
    unidad = 'c';
    dirPorUnidad.clear();
}

QString unidadActual() { return QString(unidad.toUpper()) + ":"; }

QString directorioActual() { return sistema({unidad, dirPorUnidad.value(unidad)}); }

void cambiaUnidad(const QString &u) {
    // Only the first character is read, so "D:\x" selects D.
    if (u.isEmpty() || !u[0].isLetter() || u[0].unicode() > 127) throw ErrorSistema(ErrDispositivo, u);
    QChar l = u[0].toLower();
    if (!QFileInfo(raiz() + '/' + QString(l)).isDir()) throw ErrorSistema(ErrDispositivo, u);
    unidad = l;
    // The process moves to the directory last remembered for that drive.
    QDir::setCurrent(host({unidad, dirPorUnidad.value(unidad)}));
}

void cambiaDirectorio(const QString &ruta) {
    Partes p = separa(ruta);
    QString h = host(p);
    if (!QFileInfo(h).isDir()) throw ErrorSistema(ErrRutaNoEncontrada, ruta);
    // Stored even for a drive that is not current, so a later cambiaUnidad lands there.
    dirPorUnidad[p.unidad] = p.componentes;
    if (p.unidad == unidad) QDir::setCurrent(h);
}

QString absoluta(const QString &ruta) { return sistema(separa(ruta)); }

QString aHost(const QString &ruta) { return host(separa(ruta)); }

QString carpetaDe(const QString &ruta) {
    Partes p = separa(ruta);
    // At the drive's top there is nothing to drop: "C:\" gives "C:\".
    if (!p.componentes.isEmpty()) p.componentes.removeLast();
    return sistema(p);
}

QString nombreDe(const QString &ruta) {
    Partes p = separa(ruta);
    return p.componentes.isEmpty() ? QString() : p.componentes.last();
}

bool existe(const QString &ruta) { return existeHost(aHost(ruta)); }

bool esCarpeta(const QString &ruta) { return QFileInfo(aHost(ruta)).isDir(); }

qint64 largo(const QString &ruta) {
    QFileInfo fi(aHost(ruta));
    // -1 tells a missing file from an empty one.
    return fi.exists() ? fi.size() : -1;
}

bool coincide(const QString &nombre, const QString &patron) {
    // A list is matched name by name against one pattern: compile it once, not per name.
    thread_local QString ultimo;
    thread_local QRegularExpression re;
    // A default-constructed re has an empty pattern, so the first call compiles even when patron
    // equals the initial empty ultimo.
    if (patron != ultimo || !re.isValid() || re.pattern().isEmpty()) {
        re = patronRegex(patron);
        ultimo = patron;
    }
    return re.match(nombre).hasMatch();
}

QStringList lista(const QString &carpeta, const QString &patron, bool carpetas) {
    QDir d(aHost(carpeta));
    QStringList out;
    const QRegularExpression re = patronRegex(patron);
    // Hidden entries are included. The sort is by name, ignoring case.
    const auto filtro = (carpetas ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden;
    for (const QString &n : d.entryList(filtro, QDir::Name | QDir::IgnoreCase))
        if (re.match(n).hasMatch()) out << n;
    return out;
}

void borra(const QString &ruta) {
    QString h = aHost(ruta);
    // A folder counts as not found rather than as an access error.
    if (!QFileInfo(h).isFile()) throw ErrorSistema(ErrNoEncontrado, ruta);
    if (!QFile::remove(h)) throw ErrorSistema(ErrAccesoRuta, ruta);
}

void comoElAnterior(int fd, const QString &host) {
    struct stat st;
    const bool habia = ::stat(QFile::encodeName(host).constData(), &st) == 0;
    // With no old file, the group comes from the folder's stat. If neither can be read, nothing is
    // changed.
    if (!habia && ::stat(QFile::encodeName(QFileInfo(host).path()).constData(), &st) != 0) return;
    if (::fchown(fd, uid_t(-1), st.st_gid) != 0) {
        // not a member of that group: the file keeps this user's own
    }
    if (habia) {
        ::fchmod(fd, st.st_mode & 07777);
        return;
    }
    // The new file was made with this user's umask; group-writable on top (never through umask(),
    // which is the whole process's while another thread may be making a file).
    if (::fstat(fd, &st) == 0) ::fchmod(fd, (st.st_mode & 07777) | 0660);
}

void copia(const QString &origen, const QString &destino) {
    QFile in(aHost(origen));
    // A source that exists but cannot be opened is an access error; a missing one is not found.
    if (!in.open(QIODevice::ReadOnly)) throw ErrorSistema(in.exists() ? ErrAccesoRuta : ErrNoEncontrado, origen);
    QString hd = aHost(destino);
    if (!QFileInfo(QFileInfo(hd).path()).isDir()) throw ErrorSistema(ErrRutaNoEncontrada, destino);
    // QSaveFile writes a temporary and renames it on commit, so the destination is left either
    // wholly old or wholly new.
    QSaveFile out(hd);
    if (!out.open(QIODevice::WriteOnly)) throw ErrorSistema(ErrAccesoRuta, destino);
    // Called before writing, so the temporary already carries the old file's mode and group when
    // it takes the old file's place.
    comoElAnterior(out.handle(), hd);
    QByteArray datos = in.readAll();
    // A short write (disk full) must not be committed as a whole copy.
    if (out.write(datos) != datos.size() || !out.flush()) {
        out.cancelWriting();
        throw ErrorSistema(ErrDiscoLleno, destino);
    }
    if (!out.commit()) throw ErrorSistema(ErrES, destino);
}

void creaCarpeta(const QString &ruta) {
    QString h = aHost(ruta);
    // An existing file or folder of that name is an error, not silently accepted.
    if (QFileInfo::exists(h)) throw ErrorSistema(ErrAccesoRuta, ruta);
    if (!QFileInfo(QFileInfo(h).path()).isDir()) throw ErrorSistema(ErrRutaNoEncontrada, ruta);
    if (!QDir().mkdir(h)) throw ErrorSistema(ErrAccesoRuta, ruta);
}

} // namespace Rutas
