#pragma once
// The printer of the print system: the queue and its paper as the server describes them, the job drawn into
// a PDF file of that paper (Qt's printer only once a print dialog opens, when Qt asks the server its own
// questions) and handed to the queue by the programs themselves, and followed.
#include "printing.h"

#include <functional>
#include <memory>

class QPrinter;

class ImpresoraQt;
// The print system's printer under a printer of the system, for the print dialog; null for another one.
ImpresoraQt *comoImpresoraQt(Impresora &p);
// Qt's printer for the print dialog: Qt asks the print server, unbounded, as it is made at the first call.
QPrinter &printerDe(ImpresoraQt &p);
// The print dialog was accepted: the job goes to the queue or the file it chose.
void aceptadoElDialogo(ImpresoraQt &p);
// The printers the print system offered as the printer was made.
const QStringList &instaladasDe(const ImpresoraQt &p);

// The printer of the system's own jobs ('lista': the printers a test installs; empty: the print system's).
std::unique_ptr<Impresora> impresoraReal(const std::function<QStringList()> &lista);
