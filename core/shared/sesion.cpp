/*
 * Runs the settings step and, only when it fails, builds the red message from texts 184 and 185.
 */
#include "sesion.h"

#include "dictionary.h"
#include "settings.h"

QString iniciaSesion() {
    const FalloAjustes f = cargaAjustesSesion();
    if (f.numero == 0) return {};
    const int idioma = ajustes().idiomaNumero();
    return LeeDiccionario(184, idioma) + " \r\n\r\n" + QString::number(f.numero) + " - " + f.descripcion + "\r\n" +
           LeeDiccionario(185, idioma);
}
