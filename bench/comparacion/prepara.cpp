// Everything an import does before its write, once, in a fresh process: the file read, decoded and
// split, loaded into the grid, the columns built, the records prepared and the check made, over the
// benchmark's 32,700 customer lines (Windows-1252 or UTF-8), or over 50 MB of random bytes that the
// import refuses (no text). Prints the milliseconds and the peak resident memory (getrusage) so that
// two builds can be run alternately on the same file (bench/comparacion/mide.sh).
// Usage: prepara <file>        (writes the file first with: prepara --escribe w|utf8|binario <file>)
#include "imports/grilla.h"
#include "imports/importacion.h"
#include "platform/codec.h"
#include "platform/textfile.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--escribe") == 0 && std::strcmp(argv[2], "binario") == 0) {
        QByteArray b(50 << 20, '\0');
        quint32 x = 2463534242u; // xorshift: the same bytes every time
        for (char &c : b) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x >> 24);
        }
        QFile f(QString::fromLocal8Bit(argv[3]));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size() ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--escribe") == 0) {
        const QString nombres[] = {"MUÑOZ ANA", "PEÑA EVA", "GARCÍA PILAR", "IBÁÑEZ MAR", "LOPEZ JUAN", "JOSÉ RUIZ"};
        QString t;
        for (int n = 1; n <= 32700; ++n)
            t += QString("%1 %2 %3 %4\r\n")
                     .arg(n, 5)
                     .arg(nombres[n % 6] + QString(" %1").arg(n), -24)
                     .arg(QString("CALLE ÁLAMO %1").arg(n), -24)
                     .arg(QString("9%1").arg(n, 5, 10, QChar('0')), -12);
        QFile f(QString::fromLocal8Bit(argv[3]));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        f.write(std::strcmp(argv[2], "utf8") == 0 ? t.toUtf8() : aCp1252(t));
        return 0;
    }
    if (argc != 2) return 2;
    const auto t0 = std::chrono::steady_clock::now();
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = f.readAll();
    GrillaImportacion g;
    {
        const TextoImportado t = textoImportado(bytes);
#if defined(CON_CORTADOS)
        g.carga(t);
#elif defined(CON_ADIVINADAS)
        g.carga(t.lineas, t.adivinadas);
#else
        g.carga(t.lineas);
#endif
    }
    int j = 0;
    for (const char *c : {"1- Codigo", "2- Nombre", "3- Direccion", "6- Telefonos"}) g.asignaCampo(j++, c);
    for (int i = 0, x = 5; i < 3; ++i, x += 25) g.coloca(i, 100.0 * (x + 1) + 50);
    g.arma([](QChar, double) { return 100.0; });
#if defined(CON_CORTADOS)
    const ImportacionPreparada p = PreparaClientes(g.cortados(), g.mapa());
#elif defined(CON_ADIVINADAS)
    const ImportacionPreparada p = PreparaClientes(g.renglonesCortados(), g.mapa(), g.adivinadosCortados());
#else
    const ImportacionPreparada p = PreparaClientes(g.renglonesCortados(), g.mapa());
#endif
    const ControlImportacion c = ControlDe(p.cuenta);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    std::printf("%.2f\t%ld\t%d\t%d\n", ms, r.ru_maxrss, p.cuenta.escritos, int(c));
    return 0;
}
