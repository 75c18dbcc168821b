#pragma once
// The windows and hand-offs of one part of the system that another part opens. Each is defined by the
// module that owns it; servicios_pendientes.cpp holds the ones not built yet.
#include <QString>
#include <QStringList>

// --- Desk tools (gui/tools) ---
// The desk calculator, not modal. It reads its host flag from calc_est.dat at each activation.
void MuestraCalculator();

// --- Customers (gui/customers) ---
// The customer lookup BuscaCliente. 'codigo' is the main window's customer field: not empty, it is
// looked up directly as a customer number (the customer options preset to the search by code);
// empty, the customer options are shown and the chosen search runs.
struct ClienteBuscado {
    bool aprobado = false;  // a customer was approved (false: cancelled, or only a list was shown)
    int numero = 0;         // its number
    QStringList campos;     // the customer window's Text1(0) .. Text1(11): the eleven fields, then the number
};
ClienteBuscado BuscaCliente(const QString &codigo);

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
// Starts the viewer on texto (already written) and returns at once. 'tecla' is "", "-" or "+" (the
// viewer's font one step smaller or larger). False when the viewer could not be started; the caller
// tells the operator (a red message).
bool MuestraListado(EstadoVisor estado, const QString &tecla);
// The chosen line ("nada" when none) of a choose request.
QString EligeRenglon();
// The lines marked in a delete request (empty when none or when the viewer could not be started).
QStringList EligeBorrados();
