// The steps of a rewrite after its commit, which every station only takes forward: the consumption
// files of the old customers deleted by their names (never opened: the outside program may be writing
// them), then the files in place and the count written from the new bytes, then the working files and
// the marker removed by their exact names.
#include "reescritura_interna.h"

#include "platform/recordfile.h"

#include <QFile>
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

ErrorSistema fallo(const Lugares &l, int e, const QString &ruta) {
    return esRechazo(e) ? sinBorrado(l, ruta) : pasoFallido(l, errorDeErrno(e), ruta);
}

QString rutaConsumo(const Lugares &l, const QByteArray &n) { return l.consumos->ruta + "\\" + QFile::decodeName(n); }
} // namespace

QList<QByteArray> listaFinales(const Lugares &l, int dir) {
    QList<QByteArray> nombres;
    if (dir < 0 || !l.r.esFinal) return nombres;
    for (const QByteArray &n : nombresEn(dir))
        if (l.r.esFinal(n)) nombres.append(n);
    return nombres;
}

namespace {
QString rutaSonda(const Lugares &l) { return rutaConsumo(l, l.sonda); }

// Whether the token in 'dir' is this import's: a plain file of one link with the marker's text.
bool sondaPropia(const Lugares &l, int dir) {
    if (l.textoSonda.isEmpty() || objetoEn(dir, l.sonda) != Objeto::Archivo) return false;
    return leePropio(l, dir, l.sonda, rutaSonda(l)) == l.textoSonda;
}
} // namespace

void ponSonda(Lugares &l, int dirConsumos) {
    if (objetoEn(dirConsumos, l.sonda) == Objeto::Archivo) {
        // An earlier import's, left by an undo at a station that did not reach this folder: its
        // marker is gone (this import holds the lock and found none), so it guards nothing.
        const QByteArray t = leePropio(l, dirConsumos, l.sonda, rutaSonda(l));
        if (!t.startsWith("C\n") || !interpretaMarca(t, l.r)) throw ajeno(l, rutaSonda(l));
        if (const int e = quitaNombre(dirConsumos, l.consumos->host, l.sonda)) throw noSeQuito(l, rutaSonda(l), e);
    } else if (objetoEn(dirConsumos, l.sonda) == Objeto::Otro) {
        throw ajeno(l, rutaSonda(l));
    }
    try {
        escribeNuevo(dirConsumos, l.sonda, l.textoSonda, rutaSonda(l));
    } catch (const ErrorSistema &) {
        if (objetoEn(dirConsumos, l.sonda) != Objeto::Nada) throw ajeno(l, rutaSonda(l)); // taken meanwhile
        throw;
    }
    sincroniza(dirConsumos);
}

void quitaSonda(Lugares &l) {
    if (!l.consumos || l.textoSonda.isEmpty()) return;
    const int d = ::open(l.consumos->host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return; // not reached from here: a later import removes it
    struct Cierra {
        int d;
        ~Cierra() { ::close(d); }
    } cierra{d};
    if (!sondaPropia(l, d)) return;
    if (const int e = quitaNombre(d, l.consumos->host, l.sonda)) throw noSeQuito(l, rutaSonda(l), e);
    sincroniza(d);
}

int abreConsumos(Lugares &l) {
    if (!l.consumos) return -1;
    const int d = ::open(l.consumos->host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) {
        if (esRechazo(errno)) throw sinBorrado(l, l.consumos->ruta);
        throw sinAlcance(l, l.consumos->ruta);
    }
    // A folder of that name that is not the importer's (another station's own, under the same
    // relative path): nothing there is deleted.
    bool propia = l.textoSonda.isEmpty();
    try {
        propia = propia || sondaPropia(l, d);
    } catch (...) {
        ::close(d);
        throw;
    }
    if (!propia) {
        ::close(d);
        throw sinAlcance(l, l.consumos->ruta);
    }
    return d;
}

void compruebaDerechos(Lugares &l, int dirConsumos) {
    for (const Sitio &s : l.archivos)
        if (!puedeEscribir(s.host)) throw sinEscritura(l, s.ruta);
    if (!puedeEscribir(l.cuenta.host)) throw sinEscritura(l, l.cuenta.ruta);
    if (dirConsumos < 0) return;
    struct stat c;
    const bool pegajosa = ::fstat(dirConsumos, &c) == 0 && (c.st_mode & S_ISVTX) != 0;
    const bool escribible = puedeQuitarDe(l.consumos->host, std::nullopt);
    for (const QByteArray &n : listaFinales(l, dirConsumos)) {
        struct stat st;
        if (::fstatat(dirConsumos, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        if (!escribible || (pegajosa && !puedeQuitarDe(l.consumos->host, st.st_uid))) throw sinBorrado(l, rutaConsumo(l, n));
    }
}

void borraFinales(Lugares &l, int dirConsumos) {
    if (dirConsumos < 0) return;
    for (const QByteArray &n : listaFinales(l, dirConsumos)) {
        const int e = quitaPaso(l.consumos->host + '/' + n, [&] { return ::unlinkat(dirConsumos, n.constData(), 0) == 0 ? 0 : errno; });
        // ENOENT: the outside program removed it; EISDIR: a folder under such a name is no consumption file
        if (e != 0 && e != ENOENT && e != EISDIR) throw fallo(l, e, rutaConsumo(l, n));
    }
    sincroniza(dirConsumos);
}

QByteArray leeEnSitio(const Sitio &s, qint64 largo) {
    const int fd = ::open(s.host.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        lanzaErrno(errno, s.ruta);
    }
    QByteArray b(qsizetype(largo), '\0');
    qsizetype hecho = 0;
    while (hecho < b.size()) {
        const ssize_t k = ::pread(fd, b.data() + hecho, size_t(b.size() - hecho), off_t(hecho));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) {
            const int e = errno;
            ::close(fd);
            lanzaErrno(e, s.ruta);
        }
        if (k == 0) break;
        hecho += k;
    }
    ::close(fd);
    b.truncate(hecho);
    return b;
}

namespace {
// 'bytes' written at 'pos' of the file in place (made when missing), on the disk: 0 or errno.
int escribeEn(const Sitio &s, ArchivoRegistros::Acceso acceso, QByteArrayView bytes, off_t pos) {
    const int fd = abreRegistrosHost(s.host, acceso);
    if (fd < 0) return errno;
    int e = 0;
    for (qsizetype hecho = 0; e == 0 && hecho < bytes.size();) {
        const ssize_t k = escrituraDisco(fd, bytes.data() + hecho, size_t(bytes.size() - hecho), pos + off_t(hecho));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) e = k < 0 ? errno : ENOSPC;
        else hecho += k;
    }
    if (e == 0 && ::fdatasync(fd) != 0) e = errno;
    ::close(fd);
    return e;
}
} // namespace

void escribeEnSitio(Lugares &l, const Marca &m, const QList<QByteArray> &bytes) {
    for (int i = 0; i < l.archivos.size(); ++i) {
        if (bytes[i].isNull()) continue; // already the new one
        if (const int e = escribeEn(l.archivos[i], l.r.archivos[i].acceso, bytes[i], 0))
            throw esRechazo(e) ? sinEscritura(l, l.archivos[i].ruta) : pasoFallido(l, errorDeErrno(e), l.archivos[i].ruta);
    }
    const off_t pos = off_t(m.registro - 1) * 4;
    const QByteArray ahora = leeEnSitio(l.cuenta, pos + 4);
    if (ahora.size() != pos + 4 || ahora.mid(qsizetype(pos)) != m.cuentaBytes)
        if (const int e = escribeEn(l.cuenta, ArchivoRegistros::Acceso::Comun, m.cuentaBytes, pos))
            throw esRechazo(e) ? sinEscritura(l, l.cuenta.ruta) : pasoFallido(l, errorDeErrno(e), l.cuenta.ruta);
}

void compruebaTaller(Lugares &l) {
    if (l.dirTaller < 0) return;
    QSet<QByteArray> propios(l.nuevos.begin(), l.nuevos.end());
    propios << l.textoB << l.textoC << l.nueva << l.textoD;
    for (const QByteArray &n : nombresEn(l.dirTaller)) {
        struct stat st;
        if (!propios.contains(n) || ::fstatat(l.dirTaller, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_nlink != 1)
            throw ajeno(l, l.rutaEnTaller(n));
    }
}

void limpia(Lugares &l) {
    quitaSonda(l);
    const QByteArray taller = l.hostCarpeta + '/' + l.taller;
    if (l.dirTaller >= 0) {
        QList<QByteArray> propios = l.nuevos;
        // The copy of the "C" text goes last: while any other working file is left, it is there.
        propios << l.textoB << l.textoC << l.nueva << l.textoD;
        for (const QByteArray &n : propios)
            if (const int e = quitaNombre(l.dirTaller, taller, n)) throw noSeQuito(l, l.rutaEnTaller(n), e);
        ::close(l.dirTaller);
        l.dirTaller = -1;
        const int e = quitaPaso(taller, [&] { return ::unlinkat(l.carpeta, l.taller.constData(), AT_REMOVEDIR) == 0 ? 0 : errno; });
        if (e == ENOTEMPTY || e == EEXIST) throw ajeno(l, l.rutaTaller()); // another's file came in meanwhile
        if (e != 0 && e != ENOENT) throw noSeQuito(l, l.rutaTaller(), e);
        sincroniza(l.carpeta);
    }
    if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.primera)) throw noSeQuito(l, l.rutaPrimera(), e);
    if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.marca)) throw noSeQuito(l, l.rutaMarca(), e);
    sincroniza(l.carpeta);
}

void avanza(Lugares &l, Marca m, QList<QByteArray> bytes) {
    const int dirConsumos = m.fase == 'B' ? abreConsumos(l) : -1;
    struct Cierra {
        int d;
        ~Cierra() {
            if (d >= 0) ::close(d);
        }
    } cierra{dirConsumos};
    if (m.fase == 'B') {
        borraFinales(l, dirConsumos);
        m.fase = 'C';
        ponMarca(l, m);
    }
    escribeEnSitio(l, m, bytes);
    limpia(l);
}

} // namespace reescritura
