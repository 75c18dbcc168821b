/*
 * Builds the company data once per run. The first ten lines of empresa.txt, cut to 50 characters
 * for the first and 25 for the rest, are written back as ten 25-byte records of datos.dat. The
 * first three values of cant_dec.dat give the amount mask and a currency symbol of up to two
 * characters. datosEmpresa keeps the result until reiniciaDatosEmpresa clears it.
 */
#include "company.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

#include <cmath>
#include <optional>

namespace {
std::optional<DatosEmpresa> cargados;

// A code the character table cannot take is a failure of the load.
int codigo(float v, bool negativoValido) {
    // Rounds to the nearest whole number, so 36.4 gives 36. A NaN fails the r <= 255 test and
    // throws as well.
    double r = std::nearbyint(double(v));
    if (!(r <= 255) || (!negativoValido && r < 0)) throw ErrorSistema(ErrDesborde, "cant_dec.dat");
    return r < 0 ? 0 : int(r);
}
} // namespace

DatosEmpresa CargaDatosEmpresa() {
    DatosEmpresa d;
    QStringList fuente;
    if (Rutas::existe(ArchivoLineasEmpresa)) fuente = leeLineas(ArchivoLineasEmpresa);
    for (int k = 0; k < 10; ++k) {
        QString l = k < fuente.size() ? fuente[k] : QString();
        d.LineasEmpresa << l.left(k == 0 ? 50 : 25);
    }
    {
        ArchivoRegistros f("datos.dat", 25);
        char reg[25];
        for (int k = 0; k < 10; ++k) {
            grabaCampo(reg, 25, d.LineasEmpresa[k]);
            f.graba(k + 1, reg);
        }
    }
    ArchivoRegistros f("cant_dec.dat", 4);
    const float decimales = f.leeValor(1);
    if (decimales >= 2) d.MascaraImporte = "0.00";
    else if (decimales == 1) d.MascaraImporte = "0.0";
    else if (decimales == 0) d.MascaraImporte = "0";
    else d.MascaraImporte = "0"; // a fraction or a negative count: whole amounts
    const int c1 = codigo(f.leeValor(2), false);
    const int c2 = codigo(f.leeValor(3), true);
    QString simbolo = c1 == 0 ? QString() : QString(caracterAnsi(c1));
    // The second code is added only after a real first character, and never a blank. A first code
    // of 32 standing alone is turned into "$".
    if (c2 > 0 && c2 != 32 && c1 != 0) simbolo += caracterAnsi(c2);
    if (simbolo == " ") simbolo = "$";
    d.SimboloMoneda = simbolo;
    return d;
}

const DatosEmpresa &datosEmpresa() {
    if (!cargados) cargados = CargaDatosEmpresa();
    return *cargados;
}

void reiniciaDatosEmpresa() { cargados.reset(); }
