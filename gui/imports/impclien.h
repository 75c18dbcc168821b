#pragma once
// The customer import ImpClien (ImportaClientes): the import grid with the twelve customer fields; its
// import rebuilds clientes.d2 from the cut lines.
#include "grilla_ventana.h"
#include "imports/importacion.h"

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
// The lines written with an unreadable character stored as "?" (none: empty).
QString MensajeIlegibles(const Ventana &v, int ilegibles);
// What the check before the write tells: the refusal or the doubt (over half of the lines or not),
// and the counts.
QString MensajeControl(const Ventana &v, const ResultadoImportacion &c, int maximo);
