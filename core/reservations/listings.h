#pragma once
// The reservation listings handed to the viewer: the reservation line, the day listing, the period
// report, the deletion listing, and the freeing of the slots that the viewer hands back.
#include "calendar.h"
#include "reservationbook.h"

#include <QString>
#include <QByteArray>
#include <QStringList>

#include <array>
#include <vector>

// The texts the listings are made of (the main window's Leyenda entries and dictionary texts).
struct TextosListado {
    QString titulo;       // 2988, in upper case
    QString fechaListado; // 865
    QString fechaHoy;     // FechaHoyTexto, dd-mm-yy
    QString columnas;     // 3011
    QString reserva;      // 2977
    QString tipo1, tipo2; // Leyenda 1 and 2 (2968, 2969)
    QString cantidad;     // Leyenda 3 (595)
    QString reservas;     // Leyenda 4 (3012)
    QString nota;         // Leyenda 5 (2984)
    QString total;        // Leyenda 6 (596)
    QString fecha;        // 606: day heading of the period report
    QString delPeriodo;   // 2989
    QString marque;       // 3009: second line of the deletion listing
    std::array<QString, 8> nombreDia; // 1 = Sunday .. 7

    // The texts from the dictionary in a language (what the main window holds after its start-up).
    static TextosListado delDiccionario(int idioma, const QString &fechaHoy);

    QString linea() const { return QString(120, '-'); } // the rule
    QString cabeza() const { return columnas + QString(10, ' ') + reserva; }
    QString cuenta(int n) const { return cantidad + " " + QString::number(n) + " " + reservas; }
    QString lineaFecha() const { return fechaListado + " " + fechaHoy; }
};

// A listing as the viewer reads it from texto: Windows-1252 text, each line ended by CR LF. The large
// listings are built here as bytes, so that they hold no string per line.
class TextoSalida {
public:
    void reserva(qsizetype bytes) { b_.reserve(bytes); }
    void agrega(const QString &linea);
    void agrega(QByteArrayView linea);
    void agrega(const QByteArray &linea) { agrega(QByteArrayView(linea)); }
    // A line written in place: 'abre' gives room for up to 'maximo' bytes (its CR LF apart), 'cierra'
    // ends the line where the writing stopped.
    char *abre(qsizetype maximo);
    void cierra(char *fin);
    // 'tamano' bytes holding 'lineas' whole lines (each ended by CR LF), written by the caller.
    char *bloque(qsizetype tamano, int lineas);

    int size() const { return cantidad_; }
    bool isEmpty() const { return cantidad_ == 0; }
    const QByteArray &bytes() const;
    QStringList lineas() const; // decoded, one per CR LF

private:
    mutable QByteArray b_; // written up to usado_; the room after it is cut off when the bytes are taken
    qsizetype usado_ = 0;
    int cantidad_ = 0;
};

// A customer's fields that the reservation line shows, as stored (25 characters each).
struct FichaRenglon {
    QString nombre, direccion, telefonos;
};

// RenglonReserva: start and end dd/mm/yy, customer number in 6 columns, name, address, phones, type.
QString RenglonReserva(const RegReserva &r, const FichaRenglon &ficha, const TextosListado &t);

// The slot number of a chosen day-listing line: the number after its last "|" (from the start of the
// line when it holds none); 0 when there is no positive number.
int CasillaDeRenglon(const QString &renglon);

// Day listing: every slot whose FechaIni <= dia <= FechaFin, each line ending in "|" and its slot.
struct ListadoDia {
    int casillas = 0;   // N as read; 0: nothing was listed and texto stays as it is
    int cantidad = 0;   // lines listed (the count that Label6 shows)
    TextoSalida texto;  // texto (only when casillas > 0)
};
ListadoDia ArmaListadoDia(float diaYymmdd, const TextosListado &t);

// Period report over desde..hasta (six-digit yymmdd texts within one month shown in column).
struct GrillaMes {
    ColumnaMes columna;             // the month column of the range
    QString titulo;                 // the caption of its month title
    std::array<QString, 7> cabezas; // the captions of its weekday heads, Sunday first
};
struct ListadoPeriodo {
    bool hayDias = false;  // a slot starts in the range: texto is written (else text 1448, texto untouched)
    bool escrito = false;  // a reservation line was written: show the viewer (else text 1448)
    int total = 0;
    TextoSalida texto;
};
ListadoPeriodo ArmaListadoPeriodo(const QString &desde, const QString &hasta, const GrillaMes &grilla,
                                  const TextosListado &t);
// Line 5 of the period report: the month title centred over the grid.
QString TituloCentrado(const QString &titulo);

// A slot with a start date as the deletion listing read it.
struct CasillaListada {
    int casilla = 0;
    float ini = 0, fin = 0, cliente = 0;
    qint16 tipo = 0;
    bool listada = false; // start, end and customer above 0: it has a line
    quint64 huella = 0;   // HuellaReserva of the slot as listed (0 when it has no line)
};

// Deletion listing: every slot with a start date, in start-date order, grouped by start date.
struct ListadoBorrado {
    int casillas = 0;     // N as read at the start
    int conFecha = 0;     // slots with a start date (the count Label6 shows during the wait)
    std::vector<CasillaListada> claves; // the slots with a start date, in slot order
    TextoSalida texto;   // empty when no slot has a start date
    // List2: "yymmdd ssssss" for each slot with a start date, in ascending text order.
    QStringList textoClaves() const;
};
ListadoBorrado ArmaListadoBorrado(const TextosListado &t);

// The key of a returned reservation line: start, end and customer.
struct ClaveReserva {
    float ini = 0, fin = 0, cliente = 0;
};
// The lines of borra that are reservation lines (start read as a number above 0), as keys.
std::vector<ClaveReserva> ClavesDeBorrado(const QStringList &lineas);

// For each key in turn, frees the first listed slot that holds it and still holds what was listed (a
// slot freed or found changed for one key is not taken again for the next). A key that frees nothing
// (its slot was changed or freed meanwhile, or it names no listed slot) is a line left as it was.
struct ResultadoBorrado {
    std::vector<int> liberadas; // the slots freed, in the order freed
    int sinBorrar = 0;          // keys that freed nothing
};
// The notice after a deletion that left marked lines as they were; %1 is their number.
constexpr int TextoNoBorradas = 3061;
ResultadoBorrado LiberaBorrados(const std::vector<ClaveReserva> &claves, const ListadoBorrado &listado);
