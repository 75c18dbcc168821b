/*
 * Maps error numbers to descriptions in Spanish or English and builds the ErrorSistema exceptions
 * that carry them. A file-wide language, set by fijaIdiomaErrores, decides which text
 * descripcionError returns. Each exception's what() text is "number - description detail", or
 * "number - own description" when one is given. errorDeErrno turns the errno of a failed system
 * call into one of the same numbers, and lanzaErrno throws from it.
 */
#include "errors.h"

#include <cerrno>

namespace {
// Every description reads this value; it starts at 1, so the texts are Spanish until
// fijaIdiomaErrores changes it.
int idiomaInstalado = 1;

struct Texto {
    int numero;
    const char *es;
    const char *en;
};
// Searched in order by numero; a number not listed gets the generic application-defined text.
constexpr Texto textos[] = {
    {6, "Desbordamiento", "Overflow"},
    {7, "Memoria insuficiente", "Out of memory"},
    {52, "Nombre o número de archivo incorrecto", "Bad file name or number"},
    {53, "No se encontró el archivo", "File not found"},
    {55, "El archivo ya está abierto", "File already open"},
    {57, "Error de E/S en el dispositivo", "Device I/O error"},
    {61, "Disco lleno", "Disk full"},
    {62, "La entrada sobrepasa el final del archivo", "Input past end of file"},
    {64, "Nombre de archivo incorrecto", "Bad file name"},
    {68, "Dispositivo no disponible", "Device unavailable"},
    {70, "Permiso denegado", "Permission denied"},
    {75, "Error de acceso a la ruta o el archivo", "Path/File access error"},
    {76, "No se encontró la ruta de acceso", "Path not found"},
};
} // namespace

void fijaIdiomaErrores(int idioma) { idiomaInstalado = idioma; }
int idiomaErrores() { return idiomaInstalado; }

QString descripcionError(int numero) {
    // Only language 2 is English: languages 3 and 4 read Spanish, as the dictionary gives them.
    const bool ingles = idiomaInstalado == 2;
    // The literals are UTF-8, hence fromUtf8; 53 with language 2 gives "File not found".
    for (const auto &t : textos)
        if (t.numero == numero) return QString::fromUtf8(ingles ? t.en : t.es);
    return ingles ? QStringLiteral("Application-defined or object-defined error")
                  : QStringLiteral("Error definido por la aplicación");
}

// what() is built once, in the language in force now: ErrorSistema(53, "x.dat") in Spanish reads
// "53 - No se encontró el archivo x.dat", and an empty detalle leaves a trailing blank.
ErrorSistema::ErrorSistema(int numero, const QString &detalle)
    : std::runtime_error(QString("%1 - %2 %3").arg(numero).arg(descripcionError(numero), detalle).toStdString()),
      numero_(numero), detalle_(detalle) {}

// An empty descripcionPropia gives the same text as the two-argument constructor; otherwise
// detalle is kept but left out of what().
ErrorSistema::ErrorSistema(int numero, const QString &detalle, const QString &descripcionPropia)
    : std::runtime_error(descripcionPropia.isEmpty()
                             ? QString("%1 - %2 %3").arg(numero).arg(descripcionError(numero), detalle).toStdString()
                             : QString("%1 - %2").arg(numero).arg(descripcionPropia).toStdString()),
      numero_(numero), detalle_(detalle), propia_(descripcionPropia) {}

// Unlike what(), this follows the language in force at the call.
QString ErrorSistema::descripcion() const { return propia_.isEmpty() ? descripcionError(numero_) : propia_; }

// Any errno not listed here becomes the device I/O error 57.
int errorDeErrno(int err) {
    switch (err) {
    case ENOENT: return ErrNoEncontrado;
    case ENOTDIR: return ErrRutaNoEncontrada;
    // 70 is what the callers wait on and retry: only a lock or a busy file, which goes away.
    // Refused access does not, so it is the path/file access error.
    case EAGAIN:
    case EBUSY: return ErrPermiso;
    case EACCES:
    case EPERM:
    case EROFS: return ErrAccesoRuta;
    case ENOSPC:
    case EDQUOT: return ErrDiscoLleno;
    case ENAMETOOLONG:
    case EINVAL: return ErrNombreArchivo;
    case ENXIO:
    case ENODEV: return ErrDispositivo;
    // A folder where a file was expected reads like refused access.
    case EISDIR: return ErrAccesoRuta;
    case ENOMEM: return ErrSinMemoria;
    default: return ErrES;
    }
}

void lanzaErrno(int err, const QString &detalle) { throw ErrorSistema(errorDeErrno(err), detalle); }
