#include "codec.h"

#include <QList>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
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
bool indefinido(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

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
            ++malas;
            // Cut by the end of the file: the last line's last character.
            cortada = valida && ultima && i + s.largo == n && p[i] >= 0xC2 && p[i] <= 0xF4;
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
            const QString t = QString::fromUtf8(l).normalized(QString::NormalizationForm_C);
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
    if (validas >= 2 * malas) return EvidenciaArchivo::Utf8;
    return validas >= malas ? EvidenciaArchivo::Pareja : EvidenciaArchivo::Windows1252;
}

const ReglaLectura &ReglaDe(ClaseRenglon c, EvidenciaArchivo e) {
    // The table's rows lie in the order of its two enumerations.
    return TablaLectura[static_cast<int>(c) * 4 + static_cast<int>(e)];
}

ClaseRenglon ClaseDe(QByteArrayView linea, bool ultima, qsizetype &validas, qsizetype &malas) {
    return static_cast<ClaseRenglon>(claseYMarcas(linea, ultima, validas, malas) & 0x0F);
}

namespace {
static_assert(std::size(TablaLectura) == 7 * 4);
constexpr bool tablaEnOrden() {
    for (int i = 0; i < int(std::size(TablaLectura)); ++i)
        if (static_cast<int>(TablaLectura[i].clase) != i / 4 || static_cast<int>(TablaLectura[i].evidencia) != i % 4) return false;
    return true;
}
static_assert(tablaEnOrden());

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
    bool soloTalCual = true, soloBytes = true, noAscii = false, hayUtf8 = false, hayW = false; // no line needs a copy
    for (qsizetype ini = 0; ini < b.size();) {
        const Limites l = limitesDe(b, ini);
        const unsigned char info = claseYMarcas(b.sliced(ini, l.fin - ini), l.fin == b.size(), buenas, malas);
        const auto clase = static_cast<ClaseRenglon>(info & 0x0F);
        soloTalCual = soloTalCual && (clase == ClaseRenglon::Ascii ? !(info & ConArreglo) : (info & TalCual));
        soloBytes = soloBytes && !(info & ConArreglo) && (clase == ClaseRenglon::Ascii || clase == ClaseRenglon::Bytes);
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
    if (evidencia != EvidenciaArchivo::Utf8 && evidencia != EvidenciaArchivo::Pareja && soloBytes) {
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
    // Before the unit of the first NUL, up to the last byte line end there.
    qsizetype ini = 0;
    for (qsizetype i = (grande ? primero : primero - 1) - 1; i >= 0; --i)
        if (esFinDeLinea(s[i])) {
            ini = i + 1;
            break;
        }
    if (ini > 0) deBytes(s.first(ini), out, adivinados);
    // After the unit of the last NUL, when a byte line end is there.
    qsizetype fin = std::min(s.size(), grande ? ultimo + 2 : ultimo + 1);
    const QByteArrayView cola = s.sliced(fin);
    // Units with no NUL (letters beyond U+00FF) and then only a line end of bytes: the text's own last
    // letters, in a file cut inside its line end or given a line end by a program that writes bytes.
    qsizetype letras = 0;
    while (letras < cola.size() && !esFinDeLinea(cola[letras])) ++letras;
    const QByteArrayView fin8 = cola.sliced(letras);
    const bool soloFin = fin8 == "\n" || fin8 == "\r" || fin8 == "\r\n";
    if (soloFin && letras > 0 && letras % 2 == 0 && !pareceBytes(cola.first(letras))) {
        const qsizetype en = out.size();
        const bool desplazada = unidades16(s.sliced(ini, fin + letras - ini), grande, out);
        if (adivinados && (desplazada || conUnidadesNulas(out, en))) adivinados->append(en);
        for (char c : fin8) out += QLatin1Char(c);
        return;
    }
    if (!cola.contains('\n') && !cola.contains('\r')) fin = s.size();
    const qsizetype en = out.size();
    const bool desplazada = unidades16(s.sliced(ini, fin - ini), grande, out);
    if (adivinados && (desplazada || conUnidadesNulas(out, en))) adivinados->append(en);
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
// 'patron': how many units have their NUL on the side of the byte order found.
std::optional<Codificacion> utf16PorNulos(QByteArrayView b, qsizetype *patron = nullptr) {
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
    if (patron) *patron = fuerte;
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
};

// Units of one byte order from i on that a text would hardly hold (see unidades16).
qsizetype raras16(QByteArrayView b, qsizetype i, bool grande) {
    const auto *p = reinterpret_cast<const unsigned char *>(b.data());
    qsizetype r = 0;
    char16_t antes = 0;
    for (; i + 1 < b.size(); i += 2) {
        const char16_t u = grande ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i]);
        r += u != 0 && (!enPagina(u) || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f'));
        // A combining accent after no letter: a text hardly holds one, the other order of a text's
        // letters beyond U+02FF gives one after each blank.
        r += u >= 0x300 && u <= 0x36F && !QChar::isLetter(antes);
        antes = u;
    }
    return r;
}

// Where UTF-16 text begins in a file with NULs: at the first line of bytes holding a NUL (tried for the
// first few such lines), from the unit of that NUL: after its mark (FF FE little-endian, FE FF
// big-endian) when one stands there; otherwise in the byte order whose units give fewer unlikely
// characters from there on (the letters of the code page beyond ASCII set the two apart; plain ASCII
// reads the same both ways), and on a tie little-endian unless the byte before the NUL ends a line of
// bytes. The text from there must show UTF-16's pattern of NULs in that order, after lines of bytes in
// eight units at least.
std::optional<Tramo16> buscaUtf16(QByteArrayView b) {
    qsizetype q = b.indexOf('\0');
    for (int intento = 0; q >= 0 && intento < 8; ++intento) {
        Tramo16 t;
        if (q >= 3 && b.sliced(q - 3, 2) == QByteArrayView("\xFF\xFE")) {
            t = {q - 3, q - 1, Codificacion::Utf16LE};
        } else if (q >= 2 && b.sliced(q - 2, 2) == QByteArrayView("\xFE\xFF")) {
            t = {q - 2, q, Codificacion::Utf16BE};
        } else if (q == 0) {
            t = {0, 0, Codificacion::Utf16BE};
        } else {
            const qsizetype le = raras16(b, q - 1, false), be = raras16(b, q, true);
            const bool grande = be < le || (be == le && esFinDeLinea(b[q - 1]));
            t = grande ? Tramo16{q, q, Codificacion::Utf16BE} : Tramo16{q - 1, q - 1, Codificacion::Utf16LE};
        }
        // After lines of bytes, a few units in the pattern are stray NULs rather than a text.
        qsizetype patron = 0;
        if (utf16PorNulos(b.sliced(t.unidades), &patron) == t.orden && (t.inicio == 0 || patron >= 8)) return t;
        // The next line of bytes that holds a NUL.
        qsizetype fin = q;
        while (fin < b.size() && !esFinDeLinea(b[fin])) ++fin;
        q = fin < b.size() ? b.indexOf('\0', fin) : -1;
    }
    return std::nullopt;
}

// UTF-32 text that begins after lines of bytes (files joined): where the bytes end, where its units
// begin (after its mark when it has one) and their byte order.
struct Tramo32 {
    qsizetype inicio = 0, unidades = 0;
    bool grande = false;
};

// Unlikely characters of UTF-32 units from i on, or -1 when they are not UTF-32 text (see esUtf32).
qsizetype raras32(QByteArrayView b, qsizetype i, bool grande) {
    if (i < 0 || b.size() - i < 16 || !esUtf32(b.sliced(i), grande)) return -1;
    const auto *p = reinterpret_cast<const unsigned char *>(b.data()) + i;
    qsizetype r = 0;
    for (qsizetype k = 0; k < (b.size() - i) / 4; ++k) {
        const char32_t u = unidad32(p, k, grande);
        r += u != 0 && (!enPagina(u) || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f'));
    }
    return r;
}

// Where UTF-32 text begins in a file with NULs that is not UTF-32 from its start: at a run of NULs
// (tried for the first few), from its mark when one stands there; otherwise at the unit, in either
// byte order, from which to the end the file is UTF-32 with the fewest unlikely characters, and
// mostly likely ones. Out of step, UTF-32 units are no characters or far from the code page.
std::optional<Tramo32> buscaUtf32(QByteArrayView b) {
    qsizetype q = b.indexOf('\0');
    for (int intento = 0; q >= 0 && intento < 8; ++intento) {
        if (q >= 2 && b.sliced(q - 2).startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) && raras32(b, q + 2, false) >= 0)
            return Tramo32{q - 2, q + 2, false};
        if (b.sliced(q).startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) && raras32(b, q + 4, true) >= 0)
            return Tramo32{q, q + 4, true};
        std::optional<Tramo32> mejor;
        qsizetype menos = 0, unidades = 0;
        for (qsizetype i = q - 3; i <= q; ++i)
            for (bool grande : {false, true}) {
                const qsizetype r = raras32(b, i, grande);
                if (r >= 0 && (!mejor || r < menos)) mejor = Tramo32{i, i, grande}, menos = r, unidades = (b.size() - i) / 4;
            }
        if (mejor && menos * 4 < unidades) return mejor;
        // The next run of NULs.
        while (q < b.size() && b[q] == 0) ++q;
        q = b.indexOf('\0', q);
    }
    return std::nullopt;
}

// The encoding that a byte-order mark or the NULs show; none for a file of bytes, decided line by line.
std::optional<Codificacion> porMarcaONulos(QByteArrayView b) {
    if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return Codificacion::Utf32LE;
    if (b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return Codificacion::Utf32BE;
    if (b.startsWith("\xFF\xFE")) return Codificacion::Utf16LE;
    if (b.startsWith("\xFE\xFF")) return Codificacion::Utf16BE;
    if (!b.contains('\0')) return std::nullopt;
    const bool marca8 = b.startsWith("\xEF\xBB\xBF");
    if (!marca8 && b.size() >= 4) {
        if (esUtf32(b, false)) return Codificacion::Utf32LE;
        if (esUtf32(b, true)) return Codificacion::Utf32BE;
    }
    if (const auto t = buscaUtf32(b)) return t->grande ? Codificacion::Utf32BE : Codificacion::Utf32LE;
    if (const auto t = buscaUtf16(b)) return t->orden;
    if (marca8) return std::nullopt; // a UTF-8 text with stray NULs
    if (const auto c = utf16PorNulos(b)) return *c;
    if (!esTextoConNulos(b)) return Codificacion::NoTexto;
    return std::nullopt;
}

// UTF-16 of one byte order, with the lines of bytes before it that another program wrote.
void leeUtf16(QByteArrayView b, bool grande, QString &out, QList<qsizetype> *adivinados) {
    const Codificacion orden = grande ? Codificacion::Utf16BE : Codificacion::Utf16LE;
    if (b.startsWith(grande ? "\xFE\xFF" : "\xFF\xFE")) {
        b = b.sliced(2);
    } else if (const auto t = buscaUtf16(b); t && t->orden == orden && t->inicio > 0) {
        deBytes(b.first(t->inicio), out, adivinados);
        b = b.sliced(t->unidades);
    }
    deUtf16PorRenglones(b, grande, out, adivinados);
}

// UTF-32 of one byte order, with the lines of bytes before it that another program wrote.
void leeUtf32(QByteArrayView b, bool grande, QString &out, QList<qsizetype> *adivinados) {
    if (b.startsWith(grande ? QByteArrayView("\0\0\xFE\xFF", 4) : QByteArrayView("\xFF\xFE\0\0", 4))) {
        b = b.sliced(4);
    } else if (b.size() < 4 || !esUtf32(b, grande)) {
        if (const auto t = buscaUtf32(b); t && t->grande == grande) {
            deBytes(b.first(t->inicio), out, adivinados);
            b = b.sliced(t->unidades);
        }
    }
    out += aPaginaDeCodigos(deUtf32(b, grande));
}

void decodificaEn(QByteArrayView b, Codificacion c, QString &out, QList<qsizetype> *adivinados) {
    switch (c) {
    case Codificacion::Windows1252:
    case Codificacion::Utf8:
    case Codificacion::Mixta: deBytes(b, out, adivinados); return;
    case Codificacion::Utf16LE: leeUtf16(b, false, out, adivinados); return;
    case Codificacion::Utf16BE: leeUtf16(b, true, out, adivinados); return;
    case Codificacion::Utf32LE: leeUtf32(b, false, out, adivinados); return;
    case Codificacion::Utf32BE: leeUtf32(b, true, out, adivinados); return;
    case Codificacion::NoTexto: return;
    }
}
} // namespace

Codificacion CodificacionDe(QByteArrayView b) {
    if (const auto c = porMarcaONulos(b)) return *c;
    QString t;
    return deBytes(b, t, nullptr);
}

TextoDecodificado decodifica(QByteArrayView b) {
    TextoDecodificado r;
    if (const auto c = porMarcaONulos(b)) {
        r.codificacion = *c;
        decodificaEn(b, *c, r.texto, &r.adivinados);
    } else {
        r.codificacion = deBytes(b, r.texto, &r.adivinados);
    }
    return r;
}

QString decodificaTexto(QByteArrayView b, Codificacion c) {
    QString t;
    decodificaEn(b, c, t, nullptr);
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
