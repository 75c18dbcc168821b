// Whether the X display that DISPLAY names answers: exit 0 when a connection to it opens, 1 when it does
// not (no server there, or the server refuses this user). scripts/run.sh asks it before it starts the
// program, which on an unreachable display would abort inside Qt.
//   verifica_pantalla --espera-ventana: once connected, prints "listo" and waits until a top-level window
//   of any program maps on the display, then exits 0 (the start-up benchmark times a start by it).
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int esperaVentana(xcb_connection_t *c) {
    xcb_screen_t *pantalla = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, pantalla->root, XCB_CW_EVENT_MASK, &mascara);
    // A round trip: the server has the selection before "listo" is read.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::puts("listo");
    std::fflush(stdout);
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        const bool mapa = (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                          !reinterpret_cast<xcb_map_notify_event_t *>(e)->override_redirect;
        std::free(e);
        if (mapa) return 0;
    }
    return 1;
}
} // namespace

int main(int argc, char **argv) {
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(c);
    if (error) std::fprintf(stderr, "no X display answers (xcb error %d)\n", error);
    const int codigo = error                                                           ? 1
                       : argc > 1 && std::strcmp(argv[1], "--espera-ventana") == 0 ? esperaVentana(c)
                                                                                     : 0;
    xcb_disconnect(c);
    return codigo;
}
