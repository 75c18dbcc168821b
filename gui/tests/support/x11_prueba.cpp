#include "x11_prueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
template <class T> using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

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
    Respuesta<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atomo(nombre), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                               nullptr),
        &std::free);
    if (!r) return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QList<quint32> valoresX(xcb_window_t w, const char *nombre) {
    const QByteArray b = propiedadX(w, nombre);
    QList<quint32> v(b.size() / 4);
    std::memcpy(v.data(), b.constData(), size_t(v.size()) * 4);
    return v;
}

MarcoX marcoX(const QWidget *w) {
    MarcoX m;
    xcb_connection_t *c = conexionX();
    const auto id = xcb_window_t(w->winId());
    Respuesta<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return m;
    const QList<quint32> e = valoresX(id, "_NET_FRAME_EXTENTS");
    Respuesta<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    Respuesta<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, raizX(), 0, 0), nullptr), &std::free);
    if (e.size() != 4 || !g || !t) return m;
    m.ventana = QRect(t->dst_x, t->dst_y, g->width, g->height);
    m.izquierda = int(e[0]);
    m.derecha = int(e[1]);
    m.arriba = int(e[2]);
    m.abajo = int(e[3]);
    return m;
}

bool esperaCorriendo(const std::function<bool()> &hecho, int ms) {
    QElapsedTimer t;
    t.start();
    while (!hecho()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
