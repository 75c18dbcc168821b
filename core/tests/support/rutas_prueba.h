#pragma once
// Where the tests find the sources, the built data and the built programs. The folders are compiled into
// one small file only, so that every other test compiles alike in any checkout (and the compiler cache
// serves them all). The benchmarks define these as literals of their own.
#ifndef TARVELL_BIN_DIR
namespace rutas_prueba {
extern const char *const fuente;
extern const char *const datos;
extern const char *const binarios;
}
#define TARVELL_SOURCE_DIR ::rutas_prueba::fuente
#define TARVELL_DATA_OUT ::rutas_prueba::datos
#define TARVELL_BIN_DIR ::rutas_prueba::binarios
#endif
