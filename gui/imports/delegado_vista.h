#pragma once
// The rows of the import grid's preview: never elided, as wide as the widest line so the list scrolls
// to its end, and each row paints only the characters that the viewport shows, so that a line of
// millions of characters costs no more to paint than the part of it on screen.
#include <QFont>
#include <QStyledItemDelegate>

#include <memory>

class MedidaFuente;

class DelegadoVista : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width of the widest line in pixels; the rows take it (set it before the list lays out).
    double anchoRenglon = 0;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    ~DelegadoVista() override;

private:
    mutable QFont fuente_;
    mutable std::unique_ptr<MedidaFuente> medida_; // the characters' widths, kept between paints
};
