#include "program.h"

#include "base/window.h"
#include "help/helpwindow.h"
#include "products/form17.h"
#include "tarvell.h"

#include <QApplication>

void IniciaTarvell() {
    // The help window comes first: its load step establishes the program-wide settings.
    instalaAyuda();
    instalaNombreCajero();
    ventana<VentanaTarvell>().arranca();
}

int EjecutaTarvell() {
    IniciaTarvell();
    return QApplication::exec();
}
