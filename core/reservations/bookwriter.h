#pragma once
// The writer side of the reservation book reservas.dat: taking a slot for a new booking, writing a
// shown slot back, freeing a slot. Every step that decides on a slot holds the lock that keeps other
// stations from deciding on the same one.
#include "reservationbook.h"

// A new booking: under the lock of record 1, from the read of the slot count to the write of the
// booking, the first free slot is taken, or N + 1 is appended (record 1 then holds N + 1, its other
// bytes those of the last record read: slot N, or the old header when N was 0). Every field of the
// booking is written except Libre1 and Libre2, which keep the taken slot's own bytes (after an append,
// those of slot N). N is read as escaneo::cantidad says, so a damaged count never hides slots from
// the search, and the slot written is one whose key was read free under its lock.
struct CasillaTomada {
    int casilla = 0;        // the slot written
    int casillas = 0;       // N after the booking
    bool agregada = false;  // a new slot was appended (the browse label then shows N)
};
CasillaTomada TomaCasilla(const RegReserva &reserva);

// Writing a shown slot back (modify mode). Under the slot's lock the slot is read again; the booking
// is written only when the slot still holds, in every field, the record that was shown. Libre1 and
// Libre2 keep the slot's own bytes.
enum class ResultadoGrabacion {
    Grabada,
    SinCasilla,  // no slot was shown (0), or the number lies outside the slots
    Cambiada,    // another station changed or freed the slot since it was shown
};
ResultadoGrabacion GrabaCasilla(int casilla, const RegReserva &mostrada, const RegReserva &reserva);

// Freeing a slot: under its lock, when start, end and customer still match, those three fields become 0
// and the rest of the slot stays. False when the slot no longer matches (or lies outside the slots).
bool LiberaCasilla(int casilla, float fechaIni, float fechaFin, float cliente);
// Freeing a slot that a listing showed: under its lock, only while its record is still the one listed
// (HuellaReserva of its bytes). False when it changed (or lies outside the slots).
bool LiberaCasillaListada(int casilla, quint64 huella);
