#include "delegado_vista.h"

#include "base/geometry.h"
#include "medida_fuente.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {
int margenTexto(const QWidget *w) {
    const QStyle *s = w ? w->style() : QApplication::style();
    return s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
}
} // namespace

DelegadoVista::~DelegadoVista() = default;

QSize DelegadoVista::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text = QStringLiteral("x"); // the height of one line of the font, not the text's width
    const QSize h = QStyledItemDelegate::sizeHint(o, index);
    // The marks over capitals (Ñ, É) reach above the font's ascent: the rows, centred, are that much
    // taller at each side.
    const QFontMetrics fm(o.font);
    const int sobra = std::max(0, -fm.tightBoundingRect(QStringLiteral("ÑÉÁÍÓÚÜ")).top() - fm.ascent());
    return {int(std::ceil(anchoRenglon)) + 2 * margenTexto(option.widget) + 1, h.height() + 2 * sobra};
}

void DelegadoVista::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString texto = o.text;
    o.text.clear(); // background, selection and focus as usual; the text below
    QStyle *estilo = o.widget ? o.widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);

    // The part of the row inside the viewport, in pixels from the text's start.
    const auto *vista = qobject_cast<const QAbstractItemView *>(o.widget);
    const int izquierdaTexto = o.rect.left() + margenTexto(o.widget);
    const double desde = vista ? std::max(0, -izquierdaTexto) : 0;
    const double hasta = (vista ? vista->viewport()->width() : o.rect.right() + 1) - izquierdaTexto;
    if (!medida_ || fuente_ != o.font) {
        fuente_ = o.font;
        medida_ = std::make_unique<MedidaFuente>(o.font);
    }
    MedidaFuente &medida = *medida_;
    double x = 0;
    qsizetype primero = 0;
    while (primero < texto.size()) {
        const double a = medida(texto[primero], x * TwipsPorPixel) / TwipsPorPixel;
        if (x + a > desde) break;
        x += a;
        ++primero;
    }
    const double xPrimero = x;
    qsizetype ultimo = primero;
    while (ultimo < texto.size() && x < hasta) x += medida(texto[ultimo++], x * TwipsPorPixel) / TwipsPorPixel;

    painter->save();
    painter->setFont(o.font);
    const QPalette::ColorGroup g = (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(o.palette.color(g, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const QRectF caja(izquierdaTexto + xPrimero, o.rect.top(), x - xPrimero + 1, o.rect.height());
    painter->drawText(caja, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      medida.visible(texto.mid(primero, ultimo - primero)));
    painter->restore();
}
