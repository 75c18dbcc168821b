/*
 * Sets native X11 attributes through the xcb connection Qt exposes, and shows a window only once
 * it can be painted. ponFondoNativo gives the window a server-drawn background pixel; PistasMotif
 * turns the window's flags into the five Motif hint words, which ponCajasNativas writes as
 * _MOTIF_WM_HINTS. Without an X11 connection both X11 functions do nothing.
 */
#include "pintado.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

void ponFondoNativo(QWidget *w, const QColor &color) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    // Qt leaves its windows without a background, so a window the program has not drawn yet shows
    // black or whatever lay under it; a background pixel of its own colour is drawn by the server.
    const auto id = xcb_window_t(w->winId());
    // rgb() is 0xAARRGGBB; the mask keeps only the red, green and blue bytes.
    const uint32_t pixel = color.rgb() & 0xFFFFFF;
    xcb_change_window_attributes(x11->connection(), id, XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(x11->connection());
}

std::optional<std::array<uint32_t, 5>> PistasMotif(const QWidget *w) {
    const Qt::WindowFlags f = w->windowFlags();
    const bool fija = (f & Qt::MSWindowsFixedSizeDialogHint) || w->minimumSize() == w->maximumSize();
    if (!(f & Qt::CustomizeWindowHint) || !(f & Qt::WindowTitleHint) || (f & Qt::FramelessWindowHint)) return {};
    if (f & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)) return {};
    // Word one's flags say that words two (functions) and three (decorations) are valid. A fixed
    // size gives {3, 4, 10, 0, 0}; a resizable window gives {3, 6, 14, 0, 0}.
    enum : uint32_t { Funciones = 1, Decoraciones = 2, Redimensiona = 2, Mueve = 4, Borde = 2, Asas = 4, Titulo = 8 };
    return std::array<uint32_t, 5>{Funciones | Decoraciones, Mueve | (fija ? 0u : uint32_t(Redimensiona)),
                                   Borde | Titulo | (fija ? 0u : uint32_t(Asas)), 0, 0};
}

void ponCajasNativas(QWidget *w) {
    if (!w->isWindow()) return;
    const auto pistas = PistasMotif(w);
    if (!pistas) return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t *c = x11->connection();
    static const char nombre[] = "_MOTIF_WM_HINTS";
    // Interns the atom, creating it if needed; sizeof minus one leaves out the closing NUL.
    xcb_intern_atom_reply_t *atomo =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof nombre - 1, nombre), nullptr);
    if (!atomo) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->winId()), atomo->atom, atomo->atom, 32, 5,
                        pistas->data());
    // xcb allocates its replies with malloc, so free releases them.
    free(atomo);
    xcb_flush(c);
}

void muestraDibujada(QWidget *w) {
    w->show();
    QWindow *v = w->windowHandle();
    QElapsedTimer t;
    t.start();
    // Gives up after 250 ms and leaves out user input, so clicks are not handled during the wait.
    while (v && !v->isExposed() && t.elapsed() < 250) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!v->isExposed()) QThread::msleep(2);
    }
    // repaint() draws at once, unlike update(), which only queues a paint.
    if (v && v->isExposed()) w->repaint();
}
