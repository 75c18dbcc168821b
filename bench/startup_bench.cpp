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

// The same start against that of an earlier build's probe (BANCO_SONDAS_ANTES, its build folder), in
// turns, each round alternating which goes first: the medians of time and peak resident size, and their
// ratios. (Commit 5c3a468 linked libcups into every start.)
void antesYAhora(benchmark::State &st, bool lleno) {
    const QString antes = qEnvironmentVariable("BANCO_SONDAS_ANTES");
    if (antes.isEmpty()) {
        st.SkipWithError("BANCO_SONDAS_ANTES names no build folder of an earlier commit");
        return;
    }
    QTemporaryDir dir;
    banco::preparaRaiz(dir.path(), TARVELL_DATA_OUT, lleno);
    auto corre = [&](const QString &sonda, std::vector<double> &tiempos, std::vector<double> &memoria) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SONDA_MEMORIA", "1");
        env.insert("TARVELL_ROOT", dir.path());
        p.setProcessEnvironment(env);
        const auto a = std::chrono::steady_clock::now();
        p.start(sonda, {"tarvell"});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            throw std::runtime_error("the probe failed: " + sonda.toStdString());
        tiempos.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
        const QByteArray salida = p.readAllStandardOutput();
        const qsizetype i = salida.indexOf("VmHWM:");
        memoria.push_back(i < 0 ? 0 : salida.mid(i + 6).trimmed().split(' ').value(0).toDouble() / 1024);
    };
    std::vector<double> ta, tb, ma, mb, nada;
    for (auto _ : st) corre(Sonda, nada, nada);
    corre(antes + "/arranque_sonda", nada, nada);
    for (int i = 0; i < 31; ++i) {
        if (i % 2 == 0) {
            corre(antes + "/arranque_sonda", ta, ma);
            corre(Sonda, tb, mb);
        } else {
            corre(Sonda, tb, mb);
            corre(antes + "/arranque_sonda", ta, ma);
        }
    }
    for (auto *v : {&ta, &tb, &ma, &mb}) std::sort(v->begin(), v->end());
    const auto mediana = [](const std::vector<double> &v) { return v[v.size() / 2]; };
    st.counters["x_antes"] = mediana(tb) / mediana(ta);
    st.counters["antes_ms"] = mediana(ta) * 1000;
    st.counters["ahora_ms"] = mediana(tb) * 1000;
    st.counters["antes_MB"] = mediana(ma);
    st.counters["ahora_MB"] = mediana(mb);
    st.counters["x_memoria"] = mediana(mb) / mediana(ma);
}
} // namespace

static void ArranqueAntesYAhoraDatosEntregados(benchmark::State &st) { antesYAhora(st, false); }
BENCHMARK(ArranqueAntesYAhoraDatosEntregados)->Unit(benchmark::kMillisecond)->Iterations(3);

static void ArranqueAntesYAhoraCarpetaLlena(benchmark::State &st) { antesYAhora(st, true); }
BENCHMARK(ArranqueAntesYAhoraCarpetaLlena)->Unit(benchmark::kMillisecond)->Iterations(3);

static void ArranqueConDatosEntregados(benchmark::State &st) { arranque(st, false); }
BENCHMARK(ArranqueConDatosEntregados)->Unit(benchmark::kMillisecond)->Iterations(5);

static void ArranqueConCarpetaLlena(benchmark::State &st) { arranque(st, true); }
BENCHMARK(ArranqueConCarpetaLlena)->Unit(benchmark::kMillisecond)->Iterations(5);
