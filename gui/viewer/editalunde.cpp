/*
 * EditaLunde builds its text box and two buttons by twips, then carga scales them to the screen,
 * puts in the dictionary captions and fixes the size. ponTexto loads the dialog if needed and
 * fills the box with the list's font. Approving writes the box's lines to the exchange file and
 * sets Tag to "Aprueba". Cancelling clears Tag. Both only hide the dialog, so the caller reads Tag
 * afterwards.
 */
#include "editalunde.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "shared/message_window.h"
#include "viewer/listing.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// With autoDefault off, a button does not become the dialog's default when it takes the focus.
QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, double l, double t, double w, double h) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    ponTwips(b, l, t, w, h);
    return b;
}
} // namespace

EditaLunde::EditaLunde() {
    setObjectName("EditaLunde");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Editar Texto Seleccionado");
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponColorFondo(this, 0x8080FF);
    setAutoFillBackground(true);
    ponTamanoTwips(this, 11880, 7770);

    Text3 = new QPlainTextEdit(this);
    Text3->setObjectName("Text3");
    Text3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ponTwips(Text3, 120, 120, 11655, 6855);
    Command1 = boton(this, "Command1", "&Aprueba", 9480, 7080, 1020, 495);
    Command2 = boton(this, "Command2", "&Cancela", 10680, 7080, 1020, 495);
    connect(Command1, &QPushButton::clicked, this, &EditaLunde::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &EditaLunde::Command2_Click);
}

void EditaLunde::carga() {
    const Escala e = Escala::actual();
    escalaVentana(this, e);
    setWindowTitle(texto(2914));
    // All three controls get the same scale, in place and size and in font, which follows the
    // vertical factor.
    for (QWidget *w : {static_cast<QWidget *>(Text3), static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2)}) {
        escalaControl(w, e);
        escalaFuente(w, e.fy);
    }
    Command1->setText(texto(1928));
    Command2->setText(texto(1929));
    Text3->setAccessibleName(textoPropio("Texto a editar", "Text to edit")); // no label names the box
    // The size is fixed only after scaling, so the scaled size is the one kept.
    setFixedSize(size());
    centraVentana(this);
}

void EditaLunde::ponTexto(const QString &t, const QFont &letra) {
    asegurarCarga();
    QFont f = Text3->font();
    f.setFamily(letra.family());
    f.setPointSizeF(letra.pointSizeF());
    f.setBold(letra.bold());
    Text3->setFont(f);
    // Line ends of "\r\n" become "\n", so "a\r\nb" shows as two lines in the box.
    Text3->setPlainText(QString(t).replace("\r\n", "\n"));
}

void EditaLunde::Command1_Click() {
    // The whole text and one more line end: each line of the box becomes one line of the file.
    try {
        GrabaRespuesta(ArchivoEdicion(), Text3->toPlainText().split('\n'));
    } catch (const ErrorSistema &e) {
        // The dialog stays open with the operator's text.
        MuestraMensaje(QString::number(e.numero()) + " - " + e.descripcion(), MensajeError);
        return;
    }
    // Tag is set only once the file was written.
    Tag = "Aprueba";
    hide();
}

void EditaLunde::Command2_Click() {
    Tag.clear();
    hide();
}

// Escape and the close box take the cancel path: Tag empty, dialog hidden.
void EditaLunde::reject() { Command2_Click(); }

QString ArchivoEdicion() { return ArchivoVisor("txt"); }
