/*
 * Turns the readable sources into the files shipped with the program. The UTF-8 tab-separated
 * dictionary becomes dicterus.dat in fixed records. Help and default text files are converted to
 * Windows-1252 with CRLF line ends, and each .values file becomes one 4-byte value per non-blank
 * line. A bad row, an unmappable character or a failed read or write throws std::runtime_error
 * naming the row or file. Writes go through QSaveFile, so a failed write never replaces the
 * earlier target.
 */
#include "delivered.h"

#include "dictionary.h"
#include "platform/codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

// A '?' from codigoAnsi counts as unmappable unless the character itself is '?'.
bool esCp1252(const QString &texto) {
    for (QChar c : texto)
        if (codigoAnsi(c) == '?' && c != '?') return false;
    return true;
}

std::map<int, TextoDiccionario> leeFuenteDiccionario(const QByteArray &tsvUtf8) {
    std::map<int, TextoDiccionario> out;
    const QList<QByteArray> filas = tsvUtf8.split('\n');
    // Row 0 is a header and is skipped. Messages count rows from 1, so filas[1] is reported as row
    // 2.
    for (qsizetype i = 1; i < filas.size(); ++i) {
        QByteArray fila = filas[i];
        if (fila.endsWith('\r')) fila.chop(1);
        if (fila.isEmpty()) continue;
        const QString donde = QString("dictionary row %1: ").arg(i + 1);
        const QStringList c = QString::fromUtf8(fila).split('\t');
        bool ok = false;
        int n = c.value(0).toInt(&ok);
        // Each row must have exactly three tab-separated fields, with a number from 0 to 32766.
        if (c.size() != 3 || !ok || n < 0 || n > 32766)
            throw std::runtime_error((donde + "expected number, Spanish and English").toStdString());
        if (out.count(n)) throw std::runtime_error((donde + QString("text %1 repeated").arg(n)).toStdString());
        for (int k = 1; k <= 2; ++k) {
            if (!esCp1252(c[k]))
                throw std::runtime_error((donde + "a character outside Windows-1252").toStdString());
            if (c[k].size() > LargoTextoDiccionario)
                throw std::runtime_error((donde + "a text longer than 128 characters").toStdString());
        }
        out[n] = {c[1], c[2]};
    }
    return out;
}

QByteArray construyeDiccionario(const std::map<int, TextoDiccionario> &textos) {
    const int maximo = textos.empty() ? 0 : textos.rbegin()->first;
    // There is one record for each number up to the highest, but never fewer than
    // MinimoDiccionario bytes' worth, rounded up to whole records. Numbers not in the source get
    // blank records.
    qint64 registros = qMax<qint64>(maximo + 1, (MinimoDiccionario + LargoRegDiccionario - 1) / LargoRegDiccionario);
    const QString vacios[4];
    const QByteArray blanco = registroDiccionario(vacios);
    QByteArray out;
    out.reserve(registros * LargoRegDiccionario);
    for (qint64 r = 0; r < registros; ++r) {
        auto it = textos.find(int(r));
        if (it == textos.end()) {
            out += blanco;
        } else {
            // Of a record's four texts, the second is the English one and the other three repeat
            // the Spanish.
            const QString t[4] = {it->second.es, it->second.en, it->second.es, it->second.es};
            out += registroDiccionario(t);
        }
    }
    return out;
}

QByteArray textoEntregado(const QByteArray &utf8, const QString &nombre) {
    QString t = QString::fromUtf8(utf8);
    // Line ends are reduced to \n first so that existing CRLF pairs are not doubled. For example,
    // "a\r\nb\n" comes out as "a\r\nb\r\n".
    t.replace("\r\n", "\n");
    if (!esCp1252(t)) throw std::runtime_error((nombre + ": a character outside Windows-1252").toStdString());
    t.replace("\n", "\r\n");
    return aCp1252(t);
}

QByteArray valoresEntregados(const QByteArray &texto) {
    QByteArray out;
    // trimmed drops a trailing \r as well as blanks, so CRLF sources work. A line that is not a
    // number is stored as 0.
    for (const QByteArray &l : texto.split('\n')) {
        QByteArray t = l.trimmed();
        if (t.isEmpty()) continue;
        char b[4];
        grabaSimple(b, t.toFloat());
        out.append(b, 4);
    }
    return out;
}

namespace {
QByteArray lee(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + ruta).toStdString());
    return f.readAll();
}
void graba(const QString &ruta, const QByteArray &datos) {
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush() || !f.commit())
        throw std::runtime_error(("cannot write " + ruta).toStdString());
}
} // namespace

void construyeDatosEntregados(const QString &fuente, const QString &destino) {
    QDir().mkpath(destino);
    graba(destino + "/dicterus.dat", construyeDiccionario(leeFuenteDiccionario(lee(fuente + "/dictionary.tsv"))));
    const QDir ayuda(fuente + "/help");
    for (const QFileInfo &fi : ayuda.entryInfoList(QDir::Files))
        graba(destino + "/" + fi.fileName(), textoEntregado(lee(fi.filePath()), fi.fileName()));
    const QDir defecto(fuente + "/defaults");
    // Hidden files are included too. A .values file loses only its last suffix, so "x.dat.values"
    // becomes "x.dat".
    for (const QFileInfo &fi : defecto.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (fi.suffix() == "values")
            graba(destino + "/" + fi.completeBaseName(), valoresEntregados(lee(fi.filePath())));
        else
            graba(destino + "/" + fi.fileName(), textoEntregado(lee(fi.filePath()), fi.fileName()));
    }
}
