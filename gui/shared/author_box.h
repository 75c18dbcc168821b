#pragma once
// The author box Autor: an emblem, the author line and a button. It only shows.
#include "dialog_base.h"

#include <QColor>
#include <QPoint>

#include <optional>

class QLabel;
class QPushButton;

class Autor : public VentanaDialogo {
    Q_OBJECT
public:
    Autor();

    QLabel *Label1;    // the frame behind the emblem
    QLabel *Image2;    // the emblem
    QLabel *Panel3D2;  // its caption is the author line; its Tag holds the author's name
    QPushButton *Command1;

    void carga() override;
    bool teclaPrevia(QKeyEvent *k) override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

// What a caller may set before the box shows; what it leaves unset stays as the load step or the
// last caller left it.
struct OpcionesAutor {
    std::optional<QString> linea;        // the author line
    std::optional<QPoint> lugar;         // the window's left and top on the screen, pixels
    std::optional<QColor> fondo;         // the window's back colour
    std::optional<QColor> fondoRetrato;  // the back colour of the frame behind the emblem
};

// MuestraAutor: shows the author box modally; returns when it hides.
void MuestraAutor(const OpcionesAutor &opciones = {});
// The author's name held by the box (the main window's author line is this, a blank and its text).
QString nombreAutor();
// The desk calculator's "?" key: the box at the calculator's left edge, its top on the key's lower
// edge, in the calculator's colours.
void MuestraAutorBajoTecla(QWidget *tecla, const QColor &fondo, const QColor &fondoRetrato);
