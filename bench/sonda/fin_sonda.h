#pragma once
// How a start-up probe ends: as soon as the named window has been shown and has had one pass of the
// event loop (its first paint). With SONDA_EXPOSICION=1 the probe waits instead for the window to be
// exposed, which under X is when it maps.
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace sonda {

// With SONDA_MEMORIA=1: the peak resident size, "VmHWM: n kB" as the kernel gives it, on stdout.
inline void informaMemoria() {
    const char *e = std::getenv("SONDA_MEMORIA");
    if (!e || *e != '1') return;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char linea[256];
        while (std::fgets(linea, sizeof linea, f))
            if (std::strncmp(linea, "VmHWM:", 6) == 0) std::fputs(linea, stdout);
        std::fclose(f);
    }
    std::fflush(stdout);
}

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
        QTimer::singleShot(0, [] {
            informaMemoria();
            ::_exit(0);
        });
    }
    QString nombre_;
    QWidget *ventana_ = nullptr;
    bool exposicion_ = false;
    bool hecho_ = false;
};

} // namespace sonda
