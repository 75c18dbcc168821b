#pragma once
// The notice of a long lock wait: a yellow box, in the style of the message window's warning, that
// names the file another station holds. It is not modal and takes no input: the wait behind it goes on
// by itself and hides it when it ends.
#include <QFrame>

class QLabel;

class AvisoEspera : public QFrame {
    Q_OBJECT
public:
    AvisoEspera();
    QLabel *Text1;

    // Shown over the program's windows with the text for the file; painted at once, since a wait
    // that does not let the windows run cannot paint it later.
    void muestra(const QString &ruta);
    void oculta();
};

// The notice's text: dictionary text 3045, a line break and the file. The text is read without
// waiting (the dictionary itself may be the file held); a held record gives the built-in wording.
QString textoAvisoEspera(const QString &ruta, int idioma);

// The notice of the lock waits of this program: installs it in the waits of core (one per program).
void instalaAvisoEspera();
AvisoEspera *avisoEsperaInstalado();
// Tells the operator once, in a yellow message after the access that found it, that this station put
// back the files of an import that was killed (text 3260) or finished it (text 3261).
void instalaAvisoReescritura(); // the notice, once a wait has shown it
