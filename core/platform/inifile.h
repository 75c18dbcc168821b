#pragma once
// Profile files of [Section] key=value lines (the WIN.INI stand-in is win.ini in the drive-C folder).
#include <QString>

QString leeIni(const QString &ruta, const QString &seccion, const QString &clave);
void grabaIni(const QString &ruta, const QString &seccion, const QString &clave, const QString &valor);

// The WIN.INI stand-in of this workstation.
QString rutaWinIni();
