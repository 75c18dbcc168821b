#pragma once
// The import grid's measure of its longest line in the preview's font, one character at a time, in
// twips: what the build sums to find the characters under the separators, in one pass over the line.
#include "base/geometry.h"
#include "platform/codec.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <algorithm>
#include <iterator>

class MedidaFuente {
public:
    explicit MedidaFuente(const QFont &fuente)
        : fm_(fuente), marca_(fm_.inFont(QChar(0x2192)) ? QChar(0x2192) : QChar(0x00B7)) {
        std::fill(std::begin(latin_), std::end(latin_), -1.0);
    }

    // A tab shows as one mark in the preview, one character wide like any other: "→" when the font
    // has it (no line of the code page can hold it), else "·". Any other control character (a NUL
    // of a UTF-16 file, an escape) shows as "·": a field stores each of them as a blank.
    QChar marcaTabulador() const { return marca_; }
    QChar marcaDe(QChar c) const { return c == u'\t' ? marca_ : esControl(c) ? QChar(u'\u00B7') : c; }
    // The text as the preview paints it: each control character as its mark.
    QString visible(QString t) const {
        for (QChar &c : t) c = marcaDe(c);
        return t;
    }

    // The width of c when it starts x twips into the line (the same wherever it starts). Each
    // character is measured once, between two letters, so one that takes no room inside a line (a
    // soft hyphen) takes none here either.
    double operator()(QChar c, double /*x*/) {
        const char16_t u = c.unicode();
        if (u < 256) {
            double &a = latin_[u];
            if (a < 0) a = mide(c);
            return a;
        }
        auto i = otros_.constFind(u);
        if (i == otros_.cend()) i = otros_.insert(u, mide(c));
        return *i;
    }

private:
    double mide(QChar c) const {
        const QString con = QStringLiteral("x") + marcaDe(c) + QStringLiteral("x");
        return (fm_.horizontalAdvance(con) - fm_.horizontalAdvance(QStringLiteral("xx"))) * TwipsPorPixel;
    }

    QFontMetricsF fm_;
    QChar marca_;
    double latin_[256];
    QHash<char16_t, double> otros_;
};
