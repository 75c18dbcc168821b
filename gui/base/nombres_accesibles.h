#pragma once
// Names for screen readers: a box, list or bar that only a label beside it names on the screen takes
// that label's text as its accessible name; a combo box reads its name, not its value; a label that
// takes a click reads as a button; a control whose caption repeats (the calendar's "Todo" of each month)
// reads with the text of the label that tells it apart.
#include <QString>

class QLabel;
class QWidget;

// A caption without its access-key marks: "&Nueva Reserva" reads "Nueva Reserva", "&&" reads "&".
QString sinTeclaAcceso(const QString &caption);

// Names each nameless control of the window (a text box, list, combo or spin box, a bar): the text of
// the label on its left in the same row, else of the label just above it, without "&" and the closing
// ":"; without such a label, its hover text. A name given by the window's own code is kept; one given
// here follows the label when the window shows again. Every window passes here as it shows.
void nombraPorEtiquetas(QWidget *ventana);

// Once per application, before any window shows: the accessible interfaces of our own (combo boxes,
// labels read as buttons, captions read with another label's text).
void instalaInterfacesAccesibles();

// The label reads as a button to a screen reader: named by its accessible name, else by its text, and
// pressing it emits its click() signal as the mouse does. With 'junto', the text that label shows when
// asked follows (a day cell " 1" reads "1 Marzo 2024").
void leeComoBoton(QLabel *etiqueta, QWidget *junto = nullptr);

// The caption of a push button, or the name or text of a label, reads followed by the text that 'junto'
// (a label, the control itself too) shows when asked: "Todo Marzo de 2024", "Columna 3 NOMBRE".
void nombraJuntoA(QWidget *control, QWidget *junto);
