#pragma once
// Windows-1252 text as stored in the data files: one byte per character.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

QByteArray aCp1252(const QString &texto);
QString deCp1252(const QByteArray &bytes);
QString deCp1252(const char *bytes, int n);

// How the bytes of a text file that the system reads in (an import file) are to be decoded, decided
// once for the whole file:
// - by its byte-order mark: UTF-32 (FF FE 00 00 little-endian, 00 00 FE FF big-endian), UTF-16 (FF FE,
//   FE FF) or UTF-8 (EF BB BF);
// - a file holding NUL bytes is never Windows-1252 or UTF-8 text: it is UTF-32 when every four bytes
//   are one character (most of them below U+10000, as a text's are), UTF-16 when its NULs lie on one
//   side of its two-byte units (the high byte of the letters, digits, blanks and line ends of any
//   text), in a quarter of them at least and four times as often as on the other, and no text
//   otherwise (NoTexto: a binary file, stray NULs, NULs alone);
// - UTF-8 when it holds valid multi-byte sequences, at least one for every 16 unreadable ones (a stray
//   byte, a cut or overlong sequence, a surrogate), each of which then costs one character. A
//   Windows-1252 text writes each accented letter as one byte that starts no valid sequence, and makes
//   a valid one only where an accented capital happens to stand before a symbol (an "É" before a "”"),
//   far rarer than that;
// - Windows-1252 otherwise (pure ASCII reads the same either way).
enum class Codificacion { Windows1252, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, NoTexto };
Codificacion CodificacionDe(QByteArrayView bytes);
// The text of those bytes as the system holds it: each character one Windows-1252 character, or the
// mark of one that the data files cannot hold. UTF-8, UTF-16 and UTF-32 lose their byte-order mark and
// are composed (a letter followed by a combining accent becomes the accented letter). What cannot be
// read (a bad UTF-8 sequence as the decoder finds it, a lone surrogate, a code beyond U+10FFFF, the last
// bytes of a cut UTF-16 or UTF-32 character) and every character outside Windows-1252 become
// CaracterIlegible, which a field stores as "?", so that the lines holding one can be told apart and
// counted before anything is written. NoTexto gives no text.
QString decodificaTexto(QByteArrayView bytes, Codificacion c);
constexpr char16_t CaracterIlegible = 0xFFFD;

// Fixed-width text fields: blank-padded on write (cut at the width). A field never holds a control
// character (below 0x20, and 0x7F): each is written as a blank, and one that an older record holds
// (NUL included) reads as a blank.
QString leeCampo(const char *p, int ancho);
void grabaCampo(char *p, int ancho, const QString &texto);
// The same rule for text on its way into a field, and for stored bytes copied as they are.
QString sinControles(QString texto);
void blanqueaControles(char *p, qsizetype n);
inline bool esControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
inline bool esControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Character with Windows-1252 code c (0..255), and the code of a character (63 '?' when it has none).
QChar caracterAnsi(int c);
int codigoAnsi(QChar c);

// Upper case for stored text, one Windows-1252 character for one: where the upper case of a character
// is not a single Windows-1252 character (ß would become "SS", µ Greek Mu) it stays as it is. ÿ (0xFF)
// becomes Ÿ (0x9F), which the code page holds.
QString Mayusculas(const QString &texto);
// The same upper case as a table of the 256 Windows-1252 bytes: the byte of the upper case of each
// byte's character. Searches and sorts of stored bytes go through it.
const std::array<unsigned char, 256> &mayusculasAnsi();

// Little-endian numbers inside records: 4-byte IEEE floats and 16-bit two's complement integers.
float leeSimple(const char *p);
void grabaSimple(char *p, float v);
qint16 leeEntero16(const char *p);
void grabaEntero16(char *p, qint16 v);
