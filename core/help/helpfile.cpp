#include "helpfile.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

#include <cmath>

namespace Ayuda {

QString nombreArchivo(const QString &extension) { return "ayuda." + extension; }

QStringList leeArchivo(const QString &extension) { return leeLineas(nombreArchivo(extension)); }

QStringList Indice::entradas() const {
    QStringList out;
    for (int i = 0; i < titulos.size(); ++i) out << entrada(i + 1, titulos[i]);
    return out;
}

Indice leeIndice(const QStringList &lineas) {
    Indice ind;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QString renglon = lineas[i];
        if (renglon.contains(Marca)) {
            // A marker on the last line has an empty title.
            renglon = ++i < lineas.size() ? lineas[i] : QString();
            ind.titulos << renglon;
        }
        if (renglon.contains(RayaFija)) ind.letraFija = true;
    }
    return ind;
}

QString entrada(int n, const QString &titulo) { return Str(n) + " - " + titulo; }

std::optional<QString> temaDeEntrada(const QString &linea) {
    const qsizetype i = linea.indexOf(" - ");
    if (i < 0) return std::nullopt;
    QString tema = linea.left(i);
    if (tema.startsWith(' ')) tema.remove(0, 1);
    return tema;
}

QStringList envuelve(const QString &parrafo, int ancho) {
    ancho = qMax(ancho, 1);
    QStringList out;
    QString resto = parrafo;
    while (!resto.isEmpty()) {
        if (resto.size() <= ancho) {
            out << " " + resto;
            break;
        }
        const qsizetype blanco = resto.left(ancho).lastIndexOf(' ');
        const qsizetype corte = blanco < 0 ? ancho : blanco + 1; // a longer word is cut at the width
        out << " " + resto.left(corte);
        resto.remove(0, corte);
        // A word cut at the width that ended right there: its blank would open a line of its own.
        if (blanco < 0 && resto.startsWith(' ')) resto.remove(0, 1);
    }
    return out;
}

QStringList pagina(const QStringList &lineas, const QString &tema, int ancho) {
    const QString inicio = Marca + tema;
    QStringList out;
    qsizetype i = 0;
    while (i < lineas.size()) {
        if (lineas[i++] != inicio) continue;
        QString parrafo;
        const auto vuelca = [&] {
            out << envuelve(parrafo, ancho);
            parrafo.clear();
        };
        for (int cuenta = 1; i < lineas.size(); ++i, ++cuenta) {
            if (lineas[i].contains(Marca)) break; // the next topic; it may start another block
            const QString renglon = cuenta == 1 ? Mayusculas(lineas[i]) : lineas[i];
            if (renglon.isEmpty()) {
                vuelca();
                out << QString();
            } else if (renglon.contains("* ")) {
                if (parrafo.isEmpty()) {
                    parrafo = renglon.mid(2);
                } else {
                    vuelca();
                    parrafo = renglon;
                }
                vuelca();
            } else {
                parrafo = parrafo.isEmpty() ? renglon : parrafo + " " + renglon;
            }
        }
        // A paragraph not closed by an empty line before the next marker or the end is shown too.
        vuelca();
    }
    return out;
}

int temaPedido(const QString &pedido, int cantidad) {
    const double v = Val(pedido);
    if (!(v >= 1)) return 1;
    const double n = std::nearbyint(v); // halves to even, as a list position takes a number
    return n <= cantidad ? int(n) : 1;
}

QList<int> entradasDelTitulo(const QStringList &indice, const QString &primeraLinea) {
    QList<int> out;
    if (primeraLinea.trimmed().isEmpty()) return out;
    for (int i = 0; i < indice.size(); ++i)
        if (Mayusculas(indice[i]).contains(primeraLinea)) out << i;
    return out;
}

bool extensionValida(const QString &extension) {
    if (extension.isEmpty() || extension.size() > 8) return false;
    for (QChar c : extension) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) return false;
    }
    return true;
}

std::optional<PedidoAyuda> pedidoDeLinea(const QString &lineaComandos) {
    if (lineaComandos.isEmpty()) return std::nullopt;
    // A topic that is not a number is ignored (the current topic stays).
    const auto tema = [](const QString &t) {
        bool ok = false;
        t.trimmed().toInt(&ok);
        return ok ? t : QString();
    };
    PedidoAyuda p;
    const qsizetype coma = lineaComandos.indexOf(',');
    if (coma < 0) {
        p.tema = tema(lineaComandos);
        return p;
    }
    const QString extension = lineaComandos.left(coma);
    if (extensionValida(extension)) p.extension = extension;
    p.tema = tema(lineaComandos.mid(coma + 1));
    return p;
}

} // namespace Ayuda
