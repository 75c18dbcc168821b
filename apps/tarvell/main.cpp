// The reservation program: its main window is the start-up window.
#include "base/aplicacion.h"
#include "base/fuentes_adelantadas.h"
#include "platform/fin_por_senal.h"
#include "reservations/program.h"

int main(int argc, char **argv) {
    FuentesAdelantadas fuentes;
    // The guard: an error that no handler answers becomes a red message and the program goes on.
    Aplicacion app(argc, argv);
    instalaFinPorSenal();
    fuentes.espera();
    return EjecutaTarvell();
}
