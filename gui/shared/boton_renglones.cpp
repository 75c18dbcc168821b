#include "boton_renglones.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void BotonRenglones::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const QString t = o.text;
    o.text.clear();
    p.drawControl(QStyle::CE_PushButton, o);
    if (t.isEmpty()) return;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().marginsRemoved(margenes), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, t);
}
