#include "dialog_base.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QVariant>

bool VentanaDialogo::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) return QDialog::event(e);
    return Ventana::event(e);
}

void VentanaDialogo::showEvent(QShowEvent *e) {
    Ventana::showEvent(e);
    if (!e->spontaneous()) activa();
}

void VentanaDialogo::hideEvent(QHideEvent *e) {
    Ventana::hideEvent(e);
    if (!e->spontaneous()) desactiva();
}

namespace {
const char *PropFondo = "tarvellFondo";
const char *PropLetra = "tarvellLetra";
const char *PropTag = "Tag";

bool esCajaDeTexto(const QWidget *w) {
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QLineEdit *>(w);
}
} // namespace

void ponFondo(QWidget *w, const QColor &c) {
    w->setProperty(PropFondo, c);
    QPalette p = w->palette();
    if (esCajaDeTexto(w)) {
        p.setColor(QPalette::Base, c);
    } else {
        p.setColor(QPalette::Window, c);
        if (qobject_cast<QAbstractButton *>(w)) p.setColor(QPalette::Button, c);
        if (!w->isWindow()) w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

QColor fondo(const QWidget *w) {
    const QVariant v = w->property(PropFondo);
    if (v.isValid()) return v.value<QColor>();
    return w->palette().color(esCajaDeTexto(w) ? QPalette::Base : QPalette::Window);
}

void ponColorLetra(QWidget *w, const QColor &c) {
    w->setProperty(PropLetra, c);
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QColor colorLetra(const QWidget *w) {
    const QVariant v = w->property(PropLetra);
    if (v.isValid()) return v.value<QColor>();
    return w->palette().color(esCajaDeTexto(w) ? QPalette::Text : QPalette::WindowText);
}

void ponTag(QObject *o, const QString &t) { o->setProperty(PropTag, t); }
QString tag(const QObject *o) { return o->property(PropTag).toString(); }

void escalaFuente(QWidget *w, float factor) {
    QFont f = w->font();
    f.setPointSizeF(qMax(1.0, double(float(f.pointSizeF() * factor))));
    w->setFont(f);
}

LimiteTecleo::LimiteTecleo(QLineEdit *caja) : QValidator(caja), caja_(caja) {}

QValidator::State LimiteTecleo::validate(QString &texto, int &) const {
    // Only growth past the limit is refused, so a longer text put there by the program can shrink.
    if (maximo > 0 && texto.size() > maximo && texto.size() > caja_->text().size()) return Invalid;
    return Acceptable;
}
