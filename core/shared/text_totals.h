#pragma once
// Two rewrites of a text that the text file editor can make: a summary of a listing by key, and the
// recalculation of a priced list with subtotals and a total.
#include <QString>
#include <QStringList>

// The dictionary texts of the summary.
struct TextosResumen {
    QString titulo;      // first heading line (text 272)
    QString encabezado1; // key width 20: texts 273 and 274
    QString encabezado2;
    QString columnas;    // other key widths: text 275
    QString total;       // text 165, at the head of the total line
    QString unidades;    // after the number of keys: text 276 (key width 20) or 277
};

// Summary by key of the lines between pairs of lines holding "--------------": each line has a key
// of 'anchoClave' characters, a quantity in the 7 characters after it and an amount from the ninth
// character after it. Keys are summed, listed by amount from the largest, and totalled.
QStringList ResumenPorClave(const QStringList &lineas, int anchoClave, const TextosResumen &t);

// Recalculation of a priced list: the lines a previous recalculation added are dropped; a line that
// starts with a number above 0 gets quantity x unit value (columns 42-49 and 51-57); each line of 68
// "*" is followed by the subtotal since the last one; the total closes the list.
QStringList RecalculaLista(const QStringList &lineas, const QString &textoSubtotal, const QString &textoTotal);
