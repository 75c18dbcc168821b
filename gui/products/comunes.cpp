/*
 * Builds the error message of a failed step from dictionary texts, the error's number and
 * description, the window name, the step and any detail, and shows it as an error.
 */
#include "comunes.h"

#include "base/window.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"

void MuestraErrorPaso(const Ventana &v, const QString &paso, const ErrorSistema &e) {
    MuestraErrorPaso(v.objectName(), v.Idioma, paso, e);
}

void MuestraErrorPaso(const QString &ventana, int idioma, const QString &paso, const ErrorSistema &e) {
    QString texto = LeeDiccionario(184, idioma) + " \r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\n";
    texto += ventana + " - " + paso;
    // The detail is added in parentheses only when it is not empty.
    if (!e.detalle().isEmpty()) texto += " (" + e.detalle() + ")";
    texto += "\r\n" + LeeDiccionario(185, idioma);
    MuestraMensaje(texto, MensajeError);
}
