#pragma once
// Window geometry in twips (15 per pixel), the screen seam, scaling at load and system fonts.
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QWidget;

constexpr double TwipsPorPixel = 15.0;
inline int aPixeles(double twips) { return int(twips / TwipsPorPixel + (twips >= 0 ? 0.5 : -0.5)); }

namespace Pantalla {
// Screen size in twips; a test may fix it (an empty size restores the real screen).
QSizeF twips();
void fija(QSizeF twips);
// The work area in pixels: the window's screen without the desktop's panels; with a fixed size, the whole
// of that size from (0, 0).
QRect areaTrabajo(const QWidget *ventana = nullptr);
} // namespace Pantalla

// Scale factors of the load step: screen width / 12000 and screen height / 9000, as 4-byte floats.
struct Escala {
    float fx = 1, fy = 1;
    static Escala actual();
};

// A control's rectangle in twips. The value is kept on the widget, so scaling works on twips and
// rounds to pixels only when placing it.
void ponTwips(QWidget *w, double izq, double arriba, double ancho, double alto);
void ponTwips(QWidget *w, const QRectF &r);
QRectF twips(QWidget *w);
// Window size in twips (its client area), kept like a control's.
void ponTamanoTwips(QWidget *ventana, double ancho, double alto);

// The common rule: left and width by fx, top and height by fy (combo boxes: not the height).
void escalaControl(QWidget *w, const Escala &e);
// Width by fx and height by fy, each at most the screen's; then centred on the screen.
void escalaVentana(QWidget *ventana, const Escala &e);
void centraVentana(QWidget *ventana);

// The width a window needs for its whole title in the title bar: the title in the desktop's title font
// (bold, as most title bars draw it), plus room for the window's icon and the boxes its flags give it (one
// at least).
int anchoParaTitulo(const QWidget *ventana);
// Widens a window that is narrower than that, up to the screen's width: a message box through its own
// layout; any other window keeps its place and its content centred (controls that span the whole window
// widen with it). Every window of both programs passes here as it shows.
void ajustaAnchoAlTitulo(QWidget *ventana);
// The window with its frame, in pixels: as the window system gives it once it has one, else the title
// bar and borders that the desktop draws (a title bar as high as in anchoParaTitulo, borders of 4 px).
QRect marcoVentana(const QWidget *ventana);
// Moves a window whose frame reaches past the work area back inside it (a window larger than the area
// keeps its left and top edges on it). Maximised, minimised and full-screen windows, and windows that no
// one placed (Qt or the window manager places them), are left to the window system. Every window of both
// programs passes here as it shows and as it widens to its title.
void mantieneEnPantalla(QWidget *ventana);

// Fonts named by the system mapped to installed ones; list texts that line up by column use a
// fixed-pitch font.
QString familiaFuente(const QString &nombreSistema);
QFont fuenteSistema(const QString &nombre, double puntos, bool negrita = false, bool cursiva = false);
