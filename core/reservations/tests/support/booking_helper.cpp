// A station that books: booking_helper <root> <station> <times> <startfile>
// takes 'times' slots through TomaCasilla, each booking naming its station and number (customer =
// station * 10000 + i), once startfile exists, so that the stations book at the same time.
// A station that changes one field of a slot: booking_helper <root> cambia <slot> <field>
// shows the slot and writes it back with field 0..12 (in record order, FechaIni to Libre2) changed;
// the reserved fields, which a change of the window never sets, are written as raw bytes.
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "reservations/bookwriter.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {
int cambia(int casilla, int campo) {
    const LecturaReserva l = LeeReserva(casilla);
    RegReserva r = l.reserva;
    switch (campo) {
    case 0: r.FechaIni += 1; break;
    case 1: r.FechaFin += 1; break;
    case 2: r.Cliente += 1; break;
    case 3: r.Importe += 1; break;
    case 4: r.Sena += 1; break;
    case 5: r.Tipo = qint16(3 - r.Tipo); break;
    case 6: r.Producto += 1; break;
    case 7: r.Comprobante = qint16(1 - r.Comprobante); break;
    case 8: r.ReciboSena = qint16(1 - r.ReciboSena); break;
    case 9: r.Nota = "OTRA NOTA"; break;
    case 10: r.HabMesa = 11; break;
    case 11:
    case 12: {
        QByteArray b = codificaReserva(r);
        b[campo == 11 ? 72 : 76] = 'x';
        ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
        grabaBloqueado(f, casilla + 1, b);
        return 0;
    }
    default: return 2;
    }
    return GrabaCasilla(casilla, l.reserva, r) == ResultadoGrabacion::Grabada ? 0 : 3;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[1]));
    if (QByteArray(argv[2]) == "cambia") {
        try {
            ajustes();
            return cambia(std::atoi(argv[3]), std::atoi(argv[4]));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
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
