#include "form2.h"

#include "base/colors.h"
#include "base/pintado.h"

#include <QGuiApplication>
#include <QScreen>

Form2::Form2() {
    setObjectName("Form2");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
}

void Form2::cubre(const QColor &color, const QWidget *sobre) {
    ponFondo(this, color);
    ponFondoNativo(this, color);
    // Placed over the whole work area before it maps, so that maximising it changes nothing.
    if (const QScreen *p = sobre && sobre->screen() ? sobre->screen() : QGuiApplication::primaryScreen())
        setGeometry(p->availableGeometry());
    showMaximized();
}
