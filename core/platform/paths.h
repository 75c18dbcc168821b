#pragma once
// The system's drive paths (C:\Kev\menu.dat, bare names, \root names) mapped onto one root folder:
// drive X: is the folder "x" under the root. Names match case-insensitively; new names are lower case.
#include <QString>
#include <QStringList>

namespace Rutas {

// Root of the drive folders: TARVELL_ROOT, else $XDG_DATA_HOME/tarvell, else ~/.local/share/tarvell.
QString raiz();
void fijaRaiz(const QString &carpeta); // also resets the current drive and directories

// Current drive ("C:") and current directory of a drive, in system form ("C:\Kev").
QString unidadActual();
QString directorioActual();
// ChDrive: the drive named by the first letter; error 68 when the drive folder does not exist.
void cambiaUnidad(const QString &unidad);
// ChDir: the current directory of the path's drive (the current drive unless the path names one);
// error 76 when the folder does not exist. When it is on the current drive, the process follows it.
void cambiaDirectorio(const QString &ruta);

// Absolute system form of a path: "C:\KEV\.." resolved to "C:\", separators as "\".
// Refuses (error 75) a UNC path, a raw host path and a path that climbs above its drive.
QString absoluta(const QString &ruta);
// Host path of a system path. Each existing component is matched case-insensitively; missing
// components keep their name in lower case.
QString aHost(const QString &ruta);
// Directory part and name part of a system path ("C:\Kev\a.dat" -> "C:\Kev", "a.dat").
QString carpetaDe(const QString &ruta);
QString nombreDe(const QString &ruta);

bool existe(const QString &ruta);
bool esCarpeta(const QString &ruta);
qint64 largo(const QString &ruta); // -1 when missing
// Names in a folder matching a pattern with * and ? (case-insensitive), files or folders.
QStringList lista(const QString &carpeta, const QString &patron, bool carpetas = false);
bool coincide(const QString &nombre, const QString &patron);
void borra(const QString &ruta);                            // Kill: error 53 when missing
void copia(const QString &origen, const QString &destino);  // FileCopy (whole file, replace)
void creaCarpeta(const QString &ruta);                      // MkDir
// The file being written (descriptor 'fd') to replace 'host' takes the old one's mode and group, so
// that another user of a shared folder keeps reading and writing it whatever this user's umask; a new
// one takes the folder's group, group-writable. Best effort: a group this user may not give is not.
void comoElAnterior(int fd, const QString &host);

} // namespace Rutas
