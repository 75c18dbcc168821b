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
