// A reservation book whose header count is damaged, or whose last record was cut short: every reader
// and writer takes the same slots from it, and no booking lands on a slot in use.
#include "datos_prueba.h"
#include "platform/codec.h"
#include "reservations/bookwriter.h"
#include "reservations/listings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
constexpr int Vivas = 20;

QByteArray libro(const RaizDatos &raiz) { return raiz.lee("c/kev/reservas.dat"); }
QByteArray registro(const QByteArray &b, int r) { return b.mid((r - 1) * LargoRegReserva, LargoRegReserva); }

// Slot k of the book: 1 to 30 April 2024, customer 12, with amount, note and reserved bytes of its own.
RegReserva viva(int k) {
    RegReserva r = reserva(240401, 240430, 12);
    r.Importe = float(k);
    r.Nota = QString("CASILLA %1").arg(k);
    r.Libre1 = "abcd";
    r.Libre2 = "0123456789";
    return r;
}

// A booking with every field set (its key's first byte is not 0, so any cut of it keeps a key).
RegReserva nueva(float cliente) {
    RegReserva r = reserva(240610, 240612, cliente);
    r.Importe = 50;
    r.Nota = "NUEVA";
    r.Tipo = 2;
    r.Producto = 3;
    r.HabMesa = 14;
    r.Libre1 = "wxyz";
    r.Libre2 = "ABCDEFGHIJ";
    return r;
}

// Record 1 holding the count n, with whatever bits n has (a NaN keeps its sign).
void fijaCuenta(float n) {
    ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
    QByteArray cabeza(LargoRegReserva, '\0');
    grabaSimple(cabeza.data(), n);
    f.graba(1, cabeza);
}

struct Vistas {
    int casillas, vivas, dia, borrado, periodo;
};
// What the readers see of the book: N and the live slots by each of them (the April slots).
Vistas vistas(const TextosListado &t) {
    const CuentaReservas c = Cant_Reservas();
    GrillaMes g;
    g.columna = ColumnasDesde(4, 2024)[0];
    return {c.casillas, c.vivas, ArmaListadoDia(240415, t).cantidad, ArmaListadoBorrado(t).conFecha,
            ArmaListadoPeriodo("240401", "240430", g, t).total};
}
} // namespace

TEST(LibroDanado, UnaCuentaDanadaNoCuestaNingunaReserva) {
    // Record 1 over 20 live slots: a count that is not a finite number >= 0, or that falls short of the
    // file, is the file's 20 slots; a count beyond it is kept up to one slot past the file.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Caso {
        float cuenta;
        int casillas; // N as every reader takes it
    } casos[] = {{-5, 20},  {-0.4f, 20}, {-1e30f, 20}, {nan, 20},   {-nan, 20},   {inf, 20},
                 {-inf, 20}, {0, 20},    {-0.0f, 20},  {0.3f, 20},  {5, 20},      {19.4f, 20},
                 {20, 20},   {21, 21},   {22, 21},     {1e9f, 21},  {FLT_MAX, 21}};
    for (const Caso &c : casos)
        for (int libre : {0, 7}) { // all live, or slot 7 freed (its other bytes kept)
            SCOPED_TRACE(QString("cuenta %1, casilla libre %2").arg(double(c.cuenta)).arg(libre).toStdString());
            RaizDatos raiz;
            const TextosListado t = TextosListado::delDiccionario(1, "15-03-24");
            std::vector<RegReserva> s;
            for (int k = 1; k <= Vivas; ++k) s.push_back(viva(k));
            if (libre) s[size_t(libre - 1)].FechaIni = s[size_t(libre - 1)].FechaFin = s[size_t(libre - 1)].Cliente = 0;
            grabaLibro(Vivas, s);
            fijaCuenta(c.cuenta);
            const int vivas = Vivas - (libre ? 1 : 0);

            const Vistas v = vistas(t);
            EXPECT_EQ(v.casillas, c.casillas);
            EXPECT_EQ(v.vivas, vivas);
            EXPECT_EQ(v.dia, vivas);
            EXPECT_EQ(v.borrado, vivas);
            EXPECT_EQ(v.periodo, vivas);
            EXPECT_EQ(LeeCasillas().size(), size_t(Vivas));
            EXPECT_EQ(LeeReserva(Vivas).casilla, Vivas);
            EXPECT_EQ(LeeReserva(Vivas).reserva.Importe, float(Vivas));
            EXPECT_EQ(CuentaReservasDia(240415).cantidad, vivas);
            int pos = 0;
            EXPECT_EQ(SiguienteReservaCliente(12, pos), 1);

            // Two bookings: the freed slot first, then past the last one; no slot in use is touched.
            const QByteArray antes = libro(raiz);
            const int primera = libre ? libre : Vivas + 1;
            EXPECT_EQ(TomaCasilla(nueva(7)).casilla, primera);
            EXPECT_EQ(TomaCasilla(nueva(8)).casilla, libre ? Vivas + 1 : Vivas + 2);
            const QByteArray despues = libro(raiz);
            for (int k = 1; k <= Vivas; ++k) {
                if (k == libre) continue;
                EXPECT_EQ(registro(despues, k + 1), registro(antes, k + 1)) << "casilla " << k;
            }
            EXPECT_EQ(decodificaReserva(registro(despues, primera + 1)).Cliente, 7);
            const Vistas w = vistas(t);
            EXPECT_EQ(w.vivas, vivas + 2);
            EXPECT_EQ(w.borrado, vivas + 2);
            EXPECT_GE(w.casillas, Vivas + (libre ? 1 : 2));

            // The writers that take N from record 1 reach every listed slot too.
            const RegReserva mostrada = LeeReserva(3).reserva;
            RegReserva cambiada = mostrada;
            cambiada.Importe = 333;
            EXPECT_EQ(GrabaCasilla(3, mostrada, cambiada), ResultadoGrabacion::Grabada);
            const ListadoBorrado b = ArmaListadoBorrado(t);
            const auto quinta = std::find_if(b.renglones.begin(), b.renglones.end(),
                                             [](const RenglonBorrado &x) { return x.casilla == 5; });
            ASSERT_NE(quinta, b.renglones.end());
            EXPECT_TRUE(LiberaCasillaListada(5, quinta->huella));
            EXPECT_TRUE(LeeReserva(5).reserva.libre());
            EXPECT_EQ(Cant_Reservas().vivas, vivas + 1);
        }
}

TEST(LibroDanado, UnaCuentaCortaLaSubeLaProximaReserva) {
    // Slots past the count hold bookings: the booking appends past the last of them, and record 1 then
    // counts every slot again.
    RaizDatos raiz;
    std::vector<RegReserva> s;
    for (int k = 1; k <= Vivas; ++k) s.push_back(viva(k));
    grabaLibro(Vivas, s);
    fijaCuenta(3);
    const QByteArray antes = libro(raiz);
    const CasillaTomada tomada = TomaCasilla(nueva(7));
    EXPECT_EQ(tomada.casilla, Vivas + 1);
    EXPECT_TRUE(tomada.agregada);
    EXPECT_EQ(tomada.casillas, Vivas + 1);
    const QByteArray despues = libro(raiz);
    EXPECT_EQ(despues.left(antes.size()).mid(LargoRegReserva), antes.mid(LargoRegReserva));
    EXPECT_EQ(leeSimple(despues.constData()), float(Vivas + 1));
}

TEST(LibroDanado, UnRegistroCortadoAlFinalLoVenTodosIgual) {
    // The last slot of reservas.dat cut at several lengths, under a sound count, a count that leaves it
    // out and a NaN: the single read, every scan, the listings, the booking and the freeing take it as
    // its bytes followed by zeros; a write of it leaves the file whole.
    const RegReserva ocupada = nueva(7);
    RegReserva liberada = ocupada; // a freed slot: its key is 0 and the rest stays
    liberada.FechaIni = liberada.FechaFin = liberada.Cliente = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const RegReserva &ultima : {ocupada, liberada})
        for (int largo : {1, 2, 4, 6, 8, 11, 12, 13, 28, 50, 72, 85})
            for (float cuenta : {float(Vivas + 1), float(Vivas), nan}) {
                SCOPED_TRACE(QString("clave %1, %2 bytes, cuenta %3")
                                 .arg(ultima.libre() ? "libre" : "ocupada")
                                 .arg(largo)
                                 .arg(double(cuenta))
                                 .toStdString());
                RaizDatos raiz;
                const TextosListado t = TextosListado::delDiccionario(1, "15-03-24");
                std::vector<RegReserva> s;
                for (int k = 1; k <= Vivas; ++k) s.push_back(viva(k));
                grabaLibro(Vivas, s);
                fijaCuenta(cuenta);
                const QByteArray cortado = codificaReserva(ultima).left(largo);
                const QByteArray sano = libro(raiz);
                raiz.escribe("c/kev/reservas.dat", sano + cortado);
                const RegReserva e = decodificaReserva(cortado); // its bytes, then zeros
                const QByteArray completo = cortado + QByteArray(LargoRegReserva - largo, '\0');
                const int k = Vivas + 1;

                const LecturaReserva l = LeeReserva(k);
                EXPECT_EQ(l.casillas, k);
                EXPECT_EQ(l.casilla, k);
                EXPECT_TRUE(MismaReserva(l.reserva, e));
                const std::vector<RegReserva> todas = LeeCasillas();
                ASSERT_EQ(todas.size(), size_t(k));
                EXPECT_TRUE(MismaReserva(todas.back(), e));
                const CuentaReservas c = Cant_Reservas();
                EXPECT_EQ(c.casillas, k);
                EXPECT_EQ(c.vivas, Vivas + (e.viva() ? 1 : 0));
                const bool cubre = e.FechaIni <= 240611 && 240611 <= e.FechaFin;
                EXPECT_EQ(CuentaReservasDia(240611).cantidad, cubre ? 1 : 0);
                int pos = 0;
                EXPECT_EQ(SiguienteReservaCliente(7, pos), std::nearbyint(e.Cliente) == 7 ? k : 0);
                EXPECT_EQ(ArmaListadoDia(240611, t).cantidad, cubre ? 1 : 0);
                const bool listada = e.FechaIni > 0 && e.FechaFin > 0 && e.Cliente > 0;
                const ListadoBorrado b = ArmaListadoBorrado(t);
                EXPECT_EQ(b.conFecha, Vivas + (e.FechaIni > 0 ? 1 : 0));
                GrillaMes g;
                g.columna = ColumnasDesde(6, 2024)[0];
                EXPECT_EQ(ArmaListadoPeriodo("240601", "240630", g, t).total, listada && e.FechaIni == 240610 ? 1 : 0);
                EXPECT_EQ(raiz.lee("c/kev/reservas.dat"), sano + cortado); // no reader wrote

                // Freeing it, when it was listed, writes the whole slot: its key 0, the rest as read.
                if (listada) {
                    const auto suya = std::find_if(b.renglones.begin(), b.renglones.end(),
                                                   [k](const RenglonBorrado &x) { return x.casilla == k; });
                    ASSERT_NE(suya, b.renglones.end());
                    EXPECT_TRUE(LiberaCasillaListada(k, suya->huella));
                    const QByteArray tras = raiz.lee("c/kev/reservas.dat");
                    EXPECT_EQ(tras, sano + QByteArray(12, '\0') + completo.mid(12));
                    raiz.escribe("c/kev/reservas.dat", sano + cortado);
                }

                // The booking takes it only when its key is free, and then writes it whole; otherwise
                // it goes past it and leaves its bytes as every reader saw them.
                const int tomada = TomaCasilla(nueva(8)).casilla;
                const QByteArray tras = raiz.lee("c/kev/reservas.dat");
                EXPECT_EQ(tras.left(sano.size()).mid(LargoRegReserva), sano.mid(LargoRegReserva));
                if (e.libre()) {
                    EXPECT_EQ(tomada, k);
                    ASSERT_EQ(tras.size(), (k + 1) * LargoRegReserva);
                    EXPECT_EQ(decodificaReserva(registro(tras, k + 1)).Cliente, 8);
                } else {
                    EXPECT_EQ(tomada, k + 1);
                    ASSERT_EQ(tras.size(), (k + 2) * LargoRegReserva);
                    EXPECT_EQ(registro(tras, k + 1), completo);
                    EXPECT_EQ(decodificaReserva(registro(tras, k + 2)).Cliente, 8);
                }
            }
}
