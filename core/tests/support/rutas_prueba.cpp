/*
 * Gives the three test folder paths the values fixed when the build compiles this file.
 */
#include "rutas_prueba.h"

namespace rutas_prueba {
const char *const fuente = TARVELL_RUTA_FUENTE;
const char *const datos = TARVELL_RUTA_DATOS;
const char *const binarios = TARVELL_RUTA_BINARIOS;
}
