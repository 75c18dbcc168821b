#pragma once
// The write steps of the customer and menu imports. Each takes the cut lines of the grid and its
// column map, checks every line and builds the new records in memory first; only then it rewrites
// the files, whole or not at all also across a kill (imports/reescritura.h). A failed write puts the
// old bytes back and is thrown as an ErrorSistema naming the file.
#include "imports/grilla.h"

#include <QString>
#include <QStringList>

#include <optional>

// The code of a line: none for a blank piece, else the number it reads as (blanks anywhere skipped,
// halves to even), which may lie out of range.
std::optional<double> CodigoPieza(const QString &pieza);

// The record numbers of the lines: an explicit code in 1..maximo as it stands; a line without a code
// takes the next free number that no explicit code of the file uses; 0 for a line that is skipped (a
// code out of range, or no free number left).
QList<int> NumerosRenglones(const QList<std::optional<double>> &codigos, int maximo);

struct ResultadoImportacion {
    int escritos = 0;  // lines written
    int saltados = 0;  // lines skipped: code outside the range, or no number left
    int cantidad = 0;  // the count written to constant.dat (highest record written)
};

// Customers: clientes.d2 in DirClientes rebuilt (every number 1..32700 not written from the file is
// blank), CantClientes in record 1 of constant.dat, and, after a good write, every consumption file
// evc<n>.dat (n 1..32700) of the data directory deleted. With no column mapped nothing happens.
ResultadoImportacion ImportaClientesArchivo(const QStringList &renglones, const MapaColumnas &mapa);

// Menu: menu.dat in DirMenu gets one product per line and empty records above the highest one up to
// record 2000; CantProductos in record 3 of constant.dat; fprep.dat (DirMenu) and can_pl.d2 (DirMesas)
// cleared. Records below the highest that the file does not use keep what they held.
ResultadoImportacion ImportaMenuArchivo(const QStringList &renglones, const MapaColumnas &mapa);

