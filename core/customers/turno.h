#pragma once
// The error log turno.log of the customer windows (five lines per entry) and the texts of the two
// reports: the red error message and the device-unavailable message.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

inline const char *ArchivoTurno = "turno.log";

// The station and cashier name of the shift window; until that window installs its own, the design
// text of its cashier box.
QString NombreCajero();
void fijaNombreCajero(std::function<QString()> nombre);

// One entry, five lines ended by CR LF, in Windows-1252.
QByteArray EntradaTurno(const QDateTime &cuando, const QString &cajero, int numero, const QString &textoError,
                        const QString &lugar, int idioma);
// Appends bytes to a text file in one write (O_APPEND), creating it: entries of stations appending at
// once never interleave.
void AgregaEnUnaEscritura(const QString &ruta, const QByteArray &bytes);
// Appends an entry to turno.log in the current directory in one write (creating the file).
void AgregaTurno(int numero, const QString &textoError, const QString &lugar, int idioma);

// The red message of RegistraError, and the device message of AvisoDispositivo (lines by CR LF).
QString MensajeRegistraError(int numero, const QString &textoError, const QString &lugar, int idioma);
QString MensajeAvisoDispositivo(int idioma);
// The message box text of a failed load or save of the customer window (1384 loader, 1383 save) and
// of the selection's scan (1385).
QString MensajeErrorCliente(int numero, const QString &textoError, int lugar, int idioma);
