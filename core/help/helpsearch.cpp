/*
 * Finds a text in a list of lines with letter case ignored, wrapping to the top at most once, and
 * keeps a history of searched texts sorted case-blind without case-blind duplicates.
 */
#include "helpsearch.h"

#include "platform/codec.h"

namespace Ayuda {

int busca(const QStringList &lineas, const QString &texto, int &inicio) {
    const QString buscado = Mayusculas(texto);
    const auto pasada = [&](int desde) {
        for (int i = qMax(desde, 0); i < lineas.size(); ++i)
            if (Mayusculas(lineas[i]).contains(buscado)) return i;
        return -1;
    };
    int hallado = pasada(inicio);
    // From 0 a miss is final; a later start gets one rerun from the top.
    if (hallado < 0 && inicio != 0) {
        inicio = 0;
        hallado = pasada(0);
    }
    if (hallado >= 0) inicio = hallado + 1;
    return hallado;
}

int agregaHistoria(QStringList &historia, const QString &texto) {
    int pos = 0;
    for (int i = 0; i < historia.size(); ++i) {
        const int c = QString::compare(historia[i], texto, Qt::CaseInsensitive);
        if (c == 0) return -1;
        if (c < 0) pos = i + 1;
    }
    historia.insert(pos, texto);
    return pos;
}

} // namespace Ayuda
