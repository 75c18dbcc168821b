#pragma once
// The shared dialogs as the rest of the system calls them.
#include <QPixmap>
#include <QString>

// Kinds of message of the message window (the back colour of its text box).
enum TipoMensaje { MensajeAviso, MensajeAdvertencia, MensajeError, MensajeInformacion };

// The message window MensUsu, modal. 'boton' replaces the caption of its button when not empty.
void MuestraMensaje(const QString &texto, TipoMensaje tipo = MensajeAviso, const QString &boton = {});

struct OpcionesPregunta {
    bool alerta = false;      // blinking alert of the question box
    bool oculta = false;      // hidden typing with "*"
    bool pare = false;        // stop sign beside the question
    QPixmap insignia;         // a badge beside the question
    bool llaveAnimada = false; // with a badge: the key animation
};

// The prompt dialog Calculadora, modal: the answer in capitals, empty when cancelled.
// 'maximo' is the maximum length as text ("0" means 40; a leading blank is allowed).
QString Pregunta(const QString &pregunta, const QString &maximo, const QString &defecto,
                 const OpcionesPregunta &opciones = {});
