#include "viewer/listing.h"
#include "viewer/progreso.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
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

// A load reports the share of the bytes read, growing, never past the whole, and the whole at its end.
TEST(CargaListado, AvanceHastaElTodo) {
    QTemporaryDir dir;
    QFile f(dir.filePath("texto"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 5000; ++i) f.write("linea " + QByteArray::number(i % 10) + "\r\n");
    f.close();
    std::vector<double> partes;
    const TextoListado l = CargaListado(f.fileName(), [&](double p) { partes.push_back(p); });
    EXPECT_EQ(l.size(), 5000);
    ASSERT_FALSE(partes.empty());
    EXPECT_TRUE(std::is_sorted(partes.begin(), partes.end()));
    EXPECT_GE(partes.front(), 0.0);
    EXPECT_DOUBLE_EQ(partes.back(), 1.0);
    EXPECT_EQ(CargaListado(f.fileName()).size(), 5000); // no report wanted
}
