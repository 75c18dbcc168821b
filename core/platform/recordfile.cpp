#include "recordfile.h"

#include "codec.h"
#include "errors.h"
#include "paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
PausaBloqueo pausaInstalada;
EscrituraDisco escrituraInstalada;
ReservaDisco reservaInstalada;
AvisoBloqueo avisoInstalado;
constexpr int RetrasoAvisoNormal = 2000;
int retrasoAviso = RetrasoAvisoNormal;
// Between two tries of a wait that the notice already shows.
constexpr int PausaLarga = 20;
constexpr int RondasRecuperacion = 8;

ssize_t escribe(int fd, const void *p, size_t n, off_t pos) {
    return escrituraInstalada ? escrituraInstalada(fd, p, n, pos) : ::pwrite(fd, p, n, pos);
}

int reserva(int fd, off_t desde, off_t largo) {
    return reservaInstalada ? reservaInstalada(fd, desde, largo, false) : ::posix_fallocate(fd, desde, largo);
}

// Putting back bytes that are already there takes no new space: the plain device, every byte tried.
// 0, or the errno value of the write that failed.
int escribeDirecto(int fd, const char *p, size_t n, off_t pos) {
    size_t hecho = 0;
    while (hecho < n) {
        const ssize_t k = ::pwrite(fd, p + hecho, n - hecho, pos + off_t(hecho));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return errno;
        if (k == 0) return ENOSPC;
        hecho += size_t(k);
    }
    return 0;
}

// The folder of a host path (the path up to its last name).
QByteArray carpetaDeHost(const QByteArray &h) {
    const qsizetype barra = h.lastIndexOf('/');
    return barra <= 0 ? QByteArray(barra == 0 ? "/" : ".") : h.first(barra);
}

void compruebaRegistro(int registro, const QString &ruta) {
    if (registro < 1) throw ErrorSistema(63, ruta); // bad record number
}
} // namespace

int abreRegistrosHost(const QByteArray &host, ArchivoRegistros::Acceso acceso) {
    const bool privado = acceso == ArchivoRegistros::Acceso::Privado;
    for (int intento = 0; intento < 8; ++intento) {
        const int fd = ::open(host.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        const int nuevo = ::open(host.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, privado ? 0660 : 0666);
        if (nuevo < 0) {
            if (errno == EEXIST) continue; // made by another station meanwhile: opened as it is
            return -1;
        }
        // Made here: the folder's group, group-writable under any umask (every operator of the group
        // uses it); a private one stays closed to others.
        struct stat c, st;
        if (::stat(carpetaDeHost(host).constData(), &c) == 0 && ::fstat(nuevo, &st) == 0) {
            if (st.st_gid != c.st_gid && ::fchown(nuevo, uid_t(-1), c.st_gid) != 0) {
                // not a member of the folder's group: the file keeps this user's own
            }
            ::fchmod(nuevo, ((st.st_mode & 0777) | 0660) & (privado ? 0770 : 0777));
        }
        return nuevo;
    }
    errno = EEXIST;
    return -1;
}

int reservaConservando(int fd, off_t desde, off_t largo) {
    if (reservaInstalada) return reservaInstalada(fd, desde, largo, true);
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, desde, largo) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

ArchivoRegistros::ArchivoRegistros(const QString &ruta, int largoRegistro, Acceso acceso,
                                   std::function<void()> recupera)
    : largo_(largoRegistro), ruta_(ruta), recupera_(std::move(recupera)) {
    const QByteArray h = QFile::encodeName(Rutas::aHost(ruta));
    const bool privado = acceso == Acceso::Privado;
    fd_ = abreRegistrosHost(h, acceso);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::open(h.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        int e = errno;
        if (e == ENOENT) throw ErrorSistema(ErrRutaNoEncontrada, ruta);
        lanzaErrno(e, ruta);
    }
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw ErrorSistema(ErrAccesoRuta, ruta);
    }
    if (privado && (st.st_mode & 07) && st.st_uid == ::geteuid()) ::fchmod(fd_, st.st_mode & 0770);
    marca_ = h + ".imp";
    primera_ = marca_ + SufijoPrimeraMarca;
    if (recupera_ && marcada()) {
        try {
            recupera_();
        } catch (...) {
            ::close(fd_);
            fd_ = -1;
            throw;
        }
    }
}

ArchivoRegistros::~ArchivoRegistros() {
    if (fd_ >= 0) ::close(fd_); // closing the description drops its locks
}

void ArchivoRegistros::leeVarios(int desde, int cantidad, void *destino) {
    compruebaRegistro(desde, ruta_);
    const size_t total = size_t(cantidad) * size_t(largo_);
    char *p = static_cast<char *>(destino);
    size_t hecho = 0;
    off_t pos = off_t(desde - 1) * largo_;
    while (hecho < total) {
        ssize_t n = ::pread(fd_, p + hecho, total - hecho, pos + off_t(hecho));
        if (n < 0) {
            if (errno == EINTR) continue;
            lanzaErrno(errno, ruta_);
        }
        if (n == 0) break;
        hecho += size_t(n);
    }
    std::memset(p + hecho, 0, total - hecho);
}

void ArchivoRegistros::lee(int registro, void *destino) { leeVarios(registro, 1, destino); }

QByteArray ArchivoRegistros::lee(int registro) {
    QByteArray b(largo_, '\0');
    lee(registro, b.data());
    return b;
}

void ArchivoRegistros::graba(int registro, const void *origen) {
    // The bytes that the record covers now, to put back when the write fails half-way.
    graba(registro, origen, copia(registro));
}

void ArchivoRegistros::graba(int registro, const void *origen, const Copia &vieja) {
    compruebaRegistro(registro, ruta_);
    const char *p = static_cast<const char *>(origen);
    const off_t pos = off_t(registro - 1) * largo_;
    const off_t fin = pos + largo_;
    const off_t largoViejo = off_t(vieja.largo);
    const QByteArray &viejos = vieja.bytes;
    if (fin > largoViejo) {
        const int e = reserva(fd_, largoViejo, fin - largoViejo);
        // A file system that cannot reserve (EOPNOTSUPP, EINVAL) still gets the write and its undo.
        if (e != 0 && e != EOPNOTSUPP && e != EINVAL) {
            deshace(pos, {}, largoViejo, fin);
            if (e == EBADF) throw ErrorSistema(ErrAccesoRuta, ruta_); // opened read-only
            lanzaErrno(e, ruta_);
        }
    }
    size_t hecho = 0;
    try {
        while (hecho < size_t(largo_)) {
            ssize_t n = escribe(fd_, p + hecho, size_t(largo_) - hecho, pos + off_t(hecho));
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EBADF) throw ErrorSistema(ErrAccesoRuta, ruta_); // opened read-only
                lanzaErrno(errno, ruta_);
            }
            // A device that takes nothing (a network drive can answer so) would be asked for ever.
            if (n == 0) throw ErrorSistema(ErrDiscoLleno, ruta_);
            hecho += size_t(n);
        }
    } catch (const ErrorSistema &) {
        deshace(pos, viejos, largoViejo, fin);
        throw;
    }
}

ArchivoRegistros::Copia ArchivoRegistros::copia(int registro) {
    compruebaRegistro(registro, ruta_);
    Copia c;
    c.registro = registro;
    c.largo = largoArchivo();
    const off_t pos = off_t(registro - 1) * largo_;
    if (c.largo > pos) {
        c.bytes.resize(largo_);
        lee(registro, c.bytes.data());
        c.bytes.truncate(qsizetype(std::min<qint64>(pos + largo_, c.largo) - pos));
    }
    return c;
}

void ArchivoRegistros::restaura(const Copia &c) noexcept {
    if (c.registro < 1) return;
    const off_t pos = off_t(c.registro - 1) * largo_;
    deshace(pos, c.bytes, off_t(c.largo), pos + largo_);
}

void ArchivoRegistros::repone(const Copia &c) {
    compruebaRegistro(c.registro, ruta_);
    const off_t pos = off_t(c.registro - 1) * largo_;
    const int e = deshace(pos, c.bytes, off_t(c.largo), pos + largo_);
    if (e == EBADF) throw ErrorSistema(ErrAccesoRuta, ruta_); // opened read-only
    if (e != 0) lanzaErrno(e, ruta_);
}

// After a failed write: the old bytes go back, and a file that the write lengthened gets its old
// length again; when another station has appended behind it meanwhile, the new part is zeroed instead
// (a never-written record), so nothing of theirs is cut.
int ArchivoRegistros::deshace(off_t pos, const QByteArray &viejos, off_t largoViejo, off_t fin) noexcept {
    if (!viejos.isEmpty())
        if (const int e = escribeDirecto(fd_, viejos.constData(), size_t(viejos.size()), pos)) return e;
    if (fin <= largoViejo) return 0;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errno;
    if (st.st_size <= largoViejo) return 0;
    if (st.st_size <= fin) {
        while (::ftruncate(fd_, largoViejo) != 0)
            if (errno != EINTR) return errno;
        return 0;
    }
    const QByteArray ceros(qsizetype(fin - largoViejo), '\0');
    return escribeDirecto(fd_, ceros.constData(), size_t(ceros.size()), largoViejo);
}

void ArchivoRegistros::graba(int registro, const QByteArray &datos) {
    QByteArray b = datos.left(largo_);
    if (b.size() < largo_) b.append(QByteArray(largo_ - b.size(), '\0'));
    graba(registro, b.constData());
}

void ArchivoRegistros::bloqueaRango(int desde, int hasta) {
    compruebaRegistro(desde, ruta_);
    // A range that ends before it starts (a scan of an empty file) is its first record: a negative
    // length would lock the bytes before it, or fail.
    if (hasta < desde) hasta = desde;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(desde - 1) * largo_;
    fl.l_len = off_t(hasta - desde + 1) * largo_;
    // A read-only open can only take a read lock; it still keeps writers out.
    int modo = ::fcntl(fd_, F_GETFL) & O_ACCMODE;
    if (modo == O_RDONLY) fl.l_type = F_RDLCK;
    // Each round puts back one killed rewrite, and a recovery that cannot remove its marker stops with
    // its error: a marker back again after that many rounds is never put back once more.
    for (int ronda = 0;; ++ronda) {
        while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EACCES) throw ErrorSistema(ErrPermiso, ruta_);
            lanzaErrno(errno, ruta_);
        }
        // A rewrite holds its lock until its marker is gone: a marker seen under a lock of ours was left
        // by a rewrite that was killed. It is put back first, without our lock in its way.
        if (!recupera_ || !marcada()) return;
        desbloqueaRango(desde, hasta);
        if (ronda == RondasRecuperacion) throw ErrorSistema(ErrES, ruta_);
        recupera_();
    }
}

void ArchivoRegistros::desbloqueaRango(int desde, int hasta) {
    if (desde < 1) return;
    if (hasta < desde) hasta = desde;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(desde - 1) * largo_;
    fl.l_len = off_t(hasta - desde + 1) * largo_;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

qint64 ArchivoRegistros::largoArchivo() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) lanzaErrno(errno, ruta_);
    return st.st_size;
}

int ArchivoRegistros::cantidadRegistros() const { return int(largoArchivo() / largo_); }

float ArchivoRegistros::leeValor(int registro) {
    if (largo_ < 4) return 0;
    return leeSimple(lee(registro).constData());
}

void ArchivoRegistros::grabaValor(int registro, float valor) {
    QByteArray b(largo_, '\0');
    grabaSimple(b.data(), valor);
    graba(registro, b);
}

void ArchivoRegistros::sincroniza() {
    while (::fdatasync(fd_) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == EROFS) return; // a file that cannot be synced (a pipe, a special file)
        lanzaErrno(errno, ruta_);
    }
}

QString ArchivoRegistros::rutaMarca() const { return QFile::decodeName(marca_); }

bool ArchivoRegistros::marcada() const {
    // Whatever is under either name, a link too (never followed): the recovery tells what it is.
    struct stat st;
    return ::lstat(marca_.constData(), &st) == 0 || ::lstat(primera_.constData(), &st) == 0;
}

void fijaEscrituraDisco(EscrituraDisco escritura) { escrituraInstalada = std::move(escritura); }
ssize_t escrituraDisco(int fd, const void *datos, size_t n, off_t posicion) { return escribe(fd, datos, n, posicion); }
int reservaDisco(int fd, off_t desde, off_t largo) { return reserva(fd, desde, largo); }
void fijaReservaDisco(ReservaDisco r) { reservaInstalada = std::move(r); }

Deshacer::~Deshacer() {
    for (auto it = pasos_.rbegin(); it != pasos_.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // Each step puts back what it can; one that fails does not stop the others.
        }
    }
}

void Deshacer::guarda(ArchivoRegistros &f, int registro) {
    agrega([&f, c = f.copia(registro)] { f.restaura(c); });
}

void fijaPausaBloqueo(PausaBloqueo pausa) { pausaInstalada = std::move(pausa); }

namespace {
// The windows paint and the timers run during a lock wait; what the operator types or clicks waits
// until the access is done, so no handler starts in the middle of it.
void dejaPintar() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

void pausaBloqueo(bool dejaCorrerVentanas) {
    if (pausaInstalada) {
        pausaInstalada();
        return;
    }
    QThread::msleep(3);
    if (dejaCorrerVentanas) dejaPintar();
}

void fijaAvisoBloqueo(AvisoBloqueo aviso) { avisoInstalado = std::move(aviso); }
void fijaRetrasoAvisoBloqueo(int ms) { retrasoAviso = ms < 0 ? RetrasoAvisoNormal : ms; }

EsperaBloqueo::EsperaBloqueo(QString ruta) : ruta_(std::move(ruta)) { inicio_.start(); }

EsperaBloqueo::~EsperaBloqueo() {
    if (!mostrado_ || !avisoInstalado) return;
    try {
        avisoInstalado(ruta_, false);
    } catch (...) {
        // Hiding the notice must not turn the end of a wait into a failure.
    }
}

void EsperaBloqueo::pausa(bool dejaCorrerVentanas) {
    const bool larga = inicio_.elapsed() >= retrasoAviso;
    if (larga && !mostrado_) {
        mostrado_ = true;
        if (avisoInstalado) avisoInstalado(ruta_, true);
    }
    if (larga && !pausaInstalada) {
        QThread::msleep(PausaLarga);
        if (dejaCorrerVentanas) dejaPintar();
        return;
    }
    pausaBloqueo(dejaCorrerVentanas);
}

RegistroBloqueado::RegistroBloqueado(ArchivoRegistros &archivo, int desde, int hasta, bool dejaCorrerVentanas)
    : archivo_(archivo), desde_(desde), hasta_(hasta < desde ? desde : hasta) {
    reintentaBloqueo([&] { archivo_.bloqueaRango(desde_, hasta_); }, dejaCorrerVentanas);
}

RegistroBloqueado::~RegistroBloqueado() { archivo_.desbloqueaRango(desde_, hasta_); }

QByteArray leeBloqueado(ArchivoRegistros &archivo, int registro) {
    RegistroBloqueado b(archivo, registro);
    return archivo.lee(registro);
}

void grabaBloqueado(ArchivoRegistros &archivo, int registro, const QByteArray &datos) {
    RegistroBloqueado b(archivo, registro);
    archivo.graba(registro, datos);
}
