// Import files as real producers write them, read by this build: for each file the lines read against
// the lines it says ("?" where the data files cannot hold a letter), whether an import would ask before
// the write, and how many lines were read by a guess. Built against two builds' core libraries and run
// on the same files, it shows where a reading changed (bench/comparacion/compara.sh).
// Output: one line per file, tab-separated: name, right (1/0), asks (1/0), guessed lines, "?" lines.
#include "platform/codec.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
QByteArray w(const QString &t) { return aCp1252(t); }
QByteArray u8(const QString &t) { return t.toUtf8(); }
QByteArray u16(const QString &t, bool grande, bool marca) {
    QByteArray b;
    if (marca) b += grande ? "\xFE\xFF" : "\xFF\xFE";
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (grande) b += char(u >> 8), b += char(u & 0xFF);
        else b += char(u & 0xFF), b += char(u >> 8);
    }
    return b;
}
QByteArray u32(const QString &t, bool grande) {
    QByteArray b = grande ? QByteArray("\0\0\xFE\xFF", 4) : QByteArray("\xFF\xFE\0\0", 4);
    for (char32_t u : t.toUcs4())
        for (int i = 0; i < 4; ++i) b += char(grande ? (u >> (24 - 8 * i)) & 0xFF : (u >> (8 * i)) & 0xFF);
    return b;
}
// "?" for each letter the data files cannot hold.
QString pagina(const QString &t) {
    QString r;
    for (char32_t u : t.normalized(QString::NormalizationForm_C).toUcs4()) {
        const QString c = QString::fromUcs4(&u, 1);
        r += (c.size() > 1 || aCp1252(c) == "?") && u != U'?' ? QString("?") : c;
    }
    return r;
}

struct Archivo {
    QString nombre;
    QByteArray bytes;
    QStringList lineas; // as they should be read
};

QStringList nombresLatinos() {
    QStringList l;
    for (const char *a : {"Muñoz", "Peña", "Gómez", "Pérez", "López", "Díaz", "Martínez", "García", "Suárez", "Fernández"})
        for (const char *n : {"Ana", "Luis", "Eva", "Juan", "Sara"}) l << QString::fromUtf8(a) + " " + n;
    return l;
}
QStringList nombresAjenos() {
    QStringList l;
    for (const char *a : {"ΓΙΩΡΓΟΣ ΠΑΠΑΣ", "ŞAHİN YILMAZ", "ŁUKASZ WÓJCIK", "ЖУКОВ ИВАН", "ZOË 😀", "ĐORĐE ČOLIĆ", "Ñandú", "Øyvind Ærø"})
        l << QString::fromUtf8(a);
    for (int i = 0; i < 42; ++i) l << QString::fromUtf8("Gómez %1").arg(i);
    return l;
}
QString lineas(const QStringList &n, int desde = 1, const QString &fin = "\r\n") {
    QString t;
    for (int i = 0; i < n.size(); ++i) t += QString("%1 %2").arg(desde + i, 5).arg(n[i]) + fin;
    return t;
}
QStringList partidas(const QString &t) {
    QStringList l = t.split(QRegularExpression("\r\n|\r|\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

std::vector<Archivo> archivos() {
    std::vector<Archivo> a;
    auto pon = [&](const QString &nombre, const QByteArray &b, const QString &texto) { a.push_back({nombre, b, partidas(pagina(texto))}); };
    const QStringList lat = nombresLatinos(), aj = nombresAjenos();
    const QString L = lineas(lat), A = lineas(aj);
    const QString L2 = lineas(lat, 51), A2 = lineas(aj, 51);
    pon("W", w(L), L);
    pon("UTF-8", u8(L), L);
    pon("UTF-8 con marca", "\xEF\xBB\xBF" + u8(L), L);
    pon("UTF-8 ajeno", u8(A), A);
    pon("UTF-8 ajeno + renglon W", u8(A) + w("  999 MUÑOZ PEÑA\r\n"), A + "  999 MUÑOZ PEÑA\r\n");
    pon("UTF-8 ajeno + byte suelto", u8(A) + u8(QString::fromUtf8("  999 ΓΙΩΡΓΟΣ ")) + "\x80\r\n", A + QString::fromUtf8("  999 ΓΙΩΡΓΟΣ ?\r\n"));
    pon("UTF-8 ajeno cortado", u8(A + "  999 ZOË").chopped(1), A + "  999 ZO?");
    pon("UTF-8 latino cortado", u8(L + "  999 LEÓ").chopped(1), L + "  999 LE?");
    pon("UTF-8 + 1 renglon W", u8(L) + w("  999 MUÑOZ\r\n"), L + "  999 MUÑOZ\r\n");
    pon("UTF-8 mitad W", w(L) + u8(L2), L + L2);
    pon("W + UTF-8 ajeno", w(L) + u8(A2), L + A2);
    QString azar = L;
    azar.replace("Muñoz Ana", QString::fromUtf8("CAFÉ–BAR")).replace("Peña Ana", QString::fromUtf8("BAR «CAFÉ» CENTRO"));
    azar.replace("Gómez Ana", QString::fromUtf8("Café«»")).replace("Pérez Ana", QString::fromUtf8("JOSÉ® LÓPEZ"));
    pon("W pares al azar", w(azar), azar);
    QString chance = L;
    chance.replace("Muñoz Ana", QString::fromUtf8("IRMÃ\u00A0JOANA")).replace("Peña Ana", QString::fromUtf8("JOSÃ©"));
    chance.replace("Gómez Ana", QString::fromUtf8("IRMÃ™ LUIS"));
    pon("W UTF-8 por azar", w(chance), chance);
    pon("W solo un IRMÃ", w("    1 IRMÃ\u00A0JOANA\r\n    2 PEREZ\r\n"), QString::fromUtf8("    1 IRMÃ\u00A0JOANA\r\n    2 PEREZ\r\n"));
    for (bool grande : {false, true})
        for (bool marca : {true, false}) {
            const QString o = QString(grande ? "BE" : "LE") + (marca ? " con marca" : " sin marca");
            pon("UTF-16 " + o, u16(L, grande, marca), L);
            pon("UTF-16 ajeno " + o, u16(A, grande, marca), A);
            for (bool utf8 : {false, true})
                for (bool impar : {false, true}) {
                    QString antes = L;
                    QByteArray b = utf8 ? u8(antes) : w(antes);
                    if ((b.size() % 2 == 1) != impar) {
                        antes = antes.chopped(2) + " \r\n";
                        b = utf8 ? u8(antes) : w(antes);
                    }
                    const QString mas = QString::fromUtf8("  201 GARCÍA € – — Œ\r\n  202 PEÑA\r\n") + L2;
                    pon(QString(utf8 ? "UTF-8" : "W") + " + UTF-16 " + o + (impar ? " impar" : " par"), b + u16(mas, grande, marca),
                        antes + mas);
                }
        }
    pon("UTF-8 con marca + UTF-16 LE", "\xEF\xBB\xBF" + u8(L) + u16(L2, false, true), L + L2);
    pon("UTF-32 LE", u32(L, false), L);
    pon("UTF-32 BE", u32(A, true), A);
    QByteArray nul = w(L);
    nul[20] = '\0';
    QString nulT = L;
    nulT[20] = u' ';
    pon("W con NUL suelto", nul, nulT);
    pon("W solo CR", w(lineas(lat, 1, "\r")), L);
    pon("UTF-8 solo LF", u8(lineas(lat, 1, "\n")), L);
    // A spreadsheet program's text exports: tab between the columns.
    QString hoja;
    for (int i = 0; i < lat.size(); ++i) hoja += QString("%1\t%2\t%3\r\n").arg(i + 1).arg(lat[i]).arg(QString::fromUtf8("Calle Ñu 1"));
    pon("hoja W", w(hoja), hoja);
    pon("hoja UTF-8", "\xEF\xBB\xBF" + u8(hoja), hoja);
    pon("hoja UTF-16", u16(hoja, false, true), hoja);
    // UTF-16 with no final line end and another file joined after it, each class of last letter; UTF-32
    // and text joined after it; the two byte orders joined; NUL-padded lines before UTF-16; a
    // Windows-1252 file ending in an accent with no line end.
    const QString tras = QString::fromUtf8("  301 JOSÉ\r\n  302 PEÑA\r\n");
    for (bool grande : {false, true})
        for (const char *fin : {"ANA", "PEÑA", "PRECIO 5 €", "ÑORA…", "MAÑANA —", "WANG 王"}) {
            const QString u = L + QString::fromUtf8("  300 ") + QString::fromUtf8(fin);
            pon(QString("UTF-16 %1 sin fin + W, ").arg(grande ? "BE" : "LE") + QString::fromUtf8(fin), u16(u, grande, true) + w(tras), u + tras);
            pon(QString("W + UTF-16 %1 sin fin + W, ").arg(grande ? "BE" : "LE") + QString::fromUtf8(fin), w(L2) + u16(u, grande, false) + w(tras),
                L2 + u + tras);
        }
    for (bool grande : {false, true}) {
        pon(QString("UTF-32 %1 + W").arg(grande ? "BE" : "LE"), u32(L, grande) + w(tras), L + tras);
        pon(QString("UTF-32 %1 sin fin + W").arg(grande ? "BE" : "LE"), u32(L + "  300 ANA", grande) + w(tras), L + "  300 ANA" + tras);
        pon(QString("UTF-16 %1 + UTF-16 %2").arg(grande ? "BE" : "LE", grande ? "LE" : "BE"), u16(L, grande, true) + u16(L2, !grande, true), L + L2);
    }
    QByteArray rellenos;
    QString rellenosT;
    for (int i = 0; i < 10; ++i) {
        rellenos += w(lat[i]) + QByteArray(8, '\0') + "\r\n";
        rellenosT += lat[i] + QString(8, u' ') + "\r\n";
    }
    pon("W rellenos de NUL + UTF-16 LE", rellenos + u16(L2, false, true), rellenosT + L2);
    pon("W CAFÉ sin fin", w(L + "  999 CAFÉ"), L + "  999 CAFÉ");
    return a;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    for (const Archivo &f : archivos()) {
        const TextoImportado t = textoImportado(f.bytes);
        QStringList leidas;
        int ilegibles = 0;
        for (QString l : t.lineas) {
            ilegibles += l.contains(QChar(CaracterIlegible));
            leidas << l.replace(QChar(CaracterIlegible), QChar(u'?'));
        }
        int adivinadas = 0;
#if defined(CON_CUENTAS)
        for (int n : t.adivinadas) adivinadas += n;
#elif defined(CON_ADIVINADAS)
        adivinadas = int(t.adivinadas.count(true));
#endif
        const bool bien = leidas == f.lineas;
        // DETALLE=1: the first line read otherwise, as read and as it should be.
        for (qsizetype i = 0; !bien && qEnvironmentVariableIsSet("DETALLE") && i < std::max(leidas.size(), f.lineas.size()); ++i)
            if (leidas.value(i) != f.lineas.value(i)) {
                std::printf("#\t%s\n#\t%s\n", qPrintable(leidas.value(i)), qPrintable(f.lineas.value(i)));
                break;
            }
#ifdef REGLA_B2EB824
        // That build asked only when more than half of the lines were stored with "?".
        const bool pregunta = ilegibles * 2 > leidas.size();
#else
        const bool pregunta = ilegibles > 0 || adivinadas > 0;
#endif
        std::printf("%s\t%d\t%d\t%d\t%d\n", qPrintable(f.nombre), bien, pregunta, adivinadas, ilegibles);
    }
    return 0;
}
