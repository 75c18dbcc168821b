#pragma once
// A caption that a language makes wider than its control takes smaller font steps, down to a floor,
// so that it shows whole where neither the control's place nor its neighbours leave more room.
class QWidget;

// For a label, a button, a check box or an option button: steps of a quarter point from its font size
// until its caption fits the control's width (or 'minimo' points is reached). Run after the caption is set.
void ajustaFuenteAlAncho(QWidget *control, double minimo = 6);
