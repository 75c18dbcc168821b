#include "espera_ventanas.h"

#include "base/window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <thread>

namespace {
thread_local EsperaVentanas *esperaDelHilo = nullptr;

int fuera(int s) {
    int n = 0;
    return ::ioctl(s, SIOCOUTQ, &n) == 0 ? n : -1;
}
int dentro(int s) {
    int n = 0;
    return ::ioctl(s, SIOCINQ, &n) == 0 ? n : -1;
}
} // namespace

EsperaVentanas::EsperaVentanas() : latido_(Reloj::now().time_since_epoch().count()) {}

EsperaVentanas::~EsperaVentanas() {
    for (auto &[k, v] : vistas_)
        if (v.socket >= 0) ::close(v.socket);
}

EsperaVentanas *EsperaVentanas::delHilo() { return esperaDelHilo; }

void lateDelHilo() {
    if (esperaDelHilo) esperaDelHilo->late();
}

bool EsperaVentanas::vigente() {
    std::lock_guard l(m_);
    return !listo_ && !abandonado_;
}

bool EsperaVentanas::cortada() {
    std::lock_guard l(m_);
    return cortado_;
}

void EsperaVentanas::vigila(const void *conexion, int socket) {
    std::lock_guard l(m_);
    Vista &v = vistas_[conexion];
    if (v.socket >= 0) ::close(v.socket);
    v = {socket, fuera(socket), dentro(socket)};
}

void EsperaVentanas::suelta(const void *conexion) {
    std::lock_guard l(m_);
    const auto i = vistas_.find(conexion);
    if (i == vistas_.end()) return;
    if (i->second.socket >= 0) ::close(i->second.socket);
    vistas_.erase(i);
}

// Bytes the server took of what was written to it (the socket's send queue went down) or sent (its receive
// queue went up) since the last look are a sign of life.
void EsperaVentanas::mira() {
    std::lock_guard l(m_);
    bool vida = false;
    for (auto &[k, v] : vistas_) {
        const int f = fuera(v.socket), d = dentro(v.socket);
        if ((f >= 0 && f < v.fuera) || d > v.dentro) vida = true;
        v.fuera = f;
        v.dentro = d;
    }
    if (vida) late();
}

// At the deadline (under 'm_'): the work's waits on its sockets end now.
void EsperaVentanas::corta() {
    for (auto &[k, v] : vistas_)
        if (v.socket >= 0) ::shutdown(v.socket, SHUT_RDWR);
}

namespace {
constexpr int NotaLenta = 2000; // how long a wait goes before the operator reads that the server is slow

// The note that the print server is slow, over the window that waits; it goes when the wait ends.
class NotaServidorLento {
public:
    explicit NotaServidorLento(int limiteMs) : fin_(NotaLenta), limite_(limiteMs) {}
    ~NotaServidorLento() {
        if (!nota_) return;
        nota_->hide();
        nota_->deleteLater();
    }
    NotaServidorLento(const NotaServidorLento &) = delete;
    NotaServidorLento &operator=(const NotaServidorLento &) = delete;
    void mira() {
        if (nota_ || !fin_.hasExpired() || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
        nota_ = new QLabel(textoServidorLento(limite_));
        nota_->setObjectName(QStringLiteral("notaServidorLento"));
        nota_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus);
        nota_->setAttribute(Qt::WA_ShowWithoutActivating);
        nota_->setFrameStyle(QFrame::Box | QFrame::Plain);
        nota_->setMargin(8);
        nota_->adjustSize();
        if (const QWidget *w = QApplication::activeWindow()) {
            const QRect r = w->frameGeometry();
            nota_->move(r.center().x() - nota_->width() / 2, r.top() + r.height() / 3);
        }
        nota_->show();
    }

private:
    QDeadlineTimer fin_;
    int limite_;
    QPointer<QLabel> nota_;
};

constexpr int CursorTras = 100; // milliseconds
// How long the work may still take once its sockets were shut down at the deadline: it ends its requests
// at once, and tidies up what it left on the server (a job asked for and not sent is cancelled).
constexpr std::chrono::milliseconds Gracia{1000};
} // namespace

bool esperaConVentanas(std::function<void()> trabajo, int limiteMs, std::function<void()> tarde) {
    using Reloj = EsperaVentanas::Reloj;
    auto e = std::make_shared<EsperaVentanas>();
    const bool ventanas = qApp && QThread::currentThread() == qApp->thread();
    if (ventanas) e->despertador_ = QAbstractEventDispatcher::instance();
    std::thread([e, trabajo = std::move(trabajo), tarde = std::move(tarde)]() mutable {
        esperaDelHilo = e.get();
        trabajo();
        esperaDelHilo = nullptr;
        bool avisa;
        {
            std::lock_guard l(e->m_);
            e->listo_ = true;
            avisa = e->abandonado_ && tarde;
            e->cv_.notify_all();
            if (!e->abandonado_ && e->despertador_) e->despertador_->wakeUp();
        }
        if (avisa && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(tarde), Qt::QueuedConnection);
    }).detach();
    const auto limite = std::chrono::milliseconds(limiteMs);
    bool cursor = false, listo = false;
    const QDeadlineTimer conCursor(CursorTras);
    std::optional<Reloj::time_point> cortada; // when the deadline passed
    NotaServidorLento nota(limiteMs);
    // The window thread sleeps in its event loop until an event comes, the work ends (it wakes the
    // loop) or the look at the bound is due.
    QTimer mira;
    if (e->despertador_) mira.start(50);
    for (;;) {
        e->mira();
        {
            std::unique_lock l(e->m_);
            if (!e->despertador_) e->cv_.wait_for(l, std::chrono::milliseconds(5), [&] { return e->listo_; });
            listo = e->listo_;
            // No sign of life within the bound: the server does not answer, and the work's waits on it end;
            // the work then has a short while to end by itself (its own account of what it did stands),
            // or is given up.
            if (!listo && !cortada && Reloj::now() - e->ultimo() > limite) {
                cortada = Reloj::now();
                e->cortado_ = true;
                e->corta();
            }
            if (listo || (cortada && Reloj::now() - *cortada > Gracia)) {
                e->abandonado_ = !listo;
                e->cv_.notify_all();
                break;
            }
        }
        // Work done within a tenth of a second shows no wait cursor.
        if (!cursor && qApp && conCursor.hasExpired()) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            cursor = true;
        }
        nota.mira();
        if (e->despertador_)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        else
            dejaCorrerVentanas();
    }
    if (cursor) QGuiApplication::restoreOverrideCursor();
    return listo;
}
