#pragma once
// The chart viewer's stored chart type: record 1 of tipograf.dat in the data directory, shared by both
// programs and every station on the same data.
#include <array>

inline const char *ArchivoTipoGrafico = "tipograf.dat";
constexpr int TipoGraficoDefecto = 3; // three-dimensional lines
constexpr int CantTiposGrafico = 10;

// Chart-type code of each position 1 to 10 (index 0 unused).
constexpr std::array<int, CantTiposGrafico + 1> TiposGrafico = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 16, 14};

// The position in use, 1 to 10. A missing file is created; a value that is not a position (0 in a new
// file, or anything out of range) becomes the default and is written back. A lock held elsewhere on
// the record is waited for.
int LeeTipoGrafico();
void GrabaTipoGrafico(int posicion);
// The position after 'posicion': one up, from 10 back to 1.
inline int SiguienteTipoGrafico(int posicion) { return posicion >= CantTiposGrafico ? 1 : posicion + 1; }
