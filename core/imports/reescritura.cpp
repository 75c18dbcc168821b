#include "reescritura.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "products/passwordstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <deque>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {
AvisoReescritura avisoInstalado;

QByteArray resumen(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

// The marker: its phase, the count's record as it was, and for each file the length and digest of
// its copy (so that only the copies of this very rewrite are ever put back).
struct Marca {
    char fase = 'A';
    ArchivoRegistros::Copia cuenta;
    QList<std::pair<qint64, QByteArray>> copias;

    QByteArray texto() const {
        QByteArray t(1, fase);
        t += '\n' + QByteArray::number(cuenta.registro) + ' ' + QByteArray::number(cuenta.largo) + ' ' +
             (cuenta.bytes.isEmpty() ? QByteArray("-") : cuenta.bytes.toHex()) + '\n';
        for (const auto &[largo, digesto] : copias) t += QByteArray::number(largo) + ' ' + digesto + '\n';
        return t;
    }
};

// None when there is no marker; a marker that is not ours is a device error (nothing is put back).
std::optional<Marca> leeMarca(const QString &host, const Reescritura &r) {
    QFile f(host);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!f.exists()) return std::nullopt;
        throw ErrorSistema(ErrAccesoRuta, r.archivos.front().ruta);
    }
    const QList<QByteArray> l = f.readAll().split('\n');
    const auto mala = [&] { return ErrorSistema(ErrES, r.archivos.front().ruta + ".imp"); };
    if (l.size() < 2 + r.archivos.size() || (l[0] != "A" && l[0] != "B")) throw mala();
    Marca m;
    m.fase = l[0][0];
    const QList<QByteArray> c = l[1].split(' ');
    if (c.size() != 3) throw mala();
    m.cuenta.registro = c[0].toInt();
    m.cuenta.largo = c[1].toLongLong();
    if (c[2] != "-") m.cuenta.bytes = QByteArray::fromHex(c[2]);
    for (int i = 0; i < r.archivos.size(); ++i) {
        const QList<QByteArray> p = l[2 + i].split(' ');
        if (p.size() != 2) throw mala();
        m.copias.append({p[0].toLongLong(), p[1]});
    }
    return m;
}

void sincronizaCarpeta(const QString &host) {
    const int d = ::open(QFile::encodeName(QFileInfo(host).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

// Written whole (temporary file and rename) and on the disk, with its folder, before the next step.
void escribeMarca(const QString &host, const Marca &m, const QString &ruta) {
    const QByteArray t = m.texto();
    QSaveFile f(host);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) throw ErrorSistema(ErrAccesoRuta, ruta);
    if (f.write(t) != t.size() || !f.flush()) {
        f.cancelWriting();
        throw ErrorSistema(ErrDiscoLleno, ruta);
    }
    if (!f.commit()) throw ErrorSistema(ErrES, ruta);
    sincronizaCarpeta(host);
}

void quitaMarca(const QString &host) noexcept {
    QFile::remove(host);
    sincronizaCarpeta(host);
}

// Under the first file's lock: a marker found here was left by a rewrite that was killed.
bool recuperaBloqueado(const Reescritura &r, const ArchivoRegistros &primero) {
    const QString host = primero.rutaMarca();
    const std::optional<Marca> m = leeMarca(host, r);
    if (!m) return false;
    if (m->fase == 'A') {
        // Every copy checked before the first is put back.
        QList<QByteArray> copias;
        for (int i = 0; i < r.archivos.size(); ++i) {
            const QString bak = r.archivos[i].ruta + ".bak";
            copias << leeArchivo(bak);
            if (copias[i].size() != m->copias[i].first || resumen(copias[i]) != m->copias[i].second)
                throw ErrorSistema(ErrES, bak);
        }
        for (int i = 0; i < r.archivos.size(); ++i) {
            const ArchivoReescrito &a = r.archivos[i];
            ArchivoRegistros f(a.ruta, int(a.largo), a.acceso);
            f.restaura({1, copias[i], copias[i].size()});
            if (leeArchivo(a.ruta) != copias[i]) throw ErrorSistema(ErrES, a.ruta);
            f.sincroniza();
        }
        ArchivoRegistros c(r.rutaCuenta, 4);
        RegistroBloqueado b(c, r.registroCuenta, r.registroCuenta, false);
        c.restaura(m->cuenta);
        c.sincroniza();
    } else if (r.termina) {
        r.termina();
    }
    quitaMarca(host);
    if (avisoInstalado) avisoInstalado(r.archivos.front().ruta, m->fase == 'A');
    return true;
}

// The temporary files (<name>.XXXXXX) that a kill while the marker or a copy was being written left.
void quitaTemporales(const QString &host) {
    const QFileInfo fi(host);
    QDir carpeta = fi.dir();
    for (const QString &n : carpeta.entryList({fi.fileName() + ".??????"}, QDir::Files | QDir::Hidden))
        carpeta.remove(n);
}

void grabaCopia(const ArchivoReescrito &a, const QByteArray &bytes) {
    if (a.acceso == ArchivoRegistros::Acceso::Privado) grabaSecreto(a.ruta + ".bak", bytes);
    else grabaArchivo(a.ruta + ".bak", bytes);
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
    for (const ArchivoReescrito &a : r.archivos) quitaTemporales(Rutas::aHost(a.ruta + ".bak"));
    ArchivoRegistros cuentas(r.rutaCuenta, 4);
    RegistroBloqueado bloqueoCuenta(cuentas, r.registroCuenta);

    QList<QByteArray> viejos;
    for (const ArchivoReescrito &a : r.archivos) viejos << leeArchivo(a.ruta);
    const QList<QByteArray> nuevos = arma(viejos);
    Marca marca;
    marca.cuenta = cuentas.copia(r.registroCuenta);
    for (int i = 0; i < r.archivos.size(); ++i) {
        grabaCopia(r.archivos[i], viejos[i]);
        marca.copias.append({viejos[i].size(), resumen(viejos[i])});
    }

    const QString host = primero.rutaMarca();
    Deshacer deshacer;
    escribeMarca(host, marca, r.archivos.front().ruta);
    deshacer.agrega([host] { quitaMarca(host); });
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
    escribeMarca(host, marca, r.archivos.front().ruta);
    deshacer.listo();
    if (r.termina) r.termina();
    quitaMarca(host);
}

bool RecuperaReescritura(const Reescritura &r) {
    const ArchivoReescrito &a = r.archivos.front();
    ArchivoRegistros primero(a.ruta, int(a.largo), a.acceso);
    if (!primero.marcada()) return false;
    RegistroBloqueado bloqueo(primero, 1);
    return recuperaBloqueado(r, primero);
}

void fijaAvisoReescritura(AvisoReescritura aviso) { avisoInstalado = std::move(aviso); }
