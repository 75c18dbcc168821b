// The listing viewer: its main window is the start-up window.
#include "base/aplicacion.h"
#include "base/aviso_inicio.h"
#include "base/fuentes_adelantadas.h"
#include "platform/fin_por_senal.h"
#include "platform/ligado.h"
#include "viewer/lunde.h"

int main(int argc, char **argv) {
    terminaConQuienLoInicio(); // a viewer never outlives the program that started it
    guardaIdInicio(); // before the application object: ours for the main window
    FuentesAdelantadas fuentes;
    Aplicacion app(argc, argv);
    instalaFinPorSenal();
    fuentes.espera();
    return EjecutaLunde();
}
