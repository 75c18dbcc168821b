// Eight stations booking at once through the approval of a new booking, each a process of its own.
// Reports bookings per second, the slots lost or taken twice (must be 0), and the ratio to the floor:
// the same eight processes each writing one plain 86-byte record per booking, with no lock.
#include "raiz.h"

#include "platform/recordfile.h"
#include "reservations/booking.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int Estaciones = 8, PorEstacion = 250;

struct RaizReservas : banco::RaizTemporal {
    RaizReservas() {
        std::map<int, TextoDiccionario> textos;
        for (int n : {24, 785, 2971}) textos[n] = {n == 785 ? "SI" : "Texto", "Text"};
        diccionario(textos);
    }
    ~RaizReservas() { reiniciaAjustes(); }
};

// One station's bookings through the whole approval (checks, question, texto, save).
void estacion(int numero) {
    fijaPausaBloqueo([] { std::this_thread::sleep_for(std::chrono::microseconds(100)); });
    TextosReserva t;
    PasosAprobacion p;
    CamposReserva c;
    c.texto = {"01/01/25", "02/01/25", "", "100", "0", "", "1"};
    p.retomaSeleccion = [&] { return c; };
    p.pregunta = [](const QString &, bool) { return QString("SI"); };
    for (int i = 0; i < PorEstacion; ++i) {
        c.texto[2] = QString::number(numero * 10000 + i);
        ApruebaNueva(c, 240101, t, p);
    }
}

// Plain writes of one record per booking: the floor.
void estacionPlana(int numero) {
    ArchivoRegistros f("plano.dat", LargoRegReserva);
    char registro[LargoRegReserva] = {};
    for (int i = 0; i < PorEstacion; ++i) f.graba(numero * PorEstacion + i + 1, registro);
}

template <class F> double enProcesos(F &&trabajo) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<pid_t> hijos;
    for (int e = 1; e <= Estaciones; ++e) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int r = 0;
            try {
                trabajo(e);
            } catch (...) {
                r = 1;
            }
            ::_exit(r);
        }
        hijos.push_back(pid);
    }
    for (pid_t h : hijos) ::waitpid(h, nullptr, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

static void OchoEstacionesReservanALaVez(benchmark::State &st) {
    double perdidas = 0, dobles = 0, total = 0, piso = 0;
    for (auto _ : st) {
        RaizReservas raiz;
        const double s = enProcesos(estacion);
        st.SetIterationTime(s);
        total += s;
        piso += enProcesos(estacionPlana);
        std::set<int> vistas;
        for (const RegReserva &r : LeeCasillas())
            if (!vistas.insert(int(r.Cliente)).second) ++dobles;
        perdidas += Estaciones * PorEstacion - double(vistas.size());
    }
    const double reservas = double(st.iterations()) * Estaciones * PorEstacion;
    st.counters["reservas_por_s"] = reservas / total;
    st.counters["perdidas"] = perdidas;
    st.counters["dobles"] = dobles;
    st.counters["veces_el_piso"] = total / piso;
}
BENCHMARK(OchoEstacionesReservanALaVez)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
