#pragma once
// The main window Lunde of the listing viewer: the listing in List1 under two rows of buttons and the
// column ruler, the request modes and their answers (ver, borra), the font step, paging, select all,
// the line label, the window's keys and the hover labels; and its tools: search and its history, the
// ruler and the column markers, sort, remove and restore, copy, chart, print, save and export.
#include "base/window.h"
#include "viewer/busqueda.h"
#include "viewer/impresion.h"
#include "viewer/listing.h"
#include "viewer/modelo_listado.h"
#include "viewer/orden.h"

#include <QString>
#include <QStringList>

class Boton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QScrollBar;

class Lunde : public Ventana {
    Q_OBJECT
public:
    Lunde();

    void carga() override;    // load step: captions, texto, ruler, search history
    void activa() override;   // the mode from the command line
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; }

    // The command line (the one argument the program got); tests set it before the first activation.
    QString LineaComandos;

    // Controls, by the system's names.
    QListView *List1;
    ModeloListado *Modelo;    // List1's lines and their untouched copy, in file order
    DelegadoListado *Delegado;
    QLineEdit *Text2;         // the ruler
    QLabel *Label1, *Label2, *Label3, *Label5, *Label6, *Picture5;
    Boton *Command1, *Command15, *Command13, *Command10, *Command3D10, *Command3, *Command2, *Command11,
        *Command7, *Command8, *Command9, *Command6, *Command14, *Command4, *Command3D1, *Command3D2,
        *Command3D3, *Command3D5, *Command3D6, *Command3D8, *Command3D16, *Image7, *Command12[10];
    QComboBox *Combo1;
    QScrollBar *HScroll1;

    // Values of the window (shared with the viewer's tools).
    float FactorX = 1, FactorY = 1;
    QString TituloRozediz;
    QString TextosModo[4];
    QString EncabezadoEmpresa, EncabezadoLinea2;
    int LargoMaximo = 0;
    int Ocupado = 0;
    bool HistorialCambiado = false;
    QString ListadoImpreso;
    QString MensajeBorrado;
    int MarcadoTotal = 0;
    EstadoImpresion Impresion; // imprimiendo: a print runs; cancela: the stop was asked for
    QString NombreLetra = "Courier New"; // the list's font as the system names it
    double W = 0, H = 0;                 // window size in twips at the last layout
    bool Terminado = false;              // the unload step has run

    // LeeDiccionarioVisor: text n of dicterus.dat in the current directory; while Ocupado is set,
    // the previous result.
    QString LeeDiccionarioVisor(int n);

    // Steps and handlers.
    void Form_Resize();     // layout step
    void HScroll1_Change(); // font step
    double TopeRegla() const; // ruler top, twips
    double AltoLista() const; // list height, twips
    void Tecla(QChar c);    // "+" and "-"
    void Command1_Click();  // page up
    void Command15_Click(); // page down
    void Command13_Click(); // select all or none
    void Command10_Click(); // bold toggle
    void Command3D10_Click(); // font toggle
    void Command2_Click();  // the mode button
    void Command3_Click();  // "Fin"
    void EditaMarcados();   // the mode button in edit mode: the selected lines edited, then shown
    bool EditaSeleccion();  // EditaLunde shown modally; true when approved (txt holds the text)
    void List1_Click();     // line label, list form
    void EtiquetaVentana(); // line label, window form
    void MuestraEtiqueta(QWidget *boton);
    QString TextoEtiqueta(QWidget *boton); // the hover label's text ("" for a control without one)
    void Picture5_Click();  // desk calculator
    void Descarga();        // unload step: the program ends

    // Search (Combo1, Command4, Command14, Label6).
    Busqueda::Buscador Buscador;
    Busqueda::Historial Historial;
    void Combo1_GotFocus();
    void Combo1_Enter();
    void Command4_Click();
    void Command14_Click();
    void BuscaSiguiente();
    // Scrolls the list sideways so that characters columna..columna+largo of the lines (as shown, from
    // 0) are in view; a list that shows them already stays put.
    void muestraColumnas(qsizetype columna, qsizetype largo);
    // Left and Right in the list: the lines one character sideways (sentido -1 or 1).
    void correDeLado(int sentido);

    // The ruler and the column markers.
    int EstadoMarca[10] = {}; // 0 never pressed, 1 being dragged, 2 placed
    int UltimaMarca = 0;
    bool MarcasUsadas = false;
    bool modoMarcas() const;  // the ruler is red
    void Command11_Click();   // marker mode on or off
    void MuestraInstrucciones();
    // Where the text of the list lines begins, in the window's pixels: ruler and markers count from it.
    double origenTexto() const;
    // A marker's left edge, in pixels from the start of the list's text.
    double posicionMarca(int i) const;
    double anchoTexto(const QString &t) const; // in the list's font, pixels
    // The ruler's first character over the lines' first character as shown, also when the list is
    // scrolled sideways: the ruler box then starts left of its place (the window hides what lies
    // outside it) and is as wide as its text needs.
    void alineaRegla();

    // Sort, restore, remove, copy (the view over the untouched copy).
    void Ordena();
    void Restaura();
    void QuitaMarcados();
    void CopiaMarcados();
    void CopiaConTeclado();

    void GraficaColumna();   // Command3D5
    void Command3D1_Click(); // print the selected lines
    void Command3D3_Click(); // print every line, centred
    void Command6_Click();   // stop the print
    void empiezaImpresion(); // after the print dialog: commands blocked, the stop button shown, the list hidden
    void Command3D2_Click(); // save the listing
    QString DirExcel;
    void Command3D6_Click(); // export
    void Command3D8_Click(); // choose the spreadsheet program's folder, then export

    // The lines marked, in list order.
    QList<int> marcadas() const;
    int lineaActual() const; // cursor line from 0, -1 when none
    // The mode label's colour.
    int colorModo() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void creaControles();
    void muestraVista(); // the view's lines into the list, in one pass
    void bloqueaComandos(bool bloquea); // while a print runs: every command but the stop
    void vuelveDeImpresion();           // all back, the first line current, the window idle
    QList<QWidget *> bloqueados_;
    QRect reglaBase_; // the ruler box's place as laid out, before alineaRegla moves it
    void leeTexto();
    void leeHistorial();
    QString resultado_;
    bool respuestaBorrado_ = false;
};

// The viewer program once the application object exists: the help window, the main window's load
// and its show as the environment asks, its first activation.
Lunde &IniciaLunde();
// IniciaLunde, then the event loop. Returns the exit code.
int EjecutaLunde();
