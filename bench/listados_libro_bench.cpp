// The reservation listings and the search for a free slot over a large book, each against one plain
// read of reservas.dat ("x_piso"); the day and deletion listings also report the memory they take at
// their peak over the size of the file ("memoria_x_archivo"). The deletion button is also timed at its
// first click in a fresh program, against one read of reservas.dat and clientes.d2 into new memory.
#include "libro.h"

#include "reservations/bookwriter.h"
#include "reservations/calendar.h"
#include "reservations/listings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <malloc.h>
#include <string>

using banco::conPiso;
using banco::libro;
using banco::Libro;

namespace {
long kbDeEstado(const char *campo) {
    std::ifstream f("/proc/self/status");
    std::string l;
    while (std::getline(f, l))
        if (l.rfind(campo, 0) == 0) return std::stol(l.substr(std::strlen(campo)));
    return 0;
}

// The growth of the resident memory at its peak while f runs (the peak mark is reset first).
template <class F> double picoMemoria(F &&f) {
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long antes = kbDeEstado("VmRSS:");
    benchmark::DoNotOptimize(f());
    return double(kbDeEstado("VmHWM:") - antes) * 1024.0;
}

template <class F> void conMemoria(benchmark::State &st, const Libro &l, F &&f) {
    st.counters["memoria_x_archivo"] = picoMemoria(f) / double(QFileInfo(l.reservas()).size());
}

const TextosListado &textos() {
    static const TextosListado t = TextosListado::delDiccionario(1, "15-03-24");
    return t;
}
} // namespace

// The period report over a whole month (every slot starting in April 2024).
static void ListadoDelPeriodo(benchmark::State &st) {
    Libro &l = libro(int(st.range(0)));
    GrillaMes g;
    g.columna = ColumnasDesde(4, 2024)[0];
    g.titulo = "Abril de 2024";
    g.cabezas = {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"};
    conPiso(st, l.reservas(), [&] { return ArmaListadoPeriodo("240401", "240430", g, textos()).total; });
    conMemoria(st, l, [&] { return ArmaListadoPeriodo("240401", "240430", g, textos()).total; });
}
BENCHMARK(ListadoDelPeriodo)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The day listing of one day.
static void ListadoDelDia(benchmark::State &st) {
    Libro &l = libro(int(st.range(0)));
    conPiso(st, l.reservas(), [] { return ArmaListadoDia(240510, textos()).cantidad; });
    conMemoria(st, l, [] { return ArmaListadoDia(240510, textos()).cantidad; });
}
BENCHMARK(ListadoDelDia)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The deletion listing: every slot with a start date, in start-date order.
static void ListadoDeBorrado(benchmark::State &st) {
    Libro &l = libro(int(st.range(0)));
    conPiso(st, l.reservas(), [] { return ArmaListadoBorrado(textos()).conFecha; });
    conMemoria(st, l, [] { return ArmaListadoBorrado(textos()).conFecha; });
}
BENCHMARK(ListadoDeBorrado)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

namespace {
// The wall-clock and processor seconds that the start-up probe reports for a mode ("borrado" or
// "piso"), run on a root.
std::pair<double, double> sonda(const QString &modo, const QString &raiz, const QString &intercambio) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVELL_ROOT", raiz);
    env.insert("XDG_RUNTIME_DIR", intercambio); // the exchange folders it leaves go with the benchmark
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARVELL_BIN_DIR) + "/arranque_sonda", {modo});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) throw std::runtime_error("the probe failed");
    const QByteArray salida = p.readAllStandardOutput();
    auto valor = [&salida](const char *nombre) {
        const qsizetype i = salida.indexOf(nombre);
        if (i < 0) throw std::runtime_error("the probe said nothing");
        return salida.mid(i + qsizetype(std::strlen(nombre))).split('\n').value(0).trimmed().toDouble();
    };
    return {valor("segundos:"), valor("cpu:")};
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

// The deletion button up to the start of the viewer (listing, keys, texto), the first click in a
// fresh program, against the floor timed in the same way: one read of reservas.dat and clientes.d2
// into new memory. Both in turns; each figure the median of its runs, by the wall clock ("x_piso") and
// by processor time ("x_piso_cpu").
static void BotonBorrarPrimerClic(benchmark::State &st) {
    Libro &l = libro(int(st.range(0)));
    QTemporaryDir intercambio;
    const QString raiz = l.dir.path();
    for (auto _ : st) sonda("borrado", raiz, intercambio.path());
    std::vector<double> boton, piso, botonCpu, pisoCpu;
    for (int i = 0; i < 15; ++i) {
        const auto [p, pc] = sonda("piso", raiz, intercambio.path());
        const auto [b, bc] = sonda("borrado", raiz, intercambio.path());
        piso.push_back(p);
        pisoCpu.push_back(pc);
        boton.push_back(b);
        botonCpu.push_back(bc);
    }
    const double b = mediana(boton), p = mediana(piso), bc = mediana(botonCpu), pc = mediana(pisoCpu);
    st.counters["x_piso"] = b / p;
    st.counters["boton_ms"] = b * 1000;
    st.counters["piso_ms"] = p * 1000;
    st.counters["x_piso_cpu"] = bc / pc;
    st.counters["boton_cpu_ms"] = bc * 1000;
    st.counters["piso_cpu_ms"] = pc * 1000;
}
BENCHMARK(BotonBorrarPrimerClic)->Arg(30000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {
// A book of n slots all in use but the last, so that the search for a free slot reads them all.
struct LibroLleno : banco::RaizTemporal {
    explicit LibroLleno(int n) : RaizTemporal(false) {
        QByteArray b = banco::libroReservas(n);
        for (int k = 1; k <= n; ++k) {
            char *p = b.data() + qsizetype(k) * 86;
            const float uno = 240101, cero = 0;
            for (int campo = 0; campo < 3; ++campo)
                if (k == n) std::memcpy(p + 4 * campo, &cero, 4);
                else if (std::memcmp(p + 4 * campo, &cero, 4) == 0) std::memcpy(p + 4 * campo, &uno, 4);
        }
        banco::escribe(kev("reservas.dat"), b);
        usa();
    }
};
} // namespace

// A new booking taking the one free slot at the end of the book (then freed again for the next run).
static void TomaLaCasillaLibre(benchmark::State &st) {
    const int n = int(st.range(0));
    static std::map<int, std::unique_ptr<LibroLleno>> libros;
    auto &l = libros[n];
    if (!l) l = std::make_unique<LibroLleno>(n);
    l->usa();
    RegReserva r;
    r.FechaIni = 250101;
    r.FechaFin = 250102;
    r.Cliente = 7;
    auto toma = [&] {
        const int k = TomaCasilla(r).casilla;
        LiberaCasilla(k, r.FechaIni, r.FechaFin, r.Cliente);
        return k;
    };
    conPiso(st, l->kev("reservas.dat"), toma);
    st.counters["casilla"] = toma();
}
BENCHMARK(TomaLaCasillaLibre)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
