#include "program.h"

#include "base/termina.h"
#include "base/window.h"
#include "help/helpwindow.h"
#include "platform/fin_por_senal.h"
#include "products/form17.h"
#include "tarvell.h"
#include "viewer/handoff.h"

#include <QApplication>

void IniciaTarvell() {
    // The help window comes first: its load step establishes the program-wide settings.
    PreparaIntercambio();
    instalaAyuda();
    instalaNombreCajero();
    ventana<VentanaTarvell>().arranca();
}

int EjecutaTarvell() {
    IniciaTarvell();
    // Ends here only when a signal asked for the end; the program's own End does not return.
    TerminaPrograma(finPorSenalPedido() ? 0 : QApplication::exec());
}
