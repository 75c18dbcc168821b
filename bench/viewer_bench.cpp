// The viewer's walks over a listing of 32,700 lines: the sort by a column range and select-all with
// the copy of every line, each beside its floor (the library's plain sort, one join of the lines).
#include "viewer/orden.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {
constexpr int Lineas = 32700;

const QStringList &listado() {
    static const QStringList l = [] {
        std::mt19937 g(7);
        static const char *nombres[] = {"PEREZ", "Gomez", "MUÑOZ", "álvarez", "Ruiz", "ibáñez", "Lopez", "SOSA"};
        QStringList r;
        r.reserve(Lineas);
        for (int i = 0; i < Lineas; ++i)
            r << QString(" %1/%2/26 %3/%4/26 %5 %6 Calle %7 | %8")
                     .arg(int(g() % 28 + 1), 2, 10, QChar('0'))
                     .arg(int(g() % 12 + 1), 2, 10, QChar('0'))
                     .arg(int(g() % 28 + 1), 2, 10, QChar('0'))
                     .arg(int(g() % 12 + 1), 2, 10, QChar('0'))
                     .arg(int(g() % 32700), 5)
                     .arg(QString::fromUtf8(nombres[g() % 8]), -25)
                     .arg(int(g() % 2000), 4)
                     .arg(i);
        return r;
    }();
    return l;
}

void OrdenaVista(benchmark::State &st) {
    Orden::VistaListado v(listado());
    for (auto _ : st) {
        v.ordena(24, 25); // by the name column
        benchmark::DoNotOptimize(v.lineas().data());
    }
    st.SetItemsProcessed(st.iterations() * Lineas);
}
BENCHMARK(OrdenaVista)->Unit(benchmark::kMillisecond);

// Floor: the library's sort of the same keys as plain strings.
void OrdenaPiso(benchmark::State &st) {
    QStringList claves;
    for (const QString &l : listado()) claves << l.mid(24, 25);
    for (auto _ : st) {
        QStringList c = claves;
        std::sort(c.begin(), c.end());
        benchmark::DoNotOptimize(c.data());
    }
    st.SetItemsProcessed(st.iterations() * Lineas);
}
BENCHMARK(OrdenaPiso)->Unit(benchmark::kMillisecond);

void SeleccionaTodoYCopia(benchmark::State &st) {
    for (auto _ : st) {
        QList<int> todas(Lineas);
        for (int i = 0; i < Lineas; ++i) todas[i] = i;
        const QString t = Orden::textoCopia(listado(), todas);
        benchmark::DoNotOptimize(t.data());
    }
    st.SetItemsProcessed(st.iterations() * Lineas);
}
BENCHMARK(SeleccionaTodoYCopia)->Unit(benchmark::kMillisecond);

// Floor: one join of every line.
void UneLineasPiso(benchmark::State &st) {
    for (auto _ : st) {
        const QString t = listado().join(QStringLiteral("\r\n"));
        benchmark::DoNotOptimize(t.data());
    }
    st.SetItemsProcessed(st.iterations() * Lineas);
}
BENCHMARK(UneLineasPiso)->Unit(benchmark::kMillisecond);
} // namespace
