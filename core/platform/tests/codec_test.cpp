#include "platform/codec.h"
#include "support/importaciones_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// A UTF-8 line of the code page's characters is read as it stands, without composing: that holds
// only while no two of them compose into one (or a single one changes) under Unicode's composition.
TEST(Codec, LosCaracteresDeLaPaginaNoSeComponenEntreSi) {
    QByteArray todos;
    for (int b = 0x20; b < 256; ++b)
        if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) todos.append(char(b));
    const QString pagina = deCp1252(todos);
    for (QChar a : pagina) {
        QString pares;
        for (QChar c : pagina) pares += QString(a) + c + u' ';
        EXPECT_EQ(pares.normalized(QString::NormalizationForm_C), pares) << int(a.unicode());
    }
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

namespace {
// A file read in: its bytes, the encoding found and the text read.
struct ArchivoLeido {
    const char *nombre;
    QByteArray bytes;
    Codificacion codificacion;
    QString texto; // UTF-8 in the source
};

void compruebaLectura(const ArchivoLeido &c) {
    SCOPED_TRACE(c.nombre);
    const Codificacion d = CodificacionDe(c.bytes);
    EXPECT_EQ(d, c.codificacion);
    const QString t = decodificaTexto(c.bytes, d);
    EXPECT_EQ(t, c.texto);
    // Both at once, as an import reads its file: the same.
    const TextoDecodificado juntos = decodifica(c.bytes);
    EXPECT_EQ(juntos.codificacion, d);
    EXPECT_EQ(juntos.texto, t);
    // Every character has its byte; a mark is stored as "?".
    EXPECT_EQ(deCp1252(aCp1252(t)), QString(t).replace(QChar(CaracterIlegible), QChar(u'?')));
}
} // namespace

// The encoding of a file read in, from all its bytes, and its text as the system holds
// it (one Windows-1252 character for each character of the file, or the mark of one it cannot hold).
TEST(Codec, CodificacionDeUnArchivoLeido) {
    const QString x = QString(QChar(CaracterIlegible)); // an unreadable sequence, or a letter outside the page
    const QString muestra = QString::fromUtf8("Muñoz José\r\n€ Ÿ → \U0001F600 e\u0301");
    const QString leida = "Muñoz José\r\n€ Ÿ " + x + " " + x + " é";
    const QString latina = QString::fromUtf8("  12 Muñoz José\r\n   7 Ñandú\r\n");
    // A Windows-1252 text whose "É" before a "”" happens to be a valid sequence, among 16 or 17 accents.
    QByteArray cafe = "CAF\xC9\x94";
    for (int i = 0; i < 8; ++i) cafe += " ni\xF1o a\xF1o";
    const ArchivoLeido casos[] = {
        {"ASCII", "Perez Juan\r\n", Codificacion::Windows1252, "Perez Juan\r\n"},
        {"Windows-1252", "Mu\xF1oz Jos\xE9\r\n", Codificacion::Windows1252, "Muñoz José\r\n"},
        {"UTF-8", "Mu\xC3\xB1oz Jos\xC3\xA9\r\n", Codificacion::Utf8, "Muñoz José\r\n"},
        {"UTF-8 con marca", "\xEF\xBB\xBFMu\xC3\xB1oz\n", Codificacion::Utf8, "Muñoz\n"},
        {"solo la marca", "\xEF\xBB\xBF", Codificacion::Utf8, ""},
        {"marca y ASCII", "\xEF\xBB\xBF" "abc", Codificacion::Utf8, "abc"},
        // A line that is not valid UTF-8 but holds valid sequences of the code page's letters: UTF-8, each
        // bad one unreadable, when the file's valid sequences outnumber its bad ones; Windows-1252 as
        // the old whole-file rule read it otherwise.
        {"UTF-8 con pocas secuencias malas", "Jos\xC3\xA9 Mu\xC3\xB1oz Pe\xC3\xB1" "a \xF1" "a\xC3", Codificacion::Utf8,
         "José Muñoz Peña " + x + "a" + x},
        {"tres buenas y una forma larga", "\xC3\xA9\xC3\xB1\xC3\xB3 a\xC0\xAF", Codificacion::Utf8, "éñó a" + x + x},
        // A tie is read as the earlier whole-file rule read it (UTF-8), and asked about.
        {"UTF-8 con tantas malas como buenas", "Jos\xC3\xA9 Mu\xF1oz", Codificacion::Utf8, "José Mu" + x + "oz"},
        {"UTF-8 con 60% malas", "\xC3\xA9 \xC3\xB1 \xE9 \xF1 \xC3", Codificacion::Windows1252, deCp1252("\xC3\xA9 \xC3\xB1 \xE9 \xF1 \xC3")},

        // No valid one: Windows-1252, also for its valid sequences. A chance pair of a Windows-1252 text
        // ("É”" gives "ɔ", which the code page lacks) among its other accents reads as Windows-1252,
        // however few they are.
        {"secuencia cortada al final", "Jos\xC3", Codificacion::Windows1252, "JosÃ"},
        {"secuencia cortada al final de un archivo UTF-8", "\xC3\xA9\n\xC3\xB1\nJos\xC3", Codificacion::Utf8, "é\nñ\nJos" + x},
        {"forma larga de /", "a\xC0\xAF", Codificacion::Windows1252, "aÀ¯"},
        {"suplente", "\xED\xA0\x80", Codificacion::Windows1252, "í\u00A0€"},
        {"CAFÉ” entre 16 acentos", cafe, Codificacion::Windows1252, deCp1252(cafe)},
        {"CAFÉ” entre 17 acentos", cafe + " \xF1", Codificacion::Windows1252, deCp1252(cafe + " \xF1")},
        // A UTF-8 mark on a line with no UTF-8 in it: Windows-1252.
        {"marca y secuencia mala", "\xEF\xBB\xBF" "a\xFF" "b", Codificacion::Windows1252, QString::fromUtf8("aÿb")},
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
        // NUL bytes in no text's pattern: no text when they are most of it or among control bytes;
        // stray ones in a text are blanks.
        {"solo NUL", QByteArray(4096, '\0'), Codificacion::NoTexto, ""},
        {"texto con NUL sueltos", QByteArray("   1 ana\0\r\n   2 luis\0\0\r\n", 24), Codificacion::Windows1252,
         "   1 ana \r\n   2 luis  \r\n"},
        // A UTF-16 LE mark and "A" at the start of each line of junk: no text's first line.
        {"basura con marca al principio de cada renglon", [] {
             QByteArray b;
             quint32 s = 2;
             for (int r = 0; r < 32; ++r) {
                 b.append("\n\xFF\xFE" "A", 4).append('\0');
                 for (int k = 0; k < 123; ++k) {
                     s = s * 1103515245u + 12345u;
                     const char c = char(s >> 16 & 0xFF);
                     b.append(c == '\n' || c == '\r' ? ' ' : c);
                 }
             }
             return b;
         }(), Codificacion::NoTexto, ""},
        // A printer's lines (ESC @ before each) with a stray NUL: a few control bytes are still text.
        {"renglones de impresora con un NUL", [] {
             QByteArray b;
             for (int r = 0; r < 3; ++r) b += "\x1B@    1 MU\xD1OZ ANA  910000001\r\n";
             b[b.size() - 8] = '\0';
             return b;
         }(), Codificacion::Windows1252, [] {
             QByteArray b;
             for (int r = 0; r < 3; ++r) b += "\x1B@    1 MU\xD1OZ ANA  910000001\r\n";
             b[b.size() - 8] = ' ';
             return deCp1252(b.constData(), int(b.size()));
         }()},
        {"binario", [] {
             QByteArray b;
             for (int i = 0; i < 1024; ++i) b.append(char(i * 7 % 256));
             return b;
         }(), Codificacion::NoTexto, ""},
    };
    for (const ArchivoLeido &c : casos) compruebaLectura(c);
}

// A file of bytes is read line by line with the whole file as evidence, and a UTF-16 file line by line
// between its line ends: a Windows-1252 file reads as the old system read it, a line added by another
// editor reads as what it is, and what cannot be read costs a mark in its own line only.
TEST(Codec, CadaRenglonComoLoQueEs) {
    const QString x = QString(QChar(CaracterIlegible));
    // Windows-1252 with few accents and accented capitals before symbols: "É»" (C9 BB) is inside a line
    // that is not UTF-8, "É–" (C9 96) and "é«»" (E9 AB BB) make whole lines valid UTF-8 that give
    // characters the code page lacks (ɖ, a CJK letter).
    const QByteArray w1252 = "   1 MU\xD1OZ ANA PISO 2\xBA\r\n   2 PE\xD1" "A EVA DTO. 3\xAA\r\n   3 GARC\xCD" "A PILAR\r\n"
                             "   4 IB\xC1\xD1" "EZ MAR\r\n   5 BAR \xAB" "CAF\xC9\xBB CENTRO\r\n   6 CAF\xC9\x96" "BAR\r\n"
                             "   7 caf\xE9\xAB\xBB\r\n";
    const QString w1252Leido = QString::fromUtf8("   1 MUÑOZ ANA PISO 2º\r\n   2 PEÑA EVA DTO. 3ª\r\n   3 GARCÍA PILAR\r\n"
                                                 "   4 IBÁÑEZ MAR\r\n   5 BAR «CAFÉ» CENTRO\r\n   6 CAFÉ–BAR\r\n   7 café«»\r\n");
    const QString latina = QString::fromUtf8("   1 MUÑOZ ANA\r\n   2 GARCÍA PILAR\r\n   3 IBÁÑEZ MAR\r\n");
    QByteArray conUtf16Roto = enUnicode(latina, 2, false);
    conUtf16Roto.insert(2 + 2 * 20, 'Z'); // a stray byte in the middle of the second line
    const ArchivoLeido casos[] = {
        {"Windows-1252 con pares al azar", w1252, Codificacion::Windows1252, w1252Leido},
        // A chance pair that gives a letter of the code page ("Ã¶" C3 B6) among other accents.
        {"Windows-1252 con un par de la pagina", "   1 MU\xD1OZ\r\n   2 EVA\xA9 \xB7" "calle \xC3\xB6\r\n", Codificacion::Windows1252,
         QString::fromUtf8("   1 MUÑOZ\r\n   2 EVA© ·calle Ã¶\r\n")},
        {"Windows-1252 con un renglon UTF-8", w1252 + "  21 JOS\xC3\x89 NUEVO\r\n", Codificacion::Mixta,
         w1252Leido + QString::fromUtf8("  21 JOSÉ NUEVO\r\n")},
        {"la mitad de los renglones UTF-8", "   1 MU\xD1OZ\n   2 PE\xC3\x91" "A\n   3 GARC\xCD" "A\n   4 IB\xC3\x81\xC3\x91" "EZ\n",
         Codificacion::Mixta, QString::fromUtf8("   1 MUÑOZ\n   2 PEÑA\n   3 GARCÍA\n   4 IBÁÑEZ\n")},
        {"marca UTF-8 sobre Windows-1252", "\xEF\xBB\xBF   1 MU\xD1OZ\r\n   2 GARC\xCD" "A\r\n", Codificacion::Windows1252,
         QString::fromUtf8("   1 MUÑOZ\r\n   2 GARCÍA\r\n")},
        {"NUL suelto", "   1 MU\xD1OZ" + QByteArray(1, '\0') + "ANA\r\n   2 EVA\r\n", Codificacion::Windows1252,
         QString::fromUtf8("   1 MUÑOZ ANA\r\n   2 EVA\r\n")},
        // A letter that Windows-1252 lacks in a UTF-8 file is a mark; beside a Windows-1252 line too
        // when its bytes are no Windows-1252 text (Ł is C5 81, an undefined byte).
        {"UTF-8 con letras ajenas", "   1 \xC5\x81UKASZ\n   2 JOS\xC3\x89\n", Codificacion::Utf8,
         "   1 " + x + QString::fromUtf8("UKASZ\n   2 JOSÉ\n")},
        {"letras ajenas junto a Windows-1252", "   1 \xC5\x81UKASZ\n   2 JOS\xC9\n", Codificacion::Mixta,
         "   1 " + x + QString::fromUtf8("UKASZ\n   2 JOSÉ\n")},
        // A UTF-8 line with a bad byte in a file that looks like UTF-8: UTF-8, the byte a mark.
        {"UTF-8 con un byte malo", "   1 JOS\xC3\x89 MU\xD1OZ\n   2 PE\xC3\x91" "A\n   3 GARC\xC3\x8D" "A\n", Codificacion::Utf8,
         QString::fromUtf8("   1 JOSÉ MU") + x + QString::fromUtf8("OZ\n   2 PEÑA\n   3 GARCÍA\n")},
        // Two UTF-8 files joined: the second mark is nothing, after a line end or inside a line.
        {"dos archivos UTF-8 unidos", "\xEF\xBB\xBF  1 JOS\xC3\x89\r\n\xEF\xBB\xBF  2 PE\xC3\x91" "A\xEF\xBB\xBF  3 ANA\r\n",
         Codificacion::Utf8, QString::fromUtf8("  1 JOSÉ\r\n  2 PEÑA  3 ANA\r\n")},
        // UTF-16 followed by lines of bytes that another program appended, with the mark and without.
        {"UTF-16 LE y Windows-1252", enUnicode(latina, 2, false) + "   4 JOS\xC9\r\n   5 PE\xD1" "A\r\n", Codificacion::Utf16LE,
         latina + QString::fromUtf8("   4 JOSÉ\r\n   5 PEÑA\r\n")},
        {"UTF-16 BE sin marca y Windows-1252", enUnicode(latina, 2, true, false) + "   4 JOS\xC9\r\n   5 PE\xD1" "A",
         Codificacion::Utf16BE, latina + QString::fromUtf8("   4 JOSÉ\r\n   5 PEÑA")},
        {"UTF-16 LE sin marca y Windows-1252", enUnicode(latina, 2, false, false) + "   4 JOS\xC9\r\n", Codificacion::Utf16LE,
         latina + QString::fromUtf8("   4 JOSÉ\r\n")},
        // A stray byte: one mark in its line (where the text goes out of step), the lines after it in step.
        {"UTF-16 con un byte suelto", conUtf16Roto, Codificacion::Utf16LE,
         QString::fromUtf8("   1 MUÑOZ ANA\r\n   2") + x + QString::fromUtf8(" GARCÍA PILAR\r\n   3 IBÁÑEZ MAR\r\n")},
        {"UTF-16 sin marca con un byte suelto", conUtf16Roto.sliced(2), Codificacion::Utf16LE,
         QString::fromUtf8("   1 MUÑOZ ANA\r\n   2") + x + QString::fromUtf8(" GARCÍA PILAR\r\n   3 IBÁÑEZ MAR\r\n")},
        // A cut last byte: nothing lost when it was a line end's, a mark when it was a letter's.
        {"UTF-16 cortado en el fin de linea", enUnicode(latina, 2, false).chopped(1), Codificacion::Utf16LE, latina},
        {"UTF-16 cortado en una letra", enUnicode(latina.chopped(2), 2, false).chopped(1), Codificacion::Utf16LE,
         latina.chopped(3) + x},
    };
    for (const ArchivoLeido &c : casos) compruebaLectura(c);
}

namespace {
// Where each line of a file begins in its text, and which of them decodifica read by a guess.
QList<bool> adivinadosPorRenglon(const TextoDecodificado &d) {
    QList<bool> r{false};
    QList<qsizetype> inicios{0};
    for (qsizetype i = 0; i < d.texto.size(); ++i)
        if (d.texto[i] == u'\n' || (d.texto[i] == u'\r' && (i + 1 == d.texto.size() || d.texto[i + 1] != u'\n')))
            inicios << i + 1, r << false;
    for (qsizetype a : d.adivinados) {
        const qsizetype k = std::upper_bound(inicios.begin(), inicios.end(), a) - inicios.begin() - 1;
        r[k] = true;
    }
    return r;
}
} // namespace

// TablaLectura as the decoder reads by it: a line of each class at the end of a file that shows each
// thing is read as the row says and counted as a guess when the row says so; the rows that cannot
// happen (a line with a bad sequence in a file with none, a line with a valid one in a file with none)
// are the only ones no file gives.
TEST(Codec, CadaRenglonSegunLaTabla) {
    const QString x = QString(QChar(CaracterIlegible));
    const struct {
        ClaseRenglon clase;
        QByteArray bytes;
        QString comoUtf8, comoW;
    } renglones[] = {
        {ClaseRenglon::Ascii, "   9 PEREZ", "   9 PEREZ", "   9 PEREZ"},
        {ClaseRenglon::Utf8, "   9 JOS\xC3\x89", "   9 JOSÉ", "   9 JOSÃ‰"},
        {ClaseRenglon::Utf8, "   9 IRM\xC3\xA0", "   9 IRMà", "   9 IRMÃ\u00A0"},
        {ClaseRenglon::Utf8Ajena, "   9 \xCE\x93\xCE\x99\xCE\xA9", "   9 " + x + x + x, "   9 Î“Î™Î©"},
        {ClaseRenglon::Utf8Cierta, "   9 \xC5\x81UKASZ", "   9 " + x + "UKASZ", "   9 Å\u0081UKASZ"},
        {ClaseRenglon::Mezcla, "   9 \xCE\x93\xCE\x99 \x80", "   9 " + x + x + " " + x, "   9 Î“Î™ €"},
        {ClaseRenglon::Cortada, "   9 ZO\xC3", "   9 ZO" + x, "   9 ZOÃ"},
        {ClaseRenglon::Bytes, "   9 PE\xD1" "A", "   9 PE" + x + "A", "   9 PEÑA"},
    };
    // Lines before it that make the file show each thing.
    auto contexto = [](EvidenciaArchivo e) {
        QByteArray b;
        switch (e) {
        case EvidenciaArchivo::Windows1252:
            b += "   1 JOS\xC3\x89\r\n";
            [[fallthrough]];
        case EvidenciaArchivo::SinUtf8:
            for (int n = 1; n <= 8; ++n) b += "   1 MU\xD1OZ PE\xD1" "A\r\n";
            break;
        case EvidenciaArchivo::Pareja: // 12 valid, 10 bad
            for (int n = 1; n <= 6; ++n) b += "   1 JOS\xC3\x89 PE\xC3\x91" "A MU\xD1OZ\r\n";
            for (int n = 1; n <= 4; ++n) b += "   2 PE\xD1" "A\r\n";
            break;
        case EvidenciaArchivo::Utf8:
            b += "   2 PE\xD1" "A\r\n";
            [[fallthrough]];
        case EvidenciaArchivo::SoloUtf8:
            for (int n = 1; n <= 8; ++n) b += "   1 \xCE\x93\xCE\x99\xCE\xA9\xCE\xA1\xCE\x93\xCE\x9F\xCE\xA3\r\n";
            break;
        }
        return b;
    };
    int imposibles = 0;
    for (const ReglaLectura &regla : TablaLectura)
        for (const auto &r : renglones) {
            if (r.clase != regla.clase) continue;
            SCOPED_TRACE(QString::fromUtf8(r.bytes).toStdString() + " evidencia " + std::to_string(int(regla.evidencia)));
            const QByteArray archivo = contexto(regla.evidencia) + r.bytes + (r.clase == ClaseRenglon::Cortada ? "" : "\n");
            qsizetype validas = 0, malas = 0;
            const QList<QByteArray> lineas = archivo.split('\n');
            for (qsizetype i = 0; i < lineas.size(); ++i) {
                const QByteArray l = lineas[i].endsWith('\r') ? lineas[i].chopped(1) : lineas[i];
                const ClaseRenglon c = ClaseDe(l, i + 1 == lineas.size(), validas, malas);
                if (i + 2 == lineas.size() + (r.clase == ClaseRenglon::Cortada)) {
                    EXPECT_EQ(c, r.clase);
                }
            }
            if (EvidenciaDe(validas, malas) != regla.evidencia) {
                // Only a line with a bad sequence keeps a file from showing UTF-8 alone, and only one with
                // a valid sequence from showing none.
                if (regla.evidencia == EvidenciaArchivo::SoloUtf8) {
                    EXPECT_TRUE(r.clase == ClaseRenglon::Mezcla || r.clase == ClaseRenglon::Cortada || r.clase == ClaseRenglon::Bytes);
                } else {
                    EXPECT_EQ(regla.evidencia, EvidenciaArchivo::SinUtf8);
                    EXPECT_TRUE(r.clase == ClaseRenglon::Utf8 || r.clase == ClaseRenglon::Utf8Ajena || r.clase == ClaseRenglon::Utf8Cierta ||
                                r.clase == ClaseRenglon::Mezcla);
                }
                ++imposibles;
                continue;
            }
            EXPECT_EQ(&ReglaDe(r.clase, regla.evidencia), &regla);
            const TextoDecodificado d = decodifica(archivo);
            const QStringList t = d.texto.split('\n');
            const qsizetype k = r.clase == ClaseRenglon::Cortada ? t.size() - 1 : t.size() - 2;
            EXPECT_EQ(t[k], regla.comoUtf8 ? r.comoUtf8 : r.comoW);
            EXPECT_EQ(adivinadosPorRenglon(d)[k], regla.adivinada);
        }
    EXPECT_EQ(imposibles, 3 + 5);
}

// What the earlier rules read silently: each of these files is read at its best guess, and every line
// that admits another reading is told as a guess.
TEST(Codec, CadaLecturaAdivinadaSeCuenta) {
    const QString x = QString(QChar(CaracterIlegible));
    const QString griegos = QString::fromUtf8("   1 ΓΙΩΡΓΟΣ ΠΑΠΑΣ\r\n   2 ŞAHİN\r\n   3 ŁUKASZ\r\n   4 ZOË\r\n");
    const QString griegosLeidos = "   1 " + QString(7, QChar(CaracterIlegible)) + " " + QString(5, QChar(CaracterIlegible)) + "\r\n   2 " + x +
                                  "AH" + x + "N\r\n   3 " + x + "UKASZ\r\n   4 ZOË\r\n";
    const QString latina = QString::fromUtf8("  81 GARCÍA € – — Œ\r\n  82 PEÑA\r\n");
    const struct {
        const char *nombre;
        QByteArray bytes;
        QString texto;
        QList<bool> adivinados; // by line of the text
    } casos[] = {
        // One Windows-1252 line after UTF-8 names outside the code page: the names are marks, not
        // mojibake; every line with UTF-8 or the Windows-1252 one is a guess, but for Ł (C5 81), whose
        // bytes no Windows-1252 text holds.
        {"UTF-8 ajeno y un renglon Windows-1252", griegos.toUtf8() + "   5 MU\xD1OZ\r\n", griegosLeidos + QString::fromUtf8("   5 MUÑOZ\r\n"),
         {true, true, false, true, true, false}},
        {"UTF-8 ajeno con un byte suelto", griegos.toUtf8() + "   5 PAPAS \x80\r\n", griegosLeidos + QString::fromUtf8("   5 PAPAS €\r\n"),
         {true, true, false, true, true, false}},
        {"UTF-8 ajeno cortado en su ultima letra", griegos.toUtf8() + "   5 ZO\xC3", griegosLeidos + "   5 ZO" + x,
         {true, true, false, true, true}},
        {"UTF-8 ajeno cortado en un caracter de cuatro bytes", griegos.toUtf8() + "   5 ZO\xF0\x9F", griegosLeidos + "   5 ZO" + x,
         {true, true, false, true, true}},
        // UTF-16 with CR alone as line end and a stray byte in its second line: that line is the guess.
        {"UTF-16 LE con CR solo y un byte suelto", QByteArray("\xFF\xFE \0 \0" "1\0 \0A\0N\0A\0\r\0 \0 \0" "2\0 \0E\0V\x7F\0A\0\r\0 \0 \0" "3\0 \0L\0U\0\r\0", 49),
         "  1 ANA\r  2 EV" + x + "A\r  3 LU\r", {false, true, false, false}},
        // A file whose every line has one reading asks nothing.
        {"UTF-8 solo", griegos.toUtf8(), griegosLeidos, {false, false, false, false, false}},
        {"Windows-1252 solo", "   1 MU\xD1OZ\r\n   2 IRM\xC3\r\n", QString::fromUtf8("   1 MUÑOZ\r\n   2 IRMÃ\r\n"), {false, false, false}},
        // Windows-1252 lines that are valid UTF-8 by chance, among Windows-1252 accents: read as UTF-8
        // as a line a UTF-8 editor added, and asked.
        {"IRMÃ y no-break en Windows-1252", "   1 MU\xD1OZ PE\xD1" "A\r\n   2 IRM\xC3\xA0JO\xC3O\r\n",
         QString::fromUtf8("   1 MUÑOZ PEÑA\r\n   2 IRMÃ\u00A0JOÃO\r\n"), {false, true, false}},
        {"JOSÃ© en Windows-1252", "   1 MU\xD1OZ PE\xD1" "A\r\n   2 JOS\xC3\xA9\r\n", QString::fromUtf8("   1 MUÑOZ PEÑA\r\n   2 JOSé\r\n"),
         {false, true, false}},
        // NULs beyond a stray one in the file taken for blanks: every line that holds one.
        {"NUL suelto y muchos", QByteArray("   1 ANA\0\r\n   2 EVA\0\0\0\r\n", 24), "   1 ANA \r\n   2 EVA   \r\n", {true, true, false}},
        {"un NUL en cada renglon", QByteArray("   1 GARC\0A\r\n   2 IBA\0EZ\r\n   3 EVA\r\n", 36),
         "   1 GARC A\r\n   2 IBA EZ\r\n   3 EVA\r\n", {true, true, false, false}},
        // UTF-16 whose last letter is beyond U+00FF and whose line end was cut by a byte, or given one by a
        // program that writes bytes: the letter stays, the line end is one.
        {"UTF-16 LE cortado en su fin de linea tras el euro", enUnicode(QString::fromUtf8("   1 ANA\n   2 PEÑA €\n"), 2, false).chopped(1),
         QString::fromUtf8("   1 ANA\n   2 PEÑA €\n"), {false, false, false}},
        {"UTF-16 LE y un CR LF de bytes tras el euro", enUnicode(QString::fromUtf8("   1 ANA\r\n   2 PEÑA €"), 2, false, false) + "\r\n",
         QString::fromUtf8("   1 ANA\r\n   2 PEÑA €\r\n"), {false, false, false}},
        {"UTF-16 LE con CR LF cortado en tres bytes", enUnicode(QString::fromUtf8("   1 ANA\r\n   2 PEÑA Ж\r\n"), 2, false).chopped(3),
         QString::fromUtf8("   1 ANA\r\n   2 PEÑA ") + x + "\r", {false, false, false}},
        // UTF-16 joined after lines of bytes, at an even and an odd offset, with and without its mark:
        // found where it begins, read in its order, no guess.
        {"Windows-1252 y UTF-16 LE con marca, impar", "   1 MU\xD1OZ\r\n   2 XY\r\n" + enUnicode(latina, 2, false),
         QString::fromUtf8("   1 MUÑOZ\r\n   2 XY\r\n") + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE sin marca, impar", "   1 MU\xD1OZ\r\n   2 XY\r\n" + enUnicode(latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n   2 XY\r\n") + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 LE sin marca, par", "   1 MU\xD1OZ\r\n   2 X\r\n" + enUnicode(latina, 2, false, false),
         QString::fromUtf8("   1 MUÑOZ\r\n   2 X\r\n") + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE con marca, par", "   1 MU\xD1OZ\r\n   2 X\r\n" + enUnicode(latina, 2, true),
         QString::fromUtf8("   1 MUÑOZ\r\n   2 X\r\n") + latina, {false, false, false, false, false}},
        {"UTF-8 con marca y UTF-16 LE", "\xEF\xBB\xBF   1 JOS\xC3\x89\r\n" + enUnicode(latina, 2, false),
         QString::fromUtf8("   1 JOSÉ\r\n") + latina, {false, false, false, false}},
        {"UTF-8 y UTF-16 BE sin marca, impar", "   1 JOS\xC3\x89\r\n   2 ZZ\r\n" + enUnicode(latina, 2, true, false),
         QString::fromUtf8("   1 JOSÉ\r\n   2 ZZ\r\n") + latina, {false, false, false, false, false}},
        // Greek letters in UTF-16 BE after an odd offset: read in their own order (the other order's
        // units are letters too, with a combining accent after each blank), each a mark.
        {"Windows-1252 impar y UTF-16 BE sin marca, griego",
         "   1 MU\xD1OZ\r\n " + enUnicode(QString::fromUtf8("  81 ΓΙΩΡΓΟΣ\r\n  82 ΠΑΠΑΣ\r\n"), 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n   81 ") + QString(7, x[0]) + "\r\n  82 " + QString(5, x[0]) + "\r\n", {false, false, false, false}},
        // A text whose first letters hold no NUL (Cyrillic, Greek, CJK) begins where its first line does:
        // found by its later lines, or by a mark that begins its line however few NULs it shows.
        {"Windows-1252 y UTF-16 LE sin marca, cirilico primero",
         "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("ЖУКОВ ИВАН ПЕТРОВИЧ\r\nПЕТРОВА АННА\r\n") + latina, 2, false, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + QString(5, x[0]) + " " + QString(4, x[0]) + " " + QString(8, x[0]) + "\r\n" + QString(7, x[0]) +
             " " + QString(4, x[0]) + "\r\n" + latina,
         {false, false, false, false, false, false}},
        {"Windows-1252 impar y UTF-16 BE sin marca, griego primero",
         "   1 MU\xD1OZ\r\n " + enUnicode(QString::fromUtf8("ΓΙΩΡΓΟΣ ΠΑΠΑΣ\r\nΕΛΕΝΗ\r\n") + latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n ") + QString(7, x[0]) + " " + QString(5, x[0]) + "\r\n" + QString(5, x[0]) + "\r\n" + latina,
         {false, false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE con marca, solo CJK", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("王小明\r\n李华\r\n"), 2, true),
         QString::fromUtf8("   1 MUÑOZ\r\n") + QString(3, x[0]) + "\r\n" + QString(2, x[0]) + "\r\n", {false, false, false, false}},
        {"Windows-1252 impar y UTF-16 LE con marca, un renglon CJK",
         "   1 MU\xD1OZ \r\n" + enUnicode(QString::fromUtf8("王小明李华张伟东\r\n"), 2, false),
         QString::fromUtf8("   1 MUÑOZ \r\n") + QString(8, x[0]) + "\r\n", {false, false, false}},
        // A first letter whose code holds a CR or LF byte (č is 0D 01 little-endian, 上 4E 0A big-endian)
        // is a letter, not a line end of bytes: at the file's start, after lines of bytes, with and
        // without its mark, and in a CJK first line found by its mark (不 4E 0D, 一 4E 00).
        {"UTF-16 BE con marca, č primero", enUnicode(QString::fromUtf8("čaj\t101\r\nPOLLO\t5\r\nčaj čaj\r\n"), 2, true),
         x + "aj\t101\r\nPOLLO\t5\r\n" + x + "aj " + x + "aj\r\n", {false, false, false, false}},
        {"UTF-16 LE sin marca, č primero", enUnicode(QString::fromUtf8("čaj\t101\r\nPOLLO\t5\r\n"), 2, false, false),
         x + "aj\t101\r\nPOLLO\t5\r\n", {false, false, false}},
        {"UTF-16 LE sin marca, Č primero", enUnicode(QString::fromUtf8("Čapek\t101\r\nPOLLO\t5\r\nČapek Čapek\r\n"), 2, false, false),
         x + "apek\t101\r\nPOLLO\t5\r\n" + x + "apek " + x + "apek\r\n", {false, false, false, false}},
        {"UTF-16 BE con marca, CJK con LF primero", enUnicode(QString::fromUtf8("上官婉儿\t138\r\n王小明\t139\r\n"), 2, true),
         QString(4, x[0]) + "\t138\r\n" + QString(3, x[0]) + "\t139\r\n", {false, false, false}},
        {"UTF-16 LE sin marca, CJK con LF primero", enUnicode(QString::fromUtf8("上官婉儿\t138\r\n王小明\t139\r\n"), 2, false, false),
         QString(4, x[0]) + "\t138\r\n" + QString(3, x[0]) + "\t139\r\n", {false, false, false}},
        {"Windows-1252 y UTF-16 LE sin marca, č primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("čaj\t101\r\n") + latina, 2, false, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + x + "aj\t101\r\n" + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE sin marca, č primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("čaj\t101\r\n") + latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + x + "aj\t101\r\n" + latina, {false, false, false, false, false}},
        // A sign of the code page beyond U+00FF first (€ is 20 AC big-endian: a blank and ¬ read one
        // byte later), after lines of bytes at an even and an odd offset and with LF line ends.
        {"Windows-1252 y UTF-16 BE sin marca, € primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("€URO\t101\r\n") + latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n€URO\t101\r\n") + latina, {false, false, false, false, false}},
        {"Windows-1252 impar y UTF-16 BE sin marca, ™ primero", "   1 MU\xD1OZ \r\n" + enUnicode(QString::fromUtf8("™ MARCA\t101\r\n") + latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ \r\n™ MARCA\t101\r\n") + latina, {false, false, false, false, false}},
        {"UTF-8 y UTF-16 BE sin marca, ‰ primero, LF", "   1 JOS\xC3\x89\n" + enUnicode(QString::fromUtf8("‰ TASA\t5\nPOLLO\t6\n"), 2, true, false),
         QString::fromUtf8("   1 JOSÉ\n‰ TASA\t5\nPOLLO\t6\n"), {false, false, false, false}},
        {"Windows-1252 impar y UTF-16 LE con marca, č primero", "   1 MU\xD1OZ \r\n" + enUnicode(QString::fromUtf8("čaj\t101\r\n") + latina, 2, false),
         QString::fromUtf8("   1 MUÑOZ \r\n") + x + "aj\t101\r\n" + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE con marca, 上 primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("上官\t138\r\n李华\r\n"), 2, true),
         QString::fromUtf8("   1 MUÑOZ\r\n") + QString(2, x[0]) + "\t138\r\n" + QString(2, x[0]) + "\r\n", {false, false, false, false}},
        {"Windows-1252 y UTF-16 LE con marca, 不 en el primer renglon", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("王不明\r\n李华\r\n"), 2, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + QString(3, x[0]) + "\r\n" + QString(2, x[0]) + "\r\n", {false, false, false, false}},
        {"Windows-1252 y UTF-16 LE con marca, 一 primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("一二\r\n李华\r\n"), 2, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + QString(2, x[0]) + "\r\n" + QString(2, x[0]) + "\r\n", {false, false, false, false}},
        {"Windows-1252 y UTF-16 LE con marca, Њ primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("Његош\r\nИван\r\n"), 2, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + QString(5, x[0]) + "\r\n" + QString(4, x[0]) + "\r\n", {false, false, false, false}},
        // Big-endian text with no mark whose first letter ends in 00 (一 is 4E 00) and lines of bytes joined
        // after it: that letter at the file's start is the text's, and so is a tab after letters.
        {"UTF-16 BE sin marca, 一 primero, y Windows-1252", enUnicode(QString::fromUtf8("一二\t101\r\nPOLLO\t5\r\n一二 一二\r\n"), 2, true, false) + "   1 MU\xD1OZ\r\n",
         QString(2, x[0]) + "\t101\r\nPOLLO\t5\r\n" + QString(2, x[0]) + " " + QString(2, x[0]) + QString::fromUtf8("\r\n   1 MUÑOZ\r\n"),
         {false, false, false, false, false}},
        {"UTF-16 BE sin marca, 一 primero, LF, y UTF-8", enUnicode(QString::fromUtf8("一二\t101\nPOLLO\t5\n"), 2, true, false) + "   1 MU\xC3\x91OZ\r\n",
         QString(2, x[0]) + QString::fromUtf8("\t101\nPOLLO\t5\n   1 MUÑOZ\r\n"), {false, false, false, false}},
        // A first letter whose code ends in 00 holds a NUL on the other side: a pair of surrogates
        // (U+1F600) or a letter from U+0100 on (Ѐ), with and without its mark.
        {"Windows-1252 y UTF-16 BE sin marca, emoji primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("😀 ANA\r\n") + latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + x + " ANA\r\n" + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE con marca, emoji primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("🌀 ANA\r\n") + latina, 2, true),
         QString::fromUtf8("   1 MUÑOZ\r\n") + x + " ANA\r\n" + latina, {false, false, false, false, false}},
        {"Windows-1252 y UTF-16 BE sin marca, Ѐ primero", "   1 MU\xD1OZ\r\n" + enUnicode(QString::fromUtf8("ЀЁ ANA\r\n") + latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + x + x + " ANA\r\n" + latina, {false, false, false, false, false}},
        // NULs before the text's first unit are NULs of the lines of bytes: blanks, and a guess.
        {"Windows-1252, dos NUL y UTF-16 BE sin marca", "   1 MU\xD1OZ\r\n" + QByteArray(2, '\0') + enUnicode(latina, 2, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n  ") + latina, {false, true, false, false}},
        {"Windows-1252, cuatro NUL y UTF-16 BE con marca", "   1 MU\xD1OZ\r\n" + QByteArray(4, '\0') + enUnicode(latina, 2, true),
         QString::fromUtf8("   1 MUÑOZ\r\n    ") + latina, {false, true, false, false}},
        // UTF-32 joined after lines of bytes (at an even and an odd offset, with and without its mark):
        // found where it begins and read in its order, never as UTF-16 spaced out by its NULs.
        {"Windows-1252 y UTF-32 LE sin marca", "   1 MU\xD1OZ\r\n" + enUnicode(latina, 4, false, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + latina, {false, false, false, false}},
        {"Windows-1252 impar y UTF-32 LE sin marca", "   1 MU\xD1OZ\r\n " + enUnicode(latina, 4, false, false),
         QString::fromUtf8("   1 MUÑOZ\r\n ") + latina, {false, false, false, false}},
        {"Windows-1252 y UTF-32 BE con marca", "   1 MU\xD1OZ\r\n" + enUnicode(latina, 4, true, true),
         QString::fromUtf8("   1 MUÑOZ\r\n") + latina, {false, false, false, false}},
        {"Windows-1252 y UTF-32 BE sin marca", "   1 MU\xD1OZ\r\n" + enUnicode(latina, 4, true, false),
         QString::fromUtf8("   1 MUÑOZ\r\n") + latina, {false, false, false, false}},
        {"Windows-1252 y UTF-32 LE con marca", "   1 MU\xD1OZ\r\n" + enUnicode(latina, 4, false, true),
         QString::fromUtf8("   1 MUÑOZ\r\n") + latina, {false, false, false, false}},
        {"UTF-8 y UTF-32 LE sin marca", "   1 JOS\xC3\x89\r\n" + enUnicode(latina, 4, false, false),
         QString::fromUtf8("   1 JOSÉ\r\n") + latina, {false, false, false, false}},
        // UTF-32 after UTF-16: the U+0000 after each character read as UTF-16 makes its line a guess.
        {"UTF-16 LE y UTF-32 LE", enUnicode(QStringLiteral("  1 ANA\r\n"), 2, false) + enUnicode(QStringLiteral("  2 EVA\r\n"), 4, false, false),
         QStringLiteral("  1 ANA\r\n") + QString::fromUtf16(u" \0 \0" "2\0 \0E\0V\0A\0\r\0\n\0", 18), {false, true, false, false}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const TextoDecodificado d = decodifica(c.bytes);
        EXPECT_EQ(d.texto, c.texto);
        EXPECT_EQ(decodificaTexto(c.bytes, CodificacionDe(c.bytes)), c.texto);
        EXPECT_EQ(adivinadosPorRenglon(d), c.adivinados);
    }
}

// Where UTF-16 or UTF-32 text ends inside a file (another file joined after it, with or without a line
// end between them), its last unit is its own whatever letter it holds: in both byte orders, with and
// without mark, at an even and an odd offset after lines of bytes or from the start. A line of bytes
// joined inside the text's last line after letters beyond U+00FF (which hold no NUL) is asked as the
// two lines of the files it holds; every other file reads exactly with no question.
TEST(Codec, ElUltimoCaracterDeUnTextoUnicodeEsSuyo) {
    const QString x = QString(QChar(CaracterIlegible));
    const struct {
        const char *clase;
        QString letra, leida;
    } finales[] = {
        {"ASCII", "A", "A"},
        {"Latin-1", QString::fromUtf8("Ñ"), QString::fromUtf8("Ñ")},
        {"euro", QString::fromUtf8("€"), QString::fromUtf8("€")},
        {"puntos suspensivos", QString::fromUtf8("…"), QString::fromUtf8("…")},
        {"raya", QString::fromUtf8("—"), QString::fromUtf8("—")},
        {"Œ", QString::fromUtf8("Œ"), QString::fromUtf8("Œ")},
        {"fuera de la pagina", QString::fromUtf8("王"), x},
        {"cirilico", QString::fromUtf8("Ж"), x},
        // Letters whose code holds a CR or LF byte: č (01 0D), 上 (4E 0A), Њ (04 0A), ਕ (0A 15).
        {"c con caron", QString::fromUtf8("č"), x},
        {"CJK con LF", QString::fromUtf8("上"), x},
        {"cirilico con LF", QString::fromUtf8("Њ"), x},
        {"gurmuji", QString::fromUtf8("ਕ"), x},
    };
    const QByteArray despues = "   4 JOS\xC9\r\n   5 PE\xD1" "A\r\n";
    const QString despuesLeido = QString::fromUtf8("   4 JOSÉ\r\n   5 PEÑA\r\n");
    for (int ancho : {2, 4})
        for (bool grande : {false, true})
            for (bool marca : {true, false})
                for (const char *antes : {"", "   1 MU\xD1OZ\r\n", "   1 MU\xD1OZ \r\n"}) // none, even, odd
                    for (bool conFin : {false, true})
                        for (const auto &f : finales) {
                            const bool sinNulo = f.letra[0].unicode() > 0xFF;
                            const QString unicode = QString::fromUtf8("   2 PEÑA EVA\r\n   3 PRECIO 5 ") + f.letra + (conFin ? "\r\n" : "");
                            const QByteArray bytes = QByteArray(antes) + enUnicode(unicode, ancho, grande, marca) + despues;
                            SCOPED_TRACE(std::to_string(ancho * 8) + (grande ? " BE " : " LE ") + (marca ? "con marca " : "sin marca ") +
                                         std::to_string(qstrlen(antes)) + " bytes antes " + (conFin ? "con fin " : "sin fin ") + f.clase);
                            const QString texto = deCp1252(QByteArray(antes)) + QString::fromUtf8("   2 PEÑA EVA\r\n   3 PRECIO 5 ") + f.leida +
                                                  (conFin ? "\r\n" : "") + despuesLeido;
                            const TextoDecodificado d = decodifica(bytes);
                            // With no mark, text of letters below U+0100 reads the same in the other order one
                            // byte later: its order is told only by the letters that tell it.
                            const bool ordenVisible = marca || qstrlen(antes) == 0 || sinNulo || ancho == 4;
                            if (ordenVisible) {
                                EXPECT_EQ(d.codificacion, ancho == 2 ? (grande ? Codificacion::Utf16BE : Codificacion::Utf16LE)
                                                                     : (grande ? Codificacion::Utf32BE : Codificacion::Utf32LE));
                            }
                            EXPECT_EQ(d.texto, texto);
                            EXPECT_EQ(decodificaTexto(bytes, d.codificacion), texto);
                            // The text's last line, when a line of bytes is joined inside it after a letter
                            // with no NUL: counted twice.
                            QList<qsizetype> adivinados;
                            if (ancho == 2 && !conFin && sinNulo) {
                                const qsizetype en = texto.indexOf(QStringLiteral("   3 PRECIO"));
                                adivinados = {en, en};
                            }
                            EXPECT_EQ(d.adivinados, adivinados);
                        }
}

// Two files of each byte order joined, each with its mark: the other order's mark reads the rest in it,
// also where its first letter holds no NUL (€, Œ).
TEST(Codec, Utf16DeLosDosOrdenesUnidos) {
    const QString a = QString::fromUtf8("   1 ANA\r\n   2 EVA\r\n");
    for (const QString &b : {QString::fromUtf8("   6 PRECIO 5 € – OFERTA\r\n   7 ŒUVRE\r\n   8 ANA\r\n"),
                             QString::fromUtf8("€ 5 OFERTA\r\nŒUVRE\r\n")})
        for (bool grande : {false, true}) {
            SCOPED_TRACE((grande ? "BE y LE: " : "LE y BE: ") + b.toStdString());
            const QByteArray bytes = enUnicode(a, 2, grande) + enUnicode(b, 2, !grande) + enUnicode(a, 2, grande);
            const TextoDecodificado d = decodifica(bytes);
            EXPECT_EQ(d.texto, a + b + a);
            EXPECT_TRUE(d.adivinados.isEmpty());
        }
}

// A file of bytes with no valid UTF-8 sequence is Windows-1252 with no question, its last line too
// whatever its last byte: an accented letter with no line end after it ("CAFÉ") starts no UTF-8.
TEST(Codec, SinSecuenciasValidasEsWindows1252SinPregunta) {
    const struct {
        const char *nombre;
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"CAFÉ", "   1 MU\xD1OZ\r\n   2 CAF\xC9", QString::fromUtf8("   1 MUÑOZ\r\n   2 CAFÉ")},
        {"PERÚ", "   1 LIMA PER\xDA", QString::fromUtf8("   1 LIMA PERÚ")},
        {"José", "   1 Jos\xE9", QString::fromUtf8("   1 José")},
        {"IRMÃ", "   1 IRM\xC3", QString::fromUtf8("   1 IRMÃ")},
        {"con un NUL", QByteArray("   1 ANA\0\r\n   2 CAF\xC9", 20), QString::fromUtf8("   1 ANA \r\n   2 CAFÉ")},
        {"con marca UTF-8", "\xEF\xBB\xBF   1 CAF\xC9", QString::fromUtf8("   1 CAFÉ")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        qsizetype validas = 0, malas = 0;
        for (const QByteArray &l : c.bytes.split('\n')) ClaseDe(l, false, validas, malas);
        EXPECT_EQ(EvidenciaDe(validas, malas), EvidenciaArchivo::SinUtf8);
        const TextoDecodificado d = decodifica(c.bytes);
        EXPECT_EQ(d.codificacion, Codificacion::Windows1252);
        EXPECT_EQ(d.texto, c.texto);
        EXPECT_TRUE(d.adivinados.isEmpty());
    }
    // A valid sequence anywhere in the file still makes its cut last character a guess.
    const TextoDecodificado d = decodifica("   1 JOS\xC3\x89\r\n   2 CAF\xC3");
    EXPECT_TRUE(d.adivinados.contains(d.texto.indexOf(QStringLiteral("   2"))));
    // A lead byte cut with its continuation bytes is UTF-8, even as the file's only one: asked.
    for (const QByteArray &corte : {QByteArray("\xE2\x82"), QByteArray("\xE7\x8E"), QByteArray("\xF0\x9F\x98"),
                                    QByteArray("\xF0\x9F")}) {
        SCOPED_TRACE(corte.toHex().toStdString());
        const TextoDecodificado c = decodifica("    1 ANA\r\n  999 " + corte);
        EXPECT_TRUE(c.adivinados.contains(c.texto.indexOf(QStringLiteral("  999"))));
    }
}

// Text joined after UTF-32 and lines of bytes with NULs before UTF-16 fold no line of either: each is
// read as what it is.
TEST(Codec, NingunRenglonSePliegaEnOtros) {
    const QString latina = QString::fromUtf8("   6 PRECIO 5 € – OFERTA\r\n   7 ŒUVRE\r\n   8 ANA\r\n");
    const QByteArray w = "   4 JOS\xC9\r\n   5 GARC\xCD" "A\r\n";
    const QString wLeido = QString::fromUtf8("   4 JOSÉ\r\n   5 GARCÍA\r\n");
    const struct {
        const char *nombre;
        QByteArray bytes;
        QString texto;
        qsizetype adivinados;
    } casos[] = {
        {"UTF-32 LE y Windows-1252", enUnicode(QStringLiteral("   1 ANA\r\n"), 4, false) + w + w, QStringLiteral("   1 ANA\r\n") + wLeido + wLeido, 0},
        {"UTF-32 BE sin marca y Windows-1252", enUnicode(QStringLiteral("   1 ANA\r\n   2 EVA\r\n"), 4, true, false) + w,
         QStringLiteral("   1 ANA\r\n   2 EVA\r\n") + wLeido, 0},
        {"UTF-32 LE y UTF-16 LE", enUnicode(QStringLiteral("   1 ANA\r\n"), 4, false) + enUnicode(latina, 2, false),
         QStringLiteral("   1 ANA\r\n") + latina, 0},
        // NUL-padded lines of bytes (one guess each: their NULs read as blanks) and a stray NUL before UTF-16.
        {"renglones rellenos de NUL y UTF-16", QByteArray("   1 ANA\0\0\0\0\0\0\r\n   2 EVA\0\0\0\0\0\0\r\n", 32) + w + enUnicode(latina, 2, false),
         QStringLiteral("   1 ANA      \r\n   2 EVA      \r\n") + wLeido + latina, 2},
        // A line of bytes with no line end joined before UTF-16 with no mark: one line of the text, two
        // records of the files.
        {"Windows-1252 sin fin de linea y UTF-16 LE sin marca", "   1 ANA" + enUnicode(QStringLiteral("  2 EVA\r\n   3 LUIS\r\n"), 2, false, false),
         QStringLiteral("   1 ANA  2 EVA\r\n   3 LUIS\r\n"), 2},
        {"un NUL suelto y UTF-16 sin marca", QByteArray("   1 ANA\0\r\n   2 EVA\r\n", 21) + w + enUnicode(latina, 2, false, false),
         QStringLiteral("   1 ANA \r\n   2 EVA\r\n") + wLeido + latina, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const TextoDecodificado d = decodifica(c.bytes);
        EXPECT_EQ(d.texto, c.texto);
        EXPECT_EQ(d.adivinados.size(), c.adivinados);
    }
}
