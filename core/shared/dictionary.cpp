#include "dictionary.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "settings.h"

QString rutaDiccionario() { return enUnidadC(ajustes().DirDatos) + "\\dicterus.dat"; }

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
    const int desde = LargoCabezaDiccionario + (idioma - 1) * LargoTextoDiccionario;
    int n = LargoTextoDiccionario;
    while (n > 0 && (reg[desde + n - 1] == ' ' || reg[desde + n - 1] == '\0')) --n;
    // A never-written record reads as blanks.
    return leeCampo(reg + desde, n);
}

QString LeeDiccionario(int numero, int idioma) { return LeeDiccionarioEn(rutaDiccionario(), numero, idioma); }

QByteArray registroDiccionario(const QString textos[4]) {
    QByteArray r(LargoRegDiccionario, ' ');
    for (int i = 0; i < 4; ++i)
        grabaCampo(r.data() + LargoCabezaDiccionario + i * LargoTextoDiccionario, LargoTextoDiccionario, textos[i]);
    return r;
}
