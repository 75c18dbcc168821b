/*
 * Tests the two text rewrites: the summary by key of the lines between dash markers, and the
 * recalculation of a priced list with subtotals and a total.
 */
#include "shared/text_totals.h"

#include <gtest/gtest.h>

namespace {
// Builds a listing line: the key padded to its width, the quantity right-aligned in 7 characters,
// a blank, then the amount in 8. This puts the amount at ancho + 8, where the summary reads it.
QString linea(const QString &clave, int ancho, const QString &cantidad, const QString &importe) {
    return clave.leftJustified(ancho) + cantidad.rightJustified(7) + " " + importe.rightJustified(8);
}
} // namespace

TEST(ResumenPorClave, SumaPorClaveYOrdenaPorImporte) {
    TextosResumen t;
    t.titulo = "Titulo";
    t.columnas = "Proveedor Cant Importe";
    t.total = "Total";
    t.unidades = " proveedores";
    // The lines before the first dash line and after the second are outside the section, so FUERA
    // is not summed.
    const QStringList lineas = {
        "Encabezado fuera",
        "--------------------",
        linea("ACME", 27, "2", "10.00"),
        linea("ZETA", 27, "1.6", "99.50"), // a quantity is taken to the nearest whole number
        linea("ACME", 27, "3", "15.25"),
        "--------------------",
        linea("FUERA", 27, "9", "999.00"),
    };
    const QStringList r = ResumenPorClave(lineas, 27, t);
    // ZETA comes first with the larger amount, 99.50. ACME sums 2 + 3 = 5 and 10.00 + 15.25 =
    // 25.25. The total line counts 2 keys, 7 units and 124.75, padded with 11 blanks because the
    // key width is not 20.
    const QStringList esperado = {
        "Titulo",
        QString(48, '-'),
        "Proveedor Cant Importe",
        QString(48, '-'),
        QString("ZETA").leftJustified(27) + "      2" + "       99.50",
        QString("ACME").leftJustified(27) + "      5" + "       25.25",
        QString(48, '-'),
        "Total  2 proveedores" + QString(11, ' ') + "      7" + "      124.75",
    };
    EXPECT_EQ(r, esperado);
}

TEST(RecalculaLista, SubtotalesTotalYUnaSegundaPasadaIgual) {
    // In each item line, the unit value sits in columns 41–48 and the quantity from column 50; for
    // line a, 3 × 2.50 = 7.50 and the quantity is rewritten as "   3.00".
    const QString a = QString("1 Agua").leftJustified(41) + "    2.50 " + "      3";
    const QString b = QString("2 Pan").leftJustified(41) + "    1.00 " + "      4";
    const QStringList lineas = {"Bebidas", a, QString(68, '*'), "Panaderia", b};
    const QStringList r = RecalculaLista(lineas, "Subtotal", "Total");
    const QStringList esperado = {
        "Bebidas",
        a.left(50) + "   3.00" + "     7.50",
        QString(68, '*'),
        "Subtotal" + QString(47, ' ') + "     7.50",
        QString(71, '#'),
        "Panaderia",
        b.left(50) + "   4.00" + "     4.00",
        "Total" + QString(46, ' ') + "    11.50",
        QString(68, '+'),
    };
    EXPECT_EQ(r, esperado);
    // The lines a previous recalculation added are dropped first.
    EXPECT_EQ(RecalculaLista(r, "Subtotal", "Total").size(), esperado.size());
}
