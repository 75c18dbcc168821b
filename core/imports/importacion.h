#pragma once
// The write steps of the customer and menu imports. Each takes the cut lines of the grid and its
// column map, checks every line and builds the new records in memory first (Prepara...); only after
// the check of their counts (ControlDe) it rewrites the files, whole or not at all also across a kill
// (imports/reescritura.h). A failed write puts the old bytes back and is thrown as an ErrorSistema
// naming the file. Every stored text goes through grabaCampo: a control character is stored as a blank.
#include "imports/grilla.h"

#include <QString>
#include <QStringList>

#include <optional>

// The code of a line: the number its piece reads as (blanks and control characters anywhere skipped,
// halves to even), which may lie beyond the base; none when it reads as no number, 0 or a negative
// one (blank, "-", a text): such a line goes by the counter.
std::optional<double> CodigoPieza(const QString &pieza);

// The record numbers of the lines: an explicit code in 1..maximo as it stands; a line without a code
// takes the next free number that no explicit code of the file uses; 0 for a line that is skipped (a
// code beyond maximo, which has no place in the base, or no free number left).
QList<int> NumerosRenglones(const QList<std::optional<double>> &codigos, int maximo);

struct ResultadoImportacion {
    int escritos = 0;  // records written from the file (a line replaced by a later one with its number is none)
    int saltados = 0;  // lines that hold something to store but are skipped: a code beyond the base, no number left
    int cantidad = 0;  // the count written to constant.dat (highest record written)
    int ilegibles = 0; // records written whose stored text holds a character the file could not give (as "?"),
                       // a line that a guess folded once for each line of the file in it
    int adivinados = 0; // lines of the file in the records written that a guess read (TablaLectura)
    // The first of those records as they will be stored: the number, then each text field the columns
    // give (customers) or the two names (menu), without their padding blanks, joined by " | ".
    QStringList muestras;
};
constexpr int MuestrasAdivinadas = 5;

// What an import would write, built once from the cut lines and the column map: the window checks
// its counts before anything is written, and the write takes its records as they stand.
struct ImportacionPreparada {
    enum class Tipo { Clientes, Menu } tipo = Tipo::Clientes;
    ResultadoImportacion cuenta;
    QByteArray registros; // the new clientes.d2, or the new menu.dat
    QList<bool> escrito;  // menu: the records that the file or the blanking sets, by number
};

// A line that would store nothing but blanks (a code and nothing else, blanks, NULs; for the menu, a
// record equal to an empty product) is no customer or product: it is passed over, takes no number and
// is counted nowhere.
// A line that a guess read as several lines of the file folded into one (RenglonesCortados::adivinados
// above 1) counts as each of them: in adivinados, in ilegibles when it holds a "?", and in saltados
// when it is not written (skipped, or nothing to store).
// Customers: every number 1..32700 that no line takes is blank; a line's number as NumerosRenglones
// over the lines that store something.
ImportacionPreparada PreparaClientes(const RenglonesCortados &renglones, const MapaColumnas &mapa);
// Menu: one product per line and empty records above the highest one up to record 2000.
ImportacionPreparada PreparaMenu(const RenglonesCortados &renglones, const MapaColumnas &mapa);

// The check before the write. An import that would write no record has no readable line: it is
// refused. One that would skip a line holding something, store a "?" for a character of the file, or
// store a line whose reading was a guess, is asked about, whatever their number; MasDeLaMitad tells
// when the skipped and "?" lines are more than half of its lines.
enum class ControlImportacion { Sigue, Pregunta, Rechaza };
ControlImportacion ControlDe(const ResultadoImportacion &r);
bool MasDeLaMitad(const ResultadoImportacion &r);

// The write of a prepared import, whole or not at all also across a kill (imports/reescritura.h).
// One that would write no record writes nothing: an import that reads nothing never empties a base.
// - Customers: clientes.d2 in DirClientes, CantClientes in record 1 of constant.dat, and, after a good
//   write, every consumption file evc<n>.dat (n 1..32700) of the data directory deleted.
// - Menu: menu.dat in DirMenu (records below the highest that the file does not use keep what they
//   held), CantProductos in record 3 of constant.dat; fprep.dat (DirMenu) and can_pl.d2 (DirMesas)
//   cleared.
ResultadoImportacion EscribeImportacion(const ImportacionPreparada &p);

// Prepared and written at once, without the check. With no column mapped nothing happens.
ResultadoImportacion ImportaClientesArchivo(const RenglonesCortados &renglones, const MapaColumnas &mapa);
ResultadoImportacion ImportaMenuArchivo(const RenglonesCortados &renglones, const MapaColumnas &mapa);
