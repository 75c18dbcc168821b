// The steps of a rewrite after its commit, which every station only takes forward: the consumption
// files of the old customers deleted by their names (never opened: the outside program may be writing
// them), then the files in place and the count written from the new bytes, then the working files and
// the marker removed by their exact names.
#include "reescritura_interna.h"

#include "platform/recordfile.h"

#include <QDir>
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

Cierra::~Cierra() {
    if (d_ >= 0) ::close(d_);
}

QList<Entrada> entradasDe(int dir, const std::function<bool(const QByteArray &)> &toma) {
    QList<Entrada> l;
    // Read through a copy of the descriptor, which closedir closes; 'dir' stays the caller's.
    const int d = dir < 0 ? -1 : ::dup(dir);
    if (d < 0) return l;
    DIR *c = ::fdopendir(d);
    if (!c) {
        ::close(d);
        return l;
    }
    ::rewinddir(c);
    while (const dirent *e = ::readdir(c)) {
        const QByteArray n = QByteArray::fromRawData(e->d_name, qsizetype(std::strlen(e->d_name)));
        if (n == "." || n == ".." || (toma && !toma(n))) continue;
        l.append({QByteArray(e->d_name), e->d_ino, e->d_type});
    }
    ::closedir(c);
    return l;
}

namespace {
ErrorSistema fallo(const Lugares &l, int e, const QString &ruta) {
    return esRechazo(e) ? sinBorrado(l, ruta) : pasoFallido(l, errorDeErrno(e), ruta);
}

QString rutaConsumo(const Lugares &l, const QByteArray &n) { return l.consumos->ruta + "\\" + QFile::decodeName(n); }
} // namespace

QList<Entrada> listaFinales(const Lugares &l, int dir) {
    if (!l.r.esFinal) return {};
    QList<Entrada> finales = entradasDe(dir, l.r.esFinal);
    // In the order of their inodes: a large folder's removals then walk its inode table once instead
    // of all over it, as a deletion in the order the files were made does.
    std::sort(finales.begin(), finales.end(), [](const Entrada &a, const Entrada &b) { return a.inodo < b.inodo; });
    return finales;
}

namespace {
QString rutaSonda(const Sitio &c, const QByteArray &n) { return c.ruta + "\\" + QFile::decodeName(n); }

int abreSitio(const Sitio &c) { return ::open(c.host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Whether this import's token is in 'dir': none there is false; anything but a plain file of one link
// with the whole token's text is another's.
bool sondaPropia(const Lugares &l, const Sitio &c, int dir) {
    const QString ruta = rutaSonda(c, l.sonda);
    switch (objetoEn(dir, l.sonda)) {
    case Objeto::Nada: return false;
    case Objeto::Otro: throw ajeno(l, ruta);
    case Objeto::Archivo: break;
    }
    const auto suyo = [&](const QByteArray &t) { return t == l.textoSonda; };
    if (leePropio(l, dir, l.sonda, ruta, suyo) != l.textoSonda) throw ajeno(l, ruta);
    return true;
}
} // namespace

QList<Sitio> Lugares::carpetasSonda() const {
    QList<Sitio> l;
    QList<QByteArray> rels;
    const auto agrega = [&](const QByteArray &rel) {
        if (rel.isEmpty() || rel == "." || rels.contains(rel)) return;
        const Sitio c = sitio(rel);
        if (QDir::cleanPath(QFile::decodeName(c.host)) == QDir::cleanPath(QFile::decodeName(hostCarpeta))) return;
        rels << rel;
        l << c;
    };
    const auto carpetaDe = [](const QByteArray &rel) {
        const qsizetype b = rel.lastIndexOf('/');
        return b < 0 ? QByteArray(".") : rel.left(b);
    };
    for (const Sitio &a : archivos) agrega(carpetaDe(a.rel));
    agrega(carpetaDe(cuenta.rel));
    if (consumos) agrega(consumos->rel);
    return l;
}

void ponSondas(Lugares &l) {
    if (l.sonda.isEmpty()) return;
    for (const Sitio &c : l.carpetasSonda()) {
        const int d = abreSitio(c);
        if (d < 0) lanzaErrno(errno, c.ruta);
        const Cierra cierra(d);
        const QString ruta = rutaSonda(c, l.sonda);
        if (objetoEn(d, l.sonda) != Objeto::Nada) throw ajeno(l, ruta);
        try {
            escribeNuevo(d, l.sonda, l.textoSonda, ruta);
        } catch (const ErrorSistema &) {
            if (objetoEn(d, l.sonda) != Objeto::Nada) throw ajeno(l, ruta); // taken meanwhile
            throw;
        }
        sincroniza(d);
    }
}

void quitaSondas(Lugares &l) {
    if (l.sonda.isEmpty()) return;
    for (const Sitio &c : l.carpetasSonda()) {
        const int d = abreSitio(c);
        if (d < 0) continue; // not reached from here: a leftover that guards nothing
        const Cierra cierra(d);
        if (objetoEn(d, l.sonda) != Objeto::Archivo) continue;
        QByteArray t;
        try {
            t = leePropio(l, d, l.sonda, rutaSonda(c, l.sonda), [&](const QByteArray &x) { return x == l.textoSonda; });
        } catch (const ErrorSistema &) {
            continue;
        }
        // Its space is reserved before the first byte: what a kill left unwritten reads as zeros.
        while (t.endsWith('\0')) t.chop(1);
        if (!l.textoSonda.startsWith(t)) continue;
        if (quitaNombre(d, c.host, l.sonda) == 0) sincroniza(d);
    }
}

void compruebaSondas(Lugares &l, const QList<QByteArray> &pendientes) {
    if (l.sonda.isEmpty()) return; // an older import, which made none
    const QList<Sitio> carpetas = l.carpetasSonda();
    for (qsizetype i = 0; i < carpetas.size(); ++i) {
        const Sitio &c = carpetas[i];
        if (!pendientes.contains(c.rel)) continue;
        const int d = abreSitio(c);
        if (d < 0) throw sinAlcance(l, c.ruta);
        const Cierra cierra(d);
        if (sondaPropia(l, c, d)) continue;
        // The token gone (a clean-up of the folder, a rotation, moved away): the folder is still the
        // importer's when this station sees it as the importing station saw it; otherwise this station
        // cannot tell, and names the station that can.
        if (l.carpetasId.size() == carpetas.size() && identidadCarpeta(d) == l.carpetasId[i]) continue;
        if (l.estacion.isEmpty()) throw sinAlcance(l, c.ruta); // an older import's marker: its token alone tells
        throw sinSonda(l, c.ruta, rutaSonda(c, l.sonda), l.estacion);
    }
}

int abreConsumos(Lugares &l) {
    if (!l.consumos) return -1;
    const int d = ::open(l.consumos->host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) return d;
    if (esRechazo(errno)) throw sinBorrado(l, l.consumos->ruta);
    throw sinAlcance(l, l.consumos->ruta);
}

namespace {
// A consumption file as it is now; none when there is none or a folder stands under its name.
std::optional<Final> comoEsta(int dir, const QByteArray &nombre) {
    struct statx sx;
    if (::statx(dir, nombre.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_SIZE | STATX_BTIME, &sx) != 0 ||
        S_ISDIR(sx.stx_mode))
        return std::nullopt;
    Final f{nombre, sx.stx_ino, qint64(sx.stx_size), -1};
    if (sx.stx_mask & STATX_BTIME) f.nacido = qint64(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
    return f;
}
// Whether the file now under a recorded name is the recorded one: the same inode, no shorter, and
// born at the same moment where both stations' file systems tell it. A file made anew gets a new birth
// time, and its length starts again from nothing.
bool esElAnotado(const Final &ahora, const Final &anotado) {
    if (ahora.inodo != anotado.inodo || ahora.largo < anotado.largo) return false;
    return ahora.nacido < 0 || anotado.nacido < 0 || ahora.nacido == anotado.nacido;
}
} // namespace

QList<Final> finalesPresentes(const Lugares &l, int dir) {
    QList<Final> f;
    for (const Entrada &e : listaFinales(l, dir)) {
        if (e.tipo == DT_DIR) continue; // a folder under such a name is no consumption file
        if (auto a = comoEsta(dir, e.nombre)) f.append(std::move(*a));
    }
    return f;
}

QList<Final> finalesQueQuedan(int dir, const QList<Final> &lista) {
    QList<Final> f;
    if (dir < 0) return f;
    for (const Final &anotado : lista)
        if (const auto a = comoEsta(dir, anotado.nombre); a && esElAnotado(*a, anotado)) f.append(anotado);
    return f;
}

void compruebaDerechos(Lugares &l, int dirConsumos, const QList<Final> &finales) {
    for (const Sitio &s : l.archivos) {
        if (fijoPorSusAtributos(AT_FDCWD, s.host.constData())) throw atributoFijo(l, s.ruta);
        if (!puedeEscribir(s.host)) throw sinEscritura(l, s.ruta);
    }
    if (fijoPorSusAtributos(AT_FDCWD, l.cuenta.host.constData())) throw atributoFijo(l, l.cuenta.ruta);
    if (!puedeEscribir(l.cuenta.host)) throw sinEscritura(l, l.cuenta.ruta);
    if (dirConsumos < 0) return;
    struct stat c;
    const bool pegajosa = ::fstat(dirConsumos, &c) == 0 && (c.st_mode & S_ISVTX) != 0;
    const bool escribible = puedeQuitarDe(l.consumos->host, std::nullopt);
    // A writable folder without the sticky bit lets every name go: only an owner, or the file's own
    // flags, can then refuse.
    for (const Final &e : finales) {
        if (fijoPorSusAtributos(dirConsumos, e.nombre.constData()))
            throw atributoFijo(l, rutaConsumo(l, e.nombre)); // no other user can do it either
        if (escribible && !pegajosa) continue;
        struct stat st;
        if (::fstatat(dirConsumos, e.nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        if (!escribible || !puedeQuitarDe(l.consumos->host, st.st_uid)) throw sinBorrado(l, rutaConsumo(l, e.nombre));
    }
}

void borraFinales(Lugares &l, int dirConsumos, const std::optional<QList<Final>> &finales) {
    if (dirConsumos < 0) return;
    const QByteArray carpeta = l.consumos->host + '/';
    const auto borra = [&](const QByteArray &nombre) {
        const int e = quitaPaso(carpeta + nombre, [&] { return ::unlinkat(dirConsumos, nombre.constData(), 0) == 0 ? 0 : errno; });
        // ENOENT: the outside program removed it; EISDIR: a folder under such a name
        if (e != 0 && e != ENOENT && e != EISDIR) throw fallo(l, e, rutaConsumo(l, nombre));
    };
    if (!finales) {
        for (const Entrada &f : listaFinales(l, dirConsumos))
            if (f.tipo != DT_DIR) borra(f.nombre);
    } else {
        for (const Final &anotado : *finales)
            if (const auto a = comoEsta(dirConsumos, anotado.nombre); a && esElAnotado(*a, anotado)) borra(anotado.nombre);
    }
    sincroniza(dirConsumos);
}

QByteArray leeEnSitio(const Sitio &s, qint64 largo) {
    const int fd = ::open(s.host.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        lanzaErrno(errno, s.ruta);
    }
    const Cierra cierra(fd);
    QByteArray b(qsizetype(largo), '\0');
    qsizetype hecho = 0;
    while (hecho < b.size()) {
        const ssize_t k = ::pread(fd, b.data() + hecho, size_t(b.size() - hecho), off_t(hecho));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) lanzaErrno(errno, s.ruta);
        if (k == 0) break;
        hecho += k;
    }
    b.truncate(hecho);
    return b;
}

namespace {
// A file made anew in place takes the mode, group and owner of 'modelo' as far as this user may set
// them; a group that is not one of this user's gives way to the folder's, as for any data file.
void comoModelo(int fd, const QByteArray &host, const struct stat &modelo) {
    if (::fchown(fd, ::geteuid() == 0 ? modelo.st_uid : uid_t(-1), modelo.st_gid) != 0) {
        const qsizetype barra = host.lastIndexOf('/');
        struct stat c;
        if (::stat(barra <= 0 ? "/" : host.first(barra).constData(), &c) == 0 && ::fchown(fd, uid_t(-1), c.st_gid) != 0) {
            // nor of the folder's: this user's own
        }
    }
    ::fchmod(fd, modelo.st_mode & 0777);
}

// A file in place opened for the finish's write. What is not a plain file under its own name (a pipe,
// device or link put there since the import checked it) is named with the marker staying, never
// opened in a way that can block nor followed: checked before the open and again on what was opened.
// A file made anew (missing, or empty as a station's open of the base leaves a missing one) is given
// the mode, group and owner of 'modelo': the new bytes' working file, which the import made like the
// file it replaces. Without one, a missing file is made as any data file. -1 with errno when it cannot
// be opened.
int abreEnSitio(const Lugares &l, const Sitio &s, bool cuenta, ArchivoRegistros::Acceso acceso, const struct stat *modelo) {
    esArchivoComprometido(l, s, cuenta);
    for (int intento = 0; intento < 8; ++intento) {
        const int fd = ::open(s.host.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                if (modelo && st.st_size == 0) comoModelo(fd, s.host, *modelo);
                return fd;
            }
            ::close(fd);
            throw noEsArchivoComprometido(l, s, cuenta, false);
        }
        if (errno == ELOOP) throw noEsArchivoComprometido(l, s, cuenta, true);
        if (errno == ENXIO) throw noEsArchivoComprometido(l, s, cuenta, false); // a pipe or device
        if (errno != ENOENT) return -1;
        if (!modelo) return abreRegistrosHost(s.host, acceso);
        const int nuevo = ::open(s.host.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (nuevo < 0) {
            if (errno == EEXIST) continue; // made meanwhile: opened as it is
            return -1;
        }
        comoModelo(nuevo, s.host, *modelo);
        return nuevo;
    }
    errno = EEXIST;
    return -1;
}

// 'bytes' written at 'pos' of the open file in place, on the disk: 0 or errno.
int escribeEn(int fd, QByteArrayView bytes, off_t pos) {
    if (fd < 0) return errno;
    const Cierra cierra(fd);
    int e = 0;
    for (qsizetype hecho = 0; e == 0 && hecho < bytes.size();) {
        const ssize_t k = escrituraDisco(fd, bytes.data() + hecho, size_t(bytes.size() - hecho), pos + off_t(hecho));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) e = k < 0 ? errno : ENOSPC;
        else hecho += k;
    }
    if (e == 0 && ::fdatasync(fd) != 0) e = errno;
    return e;
}
} // namespace

void escribeEnSitio(Lugares &l, const Marca &m, const QList<QByteArray> &bytes) {
    for (int i = 0; i < l.archivos.size(); ++i) {
        if (bytes[i].isNull()) continue; // already the new one
        struct stat modelo;
        const bool hayModelo = l.dirTaller >= 0 && ::fstatat(l.dirTaller, l.nuevos[i].constData(), &modelo, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISREG(modelo.st_mode);
        const int fd = abreEnSitio(l, l.archivos[i], false, l.r.archivos[i].acceso, hayModelo ? &modelo : nullptr);
        if (const int e = escribeEn(fd, bytes[i], 0))
            throw esRechazo(e) ? sinEscritura(l, l.archivos[i].ruta) : pasoFallido(l, errorDeErrno(e), l.archivos[i].ruta);
    }
    const off_t pos = off_t(m.registro - 1) * 4;
    esArchivoComprometido(l, l.cuenta, true);
    const QByteArray ahora = leeEnSitio(l.cuenta, pos + 4);
    if (ahora.size() != pos + 4 || ahora.mid(qsizetype(pos)) != m.cuentaBytes)
        if (const int e = escribeEn(abreEnSitio(l, l.cuenta, true, ArchivoRegistros::Acceso::Comun, nullptr), m.cuentaBytes, pos))
            throw esRechazo(e) ? sinEscritura(l, l.cuenta.ruta) : pasoFallido(l, errorDeErrno(e), l.cuenta.ruta);
}

void compruebaTaller(Lugares &l, const Marca &m) {
    if (l.dirTaller < 0) return;
    const QList<QByteArray> nombres = l.propios();
    const QSet<QByteArray> propios(nombres.begin(), nombres.end());
    QList<QByteArray> presentes;
    for (const Entrada &e : entradasDe(l.dirTaller)) presentes << e.nombre;
    std::sort(presentes.begin(), presentes.end());
    for (const QByteArray &n : presentes) {
        struct stat st;
        if (!propios.contains(n) || ::fstatat(l.dirTaller, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            throw ajeno(l, l.rutaEnTaller(n));
        // A file of more than one link: read to tell whether it holds what the import recorded.
        if (st.st_nlink != 1) leePropio(l, l.dirTaller, n, l.rutaEnTaller(n), suyoEnTaller(l, m, n));
    }
}

int quitaTaller(Lugares &l, const std::function<void(const QByteArray &nombre, int e)> &noSeQuita) {
    const QByteArray taller = l.hostCarpeta + '/' + l.taller;
    for (const QByteArray &n : l.propios())
        if (const int e = quitaNombre(l.dirTaller, taller, n)) noSeQuita(n, e);
    const Cierra cierra(l.dirTaller);
    l.dirTaller = -1;
    return quitaPaso(taller, [&] { return ::unlinkat(l.carpeta, l.taller.constData(), AT_REMOVEDIR) == 0 ? 0 : errno; });
}

void limpia(Lugares &l) {
    // The tokens first: every write and deletion is done, and a later station checks a token only
    // where something is left to do.
    quitaSondas(l);
    if (l.dirTaller >= 0) {
        const int e = quitaTaller(l, [&](const QByteArray &n, int error) { throw noSeQuito(l, l.rutaEnTaller(n), error); });
        if (e == ENOTEMPTY || e == EEXIST) throw ajeno(l, l.rutaTaller()); // another's file came in meanwhile
        if (e != 0 && e != ENOENT) throw noSeQuito(l, l.rutaTaller(), e);
        sincroniza(l.carpeta);
    }
    if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.primera)) throw noSeQuito(l, l.rutaPrimera(), e);
    if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.marca)) throw noSeQuito(l, l.rutaMarca(), e);
    sincroniza(l.carpeta);
}

void avanza(Lugares &l, Marca m, QList<QByteArray> bytes, const std::optional<QList<Final>> &finales) {
    const int dirConsumos = m.fase == 'B' ? abreConsumos(l) : -1;
    const Cierra cierra(dirConsumos);
    if (m.fase == 'B') {
        borraFinales(l, dirConsumos, finales);
        m.fase = 'C';
        ponMarca(l, m);
    }
    escribeEnSitio(l, m, bytes);
    limpia(l);
}

} // namespace reescritura
