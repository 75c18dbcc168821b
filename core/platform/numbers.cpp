#include "numbers.h"

#include "errors.h"

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <charconv>
#include <vector>

double Val(const QString &texto) {
    qsizetype i = 0, n = texto.size();
    while (i < n && (texto[i] == ' ' || texto[i] == '\t' || texto[i] == '\n' || texto[i] == '\r')) ++i;
    QByteArray b;
    if (i < n && (texto[i] == '-' || texto[i] == '+')) b += char(texto[i++].unicode());
    bool digitos = false;
    while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) b += char(texto[i++].unicode()), digitos = true;
    if (i < n && texto[i] == '.') {
        b += '.';
        ++i;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) b += char(texto[i++].unicode()), digitos = true;
    }
    if (!digitos) return 0;
    if (i < n && (texto[i] == 'e' || texto[i] == 'E' || texto[i] == 'd' || texto[i] == 'D')) {
        qsizetype j = i + 1;
        QByteArray e = "e";
        if (j < n && (texto[j] == '-' || texto[j] == '+')) e += char(texto[j++].unicode());
        bool hay = false;
        while (j < n && texto[j].isDigit() && texto[j].unicode() < 128) e += char(texto[j++].unicode()), hay = true;
        if (hay) b += e;
    }
    double v = std::strtod(b.constData(), nullptr);
    return std::isfinite(v) ? v : 0;
}

float Simple(double v) {
    const float f = float(v);
    return std::isfinite(f) ? f : 0.0f;
}

QString CStr(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    if (s.startsWith("0.")) s.remove(0, 1);
    else if (s.startsWith("-0.")) s.remove(1, 1);
    return s;
}

QString CStrSimple(float f) {
    double v = f;
    if (v == std::floor(v) && std::fabs(v) < 1e7) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 7);
    if (s.startsWith("0.")) s.remove(0, 1);
    else if (s.startsWith("-0.")) s.remove(1, 1);
    return s;
}

QString Str(double v) { return v < 0 ? CStr(v) : " " + CStr(v); }

qint16 CInt(double v) {
    double r = std::nearbyint(v); // default rounding mode: halves to even
    if (!std::isfinite(v) || r < -32768 || r > 32767) throw ErrorSistema(ErrDesborde);
    return qint16(r);
}

namespace {
// A mask as Formato reads it: literal text before and after the number, digit places, thousands.
struct Mascara {
    QString prefijo, sufijo;
    int ceros = 0;     // "0" places of the whole part
    int decCeros = 0;  // decimals always shown
    int decNum = 0;    // decimals shown at most
    bool miles = false, enDecimales = false;
};

Mascara analiza(const QString &mascaraCompleta) {
    const QString mascara = mascaraCompleta.section(';', 0, 0);
    Mascara m;
    bool visto = false;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        QChar c = mascara[i];
        if (c == '\\' && i + 1 < mascara.size()) {
            (visto ? m.sufijo : m.prefijo) += mascara[++i];
        } else if (c == '"') {
            qsizetype j = mascara.indexOf('"', i + 1);
            if (j < 0) j = mascara.size();
            (visto ? m.sufijo : m.prefijo) += mascara.mid(i + 1, j - i - 1);
            i = j;
        } else if (c == '0' || c == '#') {
            if (!m.sufijo.isEmpty()) { // placeholders after literals: keep them as the number's part
                m.prefijo += m.sufijo;
                m.sufijo.clear();
            }
            visto = true;
            if (m.enDecimales) {
                ++m.decNum;
                if (c == '0') m.decCeros = m.decNum;
            } else if (c == '0') {
                ++m.ceros;
            }
        } else if (c == '.' && !m.enDecimales) {
            visto = true;
            m.enDecimales = true;
        } else if (c == ',' && visto && !m.enDecimales) {
            m.miles = true;
        } else {
            (visto ? m.sufijo : m.prefijo) += c;
        }
    }
    return m;
}

// The few masks of a run are read once each.
const Mascara &mascaraDe(const QString &texto) {
    struct Entrada {
        QString texto;
        Mascara m;
        bool usada = false;
    };
    static Entrada cache[16];
    static int siguiente = 0;
    for (const Entrada &e : cache)
        if (e.usada && e.texto == texto) return e.m;
    Entrada &e = cache[siguiente];
    siguiente = (siguiente + 1) % 16;
    e = {texto, analiza(texto), true};
    return e.m;
}

// Decimal digits of |v| rounded half away from zero to 'dec' decimals, on its 15 significant digits:
// the whole part's digits (none for a value below 1) and the decimals. 'cero' when all are 0.
struct Digitos {
    char fijo[128];
    std::vector<char> grande; // a mask with very many places
    char *d = fijo;
    int enteros = 0;
    bool cero = true;
};

void digitosRedondeados(double v, int dec, Digitos &r) {
    char e[40];
    const auto fin = std::to_chars(e, e + sizeof e, std::fabs(v), std::chars_format::scientific, 14).ptr;
    // e: d.dddddddddddddde±XX; the value is 0.mant * 10^(exp+1)
    const char *pe = std::find(e, fin, 'e');
    int exp = 0;
    std::from_chars(pe + 1 + (pe[1] == '+'), fin, exp);
    int enteros = exp + 1;
    const int ceros = enteros <= 0 ? -enteros : 0;
    if (enteros <= 0) enteros = 0;
    const int total = enteros + dec;
    // One place in front for a carry, the mantissa's 15 digits or the places asked, one to round on.
    const size_t largo = size_t(std::max(ceros + 15, total + 1)) + 1;
    if (largo > sizeof r.fijo) {
        r.grande.assign(largo, '0');
        r.d = r.grande.data();
    }
    char *d = r.d + 1;
    std::fill(d, d + largo - 1, '0');
    int n = ceros;
    for (const char *p = e; p < pe; ++p)
        if (*p != '.') d[n++] = *p;
    const bool sube = d[total] >= '5';
    if (sube) {
        int i = total - 1;
        for (; i >= 0; --i) {
            if (d[i] == '9') d[i] = '0';
            else {
                ++d[i];
                break;
            }
        }
        if (i < 0) {
            *--d = '1';
            ++enteros;
        }
    }
    r.d = d;
    r.cero = std::all_of(d, d + enteros + dec, [](char c) { return c == '0'; });
    r.enteros = enteros;
}

// The formatted number with blanks in front up to 'ancho', built in one piece.
QString formatea(double v, const QString &mascaraCompleta, int ancho) {
    const Mascara &m = mascaraDe(mascaraCompleta);
    Digitos dig;
    digitosRedondeados(v, m.decNum, dig);
    const char *d = dig.d;
    // The whole part without its leading zeros ("0" for none; empty when the value is below 1), then
    // as many as the mask's "0" places ask.
    int ini = 0, nEnt = dig.enteros;
    while (nEnt - ini > 1 && d[ini] == '0') ++ini;
    nEnt -= ini;
    if (nEnt == 1 && d[ini] == '0' && m.ceros == 0) nEnt = 0;
    int nFr = m.decNum;
    while (nFr > m.decCeros && d[dig.enteros + nFr - 1] == '0') --nFr;

    const bool menos = v < 0 && !dig.cero;
    const int largoEnt = std::max(nEnt, m.ceros);
    const int comas = m.miles && largoEnt > 0 ? (largoEnt - 1) / 3 : 0;
    const bool punto = m.enDecimales && (nFr > 0 || m.decCeros > 0 || m.decNum == 0);
    const qsizetype largo = m.prefijo.size() + menos + largoEnt + comas + punto + nFr + m.sufijo.size();
    const qsizetype blancos = std::max<qsizetype>(0, ancho - largo);

    QString out(blancos + largo, Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < blancos; ++i) *o++ = u' ';
    for (QChar c : m.prefijo) *o++ = c;
    if (menos) *o++ = u'-';
    for (int i = 0; i < largoEnt; ++i) {
        if (comas && i > 0 && (largoEnt - i) % 3 == 0) *o++ = u',';
        *o++ = QLatin1Char(i < largoEnt - nEnt ? '0' : d[ini + i - (largoEnt - nEnt)]);
    }
    if (punto) *o++ = u'.';
    for (int i = 0; i < nFr; ++i) *o++ = QLatin1Char(d[dig.enteros + i]);
    for (QChar c : m.sufijo) *o++ = c;
    return out;
}
} // namespace

QString Formato(double v, const QString &mascara) {
    if (!std::isfinite(v)) {
        mascaraDe(mascara);
        return QString();
    }
    return formatea(v, mascara, 0);
}

QString FormatoAncho(double valor, const QString &mascara, int ancho) {
    if (!std::isfinite(valor)) return QString(qMax(0, ancho), ' ');
    return formatea(valor, mascara, ancho);
}

QString FormatoAncho(const QString &valor, const QString &mascara, int ancho) {
    bool ok = false;
    double v = valor.trimmed().toDouble(&ok);
    if (!ok) return QString(qMax(0, ancho), ' ');
    return FormatoAncho(v, mascara, ancho);
}

void QuitaEspacios(QString &texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == ' ') --n;
    texto.truncate(n);
}

QString sinBlancosFinales(const QString &texto) {
    QString t = texto;
    QuitaEspacios(t);
    return t;
}
