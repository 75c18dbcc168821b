#pragma once
// The export of the selected lines to the spreadsheet program: where the program is, the rows and
// cells handed to it, and how each cell is typed.
#include <QList>
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <functional>
#include <optional>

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

// A cell that reads as a number becomes a number cell: with the blanks around it removed it is
// all one number (optional sign, digits with at most one ".", optional exponent). Everything else
// stays text, so no cell can become a formula.
std::optional<double> numeroDeCelda(const QString &celda);

// The rows of the export: each selected line, in list order, cut at the column starts.
QList<QStringList> filas(const Lineas &lineas, const QList<int> &marcadas, const QList<int> &inicios);

// Messages, composed from the dictionary texts.
using Textos = std::function<QString(int)>;
QString mensajeSinPrograma(const Textos &texto);   // no program in the folder, or it did not start
QString indicacionDirectorio(const Textos &texto); // the prompt of the folder picker
QString mensajeSinDirectorio(const Textos &texto); // no folder chosen
QString preguntaCambio(const QString &dirExcel, const Textos &texto); // change the stored folder?

} // namespace Exportacion
