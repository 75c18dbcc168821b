#pragma once
// The customer search options OpcClien (EligeOpcionCliente): seven rows of a label, a box and a
// button; the accepted row goes to Tag (its button's caption) and to filaElegida.
#include "shared/dialog_base.h"

class QLabel;
class QLineEdit;
class QPushButton;

class OpcClien : public VentanaDialogo {
    Q_OBJECT
public:
    OpcClien();
    enum Fila { Telefono, Codigo, Letras, Alta, Pedidos, Cumpleanios, Maestro };
    // Whether a row accepts the text of its box.
    static bool aceptaFila(int fila, const QString &texto);

    QLabel *Label1;
    QLabel *Label2[7];
    QLineEdit *Text1[7];
    QPushButton *Command1[7];
    QPushButton *Command2;
    // The accepted row, -1 while none (the caller's preset of the code sets Codigo).
    int filaElegida = -1;

    void carga() override;
    void activa() override;
    void desactiva() override;
    bool teclaPrevia(QKeyEvent *k) override;
    void Command1_Click(int fila);
    void cancela();
    // The caller's preset of a direct lookup by code: no activation runs.
    void presetCodigo(const QString &codigo);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
