#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C) end the program normally: the signal only writes
// a byte to a pipe, and the event loop turns it into QCoreApplication::exit(0), so every event loop
// returns, the program's own end runs and its private folders go with it.
// Installed once, after the application object exists; a second call does nothing.
void instalaFinPorSenal();

// Whether a signal has asked for the end (an event loop started after it would not return).
bool finPorSenalPedido();
