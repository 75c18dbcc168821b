#include "reescritura_interna.h"

#include "platform/paths.h"
#include "platform/textfile.h"
#include "shared/dictionary.h"

#include <QDir>
#include <QFile>

#include <deque>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/random.h>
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

// The path of 'destino' relative to the folder 'desde' (host paths), by their names.
QByteArray relativa(const QByteArray &desde, const QByteArray &destino) {
    return QFile::encodeName(QDir(QFile::decodeName(desde)).relativeFilePath(QFile::decodeName(destino)));
}
} // namespace

namespace reescritura {

Lugares::Lugares(const Reescritura &r) : r(r) {
    const ArchivoReescrito &a = r.archivos.front();
    const QByteArray h = hostDe(a.ruta);
    const QByteArray nombre = nombreHost(h);
    hostCarpeta = carpetaHost(h);
    rutaCarpeta = Rutas::carpetaDe(a.ruta);
    carpeta = abreCarpeta(hostCarpeta, rutaCarpeta);
    marca = nombre + ".imp";
    primera = marca + SufijoPrimeraMarca;
    taller = nombre + ".fin";
    nueva = marca + ".nueva";
    textoB = marca + ".b";
    textoC = marca + ".c";
    textoD = marca + ".d";
    lista = marca + ".l";
    for (const ArchivoReescrito &f : r.archivos) {
        const QByteArray hf = hostDe(f.ruta);
        nuevos << nombreHost(hf) + ".nuevo";
        archivos.append({relativa(hostCarpeta, hf), hf, f.ruta});
    }
    const QByteArray hc = hostDe(r.rutaCuenta);
    cuenta = {relativa(hostCarpeta, hc), hc, r.rutaCuenta};
    if (r.esFinal && !r.carpetaFinal.isEmpty()) {
        const QByteArray hd = hostDe(r.carpetaFinal);
        consumos = Sitio{relativa(hostCarpeta, hd), hd, r.carpetaFinal};
    }
}

Lugares::~Lugares() {
    for (int d : {carpeta, dirTaller})
        if (d >= 0) ::close(d);
}

Sitio Lugares::sitio(const QByteArray &rel) const {
    const QString relS = QFile::decodeName(rel);
    const QString host = QDir::cleanPath(QFile::decodeName(hostCarpeta) + '/' + relS);
    QString ruta = QDir::cleanPath(QString(rutaCarpeta).replace('\\', '/') + '/' + relS).replace('/', '\\');
    // A path that climbs out of its drive to another one: named by the drive its host path lands on.
    const QString raiz = QDir::cleanPath(Rutas::raiz()) + '/';
    if (!(ruta.size() >= 2 && ruta[1] == ':') && host.startsWith(raiz)) {
        const QString resto = host.mid(raiz.size());
        ruta = resto.left(1).toUpper() + ':' + (resto.size() > 1 ? resto.mid(1) : QString("/")).replace('/', '\\');
    }
    return {rel, QFile::encodeName(host), ruta};
}

void Lugares::desdeMarca(const Marca &m) {
    for (int i = 0; i < archivos.size() && i < m.rel.size(); ++i) archivos[i] = sitio(m.rel[i]);
    cuenta = sitio(m.cuentaRel);
    if (m.consumos.isEmpty()) consumos.reset();
    else consumos = sitio(m.consumos);
    fijaId(m);
}

void Lugares::fijaId(const Marca &m) {
    Marca c = m;
    c.fase = 'C';
    textoSonda = c.texto();
    sonda = m.id.isEmpty() ? QByteArray() : marca + ".e." + m.id;
    estacion = m.estacion;
    carpetasId = m.carpetas;
}

QByteArray nuevaIdentidad() {
    unsigned char b[16];
    size_t hecho = 0;
    while (hecho < sizeof b) {
        const ssize_t k = ::getrandom(b + hecho, sizeof b - hecho, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) lanzaErrno(errno, QString());
        hecho += size_t(k);
    }
    return QByteArray(reinterpret_cast<const char *>(b), sizeof b).toHex();
}

QList<QByteArray> Lugares::propios() const {
    QList<QByteArray> p = nuevos;
    p << lista << nueva << textoD << textoC << textoB;
    return p;
}

QString Lugares::rutaMarca() const { return r.archivos.front().ruta + ".imp"; }
QString Lugares::rutaPrimera() const { return rutaMarca() + SufijoPrimeraMarca; }
QString Lugares::rutaTaller() const { return r.archivos.front().ruta + ".fin"; }
QString Lugares::rutaEnTaller(const QByteArray &n) const { return rutaTaller() + "\\" + QFile::decodeName(n); }

bool Lugares::abreTaller() {
    if (dirTaller >= 0) return true;
    dirTaller = ::openat(carpeta, taller.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirTaller >= 0) return true;
    if (errno == ENOENT) return false;
    if (errno == ELOOP || errno == ENOTDIR) throw ajeno(*this, rutaTaller());
    if (esRechazo(errno)) throw sinLectura(*this, rutaTaller());
    lanzaErrno(errno, rutaTaller());
}

void Lugares::creaTaller() {
    if (::mkdirat(carpeta, taller.constData(), 0700) != 0) {
        if (errno == EEXIST) throw ajeno(*this, rutaTaller());
        lanzaErrno(errno, rutaTaller());
    }
    if (!abreTaller()) throw ajeno(*this, rutaTaller());
    comoCarpeta(dirTaller, carpeta, 0770);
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

// A new file's bytes or the list missing or damaged after the commit: nothing more is written. Only a
// new import gives a whole base again; the backup would give back the old customers without the
// consumption files already deleted.
ErrorSistema danada(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrES, cual, texto(TextoReescrituraDanada, {primero(l), cual, l.rutaMarca(), l.rutaTaller()}));
}
// A marker that is not whole and whose working folder does not give it back (the recovery reads the
// import's own texts first). The base is whole, old or new and ended, where the folder is gone, still
// holds the commit's own text (never committed), or holds neither a text nor new bytes (the clean-up
// past them). Otherwise the import may have committed, deleted and begun writing: only a new import
// gives a whole base, never the backup.
ErrorSistema marcaDanada(Lugares &l) {
    bool entera = true;
    try {
        if (l.abreTaller() && objetoEn(l.dirTaller, l.textoB) == Objeto::Nada) {
            QList<QByteArray> quedan = l.nuevos;
            quedan << l.textoC << l.textoD;
            for (const QByteArray &n : quedan) entera = entera && objetoEn(l.dirTaller, n) == Objeto::Nada;
        }
    } catch (const ErrorSistema &) {
        entera = false;
    }
    return ErrorSistema(ErrES, l.rutaMarca(),
                        texto(entera ? TextoMarcaDanadaSinCambios : TextoMarcaDanadaEmpezada,
                              {primero(l), l.rutaMarca(), l.rutaTaller()}));
}
// Another's object under one of the rewrite's working names: nothing is written, removed or followed.
ErrorSistema ajeno(const Lugares &l, const QString &cual) {
    if (l.comprometida) return ErrorSistema(ErrAccesoRuta, cual, texto(TextoNombreAjenoComprometida, {primero(l), cual, l.rutaMarca()}));
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoNombreAjeno, {primero(l), cual}));
}
ErrorSistema sinPermiso(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoMarcaSinPermiso, {primero(l), cual}));
}
ErrorSistema sinEscritura(const Lugares &l, const QString &cual) {
    if (l.comprometida) return ErrorSistema(ErrAccesoRuta, cual, texto(TextoSinEscrituraComprometida, {primero(l), cual, l.rutaMarca()}));
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoSinEscrituraFinal, {primero(l), cual}));
}
ErrorSistema sinBorrado(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoFinalSinPermiso, {primero(l), cual}));
}
ErrorSistema sinLectura(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoReescrituraSinLectura, {primero(l), cual}));
}
ErrorSistema sinAlcance(const Lugares &l, const QString &cual) {
    return ErrorSistema(ErrRutaNoEncontrada, cual, texto(TextoSinAlcance, {primero(l), cual, l.rutaMarca()}));
}
ErrorSistema atributoFijo(const Lugares &l, const QString &cual) {
    if (l.comprometida) return ErrorSistema(ErrAccesoRuta, cual, texto(TextoAtributoFijoComprometida, {primero(l), cual, l.rutaMarca()}));
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoAtributoFijo, {primero(l), cual}));
}

bool fijoPorSusAtributos(int dir, const char *nombre) {
    struct statx sx;
    if (::statx(dir, nombre, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, 0, &sx) != 0) return false;
    return (sx.stx_attributes & sx.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
}

void devuelveReserva(const QByteArray &host, qint64 largo) {
    // Never blocks on what stands under the name, and never follows a link (none was reserved through one).
    const int fd = ::open(host.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const Cierra cierra(fd);
    struct stat st;
    const auto enteros = [](off_t n, off_t b) { return b > 0 ? (n + b - 1) / b * b : n; };
    // Only a file that holds blocks past its end, and its time of change kept: nothing in it changed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < largo &&
        off_t(st.st_blocks) * 512 > enteros(st.st_size, st.st_blksize) &&
        ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, st.st_size, off_t(largo) - st.st_size) == 0) {
        const timespec t[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(fd, t);
    }
}

ErrorSistema sinSonda(const Lugares &l, const QString &carpeta, const QString &sonda, const QByteArray &estacion) {
    QString t = texto(TextoSondaPerdida, {primero(l), carpeta, sonda});
    t.replace("%4", estacion.isEmpty() ? QStringLiteral("?") : QString::fromUtf8(estacion));
    return ErrorSistema(ErrRutaNoEncontrada, carpeta, t);
}

QByteArray identidadCarpeta(int dir) {
    struct stat st;
    if (dir < 0 || ::fstat(dir, &st) != 0) return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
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

void escribeNuevo(int dir, const QByteArray &nombre, QByteArrayView bytes, const QString &ruta) {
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
        const ssize_t k = escrituraDisco(fd, bytes.data() + hecho, size_t(bytes.size()) - hecho, off_t(hecho));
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

QByteArray leePropio(const Lugares &l, int dir, const QByteArray &nombre, const QString &ruta, const EsSuyo &suyo) {
    // O_NONBLOCK: a FIFO planted under the name opens at once and is refused below, never waited for.
    const int fd = ::openat(dir, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) throw ajeno(l, ruta);
        if (esRechazo(errno)) throw sinLectura(l, ruta);
        lanzaErrno(errno, ruta);
    }
    const Cierra cierra(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw ajeno(l, ruta);
    QByteArray b;
    b.reserve(qsizetype(st.st_size));
    char bloque[65536];
    for (;;) {
        const ssize_t k = ::read(fd, bloque, sizeof bloque);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) lanzaErrno(errno, ruta);
        if (k == 0) break;
        b.append(bloque, qsizetype(k));
    }
    if (st.st_nlink != 1 && !(suyo && suyo(b))) throw ajeno(l, ruta);
    return b;
}

EsSuyo suyoEnTaller(const Lugares &l, const Marca &m, const QByteArray &nombre) {
    Marca b = m, c = m;
    b.fase = 'B';
    c.fase = 'C';
    const qsizetype i = l.nuevos.indexOf(nombre);
    if (i >= 0 && i < m.nuevos.size()) return [h = m.nuevos[i]](const QByteArray &x) { return esHuella(x, h); };
    if (nombre == l.textoB) return [t = b.texto()](const QByteArray &x) { return x == t; };
    if (nombre == l.textoC || nombre == l.textoD) return [t = c.texto()](const QByteArray &x) { return x == t; };
    if (nombre == l.nueva) return [tb = b.texto(), tc = c.texto()](const QByteArray &x) { return x == tb || x == tc; };
    if (nombre == l.lista && m.lista.first >= 0) return [h = m.lista](const QByteArray &x) { return esHuella(x, h); };
    return {};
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

// Whether this user may write the file in place (a missing one is created: its folder then).
bool puedeEscribir(const QByteArray &archivo) {
    if (::faccessat(AT_FDCWD, archivo.constData(), F_OK, AT_EACCESS) == 0)
        return ::faccessat(AT_FDCWD, archivo.constData(), W_OK, AT_EACCESS) == 0;
    return ::faccessat(AT_FDCWD, carpetaHost(archivo).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

void esArchivoEnSitio(const Reescritura &r, const QByteArray &host, const QString &ruta) {
    struct stat st;
    if (::lstat(host.constData(), &st) != 0) return; // missing: made empty
    const QString primero = r.archivos.front().ruta;
    if (S_ISLNK(st.st_mode)) throw ErrorSistema(ErrAccesoRuta, ruta, texto(TextoEnlaceEnSitio, {primero, ruta}));
    if (!S_ISREG(st.st_mode)) throw ErrorSistema(ErrAccesoRuta, ruta, texto(TextoNoEsArchivo, {primero, ruta}));
}

ErrorSistema noEsArchivoComprometido(const Lugares &l, const Sitio &s, bool cuenta, bool enlace) {
    const int t = cuenta ? (enlace ? TextoEnlaceCuentaComprometida : TextoNoEsCuentaComprometida)
                         : (enlace ? TextoEnlaceComprometida : TextoNoEsArchivoComprometida);
    return ErrorSistema(ErrAccesoRuta, s.ruta, texto(t, {primero(l), s.ruta, l.rutaMarca()}));
}

void esArchivoComprometido(const Lugares &l, const Sitio &s, bool cuenta) {
    struct stat st;
    if (::lstat(s.host.constData(), &st) != 0 || S_ISREG(st.st_mode)) return;
    throw noEsArchivoComprometido(l, s, cuenta, S_ISLNK(st.st_mode));
}

void comoEnSitio(int dir, const QByteArray &nombre, const QByteArray &enSitio) {
    struct stat st;
    if (::lstat(enSitio.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The owner only where this user may give it (root); the group where it is one of this user's.
    // Readable by its owner whatever the old mode: the finish reads it back.
    if (::fchownat(dir, nombre.constData(), ::geteuid() == 0 ? st.st_uid : uid_t(-1), st.st_gid, AT_SYMLINK_NOFOLLOW) != 0) {
        // not a member of that group: the working folder's stays
    }
    ::fchmodat(dir, nombre.constData(), (st.st_mode & 0777) | S_IRUSR, 0);
}

void avisa(const Reescritura &r, FinReescritura fin) {
    if (avisoInstalado) avisoInstalado(r.archivos.front().ruta, fin);
}

} // namespace reescritura

using namespace reescritura;

namespace {
// Before the commit: what the import made goes, by its exact names; the base was never touched.
// True when nothing of it is left.
bool quitaLoPreparado(Lugares &l) {
    bool limpio = true;
    if (l.dirTaller >= 0) {
        const int e = quitaTaller(l, [&](const QByteArray &, int) { limpio = false; });
        limpio = (e == 0 || e == ENOENT) && limpio;
    }
    for (int i = 0; i < l.archivos.size(); ++i) devuelveReserva(l.archivos[i].host, l.r.archivos[i].largo);
    if (limpio) limpio = quitaNombre(l.carpeta, l.hostCarpeta, l.marca) == 0;
    sincroniza(l.carpeta);
    quitaSondas(l);
    return limpio;
}

void compruebaEnSitio(const Reescritura &r) {
    for (const ArchivoReescrito &a : r.archivos) esArchivoEnSitio(r, hostDe(a.ruta), a.ruta);
    esArchivoEnSitio(r, hostDe(r.rutaCuenta), r.rutaCuenta);
}

// The new length of a file in place reserved without changing what it holds or its length, so that
// the write after the commit cannot fail for want of space.
void reservaEnSitio(ArchivoRegistros &f, off_t largo, const QString &ruta) {
    const int fd = ::open(QFile::encodeName(Rutas::aHost(f.ruta())).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) lanzaErrno(errno, ruta);
    const Cierra cierra(fd);
    const int e = reservaConservando(fd, 0, largo);
    if (e != 0 && e != EOPNOTSUPP && e != EINVAL) lanzaErrno(e, ruta);
}
} // namespace

void Reescribe(const Reescritura &r, float cuenta,
               const std::function<QList<QByteArray>(const QList<QByteArray> &viejos)> &arma) {
    compruebaEnSitio(r);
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

    ArchivoRegistros cuentas(r.rutaCuenta, 4);
    RegistroBloqueado bloqueoCuenta(cuentas, r.registroCuenta);
    int dirConsumos = -1;
    if (l.consumos) dirConsumos = ::open(l.consumos->host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (l.consumos && dirConsumos < 0) {
        if (errno != ENOENT && errno != ENOTDIR) lanzaErrno(errno, l.consumos->ruta);
        l.consumos.reset(); // no data folder: no consumption file to delete
    }
    const Cierra cierra(dirConsumos);
    // Every right that a step after the commit needs, before anything is written. The consumption files
    // present now are the ones the deletions take; one made after this holds sales made during the
    // import and stays with the new customer of its number.
    const QList<Final> finales = finalesPresentes(l, dirConsumos);
    compruebaDerechos(l, dirConsumos, finales);

    QList<QByteArray> viejos;
    for (const ArchivoReescrito &a : r.archivos) viejos << leeArchivo(a.ruta);
    const QList<QByteArray> armados = arma(viejos);
    Marca marca;
    QList<QByteArray> escritos;
    for (int i = 0; i < r.archivos.size(); ++i) {
        // The record is the whole file: cut or padded with zeros to its length.
        const qsizetype largo = qsizetype(r.archivos[i].largo);
        escritos << (armados[i].size() == largo ? armados[i] : armados[i].left(largo).leftJustified(largo, '\0'));
        marca.rel << l.archivos[i].rel;
        marca.nuevos.append({largo, resumen(escritos.back())});
    }
    marca.registro = r.registroCuenta;
    marca.cuentaRel = l.cuenta.rel;
    marca.cuentaBytes = QByteArray(4, '\0');
    grabaSimple(marca.cuentaBytes.data(), cuenta);
    if (l.consumos) marca.consumos = l.consumos->rel;
    marca.id = nuevaIdentidad();
    {
        // This station, and each token folder as it sees it: a station that sees a folder so is at
        // the importer's folder when its token is gone.
        char nombre[256] = {};
        if (::gethostname(nombre, sizeof nombre - 1) != 0 || !nombre[0]) std::strcpy(nombre, "?");
        marca.estacion = QByteArray(nombre);
        l.fijaId(marca);
        for (const Sitio &c : l.carpetasSonda()) {
            const int d = ::open(c.host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (d < 0) lanzaErrno(errno, c.ruta);
            const Cierra cierra(d);
            marca.carpetas << identidadCarpeta(d);
        }
    }
    const QByteArray lista = textoLista(finales);
    if (l.consumos) marca.lista = {lista.size(), resumen(lista)};
    l.fijaId(marca);

    // The marker before anything else: every later step is one that the next station finds.
    escribePrimeraMarca(l, marca);
    try {
        l.creaTaller();
        for (int i = 0; i < r.archivos.size(); ++i) {
            escribeNuevo(l.dirTaller, l.nuevos[i], escritos[i], l.rutaEnTaller(l.nuevos[i]));
            comoEnSitio(l.dirTaller, l.nuevos[i], l.archivos[i].host);
        }
        Marca b = marca, c = marca;
        b.fase = 'B';
        c.fase = 'C';
        escribeNuevo(l.dirTaller, l.textoB, b.texto(), l.rutaEnTaller(l.textoB));
        // After the commit's text, which tells a damaged marker's reader that nothing was committed.
        if (l.consumos) escribeNuevo(l.dirTaller, l.lista, lista, l.rutaEnTaller(l.lista));
        escribeNuevo(l.dirTaller, l.textoC, c.texto(), l.rutaEnTaller(l.textoC));
        escribeNuevo(l.dirTaller, l.textoD, c.texto(), l.rutaEnTaller(l.textoD));
        sincroniza(l.dirTaller);
        ponSondas(l);
        for (int i = 0; i < r.archivos.size(); ++i) reservaEnSitio(archivos[size_t(i)], off_t(r.archivos[i].largo), r.archivos[i].ruta);
        reservaEnSitio(cuentas, off_t(r.registroCuenta) * 4, r.rutaCuenta);
        // The commit: from here on every station goes forward.
        if (::renameat(l.dirTaller, l.textoB.constData(), l.carpeta, l.marca.constData()) != 0) lanzaErrno(errno, l.rutaMarca());
        marca.fase = 'B';
        l.comprometida = true;
    } catch (...) {
        quitaLoPreparado(l);
        throw;
    }
    sincroniza(l.carpeta);
    avanza(l, marca, escritos, l.consumos ? std::optional(finales) : std::nullopt);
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
