#include "aviso_inicio.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>
#include <functional>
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

qint64 procesoDeVentana(WId ventana) {
    xcb_connection_t *c = conexionX();
    if (!c || ventana == 0) return 0;
    const QList<quint32> pid = valores(c, xcb_window_t(ventana), "_NET_WM_PID");
    return pid.isEmpty() ? 0 : qint64(pid[0]);
}

namespace {
// A request to the window manager about one window, as the EWMH has it: a client message to the root
// window, which only the manager takes.
bool pideAlGestor(WId ventana, const char *peticion, uint32_t d0, uint32_t d1, uint32_t d2) {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    const xcb_atom_t tipo = c ? atomo(c, peticion) : xcb_atom_t(XCB_ATOM_NONE);
    if (!s || ventana == 0 || tipo == XCB_ATOM_NONE) return false;
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(ventana);
    ev.type = tipo;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    xcb_send_event(c, 0, s->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    return true;
}
} // namespace

namespace {
quint32 accionAjena = 0; // the X server time of the operator's last key or button anywhere (heard below)

// The later of two X server times (a time wraps after 49 days: told by their difference).
quint32 posterior(quint32 a, quint32 b) { return a == 0 || qint32(b - a) > 0 ? b : a; }
} // namespace

quint32 tiempoAccionOperador() { return posterior(ultimaAccion, accionAjena); }

bool activaVentanaAjena(WId ventana) {
    QWindow *propia = QGuiApplication::focusWindow();
    // An application's request, judged by the time of the operator's last action, here or anywhere on the
    // display (0, no action seen, is the protocol's "now"; a manager that takes 0 as "long ago" refuses
    // it), with this program's active window.
    return pideAlGestor(ventana, "_NET_ACTIVE_WINDOW", 1, tiempoAccionOperador(),
                        propia ? quint32(propia->winId()) : 0);
}

WId ventanaConFoco() {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s) return 0;
    Respuesta<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                             &std::free);
    if (!r) return 0;
    const QList<quint32> clientes = valores(c, s->root, "_NET_CLIENT_LIST");
    // The focus may be on a window inside the client's: its ancestors up to the root.
    for (xcb_window_t w = r->focus; w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != s->root;) {
        if (clientes.contains(w)) return WId(w);
        Respuesta<xcb_query_tree_reply_t> arbol(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!arbol) break;
        w = arbol->parent;
    }
    return 0;
}

bool ventanaActiva(WId ventana) { return ventana != 0 && ventanaActivaAhora() == ventana; }

WId ventanaActivaAhora() {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s) return 0;
    const QList<quint32> a = valores(c, s->root, "_NET_ACTIVE_WINDOW");
    return a.isEmpty() ? 0 : WId(a[0]);
}

bool elevaVentanaAjena(WId ventana, WId sobre) {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    if (!s || ventana == 0) return false;
    const xcb_atom_t restack = atomo(c, "_NET_RESTACK_WINDOW");
    // A pager's request: the manager does it, whatever the focus. Above a sibling: some managers take no
    // request without one (others raise the window above all, whatever the sibling).
    if (restack != XCB_ATOM_NONE && valores(c, s->root, "_NET_SUPPORTED").contains(restack)) {
        if (sobre == 0) {
            const QList<quint32> pila = valores(c, s->root, "_NET_CLIENT_LIST_STACKING");
            for (auto it = pila.rbegin(); it != pila.rend() && sobre == 0; ++it)
                if (*it != quint32(ventana)) sobre = WId(*it);
        }
        return pideAlGestor(ventana, "_NET_RESTACK_WINDOW", 2, uint32_t(sobre), XCB_STACK_MODE_ABOVE);
    }
    // The manager redirects it to itself; with none, the window is raised among its siblings.
    const uint32_t arriba = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, xcb_window_t(ventana), XCB_CONFIG_WINDOW_STACK_MODE, &arriba);
    xcb_flush(c);
    return true;
}

QList<quint32> pilaVentanas() {
    xcb_connection_t *c = conexionX();
    xcb_screen_t *s = c ? pantallaX(c) : nullptr;
    return s ? valores(c, s->root, "_NET_CLIENT_LIST_STACKING") : QList<quint32>();
}

namespace {
// The window manager's changes as they come, read on a connection of its own (the toolkit's own events
// are left as they are): the root's properties, and the requests other programs send it.
struct Vigilancia {
    xcb_connection_t *c = nullptr;
    xcb_window_t raiz = 0;
    xcb_atom_t activa = 0, lista = 0, pila = 0;
    uint8_t xinput = 0; // the opcode of XInput's events, when its raw events are heard
    std::unique_ptr<QSocketNotifier> lee;
    std::function<void()> cambio;
    quint64 actos = 0;
};
Vigilancia *vigilancia = nullptr;

xcb_extension_t extensionXInput = {"XInputExtension", 0};

// Every key and button the operator presses on the display, whatever window takes it (the window
// manager's title bars and its keys too): XInput 2's raw events on the root window. A program hears them
// once it has said it speaks XInput 2. False where the server has no XInput 2.
bool oyeTeclasYBotones(xcb_connection_t *c, xcb_window_t raiz) {
    const xcb_query_extension_reply_t *x = xcb_get_extension_data(c, &extensionXInput);
    if (!x || !x->present) return false;
    // XIQueryVersion 2.0.
    struct {
        uint8_t mayor, menor;
        uint16_t largo, version, revision;
    } version{0, 47, 0, 2, 0};
    iovec partes[4];
    partes[2] = {&version, sizeof version};
    partes[3] = {nullptr, 0};
    const xcb_protocol_request_t pideVersion{2, &extensionXInput, 47, 0};
    const unsigned int n = xcb_send_request(c, XCB_REQUEST_CHECKED, partes + 2, &pideVersion);
    xcb_generic_error_t *error = nullptr;
    void *respuesta = xcb_wait_for_reply(c, n, &error);
    std::free(respuesta);
    if (!respuesta || error) {
        std::free(error);
        return false;
    }
    // XISelectEvents on the root: all master devices, RawKeyPress (13) and RawButtonPress (15).
    struct {
        uint8_t mayor, menor;
        uint16_t largo;
        uint32_t ventana;
        uint16_t mascaras, relleno;
        uint16_t dispositivo, largoMascara;
        uint32_t bits;
    } elige{0, 46, 0, raiz, 1, 0, 1, 1, (1u << 13) | (1u << 15)};
    partes[2] = {&elige, sizeof elige};
    const xcb_protocol_request_t pideEventos{2, &extensionXInput, 46, 1};
    const xcb_void_cookie_t hecho{xcb_send_request(c, XCB_REQUEST_CHECKED, partes + 2, &pideEventos)};
    error = xcb_request_check(c, hecho);
    std::free(error);
    return error == nullptr;
}

// Reads what has come; true when the manager changed something (an act is counted as it is read).
bool lee() {
    Vigilancia &v = *vigilancia;
    bool hubo = false;
    while (xcb_generic_event_t *e = xcb_poll_for_event(v.c)) {
        switch (e->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
            if (p->window == v.raiz) hubo |= p->atom == v.activa || p->atom == v.lista || p->atom == v.pila;
            break;
        }
        case XCB_FOCUS_IN: // a window watched took the keys (the manager's property may say otherwise)
            hubo = true;
            break;
        case XCB_GE_GENERIC: { // a key or a button pressed anywhere
            const auto *g = reinterpret_cast<const xcb_ge_generic_event_t *>(e);
            if (v.xinput != 0 && g->extension == v.xinput) {
                // A raw event: the device id, then the time, right after the event type.
                quint32 t;
                std::memcpy(&t, reinterpret_cast<const char *>(e) + 12, sizeof t);
                accionAjena = posterior(accionAjena, t);
                ++v.actos;
                hubo = true;
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
            // A window activated through a taskbar, a pager or an older tool (source 2, or 0 as wmctrl
            // sends it): the operator's own choice. Programs, ours included, ask with source 1.
            if (m->type == v.activa && m->format == 32 && m->data.data32[0] != 1) {
                ++v.actos;
                hubo = true;
            }
            break;
        }
        default:
            break;
        }
        std::free(e);
    }
    if (xcb_connection_has_error(v.c)) v.lee->setEnabled(false);
    return hubo;
}

void leeCambios() {
    if (lee() && vigilancia->cambio) vigilancia->cambio();
}
void leeCambiosDespues() {
    lee();
    if (vigilancia->cambio) vigilancia->cambio();
}
} // namespace

bool vigilaGestor(std::function<void()> cambio) {
    if (vigilancia) {
        vigilancia->cambio = std::move(cambio);
        return true;
    }
    xcb_connection_t *propia = conexionX();
    xcb_screen_t *s = propia ? pantallaX(propia) : nullptr;
    if (!s) return false;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    vigilancia = new Vigilancia;
    Vigilancia &v = *vigilancia;
    v.c = c;
    v.raiz = s->root;
    v.activa = atomo(propia, "_NET_ACTIVE_WINDOW");
    v.lista = atomo(propia, "_NET_CLIENT_LIST");
    v.pila = atomo(propia, "_NET_CLIENT_LIST_STACKING");
    v.cambio = std::move(cambio);
    // The root's properties, and the requests sent to it (the manager alone redirects them; any client
    // may hear them).
    const uint32_t mascara = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, v.raiz, XCB_CW_EVENT_MASK, &mascara);
    if (oyeTeclasYBotones(c, v.raiz)) v.xinput = xcb_get_extension_data(c, &extensionXInput)->major_opcode;
    xcb_flush(c);
    v.lee = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(v.lee.get(), &QSocketNotifier::activated, v.lee.get(), leeCambios);
    return true;
}

void vigilaFoco(WId ventana) {
    if (!vigilancia || ventana == 0) return;
    const uint32_t mascara = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(vigilancia->c, xcb_window_t(ventana), XCB_CW_EVENT_MASK, &mascara);
    xcb_flush(vigilancia->c);
}

quint64 actosAjenos() {
    if (!vigilancia) return 0;
    // What the server has sent already counts (the press that made this program act may be among it);
    // a change read here is handled from the event loop.
    if (lee()) QMetaObject::invokeMethod(vigilancia->lee.get(), leeCambiosDespues, Qt::QueuedConnection);
    return vigilancia->actos;
}
