/*
 * Lists drives as lower-case single-letter folders under the mapped root, and builds and checks
 * backslash paths for the pickers. Drive names go out as upper-case "X:" though the folders on
 * disk are lower-case. une joins with one backslash, and escalera builds each step from the drive
 * root down by calling une.
 */
#include "folders.h"

#include "platform/codec.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace Carpetas {

QStringList unidades() {
    QStringList out;
    const QDir raiz(Rutas::raiz());
    // Hidden and system entries are listed too, so no drive folder is skipped. Only "." and ".."
    // are left out.
    const QFileInfoList entradas = raiz.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entradas) {
        const QString n = fi.fileName();
        // Drive folders are lower-case single letters, as the path mapping makes them.
        if (n.size() != 1 || n[0] < 'a' || n[0] > 'z') continue;
        // A link counts even when its target is gone: isDir follows the link and is false for a
        // broken one.
        if (fi.isDir() || fi.isSymLink()) out << Mayusculas(n) + ":";
    }
    out.sort();
    return out;
}

bool unidadAccesible(const QString &unidad) {
    // Only an ASCII letter maps to a drive folder, so "c" and "C:" both look at folder c.
    if (unidad.isEmpty() || !unidad[0].isLetter() || unidad[0].unicode() > 127) return false;
    return QFileInfo(Rutas::raiz() + '/' + unidad[0].toLower()).isDir();
}

QString une(const QString &carpeta, const QString &nombre) {
    if (carpeta.endsWith('\\')) return carpeta + nombre;
    return carpeta + '\\' + nombre;
}

QStringList escalera(const QString &ruta) {
    const QString abs = Rutas::absoluta(ruta);
    const QString raiz = abs.left(3); // "C:\"
    QStringList out{raiz};
    QString actual = raiz;
    for (const QString &c : abs.mid(3).split('\\', Qt::SkipEmptyParts)) {
        actual = une(actual, c);
        out << actual;
    }
    return out;
}

bool nombreSimple(const QString &nombre) {
    if (nombre.contains("..")) return false;
    for (QChar c : nombre) {
        if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
        if (c.unicode() < 32) return false;
    }
    return true;
}

} // namespace Carpetas
