// The day selection of the four-month calendar without widgets.
#include "reservations/dayselection.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
// Today 15 March 2024, March 2024 first.
SeleccionDias marzo() {
    // Order matters: borra also clears today's mark, so dibuja must come after it to put the mark
    // back on 15 March.
    SeleccionDias s;
    s.fijaHoy(15, 3, 2024);
    s.borra();
    s.dibuja(3, 2024);
    return s;
}
// Maps a date to its cell among the four 42-cell columns shown, or to -1 when the date is not
// shown.
int celda(const SeleccionDias &s, int d, int m, int a) { return CeldaDeFecha(s.columnas(), d, m, a); }
// The month defaults to April 2024, the second column. Each day is one click, and a second click
// on the same cell undoes it.
void elige(SeleccionDias &s, std::initializer_list<int> dias, int m = 4, int a = 2024) {
    for (int d : dias) s.click(celda(s, d, m, a));
}
// Scans every cell from 0 to UltimaCelda, so dates come out in calendar order, formatted dd/mm/yy.
QStringList elegidas(const SeleccionDias &s) {
    QStringList l;
    for (int k = 0; k <= UltimaCelda; ++k)
        if (s.visible(k) && s.estado(k) == EstadoCelda::Elegida) l << s.fecha(k);
    return l;
}
} // namespace

// Redrawing the same first month keeps a selection made before it, as the 3 April check shows.
TEST(SeleccionDias, DibujarMarcaHoySinTocarLoDemas) {
    SeleccionDias s = marzo();
    EXPECT_EQ(s.estado(celda(s, 15, 3, 2024)), EstadoCelda::Hoy);
    EXPECT_TRUE(s.columnaDeHoy(0));
    EXPECT_FALSE(s.columnaDeHoy(1));
    elige(s, {3});
    s.dibuja(3, 2024);
    EXPECT_EQ(elegidas(s), QStringList{"03/04/24"});
    // The click on today's selected cell gives back today's mark.
    const int hoy = celda(s, 15, 3, 2024);
    s.click(hoy);
    EXPECT_EQ(s.estado(hoy), EstadoCelda::Elegida);
    s.click(hoy);
    EXPECT_EQ(s.estado(hoy), EstadoCelda::Hoy);
}

// toma keeps the first run of consecutive selected days and clears the rest. For 5, 6 and 9 April
// it gives 05/04/24 to 06/04/24, 2 days, and drops 9 April. Today's cell bridges a run without
// being counted: 14 and 16 March give 14 to 16 but only 2 days.
TEST(SeleccionDias, TomarLaSeleccion) {
    struct Caso {
        const char *nombre;
        std::vector<std::pair<int, int>> dias; // day, month (2024)
        const char *inicio, *fin;
        int cantDias;
        QStringList quedan;
    } casos[] = {
        {"across the month end", {{30, 3}, {31, 3}, {1, 4}, {2, 4}}, "30/03/24", "02/04/24", 4,
         {"30/03/24", "31/03/24", "01/04/24", "02/04/24"}},
        {"a second run is cleared", {{5, 4}, {6, 4}, {9, 4}}, "05/04/24", "06/04/24", 2, {"05/04/24", "06/04/24"}},
        {"to the last day of the fourth month", {{29, 6}, {30, 6}}, "29/06/24", "30/06/24", 2, {"29/06/24", "30/06/24"}},
        {"today's mark inside a run", {{14, 3}, {16, 3}}, "14/03/24", "16/03/24", 2, {"14/03/24", "16/03/24"}},
        {"nothing selected", {}, "", "", 0, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        SeleccionDias s = marzo();
        for (auto [d, m] : c.dias) s.click(celda(s, d, m, 2024));
        const RangoElegido r = s.toma();
        EXPECT_EQ(r.inicio, c.inicio);
        EXPECT_EQ(r.fin, c.fin);
        EXPECT_EQ(r.cantDias, c.cantDias);
        EXPECT_EQ(elegidas(s), c.quedan);
    }
    // Today's mark behind the run is cleared with the rest.
    SeleccionDias s = marzo();
    elige(s, {10, 11}, 3);
    s.toma();
    EXPECT_EQ(s.estado(celda(s, 15, 3, 2024)), EstadoCelda::Normal);
}

TEST(SeleccionDias, TodoYUnir) {
    SeleccionDias s = marzo();
    // Today's month: from today on.
    RangoElegido r = s.todo(0);
    EXPECT_EQ(r.inicio, "15/03/24");
    EXPECT_EQ(r.fin, "31/03/24");
    EXPECT_EQ(s.estado(celda(s, 14, 3, 2024)), EstadoCelda::Normal);
    EXPECT_EQ(elegidas(s).size(), 17);
    // Again: back to normal and today's mark again.
    r = s.todo(0);
    EXPECT_TRUE(r.inicio.isEmpty());
    EXPECT_TRUE(elegidas(s).isEmpty());
    EXPECT_EQ(s.estado(celda(s, 15, 3, 2024)), EstadoCelda::Hoy);
    // Another month: all its days.
    r = s.todo(1);
    EXPECT_EQ(r.inicio, "01/04/24");
    EXPECT_EQ(r.fin, "30/04/24");

    // unir fills the gap between a column's selected days: 3 and 7 April become 3 to 7, five days.
    // Calling it again clears the column, and a single selected day stays as it is.
    s = marzo();
    elige(s, {3, 7});
    r = s.unir(1);
    EXPECT_EQ(elegidas(s).size(), 5);
    EXPECT_EQ(r.inicio, "03/04/24");
    EXPECT_EQ(r.fin, "07/04/24");
    EXPECT_EQ(r.cantDias, 5);
    s.unir(1);
    EXPECT_TRUE(elegidas(s).isEmpty());
    elige(s, {9});
    s.unir(1);
    EXPECT_EQ(elegidas(s), QStringList{"09/04/24"});
}

// marca selects the cells of a booking across the column boundary. diaNaranja restores the Hoy
// mark that borra removed.
TEST(SeleccionDias, MarcarLosDiasDeUnaReserva) {
    SeleccionDias s = marzo();
    s.marca(CeldasDeReserva(s.columnas(), 240330, 240402));
    EXPECT_EQ(elegidas(s), (QStringList{"30/03/24", "31/03/24", "01/04/24", "02/04/24"}));
    s.borra();
    EXPECT_TRUE(elegidas(s).isEmpty());
    EXPECT_EQ(s.estado(celda(s, 15, 3, 2024)), EstadoCelda::Normal); // the reset clears today's mark too
    s.diaNaranja();
    EXPECT_EQ(s.estado(celda(s, 15, 3, 2024)), EstadoCelda::Hoy);
}
