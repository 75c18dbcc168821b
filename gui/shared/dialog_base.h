#pragma once
// What the shared dialogs have in common: activation and deactivation steps tied to their own
// showing and hiding (and to help opened over them), back and text colours read back as set, the
// system's Tag on controls, font scaling and a typing limit that program sets do not meet.
#include "base/colors.h"
#include "base/window.h"

#include <QColor>
#include <QValidator>

class QLineEdit;
class QTextEdit;
class QPlainTextEdit;

// A dialog whose activation step runs when it is shown and whose deactivation step runs when it
// hides. Activation events of the desktop (another program in front) do not run them, so that a
// question or a message is never reset behind the operator's back.
class VentanaDialogo : public Ventana {
    Q_OBJECT
public:
    using Ventana::Ventana;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

// The system's Tag of a control: a text the window or its caller keeps on it.
void ponTag(QObject *o, const QString &tag);
QString tag(const QObject *o);

// Multiplies the point size of a control's font.
void escalaFuente(QWidget *w, float factor);

// Letters typed into a line box go in as capitals: every letter, or only a to z.
void tecleoEnMayusculas(QLineEdit *caja, bool soloAaZ);

// Limits what the operator types or pastes into a line box to 'maximo' characters (0: no limit),
// while a text that the program puts there stays whole, as a text box's maximum length does.
class LimiteTecleo : public QValidator {
public:
    explicit LimiteTecleo(QLineEdit *caja);
    int maximo = 0;
    State validate(QString &texto, int &pos) const override;

private:
    QLineEdit *caja_;
    qsizetype largoAnterior_ = 0; // the length of the text before the change being checked
};

// Gives a line box a typing limit of 'maximo' characters (0: none) in place of Qt's maximum length,
// which would cut a longer text that the program shows (a stored field wider than its box).
void limitaTecleo(QLineEdit *caja, int maximo);
int limiteTecleo(const QLineEdit *caja);

// The selected text of a text box with its line ends as CR LF; the selection is cleared.
QString tomaSeleccion(QTextEdit *caja);
QString tomaSeleccion(QPlainTextEdit *caja);
