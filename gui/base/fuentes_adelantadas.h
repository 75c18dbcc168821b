#pragma once
// Reading the font configuration is a good part of a first start. A program begins it on a thread of
// its own before it connects to the display (which is mostly waiting) and waits for it before its
// first window needs a font.
#include <thread>

class FuentesAdelantadas {
public:
    FuentesAdelantadas();
    ~FuentesAdelantadas();
    FuentesAdelantadas(const FuentesAdelantadas &) = delete;
    FuentesAdelantadas &operator=(const FuentesAdelantadas &) = delete;
    void espera();

private:
    std::thread hilo_;
};
