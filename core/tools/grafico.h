#pragma once
// The chart viewer's stored chart type: record 1 of tipograf.dat in the data directory, shared by both
// programs and every station on the same data.
#include <QList>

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

// The value axis of a chart of these values: from the least (0 at most) to the greatest (0 at least),
// with a tenth of the span as room beyond the greatest value, and beyond the least when it is below 0,
// so that no value is drawn on the plot's border (a line of equal values stays in sight).
struct RangoValores {
    double minimo = 0, maximo = 1;
};
RangoValores RangoDeValores(const QList<double> &valores);
