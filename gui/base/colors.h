#pragma once
// Colours of the system's controls: back and text colours read back exactly as they were set, kept
// either as QColor or as the system's 24-bit value (red in the lowest byte, blue in the third).
#include <QColor>

class QWidget;

inline int RGB(int r, int g, int b) { return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16); }
inline QColor colorDe(int rgb) { return QColor(rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255); }
inline int rgbDe(const QColor &c) { return RGB(c.red(), c.green(), c.blue()); }

// Back colour: the base of text boxes and lists, the window colour of labels and frames, the face of
// buttons.
void ponFondo(QWidget *w, const QColor &c);
QColor fondo(const QWidget *w);
void ponColorLetra(QWidget *w, const QColor &c);
QColor colorLetra(const QWidget *w);

inline void ponColorFondo(QWidget *w, int rgb) { ponFondo(w, colorDe(rgb)); }
inline int colorFondo(const QWidget *w) { return rgbDe(fondo(w)); }
inline void ponColorTexto(QWidget *w, int rgb) { ponColorLetra(w, colorDe(rgb)); }

// A label without a back of its own.
void ponTransparente(QWidget *w);
