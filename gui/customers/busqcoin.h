#pragma once
// The match list BusqCoin (EligeCoincidencia): lines placed by a caller, exported to the listing
// viewer, printed whole or in part, or one picked and returned in Tag.
#include "shared/dialog_base.h"

class QListWidget;
class QPushButton;

class BusqCoin : public VentanaDialogo {
    Q_OBJECT
public:
    BusqCoin();
    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    QListWidget *List1;
    QPushButton *Command1, *Command2, *Command3, *Command4;

    void Elige();
    void Exportar();
    void Imprime();
    void ImprimeParcial();
    void Continuar();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

// Shows the lines and gives the picked one, "" when the operator left without a pick.
QString EligeCoincidencia(const QStringList &lineas);
