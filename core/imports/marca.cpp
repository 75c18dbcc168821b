// The marker of a rewrite (<first file>.imp): its text, how it is read back and how it is written.
//   line 1         the phase: A, B or C
//   "N r hex rel"  the count: its record, the 4 bytes the import leaves in it, its file
//   "F l sha rel"  each file, the first one first: the length written and the SHA-256 of its new bytes
//   "E rel"        the consumption files' folder ("E" alone: none)
//   "I hex"        the import's own identity (32 hex digits from the system's random source), which names
//                  its tokens in the other folders; a marker without it (an older import) has no token
//   "L l sha"      the list of the consumption files to delete (the working folder's F.imp.l): its length
//                  and SHA-256; a marker without it (an older import) deletes every one present
//   "S host d:i…"  the importing station's name (hex) and each token folder as it saw it (device:inode)
// Every rel is a path relative to the first file's folder ('/' between names, ".." allowed), the last
// thing on its line, and lands inside a drive folder of the data root as every path of the system does.
#include "reescritura_interna.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <cctype>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reescritura {

namespace {
[[noreturn]] void sinMemoria() { throw ErrorSistema(ErrSinMemoria, QString()); }
} // namespace

Digesto::Digesto() : c_(EVP_MD_CTX_new()) {
    if (!c_ || EVP_DigestInit_ex(c_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(c_);
        sinMemoria();
    }
}
Digesto::~Digesto() { EVP_MD_CTX_free(c_); }
void Digesto::agrega(QByteArrayView b) {
    if (EVP_DigestUpdate(c_, b.data(), size_t(b.size())) != 1) sinMemoria();
}
QByteArray Digesto::hex() {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(c_, d, &n) != 1) sinMemoria();
    return QByteArray(reinterpret_cast<const char *>(d), int(n)).toHex();
}

QByteArray resumen(QByteArrayView b) {
    Digesto d;
    d.agrega(b);
    return d.hex();
}

bool esHuella(QByteArrayView b, const Huella &h) { return b.size() == h.first && resumen(b) == h.second; }

QByteArray Marca::texto() const {
    QByteArray t(1, fase);
    t += "\nN " + QByteArray::number(registro) + ' ' + cuentaBytes.toHex() + ' ' + cuentaRel + '\n';
    for (int i = 0; i < rel.size(); ++i)
        t += "F " + QByteArray::number(nuevos[i].first) + ' ' + nuevos[i].second + ' ' + rel[i] + '\n';
    t += consumos.isEmpty() ? QByteArray("E\n") : "E " + consumos + '\n';
    if (!id.isEmpty()) t += "I " + id + '\n';
    if (lista.first >= 0) t += "L " + QByteArray::number(lista.first) + ' ' + lista.second + '\n';
    if (!estacion.isEmpty()) t += "S " + estacion.toHex() + (carpetas.isEmpty() ? QByteArray() : ' ' + carpetas.join(' ')) + '\n';
    return t;
}

// One line a file: "name inode length birth" (birth in nanoseconds, or "-").
QByteArray textoLista(const QList<Final> &finales) {
    QByteArray t;
    t.reserve(finales.size() * 48);
    for (const Final &f : finales)
        t += f.nombre + ' ' + QByteArray::number(f.inodo) + ' ' + QByteArray::number(f.largo) + ' ' +
             (f.nacido < 0 ? QByteArray("-") : QByteArray::number(f.nacido)) + '\n';
    return t;
}

std::optional<QList<Final>> interpretaLista(const QByteArray &texto) {
    QList<Final> l;
    if (!texto.isEmpty() && !texto.endsWith('\n')) return std::nullopt;
    for (qsizetype desde = 0; desde < texto.size();) {
        const qsizetype fin = texto.indexOf('\n', desde);
        const QByteArray linea = texto.mid(desde, fin - desde);
        desde = fin + 1;
        const QList<QByteArray> p = linea.split(' ');
        if (p.size() != 4 || p[0].isEmpty() || p[0].contains('/')) return std::nullopt;
        Final f;
        bool a = false, b = false, c = true;
        f.nombre = p[0];
        f.inodo = p[1].toULongLong(&a);
        f.largo = p[2].toLongLong(&b);
        if (p[3] != "-") f.nacido = p[3].toLongLong(&c);
        if (!a || !b || !c || f.largo < 0) return std::nullopt;
        l.append(std::move(f));
    }
    return l;
}

namespace {
QByteArray nombreDe(const QByteArray &rel) { return rel.mid(rel.lastIndexOf('/') + 1); }
QByteArray nombreHostDe(const QString &ruta) { return nombreDe(QFile::encodeName(Rutas::aHost(ruta))); }

// A relative path of names: never absolute, no empty or "." name, each name and the whole within what
// a folder can hold; ".." only before the first plain name; nothing inside the rewrite's own names.
bool esRelativa(const QByteArray &rel, const QByteArray &nombreBase, bool carpeta) {
    if (carpeta && rel == ".") return true;
    if (rel.isEmpty() || rel.size() > 1024 || rel.startsWith('/') || rel.contains('\0')) return false;
    const QList<QByteArray> p = rel.split('/');
    bool plano = false;
    for (const QByteArray &n : p) {
        if (n.isEmpty() || n == "." || n.size() > NAME_MAX) return false;
        if (n == "..") {
            if (plano) return false;
            continue;
        }
        plano = true;
    }
    if (!plano) return carpeta;
    // The rewrite's own names (the marker, its first text, the working folder) are never a file of it.
    const QByteArray primero = p.front();
    if (p.size() >= 1 && (primero == nombreBase + ".fin" || primero.startsWith(nombreBase + ".imp"))) return false;
    return true;
}

// Where 'rel' lands from the host folder 'desde': inside a drive folder of the data root (root/<letter>,
// a file below it), as any path of the system; a marker naming anything else was edited.
bool enUnidad(const QByteArray &rel, const QString &desde, bool carpeta) {
    const QString raiz = QDir::cleanPath(Rutas::raiz());
    const QString destino = QDir::cleanPath(desde + '/' + QFile::decodeName(rel));
    if (!destino.startsWith(raiz + '/')) return false;
    const QStringList p = destino.mid(raiz.size() + 1).split('/');
    const char16_t u = p.front().size() == 1 ? p.front().front().unicode() : u'\0';
    if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))) return false;
    return carpeta || p.size() >= 2;
}
} // namespace

std::optional<Marca> interpretaMarca(const QByteArray &texto, const Reescritura &r) {
    if (texto.size() > 64 * 1024 || !texto.endsWith('\n')) return std::nullopt;
    QList<QByteArray> l = texto.split('\n');
    l.removeLast();
    const qsizetype n = r.archivos.size();
    if (l.size() < 3 + n || l.size() > 6 + n || (l[0] != "A" && l[0] != "B" && l[0] != "C")) return std::nullopt;
    Marca m;
    const auto hex = [](QByteArrayView v) {
        for (char x : v)
            if (!std::isdigit(static_cast<unsigned char>(x)) && !(x >= 'a' && x <= 'f')) return false;
        return true;
    };
    qsizetype k = 3 + n;
    if (k < l.size()) {
        const QByteArray &i = l[k++];
        if (i.size() != 2 + 32 || !i.startsWith("I ") || !hex(i.mid(2))) return std::nullopt;
        m.id = i.mid(2);
    }
    if (k < l.size() && l[k].startsWith("L ")) {
        const QList<QByteArray> p = l[k++].split(' ');
        bool ok = false;
        const qint64 largo = p.size() == 3 ? p[1].toLongLong(&ok) : -1;
        if (!ok || p[0] != "L" || largo < 0 || p[1] != QByteArray::number(largo) || p[2].size() != 64 || !hex(p[2])) return std::nullopt;
        m.lista = {largo, p[2]};
    }
    if (k < l.size()) {
        QList<QByteArray> p = l[k++].split(' ');
        if (p.size() < 2 || p[0] != "S" || p[1].isEmpty() || p[1].size() > 510 || !hex(p[1]) || m.id.isEmpty()) return std::nullopt;
        m.estacion = QByteArray::fromHex(p[1]);
        for (qsizetype i = 2; i < p.size(); ++i) {
            const QList<QByteArray> di = p[i].split(':');
            bool a = false, b = false;
            if (di.size() != 2 || (di[0].toULongLong(&a), !a) || (di[1].toULongLong(&b), !b)) return std::nullopt;
            m.carpetas << p[i];
        }
    }
    if (k != l.size()) return std::nullopt;
    m.fase = l[0][0];
    m.registro = r.registroCuenta;
    const QByteArray base = nombreHostDe(r.archivos.front().ruta);
    const QString hostPrimero = Rutas::aHost(r.archivos.front().ruta);
    const QString desde = hostPrimero.left(hostPrimero.lastIndexOf('/'));
    // The count: "N 0 <8 hex> rel", its file of the name this rewrite uses.
    {
        const QList<QByteArray> p = l[1].split(' ');
        if (p.size() < 4 || p[0] != "N" || p[1] != QByteArray::number(r.registroCuenta) || p[2].size() != 8) return std::nullopt;
        for (char x : p[2])
            if (!std::isxdigit(static_cast<unsigned char>(x))) return std::nullopt;
        m.cuentaBytes = QByteArray::fromHex(p[2]);
        m.cuentaRel = l[1].mid(p[0].size() + p[1].size() + p[2].size() + 3);
        if (!esRelativa(m.cuentaRel, base, false) || !enUnidad(m.cuentaRel, desde, false) || nombreDe(m.cuentaRel) != nombreHostDe(r.rutaCuenta)) return std::nullopt;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const QList<QByteArray> p = l[2 + i].split(' ');
        if (p.size() < 4 || p[0] != "F" || p[2].size() != 64) return std::nullopt;
        bool ok = false;
        const qint64 largo = p[1].toLongLong(&ok);
        if (!ok || largo != r.archivos[i].largo || p[1] != QByteArray::number(largo)) return std::nullopt;
        const QByteArray rel = l[2 + i].mid(p[0].size() + p[1].size() + p[2].size() + 3);
        // Each file is the one of this rewrite: the first one beside its marker, the others by name.
        if (!esRelativa(rel, base, false) || !enUnidad(rel, desde, false) || nombreDe(rel) != nombreHostDe(r.archivos[i].ruta) || (i == 0 && rel != base))
            return std::nullopt;
        m.rel << rel;
        m.nuevos.append({largo, p[2]});
    }
    const QByteArray &e = l[2 + n];
    if (e == "E") return m.lista.first < 0 ? std::optional(m) : std::nullopt; // a list only with a folder
    if (!e.startsWith("E ")) return std::nullopt;
    m.consumos = e.mid(2);
    if (!esRelativa(m.consumos, base, true) || !enUnidad(m.consumos, desde, true)) return std::nullopt;
    return m;
}

namespace {
// The marker of an earlier version's import, which copied the files aside and moved the consumption
// files into its working folder: "A" or "B", the count's record as it was ("record length hex"), each
// file's lengths and digests, then "T k" and k names. Only that version puts them back or ends it.
bool esMarcaAnterior(const QByteArray &t) {
    if (!t.startsWith("A\n") && !t.startsWith("B\n")) return false;
    const QList<QByteArray> l = t.split('\n');
    if (l.size() < 3) return false;
    const QList<QByteArray> cuenta = l[1].split(' ');
    bool registro = false;
    if (cuenta.size() != 3 || (cuenta[0].toInt(&registro), !registro)) return false;
    for (const QByteArray &x : l) {
        bool k = false;
        if (x.startsWith("T ") && (x.mid(2).toInt(&k), k)) return true;
    }
    return false;
}
} // namespace

std::optional<Marca> leeMarca(Lugares &l, bool &rota) {
    rota = false;
    switch (objetoEn(l.carpeta, l.marca)) {
    case Objeto::Nada: return std::nullopt;
    case Objeto::Otro: throw ajeno(l, l.rutaMarca()); // a link (dangling or not), a folder, a FIFO
    case Objeto::Archivo: break;
    }
    QByteArray t;
    try {
        t = leePropio(l, l.carpeta, l.marca, l.rutaMarca(), [&](const QByteArray &x) { return interpretaMarca(x, l.r).has_value(); });
    } catch (const ErrorSistema &e) {
        if (e.numero() == ErrNoEncontrado || e.numero() == ErrRutaNoEncontrada) return std::nullopt;
        throw;
    }
    if (auto m = interpretaMarca(t, l.r)) return m;
    // Not a whole marker. The import writes its marker whole (renamed in place) before it makes its
    // working folder and touches anything else: without the folder, a text that is no marker at all
    // (empty, another program's) tells of no import, and the base is as it was. A marker's text that
    // is not whole, or with the folder there, was damaged or edited after its import began.
    if (esMarcaAnterior(t))
        throw ErrorSistema(ErrES, l.rutaMarca(), texto(TextoMarcaAnterior, {l.r.archivos.front().ruta, l.rutaMarca(), l.rutaTaller()}));
    const bool pareceMarca = t.startsWith("A\n") || t.startsWith("B\n") || t.startsWith("C\n");
    if (!pareceMarca && !l.abreTaller())
        throw ErrorSistema(ErrES, l.rutaMarca(), texto(TextoMarcaSinImportacion, {l.r.archivos.front().ruta, l.rutaMarca()}));
    rota = true;
    return std::nullopt;
}

// 'desde' of 'dirDesde' renamed to 'hacia' of 'dirHacia' unless that name is taken (EEXIST); a file
// system without the exclusive rename gets a plain one (the caller holds the lock and found it free).
int renombraSiLibre(int dirDesde, const QByteArray &desde, int dirHacia, const QByteArray &hacia) {
    if (::renameat2(dirDesde, desde.constData(), dirHacia, hacia.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat st;
    if (::fstatat(dirHacia, hacia.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return EEXIST;
    return ::renameat(dirDesde, desde.constData(), dirHacia, hacia.constData()) == 0 ? 0 : errno;
}

void escribePrimeraMarca(Lugares &l, const Marca &m) {
    escribeNuevo(l.carpeta, l.primera, m.texto(), l.rutaMarca());
    if (const int e = renombraSiLibre(l.carpeta, l.primera, l.carpeta, l.marca)) {
        ::unlinkat(l.carpeta, l.primera.constData(), 0);
        if (e == EEXIST) throw ajeno(l, l.rutaMarca());
        lanzaErrno(e, l.rutaMarca());
    }
    sincroniza(l.carpeta);
}

void ponMarca(Lugares &l, const Marca &m) {
    const QByteArray &hecho = m.fase == 'B' ? l.textoB : l.textoC;
    QByteArray nombre = hecho;
    // The text made before the commit when it is there and whole; otherwise written now (it takes
    // a few bytes).
    bool listo = false;
    if (objetoEn(l.dirTaller, hecho) == Objeto::Archivo) {
        try {
            listo = leePropio(l, l.dirTaller, hecho, l.rutaEnTaller(hecho), suyoEnTaller(l, m, hecho)) == m.texto();
        } catch (const ErrorSistema &) {
        }
    }
    if (!listo) {
        if (const int e = quitaNombre(l.dirTaller, l.hostCarpeta + '/' + l.taller, l.nueva)) throw noSeQuito(l, l.rutaEnTaller(l.nueva), e);
        try {
            escribeNuevo(l.dirTaller, l.nueva, m.texto(), l.rutaMarca());
        } catch (const ErrorSistema &e) {
            throw pasoFallido(l, e.numero(), l.rutaMarca());
        }
        nombre = l.nueva;
    }
    if (::renameat(l.dirTaller, nombre.constData(), l.carpeta, l.marca.constData()) != 0) {
        const int e = errno;
        throw noSeQuito(l, l.rutaMarca(), e);
    }
    sincroniza(l.carpeta);
}

} // namespace reescritura
