// A second station for the counter tests:
//   raise_helper <root> <first> <step> <times> <startfile>
// raises CantClientes to first, first + step, ... (times values) and checks after each raise that the
// stored count is not below the value it raised to; exit 3 when it is. It starts once startfile exists,
// so that the stations run at the same time.
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "reservations/counters.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) return 2;
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[1]));
    const int primero = std::atoi(argv[2]), paso = std::atoi(argv[3]), veces = std::atoi(argv[4]);
    try {
        ajustes();
        fijaPausaBloqueo([] {}); // retry at once: the test wants contention
        ArchivoRegistros f(DirClientes() + ArchivoContadores, 4);
        std::printf("listo\n"); // the test lets every station go at once
        std::fflush(stdout);
        for (int espera = 0; !QFileInfo::exists(QString::fromLocal8Bit(argv[5])); ++espera) {
            if (espera > 300000) return 4;
            QThread::msleep(1);
        }
        for (int i = 0; i < veces; ++i) {
            const int v = primero + i * paso;
            SubeCantClientes(v);
            const float guardado = f.leeValor(RegCantClientes);
            if (guardado < float(v)) {
                std::fprintf(stderr, "raised to %d, stored %g\n", v, double(guardado));
                return 3;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
