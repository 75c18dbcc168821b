#include "support/rutas_prueba.h"
#include "datos_prueba.h"
#include "customers/clientes.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "reservations/bookwriter.h"
#include "reservations/listings.h"
#include "shared/dictionary.h"

#include <QFile>
#include <QProcess>

#include <cmath>
#include <limits>
#include <random>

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
    // The slots of the deletion listing's lines in listing order; each line checked against texto.
    static std::vector<int> casillas(const ListadoBorrado &b) {
        std::vector<int> out;
        const QStringList lineas = b.texto.lineas();
        for (const RenglonBorrado &r : b.renglones) {
            out.push_back(r.casilla);
            EXPECT_TRUE(lineas.contains(deCp1252(b.renglon(r).toByteArray()))) << r.casilla;
        }
        return out;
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
    EXPECT_EQ(l.texto.lineas(), esperado);

    // The same reservation on the last day it covers; a day nobody books gives the head only.
    EXPECT_EQ(ArmaListadoDia(240328, t).cantidad, 1);
    const ListadoDia vacio = ArmaListadoDia(240410, t);
    EXPECT_EQ(vacio.cantidad, 0);
    EXPECT_EQ(vacio.texto.size(), 11);
}

TEST_F(Listados, DiaConLibroVacioNoArmaNada) {
    const ListadoDia l = ArmaListadoDia(240402, t);
    EXPECT_EQ(l.casillas, 0);
    EXPECT_TRUE(l.texto.isEmpty());
}

TEST(TituloCentrado, MitadAlParVecino) {
    const std::pair<int, int> casos[] = {{13, 38}, {14, 38}, {12, 38}, {10, 40}, {29, 30}, {35, 30}};
    for (auto [largo, blancos] : casos) {
        const QString l = TituloCentrado(QString(largo, 'a'));
        EXPECT_EQ(l.size() - largo, blancos) << largo;
        EXPECT_EQ(l.right(largo), QString(largo, 'A'));
    }
    // Upper case keeps the title's length, so its centring stands: ß and µ stay, accents and ÿ rise.
    const QString t = QString::fromUtf8("Reservas maßgeblich µ ÿ ñandú");
    EXPECT_EQ(TituloCentrado(t), QString(30, ' ') + QString::fromUtf8("RESERVAS MAßGEBLICH µ Ÿ ÑANDÚ"));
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
    EXPECT_EQ(r.texto.lineas(), esperado);
}

TEST_F(Listados, PeriodoSinInicioEnElRangoNoEscribe) {
    grabaLibro(1, {reserva(240404, 240406, 7)});
    GrillaMes g;
    g.columna = ColumnasDesde(4, 2024)[0];
    const ListadoPeriodo r = ArmaListadoPeriodo("240405", "240409", g, t);
    EXPECT_FALSE(r.hayDias);
    EXPECT_TRUE(r.texto.isEmpty());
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
    EXPECT_EQ(casillas(b), (std::vector<int>{5, 2, 9})); // slot 7 has no line
    EXPECT_EQ(b.fechas, "240330-240401"); // the first and last start date listed (slot 7's is not)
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
    EXPECT_EQ(b.texto.lineas(), esperado);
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
    const QString seis = " " + linea("02/04/24", "02/04/24", 12);
    // With no places, lines taken by their bytes: one of two equal lines is no slot of its own.
    struct Caso {
        QStringList borra;
        std::vector<int> liberadas;
        int sinBorrar, gemelas;
    } casos[] = {
        {{l}, {}, 0, 1},
        {{l, l}, {4, 11}, 0, 0},
        {{" LISTADO DE RESERVAS", " " + QString(120, '-'), l, seis, ""}, {6}, 0, 1},
        {{l, seis, l}, {4, 6, 11}, 0, 0},
        {{l, l, l}, {4, 11}, 1, 0}, // a third line finds nothing left
        {{" " + linea("01/04/24", "03/04/24", 12)}, {}, 1, 0},
    };
    for (const Caso &c : casos) {
        grabaLibro(11, libro);
        const ResultadoBorrado r = LiberaBorrados(c.borra, ArmaListadoBorrado(t));
        EXPECT_EQ(r.liberadas, c.liberadas);
        EXPECT_EQ(r.sinBorrar, c.sinBorrar);
        EXPECT_EQ(r.gemelas, c.gemelas);
        for (int k : {4, 6, 11})
            EXPECT_EQ(LeeCasillas()[size_t(k - 1)].libre(),
                      std::find(c.liberadas.begin(), c.liberadas.end(), k) != c.liberadas.end()) << k;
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

TEST_F(Listados, CuentaDeCasillasMuyGrandeLeeSoloLasDelArchivo) {
    // Record 1 says far more slots than the file holds: the listings read the three there are; a
    // count beyond the file is read as one never-written slot past it, an infinite one as the file's.
    const std::vector<RegReserva> tres = {reserva(240402, 240403, 7), RegReserva(), reserva(240401, 240405, 12)};
    for (float n : {1e9f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(n);
        grabaLibro(3, tres);
        ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
        RegReserva cabeza;
        cabeza.FechaIni = n;
        f.graba(1, codificaReserva(cabeza));

        const ListadoDia d = ArmaListadoDia(240402, t);
        EXPECT_EQ(d.casillas, std::isinf(n) ? 3 : 4);
        EXPECT_EQ(d.cantidad, 2);
        const ListadoBorrado b = ArmaListadoBorrado(t);
        EXPECT_EQ(b.conFecha, 2);
        EXPECT_EQ(casillas(b), (std::vector<int>{3, 1}));
        GrillaMes g;
        g.columna = ColumnasDesde(4, 2024)[0];
        EXPECT_EQ(ArmaListadoPeriodo("240401", "240430", g, t).total, 2);
    }
}

TEST_F(Listados, NumerosFueraDeLoComunSeEscribenComoSiempre) {
    // The day listing lists any slot that encloses the day, whatever its numbers: each line is the
    // general formatting of its dates and customer (TextoFecha, FormatoAncho), with the customer
    // fields blank for a customer past the end of clientes.d2 or below 1.
    struct Caso {
        float ini, fin, cliente;
    } casos[] = {
        {240402, 240402, 7},         {50315, 240403, 12},       {240401.5f, 240402, 7}, {240402, 1240405, 7},
        {-0.0f, 240403, 7},          {240402, 999999, 99999},   {240401, 240410, 100000}, {240401, 240410, -3},
        {240401, 240410, 0},         {240401, 240410, 7.5f},    {240401, 240410, 1e9f},
    };
    std::vector<RegReserva> libro;
    for (const Caso &c : casos) libro.push_back(reserva(c.ini, c.fin, c.cliente));
    grabaLibro(int(libro.size()), libro);
    const QStringList lineas = ArmaListadoDia(240402, t).texto.lineas();
    ASSERT_EQ(lineas.size(), 8 + int(std::size(casos)) + 6);
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso &c = casos[i];
        const int numero = int(std::nearbyint(double(c.cliente)));
        const bool conFicha = numero == 7 || numero == 12;
        // Name, address and phones as the line of a known customer has them (columns 25 to 101).
        const QString ficha = conFicha ? linea("00/00/00", "00/00/00", numero).mid(24, 77) : QString(77, ' ');
        EXPECT_EQ(lineas[8 + int(i)], TextoFecha(c.ini) + " " + TextoFecha(c.fin) + " " +
                                          FormatoAncho(double(c.cliente), "0\\ ", 6) + ficha + " Restaurante| " +
                                          QString::number(i + 1))
            << c.ini << " " << c.fin << " " << c.cliente;
    }
}

TEST_F(Listados, PeriodoConInicioFraccionarioVaAlDiaDeSuTexto) {
    // A start of 240405.5 is written as 240406 (rounded): listed under the 6th, after the slot that
    // starts on the 6th in slot order no matter where it lies; a note of NULs has no note line.
    RegReserva nul = reserva(240406, 240407, 12);
    nul.Nota = QString(40, QChar(0));
    grabaLibro(3, {reserva(240405.5f, 240407, 7), nul, reserva(240405, 240405, 7)});
    GrillaMes g;
    g.columna = ColumnasDesde(4, 2024)[0];
    const QStringList l = ArmaListadoPeriodo("240405", "240406", g, t).texto.lineas();
    const qsizetype seis = l.indexOf("Fecha: Sábado, 06/04/24");
    ASSERT_GT(seis, 0);
    EXPECT_EQ(l[seis + 4], linea("06/04/24", "07/04/24", 7));
    EXPECT_EQ(l[seis + 5], linea("06/04/24", "07/04/24", 12));
    EXPECT_EQ(l[seis + 6], "");
    EXPECT_EQ(l[seis + 7], "Cantidad: 2 reserva(s)");
    EXPECT_EQ(l[l.indexOf("Fecha: Viernes, 05/04/24") + 4], linea("05/04/24", "05/04/24", 7));
}

TEST_F(Listados, BorradoDejaLaCasillaCambiadaDespuesDelListado) {
    // Slot 2 is listed; before the viewer answers, another station changes one of its bytes (each
    // field in turn). Marking its line frees nothing and the line is counted as left as it was.
    RegReserva base = conNota(reserva(240401, 240403, 7), "CENA");
    base.Importe = 80;
    base.HabMesa = 4;
    const int desplazamientos[] = {0, 4, 8, 12, 16, 20, 22, 24, 26, 28, 67, 68, 72, 76, 85};
    const QString marcada = " " + linea("01/04/24", "03/04/24", 7);
    for (int d : desplazamientos) {
        SCOPED_TRACE(d);
        grabaLibro(2, {reserva(240402, 240402, 12), base});
        const ListadoBorrado listado = ArmaListadoBorrado(t);
        ArchivoRegistros f(ArchivoReservas, LargoRegReserva);
        QByteArray r = f.lee(3);
        r[d] = char(r[d] ^ 0x01);
        f.graba(3, r);

        const ResultadoBorrado hecho = LiberaBorrados({marcada}, listado);
        EXPECT_TRUE(hecho.liberadas.empty());
        EXPECT_EQ(hecho.sinBorrar, 1);
        EXPECT_EQ(f.lee(3), r);
    }
    // Unchanged, it is freed.
    grabaLibro(2, {reserva(240402, 240402, 12), base});
    const ResultadoBorrado hecho = LiberaBorrados({marcada}, ArmaListadoBorrado(t));
    EXPECT_EQ(hecho.liberadas, std::vector<int>{2});
    EXPECT_EQ(hecho.sinBorrar, 0);
}

TEST_F(Listados, BorradoLiberaLaGemelaMarcadaYNuncaLaOtra) {
    // A table and a room of customer 7 for the same dates (slots 3 and 5): two lines that differ only
    // by the type's name. Each is marked alone, or both; meanwhile another station (another process)
    // changes the amount of one of them, which the lines do not show.
    const QString restaurante = " " + linea("01/04/24", "03/04/24", 7, "Restaurante");
    const QString hotel = " " + linea("01/04/24", "03/04/24", 7, "Hotel");
    std::vector<RegReserva> libro(5);
    libro[0] = reserva(240402, 240402, 12);
    libro[2] = conNota(reserva(240401, 240403, 7), "MESA", 1);
    libro[4] = conNota(reserva(240401, 240403, 7), "CUARTO", 2);
    struct Caso {
        const char *que;
        QStringList borra;
        int cambiada; // slot changed by the other station after the listing, 0 for none
        std::vector<int> liberadas;
        int sinBorrar;
    } casos[] = {
        {"hotel", {hotel}, 0, {5}, 0},
        {"restaurante", {restaurante}, 0, {3}, 0},
        {"las dos", {hotel, restaurante}, 0, {5, 3}, 0},
        {"hotel cambiado", {hotel}, 5, {}, 1},
        {"restaurante cambiado", {restaurante}, 3, {}, 1},
        {"hotel, cambiada la otra", {hotel}, 3, {5}, 0},
        {"restaurante, cambiada la otra", {restaurante}, 5, {3}, 0},
        {"las dos, una cambiada", {restaurante, hotel}, 3, {5}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        grabaLibro(5, libro);
        const ListadoBorrado listado = ArmaListadoBorrado(t);
        ASSERT_EQ(casillas(listado), (std::vector<int>{3, 5, 1}));
        if (c.cambiada > 0) {
            QProcess otra;
            otra.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/booking_helper",
                       {raiz.dir.path(), "cambia", QString::number(c.cambiada), "3"});
            ASSERT_TRUE(otra.waitForFinished(60000));
            ASSERT_EQ(otra.exitCode(), 0) << otra.readAllStandardError().toStdString();
        }
        const std::vector<RegReserva> antes = LeeCasillas();

        const ResultadoBorrado r = LiberaBorrados(c.borra, listado);
        EXPECT_EQ(r.liberadas, c.liberadas);
        EXPECT_EQ(r.sinBorrar, c.sinBorrar);
        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k = 1; k <= 5; ++k) {
            const bool liberada = std::find(c.liberadas.begin(), c.liberadas.end(), k) != c.liberadas.end();
            RegReserva esperada = antes[size_t(k - 1)];
            if (liberada) esperada.FechaIni = esperada.FechaFin = esperada.Cliente = 0;
            EXPECT_TRUE(MismaReserva(ahora[size_t(k - 1)], esperada)) << k;
        }
    }
}

TEST_F(Listados, BorradoPorLugarLiberaLaGemelaIdenticaMarcada) {
    // Two bookings of customer 7 for the same dates, both tables (4 and 11, other amounts): two lines
    // with the same bytes. The viewer gives the place of each marked row; meanwhile another station
    // (another process) may change the amount of one of them, which the lines do not show.
    std::vector<RegReserva> libro(11);
    libro[1] = reserva(240402, 240402, 12);
    libro[3] = reserva(240401, 240403, 7);
    libro[3].Importe = 40;
    libro[3].HabMesa = 4;
    libro[10] = reserva(240401, 240403, 7);
    libro[10].Importe = 75;
    libro[10].HabMesa = 11;
    const QString gemela = " " + linea("01/04/24", "03/04/24", 7);
    grabaLibro(11, libro);
    const QStringList lineas = ArmaListadoBorrado(t).texto.lineas();
    const QString primera = QString::number(lineas.indexOf(gemela.mid(1)) + 1);
    const QString segunda = QString::number(lineas.lastIndexOf(gemela.mid(1)) + 1);
    const QString lugarCabeza = QString::number(lineas.indexOf(cabeza) + 1);
    ASSERT_NE(primera, segunda);
    const QString otra = " " + linea("02/04/24", "02/04/24", 12);
    const QString lugarOtra = QString::number(lineas.indexOf(otra.mid(1)) + 1);
    struct Caso {
        const char *que;
        QStringList borra, filas;
        int cambiada; // slot changed by the other station after the listing, 0 for none
        std::vector<int> liberadas;
        int sinBorrar, gemelas;
    } casos[] = {
        {"la segunda", {gemela}, {segunda}, 0, {11}, 0, 0},
        {"la primera", {gemela}, {primera}, 0, {4}, 0, 0},
        {"la segunda, cambiada", {gemela}, {segunda}, 11, {}, 1, 0},
        {"la primera, cambiada", {gemela}, {primera}, 4, {}, 1, 0},
        {"la segunda, cambiada la primera", {gemela}, {segunda}, 4, {11}, 0, 0},
        {"la primera, cambiada la segunda", {gemela}, {primera}, 11, {4}, 0, 0},
        {"las dos y otra", {otra, gemela, gemela}, {lugarOtra, segunda, primera}, 0, {2, 11, 4}, 0, 0},
        {"con la cabeza", {" " + cabeza, gemela}, {lugarCabeza, segunda}, 0, {11}, 0, 0},
        // Places missing or not agreeing with borra (borra-filas missing or empty, cut short, cut within
        // a number, out of the listing, on another line): each line by its bytes, and a line one of
        // equal ones frees nothing, whichever twin was marked and whichever changed meanwhile.
        {"sin lugares", {gemela}, {}, 0, {}, 0, 1},
        {"lugar vacio", {gemela}, {""}, 0, {}, 0, 1},
        {"sin lugares, cambiada la segunda", {gemela}, {}, 11, {}, 0, 1},
        {"sin lugares, cambiada la primera", {gemela}, {}, 4, {}, 0, 1},
        {"lugares cortados", {otra, gemela}, {lugarOtra}, 0, {2}, 0, 1},
        {"lugar cortado en su numero", {otra, gemela}, {lugarOtra, segunda.chopped(1)}, 0, {2}, 0, 1},
        {"otra cantidad", {gemela}, {segunda, primera}, 0, {}, 0, 1},
        {"otro renglon en el lugar", {gemela}, {lugarOtra}, 0, {}, 0, 1},
        {"lugar de la cabeza", {gemela}, {lugarCabeza}, 0, {}, 0, 1},
        {"lugar fuera del listado", {gemela}, {"100000"}, 0, {}, 0, 1},
        {"lugar cero", {gemela}, {"0"}, 0, {}, 0, 1},
        {"lugar que no es numero", {gemela}, {segunda + "x"}, 0, {}, 0, 1},
        {"un lugar para dos lineas, cambiada la segunda", {gemela, otra}, {primera}, 11, {2}, 0, 1},
        // Both twins marked: each of them frees its own, as far as it is as listed.
        {"lugar repetido", {gemela, gemela}, {segunda, segunda}, 0, {4, 11}, 0, 0},
        {"sin lugares, las dos", {gemela, gemela}, {}, 0, {4, 11}, 0, 0},
        {"sin lugares, las dos, cambiada la primera", {gemela, gemela}, {}, 4, {11}, 1, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        grabaLibro(11, libro);
        const ListadoBorrado listado = ArmaListadoBorrado(t);
        ASSERT_EQ(casillas(listado), (std::vector<int>{4, 11, 2}));
        if (c.cambiada > 0) {
            QProcess estacion;
            estacion.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/booking_helper",
                           {raiz.dir.path(), "cambia", QString::number(c.cambiada), "3"});
            ASSERT_TRUE(estacion.waitForFinished(60000));
            ASSERT_EQ(estacion.exitCode(), 0) << estacion.readAllStandardError().toStdString();
        }
        const std::vector<RegReserva> antes = LeeCasillas();

        const ResultadoBorrado r = LiberaBorrados(c.borra, listado, c.filas);
        EXPECT_EQ(r.liberadas, c.liberadas);
        EXPECT_EQ(r.sinBorrar, c.sinBorrar);
        EXPECT_EQ(r.gemelas, c.gemelas);
        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k = 1; k <= 11; ++k) {
            const bool liberada = std::find(c.liberadas.begin(), c.liberadas.end(), k) != c.liberadas.end();
            RegReserva esperada = antes[size_t(k - 1)];
            if (liberada) esperada.FechaIni = esperada.FechaFin = esperada.Cliente = 0;
            EXPECT_TRUE(MismaReserva(ahora[size_t(k - 1)], esperada)) << k;
        }
    }
}

TEST_F(Listados, AvisoDelBorradoEsUnoConCadaCuenta) {
    // What was left as it was, told in one notice: the changed ones and the twins, each in the
    // singular for one.
    auto texto = [](int n) { return LeeDiccionario(n, 1); };
    const QString cambiada = "1 de las reservas marcadas quedó como estaba: fue cambiada o borrada en otra "
                             "estación después del listado.";
    const QString cambiadas = "3 de las reservas marcadas quedaron como estaban: fueron cambiadas o borradas en "
                              "otra estación después del listado.";
    const QString gemela = "1 de las reservas marcadas quedó como estaba: tiene el mismo renglón que otra y no se "
                           "supo cuál se marcó.";
    const QString gemelas = "2 de las reservas marcadas quedaron como estaban: cada una tiene el mismo renglón que "
                            "otra y no se supo cuál se marcó.";
    struct Caso {
        int sinBorrar, gemelas;
        QString aviso;
    } casos[] = {
        {0, 0, ""},           {1, 0, cambiada}, {3, 0, cambiadas}, {0, 1, gemela}, {0, 2, gemelas},
        {3, 1, cambiadas + "\r\n\r\n" + gemela},
    };
    for (const Caso &c : casos) {
        ResultadoBorrado r;
        r.liberadas = {5};
        r.sinBorrar = c.sinBorrar;
        r.gemelas = c.gemelas;
        EXPECT_EQ(AvisoBorrado(r, texto), c.aviso) << c.sinBorrar << " " << c.gemelas;
    }
    EXPECT_EQ(LeeDiccionario(TextoGemelas, 2).arg(2),
              "2 of the marked reservations were left as they were: each has the same line as another, and which "
              "was marked is unknown.");
}

TEST_F(Listados, BorradoNoTomaUnaCasillaQueNoSeListo) {
    // A slot that gets the same start, end and customer after the listing was not listed: not freed.
    grabaLibro(2, {reserva(240401, 240403, 7)});
    const ListadoBorrado listado = ArmaListadoBorrado(t);
    ASSERT_TRUE(LiberaCasilla(1, 240401, 240403, 7));
    grabaLibro(2, {RegReserva(), reserva(240401, 240403, 7)});
    const ResultadoBorrado hecho = LiberaBorrados({" " + linea("01/04/24", "03/04/24", 7)}, listado);
    EXPECT_TRUE(hecho.liberadas.empty());
    EXPECT_EQ(hecho.sinBorrar, 1);
    EXPECT_FALSE(LeeCasillas()[1].libre());
}

TEST_F(Listados, BorradoConFinOClienteFueraDeLoComun) {
    // Start dates that order as numbers, with ends and customers that take the general formatting:
    // each line is still that formatting, in date and slot order.
    grabaLibro(4, {reserva(240402, 240402.5f, 7), reserva(240401, 1240405, 7), reserva(240402, 240403, 100000),
                   reserva(240401, 240401, 12)});
    const QStringList l = ArmaListadoBorrado(t).texto.lineas();
    auto general = [this](float ini, float fin, float cliente) {
        const int numero = int(std::nearbyint(double(cliente)));
        const QString ficha = numero == 7 || numero == 12 ? linea("00/00/00", "00/00/00", numero).mid(24, 77) : QString(77, ' ');
        return TextoFecha(ini) + " " + TextoFecha(fin) + " " + FormatoAncho(double(cliente), "0\\ ", 6) + ficha + " Restaurante";
    };
    const QStringList lineas = l.filter("Restaurante");
    EXPECT_EQ(lineas, QStringList({general(240401, 1240405, 7), general(240401, 240401, 12), general(240402, 240402.5f, 7),
                                   general(240402, 240403, 100000)}));
    EXPECT_EQ(l.count("Cantidad: 2 reserva(s)"), 2);
}

TEST_F(Listados, BorradoAlAzarComoLaFormaLlana) {
    // Random books of whole start dates: the deletion listing is, byte for byte, its lines written one
    // by one through the general formatting, in date and slot order, under their group heads and counts.
    // Customers 7 and 12 have records; 3 lies in the file with a blank record, 500 and 99999 past it;
    // 100000, 7.5 and the odd ends take the general formatting. A type text too long for the short
    // copy of a line's end is tried too.
    std::mt19937 azar(20240401);
    auto elige = [&azar](auto &&valores) { return valores[azar() % std::size(valores)]; };
    const float inicios[] = {240401, 240401, 240402, 240315, 250101, 1, 999999, 0, -5};
    const float finales[] = {240403, 240410, 240401, 999999, 0, 240402.5f, 1240405, 7};
    const float clientes[] = {7, 7, 12, 3, 500, 99999, 100000, 7.5f, 0, 1};
    const FichaRenglon conocida[2] = {{pad("ANA PEREZ", 25), pad("MITRE 12", 25), pad("4455-1234", 25)},
                                      {pad("JUAN GOMEZ", 25), pad("SARMIENTO 9", 25), pad("4000-0001", 25)}};
    const FichaRenglon blanca{pad("", 25), pad("", 25), pad("", 25)};
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        SCOPED_TRACE(vuelta);
        TextosListado textos = t;
        if (vuelta % 3 == 2) textos.tipo2 = "Habitación doble con desayuno incluido";
        std::vector<RegReserva> libro(size_t(1 + azar() % 300));
        for (RegReserva &r : libro) {
            r = reserva(elige(inicios), elige(finales), elige(clientes));
            r.Tipo = qint16(azar() % 4);
        }
        QFile::remove(raiz.host("c/kev/reservas.dat")); // no slot of the last round is left past N
        grabaLibro(int(libro.size()), libro);

        std::vector<int> orden;
        for (size_t k = 0; k < libro.size(); ++k)
            if (libro[k].FechaIni > 0 && libro[k].FechaFin > 0 && libro[k].Cliente > 0) orden.push_back(int(k));
        std::stable_sort(orden.begin(), orden.end(),
                         [&](int a, int b) { return libro[size_t(a)].FechaIni < libro[size_t(b)].FechaIni; });
        QStringList esperado = {textos.titulo, textos.marque, "", textos.lineaFecha()};
        for (size_t i = 0; i < orden.size();) {
            esperado << "" << "" << raya << cabeza << raya;
            size_t j = i;
            for (; j < orden.size() && libro[size_t(orden[j])].FechaIni == libro[size_t(orden[i])].FechaIni; ++j) {
                const RegReserva &r = libro[size_t(orden[j])];
                const FichaRenglon &f = r.Cliente == 7 ? conocida[0] : r.Cliente == 12 ? conocida[1] : blanca;
                esperado << RenglonReserva(r, f, textos);
            }
            esperado << "" << textos.cuenta(int(j - i));
            i = j;
        }
        esperado << raya;
        if (!orden.empty()) esperado << "" << textos.cuenta(int(orden.size())) << "";
        esperado << raya << "" << "";

        const ListadoBorrado b = ArmaListadoBorrado(textos);
        if (orden.empty() && b.conFecha == 0) continue;
        EXPECT_EQ(b.texto.lineas(), esperado);
        EXPECT_EQ(b.texto.bytes(), aCp1252(esperado.join("\r\n") + "\r\n"));
    }
}
