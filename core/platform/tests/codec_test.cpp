#include "platform/codec.h"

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
        {QString::fromUtf8("ÿ"), QString::fromUtf8("ÿ")},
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
