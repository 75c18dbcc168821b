#pragma once
// The reservation listings handed to the viewer: the reservation line, the day listing, the period
// report, the deletion listing, and the freeing of the slots that the viewer hands back.
#include "calendar.h"
#include "reservationbook.h"

#include <QString>
#include <QByteArray>
#include <QStringList>

#include <array>
#include <functional>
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

// Asks the system for huge pages over the whole 2 MB pages within n bytes at p (a hint).
void PaginasGrandes(void *p, size_t n);

// A listing as the viewer reads it from texto: Windows-1252 text, each line ended by CR LF. The large
// listings are built here as bytes, so that they hold no string per line.
class TextoSalida {
public:
    void reserva(qsizetype bytes);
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
    qsizetype largo() const { return usado_; } // bytes written so far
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

// A reservation line of the deletion listing: where it lies in texto and the slot it was written from.
struct RenglonBorrado {
    qsizetype inicio = 0; // its first byte in texto
    int largo = 0;        // its bytes, CR LF apart
    int casilla = 0;
    quint64 huella = 0;   // HuellaReserva of the slot as listed
};

// Deletion listing: every slot with a start date, in start-date order, grouped by start date. What
// the operator marks is found by its line: each line's slot is held beside the listing.
struct ListadoBorrado {
    int casillas = 0;     // N as read at the start
    int conFecha = 0;     // slots with a start date (the count Label6 shows during the wait)
    std::vector<RenglonBorrado> renglones; // the reservation lines, in listing order
    TextoSalida texto;    // empty when no slot has a start date
    QString fechas;       // "yymmdd-yymmdd": the first and last start date listed, when every one is a date
    QByteArrayView renglon(const RenglonBorrado &r) const {
        return QByteArrayView(texto.bytes()).sliced(r.inicio, r.largo);
    }
};
ListadoBorrado ArmaListadoBorrado(const TextosListado &t);

// The lines that came back in borra (each a listed line with one blank in front), each taken to its
// own listed line. 'filas' is the viewer's second answer, when it gave one: for each line of borra, in
// the same order, the place of its row in the listing as the viewer loaded it (1 for texto's first
// line). When it agrees with borra (as many places as lines, each place holding that very line), each
// line is the line at its place, so that a marked line among equal ones frees its own slot. Otherwise
// each line is taken by its bytes, and only where that names one slot: marked lines whose bytes more
// listed lines share are left as they were and counted apart (every one of equal lines marked takes
// them in listing order). A line's slot is freed only while it still holds what was listed. A marked
// line that frees nothing (its slot changed or freed meanwhile, or a line with a reservation's start
// that matches no listed line) is left as it was; head lines, rules, counts and empty lines are no
// reservation and are passed over.
struct ResultadoBorrado {
    std::vector<int> liberadas; // the slots freed, in the order of borra
    int sinBorrar = 0;          // marked lines that freed nothing
    int gemelas = 0;            // marked lines left because equal lines were listed and no place told them apart
};
// The notice after a deletion that left marked lines as they were: %1 is their number (the first text
// for several, the second for one).
constexpr int TextoNoBorradas = 3061;
constexpr int TextoNoBorradaUna = 3281;
constexpr int TextoGemelas = 3450;
constexpr int TextoGemelaUna = 3451;
ResultadoBorrado LiberaBorrados(const QStringList &borra, const ListadoBorrado &listado, const QStringList &filas = {});
// The one notice of a deletion, from the texts of a language: what was left as it was, each count in
// its own sentence; empty when everything marked was freed.
QString AvisoBorrado(const ResultadoBorrado &r, const std::function<QString(int)> &texto);
