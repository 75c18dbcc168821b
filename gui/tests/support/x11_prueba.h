#pragma once
// What the X server and the window manager say of a window, for the tests that run on a real X display
// (scripts/bajo-openbox.sh): properties, the frame the manager put around a window, waits while the
// windows run. And a hidden X server of a test's own.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <functional>

class QWidget;

xcb_connection_t *conexionX();
xcb_window_t raizX();
// A property's bytes (32-bit values as they are in memory), and its 32-bit values.
QByteArray propiedadX(xcb_window_t w, const char *nombre);
QList<quint32> valoresX(xcb_window_t w, const char *nombre);

// A window activated as another program asks the window manager for it: 'fuente' 2 as a taskbar or a
// pager, 0 as an older tool (wmctrl -a) asks.
void activaComoHerramienta(xcb_window_t w, quint32 fuente);

// A window's frame as the window manager keeps it: the window where it is on the screen and the frame's
// extents around it (_NET_FRAME_EXTENTS). Not valid while the window is not on the screen or has no frame.
struct MarcoX {
    QRect ventana;
    int izquierda = 0, derecha = 0, arriba = 0, abajo = 0;
    bool valido() const { return arriba > 0 && !ventana.isEmpty(); }
    QRect marco() const { return ventana.adjusted(-izquierda, -arriba, derecha, abajo); }
    QRect barra() const {
        return QRect(ventana.left() - izquierda, ventana.top() - arriba, ventana.width() + izquierda + derecha, arriba);
    }
};
MarcoX marcoX(const QWidget *w);

// Lets the windows run until 'hecho' holds; false after 'ms' (a bound for a hang, not a pace).
bool esperaCorriendo(const std::function<bool()> &hecho, int ms = 60000);

// A hidden X server of the test's own, started as scripts/pantalla-propia.sh starts one: Xvfb takes a free
// display itself (-displayfd), so that no other server of the machine can take the same one, and lets in
// only the holders of its cookie (the file autoridad(): the XAUTHORITY of the programs shown on it). It
// ends, removing its sockets, when the object goes.
class ServidorX {
public:
    // Why no server can run here (Xvfb missing); empty when it can.
    static QString falta();

    explicit ServidorX(const QString &tamanio = "1280x1024");
    ~ServidorX();
    ServidorX(const ServidorX &) = delete;
    ServidorX &operator=(const ServidorX &) = delete;
    bool enMarcha() const { return !pantalla_.isEmpty(); }
    QString error() const { return error_; } // what the server said when it gave no display
    QByteArray pantalla() const { return pantalla_; } // ":N"
    QString autoridad() const;
    // DISPLAY and XAUTHORITY for a program to show its windows there.
    void entorno(QProcessEnvironment &env) const;
    // A connection of this process with the cookie (xcb_disconnect it); check xcb_connection_has_error.
    xcb_connection_t *conecta() const;

private:
    QTemporaryDir carpeta_;
    QProcess servidor_;
    QByteArray galleta_;
    QByteArray pantalla_;
    QString error_;
};
