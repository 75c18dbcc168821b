#pragma once
// IniciaSesion as the help window runs it: the settings step and, when it fails, its red message.
#include <QString>

// The settings step (cargaAjustesSesion); on a failure the red message: text 184, a blank, two line
// breaks, the error number, " - ", its description, a line break and text 185. Empty when all went well.
QString iniciaSesion();
