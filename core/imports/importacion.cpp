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

namespace {
// A stored text piece that holds an unreadable character marks its line.
bool ilegible(const QString &t) { return t.contains(QChar(CaracterIlegible)); }

// A number column: control characters are blanks, and blanks anywhere are skipped.
QString cifras(const QString &t) { return sinControles(t).remove(' '); }
} // namespace

std::optional<double> CodigoPieza(const QString &pieza) {
    const double v = std::nearbyint(Val(cifras(pieza)));
    if (!(v >= 1)) return std::nullopt;
    return v;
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
// The code of a line when a column carries field 1 (the later column wins); none otherwise.
std::optional<double> codigoDe(const QString &r, const MapaColumnas &mapa) {
    std::optional<double> codigo;
    for (int k = 1; k <= mapa.cantColumnas; ++k)
        if (mapa.campoColumna[k] == 1) codigo = CodigoPieza(mapa.pieza(r, k));
    return codigo;
}

// The record that a line would store, whether its stored text holds a character the file could not
// give (stored as "?"), and, when asked for, that text as ResultadoImportacion::muestras shows it.
struct Armado {
    QByteArray registro;
    bool ilegible = false;
    QString muestra;
};

// The lines that store something, numbered as NumerosRenglones over them alone, each handed to 'pon'
// with its number and record. A line that would store nothing ('vacio': blanks, NULs, a code and
// nothing else) is no customer or product: it takes no number and is passed over, unless a guess
// folded several lines of the file into it (they are counted as skipped). The counts are of records,
// a line that a guess folded counting once for each line of the file in it: a line that a later one
// with the same number replaces is not counted, nor its unreadable text or its guess. The records are built after the numbering, only for the lines that are stored,
// each straight into its place.
void numera(const RenglonesCortados &cortados, const MapaColumnas &mapa, int maximo, const std::function<bool(const QString &)> &vacio,
            const std::function<Armado(const QString &, bool)> &arma, ResultadoImportacion &res,
            const std::function<void(int, const QByteArray &)> &pon) {
    const QStringList &renglones = cortados.textos();
    QList<qsizetype> llenos;
    llenos.reserve(renglones.size());
    QList<std::optional<double>> codigos;
    codigos.reserve(renglones.size());
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (!vacio(renglones[i])) {
            llenos.append(i);
            codigos.append(codigoDe(renglones[i], mapa));
        } else if (cortados.adivinados(i) > 1) {
            res.saltados += cortados.adivinados(i); // lines of the file folded into nothing to store
        }
    }
    const QList<int> numeros = NumerosRenglones(codigos, maximo);
    codigos = {};
    // The last line with each number is the one stored.
    QList<qsizetype> ultimo(maximo + 1, -1);
    for (qsizetype j = 0; j < llenos.size(); ++j) {
        if (numeros[j] == 0) res.saltados += std::max(1, cortados.adivinados(llenos[j]));
        else ultimo[numeros[j]] = j;
    }
    for (qsizetype j = 0; j < llenos.size(); ++j) {
        const int n = numeros[j];
        if (n == 0 || ultimo[n] != j) continue;
        const qsizetype i = llenos[j];
        const int adivinados = cortados.adivinados(i);
        const Armado a = arma(renglones[i], adivinados > 0 && res.muestras.size() < MuestrasAdivinadas);
        pon(n, a.registro);
        ++res.escritos;
        if (a.ilegible) res.ilegibles += std::max(1, adivinados);
        if (adivinados > 0) {
            res.adivinados += adivinados;
            if (res.muestras.size() < MuestrasAdivinadas) res.muestras.append(QString("%1: %2").arg(n).arg(a.muestra));
        }
        res.cantidad = std::max(res.cantidad, n);
    }
}

// A stored text as a sample shows it: as the data file holds it, right blanks off.
QString comoSeGuarda(const QString &t, int ancho) {
    QByteArray b(ancho, ' ');
    grabaCampo(b.data(), ancho, t);
    return deCp1252(b).trimmed();
}
} // namespace

ImportacionPreparada PreparaClientes(const RenglonesCortados &renglones, const MapaColumnas &mapa) {
    ImportacionPreparada p;
    p.tipo = ImportacionPreparada::Tipo::Clientes;
    if (mapa.cantColumnas == 0) return p;
    // The column that stores each text field: the later one wins.
    QList<int> columnas;
    for (int k = 1; k <= mapa.cantColumnas; ++k) {
        const int campo = mapa.campoColumna[k];
        bool ultima = campo >= 2 && campo <= 12;
        for (int j = k + 1; j <= mapa.cantColumnas && ultima; ++j) ultima = mapa.campoColumna[j] != campo;
        if (ultima) columnas.append(k);
    }
    // A record of blanks: every field blanks and control characters (each stored as a blank).
    auto vacio = [&](const QString &renglon) {
        for (int k : columnas)
            for (QChar c : mapa.pieza(renglon, k).left(LargoCampoCliente))
                if (c != u' ' && !esControl(c)) return false;
        return true;
    };
    auto arma = [&](const QString &renglon, bool conMuestra) {
        Armado a{QByteArray(LargoRegistroCliente, ' ')};
        for (int k = 1; k <= mapa.cantColumnas; ++k) {
            const int campo = mapa.campoColumna[k];
            if (campo < 2 || campo > 12) continue;
            QString t = mapa.pieza(renglon, k).left(LargoCampoCliente);
            if (campo == 2) t = Mayusculas(t);
            a.ilegible = a.ilegible || ilegible(t);
            grabaCampo(a.registro.data() + (campo - 2) * LargoCampoCliente, LargoCampoCliente, t);
        }
        if (conMuestra) {
            QStringList m;
            for (int k : columnas)
                m << deCp1252(a.registro.mid((mapa.campoColumna[k] - 2) * LargoCampoCliente, LargoCampoCliente)).trimmed();
            a.muestra = m.join(" | ");
        }
        return a;
    };
    p.registros = QByteArray(qsizetype(LargoRegistroCliente) * MaximoNumeroCliente, ' ');
    // A later line with the same number replaces the record whole.
    numera(renglones, mapa, MaximoNumeroCliente, vacio, arma, p.cuenta,
           [&](int n, const QByteArray &r) { p.registros.replace(qsizetype(n - 1) * LargoRegistroCliente, LargoRegistroCliente, r); });
    return p;
}

ImportacionPreparada PreparaMenu(const RenglonesCortados &renglones, const MapaColumnas &mapa) {
    ImportacionPreparada prep;
    prep.tipo = ImportacionPreparada::Tipo::Menu;
    ResultadoImportacion &res = prep.cuenta;
    if (mapa.cantColumnas == 0) return prep;

    QByteArray &menu = prep.registros;
    menu = QByteArray(qsizetype(LargoRegProducto) * UltimoRegistroMenu, '\0');
    prep.escrito = QList<bool>(UltimoRegistroMenu + 1, false);
    RegProducto vacio;
    vacio.NomTicket = QString(15, ' ');
    vacio.NomFactura = QString(25, ' ');
    const QByteArray registroVacio = codificaProducto(vacio);

    auto producto = [&](const QString &renglon) {
        RegProducto p = vacio;
        auto entero = [](const QString &t) -> qint16 {
            const double v = std::nearbyint(Val(cifras(t)));
            return v >= -32768 && v <= 32767 ? qint16(v) : 0;
        };
        // A price that a 4-byte value cannot hold is 0, as in the product window.
        auto precio = [](const QString &t) { return Simple(Val(cifras(t))); };
        for (int k = 1; k <= mapa.cantColumnas; ++k) {
            const QString t = sinControles(mapa.pieza(renglon, k)); // an invoice name of NULs is blank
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
        return p;
    };
    auto arma = [&](const QString &renglon, bool conMuestra) {
        const RegProducto p = producto(renglon);
        Armado a{codificaProducto(p), ilegible(p.NomTicket) || ilegible(p.NomFactura)};
        if (conMuestra) a.muestra = comoSeGuarda(p.NomTicket, 15) + " | " + comoSeGuarda(p.NomFactura, 25);
        return a;
    };
    numera(
        renglones, mapa, MaximoProductos, [&](const QString &r) { return codificaProducto(producto(r)) == registroVacio; }, arma,
        res, [&](int n, const QByteArray &r) {
            menu.replace(qsizetype(n - 1) * LargoRegProducto, LargoRegProducto, r);
            prep.escrito[n] = true;
        });
    for (int n = res.cantidad + 1; n <= UltimoRegistroMenu; ++n) {
        menu.replace(qsizetype(n - 1) * LargoRegProducto, LargoRegProducto, registroVacio);
        prep.escrito[n] = true;
    }
    return prep;
}

bool MasDeLaMitad(const ResultadoImportacion &r) {
    // A record written with a "?" where the file had a character counts as one skipped.
    return (qint64(r.saltados) + r.ilegibles) * 2 > qint64(r.escritos) + r.saltados;
}

ControlImportacion ControlDe(const ResultadoImportacion &r) {
    if (r.escritos == 0) return ControlImportacion::Rechaza;
    if (r.saltados > 0 || r.ilegibles > 0 || r.adivinados > 0) return ControlImportacion::Pregunta;
    return ControlImportacion::Sigue;
}

ResultadoImportacion EscribeImportacion(const ImportacionPreparada &p) {
    const ResultadoImportacion &res = p.cuenta;
    if (res.escritos == 0) return res;
    if (p.tipo == ImportacionPreparada::Tipo::Clientes) {
        Reescribe(ReescrituraClientes(), float(res.cantidad), [&](const QList<QByteArray> &) { return QList{p.registros}; });
        return res;
    }
    // Records below the highest that the file does not use keep their bytes, as read under the lock;
    // fprep.dat and can_pl.d2 are cleared over their first 19990 and 999 records.
    Reescribe(ReescrituraMenu(), float(res.cantidad), [&](const QList<QByteArray> &viejos) {
        QByteArray b = p.registros;
        for (int n = 1; n <= res.cantidad; ++n)
            if (!p.escrito[n]) {
                const qsizetype pos = qsizetype(n - 1) * LargoRegProducto;
                b.replace(pos, LargoRegProducto, viejos[0].mid(pos, LargoRegProducto).leftJustified(LargoRegProducto, '\0'));
            }
        return QList{b, QByteArray(4 * 19990, '\0'), QByteArray(31 * 999, '\0')};
    });
    return res;
}

ResultadoImportacion ImportaClientesArchivo(const RenglonesCortados &renglones, const MapaColumnas &mapa) {
    return EscribeImportacion(PreparaClientes(renglones, mapa));
}

ResultadoImportacion ImportaMenuArchivo(const RenglonesCortados &renglones, const MapaColumnas &mapa) {
    return EscribeImportacion(PreparaMenu(renglones, mapa));
}
