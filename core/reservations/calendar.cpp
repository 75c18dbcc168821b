/*
 * Turns day/month/year dates into day numbers and weekdays, and lays out four consecutive month
 * columns of 42 cells each. It converts between calendar cells, the book's yymmdd float dates and
 * their dd/mm/yy texts. ColumnasDesde builds the columns that DiaDeCelda, CeldaDeFecha and
 * CeldasDeReserva then read. MuevePrimerMes picks the first month to show so that a booking's
 * start month comes into view.
 */
#include "calendar.h"

#include "platform/numbers.h"

#include <cmath>

double NumeroDeDia(int dia, int mes, int anio) {
    const double d = dia, m = mes, y = anio;
    // For example, 1 March 2024 gives 1 + 738760 + 62 - 3 + 506 - 15 = 739311, which DiaSemanaDe
    // turns into 6 (Friday).
    return d + 365 * y + 31 * (m - 1) - Int(0.4 * m + 2.3) + Int(y / 4) - Int(0.75 * (Int(y / 100) + 1));
}

double NumeroDeDiaEneFeb(int dia, int mes, int anio) {
    const double d = dia, m = mes, y = anio;
    return d + 365 * y + 31 * (m - 1) + Int((y - 1) / 4) - Int(0.75 * (Int((y - 1) / 100) + 1));
}

double NumeroDiaFecha(int dia, int mes, int anio) {
    return (mes == 1 || mes == 2) ? NumeroDeDiaEneFeb(dia, mes, anio) : NumeroDeDia(dia, mes, anio);
}

int DiaSemanaDe(double numeroDia) {
    // This is n mod 7, with a remainder of 0 read as 7: 739311 leaves 6.
    const int w = int(numeroDia - 7 * Int(numeroDia / 7));
    return w == 0 ? 7 : w;
}

int DiaSemanaFecha(int dia, int mes, int anio) { return DiaSemanaDe(NumeroDiaFecha(dia, mes, anio)); }

int DiaDeSemana(const QString &yymmdd) {
    const int anio = int(Val("20" + yymmdd.mid(0, 2)));
    const int mes = int(Val(yymmdd.mid(2, 2)));
    const int dia = int(Val(yymmdd.mid(4, 2)));
    return DiaSemanaFecha(dia, mes, anio);
}

int DiasDelMes(int mes, int anio) {
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Any year divisible by 4 is a leap year, so 2100 would get 29 days. A month outside 1..12
    // gives 0 days.
    if (mes == 2) return anio % 4 == 0 ? 29 : 28;
    return (mes >= 1 && mes <= 12) ? dias[mes - 1] : 0;
}

void MesSiguiente(int &mes, int &anio) {
    if (++mes > 12) {
        mes = 1;
        ++anio;
    }
}

void MesAnterior(int &mes, int &anio) {
    if (--mes < 1) {
        mes = 12;
        --anio;
    }
}

ColumnasCalendario ColumnasDesde(int mes, int anio) {
    ColumnasCalendario cols;
    for (int c = 0; c < 4; ++c) {
        ColumnaMes &col = cols[c];
        col.columna = c;
        col.mes = mes;
        col.anio = anio;
        col.primerDia = DiaSemanaFecha(1, mes, anio);
        col.dias = DiasDelMes(mes, anio);
        col.etiqueta = EtiquetaMes(mes, anio);
        // mes and anio are copies, so stepping them here leaves the caller's values alone;
        // December is followed by January of the next year.
        MesSiguiente(mes, anio);
    }
    return cols;
}

int DiaDeCelda(const ColumnasCalendario &columnas, int celda) {
    if (celda < 0 || celda > UltimaCelda) return 0;
    const ColumnaMes &col = columnas[celda / CeldasPorColumna];
    // In column 1 with the 1st on weekday 6, the first cell is 42 + 5 = 47, so cell 50 shows day
    // 4. Cells before day 1 or past the month's end give 0.
    const int dia = celda - col.primeraCelda() + 1;
    return (dia >= 1 && dia <= col.dias) ? dia : 0;
}

int ColumnaDeMes(const ColumnasCalendario &columnas, int mes, int anio) {
    for (const ColumnaMes &c : columnas)
        if (c.esMes(mes, anio)) return c.columna;
    return -1;
}

int CeldaDeFecha(const ColumnasCalendario &columnas, int dia, int mes, int anio) {
    const int c = ColumnaDeMes(columnas, mes, anio);
    if (c < 0 || dia < 1 || dia > columnas[c].dias) return -1;
    return columnas[c].celda(dia);
}

QString EtiquetaMes(int mes, int anio) {
    // Adding 100 before the second modulo keeps the two digits non-negative even for a negative
    // year.
    return Formato(mes, "00") + "/" + Formato(((anio % 100) + 100) % 100, "00");
}

QString TituloMes(const QString &nombreMes, int anio, int idioma) {
    // English has no "de" between the month and the year.
    return nombreMes + (idioma == 2 ? "" : " de") + Str(anio);
}

QString FechaLarga(const QString &nombreDia, int dia, const QString &nombreMes, int anio, int idioma) {
    if (idioma == 2) return "  " + nombreDia + ", " + nombreMes + Str(dia) + "," + Str(anio) + "  ";
    return "  " + nombreDia + "," + Str(dia) + " de " + nombreMes + " de" + Str(anio) + "  ";
}

float FechaNumero(int dia, int mes, int anio) { return float((anio % 100) * 10000 + mes * 100 + dia); }

QString TextoFecha(float yymmdd) {
    const QString t = Formato(yymmdd, "000000");
    // The number 240305 formats to "240305" and is rearranged to "05/03/24".
    return t.mid(4, 2) + "/" + t.mid(2, 2) + "/" + t.mid(0, 2);
}

Fecha PartesFecha(float yymmdd) {
    const QString t = Formato(yymmdd, "000000");
    Fecha f;
    f.dia = int(Val(t.mid(4, 2)));
    f.mes = int(Val(t.mid(2, 2)));
    f.anio = 2000 + int(Val(t.mid(0, 2)));
    return f;
}

bool FechaValida(float yymmdd) {
    // A free slot's 0, and any number of more than six digits, fails here before its parts are
    // read.
    if (!(yymmdd > 0 && yymmdd < 1000000)) return false;
    const Fecha f = PartesFecha(yymmdd);
    return f.mes >= 1 && f.mes <= 12;
}

float FechaDeTexto(const QString &ddmmyy) {
    // "05/03/24" gives the digits "240305", which read as the number 240305.
    return float(Val(ddmmyy.mid(6, 2) + ddmmyy.mid(3, 2) + ddmmyy.mid(0, 2)));
}

QString FechaDeCelda(int dia, const QString &etiqueta) { return Formato(dia, "00") + "/" + etiqueta; }

QString FechaGuiones(int dia, int mes, int anio) {
    return Formato(dia, "00") + "-" + Formato(mes, "00") + "-" + Formato(((anio % 100) + 100) % 100, "00");
}

std::optional<PasoCalendario> MuevePrimerMes(int primerMes, int primerAnio, float fechaIni) {
    if (!FechaValida(fechaIni)) return std::nullopt;
    const Fecha ini = PartesFecha(fechaIni);
    // Months are counted as year * 12 + month - 1, so comparing two months is a comparison of two
    // integers.
    const int objetivo = ini.anio * 12 + (ini.mes - 1);
    PasoCalendario p{primerMes, primerAnio, 0};
    auto clave = [](int mes, int anio) { return anio * 12 + (mes - 1); };
    while (clave(p.mes, p.anio) > objetivo) {
        MesAnterior(p.mes, p.anio);
        --p.pasos;
    }
    // For example, with January 2024 shown and a start in June 2024, the view moves to February,
    // then to March, where the fourth month (June) is no longer earlier. The result is March with
    // 2 steps.
    for (;;) {
        int m = p.mes, a = p.anio;
        for (int i = 0; i < 3; ++i) MesSiguiente(m, a);
        if (clave(m, a) >= objetivo) break;
        MesSiguiente(p.mes, p.anio);
        ++p.pasos;
    }
    return p;
}

std::vector<int> CeldasDeReserva(const ColumnasCalendario &columnas, float fechaIni, float fechaFin) {
    std::vector<int> celdas;
    if (!FechaValida(fechaIni)) return celdas;
    const QString ini = TextoFecha(fechaIni), fin = TextoFecha(fechaFin);
    // Columns are matched on the "mm/yy" tag text, and the first column carrying that tag wins.
    const QString mesIni = ini.mid(3, 5), mesFin = fin.mid(3, 5);
    int colIni = -1, colFin = -1;
    for (const ColumnaMes &c : columnas) {
        if (colIni < 0 && c.etiqueta == mesIni) colIni = c.columna;
        if (colFin < 0 && c.etiqueta == mesFin) colFin = c.columna;
    }
    if (colIni < 0 || colFin < 0) return celdas;
    const int diaIni = int(Val(ini.mid(0, 2))), diaFin = int(Val(fin.mid(0, 2)));
    // When the end column lies before the start column, nothing is marked. Middle months are
    // marked whole, because the limit of 31 is capped by each column's own day count.
    for (int c = colIni; c <= colFin; ++c) {
        const int desde = c == colIni ? diaIni : 1;
        const int hasta = c == colFin ? diaFin : 31;
        const ColumnaMes &col = columnas[c];
        for (int d = 1; d <= col.dias; ++d)
            if (d >= desde && d <= hasta) celdas.push_back(col.celda(d));
    }
    return celdas;
}
