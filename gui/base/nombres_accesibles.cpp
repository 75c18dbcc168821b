#include "nombres_accesibles.h"
#include "caption_literal.h"

#include "window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

QString sinTeclaAcceso(const QString &caption) {
    QString r;
    r.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            r += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            r += '&';
            ++i;
        }
    }
    return r;
}

QString captionLiteral(const QString &texto) {
    QString r = texto;
    return r.replace('&', QStringLiteral("&&"));
}

namespace {
// Marks a name this file gave, so that it follows its label and is never taken for the window's own.
const char *PropNombrePropio = "tarvellNombreDeEtiqueta";
// A label read as a button, and the label whose text follows a control's own in its name.
const char *PropBoton = "tarvellLeeComoBoton";
const char *PropJunto = "tarvellNombreJunto";

// The text that follows a control's own in its name, as its companion label shows it now.
QString textoJunto(const QWidget *w) {
    auto *l = qobject_cast<QLabel *>(w->property(PropJunto).value<QObject *>());
    return l ? sinTeclaAcceso(l->text()).simplified() : QString();
}

QString unidos(const QString &propio, const QString &junto) {
    return junto.isEmpty() ? propio : propio.isEmpty() ? junto : propio + " " + junto;
}

// A combo box as Qt shows it to screen readers, but named by its name: on Linux Qt's own reads the
// current value as the name ("GARCIA" for the viewer's search box, "C:" for a drive list), which says
// nothing of what the box is for. The value stays the value.
class CajaCombinadaAccesible : public QAccessibleWidget {
public:
    explicit CajaCombinadaAccesible(QComboBox *c) : QAccessibleWidget(c, QAccessible::ComboBox) {}
    QComboBox *caja() const { return static_cast<QComboBox *>(widget()); }

    int childCount() const override { return caja()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int i) const override {
        if (i == 0) return QAccessible::queryAccessibleInterface(caja()->view());
        if (i == 1 && caja()->isEditable()) return QAccessible::queryAccessibleInterface(caja()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *c) const override {
        if (!c) return -1;
        if (c->object() == caja()->view()) return 0;
        if (caja()->isEditable() && c->object() == caja()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        QLineEdit *e = caja()->isEditable() ? caja()->lineEdit() : nullptr;
        if (e && QRect(e->mapToGlobal(QPoint(0, 0)), e->size()).contains(x, y)) return child(1);
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const QString valor = caja()->isEditable() ? caja()->lineEdit()->text() : caja()->currentText();
        if (t == QAccessible::Value) return valor;
        const QString propio = QAccessibleWidget::text(t); // the accessible name, else its buddy label
        if (t == QAccessible::Name && propio.isEmpty()) return valor; // a nameless box reads as Qt reads it
        return propio;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &accion) override {
        if (accion != showMenuAction() && accion != pressAction()) return;
        if (caja()->view()->isVisible()) caja()->hidePopup();
        else caja()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// A push button whose caption reads with the text of another label (PropJunto).
class BotonJuntoAccesible : public QAccessibleWidget {
public:
    explicit BotonJuntoAccesible(QAbstractButton *b) : QAccessibleWidget(b, QAccessible::Button) {}
    QAbstractButton *boton() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString propio = boton()->accessibleName().isEmpty() ? sinTeclaAcceso(boton()->text()).simplified()
                                                                   : boton()->accessibleName();
        return unidos(propio, textoJunto(boton()));
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (boton()->isDown()) s.pressed = true;
        return s;
    }
    QStringList actionNames() const override {
        QStringList a = {pressAction()};
        if (boton()->focusPolicy() != Qt::NoFocus) a << setFocusAction();
        return a;
    }
    void doAction(const QString &accion) override {
        if (accion == pressAction() && boton()->isEnabled()) boton()->click();
        else QAccessibleWidget::doAction(accion);
    }
};

// A label read as a button (PropBoton): its press emits the label's click() signal. A label whose
// name joins another label's text (PropJunto) stays a label.
class EtiquetaAccesible : public QAccessibleWidget {
public:
    explicit EtiquetaAccesible(QLabel *l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QLabel *etiqueta() const { return static_cast<QLabel *>(widget()); }
    bool boton() const { return etiqueta()->property(PropBoton).toBool(); }
    QAccessible::Role role() const override { return boton() ? QAccessible::Button : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString propio = etiqueta()->accessibleName().isEmpty() ? sinTeclaAcceso(etiqueta()->text()).simplified()
                                                                      : etiqueta()->accessibleName();
        return unidos(propio, textoJunto(etiqueta()));
    }
    QStringList actionNames() const override { return boton() ? QStringList{pressAction()} : QStringList{}; }
    void doAction(const QString &accion) override {
        if (boton() && accion == pressAction() && etiqueta()->isEnabled())
            QMetaObject::invokeMethod(etiqueta(), "click", Qt::DirectConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *fabricaAccesible(const QString &, QObject *o) {
    if (!o || !o->isWidgetType()) return nullptr;
    if (auto *c = qobject_cast<QComboBox *>(o)) return new CajaCombinadaAccesible(c);
    if (auto *l = qobject_cast<QLabel *>(o); l && (l->property(PropBoton).toBool() || l->property(PropJunto).isValid()))
        return new EtiquetaAccesible(l);
    if (auto *b = qobject_cast<QAbstractButton *>(o); b && !b->isCheckable() && b->property(PropJunto).isValid())
        return new BotonJuntoAccesible(b);
    return nullptr;
}

// A control marked after Qt made its interface gets ours from now on: the old one is dropped.
void rehaceInterfaz(QWidget *w) {
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    if (i && !dynamic_cast<EtiquetaAccesible *>(i) && !dynamic_cast<BotonJuntoAccesible *>(i))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

// A control a person types into, chooses from or moves; not a part of another one (the text box of a
// combo box, a list's scroll bars). Buttons carry their own captions.
bool esEntrada(QWidget *c) {
    QWidget *padre = c->parentWidget();
    if (!padre || qobject_cast<QComboBox *>(padre) || qobject_cast<QAbstractSpinBox *>(padre) ||
        padre->objectName().startsWith("qt_scrollarea"))
        return false;
    return qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractItemView *>(c) ||
           qobject_cast<QAbstractSlider *>(c) || qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QTextEdit *>(c) ||
           qobject_cast<QPlainTextEdit *>(c);
}

// A label's text as a name: one line, without access-key marks and the closing colon.
QString comoNombre(const QString &t) {
    QString s = sinTeclaAcceso(t).simplified();
    while (s.endsWith(':') || s.endsWith('.')) s.chop(1);
    return s.trimmed();
}

// A caption label beside c: a label with a frame shows a value (a heading, a total), not a caption.
bool esRotulo(QObject *o, QWidget *ventana) {
    auto *l = qobject_cast<QLabel *>(o);
    return l && l->isVisibleTo(ventana) && l->frameShape() == QFrame::NoFrame && l->textFormat() != Qt::RichText &&
           !comoNombre(l->text()).isEmpty();
}

// Where a label's text ends on the right (a wide label's text may end before a box that covers its rest).
int finDelTexto(const QLabel *l) {
    const QRect e = l->geometry();
    if (l->alignment() & (Qt::AlignRight | Qt::AlignHCenter)) return e.right();
    const int ancho = QFontMetrics(l->font()).horizontalAdvance(sinTeclaAcceso(l->text()).split('\n').value(0));
    return std::min(e.right(), e.left() + l->contentsRect().left() + l->margin() + std::max(0, l->indent()) + ancho);
}

// Each control's label on its left in its row: a label whose middle lies in the control's height, whose
// text ends before it, with no other box, list or bar between them (a button may stand there: the
// customer box's look-up); each label names one control, the pairs nearest in height first.
std::map<QWidget *, QLabel *> etiquetasIzquierda(const std::vector<QWidget *> &entradas, QWidget *ventana) {
    struct Par {
        int dy;
        QWidget *c;
        QLabel *l;
    };
    std::vector<Par> pares;
    for (QWidget *c : entradas) {
        const QRect r = c->geometry();
        for (QObject *o : c->parentWidget()->children()) {
            if (!esRotulo(o, ventana)) continue;
            auto *l = static_cast<QLabel *>(o);
            const QRect e = l->geometry();
            const int fin = finDelTexto(l);
            if (e.center().y() < r.top() || e.center().y() > r.bottom() || fin > r.left() + 4 || e.left() >= r.left() ||
                r.left() - fin > 4 * std::max(r.height(), 24))
                continue;
            const QRect entre(QPoint(fin + 1, r.top()), QPoint(r.left() - 1, r.bottom()));
            bool tapado = false;
            for (QObject *h : c->parentWidget()->children())
                if (auto *w = qobject_cast<QWidget *>(h); w && w != c && esEntrada(w) &&
                                                         w->isVisibleTo(ventana) && entre.isValid() &&
                                                         w->geometry().intersects(entre))
                    tapado = true;
            if (!tapado) pares.push_back({std::abs(e.center().y() - r.center().y()), c, l});
        }
    }
    std::stable_sort(pares.begin(), pares.end(), [](const Par &a, const Par &b) { return a.dy < b.dy; });
    std::map<QWidget *, QLabel *> r;
    std::set<QLabel *> usadas;
    for (const Par &p : pares)
        if (!r.count(p.c) && !usadas.count(p.l)) r[p.c] = p.l, usadas.insert(p.l);
    return r;
}

// The label just above c, over its columns, that names no control on its own right.
QLabel *etiquetaArriba(QWidget *c, QWidget *ventana, const std::set<QLabel *> &deOtros) {
    const QRect r = c->geometry();
    QLabel *mejor = nullptr;
    int mejorD = 0;
    for (QObject *o : c->parentWidget()->children()) {
        if (!esRotulo(o, ventana) || deOtros.count(static_cast<QLabel *>(o))) continue;
        const QRect e = static_cast<QLabel *>(o)->geometry();
        const int d = r.top() - e.bottom();
        if (e.bottom() <= r.top() + 4 && e.right() > r.left() && e.left() < r.right() && d <= std::max(e.height(), 8) &&
            (!mejor || d < mejorD))
            mejor = static_cast<QLabel *>(o), mejorD = d;
    }
    return mejor;
}
} // namespace

void instalaInterfacesAccesibles() {
    static bool instalada = false;
    if (instalada) return;
    instalada = true;
    // Installed after QApplication's own factory, so asked before it.
    QAccessible::installFactory(fabricaAccesible);
}

void leeComoBoton(QLabel *etiqueta, QWidget *junto) {
    instalaInterfacesAccesibles();
    etiqueta->setProperty(PropBoton, true);
    if (junto) etiqueta->setProperty(PropJunto, QVariant::fromValue<QObject *>(junto));
    rehaceInterfaz(etiqueta);
}

void nombraJuntoA(QWidget *control, QWidget *junto) {
    instalaInterfacesAccesibles();
    control->setProperty(PropJunto, QVariant::fromValue<QObject *>(junto));
    rehaceInterfaz(control);
}

void nombraPorEtiquetas(QWidget *ventana) {
    std::vector<QWidget *> entradas;
    for (QWidget *c : ventana->findChildren<QWidget *>())
        if (esEntrada(c)) entradas.push_back(c);
    const std::map<QWidget *, QLabel *> izquierda = etiquetasIzquierda(entradas, ventana);
    std::set<QLabel *> usadas;
    for (const auto &[c, l] : izquierda) usadas.insert(l);
    for (QWidget *c : entradas) {
        const bool propio = c->property(PropNombrePropio).toBool();
        if (!propio && !c->accessibleName().isEmpty()) continue;
        QLabel *l = izquierda.count(c) ? izquierda.at(c) : etiquetaArriba(c, ventana, usadas);
        QString nombre = l ? comoNombre(l->text()) : QString();
        if (nombre.isEmpty()) nombre = comoNombre(c->toolTip());
        if (nombre.isEmpty() && !propio) continue;
        c->setAccessibleName(nombre);
        c->setProperty(PropNombrePropio, !nombre.isEmpty());
    }
    // The parts of a control: the text box of a combo box reads as the box; the scroll bars of a list
    // or a text read with its name and their direction.
    auto nombraParte = [](QWidget *parte, const QString &nombre) {
        if (!parte->property(PropNombrePropio).toBool() && !parte->accessibleName().isEmpty()) return;
        parte->setAccessibleName(nombre);
        parte->setProperty(PropNombrePropio, !nombre.isEmpty());
    };
    for (QComboBox *c : ventana->findChildren<QComboBox *>())
        if (c->lineEdit()) nombraParte(c->lineEdit(), c->accessibleName());
    auto *v = qobject_cast<Ventana *>(ventana);
    const bool ingles = v && v->Idioma == 2;
    for (QAbstractScrollArea *a : ventana->findChildren<QAbstractScrollArea *>()) {
        const QString de = a->accessibleName();
        const QString vertical = ingles ? "vertical scroll" : "desplazamiento vertical";
        const QString horizontal = ingles ? "horizontal scroll" : "desplazamiento horizontal";
        auto nombre = [&de](const QString &direccion) {
            return de.isEmpty() ? direccion.left(1).toUpper() + direccion.mid(1) : de + ", " + direccion;
        };
        nombraParte(a->verticalScrollBar(), nombre(vertical));
        nombraParte(a->horizontalScrollBar(), nombre(horizontal));
    }
}
