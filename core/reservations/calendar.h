#pragma once
// Day arithmetic of the four-month calendar and the dates of the reservation book.
// Years are four-digit unless a name says otherwise; weekdays run 1 (Sunday) to 7 (Saturday).
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Day number of a date of March to December (NumeroDeDia) and of January or February
// (NumeroDeDiaEneFeb), in double precision as the calendar computes them.
double NumeroDeDia(int dia, int mes, int anio);
double NumeroDeDiaEneFeb(int dia, int mes, int anio);
// The rule that fits the month.
double NumeroDiaFecha(int dia, int mes, int anio);
// Weekday of a day number: n - 7 * Int(n / 7), 0 read as 7.
int DiaSemanaDe(double numeroDia);
int DiaSemanaFecha(int dia, int mes, int anio);
// DiaDeSemana: weekday of a date written as six digits yymmdd (years 20yy).
int DiaDeSemana(const QString &yymmdd);

// Days of a month; February has 29 days when the year divided by 4 is whole (no century rule).
int DiasDelMes(int mes, int anio);
// One month forward / back, across the year end.
void MesSiguiente(int &mes, int &anio);
void MesAnterior(int &mes, int &anio);

constexpr int CeldasPorColumna = 42;
constexpr int UltimaCelda = 167; // 168 day cells, four columns of six weeks

// One month column of the calendar.
struct ColumnaMes {
    int columna = 0;     // 0..3, left to right
    int mes = 1;         // 1..12
    int anio = 2000;     // four digits
    int primerDia = 1;   // weekday of the 1st (1 = Sunday)
    int dias = 31;       // days of the month
    QString etiqueta;    // the title's Tag "mm/yy"

    // Cell of day d: 42c + (w - 1) + (d - 1).
    int celda(int dia) const { return CeldasPorColumna * columna + (primerDia - 1) + (dia - 1); }
    int primeraCelda() const { return celda(1); }
    int ultimaCeldaDelMes() const { return celda(dias); }
    bool esMes(int m, int a) const { return mes == m && anio == a; }
};
using ColumnasCalendario = std::array<ColumnaMes, 4>;

// DibujaMeses data side: the four columns starting at month/year (after 12 comes month 1 of the next year).
ColumnasCalendario ColumnasDesde(int mes, int anio);
// The day shown in a cell, 0 for a hidden cell.
int DiaDeCelda(const ColumnasCalendario &columnas, int celda);
// The cell of a date among the four columns, -1 when its month is not shown.
int CeldaDeFecha(const ColumnasCalendario &columnas, int dia, int mes, int anio);
// Column (0..3) that shows month/year, -1 when none does.
int ColumnaDeMes(const ColumnasCalendario &columnas, int mes, int anio);

// Title Tag of a month: month "00", "/", last two digits of the year ("03/24").
QString EtiquetaMes(int mes, int anio);
// Title caption: month name, " de" and the year after one blank ("Marzo de 2024"); in English (language
// 2) no " de" ("March 2024").
QString TituloMes(const QString &nombreMes, int anio, int idioma = 1);
// Today's long date between two blanks at each side: "  Martes, 5 de Marzo de 2024  "; in English
// (language 2) "  Tuesday, March 5, 2024  ".
QString FechaLarga(const QString &nombreDia, int dia, const QString &nombreMes, int anio, int idioma = 1);

// Dates of the reservation book: the number yymmdd (years 20yy) in a 4-byte float.
struct Fecha {
    int dia = 0, mes = 0, anio = 0; // anio four digits (2000 + yy)
};
// (year mod 100) * 10000 + month * 100 + day.
float FechaNumero(int dia, int mes, int anio);
// The parts of a yymmdd number (anio = 2000 + yy).
Fecha PartesFecha(float yymmdd);
// A real date for the calendar: month 1..12 and day 1..31 (a free slot's 0 is none).
bool FechaValida(float yymmdd);
// dd/mm/yy of a yymmdd number: the number with mask "000000", characters 5-6, 3-4, 1-2; 0 shows 00/00/00.
QString TextoFecha(float yymmdd);
// yymmdd of a dd/mm/yy text: characters 7-8, 4-5 and 1-2 joined and read as a number.
float FechaDeTexto(const QString &ddmmyy);
// The date of a day cell: its day "00", "/", the column title's Tag: 5 under 03/24 gives "05/03/24".
QString FechaDeCelda(int dia, const QString &etiqueta);
// dd-mm-yy of a date (FechaHoyTexto).
QString FechaGuiones(int dia, int mes, int anio);

// Bringing a reservation's start month into view (LeeReserva): from the first month shown, the first
// month after stepping back while the first month is later than the start month, then forward while
// the fourth month is earlier. Empty when the start date is 0 or not a real month: the calendar
// does not move and no day is marked.
struct PasoCalendario {
    int mes = 1, anio = 2000; // first month to show
    int pasos = 0;            // months moved: negative back ("<<"), positive forward (">>")
};
std::optional<PasoCalendario> MuevePrimerMes(int primerMes, int primerAnio, float fechaIni);
// The cells of a reservation's days among the columns shown: only when both the start month and the
// end month are shown; every visible day from the start day to the end day, in cell order. Empty for a
// start date that is 0 or not a real month.
std::vector<int> CeldasDeReserva(const ColumnasCalendario &columnas, float fechaIni, float fechaFin);
