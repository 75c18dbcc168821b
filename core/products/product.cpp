#include "product.h"

#include "directories.h"
#include "imports/reescritura.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "reservations/counters.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Where a count stops being read as a code: far past any file a station keeps.
constexpr int TopeCantProductos = 1000000000;

// A category choice of tlaf.dat: -1..60, anything else (a fraction inside the range stays) is -1.
int rubroTipo(ArchivoRegistros &f, int registro) {
    float v = f.leeValor(registro);
    if (!(v >= -1 && v <= 60)) {
        v = -1;
        f.grabaValor(registro, v);
    }
    return int(std::nearbyint(double(v) + 1)); // the Rubro number, halves to even
}
// The product line in one piece: the code right-aligned in 4 (never cut), a blank, the 15 bytes of
// NomTicket as stored (NUL read as blank), a blank, the formatted price.
QString renglon(int codigo, const char *registro, const QString &precio) {
    char cifras[12];
    int n = 0;
    for (unsigned v = unsigned(codigo); n == 0 || v > 0; v /= 10) cifras[n++] = char('0' + v % 10);
    QString r;
    r.resize(qMax(n, 4) + 1 + 15 + 1 + precio.size());
    QChar *q = r.data();
    for (int i = n; i < 4; ++i) *q++ = QLatin1Char(' ');
    while (n > 0) *q++ = QLatin1Char(cifras[--n]);
    *q++ = QLatin1Char(' ');
    for (int i = 0; i < 15; ++i) {
        const auto c = static_cast<unsigned char>(registro[i]);
        *q++ = c == 0 ? QChar(' ') : c < 0x80 ? QChar(char16_t(c)) : caracterAnsi(c);
    }
    *q++ = QLatin1Char(' ');
    std::copy(precio.cbegin(), precio.cend(), q);
    return r;
}
// A record that holds only blanks and zeros is no product.
bool vacio(const char *registro) {
    for (int i = 0; i < LargoRegProducto; ++i)
        if (registro[i] != ' ' && registro[i] != '\0') return false;
    return true;
}

// The last code above 'desde' whose record holds anything, 0 when there is none. Read from the end
// without record locks: the product save asks under the count's lock, where a lock on menu.dat could
// wait for the recovery of a killed import that needs that same lock; a record being written by
// another station is seen whole or not yet, as a locked read would.
int ultimoCodigoSobre(ArchivoRegistros &menu, int desde) {
    const qint64 largo = menu.largoArchivo();
    const qint64 registros = (largo + LargoRegProducto - 1) / LargoRegProducto;
    if (registros <= desde) return 0;
    if (largo % LargoRegProducto != 0) return int(std::min<qint64>(registros, TopeCantProductos));
    constexpr int Bloque = 256;
    char buf[Bloque * LargoRegProducto];
    for (qint64 hasta = registros; hasta > desde; hasta -= Bloque) {
        const int inicio = int(std::max<qint64>(desde + 1, hasta - Bloque + 1));
        const int n = int(hasta) - inicio + 1;
        menu.leeVarios(inicio, n, buf);
        for (int i = n - 1; i >= 0; --i)
            if (!vacio(buf + i * LargoRegProducto)) return int(std::min<qint64>(inicio + i, TopeCantProductos));
    }
    return 0;
}
} // namespace

int CantidadProductos(float cuenta, ArchivoRegistros &menu) {
    const bool entera = std::isfinite(cuenta) && cuenta >= 0 && std::floor(cuenta) == cuenta;
    const int n = entera ? int(std::min<double>(double(cuenta), TopeCantProductos)) : 0;
    return std::max(n, ultimoCodigoSobre(menu, n));
}

QByteArray codificaProducto(const RegProducto &r) {
    QByteArray b(LargoRegProducto, '\0');
    char *p = b.data();
    grabaCampo(p + 0, 15, r.NomTicket);
    grabaCampo(p + 15, 25, r.NomFactura);
    qToLittleEndian<qint16>(r.Rubro, p + 40);
    qToLittleEndian<qint16>(r.Comanda, p + 42);
    grabaSimple(p + 44, r.PrecioSalon);
    grabaSimple(p + 48, r.PrecioMostrador);
    grabaSimple(p + 52, r.PrecioDomicilio);
    grabaSimple(p + 56, r.PrecioVereda);
    std::memcpy(p + 60, r.Libre1.leftJustified(4, '\0', true).constData(), 4);
    std::memcpy(p + 64, r.Libre2.leftJustified(4, '\0', true).constData(), 4);
    return b;
}

RegProducto decodificaProducto(const char *p) {
    RegProducto r;
    r.NomTicket = leeCampo(p + 0, 15);
    r.NomFactura = leeCampo(p + 15, 25);
    r.Rubro = qFromLittleEndian<qint16>(p + 40);
    r.Comanda = qFromLittleEndian<qint16>(p + 42);
    r.PrecioSalon = leeSimple(p + 44);
    r.PrecioMostrador = leeSimple(p + 48);
    r.PrecioDomicilio = leeSimple(p + 52);
    r.PrecioVereda = leeSimple(p + 56);
    r.Libre1 = QByteArray(p + 60, 4);
    r.Libre2 = QByteArray(p + 64, 4);
    return r;
}

RegProducto decodificaProducto(const QByteArray &bytes) {
    return decodificaProducto(bytes.leftJustified(LargoRegProducto, '\0', true).constData());
}

QString rutaMenu() { return DirMenu() + ArchivoMenu; }

ArchivoRegistros abreArchivoMenu() {
    return ArchivoRegistros(rutaMenu(), LargoRegProducto, ArchivoRegistros::Acceso::Comun,
                            [] { RecuperaReescritura(ReescrituraMenu()); });
}

Reescritura ReescrituraMenu() {
    return {{{rutaMenu(), qint64(LargoRegProducto) * UltimoRegistroMenu},
             {DirMenu() + "fprep.dat", 4 * 19990},
             {DirMesas() + "can_pl.d2", 31 * 999}},
            DirMenu() + ArchivoContadores,
            RegCantProductos,
            {},
            {}};
}

QString RenglonProducto(int codigo, const QString &nomTicket, float precio, const QString &mascara) {
    return FormatoAncho(codigo, "0", 4) + " " + nomTicket + " " + FormatoAncho(precio, mascara, 8);
}

ListasProductos CargaRubros(const QString &mascaraImporte) {
    ListasProductos l;
    {
        ArchivoRegistros tlaf(DirMenu() + ArchivoRubrosTipo, 4);
        l.RubroLista1 = rubroTipo(tlaf, 1);
        l.RubroLista2 = rubroTipo(tlaf, 2);
    }
    ArchivoRegistros menu = abreArchivoMenu();
    l.CantProductos = LeeCantProductos();

    // Codes 1 .. CantProductos; records past the end of the file are never-written (all zero) and
    // belong to no category, so they are not read, nor is a last record cut short.
    const int hasta = std::min(l.CantProductos, menu.cantidadRegistros());
    if (hasta < 1) return l;
    // One buffer for the run, kept between calls: the lists are loaded again after each product change.
    static thread_local QByteArray buf;
    buf.resize(qsizetype(hasta) * LargoRegProducto);
    {
        RegistroBloqueado b(menu, 1, hasta);
        menu.leeVarios(1, hasta, buf.data());
    }
    const int rubros[2] = {l.RubroLista1, l.RubroLista2};
    for (int i = 0; i < 2; ++i)
        if (rubros[i] > 0) l.listas[i].reserve(size_t(std::min(hasta, MaximoProductos)));
    QHash<quint32, QString> precios;
    const char *const datos = buf.constData();
    for (int codigo = 1; codigo <= hasta; ++codigo) {
        // Only the three fields a line shows or chooses by; a product of no listed category costs
        // one 16-bit read.
        const char *p = datos + qsizetype(codigo - 1) * LargoRegProducto;
        const qint16 rubro = qFromLittleEndian<qint16>(p + 40);
        if (rubro <= 0 || (rubro != rubros[0] && rubro != rubros[1])) continue;
        const float precio = leeSimple(p + 44);
        // A menu repeats its prices: each one is formatted once per load.
        quint32 bits;
        std::memcpy(&bits, &precio, 4);
        auto hecho = precios.constFind(bits);
        if (hecho == precios.cend()) hecho = precios.insert(bits, FormatoAncho(precio, mascaraImporte, 8));
        const QString &precioTexto = *hecho;
        for (int i = 0; i < 2; ++i)
            if (rubro == rubros[i]) l.listas[i].push_back({codigo, precio, renglon(codigo, p, precioTexto)});
    }
    return l;
}

float ImporteProducto(int cantDias, float precioUnitario) { return float(cantDias) * precioUnitario; }
