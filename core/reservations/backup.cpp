/*
 * Keeps the last backup directory in ubbacres.dat and copies the reservation book, the product
 * file and rub_men2.dat into a chosen directory. leeParaCopia picks where each file is read: the
 * product file from rutaMenu() after abreArchivoMenu(), the book under one lock spanning all its
 * records. CopiaSeguridad tries every file in turn and gathers the names whose read or write threw
 * ErrorSistema.
 */
#include "backup.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "products/product.h"
#include "reservationbook.h"

#include <QFile>

#include <sys/stat.h>


QString LeeUltimaCopia() {
    creaSiFalta(ArchivoUltimaCopia);
    for (const QString &l : leeLineas(ArchivoUltimaCopia))
        if (!l.isEmpty()) return l;
    return {};
}

void GrabaUltimaCopia(const QString &directorio) { grabaLineas(ArchivoUltimaCopia, {directorio}); }

bool MismaCarpeta(const QString &a, const QString &b) {
    struct stat sa, sb;
    const QByteArray ha = QFile::encodeName(Rutas::aHost(a)), hb = QFile::encodeName(Rutas::aHost(b));
    // If either path cannot be stat'ed the answer is false, even for two identical spellings.
    if (::stat(ha.constData(), &sa) != 0 || ::stat(hb.constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

const QStringList &ArchivosCopia() {
    static const QStringList archivos = {ArchivoReservas, ArchivoMenu, "rub_men2.dat"};
    return archivos;
}

namespace {
// Where a copied file is read: the product file lives in the product directory, the others here.
QString origenCopia(const QString &nombre) {
    return nombre.compare(ArchivoMenu, Qt::CaseInsensitive) == 0 ? rutaMenu() : nombre;
}

QByteArray leeParaCopia(const QString &nombre) {
    const QString origen = origenCopia(nombre);
    // A missing source is thrown as not found, so CopiaSeguridad lists it as failed.
    if (!Rutas::existe(origen)) throw ErrorSistema(ErrNoEncontrado, origen);
    if (origen == rutaMenu()) abreArchivoMenu(); // a killed menu import is put back first
    if (nombre.compare(ArchivoReservas, Qt::CaseInsensitive) != 0) return leeArchivo(origen);
    // The shared book: one lock over every record while it is read, as a scan does.
    ArchivoRegistros f(nombre, LargoRegReserva);
    const qint64 largo = f.largoArchivo();
    // Rounded up so a trailing partial record is locked and read too: a file 2.5 records long
    // gives 3, and the buffer is then cut back to the file length.
    const int registros = int((largo + LargoRegReserva - 1) / LargoRegReserva);
    QByteArray b(largo, '\0');
    if (registros > 0) {
        RegistroBloqueado todo(f, 1, registros);
        QByteArray lleno(qsizetype(registros) * LargoRegReserva, '\0');
        f.leeVarios(1, registros, lleno.data());
        b = lleno.left(largo);
    }
    return b;
}
} // namespace

QStringList CopiaSeguridad(const QString &directorio) {
    QStringList fallidos;
    for (const QString &nombre : ArchivosCopia()) {
        try {
            grabaArchivo(directorio + "\\" + nombre, leeParaCopia(nombre));
        } catch (const ErrorSistema &) {
            fallidos << nombre;
        }
    }
    return fallidos;
}
