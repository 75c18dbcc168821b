#include "codec.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <optional>

namespace {
// 0x80..0x9F; the five bytes that Windows-1252 leaves undefined map to the C1 control of the same value,
// so every byte round-trips.
constexpr std::array<char16_t, 32> alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t unicodeDe(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? alto[b - 0x80] : char16_t(b); }

int byteDe(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (alto[i] == u) return 0x80 + i;
    return -1;
}
} // namespace

QChar caracterAnsi(int c) { return QChar(unicodeDe(static_cast<unsigned char>(c & 0xFF))); }

int codigoAnsi(QChar c) {
    int b = byteDe(c.unicode());
    return b < 0 ? '?' : b;
}

QByteArray aCp1252(const QString &texto) {
    QByteArray out;
    out.resize(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) out[i] = char(codigoAnsi(texto[i]));
    return out;
}

QString deCp1252(const char *bytes, int n) {
    QString out;
    out.resize(n);
    for (int i = 0; i < n; ++i) out[i] = QChar(unicodeDe(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString deCp1252(const QByteArray &bytes) { return deCp1252(bytes.constData(), int(bytes.size())); }

namespace {
// Valid multi-byte UTF-8 sequences and unreadable ones. An unreadable one is counted once, as the
// longest start of a sequence that could still have been good (the same steps as a decoder's).
struct CuentaUtf8 {
    qsizetype buenas = 0, malas = 0;
};

CuentaUtf8 cuentaUtf8(QByteArrayView b) {
    CuentaUtf8 r;
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int largo = 0;
        unsigned char desde = 0x80, hasta = 0xBF; // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) largo = 2;
        else if (c == 0xE0) largo = 3, desde = 0xA0;       // no overlong form
        else if (c == 0xED) largo = 3, hasta = 0x9F;       // no surrogate
        else if (c >= 0xE1 && c <= 0xEF) largo = 3;
        else if (c == 0xF0) largo = 4, desde = 0x90;       // no overlong form
        else if (c >= 0xF1 && c <= 0xF3) largo = 4;
        else if (c == 0xF4) largo = 4, hasta = 0x8F;       // nothing beyond U+10FFFF
        if (largo == 0) {
            ++r.malas;
            ++i;
            continue;
        }
        int k = 1;
        while (k < largo && i + k < n) {
            const unsigned char d = p[i + k];
            if (k == 1 ? (d < desde || d > hasta) : (d < 0x80 || d > 0xBF)) break;
            ++k;
        }
        ++(k == largo ? r.buenas : r.malas);
        i += k;
    }
    return r;
}

// UTF-16 code units of one byte order; a lone surrogate and a last odd byte are unreadable.
QString deUtf16(QByteArrayView b, bool grandeAlFinal) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size() / 2;
    auto unidad = [&](qsizetype i) -> char16_t {
        return grandeAlFinal ? char16_t(p[2 * i] << 8 | p[2 * i + 1]) : char16_t(p[2 * i + 1] << 8 | p[2 * i]);
    };
    QString out;
    out.reserve(n + 1);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = unidad(i);
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(unidad(i + 1))) {
            out += QChar(u);
            out += QChar(unidad(++i));
        } else {
            out += QChar::isSurrogate(u) ? QChar(CaracterIlegible) : QChar(u);
        }
    }
    if (b.size() % 2) out += QChar(CaracterIlegible);
    return out;
}

// The UTF-32 unit i of one byte order.
char32_t unidad32(const unsigned char *p, qsizetype i, bool grandeAlFinal) {
    p += 4 * i;
    return grandeAlFinal ? char32_t(p[0]) << 24 | char32_t(p[1]) << 16 | char32_t(p[2]) << 8 | p[3]
                         : char32_t(p[3]) << 24 | char32_t(p[2]) << 16 | char32_t(p[1]) << 8 | p[0];
}

bool esCaracter(char32_t u) { return u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF); }

// UTF-32 units of one byte order; a code that is no character and the last bytes of a cut unit are unreadable.
QString deUtf32(QByteArrayView b, bool grandeAlFinal) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size() / 4;
    QString out;
    out.reserve(n + 1);
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t u = unidad32(p, i, grandeAlFinal);
        if (!esCaracter(u)) out += QChar(CaracterIlegible);
        else if (u > 0xFFFF) out += QString::fromUcs4(&u, 1);
        else out += QChar(char16_t(u));
    }
    if (b.size() % 4) out += QChar(CaracterIlegible);
    return out;
}

// UTF-32 text of one byte order: every whole unit a character, and most of them below U+10000. A
// UTF-16 text has none of that (two of its characters make a code beyond U+10FFFF unless the second is
// a control character).
bool esUtf32(QByteArrayView b, bool grandeAlFinal) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size() / 4;
    qsizetype basicos = 0, otros = 0; // NUL units (padding, a file of NULs) count as neither
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t u = unidad32(p, i, grandeAlFinal);
        if (!esCaracter(u)) return false;
        if (u != 0) ++(u <= 0xFFFF ? basicos : otros);
    }
    return basicos > otros;
}

// UTF-16 by where its NULs lie. A text's letters, digits, blanks and line ends below U+0100 have a NUL
// high byte: of the two-byte units that are not NUL whole, a quarter at least have their one NUL on
// one side, four times as many as on the other. A binary file has them on both sides alike, and a
// text with stray NULs or NULs alone has few.
std::optional<Codificacion> utf16PorNulos(QByteArrayView b) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    qsizetype altoNulo = 0, bajoNulo = 0, unidades = 0; // as little-endian units
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
        if ((p[i] | p[i + 1]) == 0) continue;
        ++unidades;
        altoNulo += p[i + 1] == 0;
        bajoNulo += p[i] == 0;
    }
    auto patron = [&](qsizetype lado, qsizetype otro) { return lado * 4 >= unidades && lado >= otro * 4 && lado > 0; };
    if (patron(altoNulo, bajoNulo)) return Codificacion::Utf16LE;
    if (patron(bajoNulo, altoNulo)) return Codificacion::Utf16BE;
    return std::nullopt;
}

// Unicode text as the system holds it (see decodificaTexto).
QString aPaginaDeCodigos(const QString &texto) {
    const QString u = texto.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(u.size());
    for (auto it = u.cbegin(); it != u.cend(); ++it) {
        // One character of the file is one character of the text: a pair of surrogates is one mark.
        if (it->isHighSurrogate() && it + 1 != u.cend() && (it + 1)->isLowSurrogate()) ++it;
        out += byteDe(it->unicode()) >= 0 && !it->isSurrogate() ? *it : QChar(CaracterIlegible);
    }
    return out;
}
} // namespace

Codificacion CodificacionDe(QByteArrayView b) {
    if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return Codificacion::Utf32LE;
    if (b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return Codificacion::Utf32BE;
    if (b.startsWith("\xFF\xFE")) return Codificacion::Utf16LE;
    if (b.startsWith("\xFE\xFF")) return Codificacion::Utf16BE;
    if (b.startsWith("\xEF\xBB\xBF")) return Codificacion::Utf8;
    if (b.contains('\0')) {
        if (b.size() >= 4) {
            if (esUtf32(b, false)) return Codificacion::Utf32LE;
            if (esUtf32(b, true)) return Codificacion::Utf32BE;
        }
        return utf16PorNulos(b).value_or(Codificacion::NoTexto);
    }
    const CuentaUtf8 c = cuentaUtf8(b);
    return c.buenas > 0 && c.buenas * 16 >= c.malas ? Codificacion::Utf8 : Codificacion::Windows1252;
}

QString decodificaTexto(QByteArrayView b, Codificacion c) {
    switch (c) {
    case Codificacion::Windows1252: return deCp1252(b.data(), int(b.size()));
    case Codificacion::Utf8:
        if (b.startsWith("\xEF\xBB\xBF")) b = b.sliced(3);
        return aPaginaDeCodigos(QString::fromUtf8(b));
    case Codificacion::Utf16LE:
        if (b.startsWith("\xFF\xFE")) b = b.sliced(2);
        return aPaginaDeCodigos(deUtf16(b, false));
    case Codificacion::Utf16BE:
        if (b.startsWith("\xFE\xFF")) b = b.sliced(2);
        return aPaginaDeCodigos(deUtf16(b, true));
    case Codificacion::Utf32LE:
        if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) b = b.sliced(4);
        return aPaginaDeCodigos(deUtf32(b, false));
    case Codificacion::Utf32BE:
        if (b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) b = b.sliced(4);
        return aPaginaDeCodigos(deUtf32(b, true));
    case Codificacion::NoTexto: return {};
    }
    return {};
}

QString sinControles(QString texto) {
    for (QChar &c : texto)
        if (esControl(c)) c = QChar(' ');
    return texto;
}

void blanqueaControles(char *p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (esControl(static_cast<unsigned char>(p[i]))) p[i] = ' ';
}

QString leeCampo(const char *p, int ancho) { return sinControles(deCp1252(p, ancho)); }

void grabaCampo(char *p, int ancho, const QString &texto) {
    QByteArray b = aCp1252(texto.left(ancho));
    int n = int(b.size());
    for (int i = 0; i < ancho; ++i) p[i] = i < n ? b[i] : ' ';
    blanqueaControles(p, n);
}

float leeSimple(const char *p) {
    const quint32 u = qFromLittleEndian<quint32>(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void grabaSimple(char *p, float v) {
    quint32 u;
    std::memcpy(&u, &v, 4);
    qToLittleEndian<quint32>(u, p);
}

qint16 leeEntero16(const char *p) { return qFromLittleEndian<qint16>(p); }

void grabaEntero16(char *p, qint16 v) { qToLittleEndian<qint16>(v, p); }

namespace {
// The one-character upper case of c, when it is a Windows-1252 character; c itself otherwise.
QChar mayuscula(QChar c) {
    if (c.isSurrogate()) return c;
    const QChar m = c.toUpper(); // the one-character mapping; a growing one (ß) gives c itself
    return (m != c && (m == QLatin1Char('?') || codigoAnsi(m) != '?')) ? m : c;
}
} // namespace

const std::array<unsigned char, 256> &mayusculasAnsi() {
    static const std::array<unsigned char, 256> t = [] {
        std::array<unsigned char, 256> r{};
        for (int b = 0; b < 256; ++b) r[size_t(b)] = static_cast<unsigned char>(codigoAnsi(mayuscula(caracterAnsi(b))));
        return r;
    }();
    return t;
}

QString Mayusculas(const QString &texto) {
    const std::array<unsigned char, 256> &t = mayusculasAnsi();
    QString out = texto;
    for (QChar &c : out) {
        const int b = byteDe(c.unicode());
        c = b >= 0 ? caracterAnsi(t[size_t(b)]) : mayuscula(c);
    }
    return out;
}
