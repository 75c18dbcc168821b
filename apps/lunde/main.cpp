// The listing viewer: its main window is the start-up window.
#include "viewer/lunde.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    return EjecutaLunde();
}
