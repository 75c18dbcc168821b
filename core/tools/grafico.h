#pragma once
// The chart viewer's stored chart type: record 1 of tipograf.dat in the data directory, shared by both
// programs and every station on the same data.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

inline const char *ArchivoTipoGrafico = "tipograf.dat";
constexpr int TipoGraficoDefecto = 3; // three-dimensional lines
constexpr int CantTiposGrafico = 10;

// Chart-type code of each position 1 to 10 (index 0 unused).
constexpr std::array<int, CantTiposGrafico + 1> TiposGrafico = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 16, 14};

// The position in use, 1 to 10. A missing file is created; a value that is not a position (0 in a new
// file, or anything out of range) becomes the default and is written back. A lock held elsewhere on
// the record is waited for.
int LeeTipoGrafico();
void GrabaTipoGrafico(int posicion);
// The position after 'posicion': one up, from 10 back to 1.
inline int SiguienteTipoGrafico(int posicion) { return posicion >= CantTiposGrafico ? 1 : posicion + 1; }

// The value axis of a chart of these values: from the least (0 at most) to the greatest (0 at least),
// with a tenth of the span as room beyond the greatest value, and beyond the least when it is below 0,
// so that no value is drawn on the plot's border (a line of equal values stays in sight).
struct RangoValores {
    double minimo = 0, maximo = 1;
};
RangoValores RangoDeValores(const QList<double> &valores);

// The width of a text as the chart draws it, in pixels, and the height of one of its lines.
using MideTextoGrafico = std::function<double(const QString &)>;

// How the rows' labels stand under a chart. The chart's axis shares its width among one label more than
// it holds, less a padding on either side (ParteEje), and cuts a label that does not fit its share, so
// each label gets the room it needs: flat; flat in two lines; turned 45 degrees; turned 90 degrees (cut
// with "…" only when longer than 'altoMaximo'); or, when even turned they do not fit side by side, the
// axis holds a range of 'paso' rows (an odd number) under each label, the label of the range's middle row.
struct EtiquetasDeFilas {
    int angulo = 0; // 0, -45 or -90 degrees
    int paso = 1;   // rows per range of the axis
    // The text of each range, in order: the label without its surrounding and repeated blanks, its two
    // lines split by '\n', or "" (a last range of an even number of rows has no middle row).
    QStringList textos;
    bool operator==(const EtiquetasDeFilas &) const = default;
};
constexpr double ParteEje = 8; // both paddings of a label on the axis, in pixels
EtiquetasDeFilas DisponeEtiquetas(const QStringList &etiquetas, const MideTextoGrafico &mide, double altoLinea,
                                  double anchoPlot, double altoMaximo);
// 'texto' cut at the end with "…" to at most 'ancho' ("" when not even "…" fits).
QString CortaTexto(const QString &texto, const MideTextoGrafico &mide, double ancho);

// Which slices of a pie show their label outside it, at the end of a short arm, as the chart draws them:
// the pie centred in 'area', its radius 'tamano' times half the area's shorter side, the arm starting
// 5 pixels off the rim, 'brazo' times the radius long, the label beside its end, on the side the arm
// points to. The largest slices first, a label is drawn when it stays in the area and clear of those
// already drawn; the others are left to the legend. 'anchos' are the labels' widths, in slice order.
QList<bool> EtiquetasDeTorta(const QList<double> &valores, const QList<double> &anchos, double altoLinea,
                             const QRectF &area, double tamano = 0.7, double brazo = 0.15);

// Where each row of a pie is named. A row with no value, or one of 0 or less, has no slice: the chart's
// note names it with the reason. A drawn slice is named by its label beside it (EtiquetasDeTorta, with
// 'anchos' the drawn slices' label widths) or in the legend: the legend holds every slice while they
// fit in its 'lineasLeyenda' lines, else the slices without a label beside them, as many as fit, in
// order. A slice named in neither place is named in the note. 'lineasLeyenda' 0: no legend.
struct NombresDeTorta {
    QList<qsizetype> fuera;     // rows without a slice
    QList<qsizetype> porciones; // the rows drawn, in order: slice i is row porciones[i]
    QList<bool> alLado;         // slice i: its label beside it
    QList<bool> enLeyenda;      // slice i: named in the legend
    QList<qsizetype> enNota;    // slices named only in the note
    bool operator==(const NombresDeTorta &) const = default;
};
// The rows that get a slice: those of a value above 0.
QList<qsizetype> PorcionesDeTorta(const QList<std::optional<double>> &valores);
NombresDeTorta NombraTorta(const QList<std::optional<double>> &valores, const QList<double> &anchos, double altoLinea,
                           const QRectF &area, qsizetype lineasLeyenda, double tamano = 0.7, double brazo = 0.15);
// The note under a pie, one line for each part that has rows: the rows left out, each with its value
// (a row of no value, as a blank cell, with the text of a blank), and the slices named nowhere else;
// empty when every row is a slice named on the chart.
QString NotaDeTorta(const NombresDeTorta &nombres, const QStringList &etiquetas,
                    const QList<std::optional<double>> &valores, const std::function<QString(int)> &texto);
// What a caller leaves out of a chart for its limit: lines of a selection, or the articles of the
// smallest totals.
enum class Omitidos { Renglones, Articulos };
// The note's line for the rows a caller left out of a chart of at most 'mostradas' rows: how many;
// empty when none.
QString NotaDeOmitidas(qsizetype omitidas, qsizetype mostradas, const std::function<QString(int)> &texto,
                       Omitidos que = Omitidos::Renglones);

// The colours of a pie's slices, in order, as red, green and blue 0 to 255: each clearly apart from the
// slice beside it on either side, the last from the first too (they meet where the pie closes), in hue
// or in lightness (at least DistanciaVecinos apart by DistanciaColor).
struct ColorRGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const ColorRGB &) const = default;
};
QList<ColorRGB> ColoresDeTorta(qsizetype porciones);
// How far apart two colours look: the distance between them in CIE L*a*b* (1976), D65 white; about 2
// is the least the eye tells apart, and two dark blues of a chart theme are about 20.
double DistanciaColor(const ColorRGB &a, const ColorRGB &b);
constexpr double DistanciaVecinos = 40;
