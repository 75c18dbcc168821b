#pragma once
// The import grid's measure of its longest line in the preview's font, one character at a time, in
// twips: what the build sums to find the characters under the separators, in one pass over the line.
#include "base/geometry.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>
#include <iterator>

class MedidaFuente {
public:
    explicit MedidaFuente(const QFont &fuente) : fm_(fuente) { std::fill(std::begin(latin_), std::end(latin_), -1.0); }

    // The width of c when it starts x twips into the line. Each character is measured once, between
    // two letters, so one that takes no room inside a line (a soft hyphen) takes none here either.
    double operator()(QChar c, double x) {
        if (c == '\t') return (std::floor(x / tabulador_) + 1) * tabulador_ - x;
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
        const QString con = QStringLiteral("x") + c + QStringLiteral("x");
        return (fm_.horizontalAdvance(con) - fm_.horizontalAdvance(QStringLiteral("xx"))) * TwipsPorPixel;
    }

    // A tab runs to the next stop, every 80 pixels from the line's start, as in a measured text.
    static constexpr double tabulador_ = 80 * TwipsPorPixel;
    QFontMetricsF fm_;
    double latin_[256];
    QHash<char16_t, double> otros_;
};
