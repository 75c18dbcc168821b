// The listing viewer: its main window is the start-up window.
#include "base/aplicacion.h"
#include "viewer/lunde.h"

int main(int argc, char **argv) {
    Aplicacion app(argc, argv);
    return EjecutaLunde();
}
