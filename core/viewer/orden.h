#pragma once
// The lines on show in the viewer: the listing in file order (the untouched copy), sorted by a
// column range, reduced by removing lines, and restored. Also the copy of the selected lines.
#include <QList>
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <memory>
#include <vector>

namespace Orden {

// Order of the sorted lists of the viewer: letter case ignored, blanks and punctuation before
// digits, digits before letters, accented letters with their plain letters (ñ after n).
// Negative, 0 or positive as a is before, equal to or after b.
int comparaTexto(QStringView a, QStringView b);

// Sorts the lines of a listing by the characters s + 1 to s + n (s from 0) of each line as shown
// (a blank, then the line). A line without such characters is left out. Lines of equal keys follow
// the text of their positions ("10" before "2"), as the sorted work list of the viewer orders
// "key>> position". Gives the positions in sorted order.
QList<int> ordenaPorColumnas(const TextoListado &listado, int s, int n);

// The text that the copy puts on the clipboard: each selected line as shown, in list order, each
// followed by CR LF. Empty when no line is selected.
QString textoCopia(const Lineas &lineas, const QList<int> &marcadas);

// The lines on show: the listing in file order, sorted, reduced or replaced. It keeps positions into
// a listing shared with the untouched copy, never the lines themselves.
class VistaListado {
public:
    VistaListado() : VistaListado(TextoListado()) {}
    explicit VistaListado(TextoListado listado);

    const TextoListado &listado() const { return *listado_; } // the untouched copy, file order
    qsizetype size() const { return todas_ ? fuente_->size() : qsizetype(filas_.size()); }
    QString texto(qsizetype i) const { return fuente_->texto(fila(i)); } // line i on show
    QString tramo(qsizetype i, qsizetype desde, qsizetype n) const { return fuente_->tramo(fila(i), desde, n); }
    qsizetype largo(qsizetype i) const { return fuente_->largo(fila(i)); } // of texto(i)
    QByteArrayView bytes(qsizetype i) const { return fuente_->bytes(fila(i)); } // line i without the blank
    qsizetype blanco() const { return fuente_->blanco(); } // 1: each line is shown after a blank
    // The place of line i on show in the untouched copy (from 0); -1 while other lines replace it.
    qsizetype posicion(qsizetype i) const { return fuente_ == listado_ ? fila(i) : -1; }
    QStringList lineas() const;                        // every line on show, decoded
    Lineas renglones() const;                          // the same, decoded one at a time (while the view stays)
    // A sorted or reduced view is on show: restore and remove are offered.
    bool modificada() const { return modificada_; }

    // Back to the listing in file order, all lines (only while a sorted view is on show).
    void restaura();
    // Restores, then sorts by the ruler selection (s from 0, n characters). false when n is 0.
    bool ordena(int s, int n);
    // Removes the rows given from the view (the untouched copy keeps them).
    void quita(const QList<int> &filas);
    // The view replaced by other lines (the edit mode's text); restore and remove are offered.
    void reemplaza(TextoListado lineas);

private:
    qsizetype fila(qsizetype i) const { return todas_ ? i : filas_[size_t(i)]; }
    std::shared_ptr<const TextoListado> listado_, fuente_;
    std::vector<int> filas_; // positions in fuente_, unless todas_: every line in order
    bool todas_ = true;
    bool modificada_ = false;
};

} // namespace Orden
