#pragma once
// Names for screen readers: a box, list or bar that only a label beside it names on the screen takes
// that label's text as its accessible name.
#include <QString>

class QWidget;

// A caption without its access-key marks: "&Nueva Reserva" reads "Nueva Reserva", "&&" reads "&".
QString sinTeclaAcceso(const QString &caption);

// Names each nameless control of the window (a text box, list, combo or spin box, a bar): the text of
// the label on its left in the same row, else of the label just above it, without "&" and the closing
// ":"; without such a label, its hover text. A name given by the window's own code is kept; one given
// here follows the label when the window shows again. Every window passes here as it shows.
void nombraPorEtiquetas(QWidget *ventana);
