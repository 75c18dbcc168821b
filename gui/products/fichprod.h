#pragma once
// The product window FichProd (EditaProducto): one product of menu.dat at a time, moved over with the
// scroll bar, "+" and "-", saved when the operator leaves a changed product or approves.
#include "products/ficha.h"
#include "shared/dialog_base.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

class VentanaFichProd : public VentanaDialogo {
    Q_OBJECT
public:
    VentanaFichProd();

    QLabel *Label2, *Label1[10], *Label3, *Label8;
    QLineEdit *Text3, *Text1[9];
    QScrollBar *HScroll1;
    QPushButton *Command3D1, *Command2, *Command1;
    QTimer *Timer1;
    QListWidget *List2; // the category list, hidden

    bool FichaCambiada = false;
    int CantProductos = 0;

    void carga() override;
    void activa() override; // MuestraFicha
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; } // F1 is handled with the reload after it

    void GrabaFicha();
    void BuscaCodigoLibre();
    void Command2_Click(); // approve
    void Command1_Click(); // close without saving
    void muestraAyudaFlotante();
    int codigoMostrado() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void navega(int codigo);
    void HScroll1_Change(int valor);
    QStringList rubros() const;
    CamposFicha campos() const;
    bool llenando_ = false;
    RegProducto leido_;
};
