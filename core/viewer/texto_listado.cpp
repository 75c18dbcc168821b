#include "texto_listado.h"

#include "platform/codec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {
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
    for (qsizetype i = 0; i < n; ++i) d[i] = QChar(t[static_cast<unsigned char>(p[i])]);
}

TextoListado TextoListado::deBytes(QByteArray b) {
    TextoListado l;
    const char *p = b.constData();
    const qsizetype n = b.size();
    // One line per 40 bytes is a fair guess for a listing; the index grows past it when needed.
    l.inicios_.reserve(size_t(n / 40 + 1));
    // A line ends at an LF, a CR LF or a CR alone. The next LF and the next CR are each looked for
    // with memchr only once the walk has passed the last one found, so every byte is scanned at most
    // once for each of them (a file without CRs costs one scan for CR, for the whole file).
    auto siguiente = [p, n](char c, qsizetype desde) {
        const void *h = std::memchr(p + desde, c, size_t(n - desde));
        return h ? static_cast<const char *>(h) - p : n;
    };
    qsizetype lf = -1, cr = -1;
    qsizetype ini = 0;
    while (ini < n) {
        if (lf < ini) lf = siguiente('\n', ini);
        if (cr < ini) cr = siguiente('\r', ini);
        const qsizetype fin = std::min(lf, cr); // the line's end: its text stops here
        if (fin - ini > l.largoMaximo_) {
            l.largoMaximo_ = int(std::min<qsizetype>(fin - ini, INT_MAX));
            l.masLarga_ = qsizetype(l.inicios_.size());
        }
        l.inicios_.push_back(ini);
        l.finUltima_ = fin;
        ini = fin + (fin == cr && cr + 1 == lf ? 2 : 1);
    }
    l.bytes_ = std::move(b);
    return l;
}

TextoListado TextoListado::deLineas(const QStringList &lineas) {
    QByteArray b;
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
    QString s(v.size() + blanco_, Qt::Uninitialized);
    if (blanco_) s[0] = u' ';
    decodificaAnsi(v.data(), v.size(), s.data() + blanco_);
    return s;
}

QString TextoListado::tramo(qsizetype i, qsizetype desde, qsizetype n) const {
    const QByteArrayView v = bytes(i);
    const qsizetype largo = v.size() + blanco_;
    desde = std::clamp<qsizetype>(desde, 0, largo);
    n = std::clamp<qsizetype>(n, 0, largo - desde);
    QString s(n, Qt::Uninitialized);
    QChar *d = s.data();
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
