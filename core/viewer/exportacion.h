#pragma once
// The export of the selected lines to the spreadsheet program: where the program is, the rows and
// cells handed to it, and how each cell is typed.
#include <QList>
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <functional>

namespace Exportacion {

// ubiexcel.dat: the station's own file in the drive-C folder (never the shared data folder, where
// anyone who can write the share could choose what every station runs).
QString rutaUbiExcel();
// The folder stored there: its first line when the file is longer than 6 bytes, else empty.
// A missing file is created empty.
QString leeDirExcel();
// The folder, one line, written whole.
void grabaDirExcel(const QString &carpeta);
// One empty line: the next export asks for the folder again.
void vaciaDirExcel();

// The spreadsheet programs looked for in the chosen folder, in this order.
extern const QStringList ProgramasHoja;
// Host path of the first of them that is an executable file in the folder; empty when none is.
QString programaHoja(const QString &dirExcel);

// What a cell of the export holds, as the listing shows it: the text with each control character (NUL
// included) as a blank, as a field reads it, without the blanks of the column's padding; nothing for a
// cell of blanks; a number only when the spreadsheet shows that number
// as the same text: an optional "-", digits with no leading zero before another digit, an optional
// "." with digits after it, at most 15 digits in all (what a spreadsheet keeps), and not a negative
// zero ("-0.00" would show as 0). The number carries its count of decimals, which its cell's format
// shows ("12.50" stays 12.50, not 12.5). A code or phone of leading zeros, a "+", an exponent or a
// thousands separator stays text, so no cell can become a formula and no code loses a digit.
// A text longer than a spreadsheet cell holds (LargoMaximoCelda UTF-16 units, as the format counts
// them) is cut to it, never inside a character, and marked as cut.
constexpr qsizetype LargoMaximoCelda = 32767;
struct Celda {
    enum Tipo { Vacia, Numero, Texto } tipo = Vacia;
    double numero = 0;
    QString texto;     // the trimmed text of a Texto cell
    int decimales = 0; // of a Numero cell: digits after its "."
    bool cortada = false;
    bool operator==(const Celda &) const = default;
};
Celda celda(const QString &texto);
// The number format of a Numero cell that shows its decimals: "0", "0.0", "0.00", ...
QString formatoNumero(int decimales);

// The rows of the export: each selected line, in list order, cut at the column starts.
QList<QStringList> filas(const Lineas &lineas, const QList<int> &marcadas, const QList<int> &inicios);

// Messages, composed from the dictionary texts.
using Textos = std::function<QString(int)>;
QString mensajeSinPrograma(const Textos &texto);   // no program in the folder, or it did not start
QString indicacionDirectorio(const Textos &texto); // the prompt of the folder picker
QString mensajeSinDirectorio(const Textos &texto); // no folder chosen
QString preguntaCambio(const QString &dirExcel, const Textos &texto); // change the stored folder?
QString mensajeCeldasCortadas(qsizetype cortadas, const Textos &texto); // cells cut to LargoMaximoCelda

} // namespace Exportacion
