#pragma once
// The clock the programs read; a test can fix today's date and time.
#include <QDateTime>

#include <functional>

namespace Reloj {
QDateTime ahora();
QDate hoy();
void fija(std::function<QDateTime()> fuente); // empty restores the system clock
} // namespace Reloj

// Waits up to n seconds, to the next whole second of the time of day plus n - 1, letting the windows
// run. Measured on a monotonic clock, so a wait that crosses midnight ends too.
void EsperaSegundos(int segundos);
