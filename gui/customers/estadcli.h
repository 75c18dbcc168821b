#pragma once
// The consumption statistics window EstadCli (MuestraConsumos): the customer's consumption lines with
// their count and total, paging by entry header, the articles view, the clipboard copy, and the
// print (ImprimeConsumos, ImprimeLinea) and the chart (GraficaConsumos) of the list.
#include "shared/dialog_base.h"

#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class EstadCli : public VentanaDialogo {
    Q_OBJECT
public:
    EstadCli();
    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    QListWidget *List1, *List2, *List3;
    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;

    QString CodigoCliente;
    QString MarcaTotal;
    QString DispositivoImpresora;
    QList<float> MedidasFormulario = QList<float>(10, 0.0f);
    bool Imprimiendo = false;
    bool CancelaImpresion = false;
    bool ImprimeParcial = false;
    double LimiteImpresion = 0; // the width a printed line may take, in twips
    int PosicionFuente = 0;
    QString LugarError;

    void Articulos();
    void PgUp();
    void PgDn();
    void Continuar();
    void CopiaSeleccion();
    void ImprimeConsumos();
    void imprimeConsumos(); // the print itself, once no other one runs
    void Parcial();
    void ImprimeLinea(const QString &texto);
    void GraficaConsumos();

private:
    void RegistraErrorConsumos(int numero, const QString &descripcion);
    void imprime();
    bool cargadaEnEstaMuestra_ = false; // the list of this showing is loaded: later activations keep it
};

// The caller's three steps: the heading's first line, the customer number as Tag, the modal showing.
void MuestraConsumos(const QString &encabezado, const QString &codigoCliente);
