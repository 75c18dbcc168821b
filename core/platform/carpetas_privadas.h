#pragma once
// Private folders of a running program (the exchange folder, the spreadsheet export's folder). A
// folder is named "<prefix>-<pid>-XXXXXX" (mode 0700) so that a later start can tell whether the
// program that made it still runs, and remove what a killed one left behind.
#include <QString>

// Where private folders go: $XDG_RUNTIME_DIR when it names a folder, the temporary folder otherwise.
QString baseCarpetasPrivadas();

// The mkdtemp template of a new private folder of this process under base.
QString plantillaCarpetaPrivada(const QString &prefijo, const QString &base = baseCarpetasPrivadas());

// Makes a new private folder under base; ErrorSistema 75 when it cannot.
QString creaCarpetaPrivada(const QString &prefijo, const QString &base = baseCarpetasPrivadas());

// Removes the folders "<prefix>-<pid>-XXXXXX" of this user under base whose process no longer
// exists. A live process keeps its folder, whatever it is; what cannot be removed now is left for the
// next start.
void borraCarpetasHuerfanas(const QString &prefijo, const QString &base = baseCarpetasPrivadas());
