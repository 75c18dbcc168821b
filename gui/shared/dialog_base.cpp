/*
 * Helpers shared by the dialogs. VentanaDialogo runs its activation step only on a show the
 * program asks for, and its deactivation step only on such a hide. A key filter turns typed
 * letters into capitals. The file also keeps a "Tag" property on objects, scales fonts and limits
 * typing through a validator. It can take a text box's selection with CR LF line ends.
 */
#include "dialog_base.h"

#include "platform/codec.h"


#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

bool VentanaDialogo::event(QEvent *e) {
    // Desktop activation changes go straight to QDialog's handler, bypassing Ventana's, so focus
    // moving to another program never runs the activation step.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) return QDialog::event(e);
    return Ventana::event(e);
}

void VentanaDialogo::showEvent(QShowEvent *e) {
    Ventana::showEvent(e);
    // Spontaneous show and hide events come from the window system, for example restoring a
    // minimised window, so they leave the dialog's state alone.
    if (!e->spontaneous()) activa();
}

void VentanaDialogo::hideEvent(QHideEvent *e) {
    Ventana::hideEvent(e);
    if (!e->spontaneous()) desactiva();
}

namespace {
const char *PropTag = "Tag";
} // namespace

namespace {
class FiltroMayusculas : public QObject {
public:
    FiltroMayusculas(QLineEdit *caja, bool soloAaZ) : QObject(caja), caja_(caja), soloAaZ_(soloAaZ) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Shortcuts with Ctrl, Alt or Meta pass through untouched.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = k->text();
        if (t.size() != 1 || caja_->isReadOnly()) return false;
        // With soloAaZ only ASCII a to z is changed. Otherwise any printable character that
        // Mayusculas alters is changed.
        const bool cambia = soloAaZ_ ? (t[0] >= 'a' && t[0] <= 'z') : (t[0].isPrint() && Mayusculas(t) != t);
        if (!cambia) return false;
        caja_->insert(Mayusculas(t)); // replaces the selection; the box's limits still hold
        // Returning true swallows the original key, so the lower-case character is not inserted as
        // well.
        return true;
    }

private:
    QLineEdit *caja_;
    bool soloAaZ_;
};
} // namespace

void tecleoEnMayusculas(QLineEdit *caja, bool soloAaZ) { caja->installEventFilter(new FiltroMayusculas(caja, soloAaZ)); }

void ponTag(QObject *o, const QString &t) { o->setProperty(PropTag, t); }
QString tag(const QObject *o) { return o->property(PropTag).toString(); }

void escalaFuente(QWidget *w, float factor) {
    QFont f = w->font();
    // The product is rounded to float first, then held at 1 point or more: 8 pt times 0.1 gives
    // 0.8, which is raised to 1.
    f.setPointSizeF(qMax(1.0, double(float(f.pointSizeF() * factor))));
    w->setFont(f);
}

LimiteTecleo::LimiteTecleo(QLineEdit *caja) : QValidator(caja), caja_(caja), largoAnterior_(caja->text().size()) {
    // Recorded after each accepted change, so validate compares the new text against the length
    // before the edit.
    connect(caja, &QLineEdit::textChanged, this, [this](const QString &t) { largoAnterior_ = t.size(); });
}

QValidator::State LimiteTecleo::validate(QString &texto, int &) const {
    // A text the program sets clears the box's undo history: it is taken whole. Of an edit, only growth
    // past the limit is refused, so a longer text put there by the program can shrink.
    if (!caja_->isUndoAvailable()) return Acceptable;
    // With maximo 10 and a 15-character text set by the program, deleting one character (14) is
    // accepted, because it is not longer than 15. Typing to 16 is refused.
    if (maximo > 0 && texto.size() > maximo && texto.size() > largoAnterior_) return Invalid;
    return Acceptable;
}

void limitaTecleo(QLineEdit *caja, int maximo) {
    // An existing LimiteTecleo is reused, so repeated calls only change maximo. Any other
    // validator is replaced.
    auto *l = const_cast<LimiteTecleo *>(dynamic_cast<const LimiteTecleo *>(caja->validator()));
    if (!l) {
        l = new LimiteTecleo(caja);
        caja->setValidator(l);
    }
    l->maximo = maximo;
}

int limiteTecleo(const QLineEdit *caja) {
    const auto *l = dynamic_cast<const LimiteTecleo *>(caja->validator());
    return l ? l->maximo : 0;
}

namespace {
template <class Caja> QString tomaSeleccionDe(Caja *caja) {
    QTextCursor cur = caja->textCursor();
    QString sel = cur.selectedText();
    // selectedText marks line breaks with U+2029.
    sel.replace(QChar::ParagraphSeparator, "\r\n");
    cur.clearSelection();
    // The cursor must be set back on the box for the cleared selection to show.
    caja->setTextCursor(cur);
    return sel;
}
} // namespace

QString tomaSeleccion(QTextEdit *caja) { return tomaSeleccionDe(caja); }
QString tomaSeleccion(QPlainTextEdit *caja) { return tomaSeleccionDe(caja); }
