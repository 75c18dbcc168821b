// The reservation program. For now it stands up the program-wide settings and says so.
#include "base/window.h"
#include "shared/dictionary.h"
#include "shared/settings.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const Ajustes &a = ajustes();
    QMessageBox::information(nullptr, "Tarvell",
                             QString("Settings loaded: data folder %1, language%2.\n"
                                     "The main window is not built yet.")
                                 .arg(a.DirDatos, a.Idioma));
    Ventanas::descartaTodas();
    return 0;
}
