/*
 * Tests the customer and product counters kept as 4-byte floats in constant.dat. LeeContadores
 * reads the first value, rounded and capped. LeeCantProductos reads the third value.
 * SubeCantClientes can only raise the first value. Each test builds a fresh RaizDatos, writes the
 * file through valores and compares the bytes left behind after the call. The last test runs
 * separate raise_helper processes that all wait on one go file, so their raises overlap.
 */
#include "support/rutas_prueba.h"
#include "datos_prueba.h"
#include "reservations/counters.h"

#include <QDir>
#include <QProcess>
#include <QThread>

// Rounding is half to even: 17.6 gives 18 but 2.5 gives 2. Only a value above 32700 is capped and
// written back, and the records after the first keep their bytes.
TEST(Contadores, LeeContadoresRedondeaYTopa) {
    struct Caso {
        float guardado;
        int leido;
        bool reescrito;
    };
    const Caso casos[] = {{0, 0, false},         {32700, 32700, false}, {40000, 32700, true},
                          {17.6f, 18, false},     {2.5f, 2, false}};
    for (const Caso &c : casos) {
        RaizDatos raiz;
        const QByteArray antes = valores({c.guardado, 0, 44});
        raiz.escribe("c/kev/constant.dat", antes);
        EXPECT_EQ(LeeContadores(), c.leido) << c.guardado;
        const QByteArray despues = raiz.lee("c/kev/constant.dat");
        EXPECT_EQ(despues, c.reescrito ? valores({32700, 0, 44}) : antes) << c.guardado; // record 3 untouched
    }
}

// A missing counters file reads as zero for both counters and is left behind as an empty file.
TEST(Contadores, ArchivoFaltanteSeCreaVacio) {
    RaizDatos raiz;
    EXPECT_EQ(LeeContadores(), 0);
    EXPECT_EQ(raiz.lee("c/kev/constant.dat").size(), 0);
    EXPECT_FLOAT_EQ(LeeCantProductos(), 0);
}

// A value below the stored one is ignored: 2 after 4 still returns 4, and the product count in
// record 3 stays 12.
TEST(Contadores, SubeSoloHaciaArriba) {
    RaizDatos raiz;
    raiz.escribe("c/kev/constant.dat", valores({3, 0, 12}));
    EXPECT_EQ(SubeCantClientes(4), 4);
    EXPECT_EQ(SubeCantClientes(2), 4);
    EXPECT_EQ(LeeContadores(), 4);
    EXPECT_FLOAT_EQ(LeeCantProductos(), 12);
}

// compdato.dat names the products directory on its first line and the customers directory on its
// second, so 9 comes from cli and 25 from prod.
TEST(Contadores, LosDirectoriosDeClientesYProductosSonLosDelArchivoDeDirectorios) {
    RaizDatos raiz;
    QDir(raiz.host("c/kev")).mkpath("cli");
    QDir(raiz.host("c/kev")).mkpath("prod");
    raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\Prod\r\nC:\\Kev\\Cli\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    raiz.escribe("c/kev/cli/constant.dat", valores({9, 0, 1}));
    raiz.escribe("c/kev/prod/constant.dat", valores({1, 0, 25}));
    EXPECT_EQ(LeeContadores(), 9);
    EXPECT_FLOAT_EQ(LeeCantProductos(), 25);
}

TEST(Contadores, VariasEstacionesSubenSinPerderLaMayor) {
    RaizDatos raiz;
    directorios(); // the directories file exists before the stations start
    constexpr int Estaciones = 4, Veces = 6000;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < Estaciones; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QString::fromUtf8(TARVELL_BIN_DIR) + "/raise_helper",
                 {raiz.dir.path(), QString::number(i + 1), QString::number(Estaciones), QString::number(Veces),
                  raiz.host("go")});
        ASSERT_TRUE(p->waitForStarted());
        ps.push_back(std::move(p));
    }
    // Each helper prints listo once it is ready. The go file is written only after all of them
    // have done so, which makes their raises overlap.
    for (auto &p : ps) ASSERT_EQ(lineaDe(*p), QByteArray("listo")) << p->readAllStandardError().toStdString();
    raiz.escribe("go", ""); // all at once
    for (auto &p : ps) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // The expected 24000 is 4 × 6000 and lies below the 32700 cap, so any raise lost to another
    // station's write would show here.
    EXPECT_EQ(LeeContadores(), Estaciones * Veces);
}
