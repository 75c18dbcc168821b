#pragma once
// Company data: ten company lines, the amount mask and the currency symbol, loaded once per run.
#include <QString>
#include <QStringList>

struct DatosEmpresa {
    QStringList LineasEmpresa; // ten lines: line 1 up to 50 characters, the others up to 25
    QString MascaraImporte;    // "0", "0.0" or "0.00"
    QString SimboloMoneda;
};

// The company lines come from empresa.txt in the data directory (missing lines are empty).
inline const char *ArchivoLineasEmpresa = "empresa.txt";

// CargaDatosEmpresa: fills the holder, rewrites datos.dat, reads cant_dec.dat.
// Errors pass to the caller (a currency code outside 0..255 is error 6).
DatosEmpresa CargaDatosEmpresa();
// The holder, loaded at its first use.
const DatosEmpresa &datosEmpresa();
void reiniciaDatosEmpresa();
