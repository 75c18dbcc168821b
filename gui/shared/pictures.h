#pragma once
// The small pictures of the shared dialogs, drawn in code.
#include <QPixmap>

namespace Dibujos {
// A traffic light of 32 x 32 pixels: lamp 0 green, 1 yellow, 2 red lit; -1 every lamp dark.
QPixmap semaforo(int lamparaEncendida);
// A blue octagon bearing the word "info".
QPixmap senalInformacion();
// A key, red or grey (the two frames of the prompt dialog's key animation).
QPixmap llave(bool roja);
// A smiling yellow face.
QPixmap caraSonriente();
// A keyboard (the prompt dialog's window icon).
QPixmap teclado();
// The prompt dialog's stop-sign marker: a small red octagon (its own drawing is never shown).
QPixmap marcaPare();
// The author box's emblem, lado x lado pixels: a page of a reservation book with a bell.
QPixmap emblema(int lado);
} // namespace Dibujos
