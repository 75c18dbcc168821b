#include "form2.h"

#include "base/colors.h"
#include "base/pintado.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

Form2::Form2() {
    setObjectName("Form2");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    limite_ = new QTimer(this);
    limite_->setSingleShot(true);
    connect(limite_, &QTimer::timeout, this, &Form2::retira);
}

void Form2::cubre(const QColor &color, const QWidget *sobre) {
    ponFondo(this, color);
    ponFondoNativo(this, color);
    // Placed over the whole work area before it maps, so that maximising it changes nothing.
    if (const QScreen *p = sobre && sobre->screen() ? sobre->screen() : QGuiApplication::primaryScreen())
        setGeometry(p->availableGeometry());
    showMaximized();
}

void Form2::retiraTrasPintar(QWidget *ventana, int limiteMs) {
    if (espera_) espera_->removeEventFilter(this);
    espera_ = nullptr;
    // A window on its way to the screen (its first layout runs before it is visible) is waited for; one
    // that is hidden is not.
    if (!ventana || ventana->isHidden() || ventana->isMinimized() || isHidden()) {
        retira();
        return;
    }
    espera_ = ventana;
    ventana->installEventFilter(this);
    limite_->start(limiteMs);
}

bool Form2::eventFilter(QObject *o, QEvent *e) {
    if (o == espera_ && e->type() == QEvent::Paint) {
        espera_->removeEventFilter(this);
        espera_ = nullptr;
        // After the paint the picture goes to the window system; the backdrop leaves after that.
        QTimer::singleShot(0, this, [this] {
            if (!espera_) retira();
        });
    }
    return false;
}

void Form2::retira() {
    limite_->stop();
    if (espera_) espera_->removeEventFilter(this);
    espera_ = nullptr;
    hide();
}
