#pragma once
// Where the lines of a listing lie in its bytes. A line ends at an LF, a CR LF or a CR alone; the last
// one may have no end, and nothing after the last end is a line. The viewer's rows and every count of
// rows in a listing (the places the viewer hands back) come from here, so that both count alike.
#include <QByteArrayView>

#include <vector>

namespace renglones {

struct Particion {
    std::vector<qsizetype> inicios; // where each line starts
    qsizetype finUltima = 0;        // where the last line's text stops (its end, or the end of the bytes)
    qsizetype largoMaximo = 0;      // the longest line's length, in bytes
    qsizetype masLarga = -1;        // the first longest line, -1 when none
};

// The lines of b, found in one pass over its bytes that looks for both ends at once. 'reserva' is a
// guess of the number of lines (the index grows past it when needed).
Particion parte(QByteArrayView b, size_t reserva = 0);

// Where the text of line i stops, its end taken off. No line holds a CR of its own, so a CR just before
// the next line's start belongs to the end.
inline qsizetype fin(const char *p, const std::vector<qsizetype> &inicios, qsizetype finUltima, size_t i) {
    if (i + 1 == inicios.size()) return finUltima;
    const qsizetype siguiente = inicios[i + 1] - 1; // the line end's last byte
    return siguiente > inicios[i] && p[siguiente - 1] == '\r' ? siguiente - 1 : siguiente;
}

} // namespace renglones
