#pragma once
// Columns of a listing on show: the ruler over the list and the column markers dropped on it.
// Every list line begins with one blank, and so does the ruler, so ruler character p stands over
// character p of every line in a fixed-pitch font.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Columnas {

// Width of a text in the list's font (any unit, the same as the marker positions).
using MideTexto = std::function<double(const QString &)>;

// The whole ruler, 131 characters.
extern const QString TextoRegla;
// The ruler shown over a listing whose longest line has 'largoMaximo' characters.
QString reglaVisible(int largoMaximo);

// The characters under a ruler selection that starts at offset s (from 0) and holds n characters:
// characters s + 1 to s + n of the line as shown, fewer when the line is shorter.
inline QString bajoRegla(const QString &linea, int s, int n) {
    return s < 0 || n <= 0 || s >= linea.size() ? QString() : linea.mid(s, n);
}

// The character (from 1) that a marker at 'posicion' stands over: the first k whose first k
// characters are wider than the position while the first k - 1 are not. 0 when none (the marker
// lies left of the line or beyond its end).
int caracterBajoMarca(const QString &linea, double posicion, const MideTexto &mide);

// Column starts for the export, from the markers placed on the list. 'lineaMasLarga' is the longest
// line as read (without the list's blank) and 'largoMaximo' its length; 'marcas' the positions of
// the placed markers, any order. A marker not left of the longest line's width, or over no
// character boundary after the previous one, does not count. Result: 1, one start per counted
// marker in ascending order, then a closing start (largoMaximo + 2) while characters are left.
QList<int> iniciosColumna(const QString &lineaMasLarga, int largoMaximo, const QList<double> &marcas,
                          const MideTexto &mide);
// The cells of a list line cut at the starts: cell j runs from start j - 1 to start j - 1.
QStringList cortaColumnas(const QString &linea, const QList<int> &inicios);

} // namespace Columnas
