#pragma once
// Where the lines of a listing lie in its bytes. A line ends at an LF, a CR LF or a CR alone; the last
// one may have no end, and nothing after the last end is a line. The viewer's rows and every count of
// rows in a listing (the places the viewer hands back) come from here, so that both count alike.
#include <QByteArrayView>

namespace renglones {

// The end of the line that starts at 'desde' in p[0..n): its first CR or LF, n when it has none. One
// pass over the bytes for both ends.
qsizetype fin(const char *p, qsizetype desde, qsizetype n);

// Where the line after one whose text stops at 'fin' starts (past its CR LF, LF or CR).
inline qsizetype siguiente(const char *p, qsizetype fin, qsizetype n) {
    return fin + (fin + 1 < n && p[fin] == '\r' && p[fin + 1] == '\n' ? 2 : 1);
}

// Calls cada(inicio, fin) for each line in order, its text being [inicio, fin), until it returns false.
template <class F> void recorre(QByteArrayView b, F &&cada) {
    const char *p = b.data();
    const qsizetype n = b.size();
    for (qsizetype ini = 0; ini < n;) {
        const qsizetype hasta = fin(p, ini, n);
        if (!cada(ini, hasta)) return;
        ini = siguiente(p, hasta, n);
    }
}

} // namespace renglones
