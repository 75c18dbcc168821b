#include "dayselection.h"

// Columns for January 2000 give fecha, dia and visible something to read before the first dibuja.
SeleccionDias::SeleccionDias() {
    celdas_.fill(EstadoCelda::Normal);
    columnas_ = ColumnasDesde(1, 2000);
}

void SeleccionDias::fijaHoy(int dia, int mes, int anio) {
    diaHoy_ = dia;
    mesHoy_ = mes;
    anioHoy_ = anio;
}

void SeleccionDias::dibuja(int mes, int anio) {
    columnas_ = ColumnasDesde(mes, anio);
    // Only a column showing today's month is touched, and only when today's day exists in it.
    for (int c = 0; c < 4; ++c)
        if (columnaDeHoy(c) && diaHoy_ >= 1 && diaHoy_ <= columnas_[size_t(c)].dias)
            celdas_[size_t(columnas_[size_t(c)].celda(diaHoy_))] = EstadoCelda::Hoy;
}

QString SeleccionDias::fecha(int celda) const {
    return FechaDeCelda(dia(celda), columnas_[size_t(celda / CeldasPorColumna)].etiqueta);
}

bool SeleccionDias::columnaDeHoy(int columna) const { return columnas_[size_t(columna)].esMes(mesHoy_, anioHoy_); }

void SeleccionDias::borra() { celdas_.fill(EstadoCelda::Normal); }

void SeleccionDias::click(int celda) {
    EstadoCelda &e = celdas_[size_t(celda)];
    if (e == EstadoCelda::Elegida) {
        // Unselecting gives back today's mark on today's cell, so two clicks leave it as drawn; a
        // marked cell clicked becomes selected.
        e = columnaDeHoy(celda / CeldasPorColumna) && dia(celda) == diaHoy_ ? EstadoCelda::Hoy : EstadoCelda::Normal;
    } else {
        e = EstadoCelda::Elegida;
    }
}

void SeleccionDias::diaNaranja() {
    for (int c = 0; c < 4; ++c) {
        if (!columnaDeHoy(c)) continue;
        // The first visible cell with today's day takes the mark whatever its state, a selected
        // one included.
        for (int n = CeldasPorColumna * c; n < CeldasPorColumna * (c + 1); ++n)
            if (visible(n) && dia(n) == diaHoy_) {
                celdas_[size_t(n)] = EstadoCelda::Hoy;
                break;
            }
    }
}

RangoElegido SeleccionDias::toma() {
    RangoElegido r;
    int ultima = -1;
    for (int n = 0; n <= UltimaCelda; ++n) {
        if (!visible(n)) continue;
        const EstadoCelda e = celdas_[size_t(n)];
        // Cells before the first selected one are skipped; after it a Hoy cell neither counts nor
        // ends the run. Example: selected, Hoy, selected, Normal gives cantDias 2, fin at the
        // third cell, and clears from the fourth on.
        if (ultima < 0) {
            if (e == EstadoCelda::Elegida) {
                r.inicio = fecha(n);
                r.cantDias = 1;
                ultima = n;
            }
            continue;
        }
        if (e == EstadoCelda::Elegida) {
            ++r.cantDias;
            ultima = n;
        } else if (e == EstadoCelda::Normal) {
            // The run ends here: a second selection and a today mark behind it are cleared.
            r.fin = fecha(ultima);
            for (int m = n; m <= UltimaCelda; ++m) celdas_[size_t(m)] = EstadoCelda::Normal;
            return r;
        }
    }
    if (ultima >= 0) r.fin = fecha(ultima);
    return r;
}

RangoElegido SeleccionDias::todo(int i) {
    const int primera = CeldasPorColumna * i, tope = CeldasPorColumna * (i + 1);
    int desde = primera;
    if (columnaDeHoy(i)) {
        // Today's month: the days before today are left as they are.
        for (int n = primera; n < tope; ++n)
            if (visible(n) && dia(n) == diaHoy_) {
                desde = n;
                break;
            }
    }
    bool ultimaLimpia = false, alguna = false;
    for (int n = desde; n < tope; ++n) {
        if (!visible(n)) continue;
        EstadoCelda &e = celdas_[size_t(n)];
        // A today mark is not Elegida, so it flips to selected; ultimaLimpia follows only the last
        // visible cell flipped.
        e = e == EstadoCelda::Elegida ? EstadoCelda::Normal : EstadoCelda::Elegida;
        ultimaLimpia = e == EstadoCelda::Normal;
        alguna = true;
    }
    if (alguna && ultimaLimpia) diaNaranja();
    // The dates again from the whole calendar: the run ends before the first visible cell that is not
    // selected.
    RangoElegido r;
    int ini = -1, fin = -1;
    // Unlike toma, a today mark ends this run.
    for (int n = 0; n <= UltimaCelda; ++n) {
        if (!visible(n)) continue;
        const bool elegida = celdas_[size_t(n)] == EstadoCelda::Elegida;
        if (ini < 0) {
            if (elegida) ini = fin = n;
        } else if (elegida) {
            fin = n;
        } else {
            break;
        }
    }
    if (ini >= 0) {
        r.inicio = fecha(ini);
        r.fin = fecha(fin);
    }
    return r;
}

RangoElegido SeleccionDias::unir(int i) {
    int primera = -1, ultima = -1, cantidad = 0;
    for (int n = CeldasPorColumna * i; n < CeldasPorColumna * (i + 1); ++n) {
        if (celdas_[size_t(n)] != EstadoCelda::Elegida) continue;
        if (primera < 0) primera = n;
        ultima = n;
        ++cantidad;
    }
    if (cantidad >= 2) {
        // Hidden cells count as well. Example: cells 10 and 13 selected give cantidad 2 against a
        // span of 4, so 10..13 are filled; 10, 11, 12 give 3 against 3, so that span is cleared.
        const EstadoCelda e = cantidad == ultima - primera + 1 ? EstadoCelda::Normal : EstadoCelda::Elegida;
        for (int n = primera; n <= ultima; ++n) celdas_[size_t(n)] = e;
    }
    RangoElegido r = toma();
    diaNaranja();
    return r;
}

// Numbers outside 0..UltimaCelda are skipped, and cells not listed keep their state.
void SeleccionDias::marca(const std::vector<int> &celdas) {
    for (int n : celdas)
        if (n >= 0 && n <= UltimaCelda) celdas_[size_t(n)] = EstadoCelda::Elegida;
}
