/*
 * Paints a push button's frame and state through the style, then draws its caption itself:
 * wrapped, centred and with its access key underlined, inside margenes. botonComando builds either
 * this button or a plain QPushButton.
 */
#include "boton_renglones.h"

#include "base/geometry.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void BotonRenglones::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const QString t = o.text;
    // With the text cleared, the style draws no single-line caption under the wrapped one.
    o.text.clear();
    p.drawControl(QStyle::CE_PushButton, o);
    if (t.isEmpty()) return;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().marginsRemoved(margenes), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, t);
}

QPushButton *botonComando(QWidget *padre, const QString &nombre, const QString &caption, double izq, double arriba,
                          double ancho, double alto, bool renglones) {
    QPushButton *b = renglones ? new BotonRenglones(caption, padre) : new QPushButton(caption, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    ponTwips(b, izq, arriba, ancho, alto);
    return b;
}
