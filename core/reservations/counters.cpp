#include "counters.h"

#include "customers/clientes.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "products/product.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
int redondea(float v) {
    const double r = std::nearbyint(double(v)); // halves to even
    if (!(r >= SHRT_MIN)) return SHRT_MIN;
    return r > INT_MAX ? INT_MAX : int(r);
}

bool nombreLibre(const char *registro) {
    for (int i = 0; i < LargoCampoCliente; ++i)
        if (registro[i] != ' ' && registro[i] != '\0') return false;
    return true;
}

// The last whole record of clientes.d2 whose name is not blank (at most 32700), 0 when none. Read from
// the end without record locks, as the count's lock is held: a lock on clientes.d2 may first wait for
// the recovery of a killed import, which takes that same lock. An imported base holds every number
// up to 32700, mostly blank: its length is not its count.
int ultimoClienteEnUso(ArchivoRegistros &clientes) {
    constexpr int Bloque = 64;
    char buf[Bloque * LargoRegistroCliente];
    for (int hasta = std::min(clientes.cantidadRegistros(), MaximoClientes); hasta >= 1; hasta -= Bloque) {
        const int inicio = std::max(1, hasta - Bloque + 1);
        clientes.leeVarios(inicio, hasta - inicio + 1, buf);
        for (int r = hasta; r >= inicio; --r)
            if (!nombreLibre(buf + (r - inicio) * LargoRegistroCliente)) return r;
    }
    return 0;
}
} // namespace

int LeeContadores() {
    // The customer file is opened before the count's lock is taken: its opening may first put back a
    // rewrite that a killed import left, which sets this count under its own lock.
    ArchivoRegistros clientes = abreArchivoClientes();
    ArchivoRegistros f(DirClientes() + ArchivoContadores, 4);
    RegistroBloqueado b(f, RegCantClientes);
    const float guardada = f.leeValor(RegCantClientes);
    const int n = std::isfinite(guardada) ? redondea(guardada) : -1;
    // A count that cannot be the file's (not a finite number, below 0, or 0 while customer 1 is in
    // use) would hide every customer from every search: the file's last customer in use counts instead.
    if (n < 0 || (n == 0 && !nombreLibre(clientes.lee(1).constData()))) return ultimoClienteEnUso(clientes);
    if (n > MaximoClientes) {
        f.grabaValor(RegCantClientes, float(MaximoClientes));
        return MaximoClientes;
    }
    return n;
}

int SubeCantClientes(int numero) {
    ArchivoRegistros f(DirClientes() + ArchivoContadores, 4);
    RegistroBloqueado b(f, RegCantClientes);
    const int actual = redondea(f.leeValor(RegCantClientes));
    if (numero > actual) {
        f.grabaValor(RegCantClientes, float(numero));
        return numero;
    }
    return actual;
}

std::function<void()> SubeCantClientesDeshacible(int numero) {
    const QString ruta = DirClientes() + ArchivoContadores;
    ArchivoRegistros f(ruta, 4);
    RegistroBloqueado b(f, RegCantClientes);
    const ArchivoRegistros::Copia vieja = f.copia(RegCantClientes);
    if (numero <= redondea(f.leeValor(RegCantClientes))) return [] {};
    f.grabaValor(RegCantClientes, float(numero));
    return [ruta, vieja, numero] {
        ArchivoRegistros f(ruta, 4);
        RegistroBloqueado b(f, RegCantClientes, RegCantClientes, false);
        // Another station that counted further meanwhile keeps its count.
        if (redondea(f.leeValor(RegCantClientes)) == numero) f.restaura(vieja);
    };
}

int LeeCantProductos() {
    ArchivoRegistros menu = abreArchivoMenu(); // a killed menu import is put back first, with its count
    ArchivoRegistros f(DirMenu() + ArchivoContadores, 4);
    return CantidadProductos(f.leeValor(RegCantProductos), menu);
}
