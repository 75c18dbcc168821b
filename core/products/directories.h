#pragma once
// The data directories of this workstation, from compdato.dat in the data directory taken on drive C:
// eight rows, row 0 DirMenu, row 1 DirClientes, row 2 DirMesas. Each row ends in a backslash or is
// empty (an empty row is the working directory).
#include <QString>
#include <QStringList>

constexpr int FilasDirectorios = 8;
inline const char *DirectorioDefecto = "c:\\kev\\";

// "c" + DirDatos from its second character + "\compdato.dat".
QString rutaDirectorios();

// CargaDirectorios data side: creates the file when missing, reads up to eight lines (trailing blanks
// and NULs removed, a backslash appended to a non-empty row), gives the rows the file lacks the default
// and then rewrites the file with all eight rows. Lines after the eighth are ignored.
QStringList CargaDirectorios();

// GrabaDirectorios data side: an empty row becomes the default, a backslash is appended to a row
// without one, and the eight rows rewrite the file. Returns the rows written.
QStringList GrabaDirectorios(const QStringList &filas);

// The rows as loaded at their first use, kept for the run.
const QStringList &directorios();
QString DirMenu();
QString DirClientes();
QString DirMesas();
void reiniciaDirectorios(); // tests, and a fresh start in the same process
