#pragma once
// The day picker's calendar: day numbers and weekdays, the days of a month, the cells a month fills,
// the dates it takes and gives as dd/mm/yy, and its month steps.
#include <QString>

#include <optional>

// The day numbers, weekdays (1 Sunday) and days per month are the calendar's (reservations/calendar.h).
#include "reservations/calendar.h"

// The cell (0 to 41, 7 per row, Sunday first) of day s of the month.
inline int CeldaDelDia(int s, int m, int y) { return DiaSemanaFecha(1, m, y) - 2 + s; }

struct FechaDada {
    int dia, mes, anio;
    QString tag; // dd/mm/yyyy: the Tag the window keeps after reading it
};
// A given date dd/mm/yy: 8 characters, two digits each, "/" between, month 01 to 12, day 01 to 31.
// Years 91 to 99 are 1991 to 1999, 00 to 90 are 2000 to 2090. Anything else is no date.
std::optional<FechaDada> LeeFechaDada(const QString &tag);
// The date of a clicked day as dd/mm/yy.
QString FechaElegida(int dia, int mes, int anio);

// The month title: the month's name, the joiner (" de") and the year after one blank ("Marzo de 2024");
// in English (language 2) the month and the year alone ("March 2024").
QString TituloMesChico(const QString &nombreMes, const QString &enlace, int anio, int idioma);

// The month buttons: one month back or forth; the year moves only within 1990 to 2050.
void RetrocedeMes(int &mes, int &anio);
void AvanzaMes(int &mes, int &anio);
