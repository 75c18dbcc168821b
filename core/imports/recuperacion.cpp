// What the next station does with a rewrite that a kill cut short (the table in imports/reescritura.h).
#include "reescritura_interna.h"

#include <QList>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reescritura {

namespace {
// Before the commit nothing in place was touched: the working folder's own files, the folder and the
// marker go. True when there was a working folder.
void deshaceAntes(Lugares &l) {
    limpia(l);
}

// Every folder that the marker names, reached from this station before anything is done.
void compruebaAlcance(Lugares &l) {
    for (const Sitio &s : l.archivos) {
        const QByteArray carpeta = s.host.left(s.host.lastIndexOf('/'));
        struct stat st;
        if (::stat(carpeta.isEmpty() ? "/" : carpeta.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) throw sinAlcance(l, s.ruta);
    }
    const QByteArray c = l.cuenta.host.left(l.cuenta.host.lastIndexOf('/'));
    struct stat st;
    if (::stat(c.isEmpty() ? "/" : c.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) throw sinAlcance(l, l.cuenta.ruta);
}
// A committed marker's lines against the import's own text for after the deletions. At "B" it must be
// there; at "C" it may be gone only once the clean-up began (it goes after every other working file).
void compruebaCopia(Lugares &l, const Marca &m) {
    const bool taller = l.dirTaller >= 0;
    QList<QByteArray> copias;
    if (m.fase == 'B') copias << l.textoC << l.textoD;
    else if (taller && objetoEn(l.dirTaller, l.textoD) == Objeto::Archivo) copias << l.textoD;
    if (m.fase == 'B' && !taller) throw marcaDanada(l);
    // "C" takes the text after the deletions out of the working folder: one still there is a letter
    // edited from "B".
    if (m.fase == 'C' && taller && objetoEn(l.dirTaller, l.textoC) != Objeto::Nada) throw marcaDanada(l);
    if (m.fase == 'C' && copias.isEmpty() && taller) {
        for (const QByteArray &n : l.nuevos)
            if (objetoEn(l.dirTaller, n) != Objeto::Nada) throw marcaDanada(l);
    }
    const QByteArray esperado = m.texto().mid(1);
    for (const QByteArray &n : copias) {
        if (objetoEn(l.dirTaller, n) != Objeto::Archivo) throw marcaDanada(l);
        const QByteArray c = leePropio(l, l.dirTaller, n, l.rutaEnTaller(n), suyoEnTaller(l, m, n));
        if (!c.startsWith("C\n") || c.mid(1) != esperado) throw marcaDanada(l);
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
        QByteArray t = leePropio(l, l.carpeta, l.primera, l.rutaPrimera(), [](const QByteArray &x) { return x.startsWith("A\n"); });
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
    l.desdeMarca(*m);
    l.abreTaller();
    compruebaTaller(l, *m);

    if (m->fase == 'A') {
        // Not committed: nothing in place and no consumption file was touched. The commit's text is
        // written before the others and removed after them, so without it they tell of a commit: a
        // letter edited from "B" or "C".
        if (l.dirTaller >= 0 && objetoEn(l.dirTaller, l.textoB) == Objeto::Nada &&
            (objetoEn(l.dirTaller, l.textoC) != Objeto::Nada || objetoEn(l.dirTaller, l.textoD) != Objeto::Nada))
            throw marcaDanada(l);
        if (!puedeQuitarDe(l.hostCarpeta, std::nullopt)) throw sinPermiso(l, l.rutaMarca());
        // The space the import reserved past each file's end goes back with it.
        for (int i = 0; i < l.archivos.size(); ++i) devuelveReserva(l.archivos[i].host, m->nuevos[i].first);
        deshaceAntes(l);
        avisa(r, FinReescritura::Deshecha);
        return true;
    }

    // Committed: every station goes forward, to the files the marker names, whatever its own lines say.
    // Those are the ones the import recorded: its texts for after the deletions stay in the working
    // folder (at "B" both, at "C" the copy, until the clean-up removes it last), and a marker whose lines
    // differ from them was damaged or edited; nothing is touched.
    compruebaCopia(l, *m);
    l.desdeMarca(*m);
    compruebaAlcance(l);
    for (const Sitio &s : l.archivos) esArchivoEnSitio(r, s.host, s.ruta);
    esArchivoEnSitio(r, l.cuenta.host, l.cuenta.ruta);
    const int dirConsumos = m->fase == 'B' ? abreConsumos(l) : -1;
    const Cierra cierra(dirConsumos);
    // Everything the rest needs is checked before its first step: the new bytes of each file that is
    // not yet the new one, and the rights to delete and write.
    QList<QByteArray> bytes;
    for (int i = 0; i < l.archivos.size(); ++i) {
        if (esHuella(leeEnSitio(l.archivos[i], m->nuevos[i].first), m->nuevos[i])) {
            bytes.append(QByteArray());
            continue;
        }
        const QString ruta = l.rutaEnTaller(l.nuevos[i]);
        if (l.dirTaller < 0 || objetoEn(l.dirTaller, l.nuevos[i]) == Objeto::Nada) throw danada(l, ruta);
        QByteArray b = leePropio(l, l.dirTaller, l.nuevos[i], ruta, suyoEnTaller(l, *m, l.nuevos[i]));
        if (!esHuella(b, m->nuevos[i])) throw danada(l, ruta);
        bytes.append(std::move(b));
    }
    // Each other folder where something is left to do holds the import's token, or this station
    // reaches a folder of its own under the marker's path and stops before touching it.
    const auto carpetaDe = [](const QByteArray &rel) {
        const qsizetype b = rel.lastIndexOf('/');
        return b < 0 ? QByteArray(".") : rel.left(b);
    };
    QList<QByteArray> pendientes;
    if (m->fase == 'B' && l.consumos) pendientes << l.consumos->rel;
    for (int i = 0; i < l.archivos.size(); ++i)
        if (!bytes[i].isNull()) pendientes << carpetaDe(l.archivos[i].rel);
    {
        const qint64 pos = qint64(m->registro - 1) * 4;
        const QByteArray ahora = leeEnSitio(l.cuenta, pos + 4);
        if (ahora.size() != pos + 4 || ahora.mid(qsizetype(pos)) != m->cuentaBytes) pendientes << carpetaDe(l.cuenta.rel);
    }
    compruebaSondas(l, pendientes);
    // The consumption files left to delete: those the import recorded at its rights check and that are
    // still there as it found them (a marker of an older import recorded none: every one present).
    std::optional<QList<Final>> finales;
    if (m->fase == 'B' && dirConsumos >= 0 && m->lista.first >= 0) {
        const QString ruta = l.rutaEnTaller(l.lista);
        if (l.dirTaller < 0 || objetoEn(l.dirTaller, l.lista) == Objeto::Nada) throw danada(l, ruta);
        const QByteArray t = leePropio(l, l.dirTaller, l.lista, ruta, suyoEnTaller(l, *m, l.lista));
        if (!esHuella(t, m->lista)) throw danada(l, ruta);
        finales = interpretaLista(t);
        if (!finales) throw danada(l, ruta);
    }
    compruebaDerechos(l, dirConsumos, finales ? finalesQueQuedan(dirConsumos, *finales) : finalesPresentes(l, dirConsumos));
    if (!puedeQuitarDe(l.hostCarpeta, std::nullopt)) throw sinPermiso(l, l.rutaMarca());
    avanza(l, *m, bytes, finales);
    avisa(r, FinReescritura::Terminada);
    return true;
}

} // namespace reescritura
