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
// Whether the marker's letter agrees with the working folder, whose texts tell how far the import got:
// the commit's text is there only before the commit ("A"); "B" keeps the text for after the deletions
// and its copy, "C" only the copy (until the clean-up removes it last), each with the marker's lines.
bool coherente(Lugares &l, const Marca &m) {
    const bool taller = l.dirTaller >= 0;
    const auto hay = [&](const QByteArray &n) { return taller && objetoEn(l.dirTaller, n) != Objeto::Nada; };
    if (m.fase == 'A') return !taller || hay(l.textoB) || (!hay(l.textoC) && !hay(l.textoD));
    if (!taller) return m.fase == 'C';
    if (hay(l.textoB)) return false;
    QList<QByteArray> copias;
    if (m.fase == 'B') copias << l.textoC << l.textoD;
    else if (hay(l.textoD)) copias << l.textoD;
    if (m.fase == 'C' && hay(l.textoC)) return false;
    if (m.fase == 'C' && copias.isEmpty())
        for (const QByteArray &n : l.nuevos)
            if (hay(n)) return false;
    const QByteArray esperado = m.texto().mid(1);
    for (const QByteArray &n : copias) {
        if (objetoEn(l.dirTaller, n) != Objeto::Archivo) return false;
        const QByteArray c = leePropio(l, l.dirTaller, n, l.rutaEnTaller(n), suyoEnTaller(l, m, n));
        if (!c.startsWith("C\n") || c.mid(1) != esperado) return false;
    }
    return true;
}

// The import's own text for after the deletions as its working folder keeps it: F.imp.c until the
// deletions end, its copy F.imp.d until the clean-up. None when neither is there whole, or they differ.
// Its phase: "B" while F.imp.c is there, else "C".
std::optional<Marca> textoComprometido(Lugares &l) {
    if (l.dirTaller < 0) return std::nullopt;
    std::optional<Marca> hallado;
    for (const QByteArray &n : {l.textoC, l.textoD}) {
        switch (objetoEn(l.dirTaller, n)) {
        case Objeto::Nada: continue;
        case Objeto::Otro: return std::nullopt;
        case Objeto::Archivo: break;
        }
        std::optional<Marca> m;
        try {
            const auto suyo = [&](const QByteArray &x) { return x.startsWith("C\n") && interpretaMarca(x, l.r).has_value(); };
            const QByteArray t = leePropio(l, l.dirTaller, n, l.rutaEnTaller(n), suyo);
            if (t.startsWith("C\n")) m = interpretaMarca(t, l.r);
        } catch (const ErrorSistema &) {
        }
        if (!m || (hallado && hallado->texto() != m->texto())) return std::nullopt;
        hallado = m;
    }
    if (hallado) hallado->fase = objetoEn(l.dirTaller, l.textoC) == Objeto::Nada ? 'C' : 'B';
    return hallado;
}

// Whether the deletions of 'm' had begun: a consumption file that it recorded is gone or made anew.
bool borradosEmpezados(Lugares &l, const Marca &m) {
    if (m.lista.first < 0 || m.consumos.isEmpty() || l.dirTaller < 0 || objetoEn(l.dirTaller, l.lista) != Objeto::Archivo) return false;
    std::optional<QList<Final>> lista;
    try {
        const QByteArray t = leePropio(l, l.dirTaller, l.lista, l.rutaEnTaller(l.lista), suyoEnTaller(l, m, l.lista));
        if (esHuella(t, m.lista)) lista = interpretaLista(t);
    } catch (const ErrorSistema &) {
    }
    if (!lista) return false;
    const int d = ::open(l.sitio(m.consumos).host.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const Cierra cierra(d);
    return d >= 0 && finalesQueQuedan(d, *lista).size() != lista->size();
}

// A marker not whole, or whose letter the working folder belies (edited, or a text put in the folder):
// the import's own texts there tell which way the base goes. Without the commit's text, the text for
// after the deletions, whole, is the marker that the import committed, and the import goes on from it.
// With the commit's text still there it never committed, unless its deletions had begun (that text was
// put back afterwards). Otherwise 57, its advice fitting what the folder holds (marcaDanada).
Marca segunElTaller(Lugares &l) {
    if (const std::optional<Marca> c = textoComprometido(l))
        if (objetoEn(l.dirTaller, l.textoB) == Objeto::Nada || borradosEmpezados(l, *c)) return *c;
    throw marcaDanada(l);
}

// Whether each file in place and the count already hold what the marker says the import leaves.
QList<bool> nuevosEnSitio(Lugares &l, const Marca &m) {
    QList<bool> nuevo;
    for (int i = 0; i < l.archivos.size(); ++i) nuevo << esHuella(leeEnSitio(l.archivos[i], m.nuevos[i].first), m.nuevos[i]);
    return nuevo;
}
bool cuentaNueva(Lugares &l, const Marca &m) {
    const qint64 pos = qint64(m.registro - 1) * 4;
    const QByteArray ahora = leeEnSitio(l.cuenta, pos + 4);
    return ahora.size() == pos + 4 && ahora.mid(qsizetype(pos)) == m.cuentaBytes;
}
// A marker at "A" whose files in place and count are all the new ones (plain files): at "A" nothing in
// place was touched, so either the letter was edited once the import had written (its clean-up cut),
// or the import makes the base what it was. Either way the base holds the imported data, and no notice
// says "undone".
bool yaEsLaNueva(Lugares &l, const Marca &m) {
    for (const Sitio &s : l.archivos) {
        struct stat st;
        if (::lstat(s.host.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    }
    struct stat st;
    if (::lstat(l.cuenta.host.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return !nuevosEnSitio(l, m).contains(false) && cuentaNueva(l, m);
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
    bool rota = false;
    std::optional<Marca> m = leeMarca(l, rota);
    if (!m && !rota) return primera;
    l.abreTaller();
    if (m) {
        // Foreign names in the working folder first, each named as the marker's letter says.
        l.comprometida = m->fase != 'A';
        compruebaTaller(l, *m);
    }
    if (!m || !coherente(l, *m)) {
        m = segunElTaller(l);
        l.comprometida = m->fase != 'A';
        compruebaTaller(l, *m);
    }
    l.desdeMarca(*m);

    if (m->fase == 'A') {
        // Not committed: nothing in place and no consumption file was touched.
        if (!puedeQuitarDe(l.hostCarpeta, std::nullopt)) throw sinPermiso(l, l.rutaMarca());
        const bool nueva = yaEsLaNueva(l, *m);
        // The space the import reserved past each file's end goes back with it.
        for (int i = 0; i < l.archivos.size(); ++i) devuelveReserva(l.archivos[i].host, m->nuevos[i].first);
        deshaceAntes(l);
        avisa(r, nueva ? FinReescritura::YaNueva : FinReescritura::Deshecha);
        return true;
    }

    // Committed: every station goes forward, to the files the marker names, whatever its own lines say.
    compruebaAlcance(l);
    for (const Sitio &s : l.archivos) esArchivoComprometido(l, s, false);
    esArchivoComprometido(l, l.cuenta, true);
    const int dirConsumos = m->fase == 'B' ? abreConsumos(l) : -1;
    const Cierra cierra(dirConsumos);
    // Each other folder where something is left to do holds the import's token (or is the folder the
    // importing station saw), before anything there is read as the import's: a station whose own
    // folder stands under the marker's path stops there, naming the station that can go on.
    const auto carpetaDe = [](const QByteArray &rel) {
        const qsizetype b = rel.lastIndexOf('/');
        return b < 0 ? QByteArray(".") : rel.left(b);
    };
    const QList<bool> yaNuevo = nuevosEnSitio(l, *m);
    QList<QByteArray> pendientes;
    if (m->fase == 'B' && l.consumos) pendientes << l.consumos->rel;
    for (int i = 0; i < l.archivos.size(); ++i)
        if (!yaNuevo[i]) pendientes << carpetaDe(l.archivos[i].rel);
    if (!cuentaNueva(l, *m)) pendientes << carpetaDe(l.cuenta.rel);
    compruebaSondas(l, pendientes);
    // Everything the rest needs is checked before its first step: the new bytes of each file that is
    // not yet the new one, and the rights to delete and write.
    QList<QByteArray> bytes;
    for (int i = 0; i < l.archivos.size(); ++i) {
        if (yaNuevo[i]) {
            bytes.append(QByteArray());
            continue;
        }
        const QString ruta = l.rutaEnTaller(l.nuevos[i]);
        if (l.dirTaller < 0 || objetoEn(l.dirTaller, l.nuevos[i]) == Objeto::Nada) throw danada(l, ruta);
        QByteArray b = leePropio(l, l.dirTaller, l.nuevos[i], ruta, suyoEnTaller(l, *m, l.nuevos[i]));
        if (!esHuella(b, m->nuevos[i])) throw danada(l, ruta);
        bytes.append(std::move(b));
    }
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
