#pragma once
// Scans of clientes.d2 from record 1 to a bound: one range lock over what they read, a reused buffer,
// and only the fields each scan needs decoded. Texts are compared by character code (case-sensitive).
#include "clientes.h"

#include <QString>
#include <QStringList>

#include <functional>

// The 83-character line of a customer in the selection and birthday lists: the number right-aligned
// in 5, then Nombre, Direccion and Telefonos (25 stored characters each), separated by one blank.
QString RenglonCliente(int n, const RegCliente &r);
// The 94-character line of the customer master list.
QString RenglonMaestro(int n, const RegCliente &r);

// The phone as sought: the typed text without its first "-", then without the first "." of that.
QString TelefonoBuscado(const QString &tecleado);
// The lowest customer up to 'hasta' whose Telefonos, with its first "-" or else its first "." removed,
// contains the sought phone; 0 when none.
int BuscaTelefono(const QString &tecleado, int hasta);
// The lowest customer whose Observ contains the barcode; 0 when none.
int BuscaCodigoBarras(const QString &codigo, int hasta);

// The selection's scan: a RenglonCliente line for every customer whose Nombre, Direccion or Telefonos
// contains the text, appended to 'renglones' as they are found (so a failure keeps what was found).
// 'progreso' is told the record number at every multiple of 50. Returns the number of matches.
int SeleccionaClientes(const QString &texto, int hasta, QStringList &renglones,
                       const std::function<void(int)> &progreso = {});

// The birthday list of a day "dd/mm": four heading lines, a line per customer whose Cumple contains
// the day, the count and the closing lines. 'fechaHoy' is the date shown in the heading (dd-mm-yy).
QStringList ListaCumpleanios(const QString &ddmm, int hasta, int idioma, const QString &fechaHoy);

// The customer master list of customers whose Nombre starts with 'letra': heading, lines in record
// order, and the totals (lines listed, customers in use, capacity, free numbers). A record is in use
// unless its stored name is 25 blanks; one never written, also past the file's end, is in use.
QStringList ListadoMaestro(QChar letra, int hasta, int idioma);
