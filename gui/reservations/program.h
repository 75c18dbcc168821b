#pragma once
// The end of the reservation program and its start as a whole.
#include <functional>

// Ends the program at once: no unload step of any window runs. A test installs its own ending
// (which must not return: it throws to leave the handler that ended the program).
[[noreturn]] void TerminaPrograma(int codigo = 0);
void fijaTerminaPrograma(std::function<void(int)> fin); // empty restores the real end

// The start of the program once the application object exists: the help viewer first, then the main
// window's load step and the rest of the start-up (the entry login included).
void IniciaTarvell();
// What main runs: IniciaTarvell, then the event loop. Returns the exit code.
int EjecutaTarvell();
