#pragma once
// The customer window DatosCliente (EditaCliente): shows customer Command1's Tag, creates one under
// that number when Command3's Tag is "Alta", browses, saves, flags the birthday and assigns the
// delivery sector. Its Tag is "1" from the close of a statistics window opened here until the window
// next loses activation; a reload in that time hides Buscar and Cancela.
#include "customers/sectores.h"
#include "shared/dialog_base.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

class VentanaDatosCliente : public VentanaDialogo {
    Q_OBJECT
public:
    VentanaDatosCliente();
    void carga() override;
    void activa() override;
    void desactiva() override;
    bool teclaPrevia(QKeyEvent *k) override;

    QLineEdit *Text1[12];
    QLabel *Label1[12], *Image1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command7;
    QScrollBar *HScroll1;
    QTimer *Timer1;
    QComboBox *Combo1;
    QListWidget *List1;

    // The caller's slots (the system's Tags).
    QString Command1Tag; // number in; the number or "Anular" (or "Ocupado": another station took it) out
    QString Command2Tag; // phone pre-fill of a new customer
    QString Command3Tag; // "Alta": a new customer

    int ClienteActual = 0;
    bool Modificado = false;
    bool Cargado = false;
    int CantClientes = 0;
    ConfiguracionSectores sectores;

    void cargaCliente(bool forzada);
    void Aprueba();
    void Cancela();
    void FechaAlta();
    void Buscar();
    void AsignaSector();
    void eligeSector(const QString &entrada);
    void Timer1_Timer();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool cargando_ = false; // program changes of the boxes do not count as changes of the customer
    bool fallida_ = false;  // the last load failed and was reported: not repeated at each activation
    bool nuevo_ = false;    // the customer shown is a new one, saved under a newly taken number
};
