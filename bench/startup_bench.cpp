// Start-up: from launch to the first window shown, the reservation program against an empty Qt Widgets
// window, on the delivered data and on a full data folder. The reservation program runs in a probe that
// links what tarvell links; the floor is a program that links Qt Widgets only (the libraries that the
// system loads beyond them are its own cost). The counter "x_vacia" is the ratio to the empty window.
// Offscreen by default; with BANCO_X11=1 both run on the X display of $DISPLAY (e.g. one that
// scripts/pantalla-propia.sh starts) and end when their window is exposed, that is, mapped.
#include "datos_llenos.h"
#include "ratio.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

namespace {
const QString Sonda = QStringLiteral(TARVELL_BIN_DIR) + "/arranque_sonda";
const QString Vacia = QStringLiteral(TARVELL_BIN_DIR) + "/vacia_sonda";

bool enX11() { return qEnvironmentVariable("BANCO_X11") == "1"; }

void lanza(const QString &programa, const QStringList &args, const QString &raiz) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (enX11()) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("SONDA_EXPOSICION", "1");
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    env.insert("TARVELL_ROOT", raiz);
    p.setProcessEnvironment(env);
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("the probe failed: " + programa.toStdString());
}

void arranque(benchmark::State &st, bool lleno) {
    QTemporaryDir dir;
    banco::preparaRaiz(dir.path(), TARVELL_DATA_OUT, lleno);
    auto tarvell = [&] { lanza(Sonda, {"tarvell"}, dir.path()); };
    auto vacia = [&] { lanza(Vacia, {}, dir.path()); };
    for (auto _ : st) tarvell();
    // Both programs run in turns, so that a machine that speeds up or slows down meanwhile weighs on
    // each alike; each figure is the median of its runs.
    std::vector<double> tv, tt;
    auto tiempo = [](auto &&f) {
        const auto a = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    };
    vacia();
    for (int i = 0; i < 31; ++i) {
        tv.push_back(tiempo(vacia));
        tt.push_back(tiempo(tarvell));
    }
    std::sort(tv.begin(), tv.end());
    std::sort(tt.begin(), tt.end());
    const double v = tv[tv.size() / 2], t = tt[tt.size() / 2];
    st.counters["x_vacia"] = t / v;
    st.counters["vacia_ms"] = v * 1000;
    st.counters["tarvell_ms"] = t * 1000;
}
} // namespace

static void ArranqueConDatosEntregados(benchmark::State &st) { arranque(st, false); }
BENCHMARK(ArranqueConDatosEntregados)->Unit(benchmark::kMillisecond)->Iterations(5);

static void ArranqueConCarpetaLlena(benchmark::State &st) { arranque(st, true); }
BENCHMARK(ArranqueConCarpetaLlena)->Unit(benchmark::kMillisecond)->Iterations(5);
