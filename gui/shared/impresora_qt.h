#pragma once
// The printer of the print system, as Qt drives it: its making (Qt's questions of the print server run on
// a thread of their own while the server answers), its drawing, and its job handed to the queue by the
// programs themselves and followed.
#include "printing.h"

#include <functional>
#include <memory>

class QPrinter;

class ImpresoraQt;
// The print system's printer under a printer of the system, for the print dialog; null for another one.
ImpresoraQt *comoImpresoraQt(Impresora &p);
QPrinter &printerDe(ImpresoraQt &p);
// The printers the print system offered as the printer was made.
const QStringList &instaladasDe(const ImpresoraQt &p);

// The printer of the system's own jobs ('lista': the printers a test installs; empty: the print system's).
std::unique_ptr<Impresora> impresoraReal(const std::function<QStringList()> &lista);
