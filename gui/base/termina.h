#pragma once
// The end of a program as a whole.
#include <functional>

// Ends the program at once: no unload step of any window runs. A test installs its own ending
// (which must not return: it throws to leave the handler that ended the program).
[[noreturn]] void TerminaPrograma(int codigo = 0);
void fijaTerminaPrograma(std::function<void(int)> fin); // empty restores the real end
// A step that every end through TerminaPrograma runs first (a test's ending too), such as ending the
// programs this one started for the operator.
void alTerminarPrograma(std::function<void()> paso);
