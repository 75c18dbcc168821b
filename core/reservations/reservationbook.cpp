/*
 * Reads the reservation file, whose record 1 holds the slot count as a float and whose slot k
 * lives in record k+1, each record LargoRegReserva bytes. codificaReserva and decodificaReserva
 * map a RegReserva to and from that byte layout, and HuellaReserva digests a stored record so that
 * a later reading can tell whether it changed. Each query opens the file, takes the slot count
 * from escaneo::cantidad, and walks the slots with recorre, whose callback returns false to stop.
 */
#include "reservationbook.h"

#include "calendar.h"
#include "escaneo.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "products/directories.h"

#include <QtEndian>

#include <climits>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using escaneo::campo;
using escaneo::recorre;
} // namespace

char *escaneo::buffer() {
    // One buffer per thread, sized for RegistrosPorBloque records and allocated on that thread's
    // first call.
    thread_local std::vector<char> buf(size_t(RegistrosPorBloque) * LargoRegReserva);
    return buf.data();
}

int escaneo::casillasEnArchivo(const ArchivoRegistros &f) {
    // A partial trailing record counts as a whole one: a length of 3 records plus 1 byte gives 4
    // records, so 3 slots, because record 1 holds the count.
    const qint64 registros = (f.largoArchivo() + LargoRegReserva - 1) / LargoRegReserva;
    return int(std::clamp<qint64>(registros - 1, 0, INT_MAX / 2));
}

int escaneo::cantidad(float cuenta, const ArchivoRegistros &f) {
    // The file's length is taken after the count was read: a slot appended meanwhile is then seen.
    const int enArchivo = casillasEnArchivo(f);
    // A negative, NaN or infinite count is not trusted, and the file's own slot count is used.
    if (!(cuenta >= 0) || !std::isfinite(cuenta)) return enArchivo;
    const double n = std::nearbyint(double(cuenta));
    // The stored count can raise the result by at most one over what the file holds: with 5 slots
    // in the file, a count of 9 gives 6 and a count of 3 gives 5.
    if (n <= double(enArchivo)) return enArchivo;
    return enArchivo + 1;
}

int escaneo::cantidad(ArchivoRegistros &f) { return cantidad(leeSimple(leeBloqueado(f, 1).constData()), f); }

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
    // Libre1 and Libre2 are cut or padded with NULs to 4 and 10 bytes. Any bytes of the record
    // after byte 86 stay zero.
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
    // Shorter input is padded with zeros and longer input is cut, so the fixed-offset reads never
    // pass the record.
    return decodificaReserva(bytes.leftJustified(LargoRegReserva, '\0', true).constData());
}

quint64 HuellaReserva(const char *registro) {
    // Each 8-byte word goes through steps that are one-to-one for the rest fixed, so a change within
    // one word always changes the digest; wider changes leave it equal only by a 2^-64 chance. Four
    // chains over every fourth word keep the steps of one record from waiting on each other.
    auto mezcla = [](quint64 h, quint64 w) {
        h = (h ^ w) * 0xff51afd7ed558ccdu;
        return h ^ (h >> 31);
    };
    static_assert(LargoRegReserva > 80 && LargoRegReserva <= 88);
    quint64 h[4] = {0x9e3779b97f4a7c15u, 0xc2b2ae3d27d4eb4fu, 0x165667b19e3779f9u, 0x27d4eb2f165667c5u};
    auto palabra = [registro](int i) { return qFromLittleEndian<quint64>(registro + 8 * i); };
    for (int i = 0; i < 8; i += 4)
        for (int j = 0; j < 4; ++j) h[j] = mezcla(h[j], palabra(i + j));
    h[0] = mezcla(h[0], palabra(8));
    h[1] = mezcla(h[1], palabra(9));
    quint64 resto = 0;
    // registro must hold LargoRegReserva bytes. The tail past byte 80 is read into a zeroed word,
    // so it is padded with zeros to 8 bytes.
    std::memcpy(&resto, registro + 80, size_t(LargoRegReserva - 80));
    h[2] = mezcla(h[2], resto);
    return mezcla(mezcla(mezcla(h[0], h[1]), h[2]), h[3]);
}

// Compares the bytes as stored, so Libre fields that differ only past their stored width, or only
// by trailing NULs, count as the same reservation.
bool MismaReserva(const RegReserva &a, const RegReserva &b) { return codificaReserva(a) == codificaReserva(b); }

QString QuitaBlancos(const QString &texto) {
    qsizetype n = texto.size();
    while (n > 0 && (texto[n - 1] == ' ' || texto[n - 1] == QChar(0))) --n;
    return texto.left(n);
}

int CantidadCasillas() {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    return escaneo::cantidad(f);
}

LecturaReserva LeeReserva(int k) {
    LecturaReserva l;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    l.casillas = escaneo::cantidad(f);
    if (l.casillas <= 0) return l;
    // k is clamped to 1..casillas. The slot is read from record casilla+1 because record 1 holds
    // the count.
    l.casilla = k < l.casillas ? k : l.casillas;
    if (l.casilla < 1) l.casilla = 1;
    l.reserva = decodificaReserva(leeBloqueado(f, l.casilla + 1));
    l.fechaValida = FechaValida(l.reserva.FechaIni);
    l.fechaIni = TextoFecha(l.reserva.FechaIni);
    l.fechaFin = TextoFecha(l.reserva.FechaFin);
    const double c = std::nearbyint(double(l.reserva.Cliente));
    // A client number outside the int range, or NaN, which fails both comparisons, gives 0.
    l.cliente = (c >= INT_MIN && c <= INT_MAX) ? int(c) : 0;
    return l;
}

CuentaReservas Cant_Reservas() {
    CuentaReservas c;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    c.casillas = escaneo::cantidad(f);
    int vivas = 0;
    recorre(f, 1, c.casillas, [&vivas](const char *r, int) {
        // A slot is live when both its start date (byte 0) and its end date (byte 4) are positive.
        vivas += campo(r, 0) > 0 && campo(r, 4) > 0;
        return true;
    });
    c.vivas = vivas;
    return c;
}

CuentaDia CuentaReservasDia(float dia) {
    CuentaDia c;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    c.casillas = escaneo::cantidad(f);
    int cantidad = 0;
    recorre(f, 1, c.casillas, [&cantidad, dia](const char *r, int) {
        cantidad += campo(r, 0) <= dia && dia <= campo(r, 4);
        return true;
    });
    c.cantidad = cantidad;
    return c;
}

int SiguienteReservaCliente(double cliente, int &posicion) {
    const double c = std::nearbyint(cliente);
    // A NaN client, or one that rounds below 1, gives -1 and leaves posicion as it was.
    if (!(c >= 1)) return -1;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    const int n = escaneo::cantidad(f);
    int encontrada = 0;
    if (n > 0) {
        if (posicion <= 0) posicion = 1;
        recorre(f, posicion, n, [&encontrada, c](const char *r, int casilla) {
            // The stored client must equal the rounded number exactly, so a stored 7.5 never
            // matches a client of 8.
            if (double(campo(r, 8)) != c) return true;
            encontrada = casilla;
            return false;
        });
    }
    // posicion moves past the match, or to 0 when nothing is found or the match is the last slot.
    // For example, with n=10 a match at 7 sets posicion to 8, and a match at 10 sets it to 0.
    if (encontrada >= 1) posicion = encontrada + 1 > n ? 0 : encontrada + 1;
    else posicion = 0;
    return encontrada;
}

std::vector<RegReserva> LeeCasillas() {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    const int n = escaneo::cantidad(f);
    std::vector<RegReserva> out;
    // The reserve uses the file's slot count because n can be one more than the file holds.
    out.reserve(size_t(std::min(n, escaneo::casillasEnArchivo(f))));
    recorre(f, 1, n, [&out](const char *r, int) {
        out.push_back(decodificaReserva(r));
        return true;
    });
    return out;
}
