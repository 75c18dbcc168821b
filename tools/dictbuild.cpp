// Builds the delivered data files (dictionary, help files, defaults of a new data folder)
// from their readable sources: dictbuild <data source folder> <output folder>.
#include "shared/delivered.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dictbuild <data folder> <output folder>\n");
        return 2;
    }
    try {
        construyeDatosEntregados(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dictbuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
