/*
 * Two rules for match-list lines: whether one can be picked, and which is the first whose leading
 * number exceeds 0.
 */
#include "coincidencias.h"

#include "platform/numbers.h"

bool LineaElegible(const QString &linea) {
    if (linea.size() < 6) return false;
    for (int i = 0; i < 5; ++i)
        if (linea[i] >= '0' && linea[i] <= '9') return true;
    return false;
}

int PrimeraLineaDeDatos(const QStringList &lineas) {
    for (int i = 0; i < lineas.size(); ++i)
        if (Val(lineas[i]) > 0) return i;
    return -1;
}
