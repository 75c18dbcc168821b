#pragma once
// Windows-1252 text as stored in the data files: one byte per character.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>

QByteArray aCp1252(const QString &texto);
QString deCp1252(const QByteArray &bytes);
QString deCp1252(const char *bytes, int n);

// How the bytes of a text file that the system reads in (an import file) are to be decoded:
// - by its byte-order mark: UTF-32 (FF FE 00 00 little-endian, 00 00 FE FF big-endian), UTF-16 (FF FE,
//   FE FF);
// - a file holding NUL bytes is UTF-32 when every four bytes up to where it ends (its last unit that is
//   a character: text of another kind may be joined after it, either byte order) are one character,
//   most of them below U+10000 as a text's are, from its start or from a run of NULs on (after lines
//   of bytes, read as a file of bytes of their own: at a UTF-32 mark, or at the unit and byte order
//   from which it is UTF-32 with the fewest characters a text would hardly hold); UTF-16 where its
//   NULs lie on one side of its two-byte units (the high byte of the letters, digits, blanks and line
//   ends of any text), in a quarter of them at least and four times as often as on the other, counted
//   from where the UTF-16 text begins: the file itself, or the first of the lines of bytes (up to a CR
//   or LF byte) holding NULs whose first units show that pattern, after its mark when one stands
//   there (eight of the first 24 at least; NUL-padded lines of bytes do not), or from a mark that begins
//   such a line, its first line characters up to its line end and its NULs on that order's side however
//   few (CJK), at either byte parity (files joined by another program), the lines of bytes before it
//   read as a file of bytes of their own (whole NUL units before its first one are theirs; its first
//   letters, beyond U+00FF, hold no NUL or a NUL on the other side: it begins back where its line
//   does, a guess where a line of bytes seems joined before it or a byte is left after a line end of
//   bytes; a letter whose code holds a CR or LF byte, as č 01 0D or 上 4E 0A, is a letter there, not a
//   line end of bytes); each place is weighed in one pass over the file, whatever their number.
//   Otherwise it is a file of bytes with stray NULs (read as blanks) while they are at most half of it
//   and one byte in 16 at most is another control byte, and no text (NoTexto: a binary file, NULs alone, junk) when not;
// - any other file is a file of bytes, read line by line by TablaLectura: Windows1252 when no line is
//   read as UTF-8, Utf8 when every line that is not ASCII is (or, all ASCII, after a UTF-8 mark), Mixta
//   when some are and some are not.
enum class Codificacion { Windows1252, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, NoTexto, Mixta };
Codificacion CodificacionDe(QByteArrayView bytes);

// A line of a file of bytes (a line ends at each CR or LF byte) by what its bytes show:
enum class ClaseRenglon : unsigned char {
    Ascii,     // no byte above 0x7F: the same either way
    Utf8,      // valid UTF-8 whose every character (composed) Windows-1252 holds ("JOSÃ©" is "JOSé")
    Utf8Ajena, // valid UTF-8 that gives a character Windows-1252 lacks (Ł, Greek; or a chance pair of a
               // Windows-1252 text, as "É–" gives "ɖ")
    Utf8Cierta, // valid UTF-8 holding a byte that Windows-1252 leaves undefined (81 8D 8F 90 9D): no
                // editor writes it in a Windows-1252 text
    Mezcla,    // not valid UTF-8, with valid multi-byte sequences that give characters of the code page
               // or outnumber its bad ones (a UTF-8 line with a stray byte)
    Cortada,   // the file's last line, with no line end: valid UTF-8 but for its last character, cut
    Bytes,     // not valid UTF-8 and nothing more of UTF-8 in it (no valid multi-byte sequence, or
               // chance pairs of Windows-1252 giving characters it lacks, no more than its bad ones)
};
// What the whole file of bytes shows, from its valid multi-byte sequences and its bad ones (each
// accent of a Windows-1252 text is a bad one):
enum class EvidenciaArchivo : unsigned char {
    SoloUtf8,    // no bad sequence: every line is ASCII or valid UTF-8
    Utf8,        // valid sequences at least twice as many as bad ones: clearly UTF-8
    Pareja,      // valid sequences as many as bad ones or more, but not twice: even
    Windows1252, // more bad sequences than valid ones, and one valid at least
    SinUtf8,     // bad sequences and no valid one at all: a Windows-1252 text, whatever its last byte
};
EvidenciaArchivo EvidenciaDe(qsizetype validas, qsizetype malas);
// How a line of each class is read in a file that shows each thing, and whether that reading is a
// guess: the line's bytes admit another reading that gives other text, so it is counted and shown
// before an import writes it. Read as UTF-8, an unreadable sequence and a letter outside the code page
// are marks (CaracterIlegible); read as Windows-1252, each byte is its character.
struct ReglaLectura {
    ClaseRenglon clase;
    EvidenciaArchivo evidencia;
    bool comoUtf8;
    bool adivinada;
};
inline constexpr ReglaLectura TablaLectura[] = {
    // clase                    evidencia                          UTF-8  guess
    {ClaseRenglon::Ascii,      EvidenciaArchivo::SoloUtf8,    false, false},
    {ClaseRenglon::Ascii,      EvidenciaArchivo::Utf8,        false, false},
    {ClaseRenglon::Ascii,      EvidenciaArchivo::Pareja,      false, false},
    {ClaseRenglon::Ascii,      EvidenciaArchivo::Windows1252, false, false},
    {ClaseRenglon::Ascii,      EvidenciaArchivo::SinUtf8,     false, false},
    {ClaseRenglon::Utf8,       EvidenciaArchivo::SoloUtf8,    true,  false},
    {ClaseRenglon::Utf8,       EvidenciaArchivo::Utf8,        true,  true},  // or a Windows-1252 line
    {ClaseRenglon::Utf8,       EvidenciaArchivo::Pareja,      true,  true},
    {ClaseRenglon::Utf8,       EvidenciaArchivo::Windows1252, true,  true},  // a line a UTF-8 editor added, or "JOSÃ©"
    {ClaseRenglon::Utf8,       EvidenciaArchivo::SinUtf8,     false, false}, // (cannot happen)
    {ClaseRenglon::Utf8Ajena,  EvidenciaArchivo::SoloUtf8,    true,  false},
    {ClaseRenglon::Utf8Ajena,  EvidenciaArchivo::Utf8,        true,  true},  // whatever one stray line holds
    {ClaseRenglon::Utf8Ajena,  EvidenciaArchivo::Pareja,      false, true},  // chance pairs among accents
    {ClaseRenglon::Utf8Ajena,  EvidenciaArchivo::Windows1252, false, true},  // a chance pair
    {ClaseRenglon::Utf8Ajena,  EvidenciaArchivo::SinUtf8,     false, false}, // (cannot happen)
    {ClaseRenglon::Utf8Cierta, EvidenciaArchivo::SoloUtf8,    true,  false},
    {ClaseRenglon::Utf8Cierta, EvidenciaArchivo::Utf8,        true,  false},
    {ClaseRenglon::Utf8Cierta, EvidenciaArchivo::Pareja,      true,  false},
    {ClaseRenglon::Utf8Cierta, EvidenciaArchivo::Windows1252, true,  false},
    {ClaseRenglon::Utf8Cierta, EvidenciaArchivo::SinUtf8,     false, false}, // (cannot happen)
    {ClaseRenglon::Mezcla,     EvidenciaArchivo::SoloUtf8,    true,  true},  // (cannot happen)
    {ClaseRenglon::Mezcla,     EvidenciaArchivo::Utf8,        true,  true},  // the stray byte a mark
    {ClaseRenglon::Mezcla,     EvidenciaArchivo::Pareja,      true,  true},  // as the whole-file rule read it
    {ClaseRenglon::Mezcla,     EvidenciaArchivo::Windows1252, false, true},  // Windows-1252 with a chance pair, or UTF-8 with a stray byte
    {ClaseRenglon::Mezcla,     EvidenciaArchivo::SinUtf8,     false, false}, // (cannot happen)
    {ClaseRenglon::Cortada,    EvidenciaArchivo::SoloUtf8,    true,  true},  // (cannot happen)
    {ClaseRenglon::Cortada,    EvidenciaArchivo::Utf8,        true,  true},  // the cut character a mark
    {ClaseRenglon::Cortada,    EvidenciaArchivo::Pareja,      true,  true},  // "999 €" cut after "\xE2\x82"
    {ClaseRenglon::Cortada,    EvidenciaArchivo::Windows1252, false, true},  // "IRMÃ", or a cut "Ã"
    {ClaseRenglon::Cortada,    EvidenciaArchivo::SinUtf8,     false, false}, // "CAFÉ" with no line end: no UTF-8 to cut
    {ClaseRenglon::Bytes,      EvidenciaArchivo::SoloUtf8,    false, true},  // (cannot happen)
    {ClaseRenglon::Bytes,      EvidenciaArchivo::Utf8,        false, true},  // a Windows-1252 line, or stray bytes
    {ClaseRenglon::Bytes,      EvidenciaArchivo::Pareja,      false, true},
    {ClaseRenglon::Bytes,      EvidenciaArchivo::Windows1252, false, false},
    {ClaseRenglon::Bytes,      EvidenciaArchivo::SinUtf8,     false, false},
};
const ReglaLectura &ReglaDe(ClaseRenglon c, EvidenciaArchivo e);
// The class of one line (without its line end); 'ultima': the file's last line, with no line end
// after it. Its valid multi-byte sequences and its bad ones are added to the counts.
ClaseRenglon ClaseDe(QByteArrayView linea, bool ultima, qsizetype &validas, qsizetype &malas);
// Besides the table, a line is read by a guess when a NUL of it was taken for a blank and the file holds
// more than that one stray NUL, when it is UTF-16 whose units a stray or missing byte put out of step,
// when it is read as UTF-16 with units U+0000 beyond a stray one before more text (UTF-32 joined after
// UTF-16), and when lines of bytes are joined inside it after UTF-16 letters beyond U+00FF (where the
// text ends is a guess). Such a line counts once for each line of the files it holds: the UTF-16 line
// and the line of bytes joined to it, or, read out of step, one more for each byte LF inside it.

// The text of those bytes, c being what CodificacionDe found for them: each character one Windows-1252
// character, or the mark of one that the data files cannot hold. Unicode text is composed (a letter
// followed by a combining accent becomes the accented letter), and a byte-order mark anywhere in it
// (two files joined) is no character.
// - A file of bytes line by line by TablaLectura, the whole file as evidence. A NUL is a blank.
// - UTF-16 line by line: a line ends at the unit LF at either byte parity, so a stray or missing byte
//   costs one mark in its own line and the lines after it are read in step (a CR or LF byte inside a
//   letter, first or last in a line, ends nothing); lines of bytes joined
//   before or after the UTF-16 text are read as a file of bytes, the text's last unit its own whatever
//   follows it (a letter beyond U+00FF holds no NUL: the units after the last NUL are the text's while
//   they are letters and not lines of bytes); a cut last byte is a mark, or nothing when it was the
//   first byte of a line end. A mark of the other byte order (two files joined) reads the rest in it.
// - UTF-32 up to its last unit that is a character; lines of bytes or UTF-16 joined after it are read
//   as a file of their own.
// What cannot be read (a bad UTF-8 sequence of a line read as UTF-8 as the decoder finds it, a lone
// surrogate, a code beyond U+10FFFF, the last bytes of a cut character) and every character outside
// Windows-1252 become CaracterIlegible, which a field stores as "?", so that the lines holding one can
// be told apart and counted before anything is written. NoTexto gives no text.
QString decodificaTexto(QByteArrayView bytes, Codificacion c);
// Both at once: a file of bytes is read line by line once, not once for each. 'adivinados': where in
// the text each line read by a guess begins, in order, once for each line of the files it holds.
struct TextoDecodificado {
    Codificacion codificacion = Codificacion::Windows1252;
    QString texto;
    QList<qsizetype> adivinados;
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
