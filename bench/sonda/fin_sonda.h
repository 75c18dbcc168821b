#pragma once
// How a start-up probe ends: as soon as the named window has been shown and has had one pass of the
// event loop (its first paint). With SONDA_EXPOSICION=1 the probe waits instead for the window to be
// exposed, which under X is when it maps.
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <unistd.h>

namespace sonda {

class FinAlMostrarse : public QObject {
public:
    explicit FinAlMostrarse(const char *nombre) : nombre_(nombre) {
        const char *e = std::getenv("SONDA_EXPOSICION");
        exposicion_ = e && *e == '1';
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (hecho_) return false;
        if (e->type() == QEvent::Show && !ventana_) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w->isWindow() && w->objectName() == nombre_) {
                ventana_ = w;
                if (!exposicion_) termina();
            }
        } else if (exposicion_ && ventana_ && e->type() == QEvent::Expose && o == ventana_->windowHandle() &&
                   ventana_->windowHandle()->isExposed()) {
            termina();
        }
        return false;
    }

private:
    void termina() {
        hecho_ = true;
        // The start-up's wait for the next whole second lets events run: the first pass ends it.
        QTimer::singleShot(0, [] { ::_exit(0); });
    }
    QString nombre_;
    QWidget *ventana_ = nullptr;
    bool exposicion_ = false;
    bool hecho_ = false;
};

} // namespace sonda
