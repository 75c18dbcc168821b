#include "importacion.h"

#include "customers/clientes.h"
#include "imports/reescritura.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "products/product.h"
#include "reservations/counters.h"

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

    Reescribe(ReescrituraClientes(), float(res.cantidad), [&](const QList<QByteArray> &) { return QList{base}; });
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

    // Records below the highest that the file does not use keep their bytes, as read under the lock;
    // fprep.dat and can_pl.d2 are cleared over their first 19990 and 999 records.
    Reescribe(ReescrituraMenu(), float(res.cantidad), [&](const QList<QByteArray> &viejos) {
        QByteArray b = menu;
        for (int n = 1; n <= res.cantidad; ++n)
            if (!escrito[n]) {
                const qsizetype pos = qsizetype(n - 1) * LargoRegProducto;
                b.replace(pos, LargoRegProducto, viejos[0].mid(pos, LargoRegProducto).leftJustified(LargoRegProducto, '\0'));
            }
        return QList{b, QByteArray(4 * 19990, '\0'), QByteArray(31 * 999, '\0')};
    });
    return res;
}
