#include "reescritura.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shared/dictionary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
AvisoReescritura avisoInstalado;
QuitaArchivoReescritura quitaInstalada;

QByteArray resumen(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

using Huella = std::pair<qint64, QByteArray>; // a file's length and digest

bool esHuella(const QByteArray &b, const Huella &h) { return b.size() == h.first && resumen(b) == h.second; }

// The marker: its phase, the count's record as it was, for each file the length and digest of its copy
// (so that only the copies of this very rewrite are ever put back) and, from "B" on, of what the
// rewrite left (so that only those files are ever finished).
// A file of the finish as it was when the finish was listed: its system path and what tells that very
// file from one made later under the same name (inode and birth time, or change time where the file
// system keeps no birth time).
struct Final {
    QString ruta;
    quint64 nodo = 0;
    qint64 segundos = 0, nanos = 0;
    bool operator==(const Final &) const = default;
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
                t += QByteArray::number(f.nodo) + ' ' + QByteArray::number(f.segundos) + ' ' + QByteArray::number(f.nanos) +
                     ' ' + f.ruta.toUtf8().toHex() + '\n';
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
        throw ErrorSistema(ErrAccesoRuta, rutaMarca(r));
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
        const qsizetype k = l[desde].mid(2).toLongLong(&ok);
        if (!ok || k < 0 || l.size() < desde + 1 + k) throw mala();
        m.finales.emplace();
        for (qsizetype i = 0; i < k; ++i) {
            const QList<QByteArray> p = l[desde + 1 + i].split(' ');
            bool a = false, b = false, c = false;
            Final f{QString::fromUtf8(QByteArray::fromHex(p.value(3))), p.value(0).toULongLong(&a), p.value(1).toLongLong(&b),
                    p.value(2).toLongLong(&c)};
            if (p.size() != 4 || !a || !b || !c || f.ruta.isEmpty()) throw mala();
            m.finales->append(f);
        }
    } else if (m.fase == 'C' || (l.size() > desde && !l[desde].isEmpty())) {
        throw mala(); // "C" is only ever written with its list; nothing else may follow the digests
    }
    return m;
}

void sincronizaCarpeta(const QString &host) {
    const int d = ::open(QFile::encodeName(QFileInfo(host).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

// Whether this user may remove the file (its folder writable, and in a folder with the sticky bit the
// file or the folder its own); the removal itself still says the last word.
bool puedeQuitar(const QString &host) {
    const QByteArray archivo = QFile::encodeName(host);
    const QByteArray carpeta = QFile::encodeName(QFileInfo(host).path());
    struct stat c, a;
    if (::stat(carpeta.constData(), &c) != 0 || ::faccessat(AT_FDCWD, carpeta.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    if (!(c.st_mode & S_ISVTX) || ::lstat(archivo.constData(), &a) != 0) return true;
    const uid_t yo = ::geteuid();
    return yo == 0 || yo == a.st_uid || yo == c.st_uid;
}

// Whether this user may write the file in place (a missing one is created: its folder then).
bool puedeEscribir(const QString &host) {
    const QByteArray archivo = QFile::encodeName(host);
    if (::faccessat(AT_FDCWD, archivo.constData(), F_OK, AT_EACCESS) == 0)
        return ::faccessat(AT_FDCWD, archivo.constData(), W_OK, AT_EACCESS) == 0;
    return ::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(host).path()).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// 0 when the file is gone (or was never there), else the errno value.
int quita(const QString &host) {
    const QByteArray h = QFile::encodeName(host);
    const int e = quitaInstalada ? quitaInstalada(h) : (::unlink(h.constData()) == 0 ? 0 : errno);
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

// A file written whole in two steps: a temporary file in the same folder (<name>.XXXXXX), its space
// reserved first, written through the record files' device, on the disk (preparaEntero, which gives
// its host path); then renamed over the old one and its folder synced (instalaEntero). Each failure is
// the system's error of its errno (a full disk is 61) and leaves no file.
QByteArray preparaEntero(const QString &host, const QByteArray &bytes, bool privado, const QString &ruta) {
    QByteArray temporal = QFile::encodeName(host) + ".XXXXXX";
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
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

void escribeMarca(const QString &host, const Marca &m, const Reescritura &r) {
    grabaEntero(host, m.texto(), false, rutaMarca(r));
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

// The file's identity now; none when it is not there.
std::optional<Final> identidad(const QString &ruta) {
    const QByteArray h = QFile::encodeName(Rutas::aHost(ruta));
    struct statx x {};
    if (::statx(AT_FDCWD, h.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME | STATX_CTIME, &x) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        lanzaErrno(errno, ruta);
    }
    const statx_timestamp &t = (x.stx_mask & STATX_BTIME) ? x.stx_btime : x.stx_ctime;
    return Final{ruta, x.stx_ino, t.tv_sec, t.tv_nsec};
}

QList<Final> listaFinales(const Reescritura &r) {
    QList<Final> l;
    for (const QString &ruta : rutasFinales(r))
        if (const auto f = identidad(ruta)) l << *f;
    return l;
}

// Of the files listed, those still there as they were listed: a file made later under one of their
// names (the outside program's new consumption file) is never the finish's.
QList<Final> siguen(const QList<Final> &l) {
    QList<Final> quedan;
    for (const Final &f : l)
        if (identidad(f.ruta) == f) quedan << f;
    return quedan;
}

QStringList rutas(const QList<Final> &l) {
    QStringList r;
    for (const Final &f : l) r << f.ruta;
    return r;
}

// Before the first write of a recovery or an import: this user may write each file of 'escribe' and
// remove each file of 'borra' (the finish's) and of 'quita' (copies, marker); the first that it may
// not is named, and nothing has changed.
void compruebaDerechos(const Reescritura &r, const QStringList &escribe, const QStringList &borra, const QStringList &quita) {
    for (const QString &ruta : escribe)
        if (!puedeEscribir(Rutas::aHost(ruta))) throw sinEscritura(r, ruta);
    for (const QString &ruta : borra)
        if (!puedeQuitar(Rutas::aHost(ruta))) throw sinBorrado(r, ruta);
    for (const QString &ruta : quita) {
        const QString h = Rutas::aHost(ruta);
        if (QFileInfo::exists(h) && !puedeQuitar(h)) throw sinPermiso(r, ruta);
    }
}

// The copies and the marker that a clean-up removes, the marker last.
QStringList restos(const Reescritura &r) {
    QStringList l;
    for (const ArchivoReescrito &a : r.archivos) l << a.ruta + ".bak";
    return l << rutaMarca(r);
}

// Only the clean-up is left: the copies, then the marker. A copy or marker that stays keeps the marker.
void limpia(const Reescritura &r, const QString &host) {
    for (const ArchivoReescrito &a : r.archivos) quitaTemporales(hostCopia(a)); // a copy cut short
    quitaTemporales(host);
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
// deletes the files that it listed (those still the same files), then the "C" marker prepared by
// preparaC is renamed in place, and only the clean-up is left. A file of the finish that cannot be
// deleted stops here, the marker still at "B", for the next station to finish.
void terminaYLimpia(const Reescritura &r, const QString &host, const QByteArray &temporalC, const QList<Final> &borra) {
    try {
        for (const Final &f : siguen(borra))
            if (const int e = quita(Rutas::aHost(f.ruta)))
                throw esRechazo(e) ? sinBorrado(r, f.ruta) : pasoFallido(r, errorDeErrno(e), f.ruta);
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
    if (!m) return false;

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
            } catch (const ErrorSistema &) {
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
        compruebaDerechos(r, escribe, {}, restos(r));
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
        if (m->fase == 'B' && !b.finales) {
            bool conCopias = true;
            for (const ArchivoReescrito &a : r.archivos) conCopias = conCopias && QFile::exists(hostCopia(a));
            b.finales = conCopias ? listaFinales(r) : QList<Final>();
        }
        compruebaDerechos(r, {}, m->fase == 'B' ? rutas(siguen(*b.finales)) : QStringList(), restos(r));
        if (m->fase == 'B') {
            QByteArray temporal;
            paso(r, rutaMarca(r), [&] { temporal = preparaC(host, b, r); });
            terminaYLimpia(r, host, temporal, *b.finales);
        } else {
            limpia(r, host);
        }
        avisa(r, FinReescritura::Terminada);
        return true;
    }
    // Not the files that this import wrote (a folder restored or copied with the marker): nothing is
    // finished or deleted. The old files whole are a base that the import never touched.
    if (son(m->copias)) {
        compruebaDerechos(r, {}, {}, restos(r));
        limpia(r, host);
        avisa(r, FinReescritura::Ajena);
        return true;
    }
    throw ErrorSistema(ErrES, r.archivos.front().ruta,
                       texto(TextoReescrituraDistinta, {r.archivos.front().ruta, rutaMarca(r)}));
}

// What file 'f' holds once 'nuevo' is written over its first 'largo' bytes (cut or padded with zeros
// as the write does): those bytes, then what the file holds past them; its length and digest in one
// pass over the bytes written.
Huella huellaEscrita(ArchivoRegistros &f, const ArchivoReescrito &a, const QByteArray &nuevo) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    const qint64 largo = a.largo;
    const QByteArrayView escrito = QByteArrayView(nuevo).first(std::min<qint64>(nuevo.size(), largo));
    h.addData(escrito);
    if (escrito.size() < largo) h.addData(QByteArray(qsizetype(largo - escrito.size()), '\0'));
    const qint64 total = f.largoArchivo();
    if (total > largo) h.addData(leeArchivo(a.ruta).sliced(qsizetype(largo)));
    return {std::max(total, largo), h.result().toHex()};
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
    compruebaDerechos(r, {}, rutasFinales(r), {});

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
    escribeMarca(host, marca, r);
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
        deshacer.agrega([&f, c = ArchivoRegistros::Copia{1, viejos[i], viejos[i].size()}] { f.restaura(c); });
        f.graba(1, nuevos[i]);
        f.sincroniza();
        // What the file holds now, digested from the bytes just written rather than read back.
        marca.nuevos.append(huellaEscrita(f, r.archivos[i], nuevos[i]));
    }
    QByteArray exacta(4, '\0');
    grabaSimple(exacta.data(), cuenta);
    if (cuentas.lee(r.registroCuenta) != exacta || cuentas.largoArchivo() < qint64(r.registroCuenta) * 4) {
        deshacer.guarda(cuentas, r.registroCuenta);
        cuentas.grabaValor(r.registroCuenta, cuenta);
        cuentas.sincroniza();
    }
    marca.fase = 'B';
    marca.finales = listaFinales(r); // before the finish runs, so that it never deletes another file
    const QByteArray temporalC = preparaC(host, marca, r);
    deshacer.agrega([temporalC] { ::unlink(temporalC.constData()); });
    escribeMarca(host, marca, r);
    deshacer.listo();
    terminaYLimpia(r, host, temporalC, *marca.finales);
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
