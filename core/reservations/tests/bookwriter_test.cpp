// Taking, writing back and freeing reservation slots, alone and with several stations at once.
#include "support/rutas_prueba.h"
#include "datos_prueba.h"
#include "platform/codec.h"
#include "reservations/bookwriter.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <memory>
#include <set>

namespace {
QByteArray libro(const RaizDatos &raiz) { return raiz.lee("c/kev/reservas.dat"); }
QByteArray registro(const QByteArray &b, int r) { return b.mid((r - 1) * LargoRegReserva, LargoRegReserva); }

RegReserva nueva(float cliente) {
    RegReserva r = reserva(240320, 240322, cliente);
    r.Importe = 37.5f;
    r.Sena = 10;
    r.Tipo = 2;
    r.Producto = 3;
    r.Comprobante = 1;
    r.ReciboSena = 1;
    r.Nota = "VENTANA";
    r.HabMesa = 12;
    return r;
}

// A slot with reserved bytes of its own, to see which bytes a write keeps.
RegReserva marcada(float ini, float fin, float cliente, const char *libre1, const char *libre2) {
    RegReserva r = reserva(ini, fin, cliente);
    r.Importe = 99;
    r.Nota = "VIEJA";
    r.Libre1 = QByteArray(libre1, 4);
    r.Libre2 = QByteArray(libre2, 10);
    return r;
}
} // namespace

TEST(TomaCasilla, LibroVacioQuedaEn172Bytes) {
    RaizDatos raiz;
    const CasillaTomada t = TomaCasilla(nueva(7));
    EXPECT_EQ(t.casilla, 1);
    EXPECT_EQ(t.casillas, 1);
    EXPECT_TRUE(t.agregada);
    const QByteArray b = libro(raiz);
    ASSERT_EQ(b.size(), 172);
    QByteArray cabeza(LargoRegReserva, '\0');
    grabaSimple(cabeza.data(), 1);
    EXPECT_EQ(registro(b, 1), cabeza); // N = 1, the rest of the empty header
    EXPECT_EQ(registro(b, 2), codificaReserva(nueva(7)));
}

TEST(TomaCasilla, ReusaLaPrimeraLibreYConservaSusBytesReservados) {
    RaizDatos raiz;
    grabaLibro(4, {reserva(240301, 240302, 1), marcada(0, 0, 0, "abcd", "0123456789"),
                   marcada(0, 0, 0, "wxyz", "ZZZZZZZZZZ"), reserva(240305, 240306, 2)});
    const QByteArray antes = libro(raiz);
    const CasillaTomada t = TomaCasilla(nueva(7));
    EXPECT_EQ(t.casilla, 2);
    EXPECT_EQ(t.casillas, 4);
    EXPECT_FALSE(t.agregada);
    const QByteArray b = libro(raiz);
    EXPECT_EQ(b.size(), antes.size());
    EXPECT_EQ(registro(b, 1), registro(antes, 1)); // the header is not written
    RegReserva esperada = nueva(7);
    esperada.Libre1 = "abcd";
    esperada.Libre2 = "0123456789";
    EXPECT_EQ(registro(b, 3), codificaReserva(esperada));
    EXPECT_EQ(registro(b, 4), registro(antes, 4));
    EXPECT_EQ(TomaCasilla(nueva(8)).casilla, 3); // then the next free one
}

TEST(TomaCasilla, SinLibresAgregaConLosBytesDeLaUltimaCasilla) {
    RaizDatos raiz;
    const RegReserva ultima = marcada(240305, 240306, 2, "abcd", "0123456789");
    grabaLibro(2, {reserva(240301, 240302, 1), ultima});
    const CasillaTomada t = TomaCasilla(nueva(7));
    EXPECT_EQ(t.casilla, 3);
    EXPECT_EQ(t.casillas, 3);
    EXPECT_TRUE(t.agregada);
    const QByteArray b = libro(raiz);
    ASSERT_EQ(b.size(), 4 * LargoRegReserva);
    // The header: N in its first field, the rest a copy of the last slot read.
    RegReserva cabeza = ultima;
    cabeza.FechaIni = 3;
    EXPECT_EQ(registro(b, 1), codificaReserva(cabeza));
    RegReserva esperada = nueva(7);
    esperada.Libre1 = "abcd";
    esperada.Libre2 = "0123456789";
    EXPECT_EQ(registro(b, 4), codificaReserva(esperada));
}

TEST(TomaCasilla, UnaCasillaContadaQueElArchivoNoTieneEstaLibre) {
    RaizDatos raiz;
    grabaLibro(3, {reserva(240301, 240302, 1)}); // N = 3, only slot 1 written
    EXPECT_EQ(TomaCasilla(nueva(7)).casilla, 2);
    EXPECT_EQ(registro(libro(raiz), 3), codificaReserva(nueva(7)));
}

TEST(GrabaCasilla, ReescribeSoloLaCasillaQueSigueComoSeMostro) {
    RaizDatos raiz;
    const RegReserva mostrada = marcada(240301, 240302, 1, "abcd", "0123456789");
    grabaLibro(2, {mostrada, reserva(240305, 240306, 2)});
    const QByteArray antes = libro(raiz);

    // No slot shown (0) and a slot past N: refused, nothing written; record 1 above all stays.
    EXPECT_EQ(GrabaCasilla(0, RegReserva(), nueva(7)), ResultadoGrabacion::SinCasilla);
    EXPECT_EQ(GrabaCasilla(3, RegReserva(), nueva(7)), ResultadoGrabacion::SinCasilla);
    EXPECT_EQ(libro(raiz), antes);

    EXPECT_EQ(GrabaCasilla(1, mostrada, nueva(7)), ResultadoGrabacion::Grabada);
    RegReserva esperada = nueva(7);
    esperada.Libre1 = "abcd";
    esperada.Libre2 = "0123456789";
    const QByteArray despues = libro(raiz);
    EXPECT_EQ(registro(despues, 2), codificaReserva(esperada));
    EXPECT_EQ(registro(despues, 1), registro(antes, 1));
    EXPECT_EQ(registro(despues, 3), registro(antes, 3));

    // What was shown is no longer there (changed or freed meanwhile): refused, the slot kept.
    EXPECT_EQ(GrabaCasilla(1, mostrada, nueva(8)), ResultadoGrabacion::Cambiada);
    EXPECT_EQ(libro(raiz), despues);
    ASSERT_TRUE(LiberaCasilla(2, 240305, 240306, 2));
    EXPECT_EQ(GrabaCasilla(2, reserva(240305, 240306, 2), nueva(9)), ResultadoGrabacion::Cambiada);
}

TEST(LiberaCasilla, BorraSoloFechasYClienteYNoCambiaN) {
    RaizDatos raiz;
    const RegReserva r = marcada(240301, 240302, 1, "abcd", "0123456789");
    grabaLibro(2, {reserva(240305, 240306, 2), r});
    EXPECT_FALSE(LiberaCasilla(2, 240301, 240302, 9)); // another customer: no match
    EXPECT_TRUE(LiberaCasilla(2, 240301, 240302, 1));
    const RegReserva libre = decodificaReserva(registro(libro(raiz), 3));
    EXPECT_TRUE(libre.libre());
    EXPECT_FLOAT_EQ(libre.Importe, 99);
    EXPECT_EQ(libre.Nota.trimmed(), "VIEJA");
    EXPECT_EQ(libre.Libre2, "0123456789");
    EXPECT_EQ(CantidadCasillas(), 2);
    EXPECT_EQ(TomaCasilla(nueva(7)).casilla, 2); // the lowest free slot, not the end
}

namespace {
// Runs booking stations at once; returns false when one failed.
void reservanALaVez(RaizDatos &raiz, int estaciones, int veces) {
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < estaciones; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QString::fromUtf8(TARVELL_BIN_DIR) + "/booking_helper",
                 {raiz.dir.path(), QString::number(i + 1), QString::number(veces), raiz.host("go")});
        ASSERT_TRUE(p->waitForStarted());
        ps.push_back(std::move(p));
    }
    for (auto &p : ps) ASSERT_EQ(lineaDe(*p), QByteArray("listo")) << p->readAllStandardError().toStdString();
    raiz.escribe("go", "");
    for (auto &p : ps) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
}
} // namespace

TEST(TomaCasilla, OchoEstacionesAlaVezNuncaTomanLaMismaCasilla) {
    constexpr int Estaciones = 8, Veces = 200;
    struct Caso {
        int casillas, libres; // a book of n slots with every other one of the first 2 * libres free
    };
    for (const Caso caso : {Caso{0, 0}, Caso{120, 40}}) {
        SCOPED_TRACE(caso.casillas);
        RaizDatos raiz;
        std::vector<RegReserva> previas;
        for (int k = 1; k <= caso.casillas; ++k)
            previas.push_back(k % 2 == 1 && k <= 2 * caso.libres ? RegReserva() : reserva(240101, 240102, float(k)));
        grabaLibro(caso.casillas, previas);

        reservanALaVez(raiz, Estaciones, Veces);

        const int esperadas = caso.casillas - caso.libres + Estaciones * Veces;
        EXPECT_EQ(CantidadCasillas(), esperadas);
        const QByteArray b = libro(raiz);
        ASSERT_EQ(b.size(), (esperadas + 1) * LargoRegReserva);
        std::set<int> vistas;
        int nuevas = 0;
        for (int k = 1; k <= esperadas; ++k) {
            const RegReserva r = decodificaReserva(registro(b, k + 1));
            ASSERT_FALSE(r.libre()) << "slot " << k;
            if (r.Cliente < 10000) continue; // a booking that was there before
            ++nuevas;
            EXPECT_TRUE(vistas.insert(int(r.Cliente)).second) << "booked twice: " << r.Cliente;
        }
        EXPECT_EQ(nuevas, Estaciones * Veces); // none lost
    }
}

TEST(GrabaCasilla, UnCambioDeOtraEstacionEnCualquierCampoNoSePisa) {
    // Station A shows slot 1; station B, another process, shows it too, changes one field and saves;
    // A then saves its own change of the room: refused, and B's change stays. Each field in turn.
    const char *campos[] = {"FechaIni", "FechaFin", "Cliente",    "Importe", "Sena",   "Tipo",  "Producto",
                            "Comprobante", "ReciboSena", "Nota", "HabMesa", "Libre1", "Libre2"};
    RaizDatos raiz;
    RegReserva base = marcada(240301, 240302, 7, "abcd", "0123456789");
    base.Sena = 5;
    base.Producto = 3;
    base.ReciboSena = 1;
    base.HabMesa = 40;
    for (int campo = 0; campo < 13; ++campo) {
        SCOPED_TRACE(campos[campo]);
        grabaLibro(2, {base, reserva(240305, 240306, 2)});
        const QByteArray antes = libro(raiz);
        const RegReserva mostrada = LeeReserva(1).reserva;

        QProcess b;
        b.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/booking_helper",
                {raiz.dir.path(), "cambia", "1", QString::number(campo)});
        ASSERT_TRUE(b.waitForFinished(60000));
        ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        const QByteArray deB = libro(raiz);
        ASSERT_NE(registro(deB, 2), registro(antes, 2));

        RegReserva mia = mostrada;
        mia.HabMesa = 22;
        EXPECT_EQ(GrabaCasilla(1, mostrada, mia), ResultadoGrabacion::Cambiada);
        EXPECT_EQ(libro(raiz), deB);
    }
}
