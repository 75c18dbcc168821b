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
    const QString a = hashClave("TARVE", 1000), b = hashClave("TARVE", 1000);
    EXPECT_NE(a, b); // a new salt each time
    for (const QString &h : {a, b}) {
        EXPECT_TRUE(verificaClave("TARVE", h));
        EXPECT_FALSE(verificaClave("TARVA", h));
        EXPECT_FALSE(verificaClave("", h));
        EXPECT_FALSE(h.contains(',') || h.contains('"') || h.contains(' '));
    }
    for (const char *malo : {"", "TARVE", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$10$zz$00", "md5$1$00$00"})
        EXPECT_FALSE(verificaClave("TARVE", malo)) << malo;
}
