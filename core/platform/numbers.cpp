#include "numbers.h"

#include "errors.h"

#include <cmath>
#include <cstdio>

#include <QRegularExpression>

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
// Decimal digits of |v| rounded half away from zero to 'dec' decimals, on its 15 significant digits.
QString digitosRedondeados(double v, int dec, bool &cero) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: d.dddddddddddddde±XX
    QString mant;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mant += QChar(*p);
    int exp = std::atoi(p + 1);
    // value = 0.mant * 10^(exp+1); digits before the point: exp+1
    int enteros = exp + 1;
    QString digitos = mant;
    if (enteros <= 0) {
        digitos = QString(-enteros, '0') + digitos;
        enteros = 0;
    }
    int total = enteros + dec;
    if (digitos.size() < total + 1) digitos += QString(total + 1 - digitos.size(), '0');
    bool sube = digitos[total].unicode() >= '5';
    digitos.truncate(total);
    if (sube) {
        int i = total - 1;
        for (; i >= 0; --i) {
            if (digitos[i] == '9') digitos[i] = '0';
            else {
                digitos[i] = QChar(digitos[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digitos.prepend('1');
            ++enteros;
        }
    }
    cero = !digitos.contains(QRegularExpression("[1-9]"));
    QString ent = digitos.left(enteros);
    while (ent.size() > 1 && ent[0] == '0') ent.remove(0, 1);
    QString fr = digitos.mid(enteros);
    return ent + (dec > 0 ? "." + fr : QString());
}
} // namespace

QString Formato(double v, const QString &mascaraCompleta) {
    QString mascara = mascaraCompleta.section(';', 0, 0);
    QString prefijo, sufijo;
    int ceros = 0, decCeros = 0, decNum = 0;
    bool miles = false, enDecimales = false, visto = false;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        QChar c = mascara[i];
        if (c == '\\' && i + 1 < mascara.size()) {
            (visto ? sufijo : prefijo) += mascara[++i];
        } else if (c == '"') {
            qsizetype j = mascara.indexOf('"', i + 1);
            if (j < 0) j = mascara.size();
            (visto ? sufijo : prefijo) += mascara.mid(i + 1, j - i - 1);
            i = j;
        } else if (c == '0' || c == '#') {
            if (!sufijo.isEmpty()) { // placeholders after literals: keep them as the number's part
                prefijo += sufijo;
                sufijo.clear();
            }
            visto = true;
            if (enDecimales) {
                ++decNum;
                if (c == '0') decCeros = decNum;
            } else if (c == '0') {
                ++ceros;
            }
        } else if (c == '.' && !enDecimales) {
            visto = true;
            enDecimales = true;
        } else if (c == ',' && visto && !enDecimales) {
            miles = true;
        } else {
            (visto ? sufijo : prefijo) += c;
        }
    }
    if (!std::isfinite(v)) return QString();
    bool cero = false;
    QString num = digitosRedondeados(v, decNum, cero);
    QString ent = num.section('.', 0, 0);
    QString fr = decNum > 0 ? num.section('.', 1, 1) : QString();
    while (fr.size() > decCeros && fr.endsWith('0')) fr.chop(1);
    if (ent == "0" && ceros == 0) ent.clear();
    while (ent.size() < ceros) ent.prepend('0');
    if (miles)
        for (qsizetype i = ent.size() - 3; i > 0; i -= 3) ent.insert(i, ',');
    QString out = ent;
    if (enDecimales && (!fr.isEmpty() || decCeros > 0)) out += "." + fr;
    else if (enDecimales && decNum == 0) out += ".";
    if (v < 0 && !cero) out.prepend('-');
    return prefijo + out + sufijo;
}

QString FormatoAncho(double valor, const QString &mascara, int ancho) {
    QString t = std::isfinite(valor) ? Formato(valor, mascara) : QString();
    if (!std::isfinite(valor)) return QString(qMax(0, ancho), ' ');
    if (t.size() < ancho) t.prepend(QString(ancho - t.size(), ' '));
    return t;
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
