// Start-up: from launch to the first window shown, the reservation program against an empty Qt Widgets
// window (both through the same probe program, so both load the same libraries), on the delivered data
// and on a full data folder. The counter "x_vacia" is the ratio to the empty window.
#include "datos_llenos.h"
#include "ratio.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
const QString Sonda = QStringLiteral(TARVELL_BIN_DIR) + "/arranque_sonda";

void lanza(const QString &modo, const QString &raiz) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVELL_ROOT", raiz);
    p.setProcessEnvironment(env);
    p.start(Sonda, {modo});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) throw std::runtime_error("the probe failed: " + modo.toStdString());
}

void arranque(benchmark::State &st, bool lleno) {
    QTemporaryDir dir;
    banco::preparaRaiz(dir.path(), TARVELL_DATA_OUT, lleno);
    for (auto _ : st) lanza("tarvell", dir.path());
    const double vacia = banco::mediana([&] { lanza("vacia", dir.path()); }, 11);
    const double tarvell = banco::mediana([&] { lanza("tarvell", dir.path()); }, 11);
    st.counters["x_vacia"] = tarvell / vacia;
    st.counters["vacia_ms"] = vacia * 1000;
}
} // namespace

static void ArranqueConDatosEntregados(benchmark::State &st) { arranque(st, false); }
BENCHMARK(ArranqueConDatosEntregados)->Unit(benchmark::kMillisecond)->Iterations(5);

static void ArranqueConCarpetaLlena(benchmark::State &st) { arranque(st, true); }
BENCHMARK(ArranqueConCarpetaLlena)->Unit(benchmark::kMillisecond)->Iterations(5);
