#pragma once
// The customer window DatosCliente as far as the start-up of the reservation program touches it: its
// controls and its load step (captions, centred at its design size). The start-up hides Combo1.
#include "base/window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

class VentanaDatosCliente : public Ventana {
    Q_OBJECT
public:
    VentanaDatosCliente();
    void carga() override;

    QLineEdit *Text1[12];
    QLabel *Label1[12], *Image1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command7;
    QScrollBar *HScroll1;
    QTimer *Timer1;
    QComboBox *Combo1;
    QListWidget *List1;
};
