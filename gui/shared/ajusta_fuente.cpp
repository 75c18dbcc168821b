#include "ajusta_fuente.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace {
// The caption as shown: "&" marks the access key (a doubled "&" shows one).
QString sinMarca(const QString &t) {
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size()) ++i;
        r += t[i];
    }
    return r;
}

} // namespace

void ajustaFuenteAlAncho(QWidget *control, double minimo) {
    QString texto;
    int ancho = 0;
    if (auto *l = qobject_cast<QLabel *>(control)) {
        texto = l->buddy() ? sinMarca(l->text()) : l->text();
        texto.replace("\r\n", "\n");
        ancho = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
    } else if (auto *b = qobject_cast<QAbstractButton *>(control)) {
        texto = sinMarca(b->text());
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        QStyle::SubElement parte = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(b)) parte = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(b)) parte = QStyle::SE_RadioButtonContents;
        ancho = b->style()->subElementRect(parte, &o, b).width();
        // Buttons that paint their own caption keep their own margins.
        if (b->inherits("BotonRenglones")) ancho = b->width() - 2 * (b->inherits("Boton") ? 3 : 4);
    } else {
        return;
    }
    const QFont f = fuenteQueCabe(control->font(), texto.split('\n'), ancho, -1, minimo);
    if (f != control->font()) control->setFont(f);
}

QFont fuenteQueCabe(QFont f, const QStringList &lineas, int ancho, int alto, double minimo) {
    // Only the widest lines decide. Of a long list they are picked once, at the starting size, and the
    // steps measure only those: in a fixed-pitch font the longest line alone, in another the lines
    // within a tenth of the widest (a smaller size keeps them the widest but for hinting).
    QStringList anchas;
    if (lineas.size() <= 8) {
        anchas = lineas;
    } else if (QFontInfo(f).fixedPitch()) {
        anchas << *std::max_element(lineas.begin(), lineas.end(),
                                    [](const QString &a, const QString &b) { return a.size() < b.size(); });
    } else {
        const QFontMetrics m(f);
        QList<int> anchos;
        anchos.reserve(lineas.size());
        for (const QString &l : lineas) anchos << m.horizontalAdvance(l);
        const int mayor = *std::max_element(anchos.begin(), anchos.end());
        for (qsizetype i = 0; i < lineas.size(); ++i)
            if (anchos[i] * 10 >= mayor * 9) anchas << lineas[i];
    }
    auto cabe = [&] {
        const QFontMetrics m(f);
        int w = 0;
        for (const QString &l : anchas) w = std::max(w, m.horizontalAdvance(l));
        return w <= ancho && (alto < 0 || m.height() * int(lineas.size()) <= alto);
    };
    while (f.pointSizeF() - 0.25 >= minimo && !cabe()) f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

void ajustaFuenteAlTexto(QLabel *l) {
    const QRect area = l->contentsRect();
    l->setFont(fuenteQueCabe(l->font(), l->text().split('\n'), area.width(), area.height() + 2,
                             std::nextafter(5.0, 6.0)));
}
