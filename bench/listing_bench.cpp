// The viewer's load of a 32,700-line listing against one plain read of the same file.
#include "viewer/listing.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// The temporary folder lives as long as the object, so the file stays for the whole run.
struct Texto {
    QTemporaryDir dir;
    QString ruta;
    Texto() {
        ruta = dir.filePath("texto");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        // Every line repeats one fixed text and ends with its index and CRLF.
        for (int i = 0; i < 32700; ++i)
            f.write("01/04/24 03/04/24     7 ANA PEREZ                 MITRE 12                  4455-1234"
                    "                 Restaurante| " + QByteArray::number(i) + "\r\n");
    }
};
// The file is written on the first call, which may fall inside the first timed iteration, and both
// benchmarks share it.
Texto &texto() {
    static Texto t;
    return t;
}
} // namespace

// The floor opens the file anew on each iteration and reads it whole into one array.
static void BM_LecturaPlana(benchmark::State &s) {
    for (auto _ : s) {
        QFile f(texto().ruta);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_LecturaPlana)->Unit(benchmark::kMillisecond);

static void BM_CargaListado32700(benchmark::State &s) {
    for (auto _ : s) benchmark::DoNotOptimize(CargaListado(texto().ruta));
}
BENCHMARK(BM_CargaListado32700)->Unit(benchmark::kMillisecond);
