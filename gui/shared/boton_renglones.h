#pragma once
// A command button whose caption wraps at blanks to fit its width, as the system's buttons do.
#include <QMargins>
#include <QPushButton>

class BotonRenglones : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *e) override;
    // The room the caption keeps from each edge of the button.
    QMargins margenes{4, 3, 4, 3};
};
