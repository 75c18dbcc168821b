// The floor of the start-up benchmark: an empty Qt Widgets window in a program that links Qt Widgets
// only, ended as the start-up probe ends (see arranque_sonda.cpp), so that the libraries our programs
// load beyond Qt Widgets count against them.
#include "fin_sonda.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    sonda::FinAlMostrarse fin("Vacia");
    app.installEventFilter(&fin);
    QWidget w;
    w.setObjectName("Vacia");
    w.resize(800, 600);
    w.show();
    return QApplication::exec();
}
