// Start-up probe: "vacia" shows an empty Qt Widgets window, "tarvell" runs the start-up of the
// reservation program on $TARVELL_ROOT; either ends as soon as its first window has been shown (see
// fin_sonda.h), so launch to window is what a run costs. This program links what tarvell links; the
// benchmark's floor is vacia_sonda, which links Qt Widgets only.
#include "base/fuentes_adelantadas.h"
#include "fin_sonda.h"
#include "reservations/program.h"

#include <QApplication>

#include <cstring>

int main(int argc, char **argv) {
    const bool tarvell = argc > 1 && std::strcmp(argv[1], "tarvell") == 0;
    FuentesAdelantadas fuentes; // as main does
    QApplication app(argc, argv);
    fuentes.espera();
    sonda::FinAlMostrarse fin(tarvell ? "Tarvell" : "Vacia");
    app.installEventFilter(&fin);
    if (tarvell) {
        IniciaTarvell();
        return QApplication::exec();
    }
    QWidget w;
    w.setObjectName("Vacia");
    w.resize(800, 600);
    w.show();
    return QApplication::exec();
}
