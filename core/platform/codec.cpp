#include "codec.h"

#include <QList>
#include <QStringDecoder>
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
bool esFinDeLinea(char c) { return c == '\n' || c == '\r'; }

// One step of a UTF-8 decoder at byte i: a character (ASCII or a valid multi-byte sequence, with its
// code) or an unreadable sequence, taken as the longest start of a sequence that could still have been
// good (the same steps as Qt's decoder).
struct PasoUtf8 {
    int largo = 1;
    bool valida = true;
    char32_t codigo = 0;
};

PasoUtf8 pasoUtf8(const unsigned char *p, qsizetype i, qsizetype n) {
    const unsigned char c = p[i];
    if (c < 0x80) return {1, true, c};
    int largo = 0;
    unsigned char desde = 0x80, hasta = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) largo = 2;
    else if (c == 0xE0) largo = 3, desde = 0xA0;       // no overlong form
    else if (c == 0xED) largo = 3, hasta = 0x9F;       // no surrogate
    else if (c >= 0xE1 && c <= 0xEF) largo = 3;
    else if (c == 0xF0) largo = 4, desde = 0x90;       // no overlong form
    else if (c >= 0xF1 && c <= 0xF3) largo = 4;
    else if (c == 0xF4) largo = 4, hasta = 0x8F;       // nothing beyond U+10FFFF
    if (largo == 0) return {1, false, 0};
    char32_t codigo = c & (largo == 2 ? 0x1F : largo == 3 ? 0x0F : 0x07);
    int k = 1;
    while (k < largo && i + k < n) {
        const unsigned char d = p[i + k];
        if (k == 1 ? (d < desde || d > hasta) : (d < 0x80 || d > 0xBF)) break;
        codigo = codigo << 6 | (d & 0x3F);
        ++k;
    }
    return {k, k == largo, codigo};
}

// A character that Windows-1252 holds as a letter, digit or sign (its five undefined bytes, read as
// C1 controls, are none).
bool enPagina(char32_t u) { return u < 0x80 || (u >= 0xA0 && u <= 0xFFFF && byteDe(char16_t(u)) >= 0); }

// Where Windows-1252 leaves a byte undefined: no editor that writes it puts one in a text.
bool tieneIndefinidos(QByteArrayView l) {
    for (char c : l)
        if (QByteArrayView("\x81\x8D\x8F\x90\x9D").contains(c)) return true;
    return false;
}

// What a line of a file of bytes shows of its encoding:
// - Ascii: no byte above 0x7F, the same either way;
// - Utf8: valid UTF-8 whose every character (composed) Windows-1252 holds;
// - Utf8Ajena: valid UTF-8 that gives a character Windows-1252 lacks (Ł, Cyrillic; or a chance pair
//   of a Windows-1252 text, such as "É–" giving "ɖ");
// - Mezcla: not valid UTF-8, but its valid multi-byte sequences all give characters Windows-1252
//   holds (a UTF-8 line with a bad byte);
// - Bytes: not valid UTF-8 and nothing of UTF-8 in it.
enum class ClaseRenglon { Ascii, Utf8, Utf8Ajena, Mezcla, Bytes };

// The class of a line; its valid multi-byte sequences and its bad ones are added to the counts.
// talCual: valid UTF-8 whose every character the code page holds as it stands, so that it needs no
// composing (no two characters of the code page compose into one).
ClaseRenglon claseDe(QByteArrayView l, qsizetype &buenas, qsizetype &malas, bool &talCual) {
    talCual = false;
    const auto *p = reinterpret_cast<const unsigned char *>(l.data());
    const qsizetype n = l.size();
    bool multiple = false, ajena = false, valida = true;
    for (qsizetype i = 0; i < n;) {
        const PasoUtf8 s = pasoUtf8(p, i, n);
        i += s.largo;
        if (!s.valida) {
            ++malas;
            valida = false;
        } else if (s.codigo >= 0x80) {
            multiple = true;
            ++buenas;
            ajena = ajena || !enPagina(s.codigo);
        }
    }
    if (valida) {
        if (!multiple) return ClaseRenglon::Ascii;
        if (!ajena) {
            talCual = true;
            return ClaseRenglon::Utf8;
        }
        // A letter with a combining accent apart is the accented letter.
        const QString t = QString::fromUtf8(l).normalized(QString::NormalizationForm_C);
        for (QChar c : t)
            if (!enPagina(c.unicode())) return ClaseRenglon::Utf8Ajena;
        return ClaseRenglon::Utf8;
    }
    return multiple && !ajena ? ClaseRenglon::Mezcla : ClaseRenglon::Bytes;
}

struct LecturaBytes {
    QString texto;
    Codificacion codificacion = Codificacion::Windows1252;
};

// Unicode text as the system holds it (see decodificaTexto). A byte-order mark inside the text (two
// files joined) is no character.
QString aPaginaDeCodigos(const QString &texto) {
    const QString u = texto.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(u.size());
    for (auto it = u.cbegin(); it != u.cend(); ++it) {
        if (it->unicode() == 0xFEFF) continue;
        // One character of the file is one character of the text: a pair of surrogates is one mark.
        if (it->isHighSurrogate() && it + 1 != u.cend() && (it + 1)->isLowSurrogate()) ++it;
        out += byteDe(it->unicode()) >= 0 && !it->isSurrogate() ? *it : QChar(CaracterIlegible);
    }
    return out;
}

// A file of bytes read line by line (a line ends at each CR or LF byte), with the whole file as
// evidence. The file as a whole looks like UTF-8 when its valid multi-byte sequences outnumber its bad
// ones (each accent of a Windows-1252 text is a bad one). A line that is not valid UTF-8 is
// Windows-1252, unless it is a UTF-8 line with a bad byte (Mezcla) in a file that looks like UTF-8;
// a valid UTF-8 line is UTF-8, unless it gives a character that Windows-1252 lacks in a file that has
// Windows-1252 lines or does not look like UTF-8, where it is a chance pair of Windows-1252 (when it
// holds no byte that Windows-1252 leaves undefined). So a Windows-1252 file that the old whole-file
// rule read right reads right, but for a line that is valid UTF-8 of the code page's letters (the
// bytes of "JOSÉ" in UTF-8 are those of "JOSÃ‰" in Windows-1252): such a line is read as UTF-8.
// Under UTF-8 an unreadable sequence and a character outside the code page are marks; a NUL is a blank,
// as the old reader took it, and a UTF-8 mark (at the start or where two files were joined) is nothing.
LecturaBytes deBytes(QByteArrayView b) {
    const bool marca = b.startsWith("\xEF\xBB\xBF");
    struct Renglon {
        QByteArray bytes; // the file's own bytes, copied only where a mark or a NUL had to go
        ClaseRenglon clase;
        bool talCual;
        QByteArrayView fin; // the line end's bytes
    };
    QList<Renglon> renglones;
    qsizetype bytesW = 0, buenas = 0, malas = 0;
    for (qsizetype ini = 0; ini < b.size();) {
        qsizetype fin = ini;
        while (fin < b.size() && !esFinDeLinea(b[fin])) ++fin;
        qsizetype siguiente = fin < b.size() ? fin + 1 : fin;
        if (siguiente < b.size() && b[fin] == '\r' && b[siguiente] == '\n') ++siguiente;
        const QByteArrayView v = b.sliced(ini, fin - ini);
        QByteArray l = v.contains("\xEF\xBB\xBF") || v.contains('\0')
                           ? v.toByteArray().replace("\xEF\xBB\xBF", "").replace('\0', ' ')
                           : QByteArray::fromRawData(v.data(), v.size());
        bool talCual = false;
        const ClaseRenglon c = claseDe(l, buenas, malas, talCual);
        bytesW += c == ClaseRenglon::Bytes;
        renglones.append({std::move(l), c, talCual, b.sliced(fin, siguiente - fin)});
        ini = siguiente;
    }
    const bool pareceUtf8 = buenas > malas;
    LecturaBytes r;
    // Every line is written straight into one buffer: no line gives more characters than its bytes.
    r.texto.reserve(b.size());
    auto escribe = [&](qsizetype cuantos) {
        const qsizetype en = r.texto.size();
        r.texto.resize(en + cuantos);
        return r.texto.data() + en;
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool hayUtf8 = false, hayW = false;
    for (const Renglon &l : renglones) {
        bool comoUtf8 = false;
        switch (l.clase) {
        case ClaseRenglon::Ascii: break;
        case ClaseRenglon::Utf8: comoUtf8 = true; break;
        case ClaseRenglon::Utf8Ajena: comoUtf8 = (bytesW == 0 && pareceUtf8) || tieneIndefinidos(l.bytes); break;
        case ClaseRenglon::Mezcla: comoUtf8 = pareceUtf8; break;
        case ClaseRenglon::Bytes: break;
        }
        if (l.clase != ClaseRenglon::Ascii) (comoUtf8 ? hayUtf8 : hayW) = true;
        if (comoUtf8 && l.talCual) {
            QChar *hasta = utf8.appendToBuffer(escribe(l.bytes.size()), l.bytes);
            r.texto.truncate(hasta - r.texto.constData());
        } else if (comoUtf8) {
            r.texto += aPaginaDeCodigos(QString::fromUtf8(l.bytes));
        } else {
            QChar *o = escribe(l.bytes.size());
            for (char ch : l.bytes) *o++ = QChar(unicodeDe(static_cast<unsigned char>(ch)));
        }
        r.texto += QLatin1String(l.fin.data(), l.fin.size());
    }
    r.codificacion = hayUtf8 && hayW ? Codificacion::Mixta
                     : hayUtf8       ? Codificacion::Utf8
                     : hayW          ? Codificacion::Windows1252
                     : marca         ? Codificacion::Utf8
                                     : Codificacion::Windows1252;
    return r;
}

// A file of bytes that holds NULs is still text (stray NULs, read as blanks) while they are at most
// half of it and control bytes other than blanks and line ends are rare (a binary file is full of them).
bool esTextoConNulos(QByteArrayView b) {
    qsizetype nulos = 0, controles = 0;
    for (char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) ++nulos;
        else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A) || c == 0x7F)
            ++controles;
    }
    return nulos * 2 <= b.size() && controles * 16 <= b.size() - nulos;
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

// UTF-16 units that an odd byte count has thrown out of step somewhere: one byte too many or too few.
// The byte dropped (as one mark) is the one that leaves the likeliest text on both sides, the last one
// when they tie (a cut file). Out of step, a text's letters give NULs, control characters and
// characters outside the code page: those are the unlikely ones.
QString unidades16(QByteArrayView s, bool grande) {
    if (s.size() % 2 == 0) return aPaginaDeCodigos(deUtf16(s, grande));
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    auto rara = [&](qsizetype i) {
        const char16_t u = grande ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]);
        return !enPagina(u) || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f');
    };
    const qsizetype unidades = s.size() / 2;
    // Dropping byte 2j: units 0..j-1 in the first step, then the units at odd bytes from 2j+1.
    QList<int> despues(unidades + 1, 0);
    for (qsizetype j = unidades - 1; j >= 0; --j) despues[j] = despues[j + 1] + rara(2 * j + 1);
    qsizetype mejor = 0;
    int antes = 0, menor = despues[0];
    for (qsizetype j = 1; j <= unidades; ++j) {
        antes += rara(2 * (j - 1));
        if (antes + despues[j] <= menor) menor = antes + despues[j], mejor = j;
    }
    return aPaginaDeCodigos(deUtf16(s.first(2 * mejor), grande)) + QChar(CaracterIlegible) +
           aPaginaDeCodigos(deUtf16(s.sliced(2 * mejor + 1), grande));
}

// Bytes with no NUL that are lines of bytes rather than 16-bit units: they hold a byte line end, or
// half their byte pairs are two printable ASCII characters.
bool pareceBytes(QByteArrayView s) {
    qsizetype ascii = 0;
    for (qsizetype i = 0; i + 1 < s.size(); i += 2)
        ascii += s[i] >= 0x20 && s[i] < 0x7F && s[i + 1] >= 0x20 && s[i + 1] < 0x7F;
    return s.contains('\n') || s.contains('\r') || ascii * 2 >= s.size() / 2;
}

// One line of a UTF-16 file, line end included. Lines of bytes joined before it or after it (another
// program appended them) are read as a file of bytes.
QString tramoUtf16(QByteArrayView s, bool grande) {
    const qsizetype primero = s.indexOf('\0'), ultimo = s.lastIndexOf('\0');
    if (primero < 0) return pareceBytes(s) ? deBytes(s).texto : unidades16(s, grande);
    QString out;
    // Before the unit of the first NUL, up to the last byte line end there.
    qsizetype ini = 0;
    for (qsizetype i = (grande ? primero : primero - 1) - 1; i >= 0; --i)
        if (esFinDeLinea(s[i])) {
            ini = i + 1;
            break;
        }
    if (ini > 0) out += deBytes(s.first(ini)).texto;
    // After the unit of the last NUL, when a byte line end is there.
    qsizetype fin = std::min(s.size(), grande ? ultimo + 2 : ultimo + 1);
    const QByteArrayView cola = s.sliced(fin);
    if (!cola.contains('\n') && !cola.contains('\r')) fin = s.size();
    out += unidades16(s.sliced(ini, fin - ini), grande);
    if (fin < s.size()) out += deBytes(s.sliced(fin)).texto;
    return out;
}

// A UTF-16 text line by line: a line ends at the unit LF, found at either byte parity, so that a stray
// or missing byte throws only its own line out of step and the lines after it are read in step again.
QString deUtf16PorRenglones(QByteArrayView b, bool grande) {
    const char *p = b.data();
    auto finDeLinea = [&](qsizetype q) { return grande ? p[q] == 0 && p[q + 1] == '\n' : p[q] == '\n' && p[q + 1] == 0; };
    QString out;
    for (qsizetype ini = 0; ini < b.size();) {
        qsizetype q = ini;
        while (q + 1 < b.size() && !finDeLinea(q)) ++q;
        const qsizetype fin = q + 1 < b.size() ? q + 2 : b.size();
        out += tramoUtf16(b.sliced(ini, fin - ini), grande);
        ini = fin;
    }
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
// text with stray NULs or NULs alone has few. Counted line by line (up to each LF byte), each line on
// its stronger side, so that a stray byte, which puts the rest on the other side, costs its own line;
// the byte order is that of the first line that shows one.
std::optional<Codificacion> utf16PorNulos(QByteArrayView b) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    qsizetype fuerte = 0, debil = 0, unidades = 0;
    std::optional<Codificacion> orden;
    for (qsizetype i = 0; i + 1 < b.size();) {
        qsizetype altoNulo = 0, bajoNulo = 0, u = 0; // as little-endian units
        bool finDeLinea = false;
        for (; i + 1 < b.size() && !finDeLinea; i += 2) {
            finDeLinea = p[i] == '\n' || p[i + 1] == '\n';
            if ((p[i] | p[i + 1]) == 0) continue;
            ++u;
            altoNulo += p[i + 1] == 0;
            bajoNulo += p[i] == 0;
        }
        const qsizetype mas = std::max(altoNulo, bajoNulo), menos = std::min(altoNulo, bajoNulo);
        unidades += u;
        fuerte += mas;
        debil += menos;
        if (!orden && mas * 4 >= u && mas >= menos * 4 && mas > 0)
            orden = altoNulo > bajoNulo ? Codificacion::Utf16LE : Codificacion::Utf16BE;
    }
    if (orden && fuerte * 4 >= unidades && fuerte >= debil * 4) return orden;
    return std::nullopt;
}
} // namespace

namespace {
// The encoding that a byte-order mark or the NULs show; none for a file of bytes, decided line by line.
std::optional<Codificacion> porMarcaONulos(QByteArrayView b) {
    if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return Codificacion::Utf32LE;
    if (b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return Codificacion::Utf32BE;
    if (b.startsWith("\xFF\xFE")) return Codificacion::Utf16LE;
    if (b.startsWith("\xFE\xFF")) return Codificacion::Utf16BE;
    if (!b.startsWith("\xEF\xBB\xBF") && b.contains('\0')) {
        if (b.size() >= 4) {
            if (esUtf32(b, false)) return Codificacion::Utf32LE;
            if (esUtf32(b, true)) return Codificacion::Utf32BE;
        }
        if (const auto c = utf16PorNulos(b)) return *c;
        if (!esTextoConNulos(b)) return Codificacion::NoTexto;
    }
    return std::nullopt;
}
} // namespace

Codificacion CodificacionDe(QByteArrayView b) {
    if (const auto c = porMarcaONulos(b)) return *c;
    return deBytes(b).codificacion;
}

TextoDecodificado decodifica(QByteArrayView b) {
    if (const auto c = porMarcaONulos(b)) return {*c, decodificaTexto(b, *c)};
    LecturaBytes l = deBytes(b);
    return {l.codificacion, std::move(l.texto)};
}

QString decodificaTexto(QByteArrayView b, Codificacion c) {
    switch (c) {
    case Codificacion::Windows1252:
    case Codificacion::Utf8:
    case Codificacion::Mixta: return deBytes(b).texto;
    case Codificacion::Utf16LE:
        if (b.startsWith("\xFF\xFE")) b = b.sliced(2);
        return deUtf16PorRenglones(b, false);
    case Codificacion::Utf16BE:
        if (b.startsWith("\xFE\xFF")) b = b.sliced(2);
        return deUtf16PorRenglones(b, true);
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
