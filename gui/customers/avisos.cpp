/*
 * Routes the platform's message and input boxes through ejecutaModal, where a test handler can
 * answer them, and writes each error to the turn log before it is shown.
 */
#include "avisos.h"

#include "base/window.h"
#include "customers/turno.h"
#include "shared/dialogs.h"

#include <QInputDialog>

int CajaMensaje(const QString &texto, QMessageBox::Icon icono, const QString &titulo, QMessageBox::StandardButtons botones) {
    QMessageBox caja(icono, titulo, texto, botones);
    caja.setObjectName("CajaMensaje");
    return ejecutaModal(&caja);
}

QString CajaEntrada(const QString &pregunta, const QString &titulo) {
    QInputDialog caja;
    caja.setObjectName("CajaEntrada");
    caja.setWindowTitle(titulo);
    caja.setLabelText(pregunta);
    // Any result other than Accepted returns an empty string, so an empty answer and a cancel look
    // alike.
    if (ejecutaModal(&caja) != QDialog::Accepted) return {};
    return caja.textValue();
}

void RegistraError(int numero, const QString &textoError, const QString &lugar, int idioma) {
    AgregaTurno(numero, textoError, lugar, idioma);
    // The entry is already logged, so a failure while showing still leaves the record.
    try {
        MuestraMensaje(MensajeRegistraError(numero, textoError, lugar, idioma), MensajeError);
    } catch (...) {
    }
}

void AvisoDispositivo(int idioma) { MuestraMensaje(MensajeAvisoDispositivo(idioma), MensajeError); }
