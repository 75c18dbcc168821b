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

// Starts the viewer with a command line (one argument; none when empty). The process id, or 0 when
// it could not be started.
qint64 IniciaVisor(const QString &lineaComandos, EstadoVisor estado, const QString &tecla);
// The red message when the viewer could not be started.
QString TextoVisorNoInicia();

// EsperaRespuesta: lets the windows run until the file holds at least 2 bytes or the process has
// ended. Timer and process-end notice; no spin.
void EsperaRespuesta(const QString &archivo, qint64 pid);
