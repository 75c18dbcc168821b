// A second station for the lock tests:
//   helper_proc hold <root> <path> <reclen> <rec> <readyfile>   lock a record, touch readyfile, sleep
//   helper_proc add <root> <path> <rec> <times>                 add 1 to a RegValor record under its lock, n times
//   helper_proc wait <root> <path> <reclen> <rec>               wait for the lock, print the record's first byte
//                                                               (and "espera" when it first finds it held)
// A station of the import tests, on the data folder C:\Kev of <root>:
//   helper_proc importa <root> <removal> <done> [venta]
//                                                 the customer import (codes 1, 2 and 12), ended (exit 9) at
//                                                 its <removal>-th move or removal, before it or (done 1) after
//                                                 it; with "venta", the outside program appends a sale to
//                                                 evc7.dat of the data folder as the clean-up begins
//   helper_proc abre <root>                       opens the customer count; prints each import notice
//                                                 ("Terminada"...) and exits 0
//   helper_proc nacimiento <root> <path>          prints 1 when statx gives the file's birth time, else 0
#include "customers/clientes.h"
#include "imports/grilla.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "reservations/counters.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The station's settings and data folder read from the root.
void estacion() {
    reiniciaAjustes();
    ajustes();
    reiniciaDirectorios();
    DirClientes();
}

int importa(int quitada, bool hecha, bool venta) {
    estacion();
    int n = 0;
    fijaQuitaArchivoReescritura([&](const QByteArray &h, const std::function<int()> &hace) -> int {
        if (venta && h.contains(".fin/")) {
            venta = false;
            QFile f(Rutas::aHost(Rutas::directorioActual() + "\\evc7.dat"));
            if (!f.open(QIODevice::Append) || f.write(" venta durante") != 14) _exit(8);
        }
        const bool aqui = ++n == quitada;
        if (aqui && !hecha) _exit(9);
        const int e = hace();
        if (aqui) _exit(9);
        return e;
    });
    GrillaImportacion g;
    g.carga({"    1 ana", "    2 luis", "   12 eva"});
    g.coloca(0, 650);
    g.asignaCampo(0, "1- Codigo");
    g.asignaCampo(1, "2- Nombre");
    g.arma([](QChar, double) { return 100.0; });
    ImportaClientesArchivo(g.cortados(), g.mapa());
    return 0;
}

int abre() {
    estacion();
    fijaAvisoReescritura([](const QString &, FinReescritura fin) {
        std::printf("%s\n", fin == FinReescritura::Terminada ? "Terminada" : fin == FinReescritura::Deshecha ? "Deshecha" : "Ajena");
    });
    std::printf("cuenta %d\n", LeeContadores());
    return 0;
}

int nacimiento(const char *ruta) {
    struct statx x {};
    if (::statx(AT_FDCWD, ruta, 0, STATX_BTIME, &x) != 0) return 1;
    std::printf("%d\n", (x.stx_mask & STATX_BTIME) ? 1 : 0);
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString modo = argv[1];
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[2]));
    try {
        if (modo == "importa" && (argc == 5 || argc == 6))
            return importa(std::atoi(argv[3]), std::atoi(argv[4]) != 0, argc == 6 && QByteArray(argv[5]) == "venta");
        if (modo == "abre" && argc == 3) return abre();
        if (modo == "nacimiento" && argc == 4) return nacimiento(argv[3]);
        if (argc < 5) return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const QString ruta = QString::fromLocal8Bit(argv[3]);
    try {
        if (modo == "hold" && argc == 7) {
            ArchivoRegistros f(ruta, std::atoi(argv[4]));
            f.bloquea(std::atoi(argv[5]));
            QFile listo(QString::fromLocal8Bit(argv[6]));
            listo.open(QIODevice::WriteOnly);
            listo.close();
            QThread::sleep(60);
            return 0;
        }
        if (modo == "add" && argc == 6) {
            ArchivoRegistros f(ruta, 4);
            const int rec = std::atoi(argv[4]), veces = std::atoi(argv[5]);
            for (int i = 0; i < veces; ++i) {
                RegistroBloqueado b(f, rec, rec, false);
                f.grabaValor(rec, f.leeValor(rec) + 1);
            }
            return 0;
        }
        if (modo == "wait" && argc == 6) {
            ArchivoRegistros f(ruta, std::atoi(argv[4]));
            const int rec = std::atoi(argv[5]);
            bool dicho = false;
            fijaPausaBloqueo([&] {
                if (!dicho) {
                    std::printf("espera\n");
                    std::fflush(stdout);
                    dicho = true;
                }
                QThread::msleep(1);
            });
            QByteArray r = leeBloqueado(f, rec);
            std::printf("%d\n", int(static_cast<unsigned char>(r[0])));
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
