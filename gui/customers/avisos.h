#pragma once
// What the customer windows show: the platform's plain message box and input box (through the modal
// seam, so tests can answer them), and RegistraError / AvisoDispositivo of the error log.
#include <QMessageBox>
#include <QString>

class QWidget;

// A plain message box; returns the button pressed.
int CajaMensaje(const QString &texto, QMessageBox::Icon icono = QMessageBox::NoIcon, const QString &titulo = {},
                QMessageBox::StandardButtons botones = QMessageBox::Ok);
// The input box: the answer, empty when cancelled.
QString CajaEntrada(const QString &pregunta, const QString &titulo = {});

// Appends the entry to turno.log and shows the error in red; a failure while showing is ignored.
void RegistraError(int numero, const QString &textoError, const QString &lugar, int idioma);
// The device-unavailable message, red.
void AvisoDispositivo(int idioma);
