#pragma once
// The customer import ImpClien (ImportaClientes): the import grid with the twelve customer fields; its
// import rebuilds clientes.d2 from the cut lines.
#include "grilla_ventana.h"

class VentanaImpClien : public VentanaGrilla {
    Q_OBJECT
public:
    VentanaImpClien();
    void carga() override;
    void GrabaImportacion() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

class VentanaImpMenu : public VentanaGrilla {
    Q_OBJECT
public:
    VentanaImpMenu();
    void carga() override;
    void GrabaImportacion() override; // GrabaMenu

protected:
    void closeEvent(QCloseEvent *e) override;
};

// The yellow message of lines whose code was out of range (none: empty).
QString MensajeSaltados(const Ventana &v, int saltados, int maximo);
