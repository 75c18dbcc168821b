#pragma once
// The consumption history of one customer (evc<n>.dat in the data directory, written by the cash
// programs): reading it with its count and total, the articles view, the chart data, and what the
// consumption print needs (printer device, paper width, the cut of a line).
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// "evc" + customer number + ".dat".
QString ArchivoConsumos(const QString &codigoCliente);

// The amount a total line adds: the line holds the marker (exact case) at 1-based position p, and the
// amount is the leading number of the text from position p + 8. Empty when the line is no total line.
std::optional<double> MontoLineaTotal(const QString &linea, const QString &marcaTotal);

struct Consumos {
    QStringList lineas;
    int cantidad = 0;   // total lines
    double total = 0;   // their amounts
    bool vacio = false; // missing or under 2 bytes: nothing to show
};
// Reads the customer's file under one lock over the whole file (a writer's lock is waited for). A
// missing file is empty and is not created; a file under 2 bytes is deleted, under its lock, once its
// length has been checked again there.
Consumos LeeConsumos(const QString &codigoCliente, const QString &marcaTotal);

// The summary appended to the heading: CR LF, marker, count, text 254, a blank, the total.
QString ResumenConsumos(const QString &marcaTotal, int cantidad, double total, const QString &textoConsumos);

// An item line: its leading number is above 0.
bool EsLineaArticulo(const QString &linea);
// The articles view: the first 22 characters of item lines and of separators (39 "-").
QStringList VistaArticulos(const QStringList &lineas);

// The chart rows: articles summed by code 1..1999, the 30 largest totals, largest first; equal totals
// with the name that sorts last (case ignored) first. Labels are the names in lower case. Totals are
// compared as numbers, so amounts of a million and more keep their place. 'fuera' gets how many articles
// with a total were left out for the limit.
constexpr int MaximoArticulosGrafico = 30;
struct ArticuloGrafico {
    QString etiqueta;
    double total = 0;
};
QList<ArticuloGrafico> ArticulosGrafico(const QStringList &lineas, qsizetype *fuera = nullptr);
// The chart title: the heading's first line, a blank and the rest after its first line break.
QString TituloGrafico(const QString &encabezado);

// Printer settings of the consumption print. Line 9 of config.ptr in the drive-C form of the data
// directory: empty when the file is missing or has fewer than nine lines.
QString LeeDispositivoImpresora(const QString &dirDatos);
// The ten numbers of med_form.dat (current directory); all 0 when missing. Fewer than ten numbers is
// error 62 (input past end).
QList<float> LeeMedidasFormulario();

// The first of the longest lines.
QString RenglonMasLargo(const QStringList &lineas);
// A blank, where a printed line breaks and between the words that are measured: a space, a tab, a no-break
// space (byte 0xA0 of the listings) and every other separator.
bool EsBlanco(QChar c);
// The same cut by a measure ('mide', of a font that need not be fixed): pieces of at most 'limite', between
// words or fields; only a word alone wider than the limit is cut, at the limit (nothing prints past the
// paper). A line that fits is one piece, as it is.
QStringList PartesQueCaben(const QString &texto, double limite, const std::function<double(const QString &)> &mide);
// The widest of the words of 'texto' (parted by blanks, EsBlanco) by that measure (0 for none).
double PalabraMasAncha(const QString &texto, const std::function<double(const QString &)> &mide);
// The paper limit in twips of a width in inches (567 twips per cm, 2.54 cm per inch).
inline double LimitePapel(float anchoPapel) { return double(anchoPapel) * 2.54 * 567; }
// The width a printed line may take on a page 'anchoImprimible' twips wide: the paper's width from
// med_form.dat when it gives one that fits on the page; the page's when it gives none (a missing file
// reads 0, which would leave one character a line) or a wider one (lines would run off the sheet).
double LimiteRenglon(float anchoPapel, double anchoImprimible);
