/*
 * Loads the eight data-directory rows of compdato.dat, normalizes them and caches them. The cache
 * fills at the first directorios() call and stays until reiniciaDirectorios. A GrabaDirectorios
 * write does not refresh it, so DirMenu and the other getters keep returning the rows from the
 * first load.
 */
#include "directories.h"

#include "platform/textfile.h"
#include "shared/settings.h"

#include <optional>

namespace {
std::optional<QStringList> cargadas;
}

QString rutaDirectorios() { return enUnidadC(ajustes().DirDatos) + "\\compdato.dat"; }

QStringList CargaDirectorios() {
    const QString ruta = rutaDirectorios();
    creaSiFalta(ruta);
    const QStringList lineas = leeLineas(ruta);
    QStringList filas;
    for (int i = 0; i < FilasDirectorios && i < lineas.size(); ++i) {
        QString fila = lineas[i];
        while (!fila.isEmpty() && (fila.endsWith(' ') || fila.endsWith(QChar(0)))) fila.chop(1);
        if (!fila.isEmpty() && !fila.endsWith('\\')) fila += '\\';
        filas << fila;
    }
    // The file is rewritten only when rows were missing; trimmed rows of a complete file are not
    // written back.
    if (filas.size() < FilasDirectorios) {
        while (filas.size() < FilasDirectorios) filas << DirectorioDefecto;
        grabaLineas(ruta, filas);
    }
    return filas;
}

QStringList GrabaDirectorios(const QStringList &filas) {
    QStringList out;
    for (int i = 0; i < FilasDirectorios; ++i) {
        QString fila = filas.value(i);
        if (fila.isEmpty()) fila = DirectorioDefecto;
        if (!fila.endsWith('\\')) fila += '\\';
        out << fila;
    }
    grabaLineas(rutaDirectorios(), out);
    return out;
}

const QStringList &directorios() {
    if (!cargadas) cargadas = CargaDirectorios();
    return *cargadas;
}

QString DirMenu() { return directorios().value(0); }
QString DirClientes() { return directorios().value(1); }
QString DirMesas() { return directorios().value(2); }
void reiniciaDirectorios() { cargadas.reset(); }
