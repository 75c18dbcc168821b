/*
 * Runs the file steps of start-up: the dictionary check and its fixed message, the red error text
 * built from dictionary texts 1293 and 1294, the settings re-read that moves to the working
 * directory, the creation of the menu file, the first copy of the password file and the PideClave
 * setting. Each function stands alone and keeps no state between calls.
 */
#include "startup.h"

#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "products/passwordstore.h"
#include "products/product.h"
#include "shared/dictionary.h"
#include "shared/settings.h"

bool CompruebaDiccionario() { return examinaDiccionario().tipo == EstadoDiccionario::Completo; }

QString MensajeDiccionarioFaltante() {
    return "The File DICTERUS.DAT does not exist in the Directory or it is damaged.\r\n\r\n"
           "Without this File the Program cann't be executed.\r\n\r\n"
           "Contact your Pelmar System Distributor to get a replacing File!.";
}

QString MensajeErrorArranque(const QString &archivo, int idioma, const QString &tituloRozediz) {
    return LeeDiccionario(1293, idioma) + " " + archivo + ". " + LeeDiccionario(1294, idioma) + " " + tituloRozediz;
}

RelecturaAjustes ReleeAjustes() {
    RelecturaAjustes r;
    r.archivo = RutaKevwIni;
    constexpr int Reescrituras = 2;
    // Each pass reads the file afresh. A system error rewrites the file with the defaults and
    // loops, so there are at most three reads and two rewrites before the error number is returned
    // with ok false.
    for (int reescritas = 0;; ++reescritas) {
        try {
            creaSiFalta(RutaKevwIni);
            const QStringList leidas = leeLineas(RutaKevwIni);
            r.lineas = QStringList{QString(), QString(), QString(), QString()};
            // A longer file is read as its first four lines.
            for (int i = 0; i < 4 && i < leidas.size(); ++i)
                r.lineas[i] = leidas[i].isEmpty() ? DefectosAjustes[i] : leidas[i];
            // A file without a first line has no directory to go to: the default takes its place.
            if (r.lineas[0].isEmpty()) r.lineas[0] = DefectosAjustes[0];
            QString dir = r.lineas[0];
            QuitaEspacios(dir);
            // The drive is made current before the directory: for "c:\kev" the first two
            // characters "c:" pick the drive, then the whole path picks the folder.
            Rutas::cambiaUnidad(dir.left(2));
            Rutas::cambiaDirectorio(dir);
            r.DirTrabajo = dir; // without trailing blanks, so that it can be made current again
            r.ok = true;
            r.error = 0;
            return r;
        } catch (const ErrorSistema &e) {
            r.error = e.numero();
            if (reescritas >= Reescrituras) return r;
            try {
                grabaLineas(RutaKevwIni, DefectosAjustes);
            } catch (const ErrorSistema &e2) {
                r.error = e2.numero();
                return r;
            }
        }
    }
}

void CreaArchivoMenu() { ArchivoRegistros f(rutaMenu(), LargoRegProducto); }

bool CopiaArchivoClaves() {
    if (Rutas::existe(ArchivoClaves)) return false;
    if (!Rutas::existe(ArchivoClavesInicial) || Rutas::esCarpeta(ArchivoClavesInicial))
        throw ErrorSistema(ErrNoEncontrado, ArchivoClavesInicial);
    CopiaClavesIniciales();
    return true;
}

int LeePideClave() {
    ArchivoRegistros f("cfgreser.dat", 4);
    const float v = f.leeValor(2);
    // Only exactly 0 or 1 is returned as read. Any other value, such as 2 or 0.5, is replaced by 0
    // in record 2 and 0 is returned.
    if (v == 0 || v == 1) return int(v);
    f.grabaValor(2, 0.0f);
    return 0;
}

