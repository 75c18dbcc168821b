#pragma once
// The customer selection SelecCli (EligeCliente): in scan mode it lists the customers whose name,
// address or phones hold a text; in list mode (Tag "dd/mm") it shows the caller's lines. The chosen
// customer's code (its line's first five characters) comes back in Command1's Tag.
#include "shared/dialog_base.h"

class QListWidget;
class QProgressBar;
class QPushButton;

class SelecCli : public VentanaDialogo {
    Q_OBJECT
public:
    SelecCli();
    QListWidget *List1;
    QPushButton *Command1, *Command2, *Command3;
    QProgressBar *Panel3D1;

    // Inputs and result (the system's Tags of the controls).
    QString List1Tag;    // scan bound
    QString Command1Tag; // search text in, result out

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;
    void aprueba();
    void busca();
    void cancela();

protected:
    void hideEvent(QHideEvent *e) override;

private:
    void escoge(const QList<int> &filas);
};
