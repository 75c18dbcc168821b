#include "dictionary.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "settings.h"

#include <QFile>

QString rutaDiccionario() { return enUnidadC(ajustes().DirDatos) + "\\dicterus.dat"; }

namespace {
QString textoDe(const char *reg, int idioma) {
    const int desde = LargoCabezaDiccionario + (idioma - 1) * LargoTextoDiccionario;
    int n = LargoTextoDiccionario;
    while (n > 0 && (reg[desde + n - 1] == ' ' || reg[desde + n - 1] == '\0')) --n;
    // A never-written record reads as blanks.
    return leeCampo(reg + desde, n);
}
} // namespace

QString LeeDiccionarioEn(const QString &ruta, int numero, int idioma) {
    if (idioma < 1 || idioma > 4 || numero < 0) return {};
    char reg[LargoRegDiccionario];
    try {
        ArchivoRegistros f(ruta, LargoRegDiccionario);
        RegistroBloqueado b(f, numero + 1);
        f.lee(numero + 1, reg);
    } catch (const ErrorSistema &) {
        return {};
    }
    return textoDe(reg, idioma);
}

QString LeeDiccionarioSinEspera(int numero, int idioma, bool *ok) {
    if (ok) *ok = true;
    if (idioma < 1 || idioma > 4 || numero < 0) return {};
    char reg[LargoRegDiccionario];
    try {
        ArchivoRegistros f(rutaDiccionario(), LargoRegDiccionario);
        f.bloquea(numero + 1);
        try {
            f.lee(numero + 1, reg);
        } catch (const ErrorSistema &) {
            f.desbloquea(numero + 1);
            throw;
        }
        f.desbloquea(numero + 1);
    } catch (const ErrorSistema &e) {
        if (ok) *ok = e.numero() != ErrPermiso;
        return {};
    }
    return textoDe(reg, idioma);
}

EstadoDiccionario examinaDiccionario() {
    EstadoDiccionario r;
    r.ruta = rutaDiccionario();
    try {
        if (!Rutas::existe(r.ruta)) creaSiFalta(r.ruta);
        if (Rutas::esCarpeta(r.ruta)) throw ErrorSistema(ErrAccesoRuta, r.ruta);
        QFile f(Rutas::aHost(r.ruta));
        if (!f.open(QIODevice::ReadOnly)) throw ErrorSistema(ErrAccesoRuta, r.ruta);
        r.tipo = f.size() >= MinimoDiccionario ? EstadoDiccionario::Completo : EstadoDiccionario::Corto;
    } catch (const ErrorSistema &e) {
        r.tipo = EstadoDiccionario::Inaccesible;
        r.error = e.numero();
    }
    return r;
}

QString MensajeDiccionarioInaccesible(const EstadoDiccionario &estado) {
    return "The File DICTERUS.DAT could not be opened: " + estado.ruta + "\r\n\r\n" + QString::number(estado.error) +
           " - " + descripcionError(estado.error) + "\r\n\r\n" +
           "Check line 1 of C:\\KEVW.INI (the data directory) and the access to that directory.";
}

QString LeeDiccionario(int numero, int idioma) { return LeeDiccionarioEn(rutaDiccionario(), numero, idioma); }

QByteArray registroDiccionario(const QString textos[4]) {
    QByteArray r(LargoRegDiccionario, ' ');
    for (int i = 0; i < 4; ++i)
        grabaCampo(r.data() + LargoCabezaDiccionario + i * LargoTextoDiccionario, LargoTextoDiccionario, textos[i]);
    return r;
}
