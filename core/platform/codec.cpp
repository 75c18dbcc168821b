#include "codec.h"

#include <QList>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <tuple>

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
bool enPagina(char32_t u) {
    if (u < 0x100) return u < 0x80 || u >= 0xA0;
    // Its letters beyond U+00FF lie in U+0152..U+2122: a table of that stretch, made once.
    static const std::array<bool, 0x2123 - 0x152> altos = [] {
        std::array<bool, 0x2123 - 0x152> t{};
        for (char16_t a : alto)
            if (a >= 0x152) t[a - 0x152] = true;
        return t;
    }();
    return u >= 0x152 && u <= 0x2122 && altos[u - 0x152];
}

// Where Windows-1252 leaves a byte undefined: no editor that writes it puts one in a text.
bool indefinido(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

QString compuesto(const QString &texto);

// What the first pass keeps of each line: its class and how its second pass goes.
enum : unsigned char {
    TalCual = 0x10,     // valid UTF-8 of the code page's characters as they stand: no composing
    ConArreglo = 0x20,  // holds a UTF-8 mark or a NUL, which are copied out of it
    MuchosNulos = 0x40, // holds more than one NUL: its blanks are a guess
    ConNulo = 0x80,     // holds a NUL: its blank is a guess when the file holds another one
};

// The class of a line and its flags (see above).
unsigned char claseYMarcas(QByteArrayView l, bool ultima, qsizetype &buenas, qsizetype &malas) {
    const auto *p = reinterpret_cast<const unsigned char *>(l.data());
    const qsizetype n = l.size();
    bool multiple = false, ajena = false, valida = true, indef = false, cortada = false;
    const qsizetype buenasAntes = buenas, malasAntes = malas;
    int nulos = 0;
    unsigned char marcas = 0;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            nulos += p[i] == 0;
            ++i;
            continue;
        }
        const PasoUtf8 s = pasoUtf8(p, i, n);
        if (!s.valida) {
            // Cut by the end of the file: the last line's last character.
            cortada = valida && ultima && i + s.largo == n && p[i] >= 0xC2 && p[i] <= 0xF4;
            ++malas;
            // A lead byte with continuation bytes after it shows UTF-8 even cut ("\xE2\x82" of a cut "€"); a lone
            // one is as likely the accent of a Windows-1252 text ("CAFÉ").
            if (cortada && s.largo > 1) ++buenas;
            valida = false;
        } else if (s.codigo == 0xFEFF) {
            marcas |= ConArreglo; // a mark where two files were joined: nothing
        } else {
            multiple = true;
            ++buenas;
            ajena = ajena || !enPagina(s.codigo);
            for (int k = 1; k < s.largo; ++k) indef = indef || indefinido(p[i + k]);
        }
        i += s.largo;
    }
    if (nulos > 0) marcas |= ConArreglo | ConNulo;
    if (nulos > 1) marcas |= MuchosNulos;
    ClaseRenglon c;
    if (valida) {
        if (!multiple) c = ClaseRenglon::Ascii;
        else if (indef) c = ClaseRenglon::Utf8Cierta;
        else if (!ajena) {
            c = ClaseRenglon::Utf8;
            if (!(marcas & ConArreglo)) marcas |= TalCual;
        } else {
            // A letter with a combining accent apart is the accented letter.
            c = ClaseRenglon::Utf8;
            const QString t = compuesto(QString::fromUtf8(l));
            for (QChar ch : t)
                if (ch.unicode() != 0xFEFF && !enPagina(ch.unicode())) {
                    c = ClaseRenglon::Utf8Ajena;
                    break;
                }
        }
    } else if (cortada) {
        c = ClaseRenglon::Cortada;
    } else {
        c = multiple && (!ajena || buenas - buenasAntes > malas - malasAntes) ? ClaseRenglon::Mezcla : ClaseRenglon::Bytes;
    }
    return static_cast<unsigned char>(c) | marcas;
}
} // namespace

EvidenciaArchivo EvidenciaDe(qsizetype validas, qsizetype malas) {
    if (malas == 0) return EvidenciaArchivo::SoloUtf8;
    if (validas == 0) return EvidenciaArchivo::SinUtf8;
    if (validas >= 2 * malas) return EvidenciaArchivo::Utf8;
    return validas >= malas ? EvidenciaArchivo::Pareja : EvidenciaArchivo::Windows1252;
}

const ReglaLectura &ReglaDe(ClaseRenglon c, EvidenciaArchivo e) {
    // The table's rows lie in the order of its two enumerations.
    return TablaLectura[static_cast<int>(c) * 5 + static_cast<int>(e)];
}

ClaseRenglon ClaseDe(QByteArrayView linea, bool ultima, qsizetype &validas, qsizetype &malas) {
    return static_cast<ClaseRenglon>(claseYMarcas(linea, ultima, validas, malas) & 0x0F);
}

namespace {
static_assert(std::size(TablaLectura) == 7 * 5);
constexpr bool tablaEnOrden() {
    for (int i = 0; i < int(std::size(TablaLectura)); ++i)
        if (static_cast<int>(TablaLectura[i].clase) != i / 5 || static_cast<int>(TablaLectura[i].evidencia) != i % 5) return false;
    return true;
}
static_assert(tablaEnOrden());

// Unicode text as the system holds it (see decodificaTexto). A byte-order mark inside the text (two
// files joined) is no character.
// Composition moves the rest of the string for each pair it joins: a long text is composed in pieces
// that begin at a character no composition takes as its second (below U+0300, CJK, Hangul syllables),
// so that junk full of accents apart costs its length, not its length squared.
QString compuesto(const QString &texto) {
    if (texto.size() <= 256) return texto.normalized(QString::NormalizationForm_C);
    auto corte = [](char16_t u) { return u < 0x300 || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3); };
    QString out;
    out.reserve(texto.size());
    qsizetype ini = 0;
    for (qsizetype i = 1; i <= texto.size(); ++i)
        if (i == texto.size() || (i - ini >= 64 && corte(texto[i].unicode()))) {
            out += texto.sliced(ini, i - ini).normalized(QString::NormalizationForm_C);
            ini = i;
        }
    return out;
}

QString aPaginaDeCodigos(const QString &texto) {
    const QString u = compuesto(texto);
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

// The end of the line that starts at ini, and where the next one starts (a CR LF is one line end).
struct Limites {
    qsizetype fin, siguiente;
};
Limites limitesDe(QByteArrayView b, qsizetype ini) {
    const char *p = b.data();
    const qsizetype n = b.size();
    qsizetype fin = ini;
    while (fin < n && p[fin] != '\n' && p[fin] != '\r') ++fin;
    qsizetype siguiente = fin < n ? fin + 1 : fin;
    if (siguiente < n && p[fin] == '\r' && p[siguiente] == '\n') ++siguiente;
    return {fin, siguiente};
}

// A file of bytes read line by line (a line ends at each CR or LF byte) by TablaLectura, with the whole
// file as evidence, appended to out; where each line read by a guess begins goes to adivinados. Two
// passes: the classes and the counts first, then each line written straight into out.
Codificacion deBytes(QByteArrayView b, QString &out, QList<qsizetype> *adivinados) {
    const bool marca = b.startsWith("\xEF\xBB\xBF");
    if (marca) b = b.sliced(3); // no character
    QList<unsigned char> clases;
    clases.reserve(b.count('\n') + 1);
    qsizetype buenas = 0, malas = 0;
    bool soloTalCual = true, soloBytes = true, noAscii = false, hayUtf8 = false, hayW = false, cortada = false; // no line needs a copy
    for (qsizetype ini = 0; ini < b.size();) {
        const Limites l = limitesDe(b, ini);
        const unsigned char info = claseYMarcas(b.sliced(ini, l.fin - ini), l.fin == b.size(), buenas, malas);
        const auto clase = static_cast<ClaseRenglon>(info & 0x0F);
        soloTalCual = soloTalCual && (clase == ClaseRenglon::Ascii ? !(info & ConArreglo) : (info & TalCual));
        soloBytes = soloBytes && !(info & ConArreglo) &&
                    (clase == ClaseRenglon::Ascii || clase == ClaseRenglon::Bytes || clase == ClaseRenglon::Cortada);
        cortada = cortada || clase == ClaseRenglon::Cortada;
        noAscii = noAscii || clase != ClaseRenglon::Ascii;
        clases.append(info);
        ini = l.siguiente;
    }
    const EvidenciaArchivo evidencia = EvidenciaDe(buenas, malas);
    // The common files in one call: all ASCII or UTF-8 of the code page's characters as they stand
    // (line ends are ASCII either way), or all Windows-1252 with no UTF-8 in it. No line is a guess.
    if (evidencia == EvidenciaArchivo::SoloUtf8 && soloTalCual) {
        const qsizetype en = out.size();
        out.resize(en + b.size());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar *hasta = utf8.appendToBuffer(out.data() + en, b);
        out.truncate(hasta - out.constData());
        return noAscii || marca ? Codificacion::Utf8 : Codificacion::Windows1252;
    }
    // A last line cut in UTF-8 is Windows-1252 only where the file holds no valid sequence.
    if (evidencia != EvidenciaArchivo::Utf8 && evidencia != EvidenciaArchivo::Pareja && soloBytes &&
        (!cortada || evidencia == EvidenciaArchivo::SinUtf8)) {
        const qsizetype en = out.size();
        out.resize(en + b.size());
        QChar *o = out.data() + en;
        for (char ch : b) *o++ = QChar(unicodeDe(static_cast<unsigned char>(ch)));
        return Codificacion::Windows1252;
    }
    // No line gives more characters than its bytes.
    out.reserve(out.size() + b.size());
    auto escribe = [&](qsizetype cuantos) {
        const qsizetype en = out.size();
        out.resize(en + cuantos);
        return out.data() + en;
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // One NUL in the whole file is a stray one; beyond it, every blank taken for a NUL is a guess.
    const bool variosNulos = b.count('\0') > 1;
    qsizetype k = 0;
    for (qsizetype ini = 0; ini < b.size(); ++k) {
        const Limites lim = limitesDe(b, ini);
        const unsigned char info = clases[k];
        const auto clase = static_cast<ClaseRenglon>(info & 0x0F);
        const ReglaLectura &regla = ReglaDe(clase, evidencia);
        if (adivinados && (regla.adivinada || (info & MuchosNulos) || (variosNulos && (info & ConNulo))))
            adivinados->append(out.size());
        const QByteArrayView v = b.sliced(ini, lim.fin - ini);
        const QByteArray l = (info & ConArreglo) ? v.toByteArray().replace("\xEF\xBB\xBF", "").replace('\0', ' ')
                                                 : QByteArray::fromRawData(v.data(), v.size());
        if (clase != ClaseRenglon::Ascii) (regla.comoUtf8 ? hayUtf8 : hayW) = true;
        if (regla.comoUtf8 && (info & TalCual)) {
            QChar *hasta = utf8.appendToBuffer(escribe(l.size()), l);
            out.truncate(hasta - out.constData());
        } else if (regla.comoUtf8 && clase == ClaseRenglon::Cortada) {
            // The cut character is one mark, whatever number of its bytes is there.
            qsizetype corte = l.size() - 1;
            while (corte > 0 && l.size() - corte < 4 && (static_cast<unsigned char>(l[corte]) & 0xC0) == 0x80) --corte;
            out += aPaginaDeCodigos(QString::fromUtf8(l.first(corte))) + QChar(CaracterIlegible);
        } else if (regla.comoUtf8) {
            out += aPaginaDeCodigos(QString::fromUtf8(l));
        } else {
            QChar *o = escribe(l.size());
            for (char ch : l) *o++ = QChar(unicodeDe(static_cast<unsigned char>(ch)));
        }
        for (qsizetype i = lim.fin; i < lim.siguiente; ++i) out += QLatin1Char(b[i]);
        ini = lim.siguiente;
    }
    return hayUtf8 && hayW ? Codificacion::Mixta
           : hayUtf8       ? Codificacion::Utf8
           : hayW          ? Codificacion::Windows1252
           : marca         ? Codificacion::Utf8
                           : Codificacion::Windows1252;
}

// The NUL bytes of a file and its control bytes other than blanks and line ends, in one pass.
struct NulosYControles {
    qsizetype nulos = 0, controles = 0;
};

NulosYControles nulosYControles(QByteArrayView b) {
    // Both counted in one sum: a NUL adds to the high half, a control byte to the low one.
    static constexpr auto peso = [] {
        std::array<quint64, 256> t{};
        t[0] = quint64(1) << 32;
        for (int c = 1; c < 0x20; ++c) t[c] = c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A;
        t[0x7F] = 1;
        return t;
    }();
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    NulosYControles r;
    for (qsizetype i = 0; i < b.size();) {
        quint64 suma = 0; // a block too short to fill either half
        for (const qsizetype fin = std::min(b.size(), i + (qsizetype(1) << 24)); i < fin; ++i) suma += peso[p[i]];
        r.nulos += qsizetype(suma >> 32);
        r.controles += qsizetype(suma & 0xFFFFFFFFu);
    }
    return r;
}

// A file of bytes that holds NULs is still text (stray NULs, read as blanks) while they are at most
// half of it and control bytes other than blanks and line ends are rare: one in 16 at most (a binary
// file is full of them; a printer's escapes, ESC @ and the like, are a few).
bool esTextoConNulos(qsizetype tamano, NulosYControles c) {
    return c.nulos * 2 <= tamano && c.controles * 16 <= tamano - c.nulos;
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
// when they tie (a cut file); a stray byte inside a unit only when that leaves likelier text. Out of
// step, a text's letters give NULs, control characters and characters outside the code page: those are
// the unlikely ones. Gives whether units were read by a
// shift (a byte other than the last dropped).
bool unidades16(QByteArrayView s, bool grande, QString &out) {
    if (s.size() % 2 == 0) {
        out += aPaginaDeCodigos(deUtf16(s, grande));
        return false;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    auto esRara = [](char16_t u) {
        return !enPagina(u) || u == 0x7F || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f');
    };
    auto rara = [&](qsizetype i) { return esRara(grande ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i])); };
    const qsizetype unidades = s.size() / 2;
    // Dropping byte 2j: units 0..j-1 in the first step, then the units at odd bytes from 2j+1 (their
    // unlikely ones: all of them less those before 2j+1).
    qsizetype todas = 0;
    for (qsizetype j = 0; j < unidades; ++j) todas += rara(2 * j + 1);
    auto cola = [&] {
        return [&, hasta = qsizetype(0), quitadas = qsizetype(0)](qsizetype j) mutable {
            for (; hasta < j; ++hasta) quitadas += rara(2 * hasta + 1);
            return todas - quitadas;
        };
    };
    auto despues = cola();
    qsizetype mejor = 0, antes = 0, menor = todas;
    for (qsizetype j = 1; j <= unidades; ++j) {
        antes += rara(2 * (j - 1));
        if (antes + despues(j) <= menor) menor = antes + despues(j), mejor = j;
    }
    // Dropping byte 2j+1, a stray byte inside a unit: p[2j] and p[2j+2] are that unit.
    const auto par = [&](qsizetype j) {
        return grande ? char16_t(p[2 * j] << 8 | p[2 * j + 2]) : char16_t(p[2 * j + 2] << 8 | p[2 * j]);
    };
    qsizetype impar = -1;
    antes = 0;
    auto despuesImpar = cola();
    for (qsizetype j = 0; 2 * j + 2 < s.size(); ++j) {
        const qsizetype r = antes + esRara(par(j)) + despuesImpar(j + 1);
        if (r < menor) menor = r, impar = j;
        antes += rara(2 * j);
    }
    if (impar >= 0) {
        const char16_t u = par(impar);
        out += aPaginaDeCodigos(deUtf16(s.first(2 * impar), grande) + QChar(QChar::isSurrogate(u) ? char16_t(CaracterIlegible) : u)) +
               QChar(CaracterIlegible) + aPaginaDeCodigos(deUtf16(s.sliced(2 * impar + 3), grande));
        return true;
    }
    out += aPaginaDeCodigos(deUtf16(s.first(2 * mejor), grande)) + QChar(CaracterIlegible) +
           aPaginaDeCodigos(deUtf16(s.sliced(2 * mejor + 1), grande));
    return mejor < unidades;
}

// Bytes with no NUL that are lines of bytes rather than 16-bit units: they hold a byte line end, or
// half their byte pairs are two printable ASCII characters.
bool pareceBytes(QByteArrayView s) {
    qsizetype ascii = 0;
    for (qsizetype i = 0; i + 1 < s.size(); i += 2)
        ascii += s[i] >= 0x20 && s[i] < 0x7F && s[i + 1] >= 0x20 && s[i + 1] < 0x7F;
    return s.contains('\n') || s.contains('\r') || ascii * 2 >= s.size() / 2;
}

// A UTF-16 unit that holds a CR or LF byte but is a letter (č U+010D, 上 U+4E0A, ഊ U+0D0A): neither
// byte NUL or a line end of bytes on its own, and a character a text writes. A line end of UTF-16 is
// the unit 000A or 000D, never such a byte inside a unit.
bool letraConFinDeLinea(unsigned char a, unsigned char b, char16_t u) {
    if (a == 0 || b == 0 || (esFinDeLinea(char(a)) && esFinDeLinea(char(b)))) return false;
    if (!esFinDeLinea(char(a)) && !esFinDeLinea(char(b))) return false;
    return !QChar::isSurrogate(u) && (QChar::isLetterOrNumber(u) || QChar::isMark(u));
}

// Units U+0000 beyond a stray one, each before more text, in out from 'en' on: UTF-32 read as UTF-16
// gives one after each character (its blanks would be a guess). NULs that only pad the end are none.
bool conUnidadesNulas(const QString &out, qsizetype en) {
    bool nula = false;
    int nulas = 0;
    for (qsizetype i = en; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (u == 0) {
            nula = true;
        } else if (nula && u != '\n' && u != '\r') {
            nula = false;
            if (++nulas > 1) return true;
        }
    }
    return false;
}

// Whether the two bytes at i of what follows a UTF-16 text's last unit with a NUL are one more unit of
// it (a letter beyond U+00FF, which holds no NUL) rather than the start of lines of bytes joined after
// it: no line end byte, no UTF-8 mark, a character, and not two printable ASCII bytes unless they are a
// letter of the code page ("…" is 26 20) other than two blanks.
bool unidadPropia(QByteArrayView b, qsizetype i, bool grande) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data()) + i;
    const char16_t u = grande ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
    if (esFinDeLinea(char(p[0])) || esFinDeLinea(char(p[1]))) return letraConFinDeLinea(p[0], p[1], u);
    if (p[0] == 0 || p[1] == 0) return false;
    if (b.sliced(i).startsWith("\xEF\xBB\xBF")) return false;
    if (u == 0xFFFE || u == 0xFFFF) return false;
    auto imprimible = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
    if (imprimible(p[0]) && imprimible(p[1])) return u != 0x2020 && enPagina(u);
    return true;
}

// Whether the bytes before a UTF-16 line's first NUL are its letters beyond U+00FF rather than lines of
// bytes joined before it: characters that are no control characters, a CR or LF byte only inside a
// letter, at most half of them two printable ASCII bytes (儿 is 3F 51) and no two blanks.
bool sonLetras(QByteArrayView s, bool grande) {
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    auto imprimible = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
    qsizetype ascii = 0;
    for (qsizetype i = 0; i + 1 < s.size(); i += 2) {
        const char16_t u = grande ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]);
        if (p[i] == 0 || p[i + 1] == 0 || u == 0x2020 || u == 0xFEFF || u == 0xFFFE || u == 0xFFFF || QChar::isSurrogate(u)) return false;
        if ((esFinDeLinea(char(p[i])) || esFinDeLinea(char(p[i + 1]))) && !letraConFinDeLinea(p[i], p[i + 1], u)) return false;
        if (!QChar::isPrint(u)) return false;
        ascii += imprimible(p[i]) && imprimible(p[i + 1]);
    }
    return ascii * 2 <= s.size() / 2;
}

// One line of a UTF-16 file, line end included, appended to out. Lines of bytes joined before it or
// after it (another program appended them) are read as a file of bytes.
void tramoUtf16(QByteArrayView s, bool grande, QString &out, QList<qsizetype> *adivinados) {
    const qsizetype primero = s.indexOf('\0'), ultimo = s.lastIndexOf('\0');
    if (primero < 0) {
        if (pareceBytes(s)) {
            deBytes(s, out, adivinados);
        } else {
            const qsizetype en = out.size();
            if (unidades16(s, grande, out) && adivinados) adivinados->append(en);
        }
        return;
    }
    // Before the unit of the first NUL, up to the last byte line end there; none when every unit
    // before it is one of the text's letters (a line that begins with č or 上 holds a CR or LF byte).
    const qsizetype primera = grande ? primero : primero - 1;
    qsizetype ini = 0;
    for (qsizetype i = primera - 1; i >= 0; --i)
        if (esFinDeLinea(s[i])) {
            ini = i + 1;
            break;
        }
    if (ini > 0 && primera % 2 == 0 && sonLetras(s.first(primera), grande)) ini = 0;
    if (ini > 0) deBytes(s.first(ini), out, adivinados);
    // After the unit of the last NUL: the text's own last letters beyond U+00FF (units with no NUL),
    // then, when a byte line end follows, lines of bytes joined after it. With no byte line end it is
    // all UTF-16 (a text's last line).
    qsizetype fin = std::min(s.size(), grande ? ultimo + 2 : ultimo + 1);
    const QByteArrayView cola = s.sliced(fin);
    qsizetype propias = 0;
    while (propias + 1 < cola.size() && unidadPropia(cola, propias, grande)) propias += 2;
    const QByteArrayView resto = cola.sliced(propias);
    const bool conBytes = resto.contains('\n') || resto.contains('\r');
    fin = conBytes ? fin + propias : s.size();
    const qsizetype en = out.size();
    const bool desplazada = unidades16(s.sliced(ini, fin - ini), grande, out);
    if (adivinados) {
        // Bytes joined inside the line after letters that hold no NUL: where the text ends is a guess,
        // and the line is two records of the files, the text's last one and the first line of bytes.
        // A line read out of step, or UTF-32 read as UTF-16, counts every line of the files it folds:
        // one for each byte LF inside it.
        const QByteArrayView leida = s.sliced(ini, fin - ini);
        const qsizetype registros = conBytes && propias > 0 && !esFinDeLinea(resto[0]) ? 2
                                    : desplazada || conUnidadesNulas(out, en)         ? 1 + leida.first(std::max<qsizetype>(0, leida.size() - 2)).count('\n')
                                                                                      : 0;
        for (qsizetype i = 0; i < registros; ++i) adivinados->append(en);
    }
    if (fin < s.size()) deBytes(s.sliced(fin), out, adivinados);
}

// A UTF-16 text line by line: a line ends at the unit LF, found at either byte parity, so that a stray
// or missing byte throws only its own line out of step and the lines after it are read in step again.
void deUtf16PorRenglones(QByteArrayView b, bool grande, QString &out, QList<qsizetype> *adivinados) {
    const char *p = b.data();
    auto unidadEs = [&](qsizetype q, char c) { return grande ? p[q] == 0 && p[q + 1] == c : p[q] == c && p[q + 1] == 0; };
    auto finDeLinea = [&](qsizetype q) { return unidadEs(q, '\n') || unidadEs(q, '\r'); };
    out.reserve(out.size() + b.size() / 2 + 1);
    for (qsizetype ini = 0; ini < b.size();) {
        qsizetype q = ini;
        while (q + 1 < b.size() && !finDeLinea(q)) ++q;
        qsizetype fin = q + 1 < b.size() ? q + 2 : b.size();
        // A CR LF is one line end.
        if (fin + 1 < b.size() && unidadEs(q, '\r') && unidadEs(fin, '\n')) fin += 2;
        tramoUtf16(b.sliced(ini, fin - ini), grande, out, adivinados);
        ini = fin;
    }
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

// UTF-16 by where its NULs lie. A text's letters, digits, blanks and line ends below U+0100 have a NUL
// high byte: of the two-byte units that are not NUL whole, a quarter at least have their one NUL on
// one side, four times as many as on the other. A binary file has them on both sides alike, and a
// text with stray NULs or NULs alone has few. Counted line by line (up to each LF byte), each line on
// its stronger side, so that a stray byte, which puts the rest on the other side, costs its own line;
// the byte order is that of the first line that shows one. nulos: the file's NUL bytes.
std::optional<Codificacion> utf16PorNulos(QByteArrayView b, qsizetype nulos) {
    // A unit with one NUL counts a NUL byte, one NUL whole two: with fewer NULs than a quarter of the
    // units no count can reach a quarter of them, and the file is not gone through.
    if (nulos * 4 < b.size() / 2) return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    qsizetype fuerte = 0, debil = 0, unidades = 0;
    std::optional<Codificacion> orden;
    const qsizetype pares = b.size() / 2 * 2;
    for (qsizetype i = 0; i + 1 < b.size();) {
        qsizetype altoNulo = 0, bajoNulo = 0, u = 0; // as little-endian units
        // Up to the pair that holds the next LF byte, counted with no branch.
        const qsizetype lf = b.first(pares).indexOf('\n', i);
        const qsizetype fin = lf < 0 ? pares : i + (lf - i) / 2 * 2 + 2;
        for (; i < fin; i += 2) {
            const bool alto = p[i + 1] == 0, bajo = p[i] == 0;
            u += !(alto && bajo);
            altoNulo += alto && !bajo;
            bajoNulo += bajo && !alto;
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
// UTF-16 text that begins after lines of bytes (files joined): where the bytes end (at its mark when it
// has one), where its units begin and their byte order.
struct Tramo16 {
    qsizetype inicio = 0, unidades = 0;
    Codificacion orden = Codificacion::Utf16LE;
    bool adivinado = false; // where the text begins on its first line is a guess
};

// What the search for UTF-16 after lines of bytes weighs at each place it tries, from there to the
// end of the file: the units of each byte order that a text would hardly hold (a control character or
// one outside the code page; a combining accent after no letter, which the other order of a text's
// letters beyond U+02FF gives after each blank), and UTF-16's pattern of NULs (utf16PorNulos). One
// backward pass for each byte parity gives them at every place at once, so the file is gone through
// once whatever the number of places.
struct Sufijo16 {
    qsizetype rarasLE = 0, rarasBE = 0;
    qsizetype fuerte = 0, debil = 0, unidades = 0;
    qsizetype altos = 0, bajos = 0; // units with their NUL high, low (as little-endian units)
    std::optional<Codificacion> orden;
};

void sufijos16(QByteArrayView b, const QList<qsizetype> &inicios, QList<Sufijo16> &res) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype n = b.size();
    auto rara = [](char16_t u, char16_t antes) {
        return qsizetype(u != 0 && (!enPagina(u) || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f'))) +
               qsizetype(u >= 0x300 && u <= 0x36F && !QChar::isLetter(antes)) +
               // A control unit before a letter: the other order one byte off reads č (0D 01), Č (0C 01)
               // so.
               qsizetype(antes < 0x20 && antes != '\t' && antes != '\n' && antes != 0 && u > 0xFF);
    };
    auto le = [&](qsizetype i) { return i < 0 ? char16_t(0) : char16_t(p[i + 1] << 8 | p[i]); };
    auto be = [&](qsizetype i) { return i < 0 ? char16_t(0) : char16_t(p[i] << 8 | p[i + 1]); };
    // The units after the file's last NUL are the text's last letters and what was joined after it:
    // lines of bytes, which read as unlikely units in either order by chance. Only the units up to the
    // one that holds that NUL are weighed.
    const qsizetype ultimoNulo = b.lastIndexOf('\0');
    for (int paridad = 0; paridad < 2; ++paridad) {
        // The places of this parity, from the last.
        QList<qsizetype> orden;
        for (qsizetype k = 0; k < inicios.size(); ++k)
            if (inicios[k] >= 0 && inicios[k] % 2 == paridad) orden.append(k);
        if (orden.isEmpty()) continue;
        std::sort(orden.begin(), orden.end(), [&](qsizetype x, qsizetype y) { return inicios[x] > inicios[y]; });
        qsizetype rLE = 0, rBE = 0, fuerte = 0, debil = 0, unidades = 0, altos = 0, bajos = 0;
        qsizetype alto = 0, bajo = 0, u = 0; // the line being gathered, as little-endian units
        std::optional<Codificacion> siguiente;  // that of the nearest whole line after it that shows one
        auto muestra = [](qsizetype a, qsizetype bj, qsizetype un) -> std::optional<Codificacion> {
            const qsizetype mas = std::max(a, bj), menos = std::min(a, bj);
            if (mas * 4 >= un && mas >= menos * 4 && mas > 0) return a > bj ? Codificacion::Utf16LE : Codificacion::Utf16BE;
            return std::nullopt;
        };
        qsizetype i = n - 2;
        if ((i - paridad) % 2 != 0) --i;
        qsizetype k = 0;
        while (k < orden.size() && inicios[orden[k]] > i) ++k; // no whole unit from there: no text
        for (; i >= paridad && k < orden.size(); i -= 2) {
            if (p[i] == '\n' || p[i + 1] == '\n') {
                // The pairs after this one were a whole line.
                fuerte += std::max(alto, bajo);
                debil += std::min(alto, bajo);
                unidades += u;
                altos += alto;
                bajos += bajo;
                if (const auto o = muestra(alto, bajo, u)) siguiente = o;
                alto = bajo = u = 0;
            }
            if ((p[i] | p[i + 1]) != 0 && i <= ultimoNulo) {
                ++u;
                alto += p[i + 1] == 0;
                bajo += p[i] == 0;
            }
            if (i <= ultimoNulo) {
                rLE += rara(le(i), le(i - 2));
                rBE += rara(be(i), be(i - 2));
            }
            for (; k < orden.size() && inicios[orden[k]] == i; ++k) {
                Sufijo16 &r = res[orden[k]];
                // The first unit from a place follows nothing.
                r.rarasLE = rLE - rara(le(i), le(i - 2)) + rara(le(i), 0);
                r.rarasBE = rBE - rara(be(i), be(i - 2)) + rara(be(i), 0);
                r.fuerte = fuerte + std::max(alto, bajo);
                r.debil = debil + std::min(alto, bajo);
                r.unidades = unidades + u;
                r.altos = altos + alto;
                r.bajos = bajos + bajo;
                const auto o = muestra(alto, bajo, u);
                r.orden = o ? o : siguiente;
            }
        }
    }
}

// Whether UTF-16 text of one byte order seems to begin at i: of its first units that are not NUL
// whole (up to 24 of them, within 64 units), eight at least have their NUL on that order's side,
// before any byte line end (a CR or LF byte that is not that order's unit CR or LF). Lines of bytes
// padded with NULs, or with a stray one, show one such unit in a line; a binary file hardly any.
bool empiezaUtf16(QByteArrayView b, qsizetype i, bool grande) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    int pares = 0, vistas = 0, conNulo = 0;
    for (; i >= 0 && i + 1 < b.size() && pares < 64 && vistas < 24 && conNulo < 8; i += 2, ++pares) {
        const unsigned char letra = p[grande ? i + 1 : i], alta = p[grande ? i : i + 1];
        if ((esFinDeLinea(char(letra)) && alta != 0) || esFinDeLinea(char(alta))) return false;
        if ((letra | alta) != 0) {
            ++vistas;
            conNulo += alta == 0;
        }
    }
    return conNulo >= 8;
}

// Where UTF-16 text found at the unit of its first NUL (after lines of bytes, with no mark there) truly
// begins. Whole NUL units there are NUL bytes of the lines of bytes before it (read as blanks, a guess
// beyond a stray one), and its mark may follow them. Letters beyond U+00FF hold no NUL, so a line whose
// first letters are Greek, Cyrillic or CJK begins before that unit, and a text whose first lines show
// too few NULs is found at a later one: it begins back at a byte line end, its mark or the file's
// start, while each unit is a character that is no control character (its own line ends aside). Two printable
// ASCII bytes whose unit is no letter of the code page are rather a line of bytes joined before the
// text: it begins after them, and where is a guess.
Tramo16 dondeEmpieza(QByteArrayView b, Tramo16 t) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    const bool grande = t.orden == Codificacion::Utf16BE;
    auto unidad = [&](qsizetype i) { return grande ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]); };
    qsizetype i = t.unidades;
    while (i + 3 < b.size() && p[i] == 0 && p[i + 1] == 0) i += 2;
    if (i > t.unidades) {
        if (unidad(i) == 0xFEFF) return {i, i + 2, t.orden};
        return {i, i, t.orden};
    }
    auto imprimible = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
    auto letrasDesdeLinea = [&](qsizetype k) {
        for (int pasos = 0; k >= 0 && pasos < 64; k -= 2, ++pasos) {
            if (k == 0 || (esFinDeLinea(char(p[k - 1])) && !(p[k - 1] == '\r' && p[k] == '\n')) || (k >= 2 && unidad(k - 2) == 0xFEFF))
                return true;
            if (k < 2) return false;
            const unsigned char a = p[k - 2], c = p[k - 1];
            const char16_t v = unidad(k - 2);
            if (a == 0 || c == 0 || QChar::isSurrogate(v) || (imprimible(a) && imprimible(c))) return false;
            if ((esFinDeLinea(char(a)) || esFinDeLinea(char(c))) ? !letraConFinDeLinea(a, c, v) : !(QChar::isLetterOrNumber(v) || QChar::isMark(v)))
                return false;
        }
        return false;
    };
    bool dudoso = false, conNulo = false; // a letter passed holds a NUL
    // Letters made of two printable ASCII bytes (儿 is 3F 51) passed, and where the first was: when they
    // are more than half of the letters passed, they were a line of bytes joined before the text.
    qsizetype ascii = 0, pasadas = 0, primerPar = -1;
    auto cuenta = [&](qsizetype inicio, qsizetype unidades) -> Tramo16 {
        if (ascii > 0 && ascii * 2 > pasadas) return {primerPar, primerPar, t.orden, true};
        return {inicio, unidades, t.orden, dudoso};
    };
    while (i >= 2) {
        const unsigned char x = p[i - 2], y = p[i - 1];
        const char16_t u = unidad(i - 2);
        // The text's own line ends, tabs and letters below U+0100 hold their NUL on its side.
        const bool propia = (u == '\n' || u == '\r' || u == '\t' || (u >= 0x20 && u < 0x100 && u != 0x7F)) && (grande ? x : y) == 0;
        if (propia) {
            i -= 2;
            continue;
        }
        // A letter holding a CR or LF byte is the text's where letters lead back from it to where a
        // line begins (the file's start, a mark, a line end of bytes that is no CR LF cut in two).
        if (letraConFinDeLinea(x, y, u) && letrasDesdeLinea(i - 2)) {
            ++pasadas;
            i -= 2;
            continue;
        }
        if (esFinDeLinea(char(x)) || esFinDeLinea(char(y))) {
            // A byte left between a line end of bytes and the text, when it or a letter the text begins
            // with is NUL: text of the other order one byte before reads so too; where it begins is a guess.
            if (!esFinDeLinea(char(y)) && (conNulo || y == 0)) dudoso = true;
            break;
        }
        // A pair of surrogates is a letter even when a byte of it is NUL (U+1F600, U+10000).
        if (QChar::isLowSurrogate(u) && i >= 4 && QChar::isHighSurrogate(unidad(i - 4)) && !esFinDeLinea(char(p[i - 4])) &&
            !esFinDeLinea(char(p[i - 3]))) {
            conNulo = conNulo || x == 0 || y == 0 || p[i - 4] == 0 || p[i - 3] == 0;
            i -= 4;
            continue;
        }
        // A letter beyond U+00FF whose code ends in 00 holds a NUL on the other side. With a control
        // byte before it (U+0100 to U+1FFF) it is no line of bytes; otherwise it may be one's last
        // bytes, but for the file's first letter: where the text begins is then a guess.
        const unsigned char suyo = grande ? x : y, otro = grande ? y : x;
        if (otro == 0 && suyo != 0 && suyo != 0x7F && !QChar::isSurrogate(u) && u != 0xFFFE && u != 0xFFFF) {
            if (suyo >= 0x20 && i > 2) dudoso = true;
            conNulo = true;
            i -= 2;
            continue;
        }
        if (x == 0 || y == 0) break;
        if (u == 0xFEFF) return cuenta(i - 2, i);
        if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF || u == 0x7F || (u < 0x20 && u != '\t') || (u >= 0x80 && u < 0xA0))
            break;
        if (imprimible(x) && imprimible(y) && (u == 0x2020 || !enPagina(u))) {
            if (u == 0x2020) return primerPar >= 0 ? Tramo16{primerPar, primerPar, t.orden, true} : Tramo16{i, i, t.orden, true};
            if (ascii++ == 0) primerPar = i;
        }
        ++pasadas;
        i -= 2;
    }
    return cuenta(i, i);
}

// Whether the bytes from i through the first line of text, up to its line end, are UTF-16 units of one
// byte order, each a character that is no control character (the first NUL, at q, may be the low byte
// of a letter: 一 U+4E00); up to that NUL's unit no byte ends a line of bytes but inside a letter (不
// U+4E0D). Random bytes after a chance mark fail within a few units, so junk with a mark at the start
// of each line is refused in one pass.
bool sonUnidades(QByteArrayView b, qsizetype i, qsizetype q, bool grande) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    auto unidad = [&](qsizetype k) { return grande ? char16_t(p[k] << 8 | p[k + 1]) : char16_t(p[k + 1] << 8 | p[k]); };
    for (; i + 1 < b.size(); i += 2) {
        const char16_t u = unidad(i);
        if (u == '\n' || u == '\r') return true; // it holds a NUL: at q or after it
        if (i + 1 < q && (esFinDeLinea(char(p[i])) || esFinDeLinea(char(p[i + 1]))) && !letraConFinDeLinea(p[i], p[i + 1], u))
            return false;
        if (QChar::isHighSurrogate(u) && i + 3 < b.size() && QChar::isLowSurrogate(unidad(i + 2))) {
            i += 2;
            continue;
        }
        if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t') || (u >= 0x7F && u < 0xA0)) return false;
    }
    return false; // no line end: too little to tell it from junk
}

// Where UTF-16 text begins in a file with NULs: at the first line of bytes holding a NUL (tried for the
// first few such lines), from the unit of that NUL: after its mark (FF FE little-endian, FE FF
// big-endian) when one stands there; otherwise in the byte order whose units give fewer unlikely
// characters from there up to the file's last NUL (the letters of the code page beyond ASCII set the two apart; plain ASCII
// reads the same both ways), and on a tie little-endian unless the byte before the NUL ends a line of
// bytes. After lines of bytes its first units must show UTF-16's pattern of NULs in that order, eight
// of them at least; the text from there to the end must show it too.
std::optional<Tramo16> buscaUtf16(QByteArrayView b) {
    // The first few lines of bytes holding a NUL whose units show the pattern in either order (after
    // its mark, in that order); a line that shows neither costs only its first units.
    QList<qsizetype> qs, marcas; // and where a mark begins the line of bytes holding each (-1: none)
    // The next CR and LF bytes (-2: not looked for yet, -1: none), the file gone through once for each.
    qsizetype cr = -2, lf = -2;
    auto siguiente = [&](qsizetype &pos, char c, qsizetype desde) {
        if (pos == -2 || (pos >= 0 && pos < desde)) pos = b.indexOf(c, desde);
    };
    // Where the first line of bytes holding a NUL begins (the byte before the NUL may be the CR of a
    // little-endian unit); the later ones begin after the line end that was searched.
    qsizetype linea = b.indexOf('\0') - 2;
    while (linea > 0 && !esFinDeLinea(b[linea - 1])) --linea;
    // A mark that begins a line a little before: the CR or LF byte after it may lie inside a letter of
    // the text's first line (Њ, 不), which sonUnidades tells.
    auto conMarca = [&](qsizetype l) {
        if (l < 2 || b.sliced(l).startsWith("\xFF\xFE") || b.sliced(l).startsWith("\xFE\xFF")) return l;
        // Only a line end byte with a letter's other byte beside it may lie inside one.
        if (b[l - 2] == 0 || esFinDeLinea(b[l - 2]) || esFinDeLinea(b[l])) return l;
        for (qsizetype m = l - 2; m >= 0 && m >= l - 128 && b[m] != 0; --m)
            if ((m == 0 || esFinDeLinea(b[m - 1])) && (b.sliced(m).startsWith("\xFF\xFE") || b.sliced(m).startsWith("\xFE\xFF")))
                return m;
        return l;
    };
    for (qsizetype q = b.indexOf('\0'); q >= 0 && qs.size() < 8;) {
        const bool marcaLE = q >= 3 && b.sliced(q - 3, 2) == QByteArrayView("\xFF\xFE");
        const bool marcaBE = q >= 2 && b.sliced(q - 2, 2) == QByteArrayView("\xFE\xFF");
        // A mark that begins the line: text whose first units hold few NULs (CJK) is found by it, when
        // every unit of its first line is a character and the first NUL lies on that order's side.
        linea = conMarca(linea);
        const bool enLinea = linea >= 0 && linea + 2 <= q &&
                             (b.sliced(linea).startsWith("\xFF\xFE") || b.sliced(linea).startsWith("\xFE\xFF")) &&
                             sonUnidades(b, linea + 2, q, b[linea] == '\xFE');
        if (q == 0 || enLinea || (marcaLE && empiezaUtf16(b, q - 1, false)) || (marcaBE && empiezaUtf16(b, q, true)) ||
            (!marcaLE && !marcaBE && (empiezaUtf16(b, q - 1, false) || empiezaUtf16(b, q, true))))
            qs.append(q), marcas.append(enLinea ? linea : -1);
        // The next line of bytes that holds a NUL.
        siguiente(cr, '\r', q);
        siguiente(lf, '\n', q);
        const qsizetype fin = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
        q = fin >= 0 ? b.indexOf('\0', fin) : -1;
        linea = fin < 0 ? -1 : fin + 1 < b.size() && b[fin] == '\r' && b[fin + 1] == '\n' ? fin + 2 : fin + 1;
    }
    // The places each try may weigh: the unit of its NUL in either byte order, and after the mark that
    // begins its line.
    QList<qsizetype> inicios;
    for (qsizetype j = 0; j < qs.size(); ++j) inicios << qs[j] - 1 << qs[j] << (marcas[j] >= 0 ? marcas[j] + 2 : -1);
    QList<Sufijo16> sufijos(inicios.size());
    sufijos16(b, inicios, sufijos);
    for (qsizetype j = 0; j < qs.size(); ++j) {
        const qsizetype q = qs[j];
        if (marcas[j] >= 0) {
            // From its mark on, the text's NULs must lie on that order's side, however few they are.
            const bool grande = b[marcas[j]] == '\xFE';
            const Sufijo16 &r = sufijos[3 * j + 2];
            const qsizetype suyos = grande ? r.bajos : r.altos, otros = grande ? r.altos : r.bajos;
            if (suyos > 0 && suyos >= otros * 4)
                return Tramo16{marcas[j], marcas[j] + 2, grande ? Codificacion::Utf16BE : Codificacion::Utf16LE};
        }
        Tramo16 t;
        if (q >= 3 && b.sliced(q - 3, 2) == QByteArrayView("\xFF\xFE")) {
            t = {q - 3, q - 1, Codificacion::Utf16LE};
        } else if (q >= 2 && b.sliced(q - 2, 2) == QByteArrayView("\xFE\xFF")) {
            t = {q - 2, q, Codificacion::Utf16BE};
        } else if (q == 0) {
            // A NUL first: an ASCII letter big-endian, or a letter such as 一 (00 4E) little-endian.
            t = {0, 0, sufijos[3 * j + 1].orden == Codificacion::Utf16LE ? Codificacion::Utf16LE : Codificacion::Utf16BE};
        } else {
            const bool puedeLE = empiezaUtf16(b, q - 1, false), puedeBE = empiezaUtf16(b, q, true);
            const qsizetype le = sufijos[3 * j].rarasLE, be = sufijos[3 * j + 1].rarasBE;
            // Beside the unlikely units, where each order would begin: a file that is UTF-16 from its
            // start is not one byte of bytes and UTF-16 after it, and little-endian text does not begin
            // with the LF of a byte line end (the other order one byte before reads the same letters
            // but those beyond U+00FF).
            bool grande = puedeBE && (!puedeLE || (q > 1 && (esFinDeLinea(b[q - 1]) ? true : be < le)));
            if (puedeLE && puedeBE) {
                // Text whose first letter is beyond U+00FF (Č is 0C 01 little-endian, € 20 AC big-endian)
                // reads, in the other order one byte later, as text one letter short after a byte: where a
                // line begins (the file's start, a line end of bytes that is no CR LF cut in two) the
                // letter, or sign of the code page (€, ™, ‰), is the text's.
                const Tramo16 tl = dondeEmpieza(b, {q - 1, q - 1, Codificacion::Utf16LE}), tb = dondeEmpieza(b, {q, q, Codificacion::Utf16BE});
                const Tramo16 &antes = tl.inicio < tb.inicio ? tl : tb;
                const qsizetype s = antes.inicio;
                if (std::abs(tl.inicio - tb.inicio) == 1 && s + 1 < b.size() && b[s] != 0 && b[s + 1] != 0 &&
                    (s == 0 || (esFinDeLinea(b[s - 1]) && !(b[s - 1] == '\r' && b[s] == '\n')))) {
                    const char16_t u = antes.orden == Codificacion::Utf16BE ? char16_t(uchar(b[s]) << 8 | uchar(b[s + 1]))
                                                                            : char16_t(uchar(b[s + 1]) << 8 | uchar(b[s]));
                    if (!QChar::isSurrogate(u) && (QChar::isLetterOrNumber(u) || QChar::isMark(u) || (u > 0xFF && enPagina(u))) &&
                        !(esFinDeLinea(b[s]) && esFinDeLinea(b[s + 1])))
                        grande = antes.orden == Codificacion::Utf16BE;
                }
            }
            t = grande ? Tramo16{q, q, Codificacion::Utf16BE} : Tramo16{q - 1, q - 1, Codificacion::Utf16LE};
            // Big-endian text whose first letter ends in 00 (一 is 4E 00) where a line begins.
            if (grande && b[q - 1] != 0 && !esFinDeLinea(b[q - 1]) &&
                (q == 1 || (esFinDeLinea(b[q - 2]) && !(b[q - 2] == '\r' && b[q - 1] == '\n')))) {
                const char16_t u = char16_t(uchar(b[q - 1]) << 8);
                if (QChar::isLetterOrNumber(u) && sufijos[3 * j].orden == Codificacion::Utf16BE) {
                    const Sufijo16 &r = sufijos[3 * j];
                    if (r.fuerte * 4 >= r.unidades && r.fuerte >= r.debil * 4 && (q == 1 || r.fuerte >= 8))
                        return Tramo16{q - 1, q - 1, Codificacion::Utf16BE};
                }
            }
        }
        const Sufijo16 &r = sufijos[t.unidades == q ? 3 * j + 1 : 3 * j];
        if (r.orden == t.orden && r.fuerte * 4 >= r.unidades && r.fuerte >= r.debil * 4 && (t.inicio == 0 || r.fuerte >= 8))
            return t.inicio == t.unidades ? dondeEmpieza(b, t) : t;
    }
    return std::nullopt;
}

// UTF-16 or UTF-32 text that begins after lines of bytes (files joined), or at the start: where the
// bytes end (at its mark when it has one) and where its units begin.
struct Tramo32 {
    qsizetype inicio = 0, unidades = 0;
    bool grande = false;
};

// UTF-32 text of one byte order from i up to where it ends: at its first unit that is no character
// and has no more characters than not among the eight units after it (lines of bytes or UTF-16 joined
// after it give few: a character's unit holds NUL bytes in two places, while a stray bad unit inside
// the text has characters after it), or at the end of the file when only a cut unit follows. Every
// unit up to there a character, most of them below U+10000, four units at least when text of another
// kind follows: a UTF-16 text has none of that (two of its characters make a code beyond U+10FFFF
// unless the second is a control character); NUL units (padding, a file of NULs) count neither way.
// Its unlikely characters are counted. Gone through from i up to where it ends, or up to its first
// unit that is no character.
struct Sufijo32 {
    bool texto = false;
    qsizetype raras = 0, unidades = 0, fin = 0;
};

Sufijo32 sufijo32(QByteArrayView b, qsizetype i, bool grande) {
    Sufijo32 r;
    if (i < 0 || i > b.size()) return r;
    const auto *p = reinterpret_cast<const unsigned char *>(b.data()) + i;
    const qsizetype n = (b.size() - i) / 4;
    qsizetype basicos = 0, otros = 0, k = 0;
    bool todos = true;
    for (; k < n; ++k) {
        const char32_t u = unidad32(p, k, grande);
        if (esCaracter(u)) {
            if (u != 0) ++(u <= 0xFFFF ? basicos : otros);
            r.raras += u != 0 && (!enPagina(u) || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f'));
            continue;
        }
        qsizetype vistas = 0, no = 0;
        for (qsizetype j = k + 1; j < n && vistas < 8; ++j, ++vistas) no += !esCaracter(unidad32(p, j, grande));
        if (no * 2 >= vistas) break; // where it ends
        todos = false;               // a bad unit inside: no UTF-32 text from i
        break;
    }
    r.fin = i + 4 * k;
    const QByteArrayView resto = b.sliced(r.fin);
    if (k == n && resto.size() < 4 && !resto.contains('\n') && !resto.contains('\r')) r.fin = b.size();
    r.unidades = k;
    r.texto = todos && basicos > otros && (r.fin == b.size() || basicos >= 4);
    return r;
}

// Where UTF-32 text read from its start (after its mark) ends, bad units inside it read as marks.
qsizetype finUtf32(QByteArrayView b, bool grande) {
    for (qsizetype i = 0;;) {
        const Sufijo32 r = sufijo32(b, i, grande);
        if (r.fin >= b.size() || r.fin + 4 > b.size()) return r.fin;
        // Stopped at a bad unit: the end when few characters follow it, otherwise read on past it.
        const auto *p = reinterpret_cast<const unsigned char *>(b.data()) + r.fin;
        const qsizetype n = (b.size() - r.fin) / 4;
        qsizetype vistas = 0, no = 0;
        for (qsizetype j = 1; j < n && vistas < 8; ++j, ++vistas) no += !esCaracter(unidad32(p, j, grande));
        if (no * 2 >= vistas) return r.fin;
        i = r.fin + 4;
    }
}

// Where UTF-32 text begins in a file with NULs that is not UTF-32 from its start: at a run of NULs
// (tried for the first few), from its mark when one stands there; otherwise at the unit, in either
// byte order, from which up to where it ends the file is UTF-32 with the fewest unlikely characters,
// and mostly likely ones. Out of step, UTF-32 units are no characters or far from the code page.
std::optional<Tramo32> buscaUtf32(QByteArrayView b) {
    QList<qsizetype> qs;
    for (qsizetype q = b.indexOf('\0'); q >= 0 && qs.size() < 8;) {
        qs.append(q);
        // The next run of NULs.
        while (q < b.size() && b[q] == 0) ++q;
        q = b.indexOf('\0', q);
    }
    for (const qsizetype q : qs) {
        if (q >= 2 && b.sliced(q - 2).startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) && sufijo32(b, q + 2, false).texto)
            return Tramo32{q - 2, q + 2, false};
        if (b.sliced(q).startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) && sufijo32(b, q + 4, true).texto) return Tramo32{q, q + 4, true};
        // Where a line begins (after a byte line end, its first character no line end itself: the other
        // byte order one byte before reads the same letters until one beyond U+00FF), then the fewest
        // unlikely characters, then the longest text.
        std::optional<Tramo32> mejor;
        std::tuple<bool, qsizetype, qsizetype> menor;
        qsizetype unidades = 0;
        for (qsizetype i = q - 3; i <= q; ++i)
            for (bool grande : {false, true}) {
                const Sufijo32 r = sufijo32(b, i, grande);
                if (!r.texto || r.unidades < 4) continue;
                const char32_t primera = unidad32(reinterpret_cast<const unsigned char *>(b.data()) + i, 0, grande);
                const bool linea = i == 0 || (esFinDeLinea(b[i - 1]) && primera != '\n' && primera != '\r');
                const std::tuple<bool, qsizetype, qsizetype> clave{!linea, r.raras, -r.unidades};
                if (!mejor || clave < menor) mejor = Tramo32{i, i, grande}, menor = clave, unidades = r.unidades;
            }
        if (mejor && std::get<1>(menor) * 4 < unidades) return mejor;
    }
    return std::nullopt;
}

// How a file is read: its encoding when a mark or the NULs show one (none for a file of bytes, decided
// line by line), and for UTF-16 and UTF-32 where the lines of bytes before the text end and where its
// units begin.
struct Deteccion {
    std::optional<Codificacion> codificacion;
    qsizetype inicio = 0, unidades = 0;
    bool adivinado = false; // where the text begins on its first line is a guess
};

Deteccion porMarcaONulos(QByteArrayView b) {
    if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return {Codificacion::Utf32LE, 0, 4};
    if (b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return {Codificacion::Utf32BE, 0, 4};
    if (b.startsWith("\xFF\xFE")) return {Codificacion::Utf16LE, 0, 2};
    if (b.startsWith("\xFE\xFF")) return {Codificacion::Utf16BE, 0, 2};
    if (!b.contains('\0')) return {};
    const bool marca8 = b.startsWith("\xEF\xBB\xBF");
    if (!marca8 && b.size() >= 4) {
        // UTF-32 from its start, up to where it ends; text of another kind after it must leave it
        // mostly likely characters.
        for (bool grande : {false, true}) {
            const Sufijo32 r = sufijo32(b, 0, grande);
            if (r.texto && (r.fin == b.size() || r.raras * 4 < r.unidades)) return {grande ? Codificacion::Utf32BE : Codificacion::Utf32LE};
        }
    }
    if (const auto t = buscaUtf32(b)) return {t->grande ? Codificacion::Utf32BE : Codificacion::Utf32LE, t->inicio, t->unidades};
    if (const auto t = buscaUtf16(b)) return {t->orden, t->inicio, t->unidades, t->adivinado};
    if (marca8) return {}; // a UTF-8 text with stray NULs
    const NulosYControles cuenta = nulosYControles(b);
    if (const auto c = utf16PorNulos(b, cuenta.nulos)) return {*c};
    if (!esTextoConNulos(b.size(), cuenta)) return {Codificacion::NoTexto};
    return {};
}

// Text that follows other text in the same file (UTF-32 ended where lines of bytes were joined after
// it), read as a file of its own.
void decodificaEn(QByteArrayView b, const Deteccion &d, QString &out, QList<qsizetype> *adivinados);
void restoDe(QByteArrayView b, QString &out, QList<qsizetype> *adivinados) {
    const Deteccion d = porMarcaONulos(b);
    if (d.codificacion) decodificaEn(b, d, out, adivinados);
    else deBytes(b, out, adivinados);
}

// Where UTF-16 of the other byte order, joined after a text of one, begins at its mark (followed by a
// unit with its NUL on its side); the end when it does not.
qsizetype marcaDelOtroOrden(QByteArrayView b, bool grande) {
    const QByteArrayView marca = grande ? QByteArrayView("\xFF\xFE") : QByteArrayView("\xFE\xFF");
    // Its first letter may hold no NUL (€, č): the NULs of its next units lie on its side.
    auto suyos = [&](qsizetype i) {
        int si = 0, no = 0;
        for (qsizetype k = i + 2; k + 1 < b.size() && k < i + 2 + 32; k += 2) {
            const bool alto = grande ? b[k + 1] == 0 : b[k] == 0, bajo = grande ? b[k] == 0 : b[k + 1] == 0;
            si += alto && !bajo;
            no += bajo && !alto;
        }
        return si >= 2 && si > 2 * no;
    };
    for (qsizetype i = b.indexOf(marca); i >= 0 && i + 3 < b.size(); i = b.indexOf(marca, i + 1))
        if ((grande ? b[i + 2] != 0 && b[i + 3] == 0 : b[i + 2] == 0 && b[i + 3] != 0) || suyos(i)) return i;
    return b.size();
}

// UTF-16 of one byte order, with the lines of bytes before it that another program wrote, up to a
// mark of the other order: from there on the other order (a file of each joined).
void leeUtf16(QByteArrayView b, bool grande, const Deteccion &d, QString &out, QList<qsizetype> *adivinados) {
    if (d.inicio > 0) deBytes(b.first(d.inicio), out, adivinados);
    // A line of bytes joined before its first line: two lines of the files in one.
    if (d.adivinado && adivinados) *adivinados << out.size() << out.size();
    b = b.sliced(d.unidades);
    const qsizetype otra = marcaDelOtroOrden(b, grande);
    deUtf16PorRenglones(b.first(otra), grande, out, adivinados);
    if (otra < b.size())
        leeUtf16(b.sliced(otra), !grande, {grande ? Codificacion::Utf16LE : Codificacion::Utf16BE, 0, 2}, out, adivinados);
}

// UTF-32 of one byte order, with the lines of bytes before it that another program wrote, up to where
// it ends; text joined after it is read as what it is, its last unit UTF-32's own.
void leeUtf32(QByteArrayView b, bool grande, const Deteccion &d, QString &out, QList<qsizetype> *adivinados) {
    if (d.inicio > 0) deBytes(b.first(d.inicio), out, adivinados);
    b = b.sliced(d.unidades);
    const qsizetype fin = finUtf32(b, grande);
    out += aPaginaDeCodigos(deUtf32(b.first(fin), grande));
    if (fin < b.size()) restoDe(b.sliced(fin), out, adivinados);
}

void decodificaEn(QByteArrayView b, const Deteccion &d, QString &out, QList<qsizetype> *adivinados) {
    switch (*d.codificacion) {
    case Codificacion::Windows1252:
    case Codificacion::Utf8:
    case Codificacion::Mixta: deBytes(b, out, adivinados); return;
    case Codificacion::Utf16LE: leeUtf16(b, false, d, out, adivinados); return;
    case Codificacion::Utf16BE: leeUtf16(b, true, d, out, adivinados); return;
    case Codificacion::Utf32LE: leeUtf32(b, false, d, out, adivinados); return;
    case Codificacion::Utf32BE: leeUtf32(b, true, d, out, adivinados); return;
    case Codificacion::NoTexto: return;
    }
}
} // namespace

Codificacion CodificacionDe(QByteArrayView b) {
    if (const auto c = porMarcaONulos(b).codificacion) return *c;
    QString t;
    return deBytes(b, t, nullptr);
}

TextoDecodificado decodifica(QByteArrayView b) {
    TextoDecodificado r;
    if (const Deteccion d = porMarcaONulos(b); d.codificacion) {
        r.codificacion = *d.codificacion;
        decodificaEn(b, d, r.texto, &r.adivinados);
    } else {
        r.codificacion = deBytes(b, r.texto, &r.adivinados);
    }
    return r;
}

QString decodificaTexto(QByteArrayView b, Codificacion c) {
    // Where the text begins as the search finds it for that encoding; from the start (after its mark)
    // for an encoding the file does not show.
    Deteccion d = porMarcaONulos(b);
    if (d.codificacion != c) {
        d = {c};
        if (c == Codificacion::Utf16LE || c == Codificacion::Utf16BE)
            d.unidades = b.startsWith(c == Codificacion::Utf16BE ? "\xFE\xFF" : "\xFF\xFE") ? 2 : 0;
        if (c == Codificacion::Utf32LE || c == Codificacion::Utf32BE)
            d.unidades = b.startsWith(c == Codificacion::Utf32BE ? QByteArrayView("\0\0\xFE\xFF", 4) : QByteArrayView("\xFF\xFE\0\0", 4)) ? 4 : 0;
    }
    QString t;
    decodificaEn(b, d, t, nullptr);
    return t;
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
