#pragma once
// Search in the lines of a list, and the history of searched texts.
#include <QString>
#include <QStringList>

namespace Ayuda {

// Looks for the first line from `inicio` on whose text holds `texto`, letter case ignored; a pass that
// finds nothing after starting above 0 runs once more from the top. Returns the position found (and
// `inicio` becomes the next one), or -1 (`inicio` is 0 when a second pass ran).
int busca(const QStringList &lineas, const QString &texto, int &inicio);

// Adds a text to a history kept in sorted order (letter case ignored), unless an entry already
// equals it regardless of letter case. Returns the position it was put at, or -1.
int agregaHistoria(QStringList &historia, const QString &texto);

} // namespace Ayuda
