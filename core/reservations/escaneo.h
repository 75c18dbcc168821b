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

// The slots the file holds: its records after the header, a last record cut short counted as one.
int casillasEnArchivo(const ArchivoRegistros &f);

// The slot count N as every reader and writer of the book takes it: the count in record 1 checked
// against the file. A count that is not a finite number >= 0, or that (rounded) falls short of the
// file's slots, is the file's slots: a slot past the count would hold data that no reader sees and
// that the next append would write over, which no sound file has. A count beyond the file is kept up
// to one slot past it (an append killed between the count and its slot leaves that one counted and
// never written); further out it names only never-written slots and counts as that one.
int cantidad(float cuenta, const ArchivoRegistros &f);
int cantidad(ArchivoRegistros &f); // from record 1 read under its lock

inline float campo(const char *registro, int desplazamiento) {
    return qFromLittleEndian<float>(registro + desplazamiento);
}
inline qint16 entero16(const char *registro, int desplazamiento) {
    return qFromLittleEndian<qint16>(registro + desplazamiento);
}

// Calls visita(record, slot) for slots desde..hasta, in order, until it returns false. Slots past the
// end of the file are never-written slots (all zero) and are not read. A last record cut short is read
// as a single read gives it, its bytes followed by zeros: so what it holds is listed and keyed like any
// slot, it is never taken for a free slot while its key says otherwise, and the next write of that
// slot puts a whole record there.
template <class F>
void recorre(ArchivoRegistros &f, int desde, int hasta, F &&visita) {
    const int enArchivo = casillasEnArchivo(f);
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
