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
// (so that only the copies of this very rewrite are ever put back) and, at "B", of what the rewrite
// left (so that only those files are ever finished).
struct Marca {
    char fase = 'A';
    ArchivoRegistros::Copia cuenta;
    QList<Huella> copias;
    QList<Huella> nuevos;

    QByteArray texto() const {
        QByteArray t(1, fase);
        t += '\n' + QByteArray::number(cuenta.registro) + ' ' + QByteArray::number(cuenta.largo) + ' ' +
             (cuenta.bytes.isEmpty() ? QByteArray("-") : cuenta.bytes.toHex()) + '\n';
        for (const auto &[largo, digesto] : copias) t += QByteArray::number(largo) + ' ' + digesto + '\n';
        if (fase == 'B')
            for (const auto &[largo, digesto] : nuevos) t += QByteArray::number(largo) + ' ' + digesto + '\n';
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

ErrorSistema sinPermiso(const Reescritura &r, const QString &cual) {
    return ErrorSistema(ErrAccesoRuta, cual, texto(TextoMarcaSinPermiso, {r.archivos.front().ruta, cual}));
}

bool leeHuella(const QByteArray &linea, Huella &h) {
    const QList<QByteArray> p = linea.split(' ');
    if (p.size() != 2 || p[1].size() != 64) return false;
    bool ok = false;
    h = {p[0].toLongLong(&ok), p[1]};
    return ok && h.first >= 0;
}

// None when there is no marker; one that cannot be read is the path access error, one that is not
// whole (empty, cut, not ours) stops the access with its text (nothing is put back).
std::optional<Marca> leeMarca(const QString &host, const Reescritura &r) {
    QFile f(host);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!f.exists()) return std::nullopt;
        throw ErrorSistema(ErrAccesoRuta, rutaMarca(r));
    }
    const QList<QByteArray> l = f.readAll().split('\n');
    const qsizetype n = r.archivos.size();
    const auto mala = [&] { return danada(r, rutaMarca(r)); };
    if (l.size() < 2 + n || (l[0] != "A" && l[0] != "B")) throw mala();
    Marca m;
    m.fase = l[0][0];
    const QList<QByteArray> c = l[1].split(' ');
    if (c.size() != 3) throw mala();
    m.cuenta.registro = c[0].toInt();
    m.cuenta.largo = c[1].toLongLong();
    if (c[2] != "-") m.cuenta.bytes = QByteArray::fromHex(c[2]);
    if (m.fase == 'B' && l.size() < 2 + 2 * n) throw mala();
    for (qsizetype i = 0; i < (m.fase == 'B' ? 2 * n : n); ++i) {
        Huella h;
        if (!leeHuella(l[2 + i], h)) throw mala();
        (i < n ? m.copias : m.nuevos).append(h);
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

// 0 when the file is gone (or was never there), else the errno value.
int quita(const QString &host) {
    const QByteArray h = QFile::encodeName(host);
    const int e = quitaInstalada ? quitaInstalada(h) : (::unlink(h.constData()) == 0 ? 0 : errno);
    if (e == 0) sincronizaCarpeta(host);
    return e == ENOENT ? 0 : e;
}

QString hostCopia(const ArchivoReescrito &a) { return Rutas::aHost(a.ruta + ".bak"); }

// The copies go once nothing needs them; the first that cannot be removed is named.
std::optional<QString> quitaCopias(const Reescritura &r) {
    for (const ArchivoReescrito &a : r.archivos)
        if (quita(hostCopia(a)) != 0) return a.ruta + ".bak";
    return std::nullopt;
}

// A file written whole: a temporary file in the same folder (<name>.XXXXXX), its space reserved first,
// written through the record files' device, on the disk, then renamed over the old one and its folder
// synced. Each failure is the system's error of its errno (a full disk is 61) and leaves no file.
void grabaEntero(const QString &host, const QByteArray &bytes, bool privado, const QString &ruta) {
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
    if (::rename(temporal.constData(), QFile::encodeName(host).constData()) != 0) {
        const int e = errno;
        ::unlink(temporal.constData());
        lanzaErrno(e, ruta);
    }
    sincronizaCarpeta(host);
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

// Under the first file's lock: a marker found here was left by a rewrite that was killed.
bool recuperaBloqueado(const Reescritura &r, const ArchivoRegistros &primero) {
    const QString host = primero.rutaMarca();
    const std::optional<Marca> m = leeMarca(host, r);
    if (!m) return false;
    // A user who may not remove what the recovery leaves behind changes nothing.
    if (!puedeQuitar(host)) throw sinPermiso(r, rutaMarca(r));
    for (const ArchivoReescrito &a : r.archivos)
        if (QFile::exists(hostCopia(a)) && !puedeQuitar(hostCopia(a))) throw sinPermiso(r, a.ruta + ".bak");
    const auto quitaTodo = [&] {
        for (const ArchivoReescrito &a : r.archivos) quitaTemporales(hostCopia(a)); // a copy cut short
        if (const auto copia = quitaCopias(r)) throw sinPermiso(r, *copia);
        if (quita(host) != 0) throw sinPermiso(r, rutaMarca(r));
    };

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
        }
        for (int i = 0; i < r.archivos.size(); ++i) {
            if (!copias[i]) continue;
            const ArchivoReescrito &a = r.archivos[i];
            const QByteArray &c = *copias[i];
            ArchivoRegistros f(a.ruta, int(a.largo), a.acceso);
            f.restaura({1, c, c.size()});
            if (leeArchivo(a.ruta) != c) throw ErrorSistema(ErrES, a.ruta);
            f.sincroniza();
        }
        ArchivoRegistros c(r.rutaCuenta, 4);
        RegistroBloqueado b(c, r.registroCuenta, r.registroCuenta, false);
        const ArchivoRegistros::Copia ahora = c.copia(r.registroCuenta);
        if (ahora.bytes != m->cuenta.bytes || ahora.largo != m->cuenta.largo) {
            c.restaura(m->cuenta);
            c.sincroniza();
        }
        quitaTodo();
        avisa(r, FinReescritura::Deshecha);
        return true;
    }

    if (son(m->nuevos)) {
        // The copies go only after the finish has run whole: with none left it is not run again.
        bool conCopias = false;
        for (const ArchivoReescrito &a : r.archivos) conCopias |= QFile::exists(hostCopia(a));
        if (r.termina && conCopias) r.termina();
        quitaTodo();
        avisa(r, FinReescritura::Terminada);
        return true;
    }
    // Not the files that this import wrote (a folder restored or copied with the marker): nothing is
    // finished or deleted. The old files whole are a base that the import never touched.
    if (son(m->copias)) {
        quitaTodo();
        avisa(r, FinReescritura::Ajena);
        return true;
    }
    throw ErrorSistema(ErrES, r.archivos.front().ruta,
                       texto(TextoReescrituraDistinta, {r.archivos.front().ruta, rutaMarca(r)}));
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
    }
    QByteArray exacta(4, '\0');
    grabaSimple(exacta.data(), cuenta);
    if (cuentas.lee(r.registroCuenta) != exacta || cuentas.largoArchivo() < qint64(r.registroCuenta) * 4) {
        deshacer.guarda(cuentas, r.registroCuenta);
        cuentas.grabaValor(r.registroCuenta, cuenta);
        cuentas.sincroniza();
    }
    marca.fase = 'B';
    for (const ArchivoReescrito &a : r.archivos) {
        const QByteArray escrito = leeArchivo(a.ruta);
        marca.nuevos.append({escrito.size(), resumen(escrito)});
    }
    escribeMarca(host, marca, r);
    deshacer.listo();
    if (r.termina) r.termina();
    // The copies first, the marker last: a kill between them leaves a "B" marker, finished again.
    if (const auto copia = quitaCopias(r)) throw sinPermiso(r, *copia);
    if (quita(host) != 0) throw sinPermiso(r, rutaMarca(r));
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
