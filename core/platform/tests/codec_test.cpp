#include "platform/codec.h"
#include "support/importaciones_prueba.h"

#include <gtest/gtest.h>

TEST(Codec, CadaByteSobreviveIdaYVuelta) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    const QString texto = deCp1252(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(aCp1252(texto), todos);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(codigoAnsi(caracterAnsi(b)), b) << b;
}

TEST(Codec, TextosConocidos) {
    EXPECT_EQ(aCp1252(QString::fromUtf8("Operación")), QByteArray("Operaci\xF3n"));
    EXPECT_EQ(aCp1252(QString::fromUtf8("Seña")), QByteArray("Se\xF1" "a"));
    EXPECT_EQ(aCp1252(QString::fromUtf8("€—")), QByteArray("\x80\x97"));
    EXPECT_EQ(deCp1252(QByteArray("\x80\x97")), QString::fromUtf8("€—"));
    EXPECT_EQ(aCp1252(QString::fromUtf8("中")), QByteArray("?")); // no such character: a question mark
}

TEST(Codec, CamposDeAnchoFijo) {
    char reg[10];
    grabaCampo(reg, 10, "abc");
    EXPECT_EQ(QByteArray(reg, 10), QByteArray("abc       "));
    grabaCampo(reg, 5, "abcdefgh");
    EXPECT_EQ(QByteArray(reg, 5), QByteArray("abcde"));
    const char conNul[6] = {'a', 0, 'b', 0, 0, 0};
    EXPECT_EQ(leeCampo(conNul, 6), "a b   ");
}

// Upper case of stored text: one Windows-1252 character for one, never a longer text or a character
// that the code page lacks.
TEST(Codec, MayusculasDentroDeWindows1252) {
    const struct {
        QString entrada, salida;
    } casos[] = {
        {"perez juan", "PEREZ JUAN"},
        {QString::fromUtf8("muñoz ñandú çà"), QString::fromUtf8("MUÑOZ ÑANDÚ ÇÀ")},
        {QString::fromUtf8("straße"), QString::fromUtf8("STRAßE")}, // not "STRASSE": the field keeps its length
        {QString::fromUtf8("5 µg"), QString::fromUtf8("5 µG")},     // not Greek Mu, which would be stored as "?"
        {QString::fromUtf8("ÿÿ Ÿ"), QString::fromUtf8("ŸŸ Ÿ")},  // 0xFF to 0x9F, both in the code page
        {QString::fromUtf8("šœž"), QString::fromUtf8("ŠŒŽ")},       // the code page's own upper cases
        {QString::fromUtf8("1-2 ¿?"), QString::fromUtf8("1-2 ¿?")},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(Mayusculas(c.entrada), c.salida) << c.entrada.toStdString();
        EXPECT_EQ(Mayusculas(c.entrada).size(), c.entrada.size());
        EXPECT_EQ(deCp1252(aCp1252(Mayusculas(c.entrada))), Mayusculas(c.entrada)) << c.entrada.toStdString();
    }
    // The byte table that searches and sorts use is the same upper case, byte for byte.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(aCp1252(Mayusculas(caracterAnsi(b)))[0]), mayusculasAnsi()[size_t(b)]) << b;
}

// The encoding of a file read in, decided once from all its bytes, and its text as the system holds
// it (one Windows-1252 character for each character of the file, or the mark of one it cannot hold).
TEST(Codec, CodificacionDeUnArchivoLeido) {
    const QString x = QString(QChar(CaracterIlegible)); // an unreadable sequence, or a letter outside the page
    const QString muestra = QString::fromUtf8("Muñoz José\r\n€ Ÿ → \U0001F600 e\u0301");
    const QString leida = "Muñoz José\r\n€ Ÿ " + x + " " + x + " é";
    const QString latina = QString::fromUtf8("  12 Muñoz José\r\n   7 Ñandú\r\n");
    // A Windows-1252 text whose "É" before a "”" happens to be a valid sequence, among 16 accents (read
    // as UTF-8, each counted) or 17 (read as Windows-1252).
    QByteArray cafe = "CAF\xC9\x94";
    for (int i = 0; i < 8; ++i) cafe += " ni\xF1o a\xF1o";
    const struct {
        const char *nombre;
        QByteArray bytes;
        Codificacion codificacion;
        QString texto; // UTF-8 in the source
    } casos[] = {
        {"ASCII", "Perez Juan\r\n", Codificacion::Windows1252, "Perez Juan\r\n"},
        {"Windows-1252", "Mu\xF1oz Jos\xE9\r\n", Codificacion::Windows1252, "Muñoz José\r\n"},
        {"UTF-8", "Mu\xC3\xB1oz Jos\xC3\xA9\r\n", Codificacion::Utf8, "Muñoz José\r\n"},
        {"UTF-8 con marca", "\xEF\xBB\xBFMu\xC3\xB1oz\n", Codificacion::Utf8, "Muñoz\n"},
        {"solo la marca", "\xEF\xBB\xBF", Codificacion::Utf8, ""},
        {"marca y ASCII", "\xEF\xBB\xBF" "abc", Codificacion::Utf8, "abc"},
        // Valid multi-byte sequences, at least one for every 16 bad ones: UTF-8, each bad one unreadable.
        {"UTF-8 con pocas secuencias malas", "Jos\xC3\xA9 Mu\xC3\xB1oz Pe\xC3\xB1" "a \xF1" "a\xC3", Codificacion::Utf8,
         "José Muñoz Peña " + x + "a" + x},
        {"tres buenas y una forma larga", "\xC3\xA9\xC3\xB1\xC3\xB3 a\xC0\xAF", Codificacion::Utf8, "éñó a" + x + x},
        {"UTF-8 con tantas malas como buenas", "Jos\xC3\xA9 Mu\xF1oz", Codificacion::Utf8, "José Mu" + x + "oz"},
        {"UTF-8 con 60% malas", "\xC3\xA9 \xC3\xB1 \xE9 \xF1 \xC3", Codificacion::Utf8, "é ñ " + x + " " + x + " " + x},
        {"CAFÉ” entre 16 acentos", cafe, Codificacion::Utf8, "CAF" + x + QString(" ni" + x + "o a" + x + "o").repeated(8)},
        // No valid one, or fewer: Windows-1252, also for its valid sequences.
        {"secuencia cortada al final", "Jos\xC3", Codificacion::Windows1252, "JosÃ"},
        {"forma larga de /", "a\xC0\xAF", Codificacion::Windows1252, "aÀ¯"},
        {"suplente", "\xED\xA0\x80", Codificacion::Windows1252, "í\u00A0€"},
        {"CAFÉ” entre 17 acentos", cafe + " \xF1", Codificacion::Windows1252, deCp1252(cafe + " \xF1")},
        // After the mark a bad sequence is unreadable, whatever the rest.
        {"marca y secuencia mala", "\xEF\xBB\xBF" "a\xFF" "b", Codificacion::Utf8, "a" + x + "b"},
        // Outside the code page: a mark for each character, one for a character beyond 16 bits; a letter
        // with its combining accent becomes the accented letter; Ÿ and € are in the code page.
        {"fuera de la pagina", "\xE2\x86\x92 \xF0\x9F\x98\x80 e\xCC\x81 \xC5\xB8\xE2\x82\xAC \xD0\x96 \xC5\x81", Codificacion::Utf8,
         x + " " + x + " é Ÿ€ " + x + " " + x},
        // UTF-16 and UTF-32 by their mark, in both byte orders: the same text as UTF-8 gives. UTF-32
        // LE's mark starts as UTF-16 LE's.
        {"UTF-16 LE", enUnicode(muestra, 2, false), Codificacion::Utf16LE, leida},
        {"UTF-16 BE", enUnicode(muestra, 2, true), Codificacion::Utf16BE, leida},
        {"UTF-32 LE", enUnicode(muestra, 4, false), Codificacion::Utf32LE, leida},
        {"UTF-32 BE", enUnicode(muestra, 4, true), Codificacion::Utf32BE, leida},
        {"UTF-16 LE solo la marca", "\xFF\xFE", Codificacion::Utf16LE, ""},
        {"UTF-32 LE solo la marca", QByteArray("\xFF\xFE\0\0", 4), Codificacion::Utf32LE, ""},
        // Without the mark, by where their NULs lie.
        {"UTF-16 LE sin marca", enUnicode(muestra, 2, false, false), Codificacion::Utf16LE, leida},
        {"UTF-16 BE sin marca", enUnicode(muestra, 2, true, false), Codificacion::Utf16BE, leida},
        {"UTF-32 LE sin marca", enUnicode(muestra, 4, false, false), Codificacion::Utf32LE, leida},
        {"UTF-32 BE sin marca", enUnicode(muestra, 4, true, false), Codificacion::Utf32BE, leida},
        {"UTF-16 LE sin marca de dos letras", enUnicode("1\n", 2, false, false), Codificacion::Utf16LE, "1\n"},
        {"UTF-16 BE sin marca, todo latino", enUnicode(latina, 2, true, false), Codificacion::Utf16BE, latina},
        // A grave accent apart (U+0300) has its NUL on the other side: outweighed by the rest.
        {"UTF-16 LE sin marca con acentos aparte", enUnicode(QString::fromUtf8("  12 Pe\u0300re\u0300s Lo\u0300pez\r\n"), 2, false, false),
         Codificacion::Utf16LE, "  12 Pèrès Lòpez\r\n"},
        // A lone surrogate, a code beyond U+10FFFF and the last bytes of a cut character cannot be read.
        {"UTF-16 LE suplente suelto e impar", QByteArray("\xFF\xFE" "a\0\x00\xD8" "b\0c", 9), Codificacion::Utf16LE, "a" + x + "b" + x},
        {"UTF-16 BE suplente bajo suelto", QByteArray("\xFE\xFF\0a\xDC\x00\0b", 8), Codificacion::Utf16BE, "a" + x + "b"},
        {"UTF-32 BE fuera de Unicode y cortado", QByteArray("\0\0\xFE\xFF\0\0\0a\0\x11\0\0\0\0\0b\0\0", 18), Codificacion::Utf32BE,
         "a" + x + "b" + x},
        // NUL bytes in no text's pattern: no text.
        {"solo NUL", QByteArray(4096, '\0'), Codificacion::NoTexto, ""},
        {"texto con NUL sueltos", QByteArray("   1 ana\0\r\n   2 luis\0\0\r\n", 24), Codificacion::NoTexto, ""},
        {"binario", [] {
             QByteArray b;
             for (int i = 0; i < 1024; ++i) b.append(char(i * 7 % 256));
             return b;
         }(), Codificacion::NoTexto, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Codificacion d = CodificacionDe(c.bytes);
        EXPECT_EQ(d, c.codificacion);
        const QString t = decodificaTexto(c.bytes, d);
        EXPECT_EQ(t, c.texto);
        // Every character has its byte; a mark is stored as "?".
        EXPECT_EQ(deCp1252(aCp1252(t)), QString(t).replace(QChar(CaracterIlegible), QChar(u'?')));
    }
}
