#include "nombres_accesibles.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

namespace {
// Marks a name this file gave, so that it follows its label and is never taken for the window's own.
const char *PropNombrePropio = "tarvellNombreDeEtiqueta";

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
}
