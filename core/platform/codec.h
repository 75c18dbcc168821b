#pragma once
// Windows-1252 text as stored in the data files: one byte per character.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

QByteArray aCp1252(const QString &texto);
QString deCp1252(const QByteArray &bytes);
QString deCp1252(const char *bytes, int n);

// How the bytes of a text file that the system reads in (an import file) are to be decoded:
// - by its byte-order mark: UTF-32 (FF FE 00 00 little-endian, 00 00 FE FF big-endian), UTF-16 (FF FE,
//   FE FF);
// - a file holding NUL bytes (and no UTF-8 mark) is UTF-32 when every four bytes are one character
//   (most of them below U+10000, as a text's are), UTF-16 when its NULs lie on one side of its two-byte
//   units (the high byte of the letters, digits, blanks and line ends of any text), in a quarter of
//   them at least and four times as often as on the other; otherwise it is a file of bytes with stray
//   NULs (read as blanks) while they are at most half of it and it holds few other control bytes, and
//   no text (NoTexto: a binary file, NULs alone) when not;
// - any other file is a file of bytes, decided line by line with the whole file as evidence (see
//   decodificaTexto): Windows1252 when no line is read as UTF-8, Utf8 when every line that is not
//   ASCII is (or, all ASCII, after a UTF-8 mark), Mixta when some are and some are not.
enum class Codificacion { Windows1252, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, NoTexto, Mixta };
Codificacion CodificacionDe(QByteArrayView bytes);
// The text of those bytes, c being what CodificacionDe found for them: each character one Windows-1252
// character, or the mark of one that the data files cannot hold. Unicode text is composed (a letter
// followed by a combining accent becomes the accented letter), and a byte-order mark anywhere in it
// (two files joined) is no character.
// - A file of bytes, line by line (a line ends at each CR or LF), the whole file as evidence: it looks
//   like UTF-8 when its valid multi-byte sequences outnumber its bad ones (each accent of a
//   Windows-1252 text is a bad one). A line that is not valid UTF-8 is Windows-1252, unless it is a
//   UTF-8 line with a bad byte (its valid sequences all give characters of the code page) in a file
//   that looks like UTF-8; a valid UTF-8 line is UTF-8, unless it gives a character that Windows-1252
//   lacks in a file with Windows-1252 lines or one that does not look like UTF-8, where it is a chance
//   pair of a Windows-1252 text ("É–" giving "ɖ") and read as such. So a Windows-1252 file reads as
//   the old system read it, but for a line that is valid UTF-8 of the code page's letters (the bytes
//   of "JOSÉ" in UTF-8 are those of "JOSÃ‰"): it is read as UTF-8, as a line added by a UTF-8 editor
//   is. A NUL is a blank.
// - UTF-16 line by line: a line ends at the unit LF at either byte parity, so a stray or missing byte
//   costs one mark in its own line and the lines after it are read in step; lines of bytes joined
//   before or after the UTF-16 text are read as a file of bytes; a cut last byte is a mark, or nothing
//   when it was the first byte of a line end.
// What cannot be read (a bad UTF-8 sequence of a UTF-8 line as the decoder finds it, a lone surrogate, a
// code beyond U+10FFFF, the last bytes of a cut character) and every character outside Windows-1252
// become CaracterIlegible, which a field stores as "?", so that the lines holding one can be told apart
// and counted before anything is written. NoTexto gives no text.
QString decodificaTexto(QByteArrayView bytes, Codificacion c);
// Both at once: a file of bytes is read line by line once, not once for each.
struct TextoDecodificado {
    Codificacion codificacion = Codificacion::Windows1252;
    QString texto;
};
TextoDecodificado decodifica(QByteArrayView bytes);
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
