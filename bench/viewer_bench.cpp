// The viewer at 32,700 and 327,000 lines and with one 10 MB line, each figure beside its floor: the load
// of texto against one plain read of the file, the sort by one column against the library's sort of
// the same keys, the first window of the program against an empty window (and its peak memory against
// the file's size), select-all with the copy of every line against one join of the lines, the search
// for a text found nowhere against one pass that upper-cases every byte and searches, and "Imprimir
// todo" on a listing of one long line (1 MB, 10 MB) against the load of that listing.
// The first window runs the viewer in the start-up probe (bench/sonda), offscreen, on a data root with
// the delivered data and texto in its exchange folder: shown, laid out and painted whole.
#include "datos_llenos.h"
#include "ratio.h"
#include "platform/codec.h"
#include "viewer/busqueda.h"
#include "viewer/listing.h"
#include "viewer/orden.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {
// BANCO_SONDAS names another folder of probes (a build of an earlier commit, to compare).
const QString Sondas = qEnvironmentVariable("BANCO_SONDAS", QStringLiteral(TARVELL_BIN_DIR));
const QString Sonda = Sondas + "/arranque_sonda";
const QString Vacia = Sondas + "/vacia_sonda";
constexpr int Corta = 32700, Larga = 327000;
constexpr int LineaDe10MB = 0; // the argument that stands for the listing of one 10 MB line
constexpr int LineaDe1MB = -2; // and of one 1 MB line

// A listing line as the reservation program writes them: dates, a number, a name with accents
// (Windows-1252), an address, a phone, and the slot after "|"; about 110 bytes.
QByteArray lineaListado(int i, std::mt19937 &g) {
    static const char *nombres[] = {"PEREZ ANA", "Gomez Luis", "MU\xD1OZ ROSA", "\xE1lvarez Juan",
                                    "Ruiz Pe\xF1" "a", "ib\xE1\xF1" "ez Mar\xED" "a", "Lopez", "SOSA \xC1NGEL"};
    auto a = [&g](unsigned n) { return unsigned(g() % n); };
    char b[160];
    const int n = std::snprintf(b, sizeof b, "%02u/%02u/26 %02u/%02u/26 %5u %-25s Calle %-20s %4u 4455-%04u | %d",
                                a(28) + 1, a(12) + 1, a(28) + 1, a(12) + 1, a(32700), nombres[a(8)], nombres[a(8)],
                                a(2000), a(10000), i);
    return QByteArray(b, n) + "\r\n";
}

// texto of n lines (or one 10 MB line) in a folder with the delivered dictionary.
struct Texto {
    QTemporaryDir dir;
    QString carpeta, ruta;
    qint64 bytes = 0;
    explicit Texto(int lineas) {
        carpeta = dir.path();
        for (const char *n : {"dicterus.dat"}) QFile::copy(QStringLiteral(TARVELL_DATA_OUT) + "/" + n, carpeta + "/" + n);
        ruta = carpeta + "/texto";
        QByteArray b;
        if (lineas == LineaDe10MB || lineas == LineaDe1MB) {
            b = QByteArray((lineas == LineaDe1MB ? 1 : 10) * 1024 * 1024, 'x');
            for (qsizetype i = 0; i < b.size(); i += 10) b[i] = char('0' + (i / 10) % 10);
            b += "\r\n";
        } else if (lineas > 0) {
            std::mt19937 g(7);
            b.reserve(qsizetype(lineas) * 112);
            for (int i = 0; i < lineas; ++i) b += lineaListado(i, g);
        }
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) throw std::runtime_error("texto");
        bytes = b.size();
    }
};
Texto &texto(int lineas) {
    static std::map<int, std::unique_ptr<Texto>> t;
    auto &p = t[lineas];
    if (!p) p = std::make_unique<Texto>(lineas);
    return *p;
}

// The viewer's steps as the window takes them.
auto carga(const QString &ruta) { return CargaListado(ruta); }
Orden::VistaListado vista(const TextoListado &l) { return Orden::VistaListado(l); }
QStringList claves(const TextoListado &l, int s, int n) {
    QStringList c;
    for (qsizetype i = 0; i < l.size(); ++i) c << l.texto(i).mid(s, n);
    return c;
}

void CargaTexto(benchmark::State &st) {
    const Texto &t = texto(int(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(carga(t.ruta));
    const double c = banco::mediana([&] { benchmark::DoNotOptimize(carga(t.ruta)); }, 11);
    const double p = banco::mediana([&] { benchmark::DoNotOptimize(banco::leePlano(t.ruta)); }, 11);
    st.counters["x_lectura"] = c / p;
    st.counters["carga_ms"] = c * 1000;
    st.counters["lectura_ms"] = p * 1000;
}
BENCHMARK(CargaTexto)->Arg(Corta)->Arg(Larga)->Arg(LineaDe10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The load against the load of commit b877f98, which ended lines at LF only: its split loop is kept
// here verbatim as the floor. Both take the same bytes read the same way; old and new run in turns
// (each round alternates which goes first), and each side's median is reported with their ratio, for
// the whole load (read and split) and for the split alone.
struct CargaB877f98 {
    std::vector<qsizetype> inicios_;
    qsizetype finUltima_ = 0;
    int largoMaximo_ = 0;
    qsizetype masLarga_ = -1;
    QByteArray bytes_;
};
CargaB877f98 deBytesB877f98(QByteArray b) {
    CargaB877f98 l;
    const char *p = b.constData();
    const qsizetype n = b.size();
    // One line per 40 bytes is a fair guess for a listing; the index grows past it when needed.
    l.inicios_.reserve(size_t(n / 40 + 1));
    qsizetype ini = 0;
    while (ini < n) {
        const char *nl = static_cast<const char *>(std::memchr(p + ini, '\n', size_t(n - ini)));
        const qsizetype fin = nl ? nl - p : n;
        const qsizetype corte = (fin > ini && p[fin - 1] == '\r') ? fin - 1 : fin;
        if (corte - ini > l.largoMaximo_) {
            l.largoMaximo_ = int(std::min<qsizetype>(corte - ini, INT_MAX));
            l.masLarga_ = qsizetype(l.inicios_.size());
        }
        l.inicios_.push_back(ini);
        l.finUltima_ = fin;
        ini = fin + 1;
    }
    l.bytes_ = std::move(b);
    return l;
}

// The file read as b877f98's CargaListado read it (and as it still does), without the progress.
QByteArray leeTexto(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("texto");
    const qint64 largo = f.size();
    constexpr qint64 Bloque = qint64(64) << 10;
    QByteArray b(largo, Qt::Uninitialized);
    qint64 hecho = 0;
    while (hecho < largo) {
        const qint64 n = f.read(b.data() + hecho, std::min(Bloque, largo - hecho));
        if (n <= 0) break;
        hecho += n;
    }
    b.truncate(hecho);
    return b;
}

template <class A, class B> std::pair<double, double> enTurnos(A &&antes, B &&ahora, int rondas = 101) {
    std::vector<double> ta, tb;
    auto mide = [](auto &&f) {
        const auto a = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    };
    antes();
    ahora();
    for (int i = 0; i < rondas; ++i) {
        if (i % 2 == 0) {
            ta.push_back(mide(antes));
            tb.push_back(mide(ahora));
        } else {
            tb.push_back(mide(ahora));
            ta.push_back(mide(antes));
        }
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return {ta[ta.size() / 2], tb[tb.size() / 2]};
}

void CargaTextoAntesYAhora(benchmark::State &st) {
    const Texto &t = texto(int(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(carga(t.ruta));
    const auto [carga0, carga1] = enTurnos([&] { benchmark::DoNotOptimize(deBytesB877f98(leeTexto(t.ruta))); },
                                           [&] { benchmark::DoNotOptimize(carga(t.ruta)); });
    const QByteArray b = leeTexto(t.ruta);
    const auto [parte0, parte1] = enTurnos([&] { benchmark::DoNotOptimize(deBytesB877f98(b)); },
                                           [&] { benchmark::DoNotOptimize(TextoListado::deBytes(b)); });
    st.counters["x_carga_b877f98"] = carga1 / carga0;
    st.counters["carga_b877f98_ms"] = carga0 * 1000;
    st.counters["carga_ms"] = carga1 * 1000;
    st.counters["x_particion_b877f98"] = parte1 / parte0;
    st.counters["particion_b877f98_ms"] = parte0 * 1000;
    st.counters["particion_ms"] = parte1 * 1000;
}
BENCHMARK(CargaTextoAntesYAhora)->Arg(Corta)->Arg(Larga)->Iterations(1)->Unit(benchmark::kMillisecond);

// By the name column; floor: the library's sort of the same keys as plain strings.
void OrdenaColumna(benchmark::State &st) {
    const Texto &t = texto(int(st.range(0)));
    const auto l = carga(t.ruta);
    Orden::VistaListado v = vista(l);
    const QStringList k = claves(l, 32, 25);
    for (auto _ : st) v.ordena(32, 25);
    const double o = banco::mediana([&] { v.ordena(32, 25); }, 11);
    const double p = banco::mediana(
        [&] {
            QStringList c = k;
            std::sort(c.begin(), c.end());
            benchmark::DoNotOptimize(c.data());
        },
        11);
    st.counters["x_sort"] = o / p;
    st.counters["orden_ms"] = o * 1000;
    st.counters["sort_ms"] = p * 1000;
}
BENCHMARK(OrdenaColumna)->Arg(Corta)->Arg(Larga)->Iterations(1)->Unit(benchmark::kMillisecond);

// A data root with the delivered data, for the viewer's settings.
const QString &raiz() {
    static QTemporaryDir dir;
    static const bool hecha = (banco::preparaRaiz(dir.path(), TARVELL_DATA_OUT, false), true);
    (void)hecha;
    static const QString r = dir.path();
    return r;
}

// Runs a probe offscreen; its standard output.
QByteArray lanza(const QString &programa, const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVELL_ROOT", raiz());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SONDA_MEMORIA", "1");
    // The viewer reads texto from the exchange folder that the reservation program would pass.
    if (args.size() > 1) env.insert("TARVELL_INTERCAMBIO", args[1]);
    p.setProcessEnvironment(env);
    p.start(programa, args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        throw std::runtime_error("the probe failed: " + programa.toStdString());
    return p.readAllStandardOutput();
}

double picoMB(const QByteArray &salida) {
    const qsizetype i = salida.indexOf("VmHWM:");
    return i < 0 ? 0 : salida.mid(i + 6).trimmed().split(' ').value(0).toDouble() / 1024;
}

double tiempo(auto &&f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The viewer's first window on the listing against an empty window, in turns, the median of each; the
// peak memory beside the file, whole and beyond the viewer on an empty listing.
void PrimeraVentana(benchmark::State &st) {
    const int lineas = int(st.range(0));
    const Texto &t = texto(lineas);
    const Texto &nada = texto(-1);
    const int veces = lineas == LineaDe10MB ? 3 : 7;
    for (auto _ : st) lanza(Sonda, {"lunde", t.carpeta});
    std::vector<double> tv, tl;
    double pico = 0;
    lanza(Vacia, {});
    for (int i = 0; i < veces; ++i) {
        tv.push_back(tiempo([] { lanza(Vacia, {}); }));
        tl.push_back(tiempo([&] { pico = std::max(pico, picoMB(lanza(Sonda, {"lunde", t.carpeta}))); }));
    }
    const double base = picoMB(lanza(Sonda, {"lunde", nada.carpeta}));
    std::sort(tv.begin(), tv.end());
    std::sort(tl.begin(), tl.end());
    const double v = tv[tv.size() / 2], l = tl[tl.size() / 2];
    const double mb = double(t.bytes) / (1024 * 1024);
    st.counters["x_vacia"] = l / v;
    st.counters["lunde_ms"] = l * 1000;
    st.counters["vacia_ms"] = v * 1000;
    st.counters["pico_MB"] = pico;
    st.counters["archivo_MB"] = mb;
    st.counters["x_archivo"] = pico / mb;
    st.counters["x_archivo_neto"] = (pico - base) / mb;
}
BENCHMARK(PrimeraVentana)->Arg(Corta)->Arg(Larga)->Arg(LineaDe10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The viewer's first window against that of an earlier build's probe (BANCO_SONDAS_ANTES, its build
// folder), in turns, each round alternating which goes first: the medians, their ratio, and the medians of
// the peak resident size. (Commit 5c3a468 linked libcups into every start.)
void PrimeraVentanaAntesYAhora(benchmark::State &st) {
    const QString antes = qEnvironmentVariable("BANCO_SONDAS_ANTES");
    if (antes.isEmpty()) {
        st.SkipWithError("BANCO_SONDAS_ANTES names no build folder of an earlier commit");
        return;
    }
    const Texto &t = texto(int(st.range(0)));
    for (auto _ : st) lanza(Sonda, {"lunde", t.carpeta});
    std::vector<double> ma, mb;
    const auto [t0, t1] = enTurnos([&] { ma.push_back(picoMB(lanza(antes + "/arranque_sonda", {"lunde", t.carpeta}))); },
                                   [&] { mb.push_back(picoMB(lanza(Sonda, {"lunde", t.carpeta}))); }, 21);
    std::sort(ma.begin(), ma.end());
    std::sort(mb.begin(), mb.end());
    st.counters["x_antes"] = t1 / t0;
    st.counters["antes_ms"] = t0 * 1000;
    st.counters["ahora_ms"] = t1 * 1000;
    st.counters["antes_MB"] = ma[ma.size() / 2];
    st.counters["ahora_MB"] = mb[mb.size() / 2];
    st.counters["x_memoria"] = mb[mb.size() / 2] / ma[ma.size() / 2];
}
BENCHMARK(PrimeraVentanaAntesYAhora)->Arg(Corta)->Arg(Larga)->Iterations(1)->Unit(benchmark::kMillisecond);

// A text that no line holds, searched from the first line to the last; floor: the file's bytes upper-cased
// through a table of the 256 bytes into a reused buffer and searched in one go.
void BuscaSinHallazgo(benchmark::State &st) {
    const Texto &t = texto(int(st.range(0)));
    const auto l = carga(t.ruta);
    const Orden::VistaListado v = vista(l);
    const QString nada = QStringLiteral("qqzz nada");
    auto busca = [&] {
        Busqueda::Buscador b;
        b.tomaTexto(nada);
        if (b.buscaSiguiente(v).hallada >= 0) throw std::runtime_error("found");
    };
    for (auto _ : st) busca();
    std::array<unsigned char, 256> tabla{};
    for (int c = 0; c < 256; ++c) tabla[size_t(c)] = static_cast<unsigned char>(codigoAnsi(Mayusculas(caracterAnsi(c))[0]));
    const QByteArray patron = aCp1252(Mayusculas(nada));
    QFile f(t.ruta);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("texto");
    const QByteArray bytes = f.readAll();
    std::vector<char> buf(size_t(bytes.size()));
    auto piso = [&] {
        const auto *o = reinterpret_cast<const unsigned char *>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size(); ++i) buf[size_t(i)] = char(tabla[o[i]]);
        if (::memmem(buf.data(), buf.size(), patron.constData(), size_t(patron.size()))) throw std::runtime_error("found");
    };
    const double b = banco::mediana(busca, 11);
    const double p = banco::mediana(piso, 11);
    st.counters["x_pasada"] = b / p;
    st.counters["busca_ms"] = b * 1000;
    st.counters["pasada_ms"] = p * 1000;
}
BENCHMARK(BuscaSinHallazgo)->Arg(Corta)->Arg(Larga)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Imprimir todo" on one long line in a fresh viewer (the start-up probe, a PDF printer, the dialog
// answered at once), the first click; floor: the load of that listing in the same process. Memory: the
// peak during the print above the viewer's resident size before it, against the file.
void ImprimeLineaLarga(benchmark::State &st) {
    const Texto &t = texto(int(st.range(0)));
    double carga = 0, imprime = 0, extra = 0, ventana = 0;
    for (auto _ : st) {
        const QList<QByteArray> c = lanza(Sonda, {"imprime", t.carpeta}).split('\n').value(0).split(' ');
        if (c.size() < 10) throw std::runtime_error("the probe did not print");
        carga = c[1].toDouble(), imprime = c[3].toDouble(), ventana = c[9].toDouble();
        extra = (c[7].toDouble() - c[5].toDouble()) / 1024;
    }
    const double mb = double(t.bytes) / (1024 * 1024);
    st.counters["x_carga"] = imprime / carga;
    st.counters["imprime_ms"] = imprime;
    st.counters["carga_ms"] = carga;
    st.counters["x_ventana"] = imprime / ventana; // against the viewer's load of that listing, window painted
    st.counters["ventana_ms"] = ventana;
    st.counters["extra_MB"] = extra;
    st.counters["x_archivo"] = extra / mb;
}
BENCHMARK(ImprimeLineaLarga)->Arg(LineaDe1MB)->Arg(LineaDe10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

void SeleccionaTodoYCopia(benchmark::State &st) {
    const auto l = carga(texto(Corta).ruta);
    const Orden::VistaListado v = vista(l);
    QList<int> todas(Corta);
    for (int i = 0; i < Corta; ++i) todas[i] = i;
    for (auto _ : st) benchmark::DoNotOptimize(Orden::textoCopia(v.renglones(), todas));
    st.SetItemsProcessed(st.iterations() * Corta);
}
BENCHMARK(SeleccionaTodoYCopia)->Unit(benchmark::kMillisecond);
} // namespace
