#pragma once
// Windows-1252 text as stored in the data files: one byte per character.
#include <QByteArray>
#include <QString>

#include <array>

QByteArray aCp1252(const QString &texto);
QString deCp1252(const QByteArray &bytes);
QString deCp1252(const char *bytes, int n);

// Fixed-width text fields: blank-padded on write (cut at the width), NUL read as blank.
QString leeCampo(const char *p, int ancho);
void grabaCampo(char *p, int ancho, const QString &texto);

// Character with Windows-1252 code c (0..255), and the code of a character (63 '?' when it has none).
QChar caracterAnsi(int c);
int codigoAnsi(QChar c);

// Upper case for stored text, one Windows-1252 character for one: where the upper case of a character
// is not a single Windows-1252 character (ß would become "SS", µ Greek Mu) it stays as it is. ÿ stays
// too: its upper case Ÿ would move a Latin-1 letter into the code page's extra letters.
QString Mayusculas(const QString &texto);
// The same upper case as a table of the 256 Windows-1252 bytes: the byte of the upper case of each
// byte's character. Searches and sorts of stored bytes go through it.
const std::array<unsigned char, 256> &mayusculasAnsi();

// Little-endian numbers inside records: 4-byte IEEE floats and 16-bit two's complement integers.
float leeSimple(const char *p);
void grabaSimple(char *p, float v);
qint16 leeEntero16(const char *p);
void grabaEntero16(char *p, qint16 v);
