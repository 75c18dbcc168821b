#pragma once
// The directory picker Agenda2: a directory list, a drive list and the caller's prompt.
#include "dialog_base.h"
#include "folder_lists.h"

#include <QHash>

class QLabel;
class QPushButton;

class Agenda2 : public VentanaDialogo {
    Q_OBJECT
public:
    Agenda2();

    ListaDirectorios *Dir1;
    ListaUnidades *Drive1;
    QLabel *Label1;        // the caller's prompt
    QPushButton *Command1; // "&Aprueba"
    QPushButton *Command2; // "&Cancela"

    // Where the list opens: the folder becomes the picker's own folder on its drive, and the drive
    // list shows that drive. The program's current directory is not touched.
    void ponCarpeta(const QString &ruta);
    // The picker's folder on a drive: the one set last, else the program's current directory of it.
    QString carpetaDe(const QString &unidad) const;

    void carga() override;
    void activa() override;
    bool teclaPrevia(QKeyEvent *k) override;
    bool ayudaConF1() const override { return false; } // the picker opens no help
    void reject() override; // Esc: hides with an empty answer

    // The drive change: the list shows the picker's folder on the drive of Drive1.
    void cambioUnidad();

private:
    QHash<QString, QString> carpetaPorUnidad_;
};

// EligeDirectorio: the full path of the chosen directory ("C:\" at the root of a drive, otherwise no
// closing backslash), or "" when the operator cancelled. 'inicio', when given, is where the list opens.
QString EligeDirectorio(const QString &indicacion, const QString &inicio = {});
