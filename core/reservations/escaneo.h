#pragma once
// Scans of reservas.dat straight from its bytes: one lock over the range read, blocks of records read
// into one buffer kept for the thread, and only the bytes a scan needs looked at. Allocation and page
// faults, not the disk, were what a scan cost when every slot was decoded.
#include "reservationbook.h"

#include "platform/recordfile.h"

#include <QtEndian>

#include <algorithm>

namespace escaneo {

constexpr int RegistrosPorBloque = 8192; // 704 KB

char *buffer(); // RegistrosPorBloque records

// N from record 1 under its lock, as a whole number within reach of the file (0 when not above 0).
int cantidad(ArchivoRegistros &f);

inline float campo(const char *registro, int desplazamiento) {
    return qFromLittleEndian<float>(registro + desplazamiento);
}
inline qint16 entero16(const char *registro, int desplazamiento) {
    return qFromLittleEndian<qint16>(registro + desplazamiento);
}

// Calls visita(record, slot) for slots desde..hasta, in order, until it returns false. Slots past the
// end of the file are never-written slots (all zero) and are not read: so a count in record 1 far
// beyond the file costs nothing.
template <class F>
void recorre(ArchivoRegistros &f, int desde, int hasta, F &&visita) {
    const int enArchivo = f.cantidadRegistros() - 1;
    if (hasta > enArchivo) hasta = enArchivo;
    if (desde < 1 || hasta < desde) return;
    char *buf = buffer();
    RegistroBloqueado b(f, desde + 1, hasta + 1);
    for (int inicio = desde; inicio <= hasta; inicio += RegistrosPorBloque) {
        const int n = std::min(RegistrosPorBloque, hasta - inicio + 1);
        f.leeVarios(inicio + 1, n, buf);
        for (int i = 0; i < n; ++i)
            if (!visita(buf + qsizetype(i) * LargoRegReserva, inicio + i)) return;
    }
}

} // namespace escaneo
