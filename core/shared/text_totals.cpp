/*
 * Rewrites text lines into a summary by key and into a recalculated price list. The summary
 * gathers the lines between dash markers, sorts them and sums quantity and amount per key in
 * first-seen order. It then sorts by a copy of each line with the amount formatted in front, and
 * lists those from the end with the amount moved back behind the key. The recalculation strips the
 * lines an earlier run added, then rebuilds each item and the subtotal and total lines.
 */
#include "text_totals.h"

#include "platform/errors.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace {
// A stable sort keeps lines that differ only in letter case in their input order.
void ordena(QStringList &l) {
    // A sorted list box: text order, capitals and small letters alike.
    std::stable_sort(l.begin(), l.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

// When CInt throws ErrorSistema, std::round supplies the nearest whole number instead.
double redondea(double v) {
    try {
        return CInt(v);
    } catch (const ErrorSistema &) {
        return std::round(v);
    }
}
} // namespace

QStringList ResumenPorClave(const QStringList &lineas, int ancho, const TextosResumen &t) {
    QStringList dentro;
    bool adentro = false;
    for (const QString &l : lineas) {
        // Each dash line flips the state and is itself left out, so a third dash line opens a new
        // section.
        if (l.contains("--------------")) adentro = !adentro;
        else if (adentro) dentro << l;
    }
    ordena(dentro);

    QStringList claves;
    QList<double> cantidades, importes;
    for (const QString &l : dentro) {
        // The key keeps its padding, so two keys match only when all ancho characters are equal.
        const QString clave = l.left(ancho);
        const double cantidad = redondea(Val(l.mid(ancho, 7)));
        const double importe = Val(l.mid(ancho + 8));
        const qsizetype i = claves.indexOf(clave);
        if (i >= 0) {
            cantidades[i] += cantidad;
            importes[i] += importe;
        } else {
            claves << clave;
            cantidades << cantidad;
            importes << importe;
        }
    }
    QStringList porImporte;
    double totalCantidad = 0, totalImporte = 0;
    for (qsizetype i = 0; i < claves.size(); ++i) {
        // The amount is placed in front, right-aligned in 12 characters, so the text sort below
        // puts the lines in amount order.
        porImporte << FormatoAncho(importes[i], "0.00", 12) + claves[i] + FormatoAncho(cantidades[i], "0", 7);
        totalCantidad += cantidades[i];
        totalImporte += importes[i];
    }
    ordena(porImporte);

    QStringList out;
    // A key width of 20 gets two heading lines under a 49-character "=" line; other widths get one
    // column line between dash lines.
    if (ancho == 20) out << t.titulo << QString(49, '=') << t.encabezado1 << t.encabezado2 << QString(48, '-');
    else out << t.titulo << QString(48, '-') << t.columnas << QString(48, '-');
    // The list is walked from the end for the largest amount first. The 12 leading characters move
    // to the back, so "       99.50ZETA…      2" becomes "ZETA…      2       99.50".
    for (qsizetype i = porImporte.size() - 1; i >= 0; --i) out << porImporte[i].mid(12) + porImporte[i].left(12);
    out << QString(48, '-');
    out << t.total + "  " + QString::number(claves.size()) + t.unidades + QString(ancho == 20 ? 4 : 11, ' ') +
               FormatoAncho(totalCantidad, "0", 7) + FormatoAncho(totalImporte, "0.00", 12);
    return out;
}

QStringList RecalculaLista(const QStringList &lineas, const QString &textoSubtotal, const QString &textoTotal) {
    QStringList lista = lineas;
    // Removing from the end keeps the indexes of the lines not yet checked valid.
    for (qsizetype i = lista.size() - 1; i >= 0; --i) {
        const QString &l = lista[i];
        // An empty text is skipped here, since every line contains the empty string.
        if (l == QString(71, '#') || l == QString(68, '+') || (!textoSubtotal.isEmpty() && l.contains(textoSubtotal)) ||
            (!textoTotal.isEmpty() && l.contains(textoTotal)))
            lista.removeAt(i);
    }
    QStringList out;
    double subtotal = 0, total = 0;
    for (const QString &l : lista) {
        // Only a line whose leading number is above 0 is an item; every other line is copied as it
        // is.
        if (Val(l) > 0) {
            const double unidad = Val(l.mid(41, 8));
            const double cantidad = Val(l.mid(50, 7));
            const double importe = cantidad * unidad;
            // The first 50 characters are kept, and the quantity and amount are rewritten in 7 and
            // 9 characters.
            out << l.left(50) + FormatoAncho(cantidad, "0.00", 7) + FormatoAncho(importe, "0.00", 9);
            subtotal += importe;
            total += importe;
            continue;
        }
        out << l;
        // The subtotal goes right after each line of 68 "*", followed by a line of 71 "#", and
        // then starts again from 0.
        if (l == QString(68, '*')) {
            out << textoSubtotal + QString(47, ' ') + FormatoAncho(subtotal, "0.00", 9);
            out << QString(71, '#');
            subtotal = 0;
        }
    }
    // The total adds every item, whatever subtotals came between.
    out << textoTotal + QString(46, ' ') + FormatoAncho(total, "0.00", 9);
    out << QString(68, '+');
    return out;
}
