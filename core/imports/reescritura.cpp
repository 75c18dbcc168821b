#include "reescritura.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shared/dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
AvisoReescritura avisoInstalado;
QuitaArchivoReescritura quitaInstalada;

// SHA-256 through libcrypto, in parts.
class Digesto {
public:
    Digesto() : c_(EVP_MD_CTX_new()) {
        if (!c_ || EVP_DigestInit_ex(c_, EVP_sha256(), nullptr) != 1) falla();
    }
    ~Digesto() { EVP_MD_CTX_free(c_); }
    Digesto(const Digesto &) = delete;
    Digesto &operator=(const Digesto &) = delete;
    void agrega(QByteArrayView b) {
        if (EVP_DigestUpdate(c_, b.data(), size_t(b.size())) != 1) falla();
    }
    QByteArray hex() {
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (EVP_DigestFinal_ex(c_, d, &n) != 1) falla();
        return QByteArray(reinterpret_cast<const char *>(d), int(n)).toHex();
    }

private:
    [[noreturn]] static void falla() { throw ErrorSistema(ErrSinMemoria, QString()); }
    EVP_MD_CTX *c_;
};

QByteArray resumen(QByteArrayView b) {
    Digesto d;
    d.agrega(b);
    return d.hex();
}

using Huella = std::pair<qint64, QByteArray>; // a file's length and digest

bool esHuella(const QByteArray &b, const Huella &h) { return b.size() == h.first && resumen(b) == h.second; }

// The marker: its phase, the count's record as it was, for each file the length and digest of its copy
// (so that only the copies of this very rewrite are ever put back) and, from "B" on, of what the
// rewrite left (so that only those files are ever finished).
// A file of the finish as it was listed: its system path, its inode number (as the file server gives
// it, the same at every station; a birth or change time is not), and its length then: what was
// appended after it is the new base's and stays. -1: a marker of an older import, which kept times
// instead of the length.
struct Final {
    QString ruta;
    quint64 nodo = 0;
    qint64 largo = -1;
};

struct Marca {
    char fase = 'A';
    ArchivoRegistros::Copia cuenta;
    QList<Huella> copias;
    QList<Huella> nuevos;
    // From "B" on: the files that the finish deletes, listed before it runs (none in a marker of an
    // older import, whose "B" finish deletes whatever it finds).
    std::optional<QList<Final>> finales;

    QByteArray texto() const {
        QByteArray t(1, fase);
        t += '\n' + QByteArray::number(cuenta.registro) + ' ' + QByteArray::number(cuenta.largo) + ' ' +
             (cuenta.bytes.isEmpty() ? QByteArray("-") : cuenta.bytes.toHex()) + '\n';
        for (const auto &[largo, digesto] : copias) t += QByteArray::number(largo) + ' ' + digesto + '\n';
        if (fase != 'A')
            for (const auto &[largo, digesto] : nuevos) t += QByteArray::number(largo) + ' ' + digesto + '\n';
        if (fase != 'A' && finales) {
            t += "F " + QByteArray::number(finales->size()) + '\n';
            for (const Final &f : *finales)
                t += QByteArray::number(f.nodo) + ' ' + QByteArray::number(f.largo) + ' ' + f.ruta.toUtf8().toHex() + '\n';
        }
        return t;
    }
};

QString sistema(const QString &ruta) {
    try {
        return Rutas::absoluta(ruta);
    } catch (const ErrorSistema &) {
        return ruta;
    }
}

QString texto(int numero, const QStringList &partes) {
    QString t = LeeDiccionario(numero, idiomaErrores());
    for (int i = 0; i < partes.size(); ++i) t.replace("%" + QString::number(i + 1), sistema(partes[i]));
    return t;
}

QString rutaMarca(const Reescritura &r) { return r.archivos.front().ruta + ".imp"; }
// The folder where the finish's files wait, their inodes in use, until the finish is done.
QString rutaApartados(const Reescritura &r) { return r.archivos.front().ruta + ".fin"; }
QString hostApartados(const QString &hostMarca) { return hostMarca.chopped(4) + ".fin"; }

// A copy or marker missing or damaged: the base stays as it is, and the operator reads what to do.
ErrorSistema danada(const Reescritura &r, const QString &cual) {
    return ErrorSistema(ErrES, cual, texto(TextoReescrituraDanada, {r.archivos.front().ruta, cual, rutaMarca(r)}));
}

// Refusals: 'cual' (a system path) may not be removed or written by this user.
ErrorSistema sinPermiso(const Reescritura &r, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoMarcaSinPermiso, {r.archivos.front().ruta, cual}));
}
ErrorSistema sinEscritura(const Reescritura &r, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoReescrituraSinEscritura, {r.archivos.front().ruta, cual}));
}
ErrorSistema sinBorrado(const Reescritura &r, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoFinalSinPermiso, {r.archivos.front().ruta, cual}));
}
ErrorSistema sinLectura(const Reescritura &r, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoReescrituraSinLectura, {r.archivos.front().ruta, cual}));
}
// A step that failed otherwise (an I/O error, a full disk): its own number, the marker stays.
ErrorSistema pasoFallido(const Reescritura &r, int numero, const QString &cual) {
    return ErrorSistema(numero, cual, texto(TextoPasoFallido, {r.archivos.front().ruta, cual, rutaMarca(r)}));
}

bool esRechazo(int e) { return e == EACCES || e == EPERM || e == EROFS; }

bool leeHuella(const QByteArray &linea, Huella &h) {
    const QList<QByteArray> p = linea.split(' ');
    if (p.size() != 2 || p[1].size() != 64) return false;
    bool ok = false;
    h = {p[0].toLongLong(&ok), p[1]};
    return ok && h.first >= 0;
}

// The count's line: the record is the import's own (r.registroCuenta), the bytes those that a file of
// that length holds in it.
bool leeCuenta(const QByteArray &linea, const Reescritura &r, ArchivoRegistros::Copia &c) {
    const QList<QByteArray> p = linea.split(' ');
    if (p.size() != 3) return false;
    bool ok = false, okLargo = false;
    c.registro = p[0].toInt(&ok);
    c.largo = p[1].toLongLong(&okLargo);
    if (!ok || !okLargo || c.registro != r.registroCuenta || c.largo < 0) return false;
    if (p[2] != "-") {
        if (p[2].size() % 2 != 0 || p[2].size() > 8) return false;
        for (char x : p[2])
            if (!std::isxdigit(static_cast<unsigned char>(x))) return false;
        c.bytes = QByteArray::fromHex(p[2]);
    }
    const qint64 inicio = qint64(c.registro - 1) * 4;
    return c.bytes.size() == std::clamp<qint64>(c.largo - inicio, 0, 4);
}

// None when there is no marker; one that cannot be read is the path access error, one that is not
// whole (empty, cut, not ours, a count line of another record) stops the access with its text
// (nothing is put back).
std::optional<Marca> leeMarca(const QString &host, const Reescritura &r) {
    QFile f(host);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!f.exists()) return std::nullopt;
        throw sinLectura(r, rutaMarca(r));
    }
    const QList<QByteArray> l = f.readAll().split('\n');
    const qsizetype n = r.archivos.size();
    const auto mala = [&] { return danada(r, rutaMarca(r)); };
    if (l.size() < 2 + n || (l[0] != "A" && l[0] != "B" && l[0] != "C")) throw mala();
    Marca m;
    m.fase = l[0][0];
    if (!leeCuenta(l[1], r, m.cuenta)) throw mala();
    if (m.fase != 'A' && l.size() < 2 + 2 * n) throw mala();
    for (qsizetype i = 0; i < (m.fase == 'A' ? n : 2 * n); ++i) {
        Huella h;
        if (!leeHuella(l[2 + i], h)) throw mala();
        (i < n ? m.copias : m.nuevos).append(h);
    }
    const qsizetype desde = 2 + 2 * n;
    if (m.fase != 'A' && l.size() > desde && l[desde].startsWith("F ")) {
        bool ok = false;
        const qint64 k = l[desde].mid(2).toLongLong(&ok);
        if (!ok || k < 0 || k > l.size() - desde - 1) throw mala();
        m.finales.emplace();
        for (qsizetype i = 0; i < k; ++i) {
            // inode, length, path; an older import's: inode, two times, path
            const QList<QByteArray> p = l[desde + 1 + i].split(' ');
            if (p.size() != 3 && p.size() != 4) throw mala();
            bool a = false, b = false, c = true;
            Final f;
            f.nodo = p[0].toULongLong(&a);
            if (p.size() == 3) {
                f.largo = p[1].toLongLong(&b);
                b = b && f.largo >= 0;
            } else {
                p[1].toLongLong(&b);
                p[2].toLongLong(&c);
            }
            f.ruta = QString::fromUtf8(QByteArray::fromHex(p.back()));
            if (!a || !b || !c || f.ruta.isEmpty()) throw mala();
            m.finales->append(f);
        }
    } else if (m.fase == 'C' || (l.size() > desde && !l[desde].isEmpty())) {
        throw mala(); // "C" is only ever written with its list; nothing else may follow the digests
    }
    return m;
}

void sincronizaDirectorio(const QByteArray &carpeta) {
    const int d = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

void sincronizaCarpeta(const QString &host) { sincronizaDirectorio(QFile::encodeName(QFileInfo(host).path())); }

QByteArray carpetaHost(const QByteArray &h) {
    const qsizetype barra = h.lastIndexOf('/');
    return barra <= 0 ? QByteArray(barra == 0 ? "/" : ".") : h.first(barra);
}

// Whether this user may remove from 'carpeta' a file owned by 'dueno' (none: not there): the folder
// writable, and with the sticky bit the file or the folder its own. The removal still says the last word.
struct Carpeta {
    bool escribible = false, pegajosa = false;
    uid_t dueno = 0;
};
Carpeta permisosDe(const QByteArray &carpeta) {
    struct stat c;
    if (::stat(carpeta.constData(), &c) != 0 || ::faccessat(AT_FDCWD, carpeta.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return {};
    return {true, (c.st_mode & S_ISVTX) != 0, c.st_uid};
}
bool puedeQuitarDe(const Carpeta &c, std::optional<uid_t> dueno) {
    if (!c.escribible) return false;
    if (!c.pegajosa || !dueno) return true;
    const uid_t yo = ::geteuid();
    return yo == 0 || yo == *dueno || yo == c.dueno;
}
bool puedeQuitar(const QString &host) {
    const QByteArray archivo = QFile::encodeName(host);
    struct stat a;
    return puedeQuitarDe(permisosDe(carpetaHost(archivo)),
                         ::lstat(archivo.constData(), &a) == 0 ? std::optional<uid_t>(a.st_uid) : std::nullopt);
}

// Whether this user may write the file in place (a missing one is created: its folder then).
bool puedeEscribir(const QString &host) {
    const QByteArray archivo = QFile::encodeName(host);
    if (::faccessat(AT_FDCWD, archivo.constData(), F_OK, AT_EACCESS) == 0)
        return ::faccessat(AT_FDCWD, archivo.constData(), W_OK, AT_EACCESS) == 0;
    return ::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(host).path()).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Every removal of a rewrite: 'hace' does it (0 or an errno value), through the test's seam if any.
int quitaPaso(const QByteArray &h, const std::function<int()> &hace) {
    return quitaInstalada ? quitaInstalada(h, hace) : hace();
}

// 0 when the file is gone (or was never there), else the errno value.
int quita(const QString &host) {
    const QByteArray h = QFile::encodeName(host);
    const int e = quitaPaso(h, [&] { return ::unlink(h.constData()) == 0 ? 0 : errno; });
    if (e == 0) sincronizaCarpeta(host);
    return e == ENOENT ? 0 : e;
}

QString hostCopia(const ArchivoReescrito &a) { return Rutas::aHost(a.ruta + ".bak"); }

// The copies go once nothing needs them; the first that cannot be removed is named with its error.
std::optional<std::pair<QString, int>> quitaCopias(const Reescritura &r) {
    for (const ArchivoReescrito &a : r.archivos)
        if (const int e = quita(hostCopia(a))) return std::pair{a.ruta + ".bak", e};
    return std::nullopt;
}

// A copy or the marker that stays: a refusal is the user's (75 and its text), anything else (an I/O
// error) is that error.
ErrorSistema noSeQuito(const Reescritura &r, const QString &cual, int e) {
    return esRechazo(e) ? sinPermiso(r, cual) : pasoFallido(r, errorDeErrno(e), cual);
}

// A file written whole in two steps: a temporary file in the same folder (<name>.XXXXXX, or the name
// 'fijo' when given), its space reserved first, written through the record files' device, on the disk
// (preparaEntero, which gives its host path); then renamed over the old one and its folder synced
// (instalaEntero). Each failure is the system's error of its errno (a full disk is 61) and leaves no file.
QByteArray preparaEntero(const QString &host, const QByteArray &bytes, bool privado, const QString &ruta,
                         const QByteArray &fijo = {}) {
    QByteArray temporal = fijo.isEmpty() ? QFile::encodeName(host) + ".XXXXXX" : fijo;
    const int fd = fijo.isEmpty() ? ::mkostemp(temporal.data(), O_CLOEXEC)
                                  : ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) lanzaErrno(errno, ruta);
    const auto falla = [&](int e) {
        ::close(fd);
        ::unlink(temporal.constData());
        lanzaErrno(e, ruta);
    };
    mode_t mascara = ::umask(0);
    ::umask(mascara);
    if (::fchmod(fd, (privado ? 0660 : 0666) & ~mascara) != 0) falla(errno);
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
        ::unlink(temporal.constData());
        lanzaErrno(e, ruta);
    }
    return temporal;
}

void instalaEntero(const QByteArray &temporal, const QString &host, const QString &ruta) {
    if (::rename(temporal.constData(), QFile::encodeName(host).constData()) != 0) {
        const int e = errno;
        ::unlink(temporal.constData());
        lanzaErrno(e, ruta);
    }
    sincronizaCarpeta(host);
}

void grabaEntero(const QString &host, const QByteArray &bytes, bool privado, const QString &ruta) {
    instalaEntero(preparaEntero(host, bytes, privado, ruta), host, ruta);
}

// The first marker's temporary file has a name of its own, which every access looks for beside the
// marker (ArchivoRegistros::marcada): one that a kill left while it was written goes at the next access.
QByteArray primeraMarca(const QString &host) { return QFile::encodeName(host) + SufijoPrimeraMarca; }

void escribeMarca(const QString &host, const Marca &m, const Reescritura &r, bool primera = false) {
    instalaEntero(preparaEntero(host, m.texto(), false, rutaMarca(r), primera ? primeraMarca(host) : QByteArray()), host,
                  rutaMarca(r));
}

void avisa(const Reescritura &r, FinReescritura fin) {
    if (avisoInstalado) avisoInstalado(r.archivos.front().ruta, fin);
}

QByteArray leeSiHay(const QString &ruta) {
    try {
        return leeArchivo(ruta);
    } catch (const ErrorSistema &e) {
        if (e.numero() == ErrNoEncontrado) return {};
        throw;
    }
}

// The temporary files (<name>.XXXXXX) that a kill while the marker or a copy was being written left.
void quitaTemporales(const QString &host) {
    const QFileInfo fi(host);
    QDir carpeta = fi.dir();
    for (const QString &n : carpeta.entryList({fi.fileName() + ".??????"}, QDir::Files | QDir::Hidden))
        carpeta.remove(n);
}

// The files that the finish deletes (system paths), as they are now.
QStringList rutasFinales(const Reescritura &r) { return r.termina ? r.termina() : QStringList(); }

// A file as it is now (lstat): its inode, length and owner; none when it is not there or not a plain file.
struct Estado {
    quint64 nodo = 0;
    qint64 largo = 0;
    uid_t dueno = 0;
};
std::optional<Estado> estadoDe(const QByteArray &h, const QString &ruta) {
    struct stat st;
    if (::lstat(h.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        lanzaErrno(errno, ruta);
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return Estado{quint64(st.st_ino), qint64(st.st_size), st.st_uid};
}

// The files that the finish may delete: those that its listing names now (the consumption files of
// the data directory), by host path, each folder mapped once. A path that a marker lists and this
// does not name (another file of the folder, another folder) is never the finish's.
class Propios {
public:
    explicit Propios(const Reescritura &r) {
        for (const QString &ruta : rutasFinales(r))
            if (const QByteArray h = host(ruta); !h.isEmpty() && !propios_.contains(h)) {
                propios_.insert(h);
                orden_.append({h, ruta});
            }
    }
    // The host path of 'ruta' when the finish may delete it, else empty.
    QByteArray de(const QString &ruta) {
        const QByteArray h = host(ruta);
        return propios_.contains(h) ? h : QByteArray();
    }
    // Each with its path, in the listing's order.
    const QList<std::pair<QByteArray, QString>> &todos() const { return orden_; }

private:
    QByteArray host(const QString &ruta) {
        try {
            const QString carpeta = Rutas::carpetaDe(ruta);
            auto it = carpetas_.find(carpeta);
            if (it == carpetas_.end()) it = carpetas_.insert(carpeta, QFile::encodeName(Rutas::aHost(carpeta)));
            return *it + '/' + QFile::encodeName(Rutas::nombreDe(ruta));
        } catch (const ErrorSistema &) {
            return {};
        }
    }
    QHash<QString, QByteArray> carpetas_;
    QSet<QByteArray> propios_;
    QList<std::pair<QByteArray, QString>> orden_;
};

// A listed file still at its path, as it is now.
struct Vigente {
    Final f;
    QByteArray host;
    Estado ahora;
};

// The finish's files as they are now: its listing, before the finish runs, so that it never deletes
// another file.
QList<Vigente> listaFinales(const Propios &p) {
    QList<Vigente> l;
    for (const auto &[h, ruta] : p.todos())
        if (const auto e = estadoDe(h, ruta)) l.append({{ruta, e->nodo, e->largo}, h, *e});
    return l;
}

QList<Final> finales(const QList<Vigente> &l) {
    QList<Final> f;
    for (const Vigente &v : l) f << v.f;
    return f;
}

// Of the files listed, those that are the finish's and still at their path with the inode listed: a
// file made later under one of their names (the outside program's new consumption file) is never the
// finish's, and a listed inode cannot be taken by a new file while the finish runs (see finaliza).
QList<Vigente> siguen(Propios &p, const QList<Final> &l) {
    QList<Vigente> quedan;
    for (const Final &f : l) {
        const QByteArray h = p.de(f.ruta);
        if (h.isEmpty()) continue;
        if (const auto e = estadoDe(h, f.ruta); e && e->nodo == f.nodo) quedan.append({f, h, *e});
    }
    return quedan;
}

// Before the finish's first deletion: this user may delete each of its files (each folder asked once).
void compruebaBorrado(const Reescritura &r, const QList<Vigente> &l) {
    QHash<QByteArray, Carpeta> carpetas;
    for (const Vigente &v : l) {
        const QByteArray c = carpetaHost(v.host);
        auto it = carpetas.find(c);
        if (it == carpetas.end()) it = carpetas.insert(c, permisosDe(c));
        if (!puedeQuitarDe(*it, v.ahora.dueno)) throw sinBorrado(r, v.f.ruta);
    }
}

// Before the first write of a recovery or an import: this user may write each file of 'escribe' and
// remove each file of 'quita' (copies, marker, the finish's folder); the first that it may not is
// named, and nothing has changed.
void compruebaDerechos(const Reescritura &r, const QStringList &escribe, const QStringList &quita) {
    for (const QString &ruta : escribe)
        if (!puedeEscribir(Rutas::aHost(ruta))) throw sinEscritura(r, ruta);
    for (const QString &ruta : quita) {
        const QString h = Rutas::aHost(ruta);
        if (QFileInfo::exists(h) && !puedeQuitar(h)) throw sinPermiso(r, ruta);
    }
}

// The finish's folder, the copies and the marker that a clean-up removes, the marker last.
QStringList restos(const Reescritura &r) {
    QStringList l{rutaApartados(r)};
    for (const ArchivoReescrito &a : r.archivos) l << a.ruta + ".bak";
    return l << rutaMarca(r);
}

// The errno values of a file system that keeps no second link to a file.
bool sinEnlaces(int e) { return e == EPERM || e == EOPNOTSUPP || e == ENOTSUP || e == EMLINK || e == EXDEV || e == ENOSYS; }

// The bytes of file 'h' from 'desde' to its end.
QByteArray leeDesde(const QByteArray &h, qint64 desde, const QString &ruta) {
    const int fd = ::open(h.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) lanzaErrno(errno, ruta);
    QByteArray b;
    char bloque[65536];
    for (off_t pos = off_t(desde);;) {
        const ssize_t k = ::pread(fd, bloque, sizeof bloque, pos);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) {
            const int e = errno;
            ::close(fd);
            lanzaErrno(e, ruta);
        }
        if (k == 0) break;
        b.append(bloque, qsizetype(k));
        pos += k;
    }
    ::close(fd);
    return b;
}

// A listed file that grew after it was listed keeps only what was appended (the new base's customer's
// sale): a second link in the finish's folder keeps the listed inode, and a file of the appended bytes
// replaces it at its path. A later try finds the path with another inode: done. 0 or an errno value.
int dejaLoAgregado(const Vigente &v, const QByteArray &apartado, const QByteArray &apartados) {
    if (::link(v.host.constData(), apartado.constData()) != 0) {
        int e = errno;
        struct stat st;
        if (e == EEXIST && ::lstat(apartado.constData(), &st) == 0 && quint64(st.st_ino) == v.f.nodo) e = 0;
        else if (e == EEXIST && ::unlink(apartado.constData()) == 0)
            e = ::link(v.host.constData(), apartado.constData()) == 0 ? 0 : errno;
        if (e != 0 && !sinEnlaces(e)) return e;
    }
    const QByteArray agregado = leeDesde(v.host, v.f.largo, v.f.ruta);
    // Written in the finish's folder, where a kill leaves nothing behind that the clean-up misses.
    QByteArray temporal = preparaEntero(QFile::decodeName(apartado), agregado, false, v.f.ruta);
    if (::rename(temporal.constData(), v.host.constData()) == 0) return 0;
    int e = errno;
    ::unlink(temporal.constData());
    if (e != EXDEV) return e;
    temporal = preparaEntero(QFile::decodeName(v.host), agregado, false, v.f.ruta);
    if (::rename(temporal.constData(), v.host.constData()) == 0) return 0;
    e = errno;
    ::unlink(temporal.constData());
    return e;
}

// Any other listed file is moved into the finish's folder, its inode still in use there; with the
// folder on another file system it is deleted where it is.
int aparta(const Vigente &v, const QByteArray &apartado) {
    if (::rename(v.host.constData(), apartado.constData()) == 0) return 0;
    if (errno != EXDEV) return errno;
    return ::unlink(v.host.constData()) == 0 ? 0 : errno;
}

// The finish: each listed file still at its path as listed leaves it (dejaLoAgregado, aparta). Every
// listed inode stays in use until the finish's folder goes after "C", so that no file made meanwhile
// (the outside program's) takes one and is taken for a listed file. One sync of the folders at the end,
// not one per file: a kill before it leaves the marker at "B", and the next station finishes the rest.
void finaliza(const Reescritura &r, const QString &hostMarca, const QList<Vigente> &lista) {
    if (lista.isEmpty()) return;
    const QByteArray apartados = QFile::encodeName(hostApartados(hostMarca));
    if (::mkdir(apartados.constData(), 0770) != 0 && errno != EEXIST) {
        const int e = errno;
        throw esRechazo(e) ? sinBorrado(r, lista.front().f.ruta) : pasoFallido(r, errorDeErrno(e), rutaApartados(r));
    }
    QSet<QByteArray> carpetas{apartados};
    for (const Vigente &v : lista) {
        const QByteArray apartado = apartados + v.host.mid(v.host.lastIndexOf('/'));
        const bool crecio = v.f.largo >= 0 && v.ahora.largo > v.f.largo;
        int e = 0;
        try {
            e = quitaPaso(v.host, [&] { return crecio ? dejaLoAgregado(v, apartado, apartados) : aparta(v, apartado); });
        } catch (const ErrorSistema &x) {
            throw x.numero() == ErrAccesoRuta ? sinBorrado(r, v.f.ruta) : pasoFallido(r, x.numero(), v.f.ruta);
        }
        if (e != 0 && e != ENOENT) throw esRechazo(e) ? sinBorrado(r, v.f.ruta) : pasoFallido(r, errorDeErrno(e), v.f.ruta);
        carpetas << carpetaHost(v.host);
    }
    for (const QByteArray &c : carpetas) sincronizaDirectorio(c);
}

// The finish's folder and what it holds (0 or an errno value).
int quitaApartados(const QByteArray &carpeta) {
    const int d = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return errno == ENOENT ? 0 : errno;
    int e = 0;
    if (DIR *lista = ::fdopendir(d)) {
        while (const dirent *n = ::readdir(lista)) {
            if (std::strcmp(n->d_name, ".") == 0 || std::strcmp(n->d_name, "..") == 0) continue;
            if (::unlinkat(d, n->d_name, 0) != 0 && errno != ENOENT && e == 0) e = errno;
        }
        ::closedir(lista);
    } else {
        e = errno;
        ::close(d);
    }
    if (e != 0) return e;
    return ::rmdir(carpeta.constData()) == 0 || errno == ENOENT ? 0 : errno;
}

// Only the clean-up is left: the finish's folder, the copies, then the marker. What stays keeps the marker.
void limpia(const Reescritura &r, const QString &host) {
    for (const ArchivoReescrito &a : r.archivos) quitaTemporales(hostCopia(a)); // a copy cut short
    quitaTemporales(host);
    const QByteArray apartados = QFile::encodeName(hostApartados(host));
    struct stat st;
    if (::lstat(apartados.constData(), &st) == 0) {
        if (const int e = quitaPaso(apartados, [&] { return quitaApartados(apartados); }))
            throw noSeQuito(r, rutaApartados(r), e);
        sincronizaCarpeta(QFile::decodeName(apartados));
    }
    if (const auto copia = quitaCopias(r)) throw noSeQuito(r, copia->first, copia->second);
    if (const int e = quita(host)) throw noSeQuito(r, rutaMarca(r), e);
}

// The "C" marker's text, written beside the marker before the finish (a full disk stops the import
// while it can still be put back, and a recovery before it deletes anything).
QByteArray preparaC(const QString &host, const Marca &b, const Reescritura &r) {
    Marca c = b;
    c.fase = 'C';
    return preparaEntero(host, c.texto(), false, rutaMarca(r));
}

// The end of a rewrite whose marker says "B" (the new files in place, the count set): the finish
// (finaliza) over the listed files still there, then the "C" marker prepared by preparaC is renamed in
// place, and only the clean-up is left. A file of the finish that cannot be deleted stops here, the
// marker still at "B", for the next station to finish.
void terminaYLimpia(const Reescritura &r, const QString &host, const QByteArray &temporalC, Propios &propios,
                    const QList<Final> &borra) {
    try {
        finaliza(r, host, siguen(propios, borra));
        instalaEntero(temporalC, host, rutaMarca(r));
    } catch (...) {
        ::unlink(temporalC.constData());
        throw;
    }
    limpia(r, host);
}

// A step of a put-back that failed: its own error, the marker and the copies kept.
template <class F>
void paso(const Reescritura &r, const QString &ruta, F &&f) {
    try {
        f();
    } catch (const ErrorSistema &e) {
        throw e.numero() == ErrAccesoRuta ? sinEscritura(r, ruta) : pasoFallido(r, e.numero(), ruta);
    }
}

// Under the first file's lock: a marker found here was left by a rewrite that was killed.
bool recuperaBloqueado(const Reescritura &r, const ArchivoRegistros &primero) {
    const QString host = primero.rutaMarca();
    const std::optional<Marca> m = leeMarca(host, r);
    if (!m) {
        // The first marker cut short by a kill: nothing was written yet.
        const QString primera = QFile::decodeName(primeraMarca(host));
        if (QFileInfo::exists(primera))
            if (const int e = quita(primera)) throw noSeQuito(r, rutaMarca(r) + SufijoPrimeraMarca, e);
        return false;
    }

    QList<QByteArray> actuales;
    for (const ArchivoReescrito &a : r.archivos) actuales << leeSiHay(a.ruta);
    const auto son = [&](const QList<Huella> &huellas) {
        for (int i = 0; i < r.archivos.size(); ++i)
            if (!esHuella(actuales[i], huellas[i])) return false;
        return true;
    };

    if (m->fase == 'A') {
        // Only the files that are not their old selves need their copy, and every copy needed is checked
        // before the first is put back; a file already back is not written again.
        QList<std::optional<QByteArray>> copias;
        QStringList escribe;
        for (int i = 0; i < r.archivos.size(); ++i) {
            copias.append(std::nullopt);
            if (esHuella(actuales[i], m->copias[i])) continue;
            const QString bak = r.archivos[i].ruta + ".bak";
            QByteArray c;
            try {
                c = leeArchivo(bak);
            } catch (const ErrorSistema &e) {
                // A copy that this user may not read is not damaged: another user puts it back.
                if (e.numero() == ErrAccesoRuta) throw sinLectura(r, bak);
                throw danada(r, bak);
            }
            if (!esHuella(c, m->copias[i])) throw danada(r, bak);
            copias[i] = c;
            escribe << r.archivos[i].ruta;
        }
        ArchivoRegistros c(r.rutaCuenta, 4);
        RegistroBloqueado b(c, r.registroCuenta, r.registroCuenta, false);
        const ArchivoRegistros::Copia ahora = c.copia(r.registroCuenta);
        const bool cuenta = ahora.bytes != m->cuenta.bytes || ahora.largo != m->cuenta.largo;
        if (cuenta) escribe << r.rutaCuenta;
        // Everything that the put-back writes or removes, before its first write.
        compruebaDerechos(r, escribe, restos(r));
        for (int i = 0; i < r.archivos.size(); ++i) {
            if (!copias[i]) continue;
            const ArchivoReescrito &a = r.archivos[i];
            const QByteArray &viejo = *copias[i];
            paso(r, a.ruta, [&] {
                ArchivoRegistros f(a.ruta, int(a.largo), a.acceso);
                f.repone({1, viejo, viejo.size()});
                f.sincroniza();
                if (leeArchivo(a.ruta) != viejo) throw ErrorSistema(ErrES, a.ruta);
            });
        }
        if (cuenta)
            paso(r, r.rutaCuenta, [&] {
                c.repone(m->cuenta);
                c.sincroniza();
            });
        limpia(r, host);
        avisa(r, FinReescritura::Deshecha);
        return true;
    }

    if (son(m->nuevos)) {
        // At "B" the finish deletes what it listed and is still there. A "B" of an older import lists
        // nothing: its finish has not run while every copy is there (that import removed the copies after
        // its finish), and then deletes what it finds. At "C" only the clean-up is left.
        Marca b = *m;
        if (m->fase == 'B') {
            Propios propios(r);
            if (!b.finales) {
                bool conCopias = true;
                for (const ArchivoReescrito &a : r.archivos) conCopias = conCopias && QFile::exists(hostCopia(a));
                b.finales = conCopias ? finales(listaFinales(propios)) : QList<Final>();
            }
            compruebaBorrado(r, siguen(propios, *b.finales));
            compruebaDerechos(r, {}, restos(r));
            QByteArray temporal;
            paso(r, rutaMarca(r), [&] { temporal = preparaC(host, b, r); });
            terminaYLimpia(r, host, temporal, propios, *b.finales);
        } else {
            compruebaDerechos(r, {}, restos(r));
            limpia(r, host);
        }
        avisa(r, FinReescritura::Terminada);
        return true;
    }
    // Not the files that this import wrote (a folder restored or copied with the marker): nothing is
    // finished or deleted. The old files whole are a base that the import never touched.
    if (son(m->copias)) {
        compruebaDerechos(r, {}, restos(r));
        limpia(r, host);
        avisa(r, FinReescritura::Ajena);
        return true;
    }
    throw ErrorSistema(ErrES, r.archivos.front().ruta,
                       texto(TextoReescrituraDistinta, {r.archivos.front().ruta, rutaMarca(r)}));
}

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
    recuperaBloqueado(r, primero); // an earlier rewrite that was killed goes first
    quitaTemporales(primero.rutaMarca());
    for (const ArchivoReescrito &a : r.archivos) quitaTemporales(hostCopia(a));
    ArchivoRegistros cuentas(r.rutaCuenta, 4);
    RegistroBloqueado bloqueoCuenta(cuentas, r.registroCuenta);
    // A finish that could not delete its files would leave the marker for every later access.
    Propios propios(r);
    compruebaBorrado(r, listaFinales(propios));

    QList<QByteArray> viejos;
    for (const ArchivoReescrito &a : r.archivos) viejos << leeArchivo(a.ruta);
    const QList<QByteArray> nuevos = arma(viejos);
    Marca marca;
    marca.cuenta = cuentas.copia(r.registroCuenta);

    const QString host = primero.rutaMarca();
    Deshacer deshacer;
    // Last of a failed import: the copies go once no marker needs them.
    deshacer.agrega([&r, host] {
        if (!QFile::exists(host)) quitaCopias(r);
    });
    // The marker before the copies: a copy is never there without a marker that the next station
    // finds (and that, with the files still old, needs no copy).
    for (const QByteArray &v : viejos) marca.copias.append({v.size(), resumen(v)});
    escribeMarca(host, marca, r, true);
    // After the files are put back: a file that did not come back keeps the marker and the copies,
    // for the next station to put back.
    deshacer.agrega([&r, &viejos, host] {
        for (int i = 0; i < r.archivos.size(); ++i)
            if (leeSiHay(r.archivos[i].ruta) != viejos[i]) return;
        quita(host);
    });
    for (int i = 0; i < r.archivos.size(); ++i) {
        const ArchivoReescrito &a = r.archivos[i];
        grabaEntero(hostCopia(a), viejos[i], a.acceso == ArchivoRegistros::Acceso::Privado, a.ruta + ".bak");
    }
    for (int i = 0; i < r.archivos.size(); ++i) {
        ArchivoRegistros &f = archivos[size_t(i)];
        const qsizetype largo = qsizetype(r.archivos[i].largo);
        deshacer.agrega([&f, c = ArchivoRegistros::Copia{1, viejos[i], viejos[i].size()}] { f.restaura(c); });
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
        deshacer.guarda(cuentas, r.registroCuenta);
        cuentas.grabaValor(r.registroCuenta, cuenta);
        cuentas.sincroniza();
    }
    marca.fase = 'B';
    marca.finales = finales(listaFinales(propios)); // before the finish runs, so that it never deletes another file
    const QByteArray temporalC = preparaC(host, marca, r);
    deshacer.agrega([temporalC] { ::unlink(temporalC.constData()); });
    escribeMarca(host, marca, r);
    deshacer.listo();
    terminaYLimpia(r, host, temporalC, propios, *marca.finales);
}

bool RecuperaReescritura(const Reescritura &r) {
    const ArchivoReescrito &a = r.archivos.front();
    ArchivoRegistros primero(a.ruta, int(a.largo), a.acceso);
    if (!primero.marcada()) return false;
    RegistroBloqueado bloqueo(primero, 1);
    return recuperaBloqueado(r, primero);
}

void fijaAvisoReescritura(AvisoReescritura aviso) { avisoInstalado = std::move(aviso); }
void fijaQuitaArchivoReescritura(QuitaArchivoReescritura quita) { quitaInstalada = std::move(quita); }
