#pragma once
// What the import tests share: a small customer and menu import through the grid, the files a menu import
// rewrites, counters as floats, a pipe to step a child process, and the kill campaigns' figures and
// random moments.
#include "customers/clientes.h"
#include "imports/grilla.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "products/directories.h"
#include "products/product.h"
#include "reservations/tests/datos_prueba.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

inline QByteArray flotantes(std::initializer_list<float> v) {
    QByteArray b;
    for (float f : v) b += QByteArray(reinterpret_cast<const char *>(&f), 4);
    return b;
}

// A product's record with its names, one price for the four, and its category.
inline QByteArray producto(const QString &ticket, const QString &factura, float precio, qint16 rubro = 0) {
    RegProducto p;
    p.NomTicket = ticket;
    p.NomFactura = factura;
    p.Rubro = rubro;
    p.PrecioSalon = p.PrecioMostrador = p.PrecioDomicilio = p.PrecioVereda = precio;
    return codificaProducto(p);
}

// Lines with the code in characters 1-5 and a name after it, cut by the grid.
inline GrillaImportacion grilla(const QStringList &lineas, const QString &campoNombre) {
    GrillaImportacion g;
    g.carga(lineas);
    g.coloca(0, 650);
    g.asignaCampo(0, "1- Codigo");
    g.asignaCampo(1, campoNombre);
    g.arma([](QChar, double) { return 100.0; });
    return g;
}

// A menu of 40 old products, the counts, and the files a menu import clears.
inline void menuImportable(RaizTemporal &raiz) {
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 50}));
    raiz.escribe("c/kev/menu.dat", QByteArray(40 * LargoRegProducto, 'm'));
    raiz.escribe("c/kev/fprep.dat", QByteArray(400, 'p'));
    raiz.escribe("c/kev/can_pl.d2", QByteArray(31 * 999, 'c'));
}
inline void conMenuImportable(RaizDatos &raiz) { menuImportable(raiz); }

// The menu with its table counts on another drive: menu.dat, its prices and the count in C:\Kev, can_pl.d2
// in D:\Mesas (../../d/mesas from the menu's folder).
inline void conMesasEnOtraUnidad(RaizDatos &raiz) {
    QByteArray lineas = "c:\\kev\\\r\nc:\\kev\\\r\nd:\\mesas\\\r\n";
    for (int i = 3; i < FilasDirectorios; ++i) lineas += "c:\\kev\\\r\n";
    raiz.escribe("c/kev/compdato.dat", lineas);
    reiniciaDirectorios();
    conMenuImportable(raiz);
    raiz.escribe("d/mesas/can_pl.d2", raiz.lee("c/kev/can_pl.d2"));
    QFile::remove(raiz.host("c/kev/can_pl.d2"));
    ASSERT_EQ(DirMesas(), "d:\\mesas\\");
}

// The import killed in a station's child as it writes the file whose name ends with '/archivo' (its
// new bytes in the working folder: the marker says "A"; a file in place: "C"): a third of that write
// lands, then the child ends with DiscoQueMuere::Codigo.
inline void mataAlEscribir(const std::function<void()> &importa, const QString &archivo) {
    const int estado = enEstaciones(1, [&](int) {
        fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            if (QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget().endsWith("/" + archivo)) {
                ::pwrite(fd, p, n / 3, pos);
                _exit(DiscoQueMuere::Codigo);
            }
            return ::pwrite(fd, p, n, pos);
        });
        importa();
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << archivo.toStdString() << ": " << estado;
}

inline void importaClientes() {
    const GrillaImportacion g = grilla({"    1 ana", "    2 luis", "   12 eva"}, "2- Nombre");
    ImportaClientesArchivo(g.cortados(), g.mapa());
}

inline void importaMenu() {
    const GrillaImportacion g = grilla({"    1 cafe", "    2 te", "   30 medialuna"}, "2- Nombre ticket");
    ImportaMenuArchivo(g.cortados(), g.mapa());
}

// Text as an editor saves it in UTF-16 (ancho 2) or UTF-32 (ancho 4), in either byte order, with its
// byte-order mark or without.
inline QByteArray enUnicode(const QString &t, int ancho, bool grandeAlFinal, bool marca = true) {
    QList<uint> unidades;
    if (marca) unidades.append(0xFEFF);
    if (ancho == 4) unidades.append(t.toUcs4());
    else
        for (QChar c : t) unidades.append(c.unicode());
    QByteArray b;
    for (uint u : unidades)
        for (int k = 0; k < ancho; ++k) b.append(char(u >> 8 * (grandeAlFinal ? ancho - 1 - k : k)));
    return b;
}
inline QByteArray utf16ConMarca(const QString &t, bool grandeAlFinal) { return enUnicode(t, 2, grandeAlFinal); }

// Every file under a folder with its bytes, by its path inside it: what an import that writes nothing
// must leave as it was, with nothing added (no copy, no marker).
inline std::map<QString, QByteArray> archivosDe(const QString &carpeta) {
    std::map<QString, QByteArray> m;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        m[QDir(carpeta).relativeFilePath(f.fileName())] = f.readAll();
    }
    return m;
}

// n customers' records, "CLIENTE 1" to "CLIENTE n".
inline QByteArray clientes(int n) {
    QByteArray b;
    for (int k = 1; k <= n; ++k) {
        RegCliente r;
        r.campos[RegCliente::Nombre] = QString("CLIENTE %1").arg(k);
        b += r.codifica();
    }
    return b;
}

// Every file of the data folder (drive C) with its bytes, named from the root ("c/kev/..."): copies,
// markers and temporary files too.
inline std::map<QString, QByteArray> todo(const RaizTemporal &raiz) {
    std::map<QString, QByteArray> m;
    for (auto &[nombre, bytes] : archivosDe(raiz.host("c"))) m["c/" + nombre] = bytes;
    return m;
}

// What an import leaves beside the files while it runs: copies, markers and their temporary files, the
// finish's folder.
inline QStringList sobrantes(const RaizTemporal &raiz) {
    return QDir(raiz.host("c/kev")).entryList({"*.bak", "*.imp", "*.bak.??????", "*.imp.??????", "*.fin"},
                                              QDir::Files | QDir::Dirs);
}

// The tokens of imports of 'base' (clientes.d2, menu.dat) that stand in a folder: <base>.imp.e.<identity>.
inline QStringList sondasEn(const QString &carpeta, const QString &base) {
    return QDir(carpeta).entryList({base + ".imp.e.*"}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// This machine's name, as an import records its station.
inline QString estaEstacion() {
    char n[256] = {};
    ::gethostname(n, sizeof n - 1);
    return QString::fromUtf8(n);
}

// What a station said: the number and text of its error (0: none) and its notices of imports finished or undone.
struct DichoEstacion {
    int numero = -1;
    QString texto;
    QList<FinReescritura> avisos;
};
// In a station's child: 'trabajo' with its notices recorded, what it said written to 'salida' (0; 5 when
// that file cannot be written).
inline int anotaDicho(const QString &salida, const std::function<void()> &trabajo) {
    QList<FinReescritura> avisos;
    fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
    int numero = 0;
    QString texto;
    try {
        trabajo();
    } catch (const ErrorSistema &e) {
        numero = e.numero();
        texto = e.descripcion();
    }
    QFile f(salida);
    if (!f.open(QIODevice::WriteOnly)) return 5;
    QByteArray a;
    for (FinReescritura fin : avisos) a += QByteArray::number(int(fin));
    f.write(QByteArray::number(numero) + '\n' + a + '\n' + texto.toUtf8());
    return 0;
}
// What anotaDicho wrote; the file goes.
inline DichoEstacion leeDicho(const QString &salida) {
    DichoEstacion d;
    QFile f(salida);
    if (!f.open(QIODevice::ReadOnly)) return d;
    const QList<QByteArray> l = f.readAll().split('\n');
    f.remove();
    d.numero = l.value(0).toInt();
    for (char c : l.value(1)) d.avisos << FinReescritura(c - '0');
    d.texto = QString::fromUtf8(l.mid(2).join('\n'));
    return d;
}

// A pipe between the test and a child: one byte at a time.
struct Tubo {
    int fd[2] = {-1, -1};
    Tubo() { EXPECT_EQ(::pipe(fd), 0); }
    ~Tubo() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void dice(char c) const { EXPECT_EQ(::write(fd[1], &c, 1), 1); }
    char oye() const {
        char c = 0;
        return ::read(fd[0], &c, 1) == 1 ? c : '\0';
    }
};

// What the kills of one case of a kill campaign left: the old base, the new one, or a mix. Each case
// prints its figures in one fixed form, which a reader sums over the cases.
struct Recuento {
    int muertes = 0, viejas = 0, nuevas = 0, mezcladas = 0;
    void informa(const std::string &caso) const {
        std::printf("kill figures, %s: kills=%d old=%d new=%d mixed=%d\n", caso.c_str(), muertes, viejas, nuevas,
                    mezcladas);
        std::fflush(stdout);
    }
};

// 'veces' moments at random over a run that took 'duracion' microseconds, a fifth past its end too;
// the same seed gives the same share of the run.
inline std::vector<long> esperasAlAzar(long duracion, unsigned semilla, int veces) {
    std::mt19937 azar(semilla);
    std::vector<long> v;
    for (int k = 0; k < veces; ++k) v.push_back(std::uniform_int_distribution<long>(0, duracion * 6 / 5)(azar));
    return v;
}

// The name of a case of a campaign, as GoogleTest takes it: letters, digits and '_'.
template <class Punto> std::string nombreDeCaso(const testing::TestParamInfo<Punto> &info) {
    return info.param.nombre();
}

// A campaign over every step (or every case of a table) split into cases that ctest runs apart: case k of
// n takes the steps k, k + n, k + 2n..., so that every step is covered whatever their number and no case
// runs long.
constexpr int Tramos = 16;
inline bool enTramo(int paso, int tramo, int tramos = Tramos) { return paso % tramos == tramo; }
// How many of the steps 1 to 'hasta' fall in case 'tramo'.
inline int pasosDelTramo(int hasta, int tramo, int tramos = Tramos) {
    int n = 0;
    for (int paso = 1; paso <= hasta; ++paso) n += enTramo(paso, tramo, tramos);
    return n;
}
template <int N = Tramos> std::string nombreTramo(const testing::TestParamInfo<int> &i) {
    return "Pasos" + std::to_string(i.param) + "Mas" + std::to_string(N) + "n";
}
template <int N> std::string nombreTramoDeCasos(const testing::TestParamInfo<int> &i) {
    return "Casos" + std::to_string(i.param) + "Mas" + std::to_string(N) + "n";
}
