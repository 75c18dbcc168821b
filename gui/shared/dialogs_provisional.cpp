// Stand-ins until the message window and the prompt dialog are built.
#include "dialogs.h"

#include <QMessageBox>

void MuestraMensaje(const QString &texto, TipoMensaje, const QString &) {
    QMessageBox::information(nullptr, QString(), texto);
}

QString Pregunta(const QString &, const QString &, const QString &, const OpcionesPregunta &) { return {}; }
