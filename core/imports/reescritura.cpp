#include "reescritura_interna.h"

#include "platform/paths.h"
#include "platform/textfile.h"
#include "shared/dictionary.h"

#include <QFile>

#include <deque>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
AvisoReescritura avisoInstalado;
QuitaArchivoReescritura quitaInstalada;

QString sistema(const QString &ruta) {
    try {
        return Rutas::absoluta(ruta);
    } catch (const ErrorSistema &) {
        return ruta;
    }
}

// A folder's host path opened by path (a drive folder may be a link to a share).
int abreCarpeta(const QByteArray &host, const QString &ruta) {
    const int d = ::open(host.isEmpty() ? "/" : host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw ErrorSistema(ErrRutaNoEncontrada, ruta);
        lanzaErrno(errno, ruta);
    }
    return d;
}

QByteArray hostDe(const QString &ruta) { return QFile::encodeName(Rutas::aHost(ruta)); }

QByteArray nombreHost(const QByteArray &h) { return h.mid(h.lastIndexOf('/') + 1); }
QByteArray carpetaHost(const QByteArray &h) {
    const qsizetype barra = h.lastIndexOf('/');
    return barra <= 0 ? QByteArray(barra == 0 ? "/" : ".") : h.first(barra);
}

// A name of ours in a shared folder: group-writable, with the folder's group (a station of another
// user of the group removes it after a kill).
void comoCarpeta(int fd, int dir, mode_t modo) {
    ::fchmod(fd, modo);
    struct stat c;
    if (::fstat(dir, &c) == 0) {
        struct stat a;
        if (::fstat(fd, &a) == 0 && a.st_gid != c.st_gid && ::fchown(fd, uid_t(-1), c.st_gid) != 0) {
            // not a member of the folder's group: the file keeps this user's own
        }
    }
}

// Whether this user may write the file in place (a missing one is created: its folder then).
bool puedeEscribir(const QString &host) {
    const QByteArray archivo = QFile::encodeName(host);
    if (::faccessat(AT_FDCWD, archivo.constData(), F_OK, AT_EACCESS) == 0)
        return ::faccessat(AT_FDCWD, archivo.constData(), W_OK, AT_EACCESS) == 0;
    return ::faccessat(AT_FDCWD, carpetaHost(archivo).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::optional<uid_t> duenoDe(int dir, const QByteArray &nombre) {
    struct stat st;
    if (dir < 0 || ::fstatat(dir, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st.st_uid;
}
} // namespace

namespace reescritura {

Lugares::Lugares(const Reescritura &r) : r(r) {
    const ArchivoReescrito &a = r.archivos.front();
    const QByteArray h = hostDe(a.ruta);
    const QByteArray nombre = nombreHost(h);
    hostCarpeta = carpetaHost(h);
    carpeta = abreCarpeta(hostCarpeta, Rutas::carpetaDe(a.ruta));
    marca = nombre + ".imp";
    primera = marca + SufijoPrimeraMarca;
    taller = nombre + ".fin";
    nueva = marca + ".nueva";
    for (const ArchivoReescrito &f : r.archivos) copias << nombreHost(hostDe(f.ruta)) + ".bak";
    if (r.termina && !r.carpetaFinal.isEmpty()) {
        hostFinales = hostDe(r.carpetaFinal);
        finales = abreCarpeta(hostFinales, r.carpetaFinal);
        struct stat x, y;
        mismaCarpeta = ::fstat(carpeta, &x) == 0 && ::fstat(finales, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    }
}

Lugares::~Lugares() {
    for (int d : {carpeta, finales, dirTaller, mismaCarpeta ? -1 : dirApartados})
        if (d >= 0) ::close(d);
}

QString Lugares::rutaMarca() const { return r.archivos.front().ruta + ".imp"; }
QString Lugares::rutaPrimera() const { return rutaMarca() + SufijoPrimeraMarca; }
QString Lugares::rutaTaller() const { return r.archivos.front().ruta + ".fin"; }
QString Lugares::rutaApartados() const {
    return mismaCarpeta ? rutaTaller() : r.carpetaFinal + "\\" + QFile::decodeName(taller);
}
QString Lugares::rutaEnTaller(const QByteArray &n) const { return rutaTaller() + "\\" + QFile::decodeName(n); }
QString Lugares::rutaApartado(const QByteArray &n) const { return rutaApartados() + "\\" + QFile::decodeName(n); }
QString Lugares::rutaFinal(const QByteArray &n) const { return r.carpetaFinal + "\\" + QFile::decodeName(n); }

namespace {
// The working folder 'nombre' of 'dir' opened without following a link; -1 when not there.
int abreTaller(const Lugares &l, int dir, const QByteArray &nombre, const QString &ruta) {
    const int d = ::openat(dir, nombre.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (d >= 0) return d;
    if (errno == ENOENT) return -1;
    if (errno == ELOOP || errno == ENOTDIR) throw ajeno(l, ruta);
    if (esRechazo(errno)) throw sinLectura(l, ruta);
    lanzaErrno(errno, ruta);
}

int creaTaller(const Lugares &l, int dir, const QByteArray &nombre, const QString &ruta) {
    if (::mkdirat(dir, nombre.constData(), 0700) != 0) {
        if (errno == EEXIST) throw ajeno(l, ruta);
        lanzaErrno(errno, ruta);
    }
    const int d = abreTaller(l, dir, nombre, ruta);
    if (d < 0) throw ajeno(l, ruta);
    comoCarpeta(d, dir, 0770);
    return d;
}
} // namespace

bool Lugares::abreTalleres() {
    if (dirTaller < 0) dirTaller = abreTaller(*this, carpeta, taller, rutaTaller());
    if (mismaCarpeta) dirApartados = dirTaller;
    else if (finales >= 0 && dirApartados < 0) dirApartados = abreTaller(*this, finales, taller, rutaApartados());
    return dirTaller >= 0;
}

void Lugares::creaTalleres() {
    dirTaller = creaTaller(*this, carpeta, taller, rutaTaller());
    if (mismaCarpeta) dirApartados = dirTaller;
    else if (finales >= 0) dirApartados = creaTaller(*this, finales, taller, rutaApartados());
}

namespace {
// A working folder removed once empty; one that keeps another's files stays (0), the marker goes.
int quitaCarpeta(int dir, const QByteArray &host, const QByteArray &nombre) {
    const int e = quitaPaso(host + '/' + nombre, [&] { return ::unlinkat(dir, nombre.constData(), AT_REMOVEDIR) == 0 ? 0 : errno; });
    return e == ENOENT || e == ENOTEMPTY || e == EEXIST ? 0 : e;
}
} // namespace

int Lugares::quitaTalleres() {
    if (!mismaCarpeta && dirApartados >= 0) {
        ::close(dirApartados);
        dirApartados = -1;
        if (const int e = quitaCarpeta(finales, hostFinales, taller)) return e;
        sincroniza(finales);
    }
    if (dirTaller >= 0) {
        ::close(dirTaller);
        dirTaller = -1;
        if (mismaCarpeta) dirApartados = -1;
        if (const int e = quitaCarpeta(carpeta, hostCarpeta, taller)) return e;
        sincroniza(carpeta);
    }
    return 0;
}

Objeto objetoEn(int dir, const QByteArray &nombre) {
    struct stat st;
    if (dir < 0 || ::fstatat(dir, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Objeto::Nada;
    return S_ISREG(st.st_mode) ? Objeto::Archivo : Objeto::Otro;
}

QString texto(int numero, const QStringList &partes) {
    QString t = LeeDiccionario(numero, idiomaErrores());
    for (int i = 0; i < partes.size(); ++i) t.replace("%" + QString::number(i + 1), sistema(partes[i]));
    return t;
}

namespace {
QString primero(const Lugares &l) { return l.r.archivos.front().ruta; }
} // namespace

// A copy or marker missing or damaged: the base stays as it is, and the operator reads what to do.
ErrorSistema danada(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrES, cual, texto(TextoReescrituraDanada, {primero(l), cual, l.rutaMarca()}));
}
// Another's object under one of the rewrite's working names: nothing is written, removed or followed.
ErrorSistema ajeno(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoNombreAjeno, {primero(l), cual}));
}
ErrorSistema sinPermiso(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoMarcaSinPermiso, {primero(l), cual}));
}
ErrorSistema sinEscritura(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoReescrituraSinEscritura, {primero(l), cual}));
}
ErrorSistema sinBorrado(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoFinalSinPermiso, {primero(l), cual}));
}
ErrorSistema sinLectura(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoReescrituraSinLectura, {primero(l), cual}));
}
// A step that failed otherwise (an I/O error, a full disk): its own number, the marker stays.
ErrorSistema pasoFallido(const Lugares &l, int numero, const QString &cual) {
    return ErrorSistema(numero, cual, texto(TextoPasoFallido, {primero(l), cual, l.rutaMarca()}));
}
ErrorSistema noSeQuito(const Lugares &l, const QString &cual, int e) {
    return esRechazo(e) ? sinPermiso(l, cual) : pasoFallido(l, errorDeErrno(e), cual);
}

bool esRechazo(int e) { return e == EACCES || e == EPERM || e == EROFS; }

int quitaPaso(const QByteArray &h, const std::function<int()> &hace) {
    return quitaInstalada ? quitaInstalada(h, hace) : hace();
}

void sincroniza(int dir) {
    if (dir >= 0) ::fsync(dir);
}

void escribeNuevo(int dir, const QByteArray &nombre, const QByteArray &bytes, const QString &ruta) {
    const int fd = ::openat(dir, nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) lanzaErrno(errno, ruta);
    const auto falla = [&](int e) {
        ::close(fd);
        ::unlinkat(dir, nombre.constData(), 0);
        lanzaErrno(e, ruta);
    };
    comoCarpeta(fd, dir, 0660);
    if (!bytes.isEmpty()) {
        const int e = reservaDisco(fd, 0, off_t(bytes.size()));
        if (e != 0 && e != EOPNOTSUPP && e != EINVAL) falla(e);
    }
    size_t hecho = 0;
    while (hecho < size_t(bytes.size())) {
        const ssize_t k = escrituraDisco(fd, bytes.constData() + hecho, size_t(bytes.size()) - hecho, off_t(hecho));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) falla(errno);
        if (k == 0) falla(ENOSPC);
        hecho += size_t(k);
    }
    if (::fsync(fd) != 0) falla(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlinkat(dir, nombre.constData(), 0);
        lanzaErrno(e, ruta);
    }
}

int quitaNombre(int dir, const QByteArray &host, const QByteArray &nombre) {
    if (dir < 0 || objetoEn(dir, nombre) == Objeto::Nada) return 0;
    const int e = quitaPaso(host + '/' + nombre, [&] { return ::unlinkat(dir, nombre.constData(), 0) == 0 ? 0 : errno; });
    return e == ENOENT ? 0 : e;
}

QByteArray leeNombre(int dir, const QByteArray &nombre, const QString &ruta) {
    const int fd = ::openat(dir, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) lanzaErrno(errno == ELOOP ? EACCES : errno, ruta);
    QByteArray b;
    char bloque[65536];
    for (;;) {
        const ssize_t k = ::read(fd, bloque, sizeof bloque);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) {
            const int e = errno;
            ::close(fd);
            lanzaErrno(e, ruta);
        }
        if (k == 0) break;
        b.append(bloque, qsizetype(k));
    }
    ::close(fd);
    return b;
}

// Whether this user may remove from the folder 'hostCarpeta' a name owned by 'dueno' (none: not there):
// the folder writable, and with the sticky bit the file or the folder its own. The removal still says
// the last word.
bool puedeQuitarDe(const QByteArray &hostCarpeta, std::optional<uid_t> dueno) {
    struct stat c;
    if (::stat(hostCarpeta.constData(), &c) != 0 ||
        ::faccessat(AT_FDCWD, hostCarpeta.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    if (!(c.st_mode & S_ISVTX) || !dueno) return true;
    const uid_t yo = ::geteuid();
    return yo == 0 || yo == *dueno || yo == c.st_uid;
}

void compruebaDerechos(Lugares &l, const QStringList &escribe) {
    for (const QString &ruta : escribe)
        if (!puedeEscribir(Rutas::aHost(ruta))) throw sinEscritura(l, ruta);
    const QByteArray taller = l.hostCarpeta + '/' + l.taller;
    for (int i = 0; i < l.copias.size(); ++i)
        if (const auto d = duenoDe(l.dirTaller, l.copias[i]); d && !puedeQuitarDe(taller, d))
            throw sinPermiso(l, l.rutaEnTaller(l.copias[i]));
    if (const auto d = duenoDe(l.carpeta, l.taller); d && !puedeQuitarDe(l.hostCarpeta, d)) throw sinPermiso(l, l.rutaTaller());
    if (!puedeQuitarDe(l.hostCarpeta, duenoDe(l.carpeta, l.marca))) throw sinPermiso(l, l.rutaMarca());
}

QByteArray leeSiHay(const QString &ruta) {
    try {
        return leeArchivo(ruta);
    } catch (const ErrorSistema &e) {
        if (e.numero() == ErrNoEncontrado) return {};
        throw;
    }
}

void avisa(const Reescritura &r, FinReescritura fin) {
    if (avisoInstalado) avisoInstalado(r.archivos.front().ruta, fin);
}

} // namespace reescritura

using namespace reescritura;

namespace {
// What file 'f' holds once 'escrito' (its first 'largo' bytes) is written: those bytes, then what the
// file held past them ('viejo', read under the lock); its length and digest in one pass over the bytes
// written.
Huella huellaEscrita(ArchivoRegistros &f, const ArchivoReescrito &a, QByteArrayView escrito, const QByteArray &viejo) {
    Digesto h;
    const qint64 largo = a.largo;
    h.agrega(escrito);
    const qint64 total = f.largoArchivo();
    if (total > largo) h.agrega(viejo.size() == total ? QByteArrayView(viejo).sliced(qsizetype(largo))
                                                      : QByteArrayView(leeArchivo(a.ruta).sliced(qsizetype(largo))));
    return {std::max(total, largo), h.hex()};
}
} // namespace

void Reescribe(const Reescritura &r, float cuenta,
               const std::function<QList<QByteArray>(const QList<QByteArray> &viejos)> &arma) {
    // Every file opened (created when missing) before anything is written.
    std::deque<ArchivoRegistros> archivos;
    for (const ArchivoReescrito &a : r.archivos) archivos.emplace_back(a.ruta, int(a.largo), a.acceso);
    ArchivoRegistros &primero = archivos.front();
    RegistroBloqueado bloqueo(primero, 1);
    recuperaBloqueado(r); // an earlier rewrite that was killed goes first

    // Its own names are free (the recovery left none of its own): anything under one is another's,
    // and the import stops before its first write.
    Lugares l(r);
    for (const auto &[nombre, ruta] : {std::pair{l.marca, l.rutaMarca()}, {l.primera, l.rutaPrimera()}, {l.taller, l.rutaTaller()}})
        if (objetoEn(l.carpeta, nombre) != Objeto::Nada) throw ajeno(l, ruta);
    if (!l.mismaCarpeta && objetoEn(l.finales, l.taller) != Objeto::Nada) throw ajeno(l, l.rutaApartados());

    ArchivoRegistros cuentas(r.rutaCuenta, 4);
    RegistroBloqueado bloqueoCuenta(cuentas, r.registroCuenta);
    // A finish that could not move its files would leave the marker for every later access.
    const QList<QByteArray> nombres = listaFinales(l);

    QList<QByteArray> viejos;
    for (const ArchivoReescrito &a : r.archivos) viejos << leeArchivo(a.ruta);
    const QList<QByteArray> nuevos = arma(viejos);
    Marca marca;
    marca.cuenta = cuentas.copia(r.registroCuenta);
    for (const QByteArray &v : viejos) marca.copias.append({v.size(), resumen(v)});
    marca.finales = nombres;

    // The marker before anything else: every later step is one that the next station finds.
    escribePrimeraMarca(l, marca);
    try {
        l.creaTalleres();
        for (int i = 0; i < r.archivos.size(); ++i) escribeNuevo(l.dirTaller, l.copias[i], viejos[i], l.rutaEnTaller(l.copias[i]));
        sincroniza(l.dirTaller);
        aparta(l, nombres);
        for (int i = 0; i < r.archivos.size(); ++i) {
            ArchivoRegistros &f = archivos[size_t(i)];
            const qsizetype largo = qsizetype(r.archivos[i].largo);
            // The record is the whole file: cut or padded with zeros to its length; its undo is the old
            // bytes already read, not read again.
            const QByteArray escrito =
                nuevos[i].size() == largo ? nuevos[i] : nuevos[i].left(largo).leftJustified(largo, '\0');
            f.graba(1, escrito.constData(), {1, viejos[i].left(largo), viejos[i].size()});
            f.sincroniza();
            // What the file holds now, digested from the bytes just written rather than read back.
            marca.nuevos.append(huellaEscrita(f, r.archivos[i], escrito, viejos[i]));
        }
        QByteArray exacta(4, '\0');
        grabaSimple(exacta.data(), cuenta);
        if (cuentas.lee(r.registroCuenta) != exacta || cuentas.largoArchivo() < qint64(r.registroCuenta) * 4) {
            cuentas.grabaValor(r.registroCuenta, cuenta);
            cuentas.sincroniza();
        }
        marca.fase = 'B';
        escribeMarca(l, marca);
    } catch (...) {
        // A failed import puts back what it wrote and moved, and removes what it made; what it cannot
        // keeps the marker for the next station.
        bool enteros = true;
        for (int i = 0; i < r.archivos.size(); ++i) {
            ArchivoRegistros &f = archivos[size_t(i)];
            if (leeSiHay(r.archivos[i].ruta) != viejos[i]) f.restaura({1, viejos[i], viejos[i].size()});
            enteros = enteros && leeSiHay(r.archivos[i].ruta) == viejos[i];
        }
        const ArchivoRegistros::Copia ahora = cuentas.copia(r.registroCuenta);
        if (ahora.bytes != marca.cuenta.bytes || ahora.largo != marca.cuenta.largo) cuentas.restaura(marca.cuenta);
        if (enteros) {
            try {
                devuelve(l, nombres);
                limpia(l, nombres);
            } catch (...) {
            }
        }
        throw;
    }
    limpia(l, nombres);
}

bool RecuperaReescritura(const Reescritura &r) {
    const ArchivoReescrito &a = r.archivos.front();
    ArchivoRegistros primero(a.ruta, int(a.largo), a.acceso);
    if (!primero.marcada()) return false;
    RegistroBloqueado bloqueo(primero, 1);
    return recuperaBloqueado(r);
}

void fijaAvisoReescritura(AvisoReescritura aviso) { avisoInstalado = std::move(aviso); }
void fijaQuitaArchivoReescritura(QuitaArchivoReescritura quita) { quitaInstalada = std::move(quita); }
