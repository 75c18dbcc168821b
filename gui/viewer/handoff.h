#pragma once
// The reservation program's side of the hand-off to the listing viewer (servicios.h declares the
// services): where the viewer program is, the wait for an answer, and the seams tests use.
#include "shared/servicios.h"

#include <QString>

// The viewer program: lunde beside this program's own executable. A test may name another (an empty
// path restores it).
QString ProgramaVisor();
void fijaProgramaVisor(const QString &ruta);

// At start: removes the exchange folders that killed programs left behind and makes this program's.
void PreparaIntercambio();

// Whether a request waits for the viewer's answer now (a second request is refused meanwhile).
bool VisorEsperando();

// The roads of the main window that start the viewer; each has one viewer at a time. Other callers'
// viewers belong to no road.
enum class CaminoVisor { Otro, Dia, Periodo, Borrado };

// Starts the viewer with a command line (one argument; none when empty). The process id, or 0 when
// it could not be started. Every viewer started is brought to the front as its main window shows, when
// this program still holds the operator's last action (the window manager may have kept it behind for a
// click here meanwhile), and is ended with this program (TerminaPrograma).
qint64 IniciaVisor(const QString &lineaComandos, EstadoVisor estado, const QString &tecla,
                   CaminoVisor camino = CaminoVisor::Otro);

// What asking for an open viewer did: none runs, it was brought to the front (or will be as it shows), or
// it runs but cannot be brought (no X11): the caller says it is open.
enum class FrenteVisor { Cerrado, AlFrente, Abierto };
// The viewer of that road, when one runs.
FrenteVisor TraeVisor(CaminoVisor camino);
// The viewer whose answer a request waits for, when one does.
FrenteVisor TraeVisorEsperado();
// The road of the viewer whose answer a request waits for; Otro when none waits (or it has no road).
CaminoVisor CaminoEsperado();
// The process of that road's viewer, 0 once its end has been handled (what waited for it has run).
qint64 PidVisor(CaminoVisor camino);
// Ends every viewer this program started that still runs (they end normally on the signal).
void TerminaVisores();

// The red message when the viewer could not be started.
QString TextoVisorNoInicia();

// EsperaRespuesta: lets the windows run until the file holds at least 2 bytes or the process has
// ended. Timer and process-end notice; no spin.
void EsperaRespuesta(const QString &archivo, qint64 pid);
