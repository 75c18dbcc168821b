#pragma once
// Printing the listing on show: the selected lines from the left margin, or every line as one block
// centred on the page (the font made smaller until the widest line fits). Both show the print
// dialog, print the company heading band once, and can be stopped between two lines.
#include <QList>
#include <QString>
#include <QStringList>

#include "viewer/texto_listado.h"

#include <functional>

// Shared with the window while a print runs: the window disables every command but the stop while
// 'imprimiendo' is set, and sets 'cancela' from the stop button, Esc and the close box.
struct EstadoImpresion {
    bool imprimiendo = false;
    bool cancela = false;
};

struct OpcionesImpresionVisor {
    QString fuente = QStringLiteral("Courier New"); // the list's font name and size
    double tamano = 10;
    QString encabezado;  // the company name, upper case
    QString encabezado2; // the second company line
    EstadoImpresion *estado = nullptr;
    // Runs once the print dialog was accepted, before anything is printed: the window hides its list
    // and shows its stop button then, so that the list is on show while the dialog is open.
    std::function<void()> alEmpezar;
    // Lets the window run between two lines (the default processes pending events).
    std::function<void()> dejaCorrer;
    // The stop question: true stops the print. The default asks Yes / No, No by default.
    std::function<bool()> preguntaParar;
    // Dictionary texts (the stop question); the default reads the program's dictionary.
    std::function<QString(int)> texto;
};

struct ResultadoImpresionVisor {
    bool sinMarcadas = false; // nothing selected: the window shows text 248 as a notice
    bool anulada = false;     // the print dialog was cancelled
    bool fallo = false;       // the printer failed: nothing more was drawn
    bool detenida = false;    // the operator stopped it
    QList<int> impresas;      // the rows printed (the selected ones lose their selection)
    double tamano = 0;        // the list's font size afterwards (the centred print may shrink it)
};

// The band colour of the heading: red 192, green 255, blue 255.
constexpr int ColorEncabezadoVisor = 0xFFFFC0;

ResultadoImpresionVisor ImprimeMarcados(const Lineas &lineas, const QList<int> &marcadas,
                                        const OpcionesImpresionVisor &opciones);
// The centred print of every line. It also opens centono.dat (created empty) as it always has.
ResultadoImpresionVisor ImprimeTodo(const Lineas &lineas, const OpcionesImpresionVisor &opciones);
