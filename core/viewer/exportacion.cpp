/*
 * Keeps the spreadsheet folder in a file of the station's own, finds an executable program there
 * and turns the marked lines into typed cells. Each line is cut at the column starts, and each
 * cell becomes empty, a number with its count of decimals, or text cut to the cell limit. It also
 * composes the messages of this export from numbered dictionary texts passed in by the caller.
 */
#include "exportacion.h"

#include "columnas.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Exportacion {

QString rutaUbiExcel() { return QStringLiteral("C:\\ubiexcel.dat"); }

QString leeDirExcel() {
    const QString ruta = rutaUbiExcel();
    creaSiFalta(ruta);
    // A file of 6 bytes or less counts as holding no folder.
    if (Rutas::largo(ruta) <= 6) return {};
    const QStringList l = leeLineas(ruta);
    return l.isEmpty() ? QString() : l.first();
}

void grabaDirExcel(const QString &carpeta) { grabaLineas(rutaUbiExcel(), {carpeta}); }

void vaciaDirExcel() { grabaLineas(rutaUbiExcel(), {QString()}); }

const QStringList ProgramasHoja = {"localc", "libreoffice", "soffice"};

QString programaHoja(const QString &dirExcel) {
    if (dirExcel.trimmed().isEmpty()) return {};
    QString carpeta;
    try {
        // Any exception from the path conversion is taken to mean no program.
        carpeta = Rutas::aHost(dirExcel);
    } catch (...) {
        return {};
    }
    for (const QString &p : ProgramasHoja) {
        const QFileInfo fi(carpeta + "/" + p);
        // The first name of ProgramasHoja that is an executable file wins.
        if (fi.isFile() && fi.isExecutable()) return fi.absoluteFilePath();
    }
    return {};
}

Celda celda(const QString &texto) {
    static const QRegularExpression numero(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    // A control character (the NUL of an older record's field) is a blank, as in a field: the cell keeps
    // all its text, and the file never ends a cell at a NUL.
    const QString t = sinControles(texto).trimmed();
    if (t.isEmpty()) return {};
    const QRegularExpressionMatch m = numero.match(t);
    // All the digits count toward the limit of 15, decimals included.
    const qsizetype digitos = std::count_if(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    // A negative zero: every digit 0.
    const bool menosCero = t.startsWith('-') && std::all_of(t.begin() + 1, t.end(), [](QChar c) {
        return c == '0' || c == '.';
    });
    if (m.hasMatch() && digitos <= 15 && !menosCero) {
        bool ok = false;
        const double v = t.toDouble(&ok); // QString::toDouble reads "." whatever the locale
        // Capture 3 holds the decimals: "12.50" keeps 2. A failed or infinite conversion falls
        // through to text.
        if (ok && std::isfinite(v)) return {Celda::Numero, v, {}, int(m.capturedLength(3)), false};
    }
    if (t.size() <= LargoMaximoCelda) return {Celda::Texto, 0, t};
    // Not between the two halves of a character beyond the first 65,536.
    const qsizetype largo = t.at(LargoMaximoCelda - 1).isHighSurrogate() ? LargoMaximoCelda - 1 : LargoMaximoCelda;
    return {Celda::Texto, 0, t.left(largo), 0, true};
}

QString formatoNumero(int decimales) {
    return decimales > 0 ? "0." + QString(decimales, '0') : QStringLiteral("0");
}

QList<QStringList> filas(const Lineas &lineas, const QList<int> &marcadas, const QList<int> &inicios) {
    QList<int> orden = marcadas;
    std::sort(orden.begin(), orden.end());
    // Sorting and dropping repeats gives list order with each line once; indices outside the list
    // are skipped below.
    orden.erase(std::unique(orden.begin(), orden.end()), orden.end());
    QList<QStringList> r;
    for (int f : orden)
        if (f >= 0 && f < lineas.size()) r << Columnas::cortaColumnas(lineas[f], inicios);
    return r;
}

QString mensajeSinPrograma(const Textos &texto) { return texto(1330) + "\r\n\r\n" + texto(1329); }
QString indicacionDirectorio(const Textos &texto) { return texto(1297) + "\r\n" + texto(1298); }
QString mensajeSinDirectorio(const Textos &texto) { return texto(1299); }
QString preguntaCambio(const QString &dirExcel, const Textos &texto) {
    return texto(1333) + "\r\n\r\n" + Mayusculas(dirExcel) + "\r\n\r\n" + texto(1334);
}

QString mensajeCeldasCortadas(qsizetype cortadas, const Textos &texto) {
    // Text 3520 is used for one cell and 3521 for any other count, which fills its %1.
    return texto(cortadas == 1 ? 3520 : 3521).arg(cortadas);
}

} // namespace Exportacion
