// The reservation program: its main window is the start-up window.
#include "reservations/program.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    return EjecutaTarvell();
}
