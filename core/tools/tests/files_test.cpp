// The desk tools' files in the data directory and the day picker's calendar.
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "support/fixture.h"
#include "tools/calculadora_archivos.h"
#include "tools/calendario_chico.h"
#include "tools/grafico.h"

#include <QDate>

#include <cstring>

namespace {
// Each test runs against its own temporary root, in which the data directory's files are read and
// written as raw bytes through 'raiz'.
class ArchivosHerramientas : public ::testing::Test {
protected:
    RaizTemporal raiz{false};
    void SetUp() override { ajustes(); } // the data directory C:\Kev is current
    // The four bytes of a float as it lies in memory: one record of a file of 4-byte records, so
    // two records compare as valor(a) + valor(b).
    QByteArray valor(float v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
    // Record 'registro' counted from 1 occupies bytes (registro - 1) * 4 to registro * 4 - 1;
    // record 1 needs a file of at least 4 bytes, and a shorter file reads as 0.
    float leeValor(const QString &archivo, int registro) {
        const QByteArray b = raiz.lee("c/kev/" + archivo);
        float v = 0;
        if (b.size() >= registro * 4) std::memcpy(&v, b.constData() + (registro - 1) * 4, 4);
        return v;
    }
};
} // namespace

// Reading a missing place file creates it and gives no place.
TEST_F(ArchivosHerramientas, UbicacionGuardada) {
    EXPECT_FALSE(LeeUbicacion().has_value());
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/ubicalc.dat")));
    GrabaUbicacion({8010, 2100});
    EXPECT_EQ(raiz.lee("c/kev/ubicalc.dat"), valor(8010) + valor(2100));
    EXPECT_EQ(LeeUbicacion(), QPointF(8010, 2100));
    GrabaUbicacion({500, 0}); // a top of 0 stores no place
    EXPECT_FALSE(LeeUbicacion().has_value());

    struct {
        QPointF lugar, esperado;
    } casos[] = {{{8010, 2100}, {8010, 2100}}, {{11000, 2100}, {8580, 2100}}, {{-300, -50}, {0, 0}},
                 {{5000, 9000}, {5000, 3495}}, {{qQNaN(), 100}, {0, 100}}};
    // The window is 3420 by 5505 on a 12000 by 9000 screen: x 11000 comes back to 12000 - 3420 =
    // 8580, y 9000 to 9000 - 5505 = 3495, negatives and NaN to 0.
    for (auto c : casos) EXPECT_EQ(AcotaUbicacion(c.lugar, {3420, 5505}, {12000, 9000}), c.esperado) << c.lugar.x();
    // A window larger than the screen keeps its top left corner on it.
    EXPECT_EQ(AcotaUbicacion({100, 100}, {13000, 5505}, {12000, 9000}), QPointF(0, 100));
}

TEST_F(ArchivosHerramientas, CintaGuardadaYLeida) {
    EXPECT_TRUE(LeeCinta().lineas.isEmpty());
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/calcaudi.dat")));

    const QStringList lineas = {"Cinta de cálculos", "  12.000000 +", "", "Clear"};
    GrabaCinta(lineas, 12.5, -3);
    // Lines end in CR LF, "á" is written as a single byte, and the memory and re-entry values
    // follow the tape as "MR" and "RE" lines.
    EXPECT_EQ(raiz.lee("c/kev/calcaudi.dat"),
              QByteArray("Cinta de c\xe1lculos\r\n  12.000000 +\r\n\r\nClear\r\nMR 12.5\r\nRE -3\r\n"));
    CintaGuardada c = LeeCinta();
    EXPECT_EQ(c.lineas, lineas);
    EXPECT_EQ(c.memoria, 12.5);
    EXPECT_EQ(c.reingreso, -3);

    // An empty tape leaves the file empty; a file of 10 bytes or less is not read.
    GrabaCinta({}, 7, 7);
    EXPECT_EQ(raiz.lee("c/kev/calcaudi.dat"), QByteArray());
    // "MR 5\r\n1\r\n" is 9 bytes, under the limit, so even its MR line is not taken.
    raiz.escribe("c/kev/calcaudi.dat", "MR 5\r\n1\r\n");
    c = LeeCinta();
    EXPECT_TRUE(c.lineas.isEmpty());
    EXPECT_FALSE(c.memoria.has_value());

    // Only a line that begins with "MR " or "RE " is the memory or the re-entry value.
    raiz.escribe("c/kev/calcaudi.dat", "TOTAL MREC 4\r\nPRECIO RE 9\r\nMR 1E+15\r\nRE 2.5\r\nMRX\r\n");
    c = LeeCinta();
    // "MRX" has no blank after "MR", so it stays a tape line.
    EXPECT_EQ(c.lineas, QStringList({"TOTAL MREC 4", "PRECIO RE 9", "MRX"}));
    EXPECT_EQ(c.memoria, 1e15);
    EXPECT_EQ(c.reingreso, 2.5);
}

TEST_F(ArchivosHerramientas, AnfitrionEscritoLeidoYBorrado) {
    EXPECT_FALSE(LeeAnfitrion()); // missing: created empty, no host
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/calc_est.dat")));
    GrabaAnfitrion();
    EXPECT_EQ(raiz.lee("c/kev/calc_est.dat"), QByteArray(" 1 \r\n"));
    EXPECT_TRUE(LeeAnfitrion());
    struct {
        const char *contenido;
        bool anfitrion;
    } casos[] = {{" 1 \r\n", true}, {"1,0\r\n", true}, {"  1.0 ", true}, {" 0 \r\n", false},
                 {" 2 \r\n", false}, {"1\r\n", false}, {"x 1 \r\n", false}};
    // A comma is taken as the decimal point and blanks around the value are allowed, yet "1" with
    // no blank, " 2 " and a leading letter do not count as a host.
    for (auto c : casos) {
        raiz.escribe("c/kev/calc_est.dat", c.contenido);
        EXPECT_EQ(LeeAnfitrion(), c.anfitrion) << c.contenido;
    }
    BorraAnfitrion();
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/calc_est.dat")));
    BorraAnfitrion(); // already gone: no failure
}

TEST_F(ArchivosHerramientas, TipoDeGrafico) {
    EXPECT_EQ(LeeTipoGrafico(), 3); // a new file: the default, written back
    EXPECT_EQ(raiz.lee("c/kev/tipograf.dat"), valor(3));
    struct {
        float guardado;
        int leido;
        float queda;
    } casos[] = {{1, 1, 1}, {10, 10, 10}, {7, 7, 7}, {0, 3, 3}, {11, 3, 3}, {-2, 3, 3}, {2.6f, 3, 2.6f}, {float(qInf()), 3, 3}};
    for (auto c : casos) {
        raiz.escribe("c/kev/tipograf.dat", valor(c.guardado));
        EXPECT_EQ(LeeTipoGrafico(), c.leido) << c.guardado;
        EXPECT_EQ(leeValor("tipograf.dat", 1), c.queda) << c.guardado;
    }
    // Written with the lock taken on record 1, then read back through the same record.
    GrabaTipoGrafico(9);
    EXPECT_EQ(LeeTipoGrafico(), 9);
    EXPECT_EQ(SiguienteTipoGrafico(10), 1);
    EXPECT_EQ(SiguienteTipoGrafico(3), 4);
    EXPECT_EQ(TiposGrafico[9], 16);
    EXPECT_EQ(TiposGrafico[10], 14);
}

// The value axis keeps room beyond the greatest value, and beyond the least when it is negative; a
// chart of zeros, or of nothing, still has a range.
TEST(RangoDeValores, LugarMasAllaDeLosExtremos) {
    // With 10, 25 and 5 the least stays 0 and the room is 25 / 10 = 2.5, giving 0 to 27.5; with
    // -10 and 30 the span is 40, so 4 on each side gives -14 to 34.
    struct Caso {
        QList<double> valores;
        double minimo, maximo;
    } casos[] = {
        {{5, 5, 5}, 0, 5.5},
        {{10, 25, 5}, 0, 27.5},
        {{-3, -3}, -3.3, 0},
        {{-10, 30}, -14, 34},
        {{0, 0}, 0, 1},
        {{}, 0, 1},
    };
    for (const Caso &c : casos) {
        const RangoValores r = RangoDeValores(c.valores);
        EXPECT_DOUBLE_EQ(r.minimo, c.minimo) << c.valores.size();
        EXPECT_DOUBLE_EQ(r.maximo, c.maximo) << c.valores.size();
    }
}

// Days run from Sunday 1 to Saturday 7: 1 March 2024 is a Friday, 6, and 1 January 2000 a
// Saturday, 7.
TEST(CalendarioChico, DiaDeSemanaComoElCalendario) {
    EXPECT_EQ(DiaSemanaFecha(1, 3, 2024), 6);
    EXPECT_EQ(DiaSemanaFecha(1, 1, 2000), 7);
    // Every day from 1990 to 2100 checked against Qt's weekday, moved so that Sunday is 1.
    for (QDate d(1990, 1, 1); d.year() <= 2100; d = d.addDays(1)) {
        const int esperado = d.dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
        ASSERT_EQ(DiaSemanaFecha(d.day(), d.month(), d.year()), esperado) << d.toString().toStdString();
    }
}

TEST(CalendarioChico, MesesYCeldas) {
    EXPECT_EQ(DiasDelMes(2, 2000), 29);
    EXPECT_EQ(DiasDelMes(2, 2049), 28);
    EXPECT_EQ(DiasDelMes(2, 2100), 29); // no century rule, as the picker draws it
    EXPECT_EQ(DiasDelMes(4, 2024), 30);
    // A 31-day month that starts on a Saturday (March 2025) fills cells 6 to 36.
    EXPECT_EQ(CeldaDelDia(1, 3, 2025), 6);
    EXPECT_EQ(CeldaDelDia(31, 3, 2025), 36);

    struct {
        int mes, anio;
        bool atras;
        int mesLuego, anioLuego;
    } pasos[] = {{1, 1990, true, 12, 1990}, {12, 2050, false, 1, 2050}, {1, 2024, true, 12, 2023},
                 {12, 2024, false, 1, 2025}, {6, 2024, true, 5, 2024}, {1, 2095, true, 12, 2094},
                 {12, 2095, false, 1, 2095}};
    // Stepping past January or December changes the year, except where the table pins it: back
    // from January 1990 and forward from December 2050 or 2095 the month wraps within the same
    // year.
    for (auto p : pasos) {
        int m = p.mes, a = p.anio;
        p.atras ? RetrocedeMes(m, a) : AvanzaMes(m, a);
        EXPECT_EQ(m, p.mesLuego) << p.mes << "/" << p.anio;
        EXPECT_EQ(a, p.anioLuego) << p.mes << "/" << p.anio;
    }
}

TEST(CalendarioChico, TituloDelMes) {
    // With 1 the joining text is kept between month and year; with 2 it is dropped.
    EXPECT_EQ(TituloMesChico("Diciembre", " de", 2026, 1), "Diciembre de 2026");
    EXPECT_EQ(TituloMesChico("December", ",", 2026, 2), "December 2026");
}

TEST(CalendarioChico, FechasDadasYElegidas) {
    struct {
        const char *tag;
        bool fecha;
        int d, m, a;
        const char *largo;
    } casos[] = {{"29/02/24", true, 29, 2, 2024, "29/02/2024"}, {"15/06/95", true, 15, 6, 1995, "15/06/1995"},
                 {"10/10/90", true, 10, 10, 2090, "10/10/2090"}, {"01/01/91", true, 1, 1, 1991, "01/01/1991"},
                 {"31/12/00", true, 31, 12, 2000, "31/12/2000"}, {"31/04/24", true, 31, 4, 2024, "31/04/2024"},
                 {"15/13/24", false}, {"00/05/24", false}, {"ab/cd/ef", false}, {"1/5/2024", false},
                 {"15-06-95", false}, {"15/06/1995", false}, {"", false}, {" 5/06/95", false}};
    for (auto c : casos) {
        // Only the exact form dd/mm/yy is read; the day is checked from 1 to 31 whatever the
        // month, so 31/04/24 is read. Years 91 to 99 fall in the 1900s and 00 to 90 in the 2000s,
        // and 'tag' comes back with four-digit years.
        auto f = LeeFechaDada(c.tag);
        ASSERT_EQ(f.has_value(), c.fecha) << c.tag;
        if (!f) continue;
        EXPECT_EQ(f->dia, c.d) << c.tag;
        EXPECT_EQ(f->mes, c.m) << c.tag;
        EXPECT_EQ(f->anio, c.a) << c.tag;
        EXPECT_EQ(f->tag, c.largo) << c.tag;
    }
    // The chosen date goes out as dd/mm/yy, with zeros filling day, month and year to two digits.
    EXPECT_EQ(FechaElegida(5, 3, 2031), "05/03/31");
    EXPECT_EQ(FechaElegida(29, 12, 1999), "29/12/99");
    EXPECT_EQ(FechaElegida(1, 1, 2000), "01/01/00");
}
