#pragma once
// The card window TarjCred (EditaTarjeta): the payment card of the customer in its Tag, read at each
// showing and saved by "&Aprueba" when a box was changed. A stored card number is shown masked but
// for its last four digits, and the verification code is never stored.
#include "shared/dialog_base.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class TarjCred : public VentanaDialogo {
    Q_OBJECT
public:
    TarjCred();
    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; }

    QLineEdit *Text1[4];
    QLabel *Label1[4], *Label2, *Picture1;
    QFrame *Panel3D1;
    QPushButton *Command1, *Command2, *Command3;

    bool Modificado = false;
    QString LugarError;

    void Aprueba();
    void Cancela();
    void FormaDePago();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool cargando_ = false;
    bool numeroTecleado_ = false; // the number box was typed into: it no longer holds the mask
    bool cargaFallida_ = false;   // the boxes may hold part of a record: nothing is written back
};

// The customer window's hand-off: the card window for that customer number, modal.
void EditaTarjeta(const QString &numeroCliente);
