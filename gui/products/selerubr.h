#pragma once
// The category window SeleRubr (EligeRubros): the category list twice, one per reservation type; the
// choices go to tlaf.dat; the category file is edited in the text editor.
#include "shared/dialog_base.h"

class QLabel;
class QListWidget;
class QPushButton;

class VentanaSeleRubr : public VentanaDialogo {
    Q_OBJECT
public:
    VentanaSeleRubr();

    QLabel *Label1[2];
    QListWidget *List1[2];
    QPushButton *Command1[3]; // 0 approve, 1 cancel, 2 edit the category file

    void carga() override;
    void activa() override; // LeeRubros
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; }

    void GrabaRubros();  // Command1(0)
    void Cancela();      // Command1(1)
    void EditaRubros();  // Command1(2)

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
};
