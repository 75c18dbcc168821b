#pragma once
// The viewer's backdrop Form2: a window without controls that covers the screen while the main
// window lays itself out, so that the rearrangement is not seen piece by piece.
#include "base/window.h"

class Form2 : public Ventana {
    Q_OBJECT
public:
    Form2();
    // Shown maximised over the screen of 'sobre', in the given colour, without taking the focus: at
    // that size and in that colour from the moment it maps.
    void cubre(const QColor &color, const QWidget *sobre);
};
