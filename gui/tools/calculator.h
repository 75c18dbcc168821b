#pragma once
// The desk calculator Calculator: a small modeless window with a display, a keypad, a memory and a
// paper tape, the same in both programs. The arithmetic is MotorCalculadora's; the window forwards
// keys and clicks, shows the state and keeps the tape, memory and place in the data directory.
#include "shared/dialog_base.h"
#include "tools/calculadora.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class QWindow;
class MarcoForma;

class Calculator : public VentanaDialogo {
    Q_OBJECT
public:
    Calculator();

    QPushButton *Command3D1;   // close
    QPushButton *Command7;     // "?": author box
    QPushButton *Command3D2;   // print the tape
    QPushButton *Command3D3;   // clear the tape
    QPushButton *Command3D16;  // copy the selected value
    QListWidget *List1;        // the tape
    QPushButton *Command3D7;   // memory clear
    QPushButton *Command3D4;   // memory subtract
    QPushButton *Command3D5;   // memory add
    QPushButton *Command1;     // memory recall (its caption is the memory)
    QPushButton *Command2;     // re-entry (its caption is the re-entry value)
    QLabel *Label1;            // the indicator
    QLabel *Readout;           // the display
    QPushButton *Number[10];
    QPushButton *Deciml;
    QPushButton *Cancel;       // "C"
    QPushButton *CancelEntry;  // "E"
    QPushButton *Operator[5];  // "/", "+", "X", "-", "="
    QPushButton *Percent;
    MarcoForma *Shape1;

    MotorCalculadora motor;
    // 1 when the calculator has a host program: closing it then only hides it. Set at every activation.
    int HayAnfitrion = 0;
    // Held by the program that opened it (MuestraCalculator), so that another program's calculator
    // deleting the shared host file does not make this one end its program.
    bool abiertaPorAnfitrion = false;
    int tema = 1; // the colour theme 1 to 5 of the last activation

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    // The commands, as their clicks run them.
    void Command3D1_Click();    // close: saved, hidden (or the program ends without a host)
    void Command3D2_Click();    // print the tape
    void Command3D3_Click();    // clear the tape
    void Command3D16_Click();   // copy the selected value
    void List1_DblClick();      // re-enter the selected line
    void copiaRenglon();        // Ctrl+Insert on the tape

    // The window shows the engine's state: display, indicator, memory and re-entry captions, new tape lines.
    void muestra();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void cierra();
    void aplicaTema(int t);
    void enfocaIgual();
    void accion(const std::function<void()> &f, bool enfoca = true);
    bool recienMostrada_ = false;
    QPointer<QWindow> anterior_;
};
