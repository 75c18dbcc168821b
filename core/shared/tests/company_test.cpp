/*
 * Tests CargaDatosEmpresa and datosEmpresa against files written into a temporary root. It covers
 * the amount mask and currency symbol from cant_dec.dat and that file's creation when missing. It
 * also covers the ten company lines and their fixed-width copy in datos.dat.
 */
#include "platform/errors.h"
#include "shared/company.h"
#include "support/fixture.h"

#include <cstring>

namespace {
// Packs floats as consecutive 4-byte records in the machine's byte order.
QByteArray valores(std::initializer_list<float> v) {
    QByteArray b;
    for (float f : v) b.append(reinterpret_cast<const char *>(&f), 4);
    return b;
}
} // namespace

TEST(DatosEmpresa, MascaraYSimbolo) {
    struct Caso {
        float decimales, m1, m2;
        const char *mascara, *simbolo;
    };
    // Each row gives decimals, two character codes, and the expected mask and symbol. A first code
    // of 0 gives no symbol even with a second code of 36.
    const Caso casos[] = {
        {2, 36, 0, "0.00", "$"}, {3, 85, 36, "0.00", "U$"}, {1, 32, 0, "0.0", "$"},  {0, 32, 32, "0", "$"},
        {0, 65, 32, "0", "A"},   {2, 0, 36, "0.00", ""},    {0, 0, 0, "0", ""},      {2, 36, -5, "0.00", "$"},
    };
    for (const Caso &c : casos) {
        // Each case gets a fresh root, and the settings are loaded under it before the company
        // data is read.
        RaizTemporal raiz;
        ajustes();
        raiz.escribe("c/kev/cant_dec.dat", valores({c.decimales, c.m1, c.m2}));
        DatosEmpresa d = CargaDatosEmpresa();
        EXPECT_EQ(d.MascaraImporte, c.mascara) << c.decimales;
        EXPECT_EQ(d.SimboloMoneda, QString(c.simbolo)) << c.m1 << "," << c.m2;
    }
}

TEST(DatosEmpresa, FaltaCantDecYCodigoFueraDeRango) {
    RaizTemporal raiz;
    ajustes();
    DatosEmpresa d = CargaDatosEmpresa();
    EXPECT_EQ(d.MascaraImporte, "0");
    EXPECT_EQ(d.SimboloMoneda, "");
    // The missing file is created with no bytes, and that reads as mask "0" with no symbol.
    EXPECT_EQ(raiz.lee("c/kev/cant_dec.dat").size(), 0); // created empty
    raiz.escribe("c/kev/cant_dec.dat", valores({2, 300, 0}));
    // A character code of 300 is out of range and throws.
    EXPECT_THROW(CargaDatosEmpresa(), ErrorSistema);
}

TEST(DatosEmpresa, LineasYDatosDat) {
    RaizTemporal raiz;
    ajustes();
    const QString larga = QString("L").repeated(40);
    raiz.escribe("c/kev/empresa.txt", (larga + "\r\nCalle 1\r\n\r\n\r\nCinco 5678\r\n").toLatin1());
    const DatosEmpresa &d = datosEmpresa();
    ASSERT_EQ(d.LineasEmpresa.size(), 10);
    EXPECT_EQ(d.LineasEmpresa[0], larga); // readers get line 1 whole
    EXPECT_EQ(d.LineasEmpresa[4], "Cinco 5678");
    const QByteArray dat = raiz.lee("c/kev/datos.dat");
    ASSERT_EQ(dat.size(), 250);
    EXPECT_EQ(dat.left(25), larga.left(25).toLatin1());
    EXPECT_EQ(dat.mid(100, 25), QByteArray("Cinco 5678               "));
    EXPECT_EQ(dat.mid(225, 25), QByteArray(25, ' '));
}
