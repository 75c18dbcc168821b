#pragma once
// The booking transaction of the main window: the checks of a new or changed booking, its
// confirmation questions, the voucher and the deposit receipt, the stored record, and the approval as
// a whole, which takes the window's inputs and returns what the window shows afterwards.
#include "bookwriter.h"
#include "reservationbook.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The booking boxes and choices as the approval reads them from the window.
struct CamposReserva {
    std::array<QString, 7> texto; // Text1(0..6): start, end, customer, amount, deposit, note, room/table
    int tipo = 1;                 // 1 when the first type's option is selected, else 2
    int producto = 0;             // product code of the selected line, 0 with none
    QString renglon;              // the selected product line as the list shows it, empty with none
    bool comprobante = false;     // voucher box
    bool recibo = false;          // deposit receipt box
    int cantDias = 0;             // CantDias
};

// What the questions and documents take from the window besides the boxes.
struct TextosReserva {
    int idioma = 1;
    // Captions of Label1(4), (5), (6), (7), (21) and of the card's Label1(10), (11), (13).
    QString capInicio, capFin, capCliente, capImporte, capSena, capDireccion, capLocalidad, capTelefonos;
    std::array<QString, 2> nombreTipo;  // the captions of the two type options
    std::array<QString, 12> ficha;      // the customer card Text2(0..11)
    QString hoy;                        // today's long date (Label7(0))
    QString sangria = QString(5, ' ');  // Sangria
    QString mascaraImporte = "0.00";
    QString simboloMoneda;
};

// Messages of the approval. Kinds as the message window shows them.
enum class Gravedad { Ninguna, Aviso, Advertencia, Error };
struct Aviso {
    Gravedad gravedad = Gravedad::Ninguna;
    int texto = 0;        // dictionary text
    QString detalle;      // appended after a blank when not empty
    explicit operator bool() const { return gravedad != Gravedad::Ninguna; }
};

// Texts added for the safe forms of the approval.
constexpr int TextoReservaCambiada = 3051; // the shown slot was changed or freed at another station
constexpr int TextoCopiaFallida = 3052;    // a backup copy failed (the file's name follows)
constexpr int TextoVisorNoIniciado = 3114; // the viewer could not be started (the booking is saved)

// The unit price as its product line shows it (rounded to the amount mask), and the amount of a
// booking: days x that price in 4-byte floating point, formatted as the amount box shows it.
float PrecioMostrado(float precio, const QString &mascaraImporte);
float ImporteReserva(int cantDias, float precio, const QString &mascaraImporte);

// The date checks of a date pair as typed dd/mm/yy: each exactly 8 characters, month 1..12, day 1..31,
// year at least 2 (2974); end not before start (2972); with 'hoy' above 0, neither before it (3000).
Aviso ChequeaFechas(const QString &inicio, const QString &fin, float hoy);
// New mode's checks before the selection is taken again: at least six boxes hold text (2973), then
// the dates.
Aviso ChequeaNueva(const CamposReserva &c, float hoy);

// The booking in its stored form (Libre1 and Libre2 are the writer's).
RegReserva ArmaReserva(const CamposReserva &c);

// The confirmation questions, lines joined by CR LF.
QString PreguntaNueva(const CamposReserva &c, const TextosReserva &t);
QString PreguntaCambios(const std::array<QString, 7> &anteriores, const std::array<QString, 7> &ahora, int idioma);

// Centring blanks before a title of length L: (50 - L) / 2 to the nearest whole number, halves to even.
int BlancosCentrado(int largo);
// The voucher and the deposit receipt, line by line.
QStringList Comprobante(const CamposReserva &c, const TextosReserva &t);
QStringList ReciboSena(const CamposReserva &c, const TextosReserva &t);
// The documents the approval writes: the voucher when asked for, then the receipt when asked for and
// the deposit is not 0.
QStringList Documentos(const CamposReserva &c, const TextosReserva &t);

// What the approval needs the window (or a test) to do at its steps.
struct PasosAprobacion {
    // New mode, step 7: the product choice runs again (selection taken again, amount recomputed);
    // returns the boxes as they now stand.
    std::function<CamposReserva()> retomaSeleccion;
    // The confirmation: the answer (empty when cancelled). 'cambios' asks with the alert and stop sign.
    std::function<QString(const QString &pregunta, bool cambios)> pregunta;
    // Writes texto whole (empty when there is no document).
    std::function<void(const QStringList &lineas)> escribeTexto;
    // Starts the viewer on texto; false when it could not be started.
    std::function<bool()> muestraListado;
};

struct ResultadoAprobacion {
    Aviso aviso;               // to show afterwards, if any
    bool grabada = false;      // the booking was written; the window returns to new mode
    bool declinada = false;    // the question was not answered yes
    CasillaTomada casilla;     // new mode: the slot taken
};

// New mode (after the ready frame and the customer-button checks). Nothing is written unless every
// check passed on what will be stored and the operator answered yes.
ResultadoAprobacion ApruebaNueva(const CamposReserva &campos, float hoy, const TextosReserva &t, PasosAprobacion &p);
// Modify mode: the dates are checked (past dates allowed), the slot shown must be a slot, and it is
// written only while it still holds what was shown. With no product line selected the booking keeps
// the product it had.
ResultadoAprobacion ApruebaCambios(const CamposReserva &campos, const std::array<QString, 7> &anteriores,
                                   int reservaMostrada, const RegReserva &mostrada, const TextosReserva &t,
                                   PasosAprobacion &p);
