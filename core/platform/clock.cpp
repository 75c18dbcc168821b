#include "clock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
std::function<QDateTime()> fuenteReloj;
}

namespace Reloj {
QDateTime ahora() { return fuenteReloj ? fuenteReloj() : QDateTime::currentDateTime(); }
QDate hoy() { return ahora().date(); }
void fija(std::function<QDateTime()> fuente) { fuenteReloj = std::move(fuente); }
} // namespace Reloj

void EsperaSegundos(int segundos) {
    if (segundos <= 0) return;
    // The deadline is whole seconds of the time of day: the fraction of the current second counts.
    const int msEnSegundo = QTime::currentTime().msec();
    const qint64 espera = qint64(segundos) * 1000 - msEnSegundo;
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QThread::msleep(qMax<qint64>(0, espera));
        return;
    }
    // Events are handled as they come, not at the next turn of a polling sleep; the timer wakes the
    // wait at the deadline.
    QTimer tope;
    tope.setSingleShot(true);
    tope.setTimerType(Qt::PreciseTimer);
    tope.start(int(qMax<qint64>(0, espera)));
    while (tope.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
