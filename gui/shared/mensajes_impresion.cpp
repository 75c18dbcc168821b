// What the operator reads of a print that failed, in the program's language.
#include "cola_cups.h"
#include "espera_ventanas.h"
#include "dialogs.h"
#include "impresion_interna.h"
#include "printing.h"
#include "shared/dictionary.h"
#include "shared/servicios.h"
#include "shared/settings.h"

QString textoImpresion(int n) {
    const int idioma = ajustes().idiomaNumero();
    QString t = LeeDiccionario(n, idioma);
    // The viewer reads the dictionary of its current folder.
    if (t.isEmpty()) t = LeeDiccionarioEn(QStringLiteral("dicterus.dat"), n, idioma);
    return t;
}

void avisaFallo(FalloImpresora f, const QString &destino, bool conDialogo) {
    MuestraMensaje(mensajeImpresion(f, destino, conDialogo), MensajeError);
}
QString mensajeImpresion(FalloImpresora f, const QString &destino, bool conDialogo, const QString &detalle,
                         int trabajo) {
    // What went wrong, and what the operator can do about it: print to a file only from a print dialog.
    int n = 3301, consejo = conDialogo ? 3303 : 3545;
    QString sujeto = destino;
    switch (f) {
    case FalloImpresora::SinImpresora:
        n = 3300;
        consejo = conDialogo ? 3302 : 3544;
        break;
    case FalloImpresora::NoAcepta: n = 3470; break;
    case FalloImpresora::Detenida: n = 3471; break;
    case FalloImpresora::NoExiste: n = 3472; break;
    // A server that does not answer, with no queue known to name: the message names none.
    case FalloImpresora::NoResponde:
        n = destino.isEmpty() ? 3561 : 3540;
        consejo = 3541;
        break;
    case FalloImpresora::SinServidor:
        n = destino.isEmpty() ? 3562 : 3551;
        consejo = 3552;
        break;
    case FalloImpresora::Incierto:
        n = 3549;
        consejo = 3550;
        break;
    case FalloImpresora::ServidorCaido:
        n = 3563;
        consejo = 3564;
        break;
    case FalloImpresora::SinBiblioteca:
        n = 3542;
        consejo = 3543;
        sujeto = faltaBibliotecaCups();
        break;
    // A job that waits in its queue prints once released or once its printer works: the advice mends
    // that, and never asks for the job again.
    case FalloImpresora::TrabajoRetenido: n = 3546; consejo = 3565; break;
    case FalloImpresora::TrabajoDetenido: n = 3547; consejo = 3566; break;
    case FalloImpresora::TrabajoAbortado: n = 3548; consejo = 3545; break;
    case FalloImpresora::Ninguno:
    case FalloImpresora::Rechazada: break;
    }
    QString m = textoImpresion(n).replace(QLatin1String("%1"), sujeto).replace(QLatin1String("%2"), QString::number(trabajo));
    if (!detalle.trimmed().isEmpty()) m += "\r\n(" + detalle.trimmed() + ")";
    return m + "\r\n\r\n" + textoImpresion(consejo);
}

ErrorImpresora::ErrorImpresora(FalloImpresora fallo, const QString &destino)
    : ErrorSistema(482, destino), fallo_(fallo) {}

QString textoServidorLento(int limiteMs) {
    return textoImpresion(3560).replace(QLatin1String("%1"), QString::number((limiteMs + 999) / 1000));
}
