#pragma once
// The layout of a printed listing, apart from the printer: the widest line, the shrink of the
// centred print, the page breaks, and the colour of the heading bands.
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <functional>
#include <limits>

namespace PlanImpresion {

// The start of line i that a page can show: the whole line when 'mide' gives it no more than 'alcance'
// (twips), else its first characters once they reach past 'alcance'. A long line is read in growing
// pieces, so a 10 MB line costs what a few page widths of it do.
QString inicioVisible(const Lineas &lineas, qsizetype i, double alcance,
                      const std::function<double(const QString &)> &mide);
// The text that prints line i as the page shows it: its visible start; when the whole line holds " ||"
// (it prints as a heading band cut there) only past that start, the band's mark follows the start.
QString renglonVisible(const Lineas &lineas, qsizetype i, double alcance,
                       const std::function<double(const QString &)> &mide);

// The widest line (index, -1 for an empty list), its width and the text measured; a later line replaces
// it only when it is strictly wider. A line is measured as far as 'alcance' (inicioVisible): wider lines
// all count as reaching past it.
struct LineaAncha {
    int indice = -1;
    double ancho = 0;
    QString texto;
};
LineaAncha lineaMasAncha(const Lineas &lineas, const std::function<double(const QString &)> &mide,
                         double alcance = std::numeric_limits<double>::infinity());
// The reach that decides the centred print: twice what a page shows at 1 point of a font measured at
// 'tamano' points, so a line cut there stays too wide at every size the shrink may reach.
double alcanceCentrado(double anchoPagina, double tamano);
// The reach of a printed line: three page widths, so the page, its margins and a heading band's font
// (narrower than the list's) all lie inside it.
double alcanceRenglon(double anchoPagina);

// The centred print: the margin that centres a block of that width on the page, the font made one
// point smaller while it does not fit, down to 1 point; a block still too wide gets margin 0.
struct Centrado {
    double tamano = 0;
    double margen = 0;
};
Centrado centra(double anchoPagina, double tamano, const std::function<double(double tamano)> &anchoConTamano);

// Height that a line takes: a plain line its text height; a line holding " ||" the heading band
// that it becomes (a thirtieth of the page, or the title, the rule and the blank line under it).
double altoRenglon(const QString &renglon, double altoTexto, double altoPagina);
// Whether a line of that height starting at 'y' still fits the page; at the top of a page any line
// fits, so a line taller than the page is printed instead of asking for pages without end.
bool cabe(double y, double alto, double altoPagina);
// Lines of one height that fill a page from 'desde' (at least one).
int renglonesPorPagina(double altoPagina, double altoTexto, double desde = 0);

// The program's pseudo-random numbers in [0, 1): one generator per run, never seeded, so each run
// draws the same sequence.
float Rnd();
// The colour index 1 to 8 of a printed line.
int indiceColor();
void reiniciaRnd(); // tests: the sequence from its start

} // namespace PlanImpresion
