// The edit mode's answer of the viewer: the selected lines edited in EditaLunde, and the listing
// on show replaced by the approved text.
#include "editalunde.h"
#include "lunde.h"

#include "platform/errors.h"
#include "reservations/controls.h"
#include "shared/message_window.h"
#include "viewer/listing.h"

#include <QListView>
#include <QMessageBox>

void Lunde::EditaMarcados() {
    QString unido;
    Ocupado = 1;
    List1->hide();
    for (int f : marcadas()) unido += Modelo->texto(f) + "\r\n";
    List1->show();
    Ocupado = 0;

    ventana<EditaLunde>().ponTexto(unido, List1->font());
    QMessageBox caja(QMessageBox::Warning, TituloRozediz, LeeDiccionarioVisor(2915), QMessageBox::Ok);
    caja.setObjectName("Aviso2915");
    ejecutaModal(&caja);
    // Restore and remove are offered from here on, also when the edit is cancelled.
    Command8->setEnabled(true);
    Command9->setEnabled(true);
    if (!EditaSeleccion()) return;

    const QString txt = ArchivoEdicion();
    if (LargoRespuesta(txt) < 0) {
        MuestraMensaje(QString::number(ErrNoEncontrado) + " - " + ErrorSistema(ErrNoEncontrado, txt).descripcion(),
                       MensajeError);
        return;
    }
    // The lines as read, with no blank put in front; the untouched copy stays as loaded.
    Ocupado = 1;
    List1->hide();
    Modelo->reemplaza(TextoListado::talCual(LeeRespuesta(txt)));
    muestraVista();
    List1->show();
    Ocupado = 0;
}

bool Lunde::EditaSeleccion() {
    EditaLunde &e = ventana<EditaLunde>();
    e.muestraModal();
    return e.Tag == "Aprueba";
}
