#pragma once
// Windows that are on show for a moment (a progress window, a backdrop while another window lays
// itself out) are drawn from their first frame: the window system fills them with their back colour
// as they map, before the program has drawn anything, and they are shown at their final size.
#include <QColor>
#include <Qt>

#include <array>
#include <cstdint>
#include <optional>

class QWidget;

// The colour the window system fills the window with before the program draws it (X11; elsewhere
// nothing). Creates the native window when it does not exist yet.
void ponFondoNativo(QWidget *w, const QColor &color);
// The boxes of the window's title bar as its flags name them (X11). With CustomizeWindowHint and
// none of the minimise, maximise and close hints Qt tells the window manager nothing of the actions it
// allows, and the manager then offers all of them: here it is told that the window can only be moved
// (and resized, unless its size is fixed). Other flags are left as Qt sends them.
void ponCajasNativas(QWidget *w);
// The Motif hints ponCajasNativas gives the window (flags, functions, decorations, input mode, status);
// none when Qt's own stand.
std::optional<std::array<uint32_t, 5>> PistasMotif(const QWidget *w);
// Shows the window and lets the windows run until the window system shows it and it has been drawn
// (at most a quarter of a second), so that work that follows does not leave it undrawn.
void muestraDibujada(QWidget *w);
