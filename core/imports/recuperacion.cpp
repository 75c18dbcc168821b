// What the next station does with a rewrite that a kill cut short (the table in imports/reescritura.h).
#include "reescritura_interna.h"

#include "platform/textfile.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace reescritura {

namespace {
// A step of a put-back that failed: its own error, the marker and the copies kept.
template <class F>
void paso(const Lugares &l, const QString &ruta, F &&f) {
    try {
        f();
    } catch (const ErrorSistema &e) {
        throw e.numero() == ErrAccesoRuta ? sinEscritura(l, ruta) : pasoFallido(l, e.numero(), ruta);
    }
}
} // namespace

bool recuperaBloqueado(const Reescritura &r) {
    Lugares l(r);
    // The first marker cut short by a kill: nothing was written yet. Anything else under its name (a
    // link, a folder, a file of other text) is another's.
    bool primera = false;
    switch (objetoEn(l.carpeta, l.primera)) {
    case Objeto::Nada: break;
    case Objeto::Otro: throw ajeno(l, l.rutaPrimera());
    case Objeto::Archivo: {
        // Ours when it holds the start of a first marker ("A" and its lines), or nothing yet: its space
        // is reserved before the first byte, so what was not written reads as zeros.
        QByteArray t;
        try {
            t = leeNombre(l.carpeta, l.primera, l.rutaPrimera());
        } catch (const ErrorSistema &e) {
            if (e.numero() == ErrAccesoRuta) throw sinLectura(l, l.rutaPrimera());
            throw;
        }
        while (t.endsWith('\0')) t.chop(1);
        if (!t.isEmpty() && t != "A" && !t.startsWith("A\n")) throw ajeno(l, l.rutaPrimera());
        if (const int e = quitaNombre(l.carpeta, l.hostCarpeta, l.primera)) throw noSeQuito(l, l.rutaPrimera(), e);
        sincroniza(l.carpeta);
        primera = true;
        break;
    }
    }
    const std::optional<Marca> m = leeMarca(l);
    if (!m) return primera;
    l.abreTalleres();
    compruebaTalleres(l, m->finales);

    QList<QByteArray> actuales;
    for (const ArchivoReescrito &a : r.archivos) actuales << leeSiHay(a.ruta);
    const auto son = [&](const QList<Huella> &huellas) {
        for (int i = 0; i < r.archivos.size(); ++i)
            if (!esHuella(actuales[i], huellas[i])) return false;
        return true;
    };

    if (m->fase == 'A') {
        // Only the files that are not their old selves need their copy, and every copy needed is checked
        // before the first is put back; a file already back is not written again.
        QList<std::optional<QByteArray>> copias;
        QStringList escribe;
        for (int i = 0; i < r.archivos.size(); ++i) {
            copias.append(std::nullopt);
            if (esHuella(actuales[i], m->copias[i])) continue;
            const QString ruta = l.rutaEnTaller(l.copias[i]);
            if (l.dirTaller < 0 || objetoEn(l.dirTaller, l.copias[i]) == Objeto::Nada) throw danada(l, ruta);
            if (objetoEn(l.dirTaller, l.copias[i]) == Objeto::Otro) throw ajeno(l, ruta);
            QByteArray c;
            try {
                c = leeNombre(l.dirTaller, l.copias[i], ruta);
            } catch (const ErrorSistema &e) {
                // A copy that this user may not read is not damaged: another user puts it back.
                if (e.numero() == ErrAccesoRuta) throw sinLectura(l, ruta);
                throw danada(l, ruta);
            }
            if (!esHuella(c, m->copias[i])) throw danada(l, ruta);
            copias[i] = c;
            escribe << r.archivos[i].ruta;
        }
        ArchivoRegistros c(r.rutaCuenta, 4);
        RegistroBloqueado b(c, r.registroCuenta, r.registroCuenta, false);
        const ArchivoRegistros::Copia ahora = c.copia(r.registroCuenta);
        const bool cuenta = ahora.bytes != m->cuenta.bytes || ahora.largo != m->cuenta.largo;
        if (cuenta) escribe << r.rutaCuenta;
        // Everything that the put-back writes or removes, before its first write.
        compruebaDerechos(l, escribe);
        for (int i = 0; i < r.archivos.size(); ++i) {
            if (!copias[i]) continue;
            const ArchivoReescrito &a = r.archivos[i];
            const QByteArray &viejo = *copias[i];
            paso(l, a.ruta, [&] {
                ArchivoRegistros f(a.ruta, int(a.largo), a.acceso);
                f.repone({1, viejo, viejo.size()});
                f.sincroniza();
                if (leeArchivo(a.ruta) != viejo) throw ErrorSistema(ErrES, a.ruta);
            });
        }
        if (cuenta)
            paso(l, r.rutaCuenta, [&] {
                c.repone(m->cuenta);
                c.sincroniza();
            });
        devuelve(l, m->finales);
        limpia(l, m->finales);
        avisa(r, FinReescritura::Deshecha);
        return true;
    }

    // At "B" the new base is in place: what the import moved aside and made goes.
    if (son(m->nuevos)) {
        compruebaDerechos(l, {});
        limpia(l, m->finales);
        avisa(r, FinReescritura::Terminada);
        return true;
    }
    // Not the files that this import wrote (a folder restored or copied with the marker): the old files
    // whole are a base that the import never switched; what it moved aside goes back.
    if (son(m->copias)) {
        compruebaDerechos(l, {});
        devuelve(l, m->finales);
        limpia(l, m->finales);
        avisa(r, FinReescritura::Ajena);
        return true;
    }
    throw ErrorSistema(ErrES, r.archivos.front().ruta,
                       texto(TextoReescrituraDistinta, {r.archivos.front().ruta, l.rutaMarca()}));
}

} // namespace reescritura
