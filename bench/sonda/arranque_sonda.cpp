// Start-up probe: "vacia" shows an empty Qt Widgets window, "tarvell" runs the start-up of the
// reservation program on $TARVELL_ROOT; either ends as soon as its first window has been shown (see
// fin_sonda.h), so launch to window is what a run costs. "lunde DIR" starts the viewer with DIR as its
// exchange folder (its texto) and ends once its window has been shown, laid out and painted whole; with
// SONDA_MEMORIA=1 it prints its peak resident size first. "imprime DIR" starts the viewer the same
// way, then times in this process the load of that texto (the floor; also the viewer's own load of it,
// from the start of its window to the window painted) and the click of "Imprimir todo"
// with the print dialog answered at once and a PDF printer, and prints both with the resident size
// before the print and its peak during it. This program links what tarvell links; the
// benchmark's floor is vacia_sonda, which links Qt Widgets only.
// "borrado" starts the reservation program on $TARVELL_ROOT and then times the deletion button's work
// up to the start of the viewer, the first click of a fresh process; "piso" times instead one read of
// reservas.dat and clientes.d2 into new memory. Either prints "segundos: s" (wall clock) and "cpu: s"
// (the process's processor time, steadier on a busy machine) and ends.
#include "base/fuentes_adelantadas.h"
#include "base/window.h"
#include "fin_sonda.h"
#include "../ratio.h"
#include "reservations/listados.h"
#include "reservations/listings.h"
#include "reservations/program.h"
#include "reservations/tarvell.h"
#include "shared/printing.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {
// A whole file read into memory taken for it.
qint64 leeEnMemoriaNueva(const QString &ruta) {
    std::unique_ptr<char[]> b;
    const long hecho = banco::leeArchivo(ruta, [&b](size_t largo) {
        b.reset(new char[largo + 1]);
        return b.get();
    });
    return hecho + b[size_t(hecho / 2)];
}

// The deletion button's first click (or the floor) after the program has started: its seconds.
int cronometraBorrado(bool piso) {
    IniciaTarvell();
    QCoreApplication::processEvents();
    VentanaTarvell &w = ventana<VentanaTarvell>();
    const QString kev = qEnvironmentVariable("TARVELL_ROOT") + "/c/kev";
    auto cpu = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double c0 = cpu();
    const auto a = std::chrono::steady_clock::now();
    qint64 testigo = 0;
    if (piso) testigo = leeEnMemoriaNueva(kev + "/reservas.dat") + leeEnMemoriaNueva(kev + "/clientes.d2");
    else testigo = PreparaBorrado(w).conFecha;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    std::printf("segundos: %.9f\ncpu: %.9f\ntestigo: %lld\n", s, cpu() - c0, static_cast<long long>(testigo));
    std::fflush(stdout);
    return 0;
}

// A field of /proc/self/status in kB.
long estadoKB(const char *campo) {
    long v = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char linea[256];
        const size_t n = std::strlen(campo);
        while (std::fgets(linea, sizeof linea, f))
            if (std::strncmp(linea, campo, n) == 0) v = std::atol(linea + n);
        std::fclose(f);
    }
    return v;
}

double segundos(auto &&f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

void imprimeTodo(Lunde &w, const char *carpeta, double ventana) {
    const QString texto = QString::fromLocal8Bit(carpeta) + "/texto";
    std::vector<double> cargas;
    for (int i = 0; i < 5; ++i) cargas.push_back(segundos([&] { (void)CargaListado(texto); }));
    std::sort(cargas.begin(), cargas.end());
    QTemporaryDir pdf;
    fijaDialogoImprimir([](int &) { return true; });
    fijaImpresora([&pdf] { return impresoraPdf(pdf.path() + "/listado.pdf"); });
    const long antes = estadoKB("VmRSS:");
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) { // the peak from here on
        std::fputs("5", f);
        std::fclose(f);
    }
    const double t = segundos([&] { w.Command3D3_Click(); });
    std::printf("carga_ms %.3f imprime_ms %.3f antes_kB %ld pico_kB %ld ventana_ms %.3f\n", cargas[2] * 1000, t * 1000,
                antes, estadoKB("VmHWM:"), ventana * 1000);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
    const bool tarvell = argc > 1 && std::strcmp(argv[1], "tarvell") == 0;
    const bool imprime = argc > 2 && std::strcmp(argv[1], "imprime") == 0;
    const bool lunde = argc > 2 && (std::strcmp(argv[1], "lunde") == 0 || imprime);
    const bool borrado = argc > 1 && std::strcmp(argv[1], "borrado") == 0;
    const bool piso = argc > 1 && std::strcmp(argv[1], "piso") == 0;
    FuentesAdelantadas fuentes; // as main does
    QApplication app(argc, argv);
    fuentes.espera();
    if (lunde) {
        qputenv(VariableIntercambio, argv[2]);
        const auto inicio = std::chrono::steady_clock::now();
        Lunde &w = IniciaLunde();
        QCoreApplication::processEvents();
        w.grab();
        const double ventana = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (imprime) imprimeTodo(w, argv[2], ventana);
        sonda::informaMemoria();
        ::_exit(0);
    }
    if (borrado || piso) ::_exit(cronometraBorrado(piso));
    sonda::FinAlMostrarse fin(tarvell ? "Tarvell" : "Vacia");
    app.installEventFilter(&fin);
    if (tarvell) {
        IniciaTarvell();
        return QApplication::exec();
    }
    QWidget w;
    w.setObjectName("Vacia");
    w.resize(800, 600);
    w.show();
    return QApplication::exec();
}
