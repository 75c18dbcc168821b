/*
 * Holds a listing as one Windows-1252 buffer with the start of each line, and decodes a line only
 * when asked for it. deBytes splits the buffer with renglones::parte and keeps the line starts,
 * where the last line stops and the first longest line. texto and tramo decode through a 256-entry
 * table built on first use, and put a blank before each line unless talCual set blanco_ to 0.
 * tituloListado reads through Lineas::tramo, so a long line is decoded only as far as it needs.
 */
#include "texto_listado.h"

#include "platform/codec.h"
#include "renglones.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {
// Built once, on the first call, so each byte then costs one lookup instead of a call to
// caracterAnsi.
const std::array<char16_t, 256> &tablaAnsi() {
    static const std::array<char16_t, 256> t = [] {
        std::array<char16_t, 256> r{};
        for (int c = 0; c < 256; ++c) r[size_t(c)] = caracterAnsi(c).unicode();
        return r;
    }();
    return t;
}
} // namespace

void decodificaAnsi(const char *p, qsizetype n, QChar *d) {
    const std::array<char16_t, 256> &t = tablaAnsi();
    // The cast to unsigned char makes bytes 0x80 to 0xFF index entries 128 to 255, never a
    // negative slot where char is signed.
    for (qsizetype i = 0; i < n; ++i) d[i] = QChar(t[static_cast<unsigned char>(p[i])]);
}

TextoListado TextoListado::deBytes(QByteArray b) {
    TextoListado l;
    // One line per 40 bytes is a fair guess for a listing.
    renglones::Particion r = renglones::parte(b, size_t(b.size() / 40 + 1));
    l.inicios_ = std::move(r.inicios);
    l.finUltima_ = r.finUltima;
    // Clamped so that a line longer than an int can hold does not wrap to a negative length.
    l.largoMaximo_ = int(std::min<qsizetype>(r.largoMaximo, INT_MAX));
    l.masLarga_ = r.masLarga;
    // The buffer is moved in only after parte has finished reading it.
    l.bytes_ = std::move(b);
    return l;
}

TextoListado TextoListado::deLineas(const QStringList &lineas) {
    QByteArray b;
    // Each text ends in LF, so deBytes gives back one line per entry of the list.
    for (const QString &t : lineas) b += aCp1252(t) + '\n';
    return deBytes(std::move(b));
}

TextoListado TextoListado::talCual(const QStringList &lineas) {
    TextoListado l = deLineas(lineas);
    l.blanco_ = 0;
    return l;
}

QString TextoListado::texto(qsizetype i) const {
    const QByteArrayView v = bytes(i);
    // One slot more than the bytes when there is a blank: the line "ABC" gives " ABC", 4
    // characters.
    QString s(v.size() + blanco_, Qt::Uninitialized);
    if (blanco_) s[0] = u' ';
    decodificaAnsi(v.data(), v.size(), s.data() + blanco_);
    return s;
}

QString TextoListado::tramo(qsizetype i, qsizetype desde, qsizetype n) const {
    const QByteArrayView v = bytes(i);
    const qsizetype largo = v.size() + blanco_;
    desde = std::clamp<qsizetype>(desde, 0, largo);
    // Both values are cut to the shown text. For " ABC" (largo 4), desde 2 and n 10 become n 2, so
    // the bytes are read from offset 1 and give "BC".
    n = std::clamp<qsizetype>(n, 0, largo - desde);
    QString s(n, Qt::Uninitialized);
    QChar *d = s.data();
    // The blank has no byte behind it, so it is written first and desde moves past it, which keeps
    // desde - blanco_ from going negative. For " ABC", desde 0 and n 3 give " AB".
    if (n > 0 && desde == 0 && blanco_) {
        *d++ = u' ';
        --n;
        ++desde;
    }
    decodificaAnsi(v.data() + desde - blanco_, n, d);
    return s;
}

QStringList TextoListado::textos() const {
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r << texto(i);
    return r;
}

QString TextoListado::lineaMasLarga() const {
    // Empty when there are no lines or every line is empty.
    if (masLarga_ < 0 || largoMaximo_ == 0) return {};
    return texto(masLarga_).mid(blanco_);
}

Lineas::Lineas(QStringList lista) : n_(lista.size()), texto_([l = std::move(lista)](qsizetype i) { return l[i]; }) {}

QStringList Lineas::todas() const {
    QStringList r;
    r.reserve(n_);
    for (qsizetype i = 0; i < n_; ++i) r << texto_(i);
    return r;
}

QString tituloListado(const Lineas &lineas) {
    constexpr qsizetype Alcance = 256; // a job name; a long line is never decoded whole for it
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString l = lineas.tramo(i, 0, Alcance).simplified();
        if (!l.isEmpty()) return l;
    }
    return {};
}
