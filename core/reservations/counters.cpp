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
} // namespace

int LeeContadores() {
    // The customer file is opened before the count's lock is taken: its opening may first put back a
    // rewrite that a killed import left, which sets this count under its own lock.
    ArchivoRegistros clientes = abreArchivoClientes();
    ArchivoRegistros f(DirClientes() + ArchivoContadores, 4);
    RegistroBloqueado b(f, RegCantClientes);
    const float guardada = f.leeValor(RegCantClientes);
    // A count that cannot be the file's (not a finite number, or below 0) would hide every customer:
    // the file's whole records count instead.
    if (!std::isfinite(guardada) || redondea(guardada) < 0)
        return std::min(clientes.cantidadRegistros(), MaximoClientes);
    const int n = redondea(guardada);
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

float LeeCantProductos() {
    abreArchivoMenu(); // a killed menu import is put back first, with its count
    ArchivoRegistros f(DirMenu() + ArchivoContadores, 4);
    return f.leeValor(RegCantProductos);
}
