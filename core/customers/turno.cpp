/*
 * Builds the five-line entries of turno.log and the texts of the error and device messages, all
 * read from the dictionary in the given language. AgregaTurno takes the time from Reloj and the
 * name from NombreCajero, formats the entry with EntradaTurno, and passes the bytes to
 * AgregaEnUnaEscritura. The cashier name comes from a function kept in one static slot that
 * fijaNombreCajero replaces.
 */
#include "turno.h"

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "shared/dictionary.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A function-local static is built on first use. An empty function means no name source has been
// installed.
std::function<QString()> &nombreCajero() {
    static std::function<QString()> f;
    return f;
}
const char *CRLF = "\r\n";
} // namespace

QString NombreCajero() {
    if (nombreCajero()) return nombreCajero()();
    return "Ingrese su Nombre";
}

void fijaNombreCajero(std::function<QString()> nombre) { nombreCajero() = std::move(nombre); }

QByteArray EntradaTurno(const QDateTime &cuando, const QString &cajero, int numero, const QString &textoError,
                        const QString &lugar, int idioma) {
    // The date format drops seconds. Str leaves a blank before a non-negative number, so 61 gives
    // "Error: 61" and -3 gives "Error:-3".
    const QString lineas[5] = {cuando.toString("dd-MM-yy HH:mm"), "CPU: " + cajero,
                               "Error:" + Str(numero) + " - " + textoError, LeeDiccionario(242, idioma) + " " + lugar,
                               QString(39, '-')};
    QByteArray b;
    for (const QString &l : lineas) b += aCp1252(l) + CRLF;
    return b;
}

void AgregaEnUnaEscritura(const QString &ruta, const QByteArray &b) {
    const QString host = Rutas::aHost(ruta);
    // O_APPEND moves to the end at every write. Mode 0660, further narrowed by the umask, gives a
    // newly created file no access for others.
    const int fd = ::open(QFile::encodeName(host).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0) lanzaErrno(errno, ruta);
    ssize_t n;
    // The write is retried only when a signal interrupts it. errno is saved first because close
    // may overwrite it.
    do n = ::write(fd, b.constData(), size_t(b.size()));
    while (n < 0 && errno == EINTR);
    const int err = errno;
    ::close(fd);
    if (n < 0) lanzaErrno(err, ruta);
    // A short write, with fewer bytes than asked, is reported as a full disk, and the bytes that
    // were written stay in the file.
    if (n != b.size()) throw ErrorSistema(ErrDiscoLleno, ruta);
}

void AgregaTurno(int numero, const QString &textoError, const QString &lugar, int idioma) {
    AgregaEnUnaEscritura(ArchivoTurno, EntradaTurno(Reloj::ahora(), NombreCajero(), numero, textoError, lugar, idioma));
}

QString MensajeRegistraError(int numero, const QString &textoError, const QString &lugar, int idioma) {
    return LeeDiccionario(184, idioma) + "\r\n\r\n" + QString::number(numero) + " - " + textoError + "\r\n" +
           LeeDiccionario(244, idioma) + " " + lugar + "\r\n\r\n" + LeeDiccionario(250, idioma);
}

QString MensajeAvisoDispositivo(int idioma) { return LeeDiccionario(240, idioma) + "\r\n\r\n" + LeeDiccionario(241, idioma); }

// Unlike MensajeRegistraError, here the place is a dictionary number read in the same language. A
// blank also precedes the first CR LF pair.
QString MensajeErrorCliente(int numero, const QString &textoError, int lugar, int idioma) {
    return LeeDiccionario(184, idioma) + " \r\n\r\n" + QString::number(numero) + " - " + textoError + "\r\n" +
           LeeDiccionario(244, idioma) + " " + LeeDiccionario(lugar, idioma) + "\r\n\r\n" + LeeDiccionario(250, idioma);
}
