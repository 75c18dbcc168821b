#pragma once
// The backup of the main window and the small files its commands own: ubbacres.dat (the directory of
// the last backup) and calc_est.dat (the desk calculator's host flag).
#include <QString>
#include <QStringList>

inline const char *ArchivoUltimaCopia = "ubbacres.dat";

// The last backup directory: ubbacres.dat is created empty when missing; its first line that is not
// empty, "" when there is none.
QString LeeUltimaCopia();
// ubbacres.dat rewritten with the directory as its only line.
void GrabaUltimaCopia(const QString &directorio);

// Whether two system paths name the same folder: the same device and inode, whatever the spelling
// (letter case, "..", a link). A folder that does not exist is nobody's.
bool MismaCarpeta(const QString &a, const QString &b);

// The files a backup copies, in this order: the book and the category list from the current directory,
// the product file from the product directory (DirMenu).
const QStringList &ArchivosCopia();
// Copies them into the directory, each under its own name, each to a temporary name first and then
// renamed over an older copy, so a failure never leaves a cut copy. The book is read under one lock
// over all its records, so no booking is half in the copy. Returns the names that could not be copied.
QStringList CopiaSeguridad(const QString &directorio);
