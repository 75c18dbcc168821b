// An import file's bytes read as text line by line (textoImportado: its encoding found, each line decoded,
// the lines split), at 3,000 and 32,700 lines, Windows-1252 and UTF-8, against its floor: the same bytes
// decoded whole by one plain call of the file's own encoding and split at each LF; and a binary file
// refused.
#include "platform/codec.h"
#include "platform/textfile.h"
#include "ratio.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {
// Customer lines as another program writes them, one accented letter in most names.
QString lineas(int cantidad) {
    const QString nombres[] = {"MUÑOZ ANA", "PEÑA EVA", "GARCÍA PILAR", "IBÁÑEZ MAR", "LOPEZ JUAN", "JOSÉ RUIZ"};
    QString t;
    for (int n = 1; n <= cantidad; ++n)
        t += QString("%1 %2 %3 %4\r\n")
                 .arg(n, 5)
                 .arg(nombres[n % 6] + QString(" %1").arg(n), -24)
                 .arg(QString("CALLE ÁLAMO %1").arg(n), -24)
                 .arg(QString("9%1").arg(n, 5, 10, QChar('0')), -12);
    return t;
}

void Decodifica(benchmark::State &s, bool utf8) {
    const QString t = lineas(int(s.range(0)));
    const QByteArray b = utf8 ? t.toUtf8() : aCp1252(t);
    auto propio = [&] { benchmark::DoNotOptimize(textoImportado(b).lineas.size()); };
    auto piso = [&] {
        const QString d = utf8 ? QString::fromUtf8(b) : deCp1252(b);
        benchmark::DoNotOptimize(d.split(u'\n').size());
    };
    for (auto _ : s) propio();
    const double tiempoPiso = banco::mediana(piso, 11);
    const double tiempoPropio = banco::mediana(propio, 11);
    s.counters["veces_piso"] = tiempoPropio / tiempoPiso;
    s.counters["ms"] = tiempoPropio * 1000;
}
void DecodificaWindows1252(benchmark::State &s) { Decodifica(s, false); }
void DecodificaUtf8(benchmark::State &s) { Decodifica(s, true); }
BENCHMARK(DecodificaWindows1252)->Arg(3000)->Arg(32700)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DecodificaUtf8)->Arg(3000)->Arg(32700)->Unit(benchmark::kMillisecond)->Iterations(3);

// A binary file refused as no text: 50 MB of random bytes, against its floor, one pass that counts its
// NULs. The search for where UTF-16 or UTF-32 text begins weighs each place in one pass over the file.
void RechazaBinario(benchmark::State &s) {
    QByteArray b(qsizetype(s.range(0)) << 20, '\0');
    quint32 x = 2463534242u;
    for (char &c : b) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x >> 24);
    }
    auto propio = [&] { benchmark::DoNotOptimize(textoImportado(b).codificacion); };
    auto piso = [&] { benchmark::DoNotOptimize(b.count('\0')); };
    for (auto _ : s) propio();
    const double tiempoPiso = banco::mediana(piso, 3);
    const double tiempoPropio = banco::mediana(propio, 3);
    s.counters["veces_piso"] = tiempoPropio / tiempoPiso;
    s.counters["ms"] = tiempoPropio * 1000;
}
BENCHMARK(RechazaBinario)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
