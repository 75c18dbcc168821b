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

// A command button named and placed in twips that never acts as the window's default button; with
// 'renglones', its caption wraps.
QPushButton *botonComando(QWidget *padre, const QString &nombre, const QString &caption, double izq, double arriba,
                          double ancho, double alto, bool renglones = false);
