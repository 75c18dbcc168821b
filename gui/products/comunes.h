#pragma once
// What the windows of products, categories, configuration and shifts share: the red message of an
// error that a handler stops, and a command button whose caption wraps over several lines.
#include "platform/errors.h"
#include "shared/boton_renglones.h"

class Ventana;

// The red message of a failed step: text 184, two line breaks, the number, " - ", the description,
// a line break, the window and the step, a line break and text 185. The window stays as it is.
void MuestraErrorPaso(const Ventana &v, const QString &paso, const ErrorSistema &e);
void MuestraErrorPaso(const QString &ventana, int idioma, const QString &paso, const ErrorSistema &e);
