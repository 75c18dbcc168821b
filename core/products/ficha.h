#pragma once
// The product card's data side: one product of menu.dat with its VAT percentage (iva-prod.dat) and the
// product count CantProductos (constant.dat record 3), all in DirMenu; the category list of the card
// (rub_men2.dat in the working directory); the first free code; and the boxes read back into a record.
#include "product.h"

#include <QString>
#include <QStringList>

#include <array>

inline const char *ArchivoIvaProducto = "iva-prod.dat";

// The number at the start of a box: blanks, tabs and line ends are skipped wherever they stand
// ("1 250.5" is 1250.5), a "," ends the number; 0 when there is none.
double LeeNumeroCaja(const QString &texto);
// A whole number from a box, rounded (halves to even); a value that is not a number or lies outside
// minimo..maximo gives 'defecto'.
int LeeEnteroCaja(const QString &texto, int minimo, int maximo, int defecto);

// A code of the card: 1..1999; anything else (0, "", a text, a larger number) is 1.
int CodigoFicha(const QString &texto);

// CantProductos as the card uses it: LeeCantProductos, at most 1999.
int LeeCantProductosFicha();

RegProducto LeeProducto(int codigo);
float LeeIvaProducto(int codigo);

// The card's category list: the lines of rub_men2.dat in file order, without empty lines and lines that
// hold "'". A missing file gives an empty list.
QStringList LeeListaRubrosFicha();

// The nine boxes of the card: ticket name, invoice name, category, group, four prices, VAT.
using CamposFicha = std::array<QString, 9>;

// What the boxes show for a product: names without trailing blanks (the ticket name in capitals), the
// category line at position Rubro (empty outside the list), the group 1..5 as its digit (else empty),
// prices and VAT in the general number form.
CamposFicha CamposDeProducto(const RegProducto &p, float iva, const QStringList &rubros);

// The record the boxes give. The category is the position of the category line the box shows (the
// first line equal to it, trailing blanks aside); a typed number is taken as a position itself. The
// group is the number of the box's first two characters. Out-of-range whole numbers become 0, prices
// that are not finite 4-byte values become 0. The reserved fields come from 'anterior'.
RegProducto ProductoDeCampos(const CamposFicha &c, const QStringList &rubros, const RegProducto &anterior);
float IvaDeCampos(const CamposFicha &c);

// GrabaFicha data side: writes the product and its VAT record and raises CantProductos to the code when
// it is higher than the count as CantidadProductos takes it, holding the lock of the count from its read
// to its write. Returns that count, or the code when it was raised.
int GrabaProducto(int codigo, const RegProducto &p, float iva);

// BuscaCodigoLibre: the lowest code 1..cantProductos (at most 1999) whose ticket name is blank or was
// never written, a last record cut short never; when there is none, cantProductos + 1, at most 1999.
int BuscaCodigoLibre(int cantProductos);
