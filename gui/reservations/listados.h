#pragma once
// The main window's listing commands through the viewer: the day listing (Command11), the period
// report (Command12) and the deletion (Command16).
class VentanaTarvell;
struct TextosListado;
struct ListadoBorrado;

// What the day listing and the deletion say when asked for while the other one's viewer waits for the
// operator's answer: which listing waits.
inline constexpr int TextoEsperaBorrado = 3453;
inline constexpr int TextoEsperaDia = 3454;

// ListaDia: every reservation covering the selected day; the line the operator chooses is loaded.
void ListaDia(VentanaTarvell &w);
// ListaPeriodo: the month grid and, day by day, the reservations starting in the selected range.
void ListaPeriodo(VentanaTarvell &w);
// BorraReservas: every reservation in start-date order; the lines marked in the viewer are freed.
void BorraReservas(VentanaTarvell &w);
// The deletion's steps before the viewer starts: the listing written to texto and the count shown.
ListadoBorrado PreparaBorrado(VentanaTarvell &w);

// The listing texts as the main window holds them (its Leyenda entries, day names and start date).
TextosListado TextosDeVentana(const VentanaTarvell &w);
