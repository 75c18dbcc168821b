// A second station for the lock tests:
//   helper_proc hold <root> <path> <reclen> <rec> <readyfile>   lock a record, touch readyfile, sleep
//   helper_proc add <root> <path> <rec> <times>                 add 1 to a RegValor record under its lock, n times
//   helper_proc wait <root> <path> <reclen> <rec>               wait for the lock, print the record's first byte
//                                                               (and "espera" when it first finds it held)
#include "platform/paths.h"
#include "platform/recordfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5) return 2;
    const QString modo = argv[1];
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[2]));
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
