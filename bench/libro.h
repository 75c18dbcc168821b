#pragma once
// A full data root per book size (the delivered data, the customers, a reservation book of that many
// slots), kept for the whole run and made current on each use; and the timing of a call against its
// floor, one plain read of a file, as the counter "x_piso".
#include "datos_llenos.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace banco {

struct Libro : RaizTemporal {
    explicit Libro(int casillas) : RaizTemporal(false) { preparaRaiz(dir.path(), TARVELL_DATA_OUT, true, casillas); }
    QString reservas() const { return kev("reservas.dat"); }
    QString menu() const { return kev("menu.dat"); }
};

inline Libro &libro(int casillas) {
    static std::map<int, std::unique_ptr<Libro>> libros;
    auto &l = libros[casillas];
    if (!l) l = std::make_unique<Libro>(casillas);
    l->usa();
    return *l;
}

template <class F>
void conPiso(benchmark::State &st, const QString &archivo, F &&f) {
    for (auto _ : st) benchmark::DoNotOptimize(f());
    const double piso = mediana([&] { benchmark::DoNotOptimize(leePlano(archivo)); });
    const double escaneo = mediana([&] { benchmark::DoNotOptimize(f()); });
    st.counters["x_piso"] = escaneo / piso;
}

} // namespace banco
