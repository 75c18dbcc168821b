#include "textfile.h"

#include "codec.h"
#include "errors.h"
#include "paths.h"
#include "viewer/renglones.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Only a read of a missing file is "not found"; a refused open is the access error, never 70, which
// callers take for a passing lock and retry.
[[noreturn]] void fallaApertura(const QString &host, const QString &ruta, bool escritura = false) {
    const QFileInfo fi(host);
    if (!QFileInfo(fi.path()).isDir()) throw ErrorSistema(ErrRutaNoEncontrada, ruta);
    if (!escritura && !fi.exists()) throw ErrorSistema(ErrNoEncontrado, ruta);
    throw ErrorSistema(ErrAccesoRuta, ruta);
}

// The file just made at 'host': the folder's group, and group-writable on top of this user's umask
// (never through umask(), which is the whole process's while another thread may be making a file).
void comoNuevo(int fd, const QString &host) {
    struct stat st;
    if (::stat(QFile::encodeName(QFileInfo(host).path()).constData(), &st) != 0) return;
    if (::fchown(fd, uid_t(-1), st.st_gid) != 0) {
        // not a member of that group: the file keeps this user's own
    }
    if (::fstat(fd, &st) == 0) ::fchmod(fd, (st.st_mode & 07777) | 0660);
}
} // namespace

QByteArray leeArchivo(const QString &ruta) {
    QFile f(Rutas::aHost(ruta));
    if (!f.open(QIODevice::ReadOnly)) fallaApertura(f.fileName(), ruta);
    return f.readAll();
}

QStringList lineasDeTexto(QByteArrayView b, Codificacion c) {
    // Decoded whole first: a UTF-16 line end is two bytes, and a line end never falls inside a
    // character of any of the encodings. A lone CR stays inside its line (a field stores it as a blank).
    // The system's own files are Windows-1252 byte for byte.
    const QString t = c == Codificacion::Windows1252 ? deCp1252(b.data(), int(b.size())) : decodificaTexto(b, c);
    QStringList out;
    qsizetype ini = 0;
    while (ini < t.size()) {
        qsizetype fin = t.indexOf(u'\n', ini);
        const qsizetype siguiente = fin < 0 ? t.size() : fin + 1;
        if (fin < 0) fin = t.size();
        const qsizetype corte = (fin > ini && t[fin - 1] == u'\r') ? fin - 1 : fin;
        out << t.sliced(ini, corte - ini);
        ini = siguiente;
    }
    return out;
}

QStringList leeLineas(const QString &ruta) { return lineasDeTexto(leeArchivo(ruta), Codificacion::Windows1252); }

TextoImportado textoImportado(QByteArrayView b) {
    TextoImportado r;
    // Decoded whole first (a UTF-16 or UTF-32 line end is several bytes; no line end falls inside a
    // character of any of the encodings), then split by the viewer's splitter over the same characters
    // one byte each: every character of the text stands at the same place in both.
    const auto [codificacion, t, adivinados] = decodifica(b);
    r.codificacion = codificacion;
    const QByteArray unoAUno = t.toLatin1();
    const renglones::Particion p = renglones::parte(unoAUno);
    r.lineas.reserve(qsizetype(p.inicios.size()));
    for (size_t i = 0; i < p.inicios.size(); ++i) {
        const qsizetype ini = p.inicios[i];
        r.lineas.append(t.sliced(ini, renglones::fin(unoAUno.constData(), p.inicios, p.finUltima, i) - ini));
    }
    // A guessed line's start lies in the line that holds it, once for each line of the files it folds.
    if (!adivinados.isEmpty() && !p.inicios.empty()) {
        r.adivinadas = QList<int>(r.lineas.size(), 0);
        bool alguna = false;
        size_t i = 0;
        for (const qsizetype a : adivinados) {
            while (i + 1 < p.inicios.size() && qsizetype(p.inicios[i + 1]) <= a) ++i;
            if (a < t.size()) ++r.adivinadas[qsizetype(i)], alguna = true;
        }
        if (!alguna) r.adivinadas.clear();
    }
    return r;
}

TextoImportado leeTextoImportado(const QString &ruta) { return textoImportado(leeArchivo(ruta)); }

void grabaArchivo(const QString &ruta, const QByteArray &bytes) {
    QSaveFile f(Rutas::aHost(ruta));
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) fallaApertura(f.fileName(), ruta, true);
    Rutas::comoElAnterior(f.handle(), f.fileName());
    // A short write (full disk, size limit) shows only when the buffer is flushed: commit() alone
    // would report it as success and leave a cut file.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        throw ErrorSistema(ErrDiscoLleno, ruta);
    }
    if (!f.commit()) throw ErrorSistema(ErrES, ruta);
}

void grabaLineas(const QString &ruta, const QStringList &lineas) {
    QByteArray b;
    for (const QString &l : lineas) b += aCp1252(l) + "\r\n";
    grabaArchivo(ruta, b);
}

void creaSiFalta(const QString &ruta) { agregaLineas(ruta, {}); }

void agregaLineas(const QString &ruta, const QStringList &lineas) {
    const QString host = Rutas::aHost(ruta);
    const QByteArray h = QFile::encodeName(host);
    // Made here when missing (exclusively, so that only the maker sets it up): shared like every file
    // the program makes, whatever this user's umask.
    int fd = ::open(h.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) comoNuevo(fd, host);
    else if (errno == EEXIST) fd = ::open(h.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) fallaApertura(host, ruta, true);
    QFile f;
    if (!f.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fallaApertura(host, ruta, true);
    }
    for (const QString &l : lineas) {
        QByteArray b = aCp1252(l) + "\r\n";
        if (f.write(b) != b.size()) throw ErrorSistema(ErrDiscoLleno, ruta);
    }
    if (!f.flush()) throw ErrorSistema(ErrES, ruta);
}
