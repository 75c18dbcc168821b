#pragma once
// The shared dialogs as the rest of the system calls them. The other shared dialogs have their own
// headers: file_picker.h (EligeArchivo), directory_picker.h (EligeDirectorio), text_editor.h
// (EditaArchivo), author_box.h (MuestraAutor).
#include <QPixmap>
#include <QString>

// Kinds of message of the message window (the back colour of its text box).
enum TipoMensaje { MensajeAviso, MensajeAdvertencia, MensajeError, MensajeInformacion };

// The message window MensUsu, modal. 'boton' replaces the caption of its button when not empty.
void MuestraMensaje(const QString &texto, TipoMensaje tipo = MensajeAviso, const QString &boton = {});
// The same message window, modal to the program, shown without a loop of its own: for a notice given
// while a command waits with the windows running, which must not hold that wait open under it. It closes
// with its "Continue" (or by whoever hides it).
void MuestraMensajeSinEsperar(const QString &texto, TipoMensaje tipo = MensajeAviso);

struct OpcionesPregunta {
    bool alerta = false;      // blinking alert of the question box
    bool oculta = false;      // hidden typing with "*"
    bool pare = false;        // stop sign beside the question
    QPixmap insignia;         // a badge beside the question
    bool llaveAnimada = false; // with a badge: the key animation
    // Offer the answer the dialog returned last instead of 'defecto' (a caller that sets no default
    // answer). After a question with hidden typing that answer is empty.
    bool defectoAnterior = false;
};

// The prompt dialog Calculadora, modal: the answer in capitals, empty when cancelled.
// 'maximo' is the maximum length as text ("0" means 40; a leading blank is allowed).
QString Pregunta(const QString &pregunta, const QString &maximo, const QString &defecto,
                 const OpcionesPregunta &opciones = {});

// Badges that callers may put beside a question: the smiling face, and a key (for the animation).
QPixmap insigniaCaraSonriente();
QPixmap insigniaLlave();
