/*
 * Lets SIGTERM, SIGINT and SIGHUP end the event loop through a pipe. The handler only writes one
 * byte to the non-blocking writing end. A QSocketNotifier on the reading end runs in the event
 * loop, empties the pipe, records the request and calls exit(0).
 */
#include "fin_por_senal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int tubo[2] = {-1, -1};
bool pedido = false;

extern "C" void alRecibir(int) {
    const int guardado = errno;
    const char b = 1;
    // errno is restored so that the interrupted code sees its own value.
    [[maybe_unused]] const ssize_t n = ::write(tubo[1], &b, 1); // a full pipe already holds a notice
    errno = guardado;
}
} // namespace

void instalaFinPorSenal() {
    if (tubo[0] >= 0 || !QCoreApplication::instance()) return;
    if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) {
        tubo[0] = tubo[1] = -1;
        return;
    }
    auto *aviso = new QSocketNotifier(tubo[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
        char b[64];
        // Every queued byte is read, so several signals give one exit; the read end is
        // non-blocking, so the loop stops once the pipe is empty.
        while (::read(tubo[0], b, sizeof b) > 0) {
        }
        pedido = true;
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = alRecibir;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

bool finPorSenalPedido() { return pedido; }
