// A station that books: booking_helper <root> <station> <times> <startfile>
// takes 'times' slots through TomaCasilla, each booking naming its station and number (customer =
// station * 10000 + i), once startfile exists, so that the stations book at the same time.
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "reservations/bookwriter.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[1]));
    const int estacion = std::atoi(argv[2]), veces = std::atoi(argv[3]);
    try {
        ajustes();
        fijaPausaBloqueo([] { QThread::usleep(100); });
        std::printf("listo\n"); // the test lets every station go at once
        std::fflush(stdout);
        for (int espera = 0; !QFileInfo::exists(QString::fromLocal8Bit(argv[4])); ++espera) {
            if (espera > 300000) return 4;
            QThread::msleep(1);
        }
        for (int i = 0; i < veces; ++i) {
            RegReserva r;
            r.FechaIni = 250101;
            r.FechaFin = 250102;
            r.Cliente = float(estacion * 10000 + i);
            r.Tipo = 1;
            TomaCasilla(r);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
