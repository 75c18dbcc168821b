// The marker of a rewrite (<first file>.imp): its text, how it is read back and how it is written.
//   line 1       the phase: A or B
//   line 2       the count's record as it was: record, file length, its bytes in hex ("-": none)
//   n lines      each file's old length and SHA-256 (its copy's)
//   n lines      from B on: each file's new length and SHA-256
//   "T k"        the finish's files: k names follow, one a line, each a plain name of their folder
#include "reescritura_interna.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include <cerrno>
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

bool esHuella(const QByteArray &b, const Huella &h) { return b.size() == h.first && resumen(b) == h.second; }

QByteArray Marca::texto() const {
    QByteArray t(1, fase);
    t += '\n' + QByteArray::number(cuenta.registro) + ' ' + QByteArray::number(cuenta.largo) + ' ' +
         (cuenta.bytes.isEmpty() ? QByteArray("-") : cuenta.bytes.toHex()) + '\n';
    for (const auto &[largo, digesto] : copias) t += QByteArray::number(largo) + ' ' + digesto + '\n';
    if (fase != 'A')
        for (const auto &[largo, digesto] : nuevos) t += QByteArray::number(largo) + ' ' + digesto + '\n';
    t += "T " + QByteArray::number(finales.size()) + '\n';
    for (const QByteArray &n : finales) t += n + '\n';
    return t;
}

namespace {
bool leeHuella(const QByteArray &linea, Huella &h) {
    const QList<QByteArray> p = linea.split(' ');
    if (p.size() != 2 || p[1].size() != 64) return false;
    bool ok = false;
    h = {p[0].toLongLong(&ok), p[1]};
    return ok && h.first >= 0;
}

// The count's line: the record is the import's own (r.registroCuenta), the bytes those that a file of
// that length holds in it.
bool leeCuenta(const QByteArray &linea, const Reescritura &r, ArchivoRegistros::Copia &c) {
    const QList<QByteArray> p = linea.split(' ');
    if (p.size() != 3) return false;
    bool ok = false, okLargo = false;
    c.registro = p[0].toInt(&ok);
    c.largo = p[1].toLongLong(&okLargo);
    if (!ok || !okLargo || c.registro != r.registroCuenta || c.largo < 0) return false;
    if (p[2] != "-") {
        if (p[2].size() % 2 != 0 || p[2].size() > 8) return false;
        for (char x : p[2])
            if (!std::isxdigit(static_cast<unsigned char>(x))) return false;
        c.bytes = QByteArray::fromHex(p[2]);
    }
    const qint64 inicio = qint64(c.registro - 1) * 4;
    return c.bytes.size() == std::clamp<qint64>(c.largo - inicio, 0, 4);
}

// A name of the folder itself, never a path or one of its own entries.
bool esNombre(const QByteArray &n) { return !n.isEmpty() && n != "." && n != ".." && !n.contains('/') && !n.contains('\0'); }
} // namespace

std::optional<Marca> interpretaMarca(const QByteArray &texto, const Reescritura &r) {
    const QList<QByteArray> l = texto.split('\n');
    const qsizetype n = r.archivos.size();
    if (l.size() < 4 + n || (l[0] != "A" && l[0] != "B")) return std::nullopt;
    Marca m;
    m.fase = l[0][0];
    if (!leeCuenta(l[1], r, m.cuenta)) return std::nullopt;
    const qsizetype huellas = m.fase == 'A' ? n : 2 * n;
    if (l.size() < 4 + huellas) return std::nullopt;
    for (qsizetype i = 0; i < huellas; ++i) {
        Huella h;
        if (!leeHuella(l[2 + i], h)) return std::nullopt;
        (i < n ? m.copias : m.nuevos).append(h);
    }
    const qsizetype desde = 2 + huellas;
    if (!l[desde].startsWith("T ")) return std::nullopt;
    bool ok = false;
    const qint64 k = l[desde].mid(2).toLongLong(&ok);
    // k names, then the end of the last line: nothing else follows
    if (!ok || k < 0 || k != l.size() - desde - 2 || !l.back().isEmpty()) return std::nullopt;
    m.finales.reserve(qsizetype(k));
    for (qsizetype i = 0; i < k; ++i) {
        if (!esNombre(l[desde + 1 + i])) return std::nullopt;
        m.finales.append(l[desde + 1 + i]);
    }
    return m;
}

std::optional<Marca> leeMarca(Lugares &l) {
    switch (objetoEn(l.carpeta, l.marca)) {
    case Objeto::Nada: return std::nullopt;
    case Objeto::Otro: throw ajeno(l, l.rutaMarca()); // a link (dangling or not), a folder
    case Objeto::Archivo: break;
    }
    QByteArray t;
    try {
        t = leeNombre(l.carpeta, l.marca, l.rutaMarca());
    } catch (const ErrorSistema &e) {
        if (e.numero() == ErrAccesoRuta) throw sinLectura(l, l.rutaMarca());
        if (e.numero() == ErrNoEncontrado || e.numero() == ErrRutaNoEncontrada) return std::nullopt;
        throw;
    }
    if (auto m = interpretaMarca(t, l.r)) return m;
    // Not a whole marker. The import writes its marker whole (renamed in place) before it makes its
    // working folder and touches anything else: without the folder, a text that is no marker at all
    // (empty, another program's) tells of no import, and the base is as it was. A marker's text that
    // is not whole, or with the folder there, was damaged after its import began.
    const bool pareceMarca = t.startsWith("A\n") || t.startsWith("B\n") || t.startsWith("C\n");
    if (!pareceMarca && !l.abreTalleres())
        throw ErrorSistema(ErrES, l.rutaMarca(), texto(TextoMarcaSinImportacion, {l.r.archivos.front().ruta, l.rutaMarca()}));
    throw danada(l, l.rutaMarca());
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

void escribeMarca(Lugares &l, const Marca &m) {
    if (const int e = quitaNombre(l.dirTaller, l.hostCarpeta + '/' + l.taller, l.nueva)) lanzaErrno(e, l.rutaEnTaller(l.nueva));
    escribeNuevo(l.dirTaller, l.nueva, m.texto(), l.rutaMarca());
    if (::renameat(l.dirTaller, l.nueva.constData(), l.carpeta, l.marca.constData()) != 0) {
        const int e = errno;
        ::unlinkat(l.dirTaller, l.nueva.constData(), 0);
        lanzaErrno(e, l.rutaMarca());
    }
    sincroniza(l.carpeta);
}

} // namespace reescritura
