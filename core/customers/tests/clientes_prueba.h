#pragma once
// A customer base for the tests: 'cantidad' generated customers written in one go into DirClientes
// (c:\kev\ by default), the count in record 1 of constant.dat, and a few hand-made customers on top.
// Customer n: a surname whose first letter is never Q, "CALLE n" as address, phones 9 and n in five
// digits, birthday dd/mm from n, no barcode.
#include "customers/clientes.h"
#include "platform/codec.h"
#include "support/fixture.h"

#include <QByteArray>
#include <QString>

#include <map>

inline RegCliente clienteGenerado(int n) {
    static const char *apellidos[] = {"ACOSTA", "BENITEZ", "CABRERA", "DIAZ",    "ESPINOSA", "FERREYRA", "GOMEZ",
                                      "HERRERA", "IBARRA", "JUAREZ",  "KRAUSE",  "LOPEZ",    "MARTINEZ", "NUNEZ",
                                      "ORTIZ",  "PEREZ",   "ROMERO",  "SOSA",    "TORRES",   "URQUIZA",  "VEGA",
                                      "WAGNER", "XAMENA",  "YANEZ",   "ZAPATA"};
    RegCliente r;
    r.campos[RegCliente::Nombre] = QString("%1 %2").arg(apellidos[n % 25]).arg(n);
    r.campos[RegCliente::Direccion] = QString("CALLE %1").arg(n);
    r.campos[RegCliente::Localidad] = "LANUS";
    r.campos[RegCliente::Provincia] = "BUENOS AIRES";
    r.campos[RegCliente::Telefonos] = QString("9%1").arg(n, 5, 10, QChar('0'));
    r.campos[RegCliente::Cumple] = QString("%1/%2").arg(n % 28 + 1, 2, 10, QChar('0')).arg(n % 12 + 1, 2, 10, QChar('0'));
    r.campos[RegCliente::Sector] = "00- ";
    r.campos[RegCliente::RespIva] = "CF";
    r.campos[RegCliente::FechaAlta] = "01-02-2024";
    return r;
}

// Writes clientes.d2 with customers 1..cantidad (those in 'libres' left blank, 'propios' replacing the
// generated ones) and record 1 of constant.dat = contador.
inline void escribeClientes(const RaizTemporal &raiz, int cantidad, float contador,
                            const std::map<int, RegCliente> &propios = {}, const std::map<int, bool> &libres = {}) {
    QByteArray b;
    b.reserve(cantidad * LargoRegistroCliente);
    for (int n = 1; n <= cantidad; ++n) {
        if (libres.count(n)) {
            b += QByteArray(LargoRegistroCliente, ' ');
            continue;
        }
        auto p = propios.find(n);
        b += (p != propios.end() ? p->second : clienteGenerado(n)).codifica();
    }
    raiz.escribe("c/kev/clientes.d2", b);
    raiz.escribe("c/kev/constant.dat", QByteArray(reinterpret_cast<const char *>(&contador), 4));
}

inline RegCliente cliente(std::initializer_list<QString> campos) {
    RegCliente r;
    int i = 0;
    for (const QString &c : campos) r.campos[i++] = c;
    return r;
}
