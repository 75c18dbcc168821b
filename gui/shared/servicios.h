#pragma once
// The windows and hand-offs of one part of the system that another part opens. Each is defined by the
// module that owns it.
#include "tools/grafico.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// --- Desk tools (gui/tools) ---
// The desk calculator, not modal: writes calc_est.dat (the host flag, " 1 ") and shows the calculator
// without waiting. The calculator keeps the host flag of the program that opened it, so closing it only
// hides it, whatever the other program's calculator did with the shared file meanwhile.
void MuestraCalculator();
// The chart viewer Graficar, modal and maximised: one row per label and value (a row without a value,
// as a blank cell, draws no point). 'titulo' sets the chart's title and 'leyenda' switches the chart's
// own legend; left unset, each keeps what the last caller or the operator gave it. 'omitidas': rows the
// caller left out for the chart's limit, which its note counts as 'que'.
struct FilaGrafico {
    QString etiqueta;
    std::optional<double> valor;
};
void MuestraGrafico(const QList<FilaGrafico> &filas, const std::optional<QString> &titulo = std::nullopt,
                    const std::optional<bool> &leyenda = std::nullopt, qsizetype omitidas = 0,
                    Omitidos que = Omitidos::Renglones);
// The day picker CaleChiq, modal: 'fecha' dd/mm/yy marks that day and shows its month (unset: the month
// last shown, as it was); 'titulo' is the window's caption (unset: as it was). Gives the clicked day as
// dd/mm/yy (years 91-99 are 1991-1999, 00-90 are 2000-2090), "" when the operator cancelled.
QString EligeDia(const std::optional<QString> &fecha = std::nullopt,
                 const std::optional<QString> &titulo = std::nullopt);

// --- Customers (gui/customers) ---
// The customer lookup BuscaCliente. 'codigo' is the main window's customer field: not empty, it is
// looked up directly as a customer number (the customer options preset to the search by code);
// empty, the customer options are shown and the chosen search runs.
struct ClienteBuscado {
    bool aprobado = false;  // a customer was approved (false: cancelled, or only a list was shown)
    int numero = 0;         // its number
    QStringList campos;     // the customer window's Text1(0) .. Text1(11): the eleven fields, then the number
};
// What the lookup takes from the main window: its start-up date as dd-mm-yy (the birthday list's
// heading), its back colour (given to the customer options), and its wait of n seconds, run after
// each showing of the options (empty: EsperaSegundos).
struct DesdePrincipal {
    QString fechaHoy;
    QColor fondo;
    std::function<void(int)> espera;
};
ClienteBuscado BuscaCliente(const QString &codigo, const DesdePrincipal &principal);

// --- Products and configuration (gui/products) ---
QString EligeRubros();                       // the category window's Tag afterwards ("Aprueba" when saved)
void EditaProducto(const QString &codigo);   // the product window at that code ("1" with no line selected)
QString EditaConfiguracion();                // the configuration window's Tag afterwards ("cambio")

// --- Imports from a fixed-width text file (the import grid) ---
// The full path of the chosen file; the import window decides whether anything is imported.
void ImportaClientes(const QString &ruta);
void ImportaMenu(const QString &ruta);

// --- The hand-off to the listing viewer Lunde (gui/viewer/handoff) ---
enum class EstadoVisor { Maximizada, Normal };
// The host path of an exchange file ("texto", "ver", "borra") in this program's private exchange folder
// (outside the drives: the system's path mapping refuses it).
QString ArchivoIntercambio(const QString &nombre);
// Writes the listing to texto whole (Windows-1252, CR LF).
void EscribeTexto(const QStringList &lineas);
void EscribeTextoBytes(const QByteArray &bytes); // the file's bytes, lines already ended by CR LF
// Starts the viewer on texto (already written) and returns at once. 'tecla' is "", "-" or "+" (the
// viewer's font one step smaller or larger). False when the viewer could not be started; the caller
// tells the operator (a red message).
bool MuestraListado(EstadoVisor estado, const QString &tecla);
// The chosen line ("nada" when none) of a choose request.
QString EligeRenglon();
// The answer of a delete request: the lines marked (empty when none or when the viewer could not be
// started) and, when the viewer gave them, the places of their rows in the listing, line by line.
struct BorradosElegidos {
    QStringList lineas;
    QStringList filas;
    qint64 visor = 0; // the viewer's process, which stays open after its answer until the operator ends it
};
// 'fechas': the first and last start date the listing holds ("yymmdd-yymmdd"), for the name of its export.
BorradosElegidos EligeBorrados(const QString &fechas = {});
// Runs 'paso' once that viewer has ended (at once when it is not running), while the windows go on
// answering: what the main window says then is not opened over the viewer's own box.
void AlTerminarVisor(qint64 pid, std::function<void()> paso);
