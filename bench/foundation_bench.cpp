// Reading the reservation book's worth of records under one lock per record and under one range lock,
// and dictionary lookups.
#include "raiz.h"

#include "platform/recordfile.h"
#include "shared/dictionary.h"

#include <benchmark/benchmark.h>

namespace {
// Thirty thousand records of 86 bytes each, about 2.6 MB in total.
constexpr int Registros = 30000, Largo = 86;

// Writes records 1 to Registros, each from its own slice of one all-'x' buffer, then a dictionary
// with one entry per multiple of three from 0 to 2997: 1,000 entries, each with two texts.
struct Raiz : banco::RaizTemporal {
    Raiz() {
        ArchivoRegistros f("reservas.dat", Largo);
        QByteArray todo(Registros * Largo, 'x');
        for (int r = 1; r <= Registros; ++r) f.graba(r, todo.constData() + (r - 1) * Largo);
        std::map<int, TextoDiccionario> textos;
        for (int n = 0; n < 3000; n += 3) textos[n] = {"Texto " + QString::number(n), "Text " + QString::number(n)};
        diccionario(textos);
    }
};
// The root is built on the first call only, and usa() runs on every call, because other benchmarks
// in the same process make their own roots current.
Raiz &raiz() {
    static Raiz r;
    r.usa();
    return r;
}
} // namespace

static void LecturaConCandadoPorRegistro(benchmark::State &st) {
    raiz();
    for (auto _ : st) {
        ArchivoRegistros f("reservas.dat", Largo);
        char buf[Largo];
        long suma = 0;
        for (int r = 1; r <= Registros; ++r) {
            // The lock object lives for one pass of the loop, so each record is locked and read in
            // turn.
            RegistroBloqueado b(f, r);
            f.lee(r, buf);
            suma += buf[0];
        }
        benchmark::DoNotOptimize(suma);
    }
    st.SetItemsProcessed(st.iterations() * Registros);
}
BENCHMARK(LecturaConCandadoPorRegistro)->Unit(benchmark::kMillisecond);

static void LecturaConUnCandadoDeRango(benchmark::State &st) {
    raiz();
    for (auto _ : st) {
        ArchivoRegistros f("reservas.dat", Largo);
        std::vector<char> buf(size_t(Registros) * Largo);
        // One lock object covers records 1 to Registros for the whole bulk read.
        RegistroBloqueado b(f, 1, Registros);
        f.leeVarios(1, Registros, buf.data());
        long suma = 0;
        // Offset r * Largo is the first byte of record r + 1.
        for (int r = 0; r < Registros; ++r) suma += buf[size_t(r) * Largo];
        benchmark::DoNotOptimize(suma);
    }
    st.SetItemsProcessed(st.iterations() * Registros);
}
BENCHMARK(LecturaConUnCandadoDeRango)->Unit(benchmark::kMillisecond);

static void MilConsultasAlDiccionario(benchmark::State &st) {
    raiz();
    for (auto _ : st) {
        int largo = 0;
        // Keys step by 7 modulo 3000, so only some are stored: i = 3 gives 21, a stored key, while
        // i = 1 gives 7, which is not. The second argument alternates between 1 and 2.
        for (int i = 0; i < 1000; ++i) largo += int(LeeDiccionario((i * 7) % 3000, 1 + i % 2).size());
        benchmark::DoNotOptimize(largo);
    }
    st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(MilConsultasAlDiccionario)->Unit(benchmark::kMillisecond);
