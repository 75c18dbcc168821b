#pragma once
// The day selection of the four-month calendar without widgets: the state of each of the 168 cells
// (not selected, selected, today's mark), the cell click, "Todo", "Unir", the today mark and the
// taking of the selection as a date range. The window paints the cells from it.
#include "calendar.h"

#include <array>

enum class EstadoCelda { Normal, Elegida, Hoy };

// What taking the selection gives: the first run of selected days.
struct RangoElegido {
    QString inicio, fin; // dd/mm/yy; both empty when no day is selected
    int cantDias = 0;    // selected days of the run (today's mark inside it does not count)
};

class SeleccionDias {
public:
    SeleccionDias();

    // DibujaMeses: the four columns from month/year; today's cell gets its mark, no other cell changes.
    void dibuja(int mes, int anio);
    void fijaHoy(int dia, int mes, int anio);
    const ColumnasCalendario &columnas() const { return columnas_; }

    EstadoCelda estado(int celda) const { return celdas_[size_t(celda)]; }
    void fija(int celda, EstadoCelda e) { celdas_[size_t(celda)] = e; }
    bool visible(int celda) const { return DiaDeCelda(columnas_, celda) > 0; }
    int dia(int celda) const { return DiaDeCelda(columnas_, celda); }
    // The date of a cell: day "00", "/", its column's mm/yy.
    QString fecha(int celda) const;
    // The column shows today's month of today's year (its title carries today's colour).
    bool columnaDeHoy(int columna) const;

    // BorraSeleccion: every cell, hidden ones included, not selected.
    void borra();
    // The operator's click on a cell.
    void click(int celda);
    // DiaNaranja: in each column of today's month, today's visible cell gets the mark.
    void diaNaranja();
    // Taking the selection: the first run (hidden cells and today's mark do not break it); when a
    // not-selected cell ends it, every cell from there on becomes not selected.
    RangoElegido toma();
    // "Todo" of column i: flips its visible days (from today in today's month); today's mark again when
    // the last flip cleared; returns the date range of the whole calendar's first run (no cell changes).
    RangoElegido todo(int columna);
    // "Unir" of column i: fills from its first to its last selected cell, or clears that span when it is
    // already closed; then takes the selection and marks today.
    RangoElegido unir(int columna);
    // The days of a shown reservation (LeeReserva) selected.
    void marca(const std::vector<int> &celdas);

private:
    ColumnasCalendario columnas_{};
    std::array<EstadoCelda, UltimaCelda + 1> celdas_{};
    int diaHoy_ = 0, mesHoy_ = 0, anioHoy_ = 0;
};
