#include "shared/password.h"

#include <gtest/gtest.h>

TEST(Clave, ResumenesConocidos) {
    EXPECT_EQ(sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256(QByteArray(1000, 'a')).toHex(), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
    EXPECT_EQ(pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(pbkdf2Sha256("Password", "NaCl", 4096).toHex(),
              "438b6f1df76520b1c9989ddf976545b40f1ab4d9da723a81aa5083108b0da61f");
    // A key longer than the hash block is hashed first.
    EXPECT_EQ(pbkdf2Sha256(QByteArray(100, 'k'), "salt", 3).toHex(),
              "219c68bb88f1010f4a763b7c8fd58639c2280baf6820814c6d404891fcd85c3d");
}

TEST(Clave, HashConSalYVerificacion) {
    const QString a = hashClave("TARVE", IteracionesMinimas), b = hashClave("TARVE", IteracionesMinimas);
    EXPECT_NE(a, b); // a new salt each time
    for (const QString &h : {a, b}) {
        EXPECT_TRUE(hashValido(h));
        EXPECT_TRUE(verificaClave("TARVE", h));
        EXPECT_FALSE(verificaClave("TARVA", h));
        EXPECT_FALSE(verificaClave("", h));
        EXPECT_FALSE(h.contains(',') || h.contains('"') || h.contains(' '));
    }
    // The stored form is the same as before the library: a hash written then still verifies.
    const QString guardado = "pbkdf2-sha256$200000$88d68e87552fb9a651db771be8b0bae2$"
                             "ea09f7eac0dbbee51bcce40a9be231c6202dd382db277f8cfca88440d194850d";
    EXPECT_TRUE(verificaClave("TARVE", guardado));
    EXPECT_TRUE(verificaClave("TARVE", guardado.toUpper().replace("PBKDF2-SHA256", "pbkdf2-sha256")));
}

// Only a well-formed hash with a sane iteration count is taken; anything else verifies nothing.
TEST(Clave, HashesQueNoSeAceptan) {
    const QString sal = "00112233445566778899aabbccddeeff", clave = QString(64, 'a');
    auto con = [&](const QString &it, const QString &s = {}, const QString &k = {}) {
        return "pbkdf2-sha256$" + it + "$" + (s.isNull() ? sal : s) + "$" + (k.isNull() ? clave : k);
    };
    EXPECT_TRUE(hashValido(con("100000")));
    EXPECT_TRUE(hashValido(con("2000000")));
    const QString malos[] = {
        "", "TARVE", "md5$1$00$00", con("99999"), con("2000001"), con("0"), con("-100000"), con("1e6"),
        con("100000x"), con(" 100000"), con("999999999999"),
        con("100000", "0011223344556"),            // odd hex
        con("100000", "00112233"),                 // salt too short
        con("100000", "zz112233445566778899aabbccddeeff"),
        con("100000", sal, QString(62, 'a')),      // key not 32 bytes
        con("100000", sal, QString(62, 'a') + "g1"),
        con("100000") + "$00",
    };
    for (const QString &m : malos) {
        EXPECT_FALSE(hashValido(m)) << m.toStdString();
        EXPECT_FALSE(verificaClave("TARVE", m)) << m.toStdString();
    }
    // A hash made with too few iterations is refused when it is read back.
    EXPECT_FALSE(verificaClave("TARVE", hashClave("TARVE", 1000)));
}
