#include "modelo_listado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>

#include <cmath>

QVariant ModeloListado::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= vista_.size()) return {};
    if (rol == Qt::DisplayRole) return vista_.texto(i.row());
    if (rol == Qt::AccessibleTextRole) return TextoAccesible(vista_.texto(i.row()));
    return {};
}

QString TextoAccesible(QString linea) {
    // A screen reader gets a control character as the list draws it, never the character itself (a NUL
    // would end the name there): a tab is drawn as a gap, read as a blank; any other as an empty box (the
    // font has no sign for it). The C1 controls (U+0080..U+009F) too: the five bytes Windows-1252 leaves
    // undefined are read as those.
    for (QChar &c : linea)
        if (c == u'\t') c = u' ';
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) c = QChar(0x25AF);
    return linea;
}

void ModeloListado::cambia(const std::function<void()> &paso) {
    beginResetModel();
    paso();
    largoMaximo_ = 0;
    if (vista_.modificada()) {
        for (qsizetype i = 0; i < vista_.size(); ++i) largoMaximo_ = std::max(largoMaximo_, vista_.largo(i));
    } else if (!vista_.listado().isEmpty()) {
        largoMaximo_ = vista_.listado().largoMaximo() + 1;
    }
    endResetModel();
}

void ModeloListado::carga(TextoListado listado) {
    cambia([&] { vista_ = Orden::VistaListado(std::move(listado)); });
}

void ModeloListado::reemplaza(TextoListado lineas) {
    cambia([&] { vista_.reemplaza(std::move(lineas)); });
}

bool ModeloListado::ordena(int s, int n) {
    bool hecho = false;
    cambia([&] { hecho = vista_.ordena(s, n); });
    return hecho;
}

void ModeloListado::restaura() {
    cambia([&] { vista_.restaura(); });
}

void ModeloListado::quita(const QList<int> &filas) {
    cambia([&] { vista_.quita(filas); });
}

double DelegadoListado::anchoCaracter(const QFont &f) const {
    if (ancho_ < 0 || !(f == fuente_)) {
        fuente_ = f;
        ancho_ = QFontMetricsF(f).horizontalAdvance(QString(100, u'0')) / 100;
    }
    return ancho_;
}

namespace {
const ModeloListado *modeloDe(const QModelIndex &i) { return qobject_cast<const ModeloListado *>(i.model()); }

int margenTexto(const QStyleOptionViewItem &o) {
    const QStyle *s = o.widget ? o.widget->style() : QApplication::style();
    return s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
}
} // namespace

QSize DelegadoListado::sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const {
    const ModeloListado *m = modeloDe(i);
    if (!m) return QStyledItemDelegate::sizeHint(o, i);
    // The height of any line, the width of the longest: one sample line and the character's advance.
    QStyleOptionViewItem muestra = o;
    QStyledItemDelegate::initStyleOption(&muestra, QModelIndex());
    muestra.features |= QStyleOptionViewItem::HasDisplay;
    muestra.text = QStringLiteral("0");
    const QStyle *s = o.widget ? o.widget->style() : QApplication::style();
    const QSize uno = s->sizeFromContents(QStyle::CT_ItemViewItem, &muestra, QSize(), o.widget);
    const double ancho = anchoCaracter(o.font);
    return {uno.width() + int(std::ceil(ancho * double(std::max<qsizetype>(m->largoMaximo() - 1, 0)))), uno.height()};
}

void DelegadoListado::initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const {
    const ModeloListado *m = modeloDe(i);
    if (!m) return QStyledItemDelegate::initStyleOption(o, i);
    o->index = i;
    o->features |= QStyleOptionViewItem::HasDisplay;
    o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const qsizetype largo = m->largo(i.row());
    const auto *vista = qobject_cast<const QAbstractItemView *>(o->widget);
    const double ancho = anchoCaracter(o->font);
    const int visible = vista ? vista->viewport()->width() : 0;
    if (vista && ancho > 0 && double(largo) * ancho > visible + 4 * ancho) {
        // Only the characters over the viewport, drawn where they stand in the whole line.
        const double fuera = -double(o->rect.left() + margenTexto(*o));
        const qsizetype desde = fuera > 0 ? std::max<qsizetype>(0, qsizetype(fuera / ancho) - 2) : 0;
        const qsizetype n = qsizetype(std::ceil(visible / ancho)) + 4;
        o->text = m->tramo(i.row(), desde, n);
        o->rect.setLeft(o->rect.left() + int(std::lround(double(desde) * ancho)));
        o->textElideMode = Qt::ElideNone;
    } else {
        o->text = m->texto(i.row());
    }
}
