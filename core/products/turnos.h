#pragma once
// The shift and cashier settings: the number of shifts (catt.dat, working directory), the cashier list
// cajeros.txt and the station options opc-caje.dat, both in DirTurno.
#include <QString>
#include <QStringList>

inline const char *ArchivoTurnos = "catt.dat";
inline const char *ArchivoCajeros = "cajeros.txt";
inline const char *ArchivoOpcionesCaja = "opc-caje.dat";
constexpr int LineasOpcionesCaja = 13;

// CantTurnos: record 1 of catt.dat; outside 1..4 (or not a number) 2 is written back and used.
// Rounded to the nearest whole number, halves to even.
int LeeCantTurnos();

// TurnoLocal: line 3 of c:\kevw.ini, "1" when the file or the line is missing.
QString LeeTurnoLocal();
// DirTurno: empty (the working directory) when TurnoLocal reads as 1, else the data directory taken
// on drive C followed by a backslash.
QString DirTurno(const QString &turnoLocal, const QString &dirDatos);

// The cashiers of DirTurno + cajeros.txt: lines not empty and without "'" (missing file: none).
// 'conComentarios' keeps the comment lines (the refill after an edit).
QStringList LeeCajeros(const QString &dirTurno, bool conComentarios = false);

// The stored values of opc-caje.dat, up to 13 (a missing file gives none): lines 1 and 2 whole,
// lines 3 to 13 as one delimited field (leading blanks skipped, up to a comma, quotes removed).
QStringList LeeOpcionesCaja(const QString &dirTurno);
// GrabaOpciones data side: the 13 values, one a line.
void GrabaOpcionesCaja(const QString &dirTurno, const QStringList &valores);

// Dictionary texts in one language through one open of the dictionary (each record read under its
// lock, waited for as every dictionary read), without trailing blanks; empty for a language outside 1..4.
QStringList TextosDiccionario(const QList<int> &numeros, int idioma);
