// Start-up probe: "vacia" shows an empty Qt Widgets window, "tarvell" runs the start-up of the
// reservation program on $TARVELL_ROOT; either ends as soon as its first window has been shown (see
// fin_sonda.h), so launch to window is what a run costs. "lunde DIR" starts the viewer with DIR as its
// exchange folder (its texto) and ends once its window has been shown, laid out and painted whole; with
// SONDA_MEMORIA=1 it prints its peak resident size first. This program links what tarvell links; the
// benchmark's floor is vacia_sonda, which links Qt Widgets only.
#include "base/fuentes_adelantadas.h"
#include "fin_sonda.h"
#include "reservations/program.h"
#include "viewer/lunde.h"


#include <QApplication>

#include <cstring>

int main(int argc, char **argv) {
    const bool tarvell = argc > 1 && std::strcmp(argv[1], "tarvell") == 0;
    const bool lunde = argc > 2 && std::strcmp(argv[1], "lunde") == 0;
    FuentesAdelantadas fuentes; // as main does
    QApplication app(argc, argv);
    fuentes.espera();
    if (lunde) {
        qputenv(VariableIntercambio, argv[2]);
        Lunde &w = IniciaLunde();
        QCoreApplication::processEvents();
        w.grab();
        sonda::informaMemoria();
        ::_exit(0);
    }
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
