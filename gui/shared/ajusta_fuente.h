#pragma once
// A caption that a language makes wider than its control takes smaller font steps, down to a floor,
// so that it shows whole where neither the control's place nor its neighbours leave more room.
#include <QFont>
#include <QStringList>

class QLabel;
class QWidget;

// The font 'f' stepped down a quarter point at a time, while its widest line is wider than 'ancho' or,
// with 'alto' given (not negative), the lines together are taller than 'alto'; a step never goes
// below 'minimo' points.
QFont fuenteQueCabe(QFont f, const QStringList &lineas, int ancho, int alto = -1, double minimo = 6);

// For a label, a button, a check box or an option button: steps of a quarter point from its font size
// until its caption fits the control's width (or 'minimo' points is reached). Run after the caption is set.
void ajustaFuenteAlAncho(QWidget *control, double minimo = 6);
// For a label whose text must show whole: every line within its width and the lines within its height
// (two pixels of slack), down to sizes above 5 points; the font is set even when it stays.
void ajustaFuenteAlTexto(QLabel *l);
