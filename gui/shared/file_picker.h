#pragma once
// The file picker SelArchivo: a drive, directory and file list and a name box. The operator picks a
// listed file, or types the name of a file to be written (mode "Directorio").
#include "dialog_base.h"
#include "folder_lists.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;

class SelArchivo : public VentanaDialogo {
    Q_OBJECT
public:
    SelArchivo();

    QLabel *Label1;     // the prompt over the name box
    QLineEdit *Text1;   // the name; its Tag holds the pattern
    ListaUnidades *Drive1;
    ListaArchivos *File1;
    ListaDirectorios *Dir1;
    QLabel *Picture1;   // preview of the clicked file; its Tag names a file to select at opening
    QPushButton *Command2; // "&Aprueba"
    QPushButton *Command4; // "&Cancela"

    // The longest name the operator may type (a clicked name is put there whole).
    void ponLargoMaximo(int n);
    int largoMaximo() const;

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;

    void aprueba();
    void cancela();
    void reject() override; // Esc and the close box: "&Cancela"

private:
    void cambioUnidad(const QString &unidad);
    void cambioDirectorio();
    void clickArchivo(const QString &nombre);
    LimiteTecleo *limite_;
    QHash<QString, QString> carpetaPorUnidad_; // the picker's own folder on each drive
};

// What a caller asks of the picker.
struct PedidoArchivo {
    QString titulo;              // the prompt over the name box; empty: the load-time text
    bool nombreEditable = true;  // the operator may type a name; otherwise only a click puts one there
    int largoMaximo = 8;         // the longest name that may be typed
    bool conservaNombre = false; // keep the name of the previous use instead of clearing it
    QString patron;              // "*.asc"; empty keeps the pattern of the previous use
    bool modoDirectorio = false; // accept any name (a file to be written)
    bool vistaPrevia = false;    // preview of the clicked file
    QString seleccionar;         // name, in upper case, of a file to select at opening
};

struct ResultadoArchivo {
    QString veredicto;   // "Aprueba" or "Anula"
    QString nombre;      // the name in the name box, upper case
    QString carpeta;     // the folder of the file list (no closing backslash but at a drive's root)
    QStringList archivos; // the names the file list shows
    bool aprobado() const { return veredicto == "Aprueba"; }
    QString ruta() const; // the folder, a backslash and the name
};

// EligeArchivo: shows the picker modally and returns what it left.
ResultadoArchivo EligeArchivo(const PedidoArchivo &pedido);
