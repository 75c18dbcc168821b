#include "cola_cups.h"

#include <cups/cups.h>

#include <QFile>

#include <memory>
#include <vector>

namespace {
struct Nombre {
    QByteArray cola, instancia;
};
// Qt names a queue's instance after a slash; the print system takes them apart.
Nombre separa(const QString &cola) {
    const qsizetype barra = cola.indexOf('/');
    if (barra < 0) return {cola.toLocal8Bit(), {}};
    return {cola.left(barra).toLocal8Bit(), cola.mid(barra + 1).toLocal8Bit()};
}

EstadoCola porError(ipp_status_t e) {
    switch (e) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return EstadoCola::NoAcepta;
    case IPP_STATUS_ERROR_NOT_FOUND: return EstadoCola::NoExiste;
    default: return EstadoCola::SinServicio;
    }
}
} // namespace

EstadoCola estadoCola(const QString &cola) {
    const Nombre n = separa(cola);
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> d(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.cola.constData(), n.instancia.isEmpty() ? nullptr : n.instancia.constData()),
        [](cups_dest_t *x) { cupsFreeDests(1, x); });
    if (!d) {
        const ipp_status_t e = cupsLastError();
        // A server that answers without an error has no such queue.
        return e == IPP_STATUS_OK || e == IPP_STATUS_ERROR_NOT_FOUND ? EstadoCola::NoExiste : porError(e);
    }
    const char *acepta = cupsGetOption("printer-is-accepting-jobs", d->num_options, d->options);
    if (acepta && qstrcmp(acepta, "false") == 0) return EstadoCola::NoAcepta;
    const char *estado = cupsGetOption("printer-state", d->num_options, d->options);
    if (estado && qstrcmp(estado, "5") == 0) return EstadoCola::Detenida; // IPP_PSTATE_STOPPED
    return EstadoCola::Acepta;
}

EnvioCola enviaACola(const QString &cola, const QString &archivo, const QString &titulo,
                     const OpcionesCups &opciones) {
    std::vector<cups_option_t> o;
    o.reserve(size_t(opciones.size()));
    for (const auto &[nombre, valor] : opciones)
        o.push_back({const_cast<char *>(nombre.constData()), const_cast<char *>(valor.constData())});
    const Nombre n = separa(cola);
    EnvioCola r;
    r.trabajo = cupsPrintFile2(CUPS_HTTP_DEFAULT, n.cola.constData(), QFile::encodeName(archivo).constData(),
                               titulo.toLocal8Bit().constData(), int(o.size()), o.empty() ? nullptr : o.data());
    if (r.trabajo <= 0) {
        r.trabajo = 0;
        r.motivo = porError(cupsLastError());
        r.detalle = QString::fromUtf8(cupsLastErrorString());
    }
    return r;
}
