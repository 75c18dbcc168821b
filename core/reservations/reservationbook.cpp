#include "reservationbook.h"

#include "calendar.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "products/directories.h"

#include <QtEndian>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A count or record number held in a float, as a whole number within reach of the file.
int entero(float v) {
    if (!(v > 0)) return 0;
    const double r = std::nearbyint(double(v));
    return r > double(INT_MAX / 2) ? INT_MAX / 2 : int(r);
}

// N from record 1 under its lock.
int leeCantidad(ArchivoRegistros &f) { return entero(decodificaReserva(leeBloqueado(f, 1)).FechaIni); }

// Slots desde..hasta read under one lock over their records. Slots past the end of the file are
// never-written slots (all zero) and are not read: no scan can match them.
std::vector<RegReserva> leeRango(ArchivoRegistros &f, int desde, int hasta) {
    std::vector<RegReserva> out;
    const int enArchivo = f.cantidadRegistros() - 1;
    if (hasta > enArchivo) hasta = enArchivo;
    if (desde < 1 || hasta < desde) return out;
    const int n = hasta - desde + 1;
    QByteArray buf(qsizetype(n) * LargoRegReserva, '\0');
    {
        RegistroBloqueado b(f, desde + 1, hasta + 1);
        f.leeVarios(desde + 1, n, buf.data());
    }
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(decodificaReserva(buf.constData() + qsizetype(i) * LargoRegReserva));
    return out;
}
} // namespace

QByteArray codificaReserva(const RegReserva &r) {
    QByteArray b(LargoRegReserva, '\0');
    char *p = b.data();
    grabaSimple(p + 0, r.FechaIni);
    grabaSimple(p + 4, r.FechaFin);
    grabaSimple(p + 8, r.Cliente);
    grabaSimple(p + 12, r.Importe);
    grabaSimple(p + 16, r.Sena);
    grabaEntero16(p + 20, r.Tipo);
    grabaEntero16(p + 22, r.Producto);
    grabaEntero16(p + 24, r.Comprobante);
    grabaEntero16(p + 26, r.ReciboSena);
    grabaCampo(p + 28, 40, r.Nota);
    grabaSimple(p + 68, r.HabMesa);
    std::memcpy(p + 72, r.Libre1.leftJustified(4, '\0', true).constData(), 4);
    std::memcpy(p + 76, r.Libre2.leftJustified(10, '\0', true).constData(), 10);
    return b;
}

RegReserva decodificaReserva(const char *p) {
    RegReserva r;
    r.FechaIni = leeSimple(p + 0);
    r.FechaFin = leeSimple(p + 4);
    r.Cliente = leeSimple(p + 8);
    r.Importe = leeSimple(p + 12);
    r.Sena = leeSimple(p + 16);
    r.Tipo = leeEntero16(p + 20);
    r.Producto = leeEntero16(p + 22);
    r.Comprobante = leeEntero16(p + 24);
    r.ReciboSena = leeEntero16(p + 26);
    r.Nota = leeCampo(p + 28, 40);
    r.HabMesa = leeSimple(p + 68);
    r.Libre1 = QByteArray(p + 72, 4);
    r.Libre2 = QByteArray(p + 76, 10);
    return r;
}

RegReserva decodificaReserva(const QByteArray &bytes) {
    return decodificaReserva(bytes.leftJustified(LargoRegReserva, '\0', true).constData());
}

QString QuitaBlancos(const QString &texto) {
    qsizetype n = texto.size();
    while (n > 0 && (texto[n - 1] == ' ' || texto[n - 1] == QChar(0))) --n;
    return texto.left(n);
}

int CantidadCasillas() {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    return leeCantidad(f);
}

LecturaReserva LeeReserva(int k) {
    LecturaReserva l;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    l.casillas = leeCantidad(f);
    if (l.casillas <= 0) return l;
    l.casilla = k < l.casillas ? k : l.casillas;
    if (l.casilla < 1) l.casilla = 1;
    l.reserva = decodificaReserva(leeBloqueado(f, l.casilla + 1));
    l.fechaValida = FechaValida(l.reserva.FechaIni);
    l.fechaIni = TextoFecha(l.reserva.FechaIni);
    l.fechaFin = TextoFecha(l.reserva.FechaFin);
    const double c = std::nearbyint(double(l.reserva.Cliente));
    l.cliente = (c >= INT_MIN && c <= INT_MAX) ? int(c) : 0;
    return l;
}

QStringList LeeFichaCliente(int cliente) {
    QStringList campos;
    if (cliente < 1) return campos;
    ArchivoRegistros f(DirClientes() + "clientes.d2", LargoRegCliente);
    const QByteArray r = leeBloqueado(f, cliente);
    for (int i = 0; i < 11; ++i) campos << leeCampo(r.constData() + 25 * i, 25);
    return campos;
}

CuentaReservas Cant_Reservas() {
    CuentaReservas c;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    c.casillas = leeCantidad(f);
    for (const RegReserva &r : leeRango(f, 1, c.casillas))
        if (r.viva()) ++c.vivas;
    return c;
}

CuentaDia CuentaReservasDia(float dia) {
    CuentaDia c;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    c.casillas = leeCantidad(f);
    for (const RegReserva &r : leeRango(f, 1, c.casillas))
        if (r.FechaIni <= dia && dia <= r.FechaFin) ++c.cantidad;
    return c;
}

int SiguienteReservaCliente(double cliente, int &posicion) {
    const double c = std::nearbyint(cliente);
    if (!(c >= 1)) return -1;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    const int n = leeCantidad(f);
    int encontrada = 0;
    if (n > 0) {
        if (posicion <= 0) posicion = 1;
        const std::vector<RegReserva> casillas = leeRango(f, posicion, n);
        for (size_t i = 0; i < casillas.size(); ++i) {
            if (double(casillas[i].Cliente) == c) {
                encontrada = posicion + int(i);
                break;
            }
        }
    }
    if (encontrada >= 1) posicion = encontrada + 1 > n ? 0 : encontrada + 1;
    else posicion = 0;
    return encontrada;
}

std::vector<RegReserva> LeeCasillas() {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    const int n = leeCantidad(f);
    return leeRango(f, 1, n);
}
