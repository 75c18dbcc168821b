#include "importacion.h"

#include "customers/clientes.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "products/directories.h"
#include "products/passwordstore.h"
#include "products/product.h"
#include "reservations/counters.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>

std::optional<double> CodigoPieza(const QString &pieza) {
    QString t = pieza;
    t.remove(' ');
    t.remove('\t');
    if (t.isEmpty()) return std::nullopt;
    return std::nearbyint(Val(t));
}

QList<int> NumerosRenglones(const QList<std::optional<double>> &codigos, int maximo) {
    QSet<int> usados;
    for (const auto &c : codigos)
        if (c && *c >= 1 && *c <= maximo) usados.insert(int(*c));
    QList<int> numeros;
    numeros.reserve(codigos.size());
    int libre = 0;
    for (const auto &c : codigos) {
        if (c) {
            numeros.append(*c >= 1 && *c <= maximo ? int(*c) : 0);
            continue;
        }
        do ++libre;
        while (libre <= maximo && usados.contains(libre));
        numeros.append(libre <= maximo ? libre : 0);
    }
    return numeros;
}

namespace {
// The codes of the lines when a column carries field 1 (the later column wins); none otherwise.
QList<std::optional<double>> codigos(const QStringList &renglones, const MapaColumnas &mapa) {
    QList<std::optional<double>> c;
    c.reserve(renglones.size());
    for (const QString &r : renglones) {
        std::optional<double> codigo;
        for (int k = 1; k <= mapa.cantColumnas; ++k)
            if (mapa.campoColumna[k] == 1) codigo = CodigoPieza(mapa.pieza(r, k));
        c.append(codigo);
    }
    return c;
}

// The write of an import: the file rewritten whole under one lock over it (one record as long as the
// file), its old bytes copied to <file>.bak first (not readable by others when the file is private);
// its count, in a RegValor record of constant.dat, raised before the rewrite and set after it, so that
// whatever a kill leaves, the count covers every record in use; then 'ademas'. A failure of any step
// puts back what the steps before it wrote.
struct Reescritura {
    QString ruta;
    int largoArchivo;
    ArchivoRegistros::Acceso acceso;
    QString rutaCuenta;
    int registroCuenta;
    int cuenta;
};

void reescribe(const Reescritura &r, const std::function<QByteArray(const QByteArray &viejos)> &arma,
               const std::function<void(Deshacer &)> &ademas = {}) {
    ArchivoRegistros todo(r.ruta, r.largoArchivo, r.acceso);
    RegistroBloqueado bloqueo(todo, 1);
    ArchivoRegistros cuenta(r.rutaCuenta, 4);
    RegistroBloqueado bloqueoCuenta(cuenta, r.registroCuenta);
    Deshacer deshacer;
    const auto grabaCuenta = [&] {
        deshacer.guarda(cuenta, r.registroCuenta);
        cuenta.grabaValor(r.registroCuenta, float(r.cuenta));
    };
    if (!(double(cuenta.leeValor(r.registroCuenta)) >= r.cuenta)) grabaCuenta();

    const QByteArray viejos = leeArchivo(r.ruta);
    const QByteArray nuevos = arma(viejos);
    if (r.acceso == ArchivoRegistros::Acceso::Privado) grabaSecreto(r.ruta + ".bak", viejos);
    else grabaArchivo(r.ruta + ".bak", viejos);
    deshacer.guarda(todo, 1);
    todo.graba(1, nuevos);

    QByteArray exacta(4, '\0');
    grabaSimple(exacta.data(), float(r.cuenta));
    if (cuenta.lee(r.registroCuenta) != exacta || cuenta.largoArchivo() < qint64(r.registroCuenta) * 4) grabaCuenta();
    if (ademas) ademas(deshacer);
    deshacer.listo();
}

// A file cleared whole (one record as long as the file), its old bytes kept for the undo.
void limpia(const QString &ruta, int largo, Deshacer &deshacer) {
    ArchivoRegistros f(ruta, largo);
    const ArchivoRegistros::Copia vieja = f.copia(1);
    f.graba(1, QByteArray(largo, '\0'));
    deshacer.agrega([ruta, largo, vieja] {
        ArchivoRegistros f(ruta, largo);
        f.restaura(vieja);
    });
}

// Consumption files evc<n>.dat of the data directory, n 1..32700 written as the system names them.
void borraConsumos() {
    static const QRegularExpression nombre("^evc([1-9][0-9]{0,4})\\.dat$", QRegularExpression::CaseInsensitiveOption);
    const QString dir = Rutas::directorioActual();
    for (const QString &n : Rutas::lista(dir, "evc*.dat")) {
        const QRegularExpressionMatch m = nombre.match(n);
        if (!m.hasMatch() || m.captured(1).toInt() > MaximoNumeroCliente) continue;
        try {
            QFile::remove(Rutas::aHost(dir + "\\" + n));
        } catch (const ErrorSistema &) {
        }
    }
}
} // namespace

ResultadoImportacion ImportaClientesArchivo(const QStringList &renglones, const MapaColumnas &mapa) {
    ResultadoImportacion res;
    if (mapa.cantColumnas == 0) return res;
    const QList<int> numeros = NumerosRenglones(codigos(renglones, mapa), MaximoNumeroCliente);

    QByteArray base(qsizetype(LargoRegistroCliente) * MaximoNumeroCliente, ' ');
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const int n = numeros[i];
        if (n == 0) {
            ++res.saltados;
            continue;
        }
        char *p = base.data() + qsizetype(n - 1) * LargoRegistroCliente;
        std::memset(p, ' ', LargoRegistroCliente); // a later line with the same number replaces it whole
        for (int k = 1; k <= mapa.cantColumnas; ++k) {
            const int campo = mapa.campoColumna[k];
            if (campo < 2 || campo > 12) continue;
            QString t = mapa.pieza(renglones[i], k);
            if (campo == 2) t = Mayusculas(t);
            grabaCampo(p + (campo - 2) * LargoCampoCliente, LargoCampoCliente, t);
        }
        ++res.escritos;
        res.cantidad = std::max(res.cantidad, n);
    }

    reescribe({rutaClientes(), LargoRegistroCliente * MaximoNumeroCliente, ArchivoRegistros::Acceso::Privado,
               DirClientes() + ArchivoContadores, RegCantClientes, res.cantidad},
              [&](const QByteArray &) { return base; });
    borraConsumos();
    return res;
}

ResultadoImportacion ImportaMenuArchivo(const QStringList &renglones, const MapaColumnas &mapa) {
    ResultadoImportacion res;
    if (mapa.cantColumnas == 0) return res;
    const QList<int> numeros = NumerosRenglones(codigos(renglones, mapa), MaximoProductos);

    QByteArray menu(qsizetype(LargoRegProducto) * UltimoRegistroMenu, '\0');
    QList<bool> escrito(UltimoRegistroMenu + 1, false);
    RegProducto vacio;
    vacio.NomTicket = QString(15, ' ');
    vacio.NomFactura = QString(25, ' ');
    const QByteArray registroVacio = codificaProducto(vacio);

    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const int n = numeros[i];
        if (n == 0) {
            ++res.saltados;
            continue;
        }
        RegProducto p = vacio;
        auto entero = [](const QString &t) -> qint16 {
            const double v = std::nearbyint(Val(QString(t).remove(' ')));
            return v >= -32768 && v <= 32767 ? qint16(v) : 0;
        };
        // A price that a 4-byte value cannot hold is 0, as in the product window.
        auto precio = [](const QString &t) { return Simple(Val(QString(t).remove(' '))); };
        for (int k = 1; k <= mapa.cantColumnas; ++k) {
            const QString t = mapa.pieza(renglones[i], k);
            switch (mapa.campoColumna[k]) {
            case 2: p.NomTicket = Mayusculas(t).left(15); break;
            case 3: p.NomFactura = t.left(25); break;
            case 4: p.Rubro = entero(t); break;
            case 5: p.Comanda = entero(t); break;
            case 6: p.PrecioSalon = p.PrecioMostrador = p.PrecioDomicilio = p.PrecioVereda = precio(t); break;
            case 7: p.PrecioMostrador = precio(t); break;
            case 8: p.PrecioDomicilio = precio(t); break;
            case 9: p.PrecioVereda = precio(t); break;
            default: break;
            }
        }
        // An invoice name never given takes the ticket name as stored, already cut to 15.
        if (p.NomFactura.trimmed().isEmpty()) p.NomFactura = p.NomTicket;
        menu.replace(qsizetype(n - 1) * LargoRegProducto, LargoRegProducto, codificaProducto(p));
        escrito[n] = true;
        ++res.escritos;
        res.cantidad = std::max(res.cantidad, n);
    }
    for (int n = res.cantidad + 1; n <= UltimoRegistroMenu; ++n) {
        menu.replace(qsizetype(n - 1) * LargoRegProducto, LargoRegProducto, registroVacio);
        escrito[n] = true;
    }

    // Records below the highest that the file does not use keep their bytes, as read under the lock.
    reescribe(
        {rutaMenu(), LargoRegProducto * UltimoRegistroMenu, ArchivoRegistros::Acceso::Comun,
         DirMenu() + ArchivoContadores, RegCantProductos, res.cantidad},
        [&](const QByteArray &viejos) {
            QByteArray b = menu;
            for (int n = 1; n <= res.cantidad; ++n)
                if (!escrito[n]) {
                    const qsizetype pos = qsizetype(n - 1) * LargoRegProducto;
                    b.replace(pos, LargoRegProducto,
                              viejos.mid(pos, LargoRegProducto).leftJustified(LargoRegProducto, '\0'));
                }
            return b;
        },
        [](Deshacer &deshacer) {
            limpia(DirMenu() + "fprep.dat", 4 * 19990, deshacer);
            limpia(DirMesas() + "can_pl.d2", 31 * 999, deshacer);
        });
    return res;
}
