#pragma once
// The help window AyuForm: the index of a help file on the left, one topic's page on the right, a
// search box with its history, printing and copying. Its load step IniciaSesion establishes the
// program-wide settings, so the first read of a setting loads it (see instalaAyuda).
#include "base/window.h"

#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class AyuForm : public Ventana {
    Q_OBJECT
public:
    AyuForm();

    QListWidget *List1;  // index
    QListWidget *List2;  // page
    QLabel *Label1;      // line number in the index
    QLabel *Label2;      // line number in the page
    QLabel *Label3;      // hover text
    QLabel *Image1;      // lit indicator picture (hidden)
    QLabel *Image2;      // unlit indicator picture (hidden)
    QLabel *Image3;      // indicator of the index
    QLabel *Image4;      // indicator of the page
    QPushButton *Command1, *Command2;   // next, previous topic
    QPushButton *Command14, *Command15; // page up, page down
    QPushButton *Command3;              // find next
    QPushButton *Command3D2;            // close
    QPushButton *Command3D3;            // print
    QPushButton *Command3D4;            // go to the search box
    QPushButton *Command3D9;            // switch the page font
    QComboBox *Combo1;                  // search box with history
    QTimer *Timer1;                     // hides the hover text

    enum Lista { Ninguna, Indice, Pagina };

    QString TemaActual;
    int CantTemas = 0;
    int AnchoRenglon = 50;
    QString LetraPagina = "Lucida Console";
    Lista ListaActiva = Ninguna;
    int InicioBusqueda = 0;
    bool SigueBusqueda = false;
    int CuentaEtiqueta = 0;

    // The load step: settings, scaling, caption and layout.
    void carga() override;
    void IniciaSesion();
    bool sesionIniciada() const { return sesionIniciada_; }
    void activa() override;
    void desactiva() override;
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; }

    // Each opening: builds the index from the help file "ayuda." + ExtAyuda and opens topic
    // TemaAyuda. False when the window has hidden itself (the help file is missing).
    bool Abre();
    void CargaPagina();
    void AbreEntrada(); // the index's current line
    void TemaSiguiente();
    void TemaAnterior();
    void PaginaArriba();
    void PaginaAbajo();
    void CambiaLetra();
    void BuscaEnter();
    void BuscaTexto();
    void BuscaSiguiente();
    void Imprime();
    void Copia();
    void Cierra();
    void ActivaLista(Lista l);
    void Timer1_Timer();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void disena();
    void ponLetraPagina(const QString &letra);
    void enfoca(QListWidget *lista);
    void etiquetasTecla();
    void etiquetaLista(QListWidget *lista);
    void muestraEtiqueta(QWidget *control);
    QString leyendaDe(QWidget *control) const; // the hover label's text ("" for a control without one)
    void cierraPorFalta();
    QStringList lineasDe(const QListWidget *lista) const;
    QStringList paginaQueCabe(const QStringList &lineas) const;

    bool sesionIniciada_ = false;
    bool oculta_ = false;
    double tamanoLista_ = 8.25;
};

// Opens the help window modally at topic TemaAyuda of "ayuda." + ExtAyuda; returns when it hides.
void MuestraAyuda();
// F1 of the listing viewer: extension and topic from its command line (see Ayuda::pedidoDeLinea);
// an empty command line opens nothing.
void AyudaDesdeLineaComandos(const QString &lineaComandos);
// A program's first call: the first read of a setting loads the help window (whose load step sets
// them), and F1 in any window opens the help.
void instalaAyuda();
