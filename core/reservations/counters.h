#pragma once
// The counter file constant.dat: RegValor records; record 1 CantClientes (in DirClientes),
// record 3 CantProductos (in DirMenu). A raise holds the record's lock from its read to its write.
#include <QString>

#include <functional>

inline const char *ArchivoContadores = "constant.dat";
constexpr int RegCantClientes = 1;
constexpr int RegCantProductos = 3;
constexpr int MaximoClientes = 32700;

// LeeContadores: record 1 rounded to a whole number; above 32700 it becomes 32700 and is written back.
// A count that is not a finite number, or rounds below 0, or rounds to 0 while customer 1 is in use, is
// the last whole record of clientes.d2 whose name is not blank (at most 32700), and is not written.
int LeeContadores();
// Raises CantClientes to 'numero' when the stored count is lower, under the lock of record 1.
// Returns the count now stored (rounded).
int SubeCantClientes(int numero);
// The same raise, returning what puts the count back as it was (while it still says 'numero'), for a
// save whose later step fails.
std::function<void()> SubeCantClientesDeshacible(int numero);
// CantProductos: record 3 of DirMenu + constant.dat, checked against menu.dat (CantidadProductos).
int LeeCantProductos();
