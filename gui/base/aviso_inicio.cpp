#include "aviso_inicio.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
quint32 ultimaAccion = 0;
QByteArray idRecibido; // the start id this program was started with, until the start ends
uint8_t opcodeXInput = 0; // the XInput extension's events (Qt takes the mouse through XInput 2)

// XInput 2 event types of a press: key, button, the start of a touch.
constexpr uint16_t XiKeyPress = 2, XiButtonPress = 4, XiTouchBegin = 18;

class RegistroAcciones : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &tipo, void *mensaje, qintptr *) override {
        if (tipo != "xcb_generic_event_t") return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(mensaje);
        switch (e->response_type & 0x7f) {
        case XCB_KEY_PRESS:
            ultimaAccion = reinterpret_cast<const xcb_key_press_event_t *>(e)->time;
            break;
        case XCB_BUTTON_PRESS:
            ultimaAccion = reinterpret_cast<const xcb_button_press_event_t *>(e)->time;
            break;
        case XCB_GE_GENERIC: {
            const auto *g = reinterpret_cast<const xcb_ge_generic_event_t *>(e);
            if (opcodeXInput == 0 || g->extension != opcodeXInput) break;
            if (g->event_type != XiKeyPress && g->event_type != XiButtonPress && g->event_type != XiTouchBegin) break;
            // An XInput 2 device event: the device id, then the time, right after the event type.
            quint32 t;
            std::memcpy(&t, reinterpret_cast<const char *>(e) + 12, sizeof t);
            ultimaAccion = t;
            break;
        }
        default:
            break;
        }
        return false;
    }
};

xcb_connection_t *conexionX() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen of the display that DISPLAY names (":0.1" is screen 1).
int numeroPantalla() {
    const QByteArray d = qgetenv("DISPLAY");
    const qsizetype dospuntos = d.lastIndexOf(':'), punto = d.lastIndexOf('.');
    return punto > dospuntos && dospuntos >= 0 ? d.mid(punto + 1).toInt() : 0;
}

xcb_screen_t *pantallaX(xcb_connection_t *c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = numeroPantalla(); i > 0 && it.rem > 1; --i) xcb_screen_next(&it);
    return it.data;
}

xcb_atom_t atomo(xcb_connection_t *c, const char *nombre) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nombre)), nombre), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// "kind: KEY="value" ...", each value in double quotes with a backslash before a quote or a backslash.
QByteArray mensaje(const char *tipo, const QList<std::pair<QByteArray, QByteArray>> &claves) {
    QByteArray m = QByteArray(tipo) + ":";
    for (const auto &[clave, valor] : claves) {
        QByteArray v = valor;
        v.replace('\\', "\\\\").replace('"', "\\\"");
        m += " " + clave + "=\"" + v + "\"";
    }
    return m;
}

// A message to every listener of the root window: 20 bytes a piece, the first as the beginning, the
// text's ending NUL included; the pieces name a window of the sender's own, made for them.
void envia(xcb_connection_t *c, const QByteArray &texto) {
    xcb_screen_t *s = pantallaX(c);
    if (!s) return;
    const xcb_atom_t inicio = atomo(c, "_NET_STARTUP_INFO_BEGIN"), sigue = atomo(c, "_NET_STARTUP_INFO");
    if (inicio == XCB_ATOM_NONE || sigue == XCB_ATOM_NONE) return;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, 0, w, s->root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    const QByteArray datos = texto + '\0';
    for (qsizetype desde = 0; desde < datos.size(); desde += 20) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 8;
        ev.window = w;
        ev.type = desde == 0 ? inicio : sigue;
        std::memcpy(ev.data.data8, datos.constData() + desde, size_t(std::min<qsizetype>(20, datos.size() - desde)));
        xcb_send_event(c, 0, s->root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&ev));
    }
    xcb_destroy_window(c, w);
    xcb_flush(c);
}
} // namespace

void registraTiempoUsuario() {
    static bool hecho = false;
    if (hecho || !qApp) return;
    xcb_connection_t *c = conexionX();
    if (!c) return;
    hecho = true;
    static const char xi[] = "XInputExtension";
    std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> r(
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof xi - 1, xi), nullptr), &std::free);
    if (r && r->present) opcodeXInput = r->major_opcode;
    static RegistroAcciones registro;
    QCoreApplication::instance()->installNativeEventFilter(&registro);
}

quint32 tiempoUltimaAccion() { return ultimaAccion; }

QByteArray preparaInicio(QProcessEnvironment &entorno, const QString &programa) {
    // Ours, or stale: a token is good for one start only.
    entorno.remove("DESKTOP_STARTUP_ID");
    entorno.remove("XDG_ACTIVATION_TOKEN");
    xcb_connection_t *c = conexionX();
    if (!c || ultimaAccion == 0) return {};
    static int cuenta = 0;
    const QByteArray nombre = programa.toUtf8();
    const QByteArray id = QByteArray(QCoreApplication::applicationName().toUtf8()) + "-" +
                          QByteArray::number(QCoreApplication::applicationPid()) + "-" + QByteArray::number(++cuenta) +
                          "-" + nombre + "_TIME" + QByteArray::number(ultimaAccion);
    // No BIN: a window manager takes a window whose class is that name for the start, and the started
    // program's first window may be a short-lived one; the start is the main window's, found by its id.
    envia(c, mensaje("new", {{"ID", id},
                             {"NAME", nombre},
                             {"SCREEN", QByteArray::number(numeroPantalla())},
                             {"TIMESTAMP", QByteArray::number(ultimaAccion)}}));
    entorno.insert("DESKTOP_STARTUP_ID", QString::fromUtf8(id));
    return id;
}

void cancelaInicio(const QByteArray &id) {
    xcb_connection_t *c = conexionX();
    if (c && !id.isEmpty()) envia(c, mensaje("remove", {{"ID", id}}));
}

void guardaIdInicio() {
    idRecibido = qgetenv("DESKTOP_STARTUP_ID");
    qunsetenv("DESKTOP_STARTUP_ID");
}

void marcaVentanaInicio(QWidget &ventana) {
    xcb_connection_t *c = conexionX();
    if (!c || idRecibido.isEmpty()) return;
    const xcb_window_t w = xcb_window_t(ventana.winId());
    const xcb_atom_t id = atomo(c, "_NET_STARTUP_ID"), utf8 = atomo(c, "UTF8_STRING");
    if (id != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, id, utf8, 8, uint32_t(idRecibido.size()), idRecibido.constData());
    const qsizetype marca = idRecibido.lastIndexOf("_TIME");
    bool bien = false;
    const quint32 t = marca >= 0 ? idRecibido.mid(marca + 5).toUInt(&bien) : 0;
    const xcb_atom_t tiempo = atomo(c, "_NET_WM_USER_TIME");
    if (bien && t != 0 && tiempo != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, tiempo, XCB_ATOM_CARDINAL, 32, 1, &t);
    xcb_flush(c);
}

void terminaInicio() {
    if (idRecibido.isEmpty()) return;
    cancelaInicio(idRecibido);
    idRecibido.clear();
}

bool enX11() { return conexionX() != nullptr; }

namespace {
template <class T> using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

QByteArray propiedad(xcb_connection_t *c, xcb_window_t w, const char *nombre) {
    const xcb_atom_t a = atomo(c, nombre);
    if (a == XCB_ATOM_NONE) return {};
    Respuesta<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!r) return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QList<quint32> valores(xcb_connection_t *c, xcb_window_t w, const char *nombre) {
    const QByteArray b = propiedad(c, w, nombre);
    QList<quint32> v(b.size() / 4);
    if (!v.isEmpty()) std::memcpy(v.data(), b.constData(), size_t(v.size()) * 4);
    return v;
}

// A normal top-level window that takes the focus: not a dialog or a transient, not one that asks for no
// input (the viewer's progress window and backdrop are neither).
bool ventanaPrincipal(xcb_connection_t *c, xcb_window_t w) {
    const QList<quint32> tipo = valores(c, w, "_NET_WM_WINDOW_TYPE");
    if (!tipo.isEmpty() && tipo[0] != atomo(c, "_NET_WM_WINDOW_TYPE_NORMAL")) return false;
    if (!propiedad(c, w, "WM_TRANSIENT_FOR").isEmpty()) return false;
    const QList<quint32> pistas = valores(c, w, "WM_HINTS"); // flags, then input
    return pistas.size() < 2 || !(pistas[0] & 1u) || pistas[1] != 0;
}
} // namespace

WId ventanaDelIniciado(qint64 pid, const QByteArray &id, QSet<quint32> &vistas) {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s || pid <= 0) return 0;
    for (quint32 w : valores(c, s->root, "_NET_CLIENT_LIST")) {
        if (vistas.contains(w)) continue;
        // A window that the manager took already carries what its program set before mapping it.
        vistas.insert(w);
        const QList<quint32> suyo = valores(c, w, "_NET_WM_PID");
        if (suyo.isEmpty() || qint64(suyo[0]) != pid) continue;
        // The window of the start, or (an id lost on the way, or none announced) its main window.
        if ((!id.isEmpty() && propiedad(c, w, "_NET_STARTUP_ID") == id) || ventanaPrincipal(c, w)) return WId(w);
    }
    return 0;
}

bool activaVentanaAjena(WId ventana) {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    const xcb_atom_t activa = c ? atomo(c, "_NET_ACTIVE_WINDOW") : xcb_atom_t(XCB_ATOM_NONE);
    if (!s || ventana == 0 || activa == XCB_ATOM_NONE) return false;
    QWindow *propia = QGuiApplication::focusWindow();
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(ventana);
    ev.type = activa;
    ev.data.data32[0] = 1; // an application's request, judged by the time of the operator's action in it
    ev.data.data32[1] = ultimaAccion; // 0 (no action seen) is the protocol's "now"
    ev.data.data32[2] = propia ? quint32(propia->winId()) : 0;
    xcb_send_event(c, 0, s->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    return true;
}

bool ventanaActiva(WId ventana) {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s || ventana == 0) return false;
    const QList<quint32> a = valores(c, s->root, "_NET_ACTIVE_WINDOW");
    return !a.isEmpty() && a[0] == quint32(ventana);
}

WId ventanaActivaAhora() {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s) return 0;
    const QList<quint32> a = valores(c, s->root, "_NET_ACTIVE_WINDOW");
    return a.isEmpty() ? 0 : WId(a[0]);
}

bool elevaVentanaAjena(WId ventana) {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s || ventana == 0) return false;
    const xcb_atom_t restack = atomo(c, "_NET_RESTACK_WINDOW");
    if (restack != XCB_ATOM_NONE && valores(c, s->root, "_NET_SUPPORTED").contains(restack)) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = xcb_window_t(ventana);
        ev.type = restack;
        ev.data.data32[0] = 2; // a pager's request: the manager does it, whatever the focus
        ev.data.data32[1] = XCB_NONE;
        ev.data.data32[2] = XCB_STACK_MODE_ABOVE;
        xcb_send_event(c, 0, s->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&ev));
    } else {
        // The manager redirects it to itself; with none, the window is raised among its siblings.
        const uint32_t arriba = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, xcb_window_t(ventana), XCB_CONFIG_WINDOW_STACK_MODE, &arriba);
    }
    xcb_flush(c);
    return true;
}

QList<quint32> pilaVentanas() {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    return s ? valores(c, s->root, "_NET_CLIENT_LIST_STACKING") : QList<quint32>();
}
