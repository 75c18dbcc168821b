#pragma once
// The end of the reservation program and its start as a whole.
#include "base/termina.h"

// The start of the program once the application object exists: the help viewer first, then the main
// window's load step and the rest of the start-up (the entry login included).
void IniciaTarvell();
// What main runs: IniciaTarvell, then the event loop; the program ends through TerminaPrograma.
int EjecutaTarvell();
