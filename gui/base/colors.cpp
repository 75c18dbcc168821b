/*
 * Sets the back and text colours of controls through their palettes and also keeps each colour set
 * in a property of the control, so the getters return it exactly as set. A control with none set
 * reads its palette instead. Text boxes (scroll areas and line edits) use the Base and Text roles,
 * and other controls use the Window and WindowText roles.
 */
#include "colors.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {
const char *PropFondo = "tarvellFondo";
const char *PropLetra = "tarvellLetra";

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
        // A child control fills its back with the Window colour only when auto-fill is on.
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
    // All three text roles are set, so any kind of control shows the colour.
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

void ponTransparente(QWidget *w) {
    w->setAutoFillBackground(false);
    w->setAttribute(Qt::WA_TranslucentBackground);
}
