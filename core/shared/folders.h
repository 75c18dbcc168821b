#pragma once
// Drives, folders and typed names as the file and directory pickers see them. The pickers keep their
// own folder per drive and never change the program's current drive or directory.
#include <QString>
#include <QStringList>

namespace Carpetas {

// Drives present under the root, as "C:", "D:" ... in order. A drive folder that is a broken link is
// listed too (the drive exists but cannot be read).
QStringList unidades();
// Whether the drive ("C:" or "c") can be read: its folder exists.
bool unidadAccesible(const QString &unidad);

// A folder and a name joined by one backslash ("C:\" + "a" is "C:\a").
QString une(const QString &carpeta, const QString &nombre);
// The folders from the root of the drive down to the path: "C:\", "C:\Kev", "C:\Kev\Sub".
QStringList escalera(const QString &ruta);

// A name typed into a picker names an entry of the folder shown and nothing else: no separator,
// no "..", no drive, no wildcard, no control character. An empty name passes.
bool nombreSimple(const QString &nombre);

} // namespace Carpetas
