#pragma once
// The reservation program's side of the hand-off to the listing viewer (servicios.h declares the
// services): where the viewer program is, the wait for an answer, and the seams tests use.
#include "shared/servicios.h"

#include <QString>

#include <functional>

// The viewer program: lunde beside this program's own executable. A test may name another (an empty
// path restores it).
QString ProgramaVisor();
void fijaProgramaVisor(const QString &ruta);

// At start: removes the exchange folders that killed programs left behind and makes this program's.
void PreparaIntercambio();

// Whether a request waits for the viewer's answer now (a second request is refused meanwhile).
bool VisorEsperando();

// The roads of the main window that start the viewer. Each request starts a viewer of its own, beside
// those still open; other callers' viewers belong to no road.
enum class CaminoVisor { Otro, Dia, Periodo, Borrado };

// Starts the viewer with a command line (one argument; none when empty) on the listing last written to
// texto, in an exchange folder of its own (its copy of the listing, its answers). 'pedido' names what the
// request lists (the road's own words), so that a repeat of it can be told. The process id, or 0 when it
// could not be started. The order of the viewers' windows, and which takes the focus as it shows, is the
// rule written above buscaVentana (handoff.cpp); every viewer started is ended with this program
// (TerminaPrograma).
qint64 IniciaVisor(const QString &lineaComandos, EstadoVisor estado, const QString &tecla,
                   CaminoVisor camino = CaminoVisor::Otro, const QString &pedido = {});
// EligeRenglon for the day listing 'pedido' (a repeat of it can be told while its viewer starts).
QString EligeRenglonDe(const QString &pedido);

// What asking for an open viewer did: none runs, it was brought to the front (or will be as it shows), or
// it runs but cannot be brought (no X11): the caller says it is open.
enum class FrenteVisor { Cerrado, AlFrente, Abierto };
// The newest viewer of that road, when one runs.
FrenteVisor TraeVisor(CaminoVisor camino);
// A repeat of a request whose viewer is still starting (its window not shown yet): that viewer is
// brought to the front as it shows. 'pedido' empty stands for any request of the road. Cerrado when there
// is none, and off X11, where a viewer that still starts cannot be told from one that shows.
FrenteVisor TraeVisorArrancando(CaminoVisor camino, const QString &pedido);
// Shows 'texto' through 'muestra' (a modal notice) about the viewer whose answer a request waits for,
// then brings that viewer forward. The notice closes by itself as that viewer comes forward (its window
// shows, or the operator brings it) or ends: it never stays behind the viewer nor outlives it. Nothing is
// shown when no viewer waits any more.
void AvisaVisorEsperado(const QString &texto, const std::function<void(const QString &)> &muestra);
// The viewer whose answer a request waits for, when one does.
FrenteVisor TraeVisorEsperado();
// The road of the viewer whose answer a request waits for; Otro when none waits (or it has no road).
CaminoVisor CaminoEsperado();
// The process of that road's newest viewer, 0 once every one has ended and its end has been handled.
qint64 PidVisor(CaminoVisor camino);
// Ends every viewer this program started that still runs (they end normally on the signal).
void TerminaVisores();

// The red message when the viewer could not be started.
QString TextoVisorNoInicia();

// EsperaRespuesta: lets the windows run until the file holds at least 2 bytes or the process has
// ended. Timer and process-end notice; no spin.
void EsperaRespuesta(const QString &archivo, qint64 pid);
