#include "datos_prueba.h"
#include "customers/clientes.h"
#include "platform/codec.h"
#include "reservations/bookwriter.h"
#include "reservations/listings.h"

#include <QFile>

namespace {
// Customer records of clientes.d2: Nombre, Direccion and Telefonos; the other fields blank.
void grabaCliente(int numero, const QString &nombre, const QString &direccion, const QString &telefonos) {
    QByteArray r(LargoRegistroCliente, ' ');
    grabaCampo(r.data(), 25, nombre);
    grabaCampo(r.data() + 25, 25, direccion);
    grabaCampo(r.data() + 100, 25, telefonos);
    ArchivoRegistros f("clientes.d2", LargoRegistroCliente);
    f.graba(numero, r);
}

RegReserva conNota(RegReserva r, const QString &nota, qint16 tipo = 1) {
    r.Nota = nota;
    r.Tipo = tipo;
    return r;
}

QString pad(const QString &s, int n) { return s.leftJustified(n, ' '); }

class Listados : public ::testing::Test {
protected:
    RaizDatos raiz;
    TextosListado t = TextosListado::delDiccionario(1, "15-03-24");

    void SetUp() override {
        grabaCliente(7, "ANA PEREZ", "MITRE 12", "4455-1234");
        grabaCliente(12, "JUAN GOMEZ", "SARMIENTO 9", "4000-0001");
    }
    // The reservation line of the customer 7 or 12 as the listings write it.
    static QString linea(const QString &desde, const QString &hasta, int cliente, const QString &tipo = "Restaurante") {
        const bool ana = cliente == 7;
        return desde + " " + hasta + " " + QString::number(cliente).rightJustified(5) + " " +
               pad(ana ? "ANA PEREZ" : "JUAN GOMEZ", 25) + " " + pad(ana ? "MITRE 12" : "SARMIENTO 9", 25) + " " +
               pad(ana ? "4455-1234" : "4000-0001", 25) + " " + tipo;
    }
    const QString raya = QString(120, '-');
    const QString cabeza = "Desde    Hasta    Nro.  Nombre                    Dirección                 Teléfonos"
                           "          Reserva";
};
} // namespace

TEST_F(Listados, RenglonReservaPorColumnas) {
    FichaRenglon f{pad("ANA", 25), pad("CALLE", 25), pad("555", 25)};
    struct Caso {
        float cliente;
        qint16 tipo;
        QString columnas19a24, tipoTexto;
    } casos[] = {{7, 1, "    7 ", "Restaurante"}, {32700, 2, "32700 ", "Hotel"}, {0, 2, "    0 ", "Hotel"}};
    for (const Caso &c : casos) {
        RegReserva r = reserva(50315, 240403, c.cliente);
        r.Tipo = c.tipo;
        const QString l = RenglonReserva(r, f, t);
        EXPECT_EQ(l.left(18), "15/03/05 03/04/24 ");
        EXPECT_EQ(l.mid(18, 6), c.columnas19a24);
        EXPECT_EQ(l.mid(24, 25), pad("ANA", 25));
        EXPECT_EQ(l.mid(50, 25), pad("CALLE", 25));
        EXPECT_EQ(l.mid(76, 25), pad("555", 25));
        EXPECT_EQ(l.mid(102), c.tipoTexto);
    }
}

TEST(CasillaDeRenglon, NumeroTrasLaUltimaBarra) {
    const std::pair<QString, int> casos[] = {
        {" 28/03/24 03/04/24     7 ANA| 7", 7},
        {" a|b| 12", 12},        // the last "|", not the first
        {" NOTA|CON BARRA| 3", 3},
        {"nada", 0},
        {"  15 sin barra", 15},  // no "|": the number at the start
        {" ---------", 0},
        {"", 0},
        {" x| -4", 0},
    };
    for (const auto &[renglon, casilla] : casos) EXPECT_EQ(CasillaDeRenglon(renglon), casilla) << renglon.toStdString();
}

TEST_F(Listados, DiaAcrossMonthEndGolden) {
    // Slot 1 from 28 March to 3 April, slot 2 free, slot 3 on 2 April only, slot 4 before.
    grabaLibro(4, {reserva(240328, 240403, 7), RegReserva(), conNota(reserva(240402, 240402, 12), "X", 2),
                   reserva(240320, 240325, 7)});
    const ListadoDia l = ArmaListadoDia(240402, t);
    EXPECT_EQ(l.casillas, 4);
    EXPECT_EQ(l.cantidad, 2);
    const QStringList esperado = {"LISTADO DE RESERVAS",
                                  "",
                                  "Fecha del listado: 15-03-24",
                                  "",
                                  "Martes, 02/04/24",
                                  raya,
                                  cabeza,
                                  raya,
                                  linea("28/03/24", "03/04/24", 7) + "| 1",
                                  linea("02/04/24", "02/04/24", 12, "Hotel") + "| 3",
                                  "",
                                  "Cantidad: 2 reserva(s)",
                                  "",
                                  raya,
                                  "",
                                  ""};
    EXPECT_EQ(l.lineas, esperado);

    // The same reservation on the last day it covers; a day nobody books gives the head only.
    EXPECT_EQ(ArmaListadoDia(240328, t).cantidad, 1);
    const ListadoDia vacio = ArmaListadoDia(240410, t);
    EXPECT_EQ(vacio.cantidad, 0);
    EXPECT_EQ(vacio.lineas.size(), 11);
}

TEST_F(Listados, DiaConLibroVacioNoArmaNada) {
    const ListadoDia l = ArmaListadoDia(240402, t);
    EXPECT_EQ(l.casillas, 0);
    EXPECT_TRUE(l.lineas.isEmpty());
}

TEST(TituloCentrado, MitadAlParVecino) {
    const std::pair<int, int> casos[] = {{13, 38}, {14, 38}, {12, 38}, {10, 40}, {29, 30}, {35, 30}};
    for (auto [largo, blancos] : casos) {
        const QString l = TituloCentrado(QString(largo, 'a'));
        EXPECT_EQ(l.size() - largo, blancos) << largo;
        EXPECT_EQ(l.right(largo), QString(largo, 'A'));
    }
}

TEST_F(Listados, PeriodoGolden) {
    // April 2024: the 1st is a Monday. Range 5 to 9.
    grabaLibro(5, {reserva(240328, 240403, 7),              // starts before the range: not listed
                   conNota(reserva(240409, 240410, 12), "OK"), // starts on the 9th, with a note
                   reserva(240404, 240406, 7),                // starts on the 4th: not listed
                   reserva(240405, 240405, 7),
                   reserva(240409, 240409, 0)});             // no customer: marks the day, not listed
    GrillaMes g;
    g.columna = ColumnasDesde(4, 2024)[0];
    g.titulo = "Abril de 2024";
    g.cabezas = {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"};
    const ListadoPeriodo r = ArmaListadoPeriodo("240405", "240409", g, t);
    ASSERT_TRUE(r.hayDias);
    EXPECT_TRUE(r.escrito);
    EXPECT_EQ(r.total, 2);
    const QString m(30, ' ');
    const QStringList esperado = {
        "LISTADO DE RESERVAS del período 05/04/24 - 09/04/24",
        "",
        "Fecha del listado: 15-03-24",
        "",
        m + QString(8, ' ') + "ABRIL DE 2024",
        m + QString(29, '-'),
        m + "|Dom|Lun|Mar|Mié|Jue|Vie|Sáb|",
        m + QString(29, '-'),
        m + "|   |  1|  2|  3|  4|  5|  6|",
        m + "|  7|  8|  9| 10| 11| 12| 13|",
        m + "| 14| 15| 16| 17| 18| 19| 20|",
        m + "| 21| 22| 23| 24| 25| 26| 27|",
        m + "| 28| 29| 30|   |   |   |   |",
        m + "|   |   |   |   |   |   |   |",
        m + "|" + QString(28, '-'),
        "",
        "",
        "Fecha: Viernes, 05/04/24",
        raya,
        cabeza,
        raya,
        linea("05/04/24", "05/04/24", 7),
        "",
        "Cantidad: 1 reserva(s)",
        "",
        "",
        "Fecha: Martes, 09/04/24",
        raya,
        cabeza,
        raya,
        linea("09/04/24", "10/04/24", 12),
        QString(20, ' ') + "Nota: " + pad("OK", 40),
        "",
        "Cantidad: 1 reserva(s)",
        "",
        "",
        raya,
        "",
        "Total del período: 2 reserva(s)",
        raya,
        "",
        ""};
    EXPECT_EQ(r.lineas, esperado);
}

TEST_F(Listados, PeriodoSinInicioEnElRangoNoEscribe) {
    grabaLibro(1, {reserva(240404, 240406, 7)});
    GrillaMes g;
    g.columna = ColumnasDesde(4, 2024)[0];
    const ListadoPeriodo r = ArmaListadoPeriodo("240405", "240409", g, t);
    EXPECT_FALSE(r.hayDias);
    EXPECT_TRUE(r.lineas.isEmpty());
}

TEST_F(Listados, BorradoEnOrdenDeFechaYCasilla) {
    std::vector<RegReserva> libro(9);
    libro[8] = reserva(240401, 240402, 7);  // slot 9
    libro[1] = reserva(240401, 240405, 12); // slot 2
    libro[4] = reserva(240330, 240331, 7);  // slot 5
    libro[6] = reserva(240301, 0, 7);       // slot 7: a start date only; keyed and counted, not listed
    grabaLibro(9, libro);
    const ListadoBorrado b = ArmaListadoBorrado(t);
    EXPECT_EQ(b.casillas, 9);
    EXPECT_EQ(b.conFecha, 4);
    EXPECT_EQ(b.claves, QStringList({"240301 000007", "240330 000005", "240401 000002", "240401 000009"}));
    const QStringList esperado = {"LISTADO DE RESERVAS",
                                  "Marque las reservas que desea borrar y pulse el botón de borrado.",
                                  "",
                                  "Fecha del listado: 15-03-24",
                                  "",
                                  "",
                                  raya,
                                  cabeza,
                                  raya,
                                  linea("30/03/24", "31/03/24", 7),
                                  "",
                                  "Cantidad: 1 reserva(s)",
                                  "",
                                  "",
                                  raya,
                                  cabeza,
                                  raya,
                                  linea("01/04/24", "05/04/24", 12),
                                  linea("01/04/24", "02/04/24", 7),
                                  "",
                                  "Cantidad: 2 reserva(s)",
                                  raya,
                                  "",
                                  "Cantidad: 3 reserva(s)",
                                  "",
                                  raya,
                                  "",
                                  ""};
    EXPECT_EQ(b.lineas, esperado);
}

TEST_F(Listados, LiberaLasLineasMarcadasConDuplicados) {
    std::vector<RegReserva> libro(11);
    RegReserva dup = conNota(reserva(240401, 240403, 7), "QUEDA");
    dup.Importe = 99;
    libro[3] = dup;                         // slot 4
    libro[10] = dup;                        // slot 11
    libro[5] = reserva(240402, 240402, 12); // slot 6
    grabaLibro(11, libro);
    const QString l = " " + linea("01/04/24", "03/04/24", 7);
    struct Caso {
        QStringList borra;
        std::vector<int> liberadas;
    } casos[] = {
        {{l}, {4}},
        {{l, l}, {4, 11}},
        {{" LISTADO DE RESERVAS", " " + QString(120, '-'), l, " " + linea("02/04/24", "02/04/24", 12), ""}, {4, 6}},
        {{l, l, l}, {4, 11}}, // a third line finds nothing left
        {{" " + linea("01/04/24", "03/04/24", 12)}, {}},
    };
    for (const Caso &c : casos) {
        grabaLibro(11, libro);
        const auto claves = ClavesDeBorrado(c.borra);
        EXPECT_EQ(LiberaBorrados(claves, 11), c.liberadas);
        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k : c.liberadas) {
            const RegReserva &r = ahora[size_t(k - 1)];
            EXPECT_TRUE(r.libre()) << k;
            if (k != 6) {
                EXPECT_EQ(r.Importe, 99.0f); // freeing clears the three key fields only
                EXPECT_EQ(QuitaBlancos(r.Nota), "QUEDA");
            }
        }
        EXPECT_EQ(CantidadCasillas(), 11);
    }
}

TEST_F(Listados, LiberaCasillaNoToqueUnaCasillaCambiada) {
    grabaLibro(1, {reserva(240401, 240403, 7)});
    EXPECT_FALSE(LiberaCasilla(1, 240401, 240404, 7));
    EXPECT_FALSE(LeeCasillas()[0].libre());
    EXPECT_TRUE(LiberaCasilla(1, 240401, 240403, 7));
    EXPECT_TRUE(LeeCasillas()[0].libre());
}
