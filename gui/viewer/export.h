#pragma once
// The export of the selected lines to the spreadsheet program: an .xlsx file (one worksheet, one row
// per selected line, cells cut at the column markers, numbers as number cells showing the listing's
// decimals and everything else as text, a text too long for a cell cut to its limit) in a folder of the
// user's documents that stays after the viewer ends, and the program started on it by its path, without
// a shell; the operator is told where the file is.
#include <QList>
#include <QString>
#include <QStringList>

#include "viewer/texto_listado.h"

#include <functional>

// The operator's notice after an export: where the file stays (%1, its path).
inline constexpr int TextoLibroGuardado = 3527;

// Writes the rows to a new .xlsx file in the folder "Listados exportados" ("Exported listings" in
// English) of the user's documents folder (the one of user-dirs.dirs when it is there and named by an
// absolute path, else ~/Documents when it is there, else the home folder; made with mode 0700 when
// missing, refused when it is there but is a link or not a folder of the user's own), named "listado-" and the
// date and time ("listing-" in English), mode 0600. Written whole under a hidden name first, then given
// a name no file holds: a partial file is never left under the final name, and no file is overwritten.
// Gives its path. Error 75 when the folder or the file cannot be made, 57 when the workbook cannot be
// written. 'cortadas', when given, gets the number of cells cut to the longest text a cell holds.
QString EscribeLibro(const QList<QStringList> &filas, qsizetype *cortadas = nullptr);
// The documents folder the exports go under (the user's by default); tests set their own.
void fijaCarpetaLibros(const QString &base);

// Starts a program by its path with its arguments, without a shell and without waiting. false when
// it could not be started. Tests install a fake one; empty restores the real launcher.
using Lanzador = std::function<bool(const QString &programa, const QStringList &argumentos)>;
void fijaLanzador(Lanzador lanzador);
bool lanzaPrograma(const QString &programa, const QStringList &argumentos);

// What the export needs of the window.
struct EntradaExportacion {
    Lineas lineas;             // the lines on show
    QList<int> marcadas;       // the selected rows
    QString lineaMasLarga;     // the longest line as read, and its length
    int largoMaximo = 0;
    QList<double> marcas;      // positions of the placed markers, in the unit of 'mide'
    std::function<double(const QString &)> mide; // width in the list's font
    bool *marcasUsadas = nullptr;                // set once markers were dragged or explained
    std::function<void()> muestraInstrucciones;  // the column-marker instructions (sets the flag)
    std::function<QString(int)> texto;           // dictionary texts; default: the program's
};

enum class ResultadoExportacion {
    Exportado,     // the file was written and the program started on it
    SinCambio,     // the folder button answered with "keep the folder": nothing done
    Instrucciones, // the first use: only the marker instructions were shown
    SinDirectorio, // no folder of the spreadsheet program was chosen (warning shown)
    SinPrograma,   // no program in the folder (nothing written), or it did not start (warning with the file's path)
    Fallo,         // the file could not be written (warning shown)
};

// The export button: the folder from ubiexcel.dat (asked for when there is none), the cells, the
// file, the program. 'dirExcel' is the window's DirExcel, kept between exports.
ResultadoExportacion ExportaListado(const EntradaExportacion &e, QString &dirExcel);
// The folder button: offers to choose the folder again, then exports.
ResultadoExportacion CambiaDirectorioYExporta(const EntradaExportacion &e, QString &dirExcel);
// EligeDirExcel: the directory picker on DirExcel; a chosen folder is stored in ubiexcel.dat. The
// program's current directory is not changed. Gives the folder, empty when none was chosen.
QString EligeDirExcel(QString &dirExcel, const std::function<QString(int)> &texto);
