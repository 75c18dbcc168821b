#include "termina.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::function<void(int)> finInstalado;
std::vector<std::function<void()>> pasosFinales;
} // namespace

void alTerminarPrograma(std::function<void()> paso) { pasosFinales.push_back(std::move(paso)); }

void fijaTerminaPrograma(std::function<void(int)> fin) { finInstalado = std::move(fin); }

void TerminaPrograma(int codigo) {
    for (const auto &paso : pasosFinales) paso();
    if (finInstalado) finInstalado(codigo);
    // The program ends at once, as the system's End does: no unload step of any window runs. Every
    // file the program writes is whole on disk by then (each write closes its file).
    std::fflush(nullptr);
    std::exit(codigo);
}
