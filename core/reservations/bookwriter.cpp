#include "bookwriter.h"

#include "escaneo.h"
#include "platform/codec.h"
#include "platform/recordfile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int Bloque = 4096; // slots read at a time by a scan

// The three fields that say whether a slot is in use, straight from its bytes.
struct Clave {
    float ini, fin, cliente;
};
Clave claveDe(const char *p) { return {leeSimple(p), leeSimple(p + 4), leeSimple(p + 8)}; }
bool libre(const Clave &c) { return c.ini == 0 && c.fin == 0 && c.cliente == 0; }
bool igual(const Clave &c, float ini, float fin, float cliente) {
    return c.ini == ini && c.fin == fin && c.cliente == cliente;
}

// The booking's bytes with the reserved fields taken from the slot's own bytes.
QByteArray bytesReserva(const RegReserva &reserva, const char *propia) {
    QByteArray b = codificaReserva(reserva);
    std::memcpy(b.data() + 72, propia + 72, LargoRegReserva - 72);
    return b;
}

std::vector<char> &bufferScan() {
    static thread_local std::vector<char> b;
    return b;
}

// Slots 1..n scanned in blocks (the caller holds the lock over them); the first whose key satisfies
// 'acepta' is returned with its bytes in 'registro'; 0 when none does.
template <class F> int buscaCasilla(ArchivoRegistros &f, int n, char *registro, F &&acepta) {
    std::vector<char> &buf = bufferScan();
    for (int desde = 1; desde <= n; desde += Bloque) {
        const int cant = std::min(Bloque, n - desde + 1);
        buf.resize(size_t(cant) * LargoRegReserva);
        f.leeVarios(desde + 1, cant, buf.data());
        for (int i = 0; i < cant; ++i) {
            const char *p = buf.data() + size_t(i) * LargoRegReserva;
            if (acepta(claveDe(p))) {
                std::memcpy(registro, p, LargoRegReserva);
                return desde + i;
            }
        }
        if (cant > 0) std::memcpy(registro, buf.data() + size_t(cant - 1) * LargoRegReserva, LargoRegReserva);
    }
    return 0;
}

// Frees a slot under its lock when what it holds still passes 'sigue': its start, end and customer
// become 0 and the rest of the slot stays.
template <class F> bool liberaSi(int casilla, F &&sigue) {
    if (casilla < 1) return false;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    if (casilla > escaneo::cantidad(f)) return false;
    RegistroBloqueado b(f, casilla + 1);
    char registro[LargoRegReserva];
    f.lee(casilla + 1, registro);
    if (!sigue(static_cast<const char *>(registro))) return false;
    std::memset(registro, 0, 12);
    f.graba(casilla + 1, registro);
    return true;
}
} // namespace

CasillaTomada TomaCasilla(const RegReserva &reserva) {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    CasillaTomada t;
    // Record 1 is held from the read of N to the write of the booking: no other station can take the
    // same free slot nor append the same number meanwhile. Waits inside it do not let the windows run,
    // so the lock is never held across the operator's work.
    RegistroBloqueado cabeza(f, 1);
    char registro[LargoRegReserva];
    f.lee(1, registro);
    const int n = escaneo::cantidad(leeSimple(registro), f);
    int casilla = 0;
    if (n > 0) {
        RegistroBloqueado casillas(f, 2, n + 1, false);
        casilla = buscaCasilla(f, n, registro, [](const Clave &c) { return libre(c); });
        if (casilla > 0) f.graba(casilla + 1, bytesReserva(reserva, registro).constData());
    }
    if (casilla == 0) {
        // Append. N as read never falls short of the file, so slot N + 1 lies past its end; its key
        // is still read under its lock before anything is written, and a slot found in use (a writer
        // that took no lock) is passed over, so a booking never lands on one.
        casilla = n + 1;
        std::optional<RegistroBloqueado> nueva;
        for (;; ++casilla) {
            nueva.emplace(f, casilla + 1, casilla + 1, false);
            char propia[LargoRegReserva];
            f.lee(casilla + 1, propia);
            if (libre(claveDe(propia))) break;
            nueva.reset();
            std::memcpy(registro, propia, LargoRegReserva);
        }
        // The header gets the new N and, as ever, the rest of the last record read. A kill after it
        // leaves a counted slot never written, which reads as free; a failed slot write lowers it.
        Deshacer deshacer;
        deshacer.guarda(f, 1);
        grabaSimple(registro, float(casilla));
        f.graba(1, registro);
        f.graba(casilla + 1, bytesReserva(reserva, registro).constData());
        deshacer.listo();
        t.agregada = true;
        t.casillas = casilla;
    } else {
        t.casillas = n;
    }
    t.casilla = casilla;
    return t;
}

ResultadoGrabacion GrabaCasilla(int casilla, const RegReserva &mostrada, const RegReserva &reserva) {
    if (casilla < 1) return ResultadoGrabacion::SinCasilla;
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    if (casilla > escaneo::cantidad(f)) return ResultadoGrabacion::SinCasilla;
    RegistroBloqueado b(f, casilla + 1);
    char registro[LargoRegReserva];
    f.lee(casilla + 1, registro);
    if (!MismaReserva(decodificaReserva(registro), mostrada)) return ResultadoGrabacion::Cambiada;
    f.graba(casilla + 1, bytesReserva(reserva, registro).constData());
    return ResultadoGrabacion::Grabada;
}

bool LiberaCasilla(int casilla, float fechaIni, float fechaFin, float cliente) {
    return liberaSi(casilla, [&](const char *r) { return igual(claveDe(r), fechaIni, fechaFin, cliente); });
}

bool LiberaCasillaListada(int casilla, quint64 huella) {
    return liberaSi(casilla, [huella](const char *r) { return HuellaReserva(r) == huella; });
}

