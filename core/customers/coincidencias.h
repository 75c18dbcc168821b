#pragma once
// The rules of the match list: which line can be picked, and which is selected when it opens.
#include <QString>
#include <QStringList>

// At least 6 characters with a digit among its first five.
bool LineaElegible(const QString &linea);
// The first line whose leading number is above 0; -1 when none.
int PrimeraLineaDeDatos(const QStringList &lineas);
