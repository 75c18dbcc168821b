#pragma once
// A program started by this one that ends with it. The starter keeps the only writing end of a pipe for
// its whole life (never inherited: close-on-exec); each program it starts gets the reading end as its
// descriptor 3, and no other descriptor of the starter but 0 (/dev/null), 1 and 2. When the starter ends
// however it ends (normally, killed, its X display gone), the kernel closes the writing end and the
// started program sees the pipe hang up.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The variable that names the started program's descriptor of that pipe.
inline constexpr const char *VariableVida = "TARVELL_VIDA";

// Starts 'programa' with 'argumentos' in 'carpeta' with that environment, in this program's process
// group, linked to this program's life. The process id (a child of this program: its end is collected
// with waitpid), or 0 when it could not be started.
qint64 lanzaLigado(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &entorno,
                   const QString &carpeta);

// In the started program, first thing in main: when it was started linked, a thread of its own waits for
// the starter's end; then the program is asked to end as SIGTERM asks (instalaFinPorSenal: normally), and
// when it has not ended 'graciaMs' later (a long load, a loop that reads no events) it ends at once. The
// variable leaves the environment and the descriptor is closed on exec, so that what it starts is not
// linked. Nothing happens when it was not started linked.
void terminaConQuienLoInicio(int graciaMs = 10000);
