#pragma once
// The desk calculator's three files in the data directory, shared by the calculators of both programs:
// ubicalc.dat (the window's place), calcaudi.dat (the tape, the memory and the re-entry value) and
// calc_est.dat (the host flag its opener writes).
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

inline const char *ArchivoUbicacion = "ubicalc.dat";
inline const char *ArchivoCinta = "calcaudi.dat";
inline const char *ArchivoAnfitrion = "calc_est.dat";

// The stored left and top in twips; none when the top is 0 (no place stored).
std::optional<QPointF> LeeUbicacion();
void GrabaUbicacion(QPointF izquierdaArriba);
// A place kept on the screen: the whole window visible when it fits, its top left corner otherwise.
QPointF AcotaUbicacion(QPointF lugar, QSizeF ventana, QSizeF pantalla);

struct CintaGuardada {
    QStringList lineas;
    std::optional<double> memoria;   // from the "MR " line
    std::optional<double> reingreso; // from the "RE " line
};
// The saved tape (created empty when missing; a file of 10 bytes or less holds nothing). Only a line
// that begins with "MR " or "RE " gives the memory or the re-entry value; every other line is tape.
CintaGuardada LeeCinta();
// Rewritten whole: the tape lines, "MR " and the memory, "RE " and the re-entry value; an empty tape
// leaves the file empty.
void GrabaCinta(const QStringList &lineas, double memoria, double reingreso);

// The opener's part: calc_est.dat replaced by the one line " 1 " (5 bytes with CR LF).
void GrabaAnfitrion();
// Whether calc_est.dat says the calculator has a host: longer than 3 bytes and its first field 1.
// A missing file is created empty.
bool LeeAnfitrion();
// The closing's part: the file deleted; a missing file is no failure.
void BorraAnfitrion();

// The program's one pseudo-random sequence in [0, 1), never seeded from the clock.
double Rnd();
// The colour theme 1 to 5 that a draw r chooses.
int TemaDe(double r);
