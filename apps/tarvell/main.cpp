// The reservation program: its main window is the start-up window.
#include "base/aplicacion.h"
#include "reservations/program.h"

int main(int argc, char **argv) {
    // The guard: an error that no handler answers becomes a red message and the program goes on.
    Aplicacion app(argc, argv);
    return EjecutaTarvell();
}
