/*
 * Loads the sector settings and list, and assigns a sector to an address. Entries come from
 * ArchivoSectores as their first three characters plus the rest in lower case, sorted by that
 * rest. The list loads only when the ini's second line enables it. AsignaSector finds the entries
 * that contain the address's street and tests its number against each entry's range.
 * RegistraAsignacion appends the chosen entry to ArchivoAsignaciones.
 */
#include "sectores.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shared/company.h"
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "turno.h"

#include <algorithm>

namespace {
// Lines of a text file; a missing file reads as none.
QStringList lineasOVacio(const QString &ruta) {
    try {
        return leeLineas(ruta);
    } catch (const ErrorSistema &e) {
        // Only a missing file or path reads as none; any other failure is rethrown.
        if (e.numero() == ErrNoEncontrado || e.numero() == ErrRutaNoEncontrada) return {};
        throw;
    }
}

QString primerItem(const QString &linea) { return linea.section(',', 0, 0); }

int posicionDigito(const QString &s, int desde) {
    for (int i = desde; i < s.size(); ++i)
        if (s[i] >= '0' && s[i] <= '9') return i;
    return -1;
}
} // namespace

QString EntradaSector(const QString &linea) { return linea.left(3) + linea.mid(3).toLower(); }

QStringList OrdenaSectores(QStringList entradas) {
    std::stable_sort(entradas.begin(), entradas.end(), [](const QString &a, const QString &b) {
        // Sorted by the text after the first three characters, with case ignored; those three
        // characters only break ties.
        return QString::compare(a.mid(3) + a.left(3), b.mid(3) + b.left(3), Qt::CaseInsensitive) < 0;
    });
    return entradas;
}

QStringList LeeSectores() {
    QStringList entradas;
    for (const QString &l : lineasOVacio(ArchivoSectores)) {
        const QString s = sinBlancosFinales(l);
        if (!s.isEmpty()) entradas << EntradaSector(s);
    }
    return OrdenaSectores(entradas);
}

ConfiguracionSectores CargaSectores() {
    ConfiguracionSectores c;
    const QStringList ini = lineasOVacio(RutaKevwIni);
    c.listaSectores = ini.size() >= 2 && Val(primerItem(ini[1])) == 1;
    if (c.listaSectores) c.lista = LeeSectores();
    const QStringList modo = lineasOVacio(ArchivoModoSector);
    if (!modo.isEmpty()) {
        const double v = Val(primerItem(modo.first()));
        // A value outside 1..2 gives 0, and a fraction inside it is truncated, so 1.5 gives 1.
        c.modoSector = (v >= 1 && v <= 2) ? int(v) : 0;
    }
    const QStringList &empresa = datosEmpresa().LineasEmpresa;
    c.sectorPorEmpresa = !empresa.isEmpty() && Mayusculas(sinBlancosFinales(empresa.first())).contains("MORV");
    return c;
}

QString AsignaSector(const QString &direccion, const QStringList &lista) {
    const QString a = Mayusculas(direccion);
    if (a.size() <= 4) return SinSector;
    // The street is the text before the first digit found from index 3, so "SAN MARTIN 150" gives
    // "SAN MARTIN ".
    const int digito = posicionDigito(a, 3);
    if (digito < 0) return SinSector;
    const QString calle = a.left(digito);
    const QByteArray ab = aCp1252(a);
    int candidatos = 0;
    for (const QString &entrada : lista) {
        const QString c = Mayusculas(entrada);
        if (!c.contains(calle)) continue;
        // Only the first ten entries that contain the street are tried.
        if (++candidatos > 10) break;
        const int guion = int(c.indexOf('-', 3));
        const int cifra = posicionDigito(c, 5);
        if (guion < 0 || cifra < 0) continue; // no number range to compare with
        const QByteArray bajo = aCp1252(c.mid(3, guion - 3));
        // For "01 SAN MARTIN 100-200", bajo is "SAN MARTIN 100" and alto is "SAN MARTIN 200".
        // Compared byte by byte and strictly, "SAN MARTIN 150" falls between them, while "SAN
        // MARTIN 100" does not.
        const QByteArray alto = aCp1252(c.mid(3, cifra - 3) + c.mid(guion + 1));
        if (bajo < ab && ab < alto) return c;
    }
    return SinSector;
}

int ChequeaSector(const QString &sector, const QString &direccion) {
    // 0 for a nonzero sector number and an address of 6 or more characters; otherwise 1435 for a
    // shorter address and 1436 for any other.
    if (Val(sector) != 0 && direccion.size() >= 6) return 0;
    return direccion.size() < 6 ? 1435 : 1436;
}

QString LineaAsignacion(const QString &cajero, const QString &direccion, const QString &entrada) {
    return cajero.left(2) + " " + direccion.left(20).leftJustified(21, ' ') + entrada;
}

void RegistraAsignacion(const QString &cajero, const QString &direccion, const QString &entrada, int idioma) {
    QByteArray b;
    // A file under 4 bytes first gets a heading: dictionary text 1434 followed by a line of 50
    // dashes.
    if (Rutas::largo(ArchivoAsignaciones) < 4) b += aCp1252(LeeDiccionario(1434, idioma)) + "\r\n" + QByteArray(50, '-') + "\r\n";
    b += aCp1252(LineaAsignacion(cajero, direccion, entrada)) + "\r\n";
    AgregaEnUnaEscritura(ArchivoAsignaciones, b);
}
