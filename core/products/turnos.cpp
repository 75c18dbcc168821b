/*
 * Reads and writes the shift and cashier settings: the shift count from record 1 of catt.dat, the
 * local shift from kevw.ini, the directory the shift files live in, the cashier list and station
 * options there, and batches of dictionary texts. Text files go through lineasSiHay, which turns a
 * missing file or path into no lines and rethrows every other system error.
 */
#include "turnos.h"

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/codec.h"
#include "shared/dictionary.h"
#include "shared/settings.h"

#include <cmath>

namespace {
QStringList lineasSiHay(const QString &ruta) {
    try {
        return leeLineas(ruta);
    } catch (const ErrorSistema &e) {
        if (e.numero() != ErrNoEncontrado && e.numero() != ErrRutaNoEncontrada) throw;
    }
    return {};
}

// Skips leading blanks and tabs; a quoted value runs to the next quote or, if unclosed, to the
// end, so "a,b" x gives a,b; otherwise it runs to the first comma with trailing blanks cut, so 12
// ,x gives 12.
QString campo(const QString &linea) {
    qsizetype i = 0;
    while (i < linea.size() && (linea[i] == ' ' || linea[i] == '\t')) ++i;
    if (i < linea.size() && linea[i] == '"') {
        const qsizetype fin = linea.indexOf('"', i + 1);
        return linea.mid(i + 1, fin < 0 ? -1 : fin - i - 1);
    }
    qsizetype fin = linea.indexOf(',', i);
    QString t = linea.mid(i, fin < 0 ? -1 : fin - i);
    while (t.endsWith(' ') || t.endsWith('\t')) t.chop(1);
    return t;
}
} // namespace

int LeeCantTurnos() {
    ArchivoRegistros f(ArchivoTurnos, 4);
    float v = f.leeValor(1);
    // Written as a negation so a NaN read from the file, which fails both comparisons, is replaced
    // too.
    if (!(v >= 1 && v <= 4)) {
        v = 2;
        f.grabaValor(1, v);
    }
    return int(std::nearbyint(double(v)));
}

QString LeeTurnoLocal() {
    const QStringList l = lineasSiHay(RutaKevwIni);
    return l.size() >= 3 ? l[2] : QString("1");
}

QString DirTurno(const QString &turnoLocal, const QString &dirDatos) {
    if (Val(turnoLocal) == 1) return {};
    return enUnidadC(dirDatos) + "\\";
}

QStringList LeeCajeros(const QString &dirTurno, bool conComentarios) {
    QStringList out;
    for (const QString &l : lineasSiHay(dirTurno + ArchivoCajeros))
        if (!l.isEmpty() && (conComentarios || !l.contains('\''))) out << l;
    return out;
}

QStringList LeeOpcionesCaja(const QString &dirTurno) {
    QStringList l = lineasSiHay(dirTurno + ArchivoOpcionesCaja).mid(0, LineasOpcionesCaja);
    for (int i = 2; i < l.size(); ++i) l[i] = campo(l[i]);
    return l;
}

void GrabaOpcionesCaja(const QString &dirTurno, const QStringList &valores) {
    grabaLineas(dirTurno + ArchivoOpcionesCaja, valores.mid(0, LineasOpcionesCaja));
}

QStringList TextosDiccionario(const QList<int> &numeros, int idioma) {
    QStringList out;
    if (idioma < 1 || idioma > 4) {
        // One empty text per number keeps the result as long as numeros.
        for (qsizetype i = 0; i < numeros.size(); ++i) out << QString();
        return out;
    }
    ArchivoRegistros f(rutaDiccionario(), LargoRegDiccionario);
    for (int n : numeros) {
        const QByteArray r = leeBloqueado(f, n + 1);
        // The four languages' texts sit side by side after the head, so language 3 starts two text
        // lengths past it; text n is record n + 1.
        const int desde = LargoCabezaDiccionario + (idioma - 1) * LargoTextoDiccionario;
        out << sinBlancosFinales(leeCampo(r.constData() + desde, LargoTextoDiccionario));
    }
    return out;
}
