#include "counters.h"

#include "platform/recordfile.h"
#include "products/directories.h"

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
    ArchivoRegistros f(DirClientes() + ArchivoContadores, 4);
    RegistroBloqueado b(f, RegCantClientes);
    const int n = redondea(f.leeValor(RegCantClientes));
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
    ArchivoRegistros f(DirMenu() + ArchivoContadores, 4);
    return f.leeValor(RegCantProductos);
}
