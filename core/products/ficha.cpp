#include "ficha.h"

#include "categories.h"
#include "directories.h"
#include "imports/reescritura.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "reservations/counters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
bool libre(const char *registro) {
    for (int i = 0; i < 15; ++i)
        if (registro[i] != ' ' && registro[i] != '\0') return false;
    return true;
}
} // namespace

double LeeNumeroCaja(const QString &texto) {
    QString t;
    t.reserve(texto.size());
    for (QChar c : texto)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
    return Val(t);
}

int LeeEnteroCaja(const QString &texto, int minimo, int maximo, int defecto) {
    const double r = std::nearbyint(LeeNumeroCaja(texto)); // halves to even
    if (!(r >= minimo && r <= maximo)) return defecto;
    return int(r);
}

int CodigoFicha(const QString &texto) { return LeeEnteroCaja(texto, 1, MaximoProductos, 1); }

int LeeCantProductosFicha() { return std::min(LeeCantProductos(), MaximoProductos); }

RegProducto LeeProducto(int codigo) {
    ArchivoRegistros f = abreArchivoMenu();
    return decodificaProducto(f.lee(codigo));
}

float LeeIvaProducto(int codigo) {
    ArchivoRegistros f(DirMenu() + ArchivoIvaProducto, 4);
    return f.leeValor(codigo);
}

QStringList LeeListaRubrosFicha() {
    QStringList lineas;
    try {
        lineas = leeLineas(ArchivoRubrosLista);
    } catch (const ErrorSistema &e) {
        if (e.numero() != ErrNoEncontrado) throw;
    }
    QStringList out;
    for (const QString &l : lineas)
        if (!l.isEmpty() && !l.contains('\'')) out << l;
    return out;
}

CamposFicha CamposDeProducto(const RegProducto &p, float iva, const QStringList &rubros) {
    CamposFicha c;
    c[0] = sinBlancosFinales(Mayusculas(p.NomTicket));
    c[1] = sinBlancosFinales(p.NomFactura);
    if (p.Rubro >= 1 && p.Rubro <= rubros.size()) c[2] = sinBlancosFinales(rubros[p.Rubro - 1]);
    if (p.Comanda >= 1 && p.Comanda <= 5) c[3] = QString::number(p.Comanda);
    const float precios[4] = {p.PrecioSalon, p.PrecioMostrador, p.PrecioDomicilio, p.PrecioVereda};
    for (int i = 0; i < 4; ++i) c[size_t(4 + i)] = CStrSimple(precios[i]);
    c[8] = CStrSimple(iva);
    return c;
}

RegProducto ProductoDeCampos(const CamposFicha &c, const QStringList &rubros, const RegProducto &anterior) {
    RegProducto p = anterior;
    p.NomTicket = Mayusculas(c[0]).left(15);
    p.NomFactura = c[1].left(25);
    const QString rubro = sinBlancosFinales(c[2]);
    int posicion = -1;
    if (!rubro.isEmpty())
        for (int i = 0; i < rubros.size() && posicion < 0; ++i)
            if (sinBlancosFinales(rubros[i]) == rubro) posicion = i + 1;
    p.Rubro = qint16(posicion > 0 ? posicion : LeeEnteroCaja(rubro, 0, std::numeric_limits<qint16>::max(), 0));
    p.Comanda = qint16(LeeEnteroCaja(c[3].left(2), std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max(), 0));
    p.PrecioSalon = Simple(LeeNumeroCaja(c[4]));
    p.PrecioMostrador = Simple(LeeNumeroCaja(c[5]));
    p.PrecioDomicilio = Simple(LeeNumeroCaja(c[6]));
    p.PrecioVereda = Simple(LeeNumeroCaja(c[7]));
    return p;
}

float IvaDeCampos(const CamposFicha &c) { return Simple(LeeNumeroCaja(c[8])); }

int GrabaProducto(int codigo, const RegProducto &p, float iva) {
    // menu.dat first: its opening may put back a killed import, which takes the count's lock.
    ArchivoRegistros menu = abreArchivoMenu();
    ArchivoRegistros cuenta(DirMenu() + ArchivoContadores, 4);
    // An import holds the count's lock while its marker is there; a marker seen once the lock is ours
    // was left by an import killed while this save waited, after menu.dat was opened: it is put back
    // (without our lock in its way) before anything is written, and the save starts again.
    std::optional<RegistroBloqueado> b;
    for (int ronda = 0;; ++ronda) {
        b.emplace(cuenta, RegCantProductos);
        if (!menu.marcada()) break;
        b.reset();
        if (ronda == 8) throw ErrorSistema(ErrES, rutaMenu());
        RecuperaReescritura(ReescrituraMenu());
    }
    ArchivoRegistros ivas(DirMenu() + ArchivoIvaProducto, 4);
    Deshacer deshacer;
    // The count and the VAT first, the product last: a kill between them leaves at most a count over
    // a free code; a failed write puts the three files back.
    const int guardada = CantidadProductos(cuenta.leeValor(RegCantProductos), menu);
    int resultado;
    if (guardada < codigo) {
        deshacer.guarda(cuenta, RegCantProductos);
        cuenta.grabaValor(RegCantProductos, float(codigo));
        resultado = codigo;
    } else {
        resultado = guardada;
    }
    deshacer.guarda(ivas, codigo);
    ivas.grabaValor(codigo, iva);
    deshacer.guarda(menu, codigo);
    menu.graba(codigo, codificaProducto(p));
    deshacer.listo();
    return resultado;
}

int BuscaCodigoLibre(int cantProductos) {
    const int hasta = std::clamp(cantProductos, 0, MaximoProductos);
    ArchivoRegistros menu = abreArchivoMenu();
    if (hasta >= 1) {
        QByteArray buf(qsizetype(hasta) * LargoRegProducto, '\0');
        qint64 largo;
        {
            RegistroBloqueado b(menu, 1, hasta);
            menu.leeVarios(1, hasta, buf.data());
            largo = menu.largoArchivo();
        }
        // A last record cut short is no free code, whatever its first bytes say: it holds part of
        // a product.
        const qint64 cortado = largo % LargoRegProducto != 0 ? largo / LargoRegProducto + 1 : 0;
        for (int codigo = 1; codigo <= hasta; ++codigo)
            if (codigo != cortado && libre(buf.constData() + qsizetype(codigo - 1) * LargoRegProducto))
                return codigo;
    }
    return std::min(hasta + 1, MaximoProductos);
}
