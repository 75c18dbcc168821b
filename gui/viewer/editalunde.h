#pragma once
// The viewer's edit dialog EditaLunde: the selected lines of the listing in a text box; "Aprueba"
// writes the text to the file txt for the viewer to show it, "Cancela" and the close box leave the
// listing as it is. The Tag carries the result: "Aprueba" or empty.
#include "shared/dialog_base.h"

class QPlainTextEdit;
class QPushButton;

class EditaLunde : public VentanaDialogo {
    Q_OBJECT
public:
    EditaLunde();

    QPlainTextEdit *Text3;
    QPushButton *Command1; // "&Aprueba"
    QPushButton *Command2; // "&Cancela"

    void carga() override;
    // The text to edit, in the list's font name, size and boldness.
    void ponTexto(const QString &texto, const QFont &letra);

    void Command1_Click(); // approve: txt written, Tag "Aprueba"
    void Command2_Click(); // cancel: Tag empty
    void reject() override; // the close box cancels
};

// Where the approved text goes: txt beside the viewer's other exchange files.
QString ArchivoEdicion();
