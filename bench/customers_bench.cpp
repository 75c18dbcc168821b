// Phone and letter searches over 32,700 customers against the floor of one plain read of the file.
#include "customers/busquedas.h"
#include "customers/clientes.h"
#include "platform/recordfile.h"
#include "raiz.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
// Builds one customer file of MaximoNumeroCliente records, numbered from 1, and writes it whole to
// clientes.d2 in a temporary root.
struct BaseClientes : banco::RaizTemporal {
    BaseClientes() {
        QByteArray todo;
        for (int n = 1; n <= MaximoNumeroCliente; ++n) {
            RegCliente r;
            r.campos[RegCliente::Nombre] = QString("CLIENTE %1").arg(n);
            r.campos[RegCliente::Direccion] = QString("CALLE %1").arg(n);
            // The phone is "9" plus the number zero-padded to five digits: customer 42 gets
            // "900042".
            r.campos[RegCliente::Telefonos] = QString("9%1").arg(n, 5, 10, QChar('0'));
            todo += r.codifica();
        }
        banco::escribe(kev("clientes.d2"), todo);
    }
};
BaseClientes &base() {
    // Static, so the file is written on the first call only and every later benchmark reuses it.
    static BaseClientes b;
    b.usa();
    return b;
}

// The floor: the whole file read once in one call.
void LecturaPlana(benchmark::State &s) {
    base();
    // Sized for every record, so one leeVarios call fills it.
    std::vector<char> buf(size_t(MaximoNumeroCliente) * LargoRegistroCliente);
    for (auto _ : s) {
        // Opened inside the loop, so each iteration's time includes opening the file.
        ArchivoRegistros f(rutaClientes(), LargoRegistroCliente);
        f.leeVarios(1, MaximoNumeroCliente, buf.data());
        benchmark::DoNotOptimize(buf.data());
    }
}
BENCHMARK(LecturaPlana)->Unit(benchmark::kMicrosecond);

void TelefonoSinCoincidencia(benchmark::State &s) {
    base();
    for (auto _ : s) benchmark::DoNotOptimize(BuscaTelefono("4555-1234", MaximoNumeroCliente));
}
BENCHMARK(TelefonoSinCoincidencia)->Unit(benchmark::kMicrosecond);

void LetrasTodasLasLineas(benchmark::State &s) {
    base();
    for (auto _ : s) {
        // A fresh list on each pass, so each iteration starts from an empty one.
        QStringList l;
        benchmark::DoNotOptimize(SeleccionaClientes("ZZZ", MaximoNumeroCliente, l));
    }
}
BENCHMARK(LetrasTodasLasLineas)->Unit(benchmark::kMicrosecond);
} // namespace
