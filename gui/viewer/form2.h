#pragma once
// The viewer's backdrop Form2: a window without controls that covers the screen while the main
// window lays itself out, so that the rearrangement is not seen piece by piece.
#include "base/window.h"

#include <QPointer>

class QTimer;

class Form2 : public Ventana {
    Q_OBJECT
public:
    Form2();
    // Shown maximised over the screen of 'sobre', in the given colour, without taking the focus: at
    // that size and in that colour from the moment it maps.
    void cubre(const QColor &color, const QWidget *sobre);
    // Hidden once 'ventana' (the window it covers for) has been painted after this call, on the next
    // turn of the event loop, when the window system has its picture; at the latest after 'limiteMs'.
    // Hidden at once when that window is hidden.
    void retiraTrasPintar(QWidget *ventana, int limiteMs = 1000);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void retira();
    QPointer<QWidget> espera_;
    QTimer *limite_ = nullptr;
};
