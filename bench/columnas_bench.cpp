// "Build the columns" of the import grid over one long line, in the preview's font, against its floor:
// one plain measure of the whole line in the same font. Ten separators spread over the line.
#include "imports/grilla.h"
#include "imports/medida_fuente.h"
#include "ratio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {
QGuiApplication &aplicacion() {
    static int argc = 1;
    static char nombre[] = "benchmarks";
    static char *argv[] = {nombre, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

QFont fuenteVista() {
    QFont f("Liberation Mono");
    f.setPointSizeF(7.5);
    return f;
}

QString lineaLarga(int largo) {
    QString l;
    l.reserve(largo);
    for (int i = 0; i < largo; ++i) l += QChar(i % 10 == 9 ? ' ' : 'A' + i % 26);
    return l;
}

void ArmaColumnasLineaLarga(benchmark::State &s) {
    aplicacion();
    const int largo = int(s.range(0));
    const QFontMetricsF fm(fuenteVista());
    const QString linea = lineaLarga(largo);
    GrillaImportacion g;
    g.carga({linea, "corta"});
    const double ancho = fm.horizontalAdvance(linea) * 15;
    auto arma = [&] {
        for (int i = 0; i < CantSeparadores; ++i) g.coloca(i, ancho * (i + 1) / (CantSeparadores + 1));
        g.asignaCampo(0, "2- Nombre");
        MedidaFuente medida(fuenteVista());
        g.arma([&medida](QChar c, double x) { return medida(c, x); });
    };
    for (auto _ : s) arma();
    const double piso = banco::mediana([&] { benchmark::DoNotOptimize(fm.horizontalAdvance(linea)); }, 5);
    const double propio = banco::mediana(arma, 3);
    s.counters["veces_piso"] = propio / piso;
    s.counters["ms"] = propio * 1000;
}
BENCHMARK(ArmaColumnasLineaLarga)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
