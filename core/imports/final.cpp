// The finish of a rewrite: the outside program's files that the new base no longer owns (the consumption
// files of the old customers) leave their folder for the working folder before the base is switched,
// and go with it after the switch. They are renamed, never rewritten: each keeps its inode, owner,
// group and mode, and a file written under its name later is a new one, which nothing here touches.
#include "reescritura_interna.h"

#include "platform/paths.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reescritura {

QList<QByteArray> listaFinales(Lugares &l) {
    QList<QByteArray> nombres;
    if (l.finales < 0) return nombres;
    QSet<QByteArray> vistos;
    struct stat c;
    const bool pegajosa = ::fstat(l.finales, &c) == 0 && (c.st_mode & S_ISVTX) != 0;
    const bool escribible = puedeQuitarDe(l.hostFinales, std::nullopt);
    for (const QString &n : l.r.termina()) {
        const QByteArray b = QFile::encodeName(n);
        if (b.isEmpty() || b.contains('/') || vistos.contains(b)) continue;
        // Only plain files: a link or a folder under such a name is no consumption file.
        struct stat st;
        if (::fstatat(l.finales, b.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // Before the first write: this user may move each one out of its folder.
        if (!escribible || (pegajosa && !puedeQuitarDe(l.hostFinales, st.st_uid))) throw sinBorrado(l, l.rutaFinal(b));
        vistos.insert(b);
        nombres.append(b);
    }
    return nombres;
}

namespace {
QByteArray hostApartados(const Lugares &l) { return (l.mismaCarpeta ? l.hostCarpeta : l.hostFinales) + '/' + l.taller; }

ErrorSistema fallo(const Lugares &l, int e, const QString &ruta) {
    return esRechazo(e) ? sinBorrado(l, ruta) : pasoFallido(l, errorDeErrno(e), ruta);
}
} // namespace

void aparta(Lugares &l, const QList<QByteArray> &nombres) {
    if (nombres.isEmpty()) return;
    for (const QByteArray &n : nombres) {
        const int e = quitaPaso(l.hostFinales + '/' + n, [&] { return renombraSiLibre(l.finales, n, l.dirApartados, n); });
        if (e != 0 && e != ENOENT) throw fallo(l, e, l.rutaFinal(n)); // ENOENT: the outside program removed it
    }
    sincroniza(l.finales);
    if (!l.mismaCarpeta) sincroniza(l.dirApartados);
}

namespace {
qint64 largoDe(int dir, const QByteArray &n) {
    struct stat st;
    return ::fstatat(dir, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? qint64(st.st_size) : -1;
}

// The bytes of 'junta' appended to 'n' (both in the working folder), unless a kill left them appended
// already: 'n' held 'antes' bytes when the join began. 0 or an errno value; EIO for a file that holds
// neither.
int agrega(int dir, const QByteArray &n, const QByteArray &junta, qint64 antes, const QString &ruta) {
    const QByteArray nuevo = leeNombre(dir, junta, ruta);
    const int fd = ::openat(dir, n.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st;
    int e = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (e == 0 && st.st_size == antes) {
        for (qsizetype hecho = 0; e == 0 && hecho < nuevo.size();) {
            const ssize_t k = ::write(fd, nuevo.constData() + hecho, size_t(nuevo.size() - hecho));
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) e = k < 0 ? errno : ENOSPC;
            else hecho += k;
        }
        if (e == 0 && ::fsync(fd) != 0) e = errno;
    } else if (e == 0 && st.st_size != antes + nuevo.size()) {
        e = EIO;
    }
    ::close(fd);
    return e;
}

// A file written anew under 'n' while its old one waited in the working folder: the new one goes to
// the working folder as <n>.<old length>, its bytes are appended to the old one, which goes back to its
// path, and the name of the new one is removed. Each step is found again after a kill.
int junta(Lugares &l, const QByteArray &n, const QByteArray &nombreJunta, qint64 antes) {
    const QString ruta = l.rutaFinal(n);
    if (objetoEn(l.dirApartados, n) == Objeto::Archivo) {
        if (const int e = agrega(l.dirApartados, n, nombreJunta, antes, ruta)) return e;
        if (const int e = quitaPaso(hostApartados(l) + '/' + n, [&] { return renombraSiLibre(l.dirApartados, n, l.finales, n); }))
            return e;
    }
    return quitaNombre(l.dirApartados, hostApartados(l), nombreJunta);
}
} // namespace

namespace {
// The names in a folder, sorted.
QList<QByteArray> nombresEn(int dir) {
    QList<QByteArray> l;
    const int d = dir < 0 ? -1 : ::dup(dir);
    if (d < 0) return l;
    if (DIR *c = ::fdopendir(d)) {
        ::rewinddir(c);
        while (const dirent *e = ::readdir(c))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) l.append(QByteArray(e->d_name));
        ::closedir(c);
    } else {
        ::close(d);
    }
    std::sort(l.begin(), l.end());
    return l;
}

// A join that a kill cut short: <name>.<old length> for a name of the list.
std::optional<std::pair<QByteArray, qint64>> esJunta(const QByteArray &n, const QSet<QByteArray> &lista) {
    const qsizetype punto = n.lastIndexOf('.');
    bool ok = false;
    const qint64 largo = punto > 0 ? n.mid(punto + 1).toLongLong(&ok) : -1;
    if (!ok || largo < 0 || !lista.contains(n.left(punto)) || n.mid(punto + 1) != QByteArray::number(largo)) return std::nullopt;
    return std::pair{n.left(punto), largo};
}
} // namespace

void compruebaTalleres(Lugares &l, const QList<QByteArray> &nombres) {
    const QSet<QByteArray> lista(nombres.begin(), nombres.end());
    QSet<QByteArray> propios = lista;
    for (const QByteArray &c : l.copias) propios.insert(c);
    propios.insert(l.nueva);
    for (const QByteArray &n : nombresEn(l.dirTaller))
        if (!propios.contains(n) && !esJunta(n, lista)) throw ajeno(l, l.rutaEnTaller(n));
    if (!l.mismaCarpeta)
        for (const QByteArray &n : nombresEn(l.dirApartados))
            if (!lista.contains(n) && !esJunta(n, lista)) throw ajeno(l, l.rutaApartado(n));
}

void devuelve(Lugares &l, const QList<QByteArray> &nombres) {
    if (l.dirApartados < 0 || nombres.isEmpty()) return;
    const QSet<QByteArray> lista(nombres.begin(), nombres.end());
    QHash<QByteArray, std::pair<QByteArray, qint64>> juntas;
    for (const QByteArray &n : nombresEn(l.dirApartados))
        if (const auto j = esJunta(n, lista)) juntas.insert(j->first, {n, j->second});
    for (const QByteArray &n : nombres) {
        if (const auto j = juntas.find(n); j != juntas.end()) {
            if (const int e = junta(l, n, j->first, j->second)) throw fallo(l, e, l.rutaFinal(n));
            continue;
        }
        if (objetoEn(l.dirApartados, n) != Objeto::Archivo) continue;
        int e = quitaPaso(hostApartados(l) + '/' + n, [&] { return renombraSiLibre(l.dirApartados, n, l.finales, n); });
        if (e == EEXIST) {
            // Only a plain file written anew is joined; anything else under the name is another's.
            if (objetoEn(l.finales, n) != Objeto::Archivo) throw ajeno(l, l.rutaFinal(n));
            const qint64 antes = largoDe(l.dirApartados, n);
            const QByteArray nombreJunta = n + '.' + QByteArray::number(antes);
            e = quitaPaso(l.hostFinales + '/' + n, [&] { return renombraSiLibre(l.finales, n, l.dirApartados, nombreJunta); });
            if (e == 0) e = junta(l, n, nombreJunta, antes);
        }
        if (e != 0 && e != ENOENT) throw fallo(l, e, l.rutaFinal(n));
    }
    sincroniza(l.dirApartados);
    sincroniza(l.finales);
}

void limpia(Lugares &l, const QList<QByteArray> &nombres) {
    const QByteArray apartados = hostApartados(l);
    const QByteArray taller = l.hostCarpeta + '/' + l.taller;
    // The files moved aside, each in one call (a name already gone is done).
    if (l.dirApartados >= 0)
        for (const QByteArray &n : nombres) {
            const int e = quitaPaso(apartados + '/' + n, [&] { return ::unlinkat(l.dirApartados, n.constData(), 0) == 0 ? 0 : errno; });
            if (e != 0 && e != ENOENT) throw noSeQuito(l, l.rutaApartado(n), e);
        }
    for (const QByteArray &c : l.copias)
        if (const int e = quitaNombre(l.dirTaller, taller, c)) throw noSeQuito(l, l.rutaEnTaller(c), e);
    if (const int e = quitaNombre(l.dirTaller, taller, l.nueva)) throw noSeQuito(l, l.rutaEnTaller(l.nueva), e);
    if (const int e = l.quitaTalleres()) throw noSeQuito(l, l.rutaTaller(), e);
    if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.primera)) throw noSeQuito(l, l.rutaPrimera(), e);
    if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.marca)) throw noSeQuito(l, l.rutaMarca(), e);
    sincroniza(l.carpeta);
}

} // namespace reescritura
