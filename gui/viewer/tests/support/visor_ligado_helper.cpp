// A program that starts a viewer as the reservation program does and then only runs its windows, for the
// tests of a viewer's end with the program that started it: visor_ligado_helper <data root> <viewer>.
// It holds one descriptor without close-on-exec (as one inherited from whoever started it would be) and
// writes "suelto N" (that descriptor) and "visor P" (the viewer's process) on its standard output.
#include "platform/paths.h"
#include "viewer/handoff.h"

#include <QApplication>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[1]));
    fijaProgramaVisor(QString::fromLocal8Bit(argv[2]));
    const int suelto = ::open("/dev/null", O_RDONLY);
    std::printf("suelto %d\n", suelto);
    PreparaIntercambio();
    EscribeTexto({"uno", "dos"});
    const qint64 pid = IniciaVisor({}, EstadoVisor::Maximizada, "-");
    std::printf("visor %lld\n", static_cast<long long>(pid));
    std::fflush(stdout);
    return app.exec();
}
