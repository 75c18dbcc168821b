/*
 * Reads and rewrites [section] key=value files, whole, through leeLineas and grabaLineas. Section
 * and key names match ignoring case and surrounding blanks. A missing file reads as empty and is
 * created by the first write.
 */
#include "inifile.h"

#include "errors.h"
#include "paths.h"
#include "textfile.h"

QString rutaWinIni() { return QStringLiteral("C:\\win.ini"); }

namespace {
bool esSeccion(const QString &linea, const QString &seccion) {
    QString t = linea.trimmed();
    return t.startsWith('[') && t.endsWith(']') && t.mid(1, t.size() - 2).trimmed().compare(seccion, Qt::CaseInsensitive) == 0;
}
bool esClave(const QString &linea, const QString &clave) {
    qsizetype eq = linea.indexOf('=');
    // eq > 0: a line that starts with '=' has no key.
    return eq > 0 && linea.left(eq).trimmed().compare(clave, Qt::CaseInsensitive) == 0;
}
} // namespace

QString leeIni(const QString &ruta, const QString &seccion, const QString &clave) {
    if (!Rutas::existe(ruta)) return {};
    const QStringList lineas = leeLineas(ruta);
    bool dentro = false;
    for (const QString &l : lineas) {
        // Any line starting with '[' ends the section before it. The first matching key in any
        // section of that name wins; no match gives an empty string.
        if (l.trimmed().startsWith('[')) {
            dentro = esSeccion(l, seccion);
            continue;
        }
        if (dentro && esClave(l, clave)) return l.mid(l.indexOf('=') + 1).trimmed();
    }
    return {};
}

void grabaIni(const QString &ruta, const QString &seccion, const QString &clave, const QString &valor) {
    QStringList lineas = Rutas::existe(ruta) ? leeLineas(ruta) : QStringList();
    qsizetype inicio = -1;
    for (qsizetype i = 0; i < lineas.size(); ++i)
        if (esSeccion(lineas[i], seccion)) {
            inicio = i;
            break;
        }
    if (inicio < 0) {
        // A missing section is added at the end, holding just this key.
        lineas << "[" + seccion + "]" << clave + "=" + valor;
    } else {
        // fin follows the last non-blank line, so a new key goes before blank lines:
        // "[A]","k=1","","[B]" with j=v becomes "[A]","k=1","j=v","","[B]".
        qsizetype i = inicio + 1, fin = inicio + 1;
        bool puesto = false;
        for (; i < lineas.size() && !lineas[i].trimmed().startsWith('['); ++i) {
            if (esClave(lineas[i], clave)) {
                lineas[i] = clave + "=" + valor;
                puesto = true;
                break;
            }
            if (!lineas[i].trimmed().isEmpty()) fin = i + 1;
        }
        if (!puesto) lineas.insert(fin, clave + "=" + valor);
    }
    grabaLineas(ruta, lineas);
}
