/*
 * Prepares the save of a listing to a ".ASC" file. It checks the typed name, builds the upper-case
 * path inside the chosen folder, and tells whether the folder's file list already matches it. It
 * also produces the file bytes and composes the questions and reports shown around the save.
 */
#include "guardado.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <algorithm>

namespace Guardado {

bool nombreValido(const QString &nombre) {
    if (nombre.isEmpty() || nombre.size() > 8) return false;
    for (QChar c : nombre) {
        // Letters and digits count only below code 256, so letters of other scripts are rejected.
        const bool letra = c.isLetterOrNumber() && c.unicode() < 256;
        if (!letra && c != '_' && c != '-') return false;
    }
    return true;
}

QString rutaGuardado(const QString &carpeta, const QString &nombre) {
    if (!nombreValido(nombre)) throw ErrorSistema(ErrNombreArchivo, nombre);
    QString dir = Mayusculas(carpeta);
    if (!dir.endsWith('\\')) dir += '\\';
    const QString ruta = dir + Mayusculas(nombre) + ".ASC";
    // The file must lie in the chosen folder itself.
    if (Rutas::carpetaDe(ruta).compare(Rutas::absoluta(dir), Qt::CaseInsensitive) != 0)
        throw ErrorSistema(ErrNombreArchivo, ruta);
    return ruta;
}

bool existe(const QStringList &archivos, const QString &ruta) {
    const QString nombre = Mayusculas(Rutas::nombreDe(ruta));
    return std::any_of(archivos.begin(), archivos.end(),
                       [&](const QString &a) { return Mayusculas(a).contains(nombre); });
}

QByteArray bytesListado(const Lineas &lineas) {
    QByteArray b;
    for (qsizetype i = 0; i < lineas.size(); ++i) b += aCp1252(lineas[i]) + "\r\n";
    // An empty listing gives just that one CR LF.
    b += "\r\n";
    return b;
}

void grabaListado(const QString &ruta, const Lineas &lineas) { grabaArchivo(ruta, bytesListado(lineas)); }

QString preguntaConfirmacion(const Textos &texto) {
    const QString s = QStringLiteral("\r\n\r\n");
    return texto(1312) + s + texto(1313) + texto(1314) + s + texto(1315);
}

QString preguntaReemplazo(const QString &ruta, const Textos &texto) { return texto(59) + " " + ruta; }

QString mensajeGrabado(const QString &ruta, const Textos &texto) { return texto(1317) + " " + ruta; }

QString mensajeError(int numero, const QString &ruta, const QString &directorioActual, const Textos &texto) {
    const QString s = QStringLiteral("\r\n\r\n");
    switch (numero) {
    case 53: return ruta + texto(1090);
    case 55: return texto(63) + s + ruta;
    case 57: return texto(62) + s + ruta;
    case 61: return texto(64) + s + ruta;
    case 64: return texto(65) + s + ruta;
    case 70: return texto(66) + s + texto(67) + " " + Mayusculas(directorioActual) + s + ruta;
    case 71: return texto(68) + s + ruta;
    case 75: return texto(69) + s + ruta;
    // Any number not listed gets a general text followed by the number itself.
    default: return texto(70) + "  " + QString::number(numero) + s + ruta;
    }
}

} // namespace Guardado
