// The customer import of 32,700 and of 3,000 lines (code, name, address, phones cut by the grid) against
// its floor: the import file read plainly once and the whole customer base written plainly once.
#include "customers/clientes.h"
#include "imports/importacion.h"
#include "raiz.h"
#include "ratio.h"

#include <QFile>

#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
struct ArchivoImportacion : banco::RaizTemporal {
    QString texto;
    GrillaImportacion grilla;
    explicit ArchivoImportacion(int lineas) {
        QByteArray b;
        for (int n = 1; n <= lineas; ++n)
            b += QString("%1 %2 %3 %4\r\n")
                     .arg(n, 5)
                     .arg(QString("CLIENTE %1").arg(n), -24)
                     .arg(QString("CALLE %1").arg(n), -24)
                     .arg(QString("9%1").arg(n, 5, 10, QChar('0')), -12)
                     .toLatin1();
        texto = kev("importar.txt");
        banco::escribe(texto, b);
        grilla.cargaArchivo("C:\\Kev\\importar.txt");
        int j = 0;
        for (const char *c : {"1- Codigo", "2- Nombre", "3- Direccion", "6- Telefonos"}) grilla.asignaCampo(j++, c);
        colocaYArma(grilla);
    }
    // Fixed pitch: separators over the blank before each field. A build sends them home unplaced, so
    // each build places them again, as the operator drags them.
    static void colocaYArma(GrillaImportacion &g) {
        for (int i = 0, x = 5; i < 3; ++i, x += 25) g.coloca(i, 100.0 * (x + 1) + 50);
        g.arma([](QChar, double) { return 100.0; });
    }
};
ArchivoImportacion &archivo(int lineas) {
    static std::map<int, std::unique_ptr<ArchivoImportacion>> hechos;
    auto &a = hechos[lineas];
    if (!a) a = std::make_unique<ArchivoImportacion>(lineas);
    a->usa();
    return *a;
}

// The floor: the import file read once and the base written once, each in one plain call.
void PisoLeerYEscribir(ArchivoImportacion &a) {
    banco::leePlano(a.texto);
    static const QByteArray base(qsizetype(LargoRegistroCliente) * MaximoNumeroCliente, ' ');
    const QByteArray h = QFile::encodeName(a.kev("piso.d2"));
    const int fd = ::open(h.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ::pwrite(fd, base.constData(), size_t(base.size()), 0);
    ::close(fd);
}

// The operator's whole path after the columns are placed: load, build, write.
void importa(ArchivoImportacion &a) {
    a.grilla.cargaArchivo("C:\\Kev\\importar.txt");
    ArchivoImportacion::colocaYArma(a.grilla);
    benchmark::DoNotOptimize(ImportaClientesArchivo(a.grilla.cortados(), a.grilla.mapa()));
}

void ImportaClientes(benchmark::State &s) {
    ArchivoImportacion &a = archivo(int(s.range(0)));
    for (auto _ : s) importa(a);
    const double piso = banco::mediana([&] { PisoLeerYEscribir(a); }, 11);
    const double propio = banco::mediana([&] { importa(a); }, 11);
    s.counters["veces_piso"] = propio / piso;
}
BENCHMARK(ImportaClientes)->Arg(MaximoNumeroCliente)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The consumption files evc1.dat to evc<n>.dat of the data folder, as the outside program leaves them.
void creaConsumos(const ArchivoImportacion &a, int n) {
    static const QByteArray venta(64, 'v');
    for (int k = 1; k <= n; ++k) {
        const QByteArray h = QFile::encodeName(a.kev(QString("evc%1.dat").arg(k)));
        const int fd = ::open(h.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        ::write(fd, venta.constData(), size_t(venta.size()));
        ::close(fd);
    }
}

// The whole customer import (32,700 lines) over a data folder that holds n consumption files, which its
// finish deletes while the customer file's lock holds every station. The files are made anew before each
// run, outside the measure.
void ImportaClientesConConsumos(benchmark::State &s) {
    ArchivoImportacion &a = archivo(MaximoNumeroCliente);
    const int n = int(s.range(0));
    for (auto _ : s) {
        s.PauseTiming();
        creaConsumos(a, n);
        ::sync(); // old files, on the disk before the import: not written out by its first sync
        s.ResumeTiming();
        importa(a);
    }
    s.counters["consumos"] = n;
}
BENCHMARK(ImportaClientesConConsumos)->Arg(3000)->Arg(MaximoNumeroCliente)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

namespace {
using banco::medianaDe;
using banco::mide;

// The finish against its floor: the whole import (32,700 lines) over n consumption files, against the
// import over none plus a plain deletion of the same n files (unlinked one by one, the folder synced
// once). The three alternate within each run, each on files on the disk before it; the ratio is of
// their medians.
void FinalContraBorradoPlano(benchmark::State &s) {
    ArchivoImportacion &a = archivo(MaximoNumeroCliente);
    const int n = int(s.range(0));
    std::vector<double> con, sin, borrado;
    for (auto _ : s) {
        creaConsumos(a, n);
        ::sync();
        con.push_back(mide([&] { importa(a); }));
        ::sync();
        sin.push_back(mide([&] { importa(a); }));
        creaConsumos(a, n);
        ::sync();
        borrado.push_back(mide([&] {
            for (int k = 1; k <= n; ++k) ::unlink(QFile::encodeName(a.kev(QString("evc%1.dat").arg(k))).constData());
            const int d = ::open(QFile::encodeName(a.kev(".")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(d);
            ::close(d);
        }));
    }
    const double piso = medianaDe(sin) + medianaDe(borrado);
    s.counters["consumos"] = n;
    s.counters["importa_ms"] = medianaDe(con) * 1000;
    s.counters["sin_consumos_ms"] = medianaDe(sin) * 1000;
    s.counters["borrado_ms"] = medianaDe(borrado) * 1000;
    s.counters["veces_piso"] = medianaDe(con) / piso;
}
BENCHMARK(FinalContraBorradoPlano)->Arg(3000)->Arg(MaximoNumeroCliente)->Unit(benchmark::kMillisecond)->Iterations(7);
} // namespace
