// The first print dialog of a process against a print server of the bench's own (cupsd, see
// gui/tests/support/servidor_cups.h) with 1 queue and with 10 (A4 to a 58 mm roll, the default among them):
// this build's probe against an earlier build's (BANCO_DIALOGO_ANTES, a build folder configured with
// TARVELL_BENCH_ANTES naming the earlier one's, which holds dialogo_sonda_antes) and against the floor,
// Qt's own dialog on a plain QPrinter. The three run in turns, each round in another order, so that a
// machine that speeds up or slows down meanwhile weighs on each alike; each figure is the median of its
// runs: "x_antes" is this build against the earlier one (at most 1.05 wanted), "x_piso" against the floor.
#include "ratio.h"
#include "support/servidor_cups.h"

#include <QProcess>

#include <array>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>

namespace {
const QString Sonda = QStringLiteral(TARVELL_BIN_DIR) + "/dialogo_sonda";

double corre(const QString &programa, const QString &modo, const QString &casa) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", casa); // no settings of the user's own name another printer
    env.remove("PRINTER");
    env.remove("LPDEST");
    p.setProcessEnvironment(env);
    p.start(programa, {modo});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("the probe failed: " + programa.toStdString());
    const QByteArray salida = p.readAllStandardOutput();
    const qsizetype i = salida.indexOf("segundos:");
    if (i < 0) throw std::runtime_error("the probe said no time: " + programa.toStdString());
    return salida.mid(i + 9).trimmed().split('\n').value(0).toDouble();
}

// This build's probe against the earlier one's in the folder 'variable' names, and against the floor, in
// mode 'modo', on a server of 1 or 10 queues (st.range(0)).
void compara(benchmark::State &st, const char *variable, const QString &modo, const QString &piso) {
    const QString antes = qEnvironmentVariable(variable);
    if (antes.isEmpty()) {
        st.SkipWithError((std::string(variable) + " names no build folder with dialogo_sonda_antes").c_str());
        return;
    }
    if (const QString f = ServidorCups::falta(); !f.isEmpty()) {
        st.SkipWithError(f.toStdString().c_str());
        return;
    }
    ServidorCups servidor;
    if (!servidor.enMarcha()) {
        st.SkipWithError(servidor.error().toStdString().c_str());
        return;
    }
    const int colas = int(st.range(0));
    static const std::array<QString, 7> papeles = {"A4", "Letter", "58x80mm", "A5", "80x200mm", "Legal", "Executive"};
    for (int i = 0; i < colas; ++i)
        if (!servidor.creaCola(QString("cola%1").arg(i), papeles[size_t(i) % papeles.size()]))
            throw std::runtime_error("lpadmin could not make a queue");
    bool hecho = false;
    servidor.ejecuta("lpadmin", {"-d", "cola0"}, &hecho);
    QTemporaryDir casa;
    const QString viejo = antes + "/dialogo_sonda_antes";
    for (auto _ : st) corre(Sonda, modo, casa.path());
    corre(viejo, modo, casa.path());
    corre(Sonda, piso, casa.path());
    std::vector<double> ta, tb, tp;
    for (int i = 0; i < 21; ++i) {
        auto a = [&] { ta.push_back(corre(viejo, modo, casa.path())); };
        auto b = [&] { tb.push_back(corre(Sonda, modo, casa.path())); };
        auto p = [&] { tp.push_back(corre(Sonda, piso, casa.path())); };
        switch (i % 3) {
        case 0: a(), b(), p(); break;
        case 1: b(), p(), a(); break;
        default: p(), a(), b(); break;
        }
    }
    const double a = banco::medianaDe(ta), b = banco::medianaDe(tb), p = banco::medianaDe(tp);
    st.counters["x_antes"] = b / a;
    st.counters["x_piso"] = b / p;
    st.counters["x_piso_antes"] = a / p;
    st.counters["antes_ms"] = a * 1000;
    st.counters["ahora_ms"] = b * 1000;
    st.counters["piso_ms"] = p * 1000;
}

void primerDialogo(benchmark::State &st) { compara(st, "BANCO_DIALOGO_ANTES", "tarvell", "piso"); }
// A print without a dialog, from the command to the job taken by the queue, against an earlier build's
// (BANCO_IMPRIME_ANTES: at most 1.0 wanted); the floor is Qt's dialog as above, a fixed cost of the machine.
void imprimeSinDialogo(benchmark::State &st) { compara(st, "BANCO_IMPRIME_ANTES", "imprime", "piso"); }
} // namespace

BENCHMARK(primerDialogo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(imprimeSinDialogo)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
