#pragma once
// The directories window CompInfo: a hidden holder of the data directories of this workstation.
// Its load step lays it out and shows the rows that the program uses (DirMenu, DirClientes, DirMesas
// and the five others); no command of the program shows it.
#include "base/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

class VentanaCompInfo : public Ventana {
    Q_OBJECT
public:
    VentanaCompInfo();
    void carga() override; // CargaDirectorios

    QLabel *Label1[8], *Label2;
    QLineEdit *Text1[8]; // text: the row as edited; Tag (property "Tag"): the row in use
    QPushButton *Command3[8], *Command1, *Command2, *Command4;

    bool DirectoriosCambiados = false;

    void CambiaDirectorio(int i); // Command3(i)
    void GrabaDirectorios();      // Command1
    void Command2_Click();        // cancel, also Esc
    void Command4_Click();        // the product directory for all rows
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; }

    QString DirMenu() const;
    QString DirClientes() const;
    QString DirMesas() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override;
};
