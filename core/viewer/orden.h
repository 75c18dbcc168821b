#pragma once
// The lines on show in the viewer: the listing in file order (the untouched copy), sorted by a
// column range, reduced by removing lines, and restored. Also the copy of the selected lines.
#include <QList>
#include <QString>
#include <QStringList>

namespace Orden {

// Order of the sorted lists of the viewer: letter case ignored, blanks and punctuation before
// digits, digits before letters, accented letters with their plain letters (ñ after n).
// Negative, 0 or positive as a is before, equal to or after b.
int comparaTexto(QStringView a, QStringView b);

// Sorts the lines by their characters s + 1 to s + n (s from 0). A line without such characters is
// left out. Lines of equal keys follow the text of their positions ("10" before "2"), as the
// sorted work list of the viewer orders "key>> position". Gives the positions in sorted order.
QList<int> ordenaPorColumnas(const QStringList &lineas, int s, int n);

// The text that the copy puts on the clipboard: each selected line as shown, in list order, each
// followed by CR LF. Empty when no line is selected.
QString textoCopia(const QStringList &lineas, const QList<int> &marcadas);

class VistaListado {
public:
    explicit VistaListado(const QStringList &listado = {});

    const QStringList &listado() const { return listado_; } // the untouched copy, file order
    const QStringList &lineas() const { return lineas_; }   // the lines on show
    int size() const { return int(lineas_.size()); }
    // A sorted or reduced view is on show: restore and remove are offered.
    bool modificada() const { return modificada_; }

    // Back to the listing in file order, all lines (only while a sorted view is on show).
    void restaura();
    // Restores, then sorts by the ruler selection (s from 0, n characters). false when n is 0.
    bool ordena(int s, int n);
    // Removes the rows given from the view (the untouched copy keeps them).
    void quita(const QList<int> &filas);
    // The view replaced by other lines (the edit mode's text); restore and remove are offered.
    void reemplaza(const QStringList &lineas);

private:
    QStringList listado_;
    QStringList lineas_;
    bool modificada_ = false;
};

} // namespace Orden
