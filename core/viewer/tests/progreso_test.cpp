#include "viewer/listing.h"
#include "viewer/progreso.h"

#include <gtest/gtest.h>

#include <vector>

// The bar is redrawn at most once every interval, however often the load reports its share.
TEST(BarraProgreso, AnchoPorParteYCadaIntervalo) {
    BarraProgreso b(100);
    b.empieza(1000);
    struct Paso {
        double parte;
        qint64 ahora;
        int ancho; // -1: not redrawn
    } pasos[] = {
        {0.3, 1000, -1}, {0.5, 1099, -1}, // less than 100 ms after the show
        {0.5, 1100, 160},                 // of 320
        {0.6, 1150, -1},  {0.7, 1201, 224},
        {1.4, 1400, 320},                 // more than the whole: the whole
        {-0.2, 1500, 0},  {0.25, 900, 80}, // a clock that went back redraws
    };
    for (const Paso &p : pasos) {
        EXPECT_EQ(b.avanza(p.parte, 320, p.ahora), p.ancho) << p.ahora;
        if (p.ancho >= 0) {
            EXPECT_EQ(b.ancho(), p.ancho);
        }
    }
    b.empieza(2000);
    EXPECT_EQ(b.ancho(), 0);
    EXPECT_EQ(b.avanza(0.9, 320, 2050), -1);
}

// A load reports the share of the bytes read every 1024 lines, growing, never past the whole.
TEST(CargaListado, AvanceCadaMilVeinticuatroLineas) {
    QByteArray b;
    for (int i = 0; i < 5000; ++i) b += "linea " + QByteArray::number(i % 10) + "\r\n"; // 9 bytes a line
    std::vector<double> partes;
    const Listado l = ListadoDeBytes(b, [&](double p) { partes.push_back(p); });
    EXPECT_EQ(l.renglones.size(), 5000);
    ASSERT_EQ(partes.size(), 4u);
    for (size_t i = 0; i < partes.size(); ++i) EXPECT_DOUBLE_EQ(partes[i], 1024.0 * double(i + 1) / 5000.0);
    EXPECT_EQ(ListadoDeBytes("a\r\n", {}).renglones.size(), 1); // no report wanted
}
