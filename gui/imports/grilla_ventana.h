#pragma once
// The window of the fixed-width import grid, shared by the customer import ImpClien and the menu
// import ImpMenu: the preview, ten separators dragged over it, the field labels dragged onto the
// column boxes, and the build, delete-lines and reset commands over the grid's model in core.
#include "imports/grilla.h"
#include "shared/dialog_base.h"

#include <QList>
#include <QPoint>
#include <QRectF>

class DelegadoVista;
class QLabel;
class QListWidget;
class QPushButton;

class VentanaGrilla : public VentanaDialogo {
    Q_OBJECT
public:
    // cantRotulos field labels; the place of label i; the separators' design lefts start at izqSeparador.
    VentanaGrilla(const char *nombre, int cantRotulos);

    QListWidget *List1 = nullptr;
    QPushButton *Command12[CantSeparadores]{};
    QList<QLabel *> Label1;       // field labels (drag sources)
    QLabel *Label3[CantCajas]{};  // column boxes (drop targets)
    QLabel *Label2 = nullptr;
    QPushButton *Command3D3 = nullptr; // build the columns
    QPushButton *Command3D5 = nullptr; // reset
    QPushButton *Command3D1 = nullptr; // import
    QPushButton *Command3D2 = nullptr; // cancel
    QPushButton *Command3D4 = nullptr; // delete the selected lines

    void activa() override; // CargaArchivoImportar
    void ArmaColumnas();
    void BorraRenglones();
    void RehaceGrilla();
    void AsignaCampo(int caja, int rotulo);
    virtual void GrabaImportacion() = 0;
    void Cancela() { hide(); }

    const GrillaImportacion &grilla() const { return grilla_; }
    // A separator's left edge as the grid takes it: twips from the start of the preview's text.
    double izquierdaEnTexto(int separador) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void reject() override { hide(); }
    void pintaVista();
    // Accessible names of the controls without a caption: the picture button and the separators.
    void nombraControles();
    void aCasa();

    GrillaImportacion grilla_;
    QRectF casa_[CantSeparadores];

private:
    int rotuloArrastrado_ = -1;
    DelegadoVista *delegado_ = nullptr;
};

// Why a file of line ends only builds no column and imports nothing.
QString MensajeSoloFinesDeLinea(const Ventana &v);
