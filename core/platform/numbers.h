#pragma once
// Numbers as the system reads and writes them; "." is the decimal separator everywhere.
#include <QString>

#include <cmath>

// The number at the start of a text (leading blanks skipped), 0 when there is none.
double Val(const QString &texto);
// A value stored in a 4-byte field: 0 when it cannot hold it (an infinite value is no amount).
float Simple(double v);
// Number-to-text conversions: CStr without, Str with a leading blank for a number that is not negative.
QString CStr(double v);
QString CStrSimple(float v); // a 4-byte value, to its 7 significant digits
QString Str(double v);
// Round to the nearest 16-bit integer (halves to even); error 6 outside -32768..32767.
qint16 CInt(double v);
// Whole number not above v.
inline double Int(double v) { return std::floor(v); }

// Format a number with a mask: "0" digit, "#" optional digit, "." decimal point, "," thousands,
// "\x" a literal x; anything else literal. Rounds half away from zero.
QString Formato(double v, const QString &mascara);
// Formats the value with the mask and puts blanks on the left up to the width; never cuts.
// A value that is not a number gives as many blanks as the width.
QString FormatoAncho(double valor, const QString &mascara, int ancho);
QString FormatoAncho(const QString &valor, const QString &mascara, int ancho);
// Removes the trailing blanks of a text in place.
void QuitaEspacios(QString &texto);
QString sinBlancosFinales(const QString &texto);
