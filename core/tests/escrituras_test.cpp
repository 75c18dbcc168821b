// Saves that fail or are killed half-way. A full disk (injected, and a real one on a small tmpfs) at
// any step (a reservation of space or a write) of a booking, a new customer, a card, a product or an
// import leaves every data file as it was, and the same save then works; so does a folder in place of
// any of their files. A kill after any write of a new customer leaves it whole or absent, and the
// operator's next try stores it once; a kill of any other writer leaves its files old, new, or a prefix
// of its writes that no reader takes for a whole record.
#include "customers/busquedas.h"
#include "customers/clientes.h"
#include "customers/tarjetas.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "platform/codec.h"
#include "products/directories.h"
#include "products/ficha.h"
#include "products/product.h"
#include "reservations/bookwriter.h"
#include "reservations/counters.h"
#include "reservations/tests/datos_prueba.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <sched.h>
#include <sys/mount.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

namespace {
// The data files under the root with their bytes. An empty file counts as absent: opening a missing
// record file creates it empty, which reads the same. The imports' .bak copies are left out, and so
// are the temporary files of a copy or of an import's marker cut short by a kill (no data of the base;
// the next import removes them).
std::map<QString, QByteArray> archivos(const RaizTemporal &raiz) {
    std::map<QString, QByteArray> m;
    QDirIterator it(raiz.host("c"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        static const QRegularExpression temporal("\\.(bak|imp)\\.[^.]{6}$");
        if (p.endsWith(".bak") || temporal.match(p).hasMatch()) continue;
        const QByteArray b = leeRutaHost(p);
        if (!b.isEmpty()) m[p.mid(raiz.dir.path().size() + 1)] = b;
    }
    return m;
}

// The names of the files that differ, for the failure message.
QString diferencias(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b) {
    QStringList l;
    for (const auto &[n, bytes] : a)
        if (!b.count(n) || b.at(n) != bytes) l << n;
    for (const auto &[n, bytes] : b)
        if (!a.count(n)) l << n + " (new)";
    return l.join(", ");
}

using Prepara = std::function<void(RaizDatos &)>;

// Runs 'guarda' on a fresh copy of the files with step 1, 2, ... failing, until a run meets no failing
// step. Each failure is the full disk and leaves the files as before; the same save then works.
// Returns how many steps the save has.
int fallaCadaPaso(const Prepara &prepara, const std::function<void()> &guarda) {
    for (int paso = 1; paso < 100; ++paso) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes(); // the folders' file, written at its first reading, is no part of the save
        const auto antes = archivos(raiz);
        int error;
        bool fallo;
        {
            DiscoQueFalla disco(paso);
            error = numeroDeError(guarda);
            fallo = disco.fallo();
        }
        if (!fallo) {
            EXPECT_EQ(error, 0);
            return paso - 1;
        }
        EXPECT_EQ(error, ErrDiscoLleno) << "step " << paso;
        const auto despues = archivos(raiz);
        EXPECT_TRUE(despues == antes) << "step " << paso << ": " << diferencias(antes, despues).toStdString();
        EXPECT_EQ(numeroDeError(guarda), 0) << "step " << paso;
    }
    ADD_FAILURE() << "the save never ran to its end";
    return 0;
}

void baseDeClientes(RaizDatos &raiz) {
    QByteArray b;
    for (int n = 1; n <= 10; ++n) {
        RegCliente r;
        r.campos[RegCliente::Nombre] = QString("CLIENTE %1").arg(n);
        r.campos[RegCliente::Telefonos] = QString("4%1").arg(n, 4, 10, QChar('0'));
        b += r.codifica();
    }
    raiz.escribe("c/kev/clientes.d2", b);
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    raiz.escribe("c/kev/telefono.d2", QByteArray(10 * LargoTelefono, 'x'));
    raiz.escribe("c/kev/nuevclie.d2", flotantes({2}) + QByteArray(25, ' ') + QByteArray(2 * LargoNuevoCliente, 'j'));
}

void conTarjetas(RaizDatos &raiz) {
    QByteArray b = CodificaTarjeta(3, {"ANA", "4111111111111111", "01/30"});
    raiz.escribe("c/kev/tarjxcli.dat", b + CodificaTarjeta(5, {"LUIS", "5500000000000004", "02/29"}));
}

void conProductos(RaizDatos &raiz) {
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 2}));
    RegProducto p;
    p.NomTicket = "CAFE";
    p.NomFactura = "CAFE";
    raiz.escribe("c/kev/menu.dat", codificaProducto(p) + codificaProducto(p));
    raiz.escribe("c/kev/iva-prod.dat", flotantes({21, 21}));
}

RegProducto productoNuevo() {
    RegProducto p;
    p.NomTicket = "TE";
    p.NomFactura = "TE CON LECHE";
    p.PrecioSalon = 3;
    return p;
}

void conConsumo(RaizDatos &raiz) {
    baseDeClientes(raiz);
    raiz.escribe("c/kev/evc3.dat", "consumo");
}

const QStringList Nuevo = {"garcia ana", "Calle 9", "Lanus", "Bs As", "4222-1111"};
} // namespace

TEST(FallaDeDisco, ReservaAgregadaReusadaYEnLibroVacio) {
    const RegReserva r = reserva(240301, 240303, 4);
    // Appended after two slots in use: the raised count is lowered again when the slot fails.
    const auto dos = [](RaizDatos &) { grabaLibro(2, {reserva(240101, 240102, 1), reserva(240105, 240106, 2)}); };
    EXPECT_GE(fallaCadaPaso(dos, [&] { TomaCasilla(r); }), 3);
    // The first booking of an empty book: the header itself lengthens the file.
    EXPECT_GE(fallaCadaPaso([](RaizDatos &) {}, [&] { TomaCasilla(r); }), 3);
    // A freed slot taken again: one write inside the file.
    EXPECT_EQ(fallaCadaPaso([](RaizDatos &) { grabaLibro(2, {reserva(240101, 240102, 1), reserva(0, 0, 0)}); },
                            [&] { TomaCasilla(r); }),
              1);
}

TEST(FallaDeDisco, ClienteNuevoEnSusCuatroArchivos) {
    // Journal entry, journal count, phone, CantClientes and the record: every file back as it was.
    const auto alta = [] { ASSERT_EQ(GrabaClienteNuevo(11, Nuevo), ResultadoAlta::Grabado); };
    EXPECT_GE(fallaCadaPaso(baseDeClientes, alta), 5);
    // The first customer of an empty folder.
    EXPECT_GE(fallaCadaPaso([](RaizDatos &) {}, [] { ASSERT_EQ(GrabaClienteNuevo(1, Nuevo), ResultadoAlta::Grabado); }),
              5);
}

TEST(FallaDeDisco, TarjetaNuevaYCambiada) {
    EXPECT_GE(fallaCadaPaso(conTarjetas, [] { GrabaTarjeta(7, "EVA", QString("4000000000000002"), "03/31"); }), 2);
    EXPECT_EQ(fallaCadaPaso(conTarjetas, [] { GrabaTarjeta(5, "LUIS M", std::nullopt, "02/30"); }), 1);
}

TEST(FallaDeDisco, ProductoNuevoConSuIvaYSuCuenta) {
    EXPECT_GE(fallaCadaPaso(conProductos, [] { GrabaProducto(3, productoNuevo(), 10.5f); }), 5);
}

// An import with step 1, 2, ... failing on a full disk, until a run meets no failing step. A step before
// the commit (no marker left) ends with 61 and leaves the files as before; a step after it keeps the
// marker, and the next station's access finishes: the files as a plain import leaves them. Either way
// the same import then works. Gives how many steps failed before the commit and after it.
std::pair<int, int> fallaCadaPasoDeImportacion(const Prepara &prepara, const std::function<void()> &importa,
                                               const QString &marca, const std::function<void()> &abre) {
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        importa();
        nueva = archivos(raiz);
    }
    int antesDelCompromiso = 0, trasElCompromiso = 0;
    for (int paso = 1; paso < 100; ++paso) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        const auto antes = archivos(raiz);
        int error;
        bool fallo;
        {
            DiscoQueFalla disco(paso);
            error = numeroDeError(importa);
            fallo = disco.fallo();
        }
        if (!fallo) {
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(archivos(raiz) == nueva) << diferencias(nueva, archivos(raiz)).toStdString();
            return {antesDelCompromiso, trasElCompromiso};
        }
        EXPECT_NE(error, 0) << "step " << paso;
        if (!QFile::exists(raiz.host("c/kev/" + marca))) {
            ++antesDelCompromiso;
            EXPECT_EQ(error, ErrDiscoLleno) << "step " << paso;
            const auto despues = archivos(raiz);
            EXPECT_TRUE(despues == antes) << "step " << paso << ": " << diferencias(antes, despues).toStdString();
        } else {
            ++trasElCompromiso;
            EXPECT_EQ(numeroDeError(abre), 0) << "step " << paso;
            const auto despues = archivos(raiz);
            EXPECT_TRUE(despues == nueva) << "step " << paso << ": " << diferencias(nueva, despues).toStdString();
        }
        EXPECT_EQ(numeroDeError(importa), 0) << "step " << paso;
        EXPECT_TRUE(archivos(raiz) == nueva) << "step " << paso << ": " << diferencias(nueva, archivos(raiz)).toStdString();
    }
    ADD_FAILURE() << "the import never ran to its end";
    return {antesDelCompromiso, trasElCompromiso};
}

// The preparation (the new bytes, the marker's texts, the reservations in place) fails with the files as
// they were; the writes in place and the count after the commit are finished by the next access.
TEST(FallaDeDisco, ImportacionesDeClientesYDeMenu) {
    const auto clientes = fallaCadaPasoDeImportacion(conConsumo, importaClientes, "clientes.d2.imp", [] { LeeContadores(); });
    EXPECT_GE(clientes.first, 3);
    EXPECT_GE(clientes.second, 2);
    const auto menu = fallaCadaPasoDeImportacion(conMenuImportable, importaMenu, "menu.dat.imp", [] { LeeCantProductos(); });
    EXPECT_GE(menu.first, 6);
    EXPECT_GE(menu.second, 4);
    std::printf("full disk at each step: customer import %d before the commit, %d after; menu import %d, %d\n",
                clientes.first, clientes.second, menu.first, menu.second);
}

// Each file that a save writes, replaced by a folder: the save ends with the path access error and
// the other files stay as they were, whichever file is met first or last.
TEST(CarpetaEnLugarDeArchivo, CadaArchivoDeCadaEscritor) {
    const auto libro = [](RaizDatos &) { grabaLibro(1, {reserva(240101, 240102, 1)}); };
    const struct {
        const char *escritor;
        Prepara prepara;
        std::function<void()> guarda;
        QStringList archivos;
    } casos[] = {
        {"booking", libro, [] { TomaCasilla(reserva(240301, 240302, 2)); }, {"reservas.dat"}},
        {"new customer", baseDeClientes, [] { GrabaClienteNuevo(11, Nuevo); },
         {"clientes.d2", "nuevclie.d2", "telefono.d2", "constant.dat"}},
        {"customer save", baseDeClientes, [] { GrabaCliente(3, {"cliente tres", "Otra 5", "", "", "4777"}); },
         {"clientes.d2", "nuevclie.d2", "telefono.d2"}},
        {"card", conTarjetas, [] { GrabaTarjeta(7, "EVA", QString("4000000000000002"), "03/31"); }, {"tarjxcli.dat"}},
        {"product", conProductos, [] { GrabaProducto(3, productoNuevo(), 10.5f); },
         {"menu.dat", "iva-prod.dat", "constant.dat"}},
        {"customer import", conConsumo, importaClientes, {"clientes.d2", "constant.dat"}},
        {"menu import", conMenuImportable, importaMenu, {"menu.dat", "constant.dat", "fprep.dat", "can_pl.d2"}},
    };
    for (const auto &c : casos) {
        for (const QString &archivo : c.archivos) {
            RaizDatos raiz;
            c.prepara(raiz);
            DirClientes();
            QFile::remove(raiz.host("c/kev/" + archivo));
            QDir().mkdir(raiz.host("c/kev/" + archivo));
            const auto antes = archivos(raiz);
            EXPECT_EQ(numeroDeError(c.guarda), ErrAccesoRuta) << c.escritor << ", " << archivo.toStdString();
            const auto despues = archivos(raiz);
            EXPECT_TRUE(despues == antes) << c.escritor << ", " << archivo.toStdString() << ": "
                                          << diferencias(antes, despues).toStdString();
        }
    }
}

// The station is killed right after each write of a new customer in turn. What it leaves is either
// no customer (its number free) or the whole customer inside CantClientes; either way the operator's
// next try (search by phone, then a new customer when none is found) ends with the customer stored
// exactly once.
TEST(MuerteAlGrabar, ClienteNuevoQuedaEnteroOAusenteYNuncaDosVeces) {
    const QString telefono = Nuevo[RegCliente::Telefonos];
    const auto alta = [&] {
        const int cant = LeeContadores();
        if (BuscaTelefono(telefono, cant) > 0) return;
        const int n = BuscaNumeroLibre(cant);
        ASSERT_EQ(GrabaClienteNuevo(n, Nuevo), ResultadoAlta::Grabado);
    };
    const auto veces = [] {
        int cuantas = 0;
        for (int n = 1; n <= 40; ++n)
            if (LeeCliente(n).campos[RegCliente::Nombre].startsWith("GARCIA ANA")) ++cuantas;
        return cuantas;
    };
    int muertes = 0;
    for (int escrituras = 1; escrituras < 50; ++escrituras) {
        RaizDatos raiz;
        baseDeClientes(raiz);
        const std::vector<int> estados = enEstaciones(1, [&](int) {
            DiscoQueMuere disco(escrituras);
            alta();
            return 7; // ran to its end before that write
        });
        ASSERT_EQ(estados.size(), 1u);
        ASSERT_TRUE(WIFEXITED(estados[0]));
        const int codigo = WEXITSTATUS(estados[0]);
        ASSERT_TRUE(codigo == DiscoQueMuere::Codigo || codigo == 7) << codigo;
        const int cant = LeeContadores();
        const int hallado = BuscaTelefono(telefono, cant);
        if (hallado > 0) {
            // Whole: the record inside the count, its phone record and its journal entry.
            EXPECT_EQ(raiz.lee("c/kev/telefono.d2").mid((hallado - 1) * LargoTelefono, LargoTelefono),
                      aCp1252(telefono).leftJustified(LargoTelefono, ' '));
            const QByteArray j = raiz.lee("c/kev/nuevclie.d2");
            EXPECT_EQ(leeSimple(j.constData()), 3.0f);
            EXPECT_EQ(leeSimple(j.constData() + 3 * LargoNuevoCliente), float(hallado));
        } else {
            EXPECT_EQ(veces(), 0) << "a customer outside the count after write " << escrituras;
        }
        alta();
        EXPECT_EQ(veces(), 1) << "after write " << escrituras;
        EXPECT_GT(BuscaTelefono(telefono, LeeContadores()), 0);
        if (codigo == 7) break;
        ++muertes;
    }
    EXPECT_GE(muertes, 5);
}

// A real full disk: a small tmpfs mounted over the data folder in a private mount namespace of a
// child process. The booking's slot and the new customer's record each need a new page of the full
// file system; the error is the full disk, the files stay as they were, and once space returns both
// saves work; made read-only, the folder refuses a booking, a new customer and a card, unchanged.
// Skipped where the mount is not allowed.
TEST(DiscoLleno, TmpfsPequenio) {
    RaizDatos raiz;
    const QByteArray kev = QFile::encodeName(raiz.host("c/kev"));
    enum { Bien, NoMonta, Reserva, Cliente, Despues, SoloLectura };
    const std::vector<int> estados = enEstaciones(1, [&](int) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tarvell-prueba", kev.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return int(NoMonta);
        DirClientes();
        // 46 slots end 54 bytes short of a page; 14 customers 246 bytes short.
        grabaLibro(46, std::vector<RegReserva>(46, reserva(240101, 240102, 1)));
        QByteArray base;
        for (int n = 1; n <= 14; ++n) {
            RegCliente r;
            r.campos[RegCliente::Nombre] = QString("CLIENTE %1").arg(n);
            base += r.codifica();
        }
        raiz.escribe("c/kev/clientes.d2", base);
        raiz.escribe("c/kev/constant.dat", flotantes({14}));
        GrabaCliente(1, {"CLIENTE 1", "", "", "", "4000"}); // journal and phone files in place
        conTarjetas(raiz);
        QFile relleno(raiz.host("c/kev/relleno"));
        relleno.open(QIODevice::WriteOnly);
        while (relleno.write(QByteArray(4096, 'r')) == 4096 && relleno.flush()) {
        }
        relleno.close();
        const auto antes = archivos(raiz);
        if (numeroDeError([] { TomaCasilla(reserva(240301, 240302, 2)); }) != ErrDiscoLleno || archivos(raiz) != antes)
            return int(Reserva);
        if (numeroDeError([] { GrabaClienteNuevo(15, Nuevo); }) != ErrDiscoLleno || archivos(raiz) != antes)
            return int(Cliente);
        relleno.remove();
        if (TomaCasilla(reserva(240301, 240302, 2)).casilla != 47 ||
            GrabaClienteNuevo(15, Nuevo) != ResultadoAlta::Grabado || LeeContadores() != 15)
            return int(Despues);
        // The same folder read-only: nothing is written, the error is the path access error.
        if (::mount(nullptr, kev.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return int(Bien);
        const auto soloLectura = archivos(raiz);
        if (numeroDeError([] { TomaCasilla(reserva(240401, 240402, 3)); }) != ErrAccesoRuta ||
            numeroDeError([] { GrabaClienteNuevo(16, Nuevo); }) != ErrAccesoRuta ||
            numeroDeError([] { GrabaTarjeta(7, "EVA", QString("4000000000000002"), "03/31"); }) != ErrAccesoRuta ||
            archivos(raiz) != soloLectura)
            return int(SoloLectura);
        return int(Bien);
    });
    ASSERT_EQ(estados.size(), 1u);
    ASSERT_TRUE(WIFEXITED(estados[0]));
    if (WEXITSTATUS(estados[0]) == NoMonta)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: it needs root or a user namespace of its own; as any "
                        "user run  unshare -rm "
                     << TARVELL_BIN_DIR << "/core_tests --gtest_filter='DiscoLleno.*'";
    EXPECT_EQ(WEXITSTATUS(estados[0]), int(Bien))
        << "1 no mount, 2 booking, 3 customer, 4 after space returned, 5 read-only";
}

// An existing customer saved on a full disk: journal entry, journal count, phone record and the
// record, each failing in turn, leave the three files byte for byte as they were.
TEST(FallaDeDisco, ClienteExistenteEnSusTresArchivos) {
    EXPECT_GE(fallaCadaPaso(baseDeClientes, [] { GrabaCliente(3, {"cliente tres", "Otra 5", "", "", "4777"}); }), 4);
}

namespace {
// One import killed in a child process ('hijo' runs it with the kill installed, or kills it from
// outside, and returns the child's wait status), then the next station opens the base ('abre') and
// the files are compared with the base before and the base after a whole import: what they hold
// says which, whatever the marker said. A station that puts a base back says so once; the next import
// then works.
struct MuerteDeImportacion {
    Prepara prepara;
    std::function<void()> importa;
    std::function<void()> abre;
    std::map<QString, QByteArray> nueva;
    Recuento cuenta;

    MuerteDeImportacion(Prepara p, std::function<void()> i, std::function<void()> a)
        : prepara(std::move(p)), importa(std::move(i)), abre(std::move(a)) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        importa();
        nueva = archivos(raiz);
    }

    // False when the import ran to its end before the kill.
    bool mata(const std::function<int(const std::function<void()> &importa)> &hijo, const std::string &caso) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        const auto vieja = archivos(raiz);
        const int estado = hijo(importa);
        if (WIFEXITED(estado) && WEXITSTATUS(estado) == 7) return false;
        EXPECT_TRUE(WIFSIGNALED(estado) || (WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo))
            << caso << ": " << estado;
        ++cuenta.muertes;
        int avisos = 0;
        fijaAvisoReescritura([&](const QString &, FinReescritura) { ++avisos; });
        abre();
        const auto despues = archivos(raiz);
        abre();
        fijaAvisoReescritura({});
        EXPECT_LE(avisos, 1) << caso;
        if (despues == vieja) ++cuenta.viejas;
        else if (despues == nueva) ++cuenta.nuevas;
        else {
            ++cuenta.mezcladas;
            ADD_FAILURE() << caso << ": neither the old base nor the new one: " << diferencias(vieja, despues).toStdString()
                          << " / " << diferencias(nueva, despues).toStdString();
        }
        importa();
        EXPECT_TRUE(archivos(raiz) == nueva) << caso << ": the import after the kill";
        EXPECT_EQ(QDir(raiz.host("c/kev")).entryList({"*.imp*", "*.bak*"}), QStringList()) << caso;
        return true;
    }

    // Aimed kills before, inside and right after the import's write number 'escritura' (the share of its
    // bytes that lands); false when the import has no such write.
    bool enLaEscritura(int escritura, std::initializer_list<double> partes = {0.0, 0.3, 0.7, 1.0}) {
        bool murio = false;
        for (double parte : partes) {
            murio |= mata(
                [&](const std::function<void()> &i) {
                    return enEstaciones(1, [&](int) {
                        DiscoQueMuere disco(escritura, parte);
                        i();
                        return 7;
                    })[0];
                },
                "write " + std::to_string(escritura) + " at " + std::to_string(parte));
        }
        return murio;
    }

    // Kills at random moments of the whole import (the .bak, the marker, the rewrite, the count): the
    // child says when it starts, and is killed after a random share of an import's own duration.
    void alAzar(int veces, unsigned semilla) {
        QElapsedTimer t;
        {
            RaizDatos raiz;
            prepara(raiz);
            DirClientes();
            t.start();
            importa();
        }
        const long duracion = std::max<long>(long(t.nsecsElapsed() / 1000), 1000);
        for (long espera : esperasAlAzar(duracion, semilla, veces))
            mata([&](const std::function<void()> &i) { return mataTras(espera, i); },
                 "random kill after " + std::to_string(espera) + " us");
    }
};

// The campaign in short cases that ctest runs side by side, each on fresh roots: the aimed kills at each
// write of the import (the writes that it has today, one case for each share of the write that lands,
// then any later writes up to its end, split over Tramos cases), and the random kills in small groups.
struct PuntoDeImportacion {
    enum Importacion { Clientes, Menu } importacion;
    enum Tipo { Escritura, Siguientes, AlAzar } tipo;
    int n;          // the write; the first of the later writes; the group of random kills
    int parte = 0;  // of an aimed write: the percentage of its bytes that lands
    int tramo = 0;  // of the later writes: this case takes n + tramo, n + tramo + Tramos...
    std::string nombre() const {
        switch (tipo) {
        case Escritura: return "Escritura" + std::to_string(n) + "_Parte" + std::to_string(parte);
        case Siguientes: return "EscriturasDesde" + std::to_string(n) + "_Pasos" + std::to_string(tramo) + "Mas" + std::to_string(Tramos) + "n";
        default: return "AlAzar" + std::to_string(n);
        }
    }
};
void PrintTo(const PuntoDeImportacion &p, std::ostream *os) { *os << p.nombre(); }

// 16 random kills of the customer import, 20 of the menu's (a shorter import), in groups.
constexpr int GruposAlAzar[] = {8, 4}, MuertesPorGrupo[] = {2, 5};

std::vector<PuntoDeImportacion> puntosDe(PuntoDeImportacion::Importacion importacion, int escrituras) {
    std::vector<PuntoDeImportacion> v;
    for (int e = 1; e <= escrituras; ++e)
        for (int parte : {0, 30, 70, 100}) v.push_back({importacion, PuntoDeImportacion::Escritura, e, parte});
    for (int t = 0; t < Tramos; ++t) v.push_back({importacion, PuntoDeImportacion::Siguientes, escrituras + 1, 0, t});
    for (int g = 1; g <= GruposAlAzar[importacion]; ++g) v.push_back({importacion, PuntoDeImportacion::AlAzar, g});
    return v;
}

class MuerteEnLaImportacion : public testing::TestWithParam<PuntoDeImportacion> {};
} // namespace

// An import killed at any moment, in its rewrite or around it: the next station that opens the base
// finds the old base or the new one, whole (with its count, and for the customers their consumption
// files), never a mix; it says so once, and the next import works. The figures are printed.
TEST_P(MuerteEnLaImportacion, ViejaONuevaNuncaMezclada) {
    const PuntoDeImportacion p = GetParam();
    const bool clientes = p.importacion == PuntoDeImportacion::Clientes;
    MuerteDeImportacion muerte(clientes ? Prepara(conConsumo) : Prepara(conMenuImportable),
                               clientes ? importaClientes : importaMenu,
                               clientes ? std::function<void()>([] { LeeContadores(); })
                                        : std::function<void()>([] { LeeCantProductos(); }));
    switch (p.tipo) {
    case PuntoDeImportacion::Escritura:
        EXPECT_TRUE(muerte.enLaEscritura(p.n, {p.parte / 100.0})) << "the import has no write " << p.n;
        // Its first write is the marker's: nothing of the base is written yet.
        if (p.n == 1) {
            EXPECT_EQ(muerte.cuenta.viejas, muerte.cuenta.muertes);
        }
        break;
    case PuntoDeImportacion::Siguientes: {
        // Each case stops at the first of its writes that the import no longer has: its end.
        for (int escritura = p.n + p.tramo; muerte.enLaEscritura(escritura);)
            if ((escritura += Tramos) >= p.n + 50) {
                ADD_FAILURE() << "the import never ran to its end";
                break;
            }
        break;
    }
    case PuntoDeImportacion::AlAzar:
        muerte.alAzar(MuertesPorGrupo[p.importacion], 2812 + unsigned(p.n));
        break;
    }
    muerte.cuenta.informa((clientes ? "customer import, " : "menu import, ") + p.nombre());
    EXPECT_EQ(muerte.cuenta.mezcladas, 0);
}

// The customer import writes its marker, the copy, the file, the count and the marker again; the menu
// import copies and rewrites three files.
INSTANTIATE_TEST_SUITE_P(Clientes, MuerteEnLaImportacion, testing::ValuesIn(puntosDe(PuntoDeImportacion::Clientes, 5)),
                         nombreDeCaso<PuntoDeImportacion>);
INSTANTIATE_TEST_SUITE_P(Menu, MuerteEnLaImportacion, testing::ValuesIn(puntosDe(PuntoDeImportacion::Menu, 9)),
                         nombreDeCaso<PuntoDeImportacion>);

// An import stopped after its commit by an I/O error: at its deletion of the old customers' consumption
// file (marker "B"), or at its write in place once the deletions are done ("C"). The next station
// finishes it and keeps the new base, and says so once; nothing of the import is left. A consumption file
// written again while the marker said "B" is an old customer's and goes; one written while it said "C"
// is the new customer's and stays.
TEST(MuerteAlImportar, ClientesTerminadosPorLaSiguienteEstacion) {
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        conConsumo(raiz);
        DirClientes();
        importaClientes();
        nueva = archivos(raiz);
        ASSERT_EQ(nueva.count("c/kev/evc3.dat"), 0u);
    }
    for (const char fase : {'B', 'C'}) {
        RaizDatos raiz;
        conConsumo(raiz);
        DirClientes();
        const QString rutaMarca = raiz.host("c/kev/clientes.d2.imp");
        if (fase == 'B') {
            fijaQuitaArchivoReescritura([](const QByteArray &h, const std::function<int()> &hace) {
                return h.endsWith("/evc3.dat") ? EIO : hace();
            });
        } else {
            fijaEscrituraDisco([](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
                if (QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget().endsWith("/clientes.d2")) {
                    errno = EIO;
                    return -1;
                }
                return ::pwrite(fd, p, n, pos);
            });
        }
        EXPECT_EQ(numeroDeError(importaClientes), ErrES) << fase;
        fijaQuitaArchivoReescritura({});
        fijaEscrituraDisco({});
        ASSERT_TRUE(leeRutaHost(rutaMarca).startsWith(QByteArray(1, fase) + "\n")) << fase;
        EXPECT_EQ(QFile::exists(raiz.host("c/kev/evc3.dat")), fase == 'B') << fase;
        raiz.escribe("c/kev/evc3.dat", "de despues"); // the outside program, before the next station
        auto esperada = nueva;
        if (fase == 'C') esperada["c/kev/evc3.dat"] = "de despues";
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        EXPECT_EQ(LeeContadores(), 12) << fase;
        LeeContadores();
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << fase;
        EXPECT_FALSE(QFile::exists(rutaMarca)) << fase;
        EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2.fin"))) << fase;
        EXPECT_TRUE(archivos(raiz) == esperada) << fase << ": " << diferencias(esperada, archivos(raiz)).toStdString();
    }
}

// A station opened the customer file before an import began and waits for a record's lock while the
// import rewrites the file; the import is killed. The station's lock comes free while the file is a
// mix: it puts the old base back first and only then writes its record, which stays.
TEST(MuerteAlImportar, EstacionQueEsperabaUnRegistroNoEscribeEnLaMezcla) {
    RaizDatos raiz;
    baseDeClientes(raiz);
    DirClientes();
    const QByteArray vieja = raiz.lee("c/kev/clientes.d2");
    const QByteArray cuenta = raiz.lee("c/kev/constant.dat");
    const Tubo aEstacion, deEstacion, deImportacion;
    RegCliente r;
    r.campos[RegCliente::Nombre] = "ONCE";
    const pid_t estacion = fork();
    if (estacion == 0) {
        ArchivoRegistros f = abreArchivoClientes();
        deEstacion.dice('a'); // opened
        aEstacion.oye();
        fijaRetrasoAvisoBloqueo(0);
        fijaAvisoBloqueo([&](const QString &, bool visible) {
            if (visible) deEstacion.dice('e'); // waiting for the lock
        });
        try {
            RegistroBloqueado b(f, 11);
            f.graba(11, r.codifica());
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    ASSERT_EQ(deEstacion.oye(), 'a');
    const pid_t importacion = fork();
    if (importacion == 0) {
        fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            if (n > 1000000) { // inside the rewrite: a part written, then held until killed
                ::pwrite(fd, p, n / 3, pos);
                deImportacion.dice('m');
                for (;;) ::pause();
            }
            return ::pwrite(fd, p, n, pos);
        });
        importaClientes();
        _exit(7);
    }
    ASSERT_EQ(deImportacion.oye(), 'm');
    aEstacion.dice('g');
    ASSERT_EQ(deEstacion.oye(), 'e');
    ::kill(importacion, SIGKILL);
    int estado = 0;
    ::waitpid(importacion, &estado, 0);
    ::waitpid(estacion, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), vieja + r.codifica());
    EXPECT_EQ(raiz.lee("c/kev/constant.dat"), cuenta);
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2.imp")));
}

// Each single-record writer and each save over several files, killed right after each of its writes in
// turn and right before it: the files read as before the save, as after it, or (for a save over
// several files) as a prefix of its writes that a reader does not take for a whole record. Measured
// figures are printed.
TEST(MuerteAlGrabar, CadaEscritorDejaLoViejoOLoNuevo) {
    const RegReserva vieja = reserva(240101, 240102, 1);
    RegReserva cambiada = vieja;
    cambiada.Importe = 77;
    const auto libro = [&](RaizDatos &) { grabaLibro(1, {vieja}); };
    const auto huella = [](RaizDatos &raiz) {
        return HuellaReserva(raiz.lee("c/kev/reservas.dat").constData() + LargoRegReserva);
    };
    struct Caso {
        const char *escritor;
        Prepara prepara;
        std::function<void(RaizDatos &)> guarda;
        // For a save of several writes: what a reader finds in files that are neither old nor new.
        std::function<void(const std::map<QString, QByteArray> &vieja, const std::map<QString, QByteArray> &despues)>
            intermedio;
    };
    const Caso casos[] = {
        {"modify", libro, [&](RaizDatos &) { GrabaCasilla(1, vieja, cambiada); }, {}},
        {"delete", libro, [&](RaizDatos &r) { LiberaCasillaListada(1, huella(r)); }, {}},
        {"card, new", conTarjetas, [](RaizDatos &) { GrabaTarjeta(7, "EVA", QString("4000000000000002"), "03/31"); },
         // The space reserved, the record not yet written: a record of zeros, nobody's card.
         [](const auto &vieja, const auto &despues) {
             const QByteArray &antes = vieja.at("c/kev/tarjxcli.dat"), &ahora = despues.at("c/kev/tarjxcli.dat");
             EXPECT_TRUE(ahora.startsWith(antes) && ahora.mid(antes.size()).count('\0') == ahora.size() - antes.size());
         }},
        {"card, changed", conTarjetas, [](RaizDatos &) { GrabaTarjeta(5, "LUIS M", std::nullopt, "02/30"); }, {}},
        {"product", conProductos, [](RaizDatos &) { GrabaProducto(3, productoNuevo(), 10.5f); },
         // Count, VAT, then record: a code counted before its record is written reads as a free code.
         [](const auto &, const auto &) {
             const int cant = LeeCantProductosFicha();
             EXPECT_TRUE(cant == 2 || cant == 3) << cant;
             if (cant == 3) {
                 EXPECT_TRUE(LeeProducto(3).NomTicket.trimmed().isEmpty());
             }
         }},
        {"customer save", baseDeClientes,
         [](RaizDatos &) { GrabaCliente(3, {"cliente tres", "Otra 5", "", "", "4777"}); },
         // Journal, phone, then record: the record stays the old one, whole.
         [](const auto &, const auto &) {
             EXPECT_EQ(LeeCliente(3).campos[RegCliente::Nombre].trimmed(), "CLIENTE 3");
         }},
    };
    for (const Caso &c : casos) {
        std::map<QString, QByteArray> nueva;
        {
            RaizDatos raiz;
            c.prepara(raiz);
            DirClientes();
            c.guarda(raiz);
            nueva = archivos(raiz);
        }
        Recuento cuenta;
        int intermedias = 0;
        for (int escritura = 1; escritura < 20; ++escritura) {
            bool murio = false;
            for (double parte : {0.0, 1.0}) {
                RaizDatos raiz;
                c.prepara(raiz);
                DirClientes();
                const auto vieja = archivos(raiz);
                const int estado = enEstaciones(1, [&](int) {
                    DiscoQueMuere disco(escritura, parte);
                    c.guarda(raiz);
                    return 7;
                })[0];
                ASSERT_TRUE(WIFEXITED(estado)) << c.escritor;
                if (WEXITSTATUS(estado) == 7) continue;
                ASSERT_EQ(WEXITSTATUS(estado), DiscoQueMuere::Codigo) << c.escritor;
                murio = true;
                ++cuenta.muertes;
                const auto despues = archivos(raiz);
                if (despues == vieja) ++cuenta.viejas;
                else if (despues == nueva) ++cuenta.nuevas;
                else if (c.intermedio) {
                    ++intermedias;
                    c.intermedio(vieja, despues);
                } else {
                    ++cuenta.mezcladas;
                    ADD_FAILURE() << c.escritor << ", write " << escritura << " at " << parte << ": "
                                  << diferencias(vieja, despues).toStdString();
                }
            }
            if (!murio) break;
        }
        EXPECT_GT(cuenta.muertes, 0) << c.escritor;
        EXPECT_EQ(cuenta.mezcladas, 0) << c.escritor;
        std::printf("%s: kills %d, old %d, new %d, a prefix of the save %d, mixed %d\n", c.escritor, cuenta.muertes,
                    cuenta.viejas, cuenta.nuevas, intermedias, cuenta.mezcladas);
    }
}
