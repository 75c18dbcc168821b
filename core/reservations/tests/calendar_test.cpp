#include "reservations/calendar.h"

#include <QDate>

#include <gtest/gtest.h>

TEST(Calendario, NumeroDeDiaYDiaDeSemana) {
    EXPECT_DOUBLE_EQ(NumeroDiaFecha(1, 1, 2024), 739251);
    EXPECT_DOUBLE_EQ(NumeroDiaFecha(1, 3, 2024), 739311);
    struct Caso {
        const char *yymmdd;
        int semana;
    };
    const Caso casos[] = {
        {"240101", 2}, {"240301", 6}, {"240315", 6}, {"240229", 5}, {"240228", 4}, {"250101", 4},
        {"250228", 6}, {"250301", 7}, {"000101", 7}, {"000229", 3}, {"000301", 4}, {"231231", 1},
        {"050105", 4}, {"991231", 5},
    };
    for (const Caso &c : casos) EXPECT_EQ(DiaDeSemana(c.yymmdd), c.semana) << c.yymmdd;
}

TEST(Calendario, DiaDeSemanaCoincideConElCalendarioReal) {
    // Every day of 2000 to 2100 (the century rule holds from March 2100 on).
    for (QDate d(2000, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        const int esperado = d.dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
        ASSERT_EQ(DiaSemanaFecha(d.day(), d.month(), d.year()), esperado) << d.toString().toStdString();
    }
}

TEST(Calendario, DiasDelMes) {
    EXPECT_EQ(DiasDelMes(2, 2024), 29);
    EXPECT_EQ(DiasDelMes(2, 2025), 28);
    EXPECT_EQ(DiasDelMes(2, 2100), 29); // every fourth year, no century exception
    EXPECT_EQ(DiasDelMes(2, 2000), 29);
    EXPECT_EQ(DiasDelMes(4, 2025), 30);
    EXPECT_EQ(DiasDelMes(12, 2025), 31);
}

TEST(Calendario, CuatroColumnasAlCambiarDeAnio) {
    const ColumnasCalendario c = ColumnasDesde(12, 2024);
    const int meses[4][2] = {{12, 2024}, {1, 2025}, {2, 2025}, {3, 2025}};
    const char *tags[4] = {"12/24", "01/25", "02/25", "03/25"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].columna, i);
        EXPECT_EQ(c[i].mes, meses[i][0]);
        EXPECT_EQ(c[i].anio, meses[i][1]);
        EXPECT_EQ(c[i].etiqueta, tags[i]);
    }
    EXPECT_EQ(c[2].dias, 28);
    int m = 1, a = 2025;
    MesAnterior(m, a);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(a, 2024);
    MesSiguiente(m, a);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(a, 2025);
}

TEST(Calendario, CeldasDeLosDias) {
    // March 2025 starts on a Saturday: days 1..31 in cells 6..36 of its column.
    const ColumnasCalendario mar = ColumnasDesde(3, 2025);
    EXPECT_EQ(mar[0].primerDia, 7);
    EXPECT_EQ(mar[0].primeraCelda(), 6);
    EXPECT_EQ(mar[0].ultimaCeldaDelMes(), 36);
    // February 2026 starts on a Sunday: cells 0..27, the last two rows empty. As the second column: 42..69.
    const ColumnasCalendario ene = ColumnasDesde(1, 2026);
    EXPECT_EQ(ene[1].primeraCelda(), 42);
    EXPECT_EQ(ene[1].ultimaCeldaDelMes(), 69);
    // Day d of column c is 42c + (w - 1) + (d - 1): 15 April 2026 (April starts on a Wednesday).
    EXPECT_EQ(CeldaDeFecha(ene, 15, 4, 2026), 126 + 3 + 14);
    EXPECT_EQ(CeldaDeFecha(ene, 1, 5, 2026), -1); // not shown
    EXPECT_EQ(CeldaDeFecha(ene, 31, 4, 2026), -1); // no such day
    for (int celda = 0; celda <= UltimaCelda; ++celda) {
        const int d = DiaDeCelda(mar, celda);
        if (d == 0) continue;
        const ColumnaMes &col = mar[celda / 42];
        EXPECT_EQ(CeldaDeFecha(mar, d, col.mes, col.anio), celda);
    }
    EXPECT_EQ(DiaDeCelda(mar, 5), 0);
    EXPECT_EQ(DiaDeCelda(mar, 37), 0);
    EXPECT_EQ(DiaDeCelda(mar, 6), 1);
    // No day ever lies in the last five cells of a column.
    for (int anio = 2000; anio <= 2100; ++anio)
        for (int mes = 1; mes <= 12; ++mes) EXPECT_LE(ColumnasDesde(mes, anio)[0].ultimaCeldaDelMes(), 36);
}

TEST(Calendario, TitulosYFechas) {
    EXPECT_EQ(EtiquetaMes(3, 2024), "03/24");
    EXPECT_EQ(EtiquetaMes(1, 2100), "01/00");
    EXPECT_EQ(TituloMes("Marzo", 2024), "Marzo de 2024");
    EXPECT_EQ(TituloMes("Diciembre", 2026, 1), "Diciembre de 2026");
    EXPECT_EQ(TituloMes("December", 2026, 2), "December 2026");
    EXPECT_EQ(FechaLarga("Martes", 5, "Marzo", 2024), "  Martes, 5 de Marzo de 2024  ");
    EXPECT_EQ(FechaLarga("Martes", 5, "Marzo", 2024, 1), "  Martes, 5 de Marzo de 2024  ");
    EXPECT_EQ(FechaLarga("Tuesday", 5, "March", 2024, 2), "  Tuesday, March 5, 2024  ");
    EXPECT_EQ(FechaLarga("Thursday", 31, "December", 2026, 2), "  Thursday, December 31, 2026  ");
    EXPECT_FLOAT_EQ(FechaNumero(15, 3, 2005), 50315.0f); // five digits: the year 05 loses its zero
    EXPECT_FLOAT_EQ(FechaNumero(5, 1, 2005), 50105.0f);
    EXPECT_EQ(TextoFecha(50315), "15/03/05");
    EXPECT_EQ(TextoFecha(0), "00/00/00");
    EXPECT_EQ(TextoFecha(991231), "31/12/99");
    EXPECT_FLOAT_EQ(FechaDeTexto("15/03/05"), 50315.0f);
    EXPECT_FLOAT_EQ(FechaDeTexto("31/12/99"), 991231.0f);
    EXPECT_EQ(FechaDeCelda(5, "03/24"), "05/03/24");
    EXPECT_EQ(FechaGuiones(5, 1, 2005), "05-01-05");
    const Fecha f = PartesFecha(50315);
    EXPECT_EQ(f.dia, 15);
    EXPECT_EQ(f.mes, 3);
    EXPECT_EQ(f.anio, 2005);
    EXPECT_TRUE(FechaValida(240315));
    EXPECT_FALSE(FechaValida(0));
    EXPECT_FALSE(FechaValida(241315)); // month 13
    EXPECT_FALSE(FechaValida(240015)); // month 0
    EXPECT_FALSE(FechaValida(-240315));
}

TEST(Calendario, LlevarElMesDeUnaReservaALaVista) {
    struct Caso {
        int mes, anio;  // first month shown
        float ini;      // start date
        int pasos, nuevoMes, nuevoAnio;
    };
    const Caso casos[] = {
        {4, 2024, 240115, -3, 1, 2024},  // three months before the first one: three steps back
        {1, 2024, 240720, 3, 4, 2024},   // after the fourth: forward until it is the fourth
        {1, 2024, 240410, 0, 1, 2024},   // shown: no step
        {11, 2024, 250203, 0, 11, 2024}, // shown across the year end
        {11, 2024, 250303, 1, 12, 2024},
        {1, 2025, 241231, -1, 12, 2024},
        {6, 2024, 50315, -231, 3, 2005},
    };
    for (const Caso &c : casos) {
        const auto p = MuevePrimerMes(c.mes, c.anio, c.ini);
        ASSERT_TRUE(p.has_value()) << c.ini;
        EXPECT_EQ(p->pasos, c.pasos) << c.ini;
        EXPECT_EQ(p->mes, c.nuevoMes) << c.ini;
        EXPECT_EQ(p->anio, c.nuevoAnio) << c.ini;
    }
    // A start date of 0 or of no real month moves nothing (it would step without end).
    EXPECT_FALSE(MuevePrimerMes(1, 2024, 0).has_value());
    EXPECT_FALSE(MuevePrimerMes(1, 2024, 241315).has_value());
    EXPECT_FALSE(MuevePrimerMes(1, 2024, 240015).has_value());
}

TEST(Calendario, DiasMarcadosDeUnaReserva) {
    const ColumnasCalendario c = ColumnasDesde(1, 2024); // January starts on a Monday, February on a Thursday
    EXPECT_EQ(CeldasDeReserva(c, 240128, 240202), (std::vector<int>{28, 29, 30, 31, 46, 47}));
    EXPECT_EQ(CeldasDeReserva(c, 240310, 240310), (std::vector<int>{84 + 5 + 9}));
    // Across a whole month in between: all of February.
    EXPECT_EQ(CeldasDeReserva(c, 240131, 240301).size(), 1u + 29u + 1u);
    EXPECT_TRUE(CeldasDeReserva(c, 240420, 240502).empty()); // end month not shown
    EXPECT_TRUE(CeldasDeReserva(c, 231230, 240102).empty()); // start month not shown
    EXPECT_TRUE(CeldasDeReserva(c, 0, 0).empty());           // a free slot
    EXPECT_TRUE(CeldasDeReserva(c, 241315, 240120).empty()); // no real month
}
