#include "fuentes_adelantadas.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FuentesAdelantadas::FuentesAdelantadas() {
    try {
        hilo_ = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: the fonts are read when first needed, as always.
    }
}

FuentesAdelantadas::~FuentesAdelantadas() { espera(); }

void FuentesAdelantadas::espera() {
    if (hilo_.joinable()) hilo_.join();
}
