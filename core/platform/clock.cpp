#include "clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < espera) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(qMin<qint64>(5, qMax<qint64>(1, espera - t.elapsed())));
    }
}
