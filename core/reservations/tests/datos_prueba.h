#pragma once
// A temporary data root with the settings loaded (C:\Kev current), the data directories forgotten
// before and after, and small writers of the data files that the tests set up.
#include "platform/recordfile.h"
#include "products/directories.h"
#include "reservations/reservationbook.h"
#include "support/fixture.h"

#include <initializer_list>
#include <vector>

class RaizDatos : public RaizTemporal {
public:
    RaizDatos() {
        reiniciaDirectorios();
        ajustes();
    }
    ~RaizDatos() { reiniciaDirectorios(); }
};

// Writes the book: record 1 holds n, slot k is record k + 1.
inline void grabaLibro(int n, const std::vector<RegReserva> &casillas) {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    RegReserva cabeza;
    cabeza.FechaIni = float(n);
    f.graba(1, codificaReserva(cabeza));
    for (size_t k = 0; k < casillas.size(); ++k) f.graba(int(k) + 2, codificaReserva(casillas[k]));
}

inline RegReserva reserva(float ini, float fin, float cliente) {
    RegReserva r;
    r.FechaIni = ini;
    r.FechaFin = fin;
    r.Cliente = cliente;
    r.Tipo = 1;
    return r;
}

inline QByteArray valores(std::initializer_list<float> v) {
    QByteArray b;
    for (float f : v) b.append(reinterpret_cast<const char *>(&f), 4);
    return b;
}
