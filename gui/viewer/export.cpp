#include "export.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/directory_picker.h"
#include "shared/settings.h"
#include "viewer/columnas.h"
#include "viewer/exportacion.h"
#include "viewer/listing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString carpetaBase; // the user's documents folder unless a test sets its own
Lanzador lanzadorInstalado;

QString textoPorDefecto(int n) { return LeeDiccionario(n, ajustes().idiomaNumero()); }

bool ingles() { return ajustes().idiomaNumero() == 2; }

// Whether 'ruta' names, by an absolute path, a folder that is there (a link to one counts: the
// documents folder may be one); the root is never one to write in.
bool carpetaQueHay(const QString &ruta) {
    return QDir::isAbsolutePath(ruta) && QDir::cleanPath(ruta) != QStringLiteral("/") && QFileInfo(ruta).isDir();
}

// The documents folder: the one of user-dirs.dirs when it names a folder that is there by an absolute
// path (a relative or missing one would put the listings where nobody looks), else ~/Documents, else
// the home folder. Never made here.
QString carpetaDocumentos() {
    const QString documentos = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!documentos.isEmpty() && carpetaQueHay(documentos)) return documentos;
    const QString casa = QDir::cleanPath(QDir::homePath());
    const QString porDefecto = QDir(casa).filePath(QStringLiteral("Documents"));
    if (carpetaQueHay(porDefecto)) return porDefecto;
    return casa;
}

// The folder of the exports: a folder of the user's own documents that no program removes (the
// spreadsheet program may still save the file after the viewer ended), made private (mode 0700) when it
// is made: the listings hold the customers' names and phones. One that is there is used only when it
// is a folder of the user's own and not a link.
QString carpetaLibros() {
    const QString base = carpetaBase.isEmpty() ? carpetaDocumentos() : QDir::cleanPath(carpetaBase);
    if (!QFileInfo(base).isDir()) throw ErrorSistema(ErrAccesoRuta, base);
    const QString carpeta =
        QDir(base).filePath(ingles() ? QStringLiteral("Exported listings") : QStringLiteral("Listados exportados"));
    const QByteArray ruta = QFile::encodeName(carpeta);
    if (::mkdir(ruta.constData(), 0700) != 0 && errno != EEXIST) lanzaErrno(errno, carpeta);
    struct stat st {};
    if (::lstat(ruta.constData(), &st) != 0) lanzaErrno(errno, carpeta);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) throw ErrorSistema(ErrAccesoRuta, carpeta);
    return carpeta;
}

// yymmdd as the listings write a date, with dashes: "01-03-24".
QString fechaNombre(const QString &seis) {
    return seis.mid(4, 2) + "-" + seis.mid(2, 2) + "-" + seis.left(2);
}
bool seisDigitos(const QString &t) {
    return t.size() == 6 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "yymmdd-yymmdd" as "-01-03-24-al-20-03-24" ("-to-" in English); empty when it does not read.
QString rangoNombre(const QString &r) {
    if (r.size() != 13 || r[6] != u'-' || !seisDigitos(r.left(6)) || !seisDigitos(r.mid(7))) return {};
    return "-" + fechaNombre(r.left(6)) + (ingles() ? QStringLiteral("-to-") : QStringLiteral("-al-")) +
           fechaNombre(r.mid(7));
}

// Which listing the viewer holds, as the reservation program said (VariableListado): "dia-01-03-24",
// "periodo-01-03-24-al-20-03-24", "borrado-01-03-24-al-20-03-24" or "borrado" ("day-", "period-...-to-...",
// "deletion" in English); empty for any other listing, or a value that does not read.
QString contenidoListado() {
    const QString v = qEnvironmentVariable(VariableListado);
    const QString borrado = ingles() ? QStringLiteral("deletion") : QStringLiteral("borrado");
    if (v == QStringLiteral("borrado")) return borrado;
    if (v.startsWith(QStringLiteral("borrado:"))) {
        const QString r = rangoNombre(v.mid(8));
        return r.isEmpty() ? QString() : borrado + r;
    }
    if (v.startsWith(QStringLiteral("dia:")) && seisDigitos(v.mid(4)))
        return (ingles() ? QStringLiteral("day-") : QStringLiteral("dia-")) + fechaNombre(v.mid(4));
    if (v.startsWith(QStringLiteral("periodo:"))) {
        const QString r = rangoNombre(v.mid(8));
        return r.isEmpty() ? QString() : (ingles() ? QStringLiteral("period") : QStringLiteral("periodo")) + r;
    }
    return {};
}

// The file's name says what it holds and when it was made: "listado-2026-12-16-2353.xlsx", or for a
// listing of the reservation program "listado-periodo-01-03-24-al-20-03-24_2026-12-16-2353.xlsx", then
// "-2" and on before ".xlsx" when that name is taken.
QString nombreLibro(const QString &carpeta, int vez) {
    const QString que = contenidoListado();
    const QString base = (ingles() ? QStringLiteral("listing-") : QStringLiteral("listado-")) +
                         (que.isEmpty() ? QString() : que + "_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    return QDir(carpeta).filePath(base + (vez > 1 ? "-" + QString::number(vez) : QString()) + ".xlsx");
}

// Puts the written file under a final name that no file holds yet: never over another file.
QString ponNombre(const QString &carpeta, const QString &parcial) {
    const QByteArray de = QFile::encodeName(parcial);
    for (int vez = 1; vez <= 1000; ++vez) {
        const QString final = nombreLibro(carpeta, vez);
        const QByteArray a = QFile::encodeName(final);
        if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0) return final;
        int err = errno;
        if (err == EINVAL || err == ENOSYS) { // a file system without it: a second name, then the first goes
            if (::link(de.constData(), a.constData()) == 0) {
                ::unlink(de.constData());
                return final;
            }
            err = errno;
        }
        if (err != EEXIST) lanzaErrno(err, final);
    }
    throw ErrorSistema(ErrAccesoRuta, carpeta);
}

} // namespace

void fijaCarpetaLibros(const QString &base) { carpetaBase = base; }

QString EscribeLibro(const QList<QStringList> &filas, qsizetype *cortadas) {
    const QString carpeta = carpetaLibros();
    // Written under a hidden name of its own first: the final name only ever holds a whole file.
    QByteArray plantilla = QFile::encodeName(carpeta + "/.listado-XXXXXX.part");
    const int fd = ::mkstemps(plantilla.data(), 5);
    if (fd < 0) lanzaErrno(errno, carpeta);
    ::fchmod(fd, 0600);
    ::close(fd);
    const QString parcial = QFile::decodeName(plantilla);
    const QByteArray nombre = plantilla;
    if (cortadas) *cortadas = 0;

    lxw_workbook *libro = workbook_new(nombre.constData());
    if (!libro) {
        QFile::remove(parcial);
        throw ErrorSistema(ErrES, parcial);
    }
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);
    bool bien = hoja != nullptr;
    // One number format per count of decimals, so that a number shows as the listing shows it.
    QHash<int, lxw_format *> formatos;
    const auto formato = [&](int decimales) {
        lxw_format *&f = formatos[decimales];
        if (!f) {
            f = workbook_add_format(libro);
            if (f) format_set_num_format(f, Exportacion::formatoNumero(decimales).toLatin1().constData());
        }
        return f;
    };
    for (int f = 0; bien && f < filas.size() && f < int(LXW_ROW_MAX); ++f) {
        const QStringList &celdas = filas[f];
        for (int c = 0; bien && c < celdas.size() && c < int(LXW_COL_MAX); ++c) {
            const Exportacion::Celda celda = Exportacion::celda(celdas[c]);
            lxw_error e;
            if (celda.tipo == Exportacion::Celda::Vacia) {
                continue;
            } else if (celda.tipo == Exportacion::Celda::Numero) {
                lxw_format *k = formato(celda.decimales);
                e = k ? worksheet_write_number(hoja, lxw_row_t(f), lxw_col_t(c), celda.numero, k) : LXW_ERROR_MEMORY_MALLOC_FAILED;
            } else {
                // Always a string cell: text that looks like a formula stays text.
                const QByteArray utf8 = celda.texto.toUtf8();
                e = worksheet_write_string(hoja, lxw_row_t(f), lxw_col_t(c), utf8.constData(), nullptr);
                if (celda.cortada && cortadas) ++*cortadas;
            }
            bien = e == LXW_NO_ERROR;
        }
    }
    const lxw_error cierre = workbook_close(libro);
    if (!bien || cierre != LXW_NO_ERROR) {
        QFile::remove(parcial);
        throw ErrorSistema(ErrES, parcial);
    }
    ::chmod(nombre.constData(), 0600);
    try {
        return ponNombre(carpeta, parcial);
    } catch (...) {
        QFile::remove(parcial);
        throw;
    }
}

void fijaLanzador(Lanzador lanzador) { lanzadorInstalado = std::move(lanzador); }

bool lanzaPrograma(const QString &programa, const QStringList &argumentos) {
    if (lanzadorInstalado) return lanzadorInstalado(programa, argumentos);
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

QString EligeDirExcel(QString &dirExcel, const std::function<QString(int)> &texto) {
    const QString elegida = EligeDirectorio(Exportacion::indicacionDirectorio(texto), dirExcel);
    if (elegida.isEmpty()) {
        MuestraMensaje(Exportacion::mensajeSinDirectorio(texto), MensajeAdvertencia);
        return {};
    }
    dirExcel = elegida;
    try {
        Exportacion::grabaDirExcel(elegida);
    } catch (const ErrorSistema &) {
        // The folder is kept for this run; the next run asks again.
    }
    return elegida;
}

namespace {
std::function<QString(int)> textosDe(const EntradaExportacion &e) {
    return e.texto ? e.texto : std::function<QString(int)>(textoPorDefecto);
}

// The folder kept from an earlier run; empty when none is kept or it cannot be read.
QString dirGuardado() {
    try {
        return Exportacion::leeDirExcel();
    } catch (const ErrorSistema &) {
        return {};
    }
}
} // namespace

ResultadoExportacion ExportaListado(const EntradaExportacion &e, QString &dirExcel) {
    const std::function<QString(int)> texto = textosDe(e);
    const QString guardado = dirGuardado();
    if (!guardado.isEmpty()) {
        dirExcel = guardado;
    } else {
        if (dirExcel.isEmpty()) dirExcel = Rutas::directorioActual();
        if (EligeDirExcel(dirExcel, texto).isEmpty()) return ResultadoExportacion::SinDirectorio;
    }
    if (e.marcasUsadas && !*e.marcasUsadas) {
        if (e.muestraInstrucciones) e.muestraInstrucciones();
        *e.marcasUsadas = true;
        return ResultadoExportacion::Instrucciones;
    }
    const QString programa = Exportacion::programaHoja(dirExcel);
    if (programa.isEmpty()) {
        MuestraMensaje(Exportacion::mensajeSinPrograma(texto), MensajeAdvertencia);
        return ResultadoExportacion::SinPrograma;
    }
    const auto mide = e.mide ? e.mide : [](const QString &t) { return double(t.size()); };
    const QList<int> inicios = Columnas::iniciosColumna(e.lineaMasLarga, e.largoMaximo, e.marcas, mide);
    QString archivo;
    qsizetype cortadas = 0;
    try {
        archivo = EscribeLibro(Exportacion::filas(e.lineas, e.marcadas, inicios), &cortadas);
    } catch (const ErrorSistema &err) {
        // With the path it concerns: the operator has to find the folder or file to set it right.
        QString dicho = QString::number(err.numero()) + " - " + err.descripcion();
        if (!err.detalle().isEmpty()) dicho += "\r\n" + QDir::toNativeSeparators(err.detalle());
        MuestraMensaje(dicho, MensajeAdvertencia);
        return ResultadoExportacion::Fallo;
    }
    const bool arrancado = lanzaPrograma(programa, {archivo});
    // Where the file stays, and how many cells were cut when any were; when the program did not start
    // the file stays all the same, to be opened by hand.
    QString dicho = texto(TextoLibroGuardado).arg(QDir::toNativeSeparators(archivo));
    if (cortadas > 0) dicho = Exportacion::mensajeCeldasCortadas(cortadas, texto) + "\r\n\r\n" + dicho;
    if (!arrancado) dicho = Exportacion::mensajeSinPrograma(texto) + "\r\n\r\n" + dicho;
    MuestraMensaje(dicho, arrancado && cortadas == 0 ? MensajeAviso : MensajeAdvertencia);
    return arrancado ? ResultadoExportacion::Exportado : ResultadoExportacion::SinPrograma;
}

ResultadoExportacion CambiaDirectorioYExporta(const EntradaExportacion &e, QString &dirExcel) {
    const std::function<QString(int)> texto = textosDe(e);
    const QString guardado = dirGuardado();
    if (!guardado.isEmpty()) {
        dirExcel = guardado;
        OpcionesPregunta o;
        const QString respuesta = Pregunta(Exportacion::preguntaCambio(dirExcel, texto), "1", texto(1074), o);
        if (respuesta == texto(1074)) return ResultadoExportacion::SinCambio;
        try {
            Exportacion::vaciaDirExcel();
        } catch (const ErrorSistema &) {
        }
    }
    return ExportaListado(e, dirExcel);
}
