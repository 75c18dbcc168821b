// The scans of the reservation book, the product lists and number formatting, each against its floor:
// the counter "x_piso" is the scan's time over one plain read of the same file (or the library call).
#include "libro.h"

#include "platform/numbers.h"
#include "products/product.h"
#include "reservations/reservationbook.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using banco::conPiso;
using banco::libro;
using banco::Libro;

// The day hover count (every mouse move over a day cell).
static void CuentaDeDiaBajoElCursor(benchmark::State &st) {
    Libro &l = libro(int(st.range(0)));
    conPiso(st, l.reservas(), [] { return CuentaReservasDia(240510).cantidad; });
}
BENCHMARK(CuentaDeDiaBajoElCursor)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The live count of the start-up and of the browse label.
static void CuentaDeReservasVivas(benchmark::State &st) {
    Libro &l = libro(int(st.range(0)));
    conPiso(st, l.reservas(), [] { return Cant_Reservas().vivas; });
}
BENCHMARK(CuentaDeReservasVivas)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The next reservation of a customer whose first booking is near the start of the book.
static void SiguienteReservaDelCliente(benchmark::State &st) {
    Libro &l = libro(30000);
    const double cliente = LeeCasillas().at(5).Cliente;
    conPiso(st, l.reservas(), [cliente] {
        int pos = 0;
        return SiguienteReservaCliente(cliente, pos);
    });
}
BENCHMARK(SiguienteReservaDelCliente)->Unit(benchmark::kMillisecond);

// Every slot of the book, as the listings read it.
static void TodasLasCasillas(benchmark::State &st) {
    Libro &l = libro(30000);
    conPiso(st, l.reservas(), [] { return LeeCasillas().size(); });
}
BENCHMARK(TodasLasCasillas)->Unit(benchmark::kMillisecond);

// The two product lists of 1,999 products (start-up and after each product change).
static void ListasDeProductos(benchmark::State &st) {
    Libro &l = libro(30000);
    conPiso(st, l.menu(), [] { return CargaRubros("0.00").listas[0].size(); });
}
BENCHMARK(ListasDeProductos)->Unit(benchmark::kMillisecond);

// Formato(v, "#####0.00") against snprintf("%.2f") of the same values.
static void FormatoDosDecimales(benchmark::State &st) {
    const QString mascara = "#####0.00";
    double v = 0;
    auto formatea = [&] {
        v = v > 99999 ? 0.005 : v * 1.37 + 0.125;
        return Formato(v, mascara).size();
    };
    double w = 0;
    auto piso = [&] {
        char b[64];
        w = w > 99999 ? 0.005 : w * 1.37 + 0.125;
        return std::snprintf(b, sizeof b, "%.2f", w);
    };
    for (auto _ : st) benchmark::DoNotOptimize(formatea());
    const double a = banco::mediana([&] { for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(formatea()); });
    const double b = banco::mediana([&] { for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(piso()); });
    st.counters["x_piso"] = a / b;
}
BENCHMARK(FormatoDosDecimales);

// FormatoAncho as the product lines use it.
static void FormatoAnchoPrecio(benchmark::State &st) {
    float p = 12.5f;
    for (auto _ : st) {
        p = p > 900 ? 0.5f : p + 1.25f;
        benchmark::DoNotOptimize(FormatoAncho(p, "0.00", 8));
    }
}
BENCHMARK(FormatoAnchoPrecio);
