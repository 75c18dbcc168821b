#include "form2.h"

#include "base/colors.h"

Form2::Form2() {
    setObjectName("Form2");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
}

void Form2::cubre(const QColor &color) {
    ponFondo(this, color);
    showMaximized();
}
