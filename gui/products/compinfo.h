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

    QString DirMenu() const;
    QString DirClientes() const;
    QString DirMesas() const;
};
