#include "export.h"

#include "platform/carpetas_privadas.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/directory_picker.h"
#include "shared/settings.h"
#include "viewer/columnas.h"
#include "viewer/exportacion.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString carpetaBase;
QString carpetaPrivada; // made once per run
Lanzador lanzadorInstalado;

QString textoPorDefecto(int n) { return LeeDiccionario(n, ajustes().idiomaNumero()); }

QString privada() {
    const QString base = carpetaBase.isEmpty() ? baseCarpetasPrivadas() : carpetaBase;
    if (!carpetaPrivada.isEmpty() && carpetaPrivada.startsWith(base + "/") && QDir(carpetaPrivada).exists())
        return carpetaPrivada;
    // Kept after the viewer ends (the spreadsheet program still reads it); removed at a later start.
    carpetaPrivada = creaCarpetaPrivada("lunde", base);
    return carpetaPrivada;
}

// A new empty file of mode 0600 with a unique name.
QString archivoUnico(const QString &carpeta, const char *sufijo, int largoSufijo) {
    QByteArray plantilla = QFile::encodeName(carpeta + "/listado-XXXXXX") + sufijo;
    const int fd = mkstemps(plantilla.data(), largoSufijo);
    if (fd < 0) throw ErrorSistema(ErrAccesoRuta, carpeta);
    fchmod(fd, 0600);
    close(fd);
    return QFile::decodeName(plantilla);
}

} // namespace

void fijaCarpetaLibros(const QString &base) {
    carpetaBase = base;
    carpetaPrivada.clear();
}

QString EscribeLibro(const QList<QStringList> &filas, qsizetype *cortadas) {
    const QString carpeta = privada();
    const QString final = archivoUnico(carpeta, ".xlsx", 5);
    const QString parcial = archivoUnico(carpeta, ".part", 5);
    const QByteArray nombre = QFile::encodeName(parcial);
    if (cortadas) *cortadas = 0;

    lxw_workbook *libro = workbook_new(nombre.constData());
    if (!libro) {
        QFile::remove(parcial);
        QFile::remove(final);
        throw ErrorSistema(ErrES, final);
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
        QFile::remove(final);
        throw ErrorSistema(ErrES, final);
    }
    ::chmod(nombre.constData(), 0600);
    if (::rename(nombre.constData(), QFile::encodeName(final).constData()) != 0) {
        const int err = errno;
        QFile::remove(parcial);
        lanzaErrno(err, final);
    }
    return final;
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
        MuestraMensaje(QString::number(err.numero()) + " - " + err.descripcion(), MensajeAdvertencia);
        return ResultadoExportacion::Fallo;
    }
    if (!lanzaPrograma(programa, {archivo})) {
        MuestraMensaje(Exportacion::mensajeSinPrograma(texto), MensajeAdvertencia);
        return ResultadoExportacion::SinPrograma;
    }
    if (cortadas > 0) MuestraMensaje(Exportacion::mensajeCeldasCortadas(cortadas, texto), MensajeAdvertencia);
    return ResultadoExportacion::Exportado;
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
