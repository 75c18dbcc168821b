// Print dialog probe: "tarvell" opens the first print dialog of a fresh process as a print command does
// (the printer made, Qt's questions of the print server asked, the dialog shown); "piso" opens Qt's own
// print dialog on a plain QPrinter, the floor: what Qt and the server cost without this system's code.
// Either prints "segundos: s", from just before the call to the dialog shown, and ends. "imprime" prints a
// few lines without a dialog, as the customer statistics do, and prints the time from the command to the job
// taken by the queue (the print's end). The server is the
// one CUPS_SERVER names. Built from this one source against the libraries of this tree, and of an earlier
// build folder (TARVELL_BENCH_ANTES), so that both are timed alike.
#include "base/window.h"
#include "shared/printing.h"

#include <QApplication>
#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv) {
    const bool piso = argc > 1 && std::strcmp(argv[1], "piso") == 0;
    QApplication app(argc, argv);
    QApplication::processEvents();
    using Reloj = std::chrono::steady_clock;
    double segundos = -1;
    Reloj::time_point inicio;
    auto muestra = [&](QDialog *d) {
        d->show();
        QApplication::processEvents();
        segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
        return int(QDialog::Rejected);
    };
    inicio = Reloj::now();
    if (argc > 1 && std::strcmp(argv[1], "imprime") == 0) {
        bool aviso = false;
        fijaManejadorModal([&aviso](QDialog *) {
            aviso = true;
            return int(QDialog::Rejected);
        });
        nombraTrabajo(QStringLiteral("Consumo de Clientes - 7 - FERNANDEZ MARIA"));
        FuenteImpresora();
        for (int i = 0; i < 40; ++i) impresora().Print(QStringLiteral("    %1 AGUA MINERAL               3.50").arg(i + 1));
        static_cast<void>(terminaImpresion()); // (an earlier build's returns nothing)
        segundos = !aviso ? std::chrono::duration<double>(Reloj::now() - inicio).count() : -1;
    } else if (piso) {
        QPrinter p(QPrinter::HighResolution);
        QPrintDialog d(&p);
        muestra(&d);
    } else {
        fijaManejadorModal(muestra);
        int copias = 1;
        dialogoImprimir(copias);
    }
    std::printf("segundos: %.6f\n", segundos);
    std::fflush(stdout);
    ::_exit(segundos < 0 ? 1 : 0);
}
