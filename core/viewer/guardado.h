#pragma once
// Saving the listing on show to a text file ".ASC" in a folder the operator chooses.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "texto_listado.h"

#include <functional>

namespace Guardado {

// The name typed for the file: 1 to 8 letters, digits, "_" or "-".
bool nombreValido(const QString &nombre);

// The file of the save: the folder (system form, upper case) with a closing "\" and the name
// followed by ".ASC". Error 52 for a name that is not valid or a path that would leave the folder.
QString rutaGuardado(const QString &carpeta, const QString &nombre);

// Whether the save asks before replacing: some name of the folder's file list, in upper case, holds
// the file name of the save anywhere in it ("LISTA.ASC" holds "A.ASC").
bool existe(const QStringList &archivos, const QString &ruta);

// The saved bytes: every line as shown (Windows-1252) followed by CR LF, then one more CR LF.
QByteArray bytesListado(const Lineas &lineas);
// Writes them whole (a temporary file renamed over the old one).
void grabaListado(const QString &ruta, const Lineas &lineas);

using Textos = std::function<QString(int)>;
// The confirmation asked before the picker (the answer is dictionary text 990 to go on).
QString preguntaConfirmacion(const Textos &texto);
// The replace question for an existing file (default answer text 786, text 785 replaces).
QString preguntaReemplazo(const QString &ruta, const Textos &texto);
// The notice after the save.
QString mensajeGrabado(const QString &ruta, const Textos &texto);
// The report of a failed save, by error number, naming the file.
QString mensajeError(int numero, const QString &ruta, const QString &directorioActual, const Textos &texto);

} // namespace Guardado
