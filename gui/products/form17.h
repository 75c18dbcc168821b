#pragma once
// The shift and cashier window Form17: the shift number, the cashier name NombreCajero (the text of
// Combo2) and eleven yes/no station options, stored in opc-caje.dat; the number of shifts from catt.dat
// and the cashier list cajeros.txt. No command shows it: the customer windows read NombreCajero.
#include "shared/dialog_base.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class VentanaForm17 : public VentanaDialogo {
    Q_OBJECT
public:
    VentanaForm17();

    QLabel *Label1[14];
    QLineEdit *Text1[12];
    QComboBox *Combo2;
    QPushButton *Command3, *Command4;
    QTimer *Timer1;

    int CantTurnos = 2;
    QString DirTurno;
    QString RespuestasValidas;
    bool Modificado = false;

    void carga() override;
    void activa() override;
    void desactiva() override;
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return true; }

    void Command3_Click(); // "&Aprueba"
    void Command4_Click(); // "&Editar Cajeros"
    void GrabaOpciones();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Text1_Change(int k);
    void avisoDatoInvalido();
};

// Makes the window the source of NombreCajero (its first read loads the window).
void instalaNombreCajero();
