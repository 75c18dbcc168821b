#pragma once
// The layout of a printed listing, apart from the printer: the widest line, the shrink of the
// centred print, the page breaks, and the colour of the heading bands.
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <functional>

namespace PlanImpresion {

// The widest line (index, -1 for an empty list) and its width; a later line replaces it only when it
// is strictly wider.
struct LineaAncha {
    int indice = -1;
    double ancho = 0;
};
LineaAncha lineaMasAncha(const Lineas &lineas, const std::function<double(const QString &)> &mide);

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
