/*
 * Reads what the X server and the window manager hold for a window through Qt's own xcb
 * connection, and runs a private Xvfb for a test. atomo turns a name into the atom that propiedadX
 * fetches, valoresX reads those bytes as 32-bit values, and marcoX combines the window's map
 * state, geometry, screen position and _NET_FRAME_EXTENTS into a MarcoX. ServidorX writes an
 * Xauthority file with a fresh random cookie, starts Xvfb with it and reads back the display
 * number Xvfb picks; entorno and conecta then hand out that display and cookie. Every function but
 * ServidorX's needs a running QGuiApplication on the X11 platform, since conexionX asks qGuiApp
 * for its X11 interface.
 */
#include "x11_prueba.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// xcb replies are allocated with malloc and left to the caller; this owns one and frees it with
// std::free, and holds null when the request failed.
template <class T> using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

// only_if_exists is 0, so the server makes the atom when it has none yet; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t atomo(const char *nombre) {
    xcb_connection_t *c = conexionX();
    Respuesta<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nombre)), nombre), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}
} // namespace

xcb_connection_t *conexionX() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t raizX() { return xcb_setup_roots_iterator(xcb_get_setup(conexionX())).data->root; }

QByteArray propiedadX(xcb_window_t w, const char *nombre) {
    xcb_connection_t *c = conexionX();
    // Reads from offset 0 at most 4096 32-bit units (16 KiB) of any type, leaving the property in
    // place; a longer property comes back cut at that length.
    Respuesta<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atomo(nombre), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                               nullptr),
        &std::free);
    // A failed request gives an empty array; a property the window lacks comes back with length 0,
    // so it is empty too.
    if (!r) return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QList<quint32> valoresX(xcb_window_t w, const char *nombre) {
    const QByteArray b = propiedadX(w, nombre);
    // Bytes past a multiple of four are dropped: 10 bytes give 2 values, and fewer than 4 give
    // none.
    QList<quint32> v(b.size() / 4);
    std::memcpy(v.data(), b.constData(), size_t(v.size()) * 4);
    return v;
}

void activaComoHerramienta(xcb_window_t w, quint32 fuente) {
    xcb_connection_t *c = conexionX();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = atomo("_NET_ACTIVE_WINDOW");
    // EWMH source indication (2 pager, 0 old tool) and a timestamp of 0, the current time.
    ev.data.data32[0] = fuente;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with propagate 0 and the substructure masks, which the window manager
    // selects there; the flush sends it now rather than with the next request.
    xcb_send_event(c, 0, raizX(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
}

MarcoX marcoX(const QWidget *w) {
    MarcoX m;
    xcb_connection_t *c = conexionX();
    const auto id = xcb_window_t(w->winId());
    Respuesta<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    // A window not viewable yields the default MarcoX (empty rectangle, zero extents), which
    // valido() rejects.
    if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return m;
    const QList<quint32> e = valoresX(id, "_NET_FRAME_EXTENTS");
    Respuesta<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    // The window's own origin translated to root coordinates: its place on the screen, since the
    // geometry's x and y are relative to its parent, the manager's frame.
    Respuesta<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, raizX(), 0, 0), nullptr), &std::free);
    if (e.size() != 4 || !g || !t) return m;
    m.ventana = QRect(t->dst_x, t->dst_y, g->width, g->height);
    // _NET_FRAME_EXTENTS holds left, right, top, bottom in that order.
    m.izquierda = int(e[0]);
    m.derecha = int(e[1]);
    m.arriba = int(e[2]);
    m.abajo = int(e[3]);
    return m;
}

bool esperaCorriendo(const std::function<bool()> &hecho, int ms) {
    QElapsedTimer t;
    t.start();
    // hecho is checked before the time, so a condition already true returns true even with ms 0;
    // each round runs events for up to 20 ms and sleeps 5 ms.
    while (!hecho()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

namespace {
// The auth protocol name, written into the Xauthority entry and given to xcb by conecta; sizeof
// minus 1 leaves out the terminating null.
const char Protocolo[] = "MIT-MAGIC-COOKIE-1";

// Big-endian 16-bit value, the Xauthority file's byte order for its lengths and family.
void escribeCorto(QByteArray &b, quint16 n) { b += char(n >> 8), b += char(n & 0xff); }
} // namespace

QString ServidorX::falta() {
    return QStandardPaths::findExecutable("Xvfb").isEmpty() ? "Xvfb is missing (Debian xvfb)" : QString();
}

ServidorX::ServidorX(const QString &tamanio) {
    // On any failure error_ is set and pantalla_ stays empty, so enMarcha() is false.
    if (!(error_ = falta()).isEmpty()) return;
    galleta_.resize(16);
    QRandomGenerator::system()->generate(galleta_.begin(), galleta_.end());
    // One entry for any address (family 0xffff) and any display (no number): the server reads every entry of
    // its -auth file whatever its display, and a client takes it for the display the server picks.
    QByteArray entrada;
    escribeCorto(entrada, 0xffff);
    escribeCorto(entrada, 0);
    escribeCorto(entrada, 0);
    // Every field after the family is its big-endian length followed by its bytes: address (none),
    // display (none), protocol name, cookie.
    escribeCorto(entrada, quint16(sizeof Protocolo - 1));
    entrada += QByteArray(Protocolo, sizeof Protocolo - 1);
    escribeCorto(entrada, quint16(galleta_.size()));
    entrada += galleta_;
    QFile f(autoridad());
    // The file is left readable and writable only by its owner.
    if (!f.open(QIODevice::WriteOnly) || f.write(entrada) != entrada.size() || !f.flush() ||
        !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        error_ = "the X cookie could not be written in " + carpeta_.path();
        return;
    }
    f.close();
    // -displayfd 1 makes Xvfb write its display number and a newline to its standard output once
    // it listens; -nolisten tcp keeps it on local sockets only.
    servidor_.start(QStandardPaths::findExecutable("Xvfb"), {"-displayfd", "1", "-auth", autoridad(), "-nolisten",
                                                            "tcp", "-screen", "0", tamanio + "x24"});
    QByteArray numero;
    // It writes its number once it listens; one that ends first says why on its error output.
    for (QDeadlineTimer plazo(60000); !numero.contains('\n') && !plazo.hasExpired() &&
                                      (servidor_.state() != QProcess::NotRunning || servidor_.bytesAvailable());)
        if (servidor_.waitForReadyRead(200) || servidor_.bytesAvailable()) numero += servidor_.readAllStandardOutput();
    if (!numero.contains('\n')) {
        error_ = "Xvfb gave no display: " + QString::fromLocal8Bit(servidor_.readAllStandardError()).trimmed();
        return;
    }
    // trimmed drops the newline: "99\n" gives ":99".
    pantalla_ = ":" + numero.trimmed();
}

ServidorX::~ServidorX() {
    if (servidor_.state() == QProcess::NotRunning) return;
    // SIGTERM first; a server still running after 10 s is killed.
    servidor_.terminate();
    if (!servidor_.waitForFinished(10000)) {
        servidor_.kill();
        servidor_.waitForFinished();
    }
}

QString ServidorX::autoridad() const { return carpeta_.filePath("Xauthority"); }

void ServidorX::entorno(QProcessEnvironment &env) const {
    env.insert("DISPLAY", QString::fromLatin1(pantalla_));
    env.insert("XAUTHORITY", autoridad());
}

xcb_connection_t *ServidorX::conecta() const {
    // The same protocol and cookie as the Xauthority file, given directly, so the connection needs
    // no XAUTHORITY in this process's environment.
    xcb_auth_info_t auth{int(sizeof Protocolo - 1), const_cast<char *>(Protocolo), int(galleta_.size()),
                         const_cast<char *>(galleta_.constData())};
    return xcb_connect_to_display_with_auth_info(pantalla_.constData(), &auth, nullptr);
}
