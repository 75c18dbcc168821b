// Control characters (below 0x20, and 0x7F) never reach a stored field and never split a listed line:
// each writer of a record stores one as a blank; each listing writes what an older record holds with a
// blank in its place; and the viewer's rows and the places counted in a listing come from one split.
#include "customers/busquedas.h"
#include "customers/clientes.h"
#include "customers/tarjetas.h"
#include "platform/codec.h"
#include "products/ficha.h"
#include "products/product.h"
#include "reservations/booking.h"
#include "reservations/calendar.h"
#include "reservations/bookwriter.h"
#include "reservations/listings.h"
#include "reservations/tests/datos_prueba.h"
#include "viewer/listing.h"
#include "viewer/renglones.h"
#include "viewer/texto_listado.h"

#include <random>
#include <vector>

namespace {
// The control characters of the table, each with a name for the trace.
const struct Control {
    char c;
    const char *nombre;
} Controles[] = {{'\0', "NUL"}, {'\x01', "SOH"}, {'\t', "TAB"}, {'\n', "LF"}, {'\x0B', "VT"}, {'\x0C', "FF"},
                 {'\r', "CR"},  {'\x1B', "ESC"}, {'\x1F', "US"}, {'\x7F', "DEL"}};

QString con(const Control &k, const char *antes = "AB", const char *despues = "CD") {
    return QString::fromLatin1(antes) + QChar(ushort(uchar(k.c))) + QString::fromLatin1(despues);
}
QByteArray campo(const char *texto, int ancho) { return QByteArray(texto).leftJustified(ancho, ' '); }
bool hayControl(QByteArrayView b) {
    return std::any_of(b.begin(), b.end(), [](char c) { return esControl(static_cast<unsigned char>(c)); });
}

// The lines of listing bytes as the viewer splits them.
QList<QByteArray> filas(const QByteArray &b) {
    QList<QByteArray> out;
    const renglones::Particion p = renglones::parte(b);
    for (size_t i = 0; i < p.inicios.size(); ++i)
        out << b.mid(p.inicios[i], renglones::fin(b.constData(), p.inicios, p.finUltima, i) - p.inicios[i]);
    return out;
}

// A customer record as an older program left it: Nombre, Direccion and Telefonos as raw bytes.
void clienteCrudo(int n, const QByteArray &nombre, const QByteArray &direccion = {}, const QByteArray &tel = {}) {
    QByteArray r(LargoRegistroCliente, ' ');
    r.replace(0, nombre.size(), nombre);
    r.replace(25, direccion.size(), direccion);
    r.replace(100, tel.size(), tel);
    ArchivoRegistros f("clientes.d2", LargoRegistroCliente);
    f.graba(n, r);
}
} // namespace

TEST(Controles, CadaEscritorGuardaUnBlanco) {
    for (const Control &k : Controles) {
        SCOPED_TRACE(k.nombre);
        RaizDatos raiz;
        const QString t = con(k);
        // Customer: every field, the journal's and the phone index's phones.
        GrabaCliente(3, {t, t, t, t, t, t, t, t, t, t, t});
        const QByteArray cliente = abreArchivoClientes().lee(3);
        for (int i = 0; i < 11; ++i) EXPECT_EQ(cliente.mid(25 * i, 25), campo("AB CD", 25)) << i;
        EXPECT_FALSE(hayControl(raiz.lee("c/kev/telefono.d2").mid(50)));
        EXPECT_EQ(raiz.lee("c/kev/nuevclie.d2").mid(29 + 4, 25), campo("AB CD", 25));
        // A new customer.
        ASSERT_EQ(GrabaClienteNuevo(4, {t, t}), ResultadoAlta::Grabado);
        EXPECT_EQ(abreArchivoClientes().lee(4).left(50), campo("AB CD", 25) + campo("AB CD", 25));
        // Card.
        GrabaTarjeta(3, t, con(k, "41", "11"), con(k, "1", "/2"));
        EXPECT_EQ(raiz.lee("c/kev/tarjxcli.dat").mid(4, 50), campo("AB CD", 29) + campo("41 11", 16) + "1 /2 ");
        // Product: both names.
        RegProducto p;
        p.NomTicket = t;
        p.NomFactura = t;
        GrabaProducto(5, p, 0);
        EXPECT_EQ(abreArchivoMenu().lee(5).left(40), campo("AB CD", 15) + campo("AB CD", 25));
        // Reservation: the note, taken and written back.
        RegReserva r = reserva(240401, 240403, 3);
        r.Nota = t;
        const int casilla = TomaCasilla(r).casilla;
        ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
        EXPECT_EQ(libro.lee(casilla + 1).mid(28, 40), campo("AB CD", 40));
        RegReserva otra = r;
        otra.Nota = con(k, "XY", "Z");
        EXPECT_EQ(GrabaCasilla(casilla, decodificaReserva(libro.lee(casilla + 1).constData()), otra),
                  ResultadoGrabacion::Grabada);
        EXPECT_EQ(libro.lee(casilla + 1).mid(28, 40), campo("XY Z", 40));
    }
}

TEST(Controles, RenglonesDeUnaSolaFuncion) {
    // Lines end at LF, CR LF or a CR alone; nothing after the last end is a line.
    const struct {
        QByteArray bytes;
        QList<QByteArray> lineas;
    } casos[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\rB\r\n", {"A", "B"}},
        {"A\r\rB", {"A", "", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"\r\n\r\n", {"", ""}},
        {"A\r", {"A"}},
        {QByteArray("A\0B\rC", 5), {QByteArray("A\0B", 3), "C"}},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(filas(c.bytes), c.lineas) << c.bytes.toStdString();
        const TextoListado l = TextoListado::deBytes(c.bytes);
        ASSERT_EQ(l.size(), c.lineas.size());
        for (qsizetype i = 0; i < l.size(); ++i) EXPECT_EQ(l.bytes(i), c.lineas[i]);
    }
    // Ends at every distance from the start and the end of a buffer (the scan takes bytes in blocks),
    // among the other bytes that look like ends to the block search (0x08..0x0F), against a
    // byte-by-byte reference.
    std::mt19937 g(5);
    for (int vez = 0; vez < 400; ++vez) {
        QByteArray b(int(g() % 150), 'x');
        for (char &c : b) {
            const unsigned v = g() % 40;
            c = v == 0 ? '\n' : v == 1 ? '\r' : v < 6 ? char(8 + g() % 8) : char(g() % 256);
        }
        QList<QByteArray> esperadas;
        qsizetype ini = 0;
        while (ini < b.size()) {
            qsizetype f = ini;
            while (f < b.size() && b[f] != '\n' && b[f] != '\r') ++f;
            esperadas << b.mid(ini, f - ini);
            ini = f + (f + 1 < b.size() && b[f] == '\r' && b[f + 1] == '\n' ? 2 : 1);
        }
        ASSERT_EQ(filas(b), esperadas) << b.toHex().toStdString();
        ASSERT_EQ(TextoListado::deBytes(b).size(), esperadas.size());
    }
}

namespace {
class ListadosConControles : public ::testing::Test {
protected:
    RaizDatos raiz;
    TextosListado t = TextosListado::delDiccionario(1, "15-03-24");
};
} // namespace

TEST_F(ListadosConControles, CadaListadoUnaLineaPorRegistro) {
    // Each control character inside an older customer's name, address and phones, and inside a
    // booking's note: each listing has as many rows as it wrote lines, the customer's line whole.
    for (const Control &k : Controles) {
        SCOPED_TRACE(k.nombre);
        const QByteArray nombre = QByteArray("LOPEZ") + k.c + "MARIA";
        clienteCrudo(5, nombre, QByteArray("MITRE") + k.c + "12", QByteArray("4455") + k.c + "01");
        clienteCrudo(6, "ANA");
        RegReserva con = reserva(240410, 240412, 5), sin = reserva(240410, 240412, 6);
        con.Nota = "NOTA";
        grabaLibro(2, {con, sin});
        ArchivoRegistros libro(ArchivoReservas, LargoRegReserva);
        QByteArray r = libro.lee(2);
        r.replace(28, 9, QByteArray("NO") + k.c + "TA " + k.c + "FIN");
        libro.graba(2, r);

        const auto unaPorLinea = [](const QByteArray &b, int lineas, const char *que) {
            SCOPED_TRACE(que);
            const QList<QByteArray> f = filas(b);
            EXPECT_EQ(f.size(), lineas);
            EXPECT_EQ(b.count("\r\n"), lineas);
            EXPECT_EQ(b.count('\r'), lineas);
            EXPECT_EQ(b.count('\n'), lineas);
            for (const QByteArray &l : f) EXPECT_FALSE(hayControl(l)) << l.toStdString();
            return f;
        };
        const ListadoDia dia = ArmaListadoDia(240411, t);
        QList<QByteArray> f = unaPorLinea(dia.texto.bytes(), dia.texto.size(), "dia");
        const auto lopez = std::find_if(f.begin(), f.end(), [](const QByteArray &l) { return l.contains("LOPEZ"); });
        ASSERT_NE(lopez, f.end());
        EXPECT_TRUE(lopez->contains("LOPEZ MARIA               MITRE 12")) << lopez->toStdString();
        EXPECT_EQ(CasillaDeRenglon(deCp1252(*lopez)), 1);

        GrillaMes g;
        g.columna = ColumnasDesde(4, 2024)[0];
        const ListadoPeriodo periodo = ArmaListadoPeriodo("240401", "240430", g, t);
        f = unaPorLinea(periodo.texto.bytes(), periodo.texto.size(), "periodo");
        EXPECT_EQ(std::count_if(f.begin(), f.end(), [](const QByteArray &l) { return l.contains("NO TA  FIN"); }), 1);

        const ListadoBorrado borrado = ArmaListadoBorrado(t);
        f = unaPorLinea(borrado.texto.bytes(), borrado.texto.size(), "borrado");
        ASSERT_EQ(borrado.renglones.size(), 2u);
        EXPECT_TRUE(borrado.renglon(borrado.renglones[0]).startsWith("10/04/24 12/04/24     5 LOPEZ MARIA "));

        // The customer listings and the booking's documents, as written into texto for the viewer.
        const QString texto = raiz.host("texto");
        const auto escrito = [&](const QStringList &lineas, const char *que) {
            GrabaTextoListado(texto, lineas);
            return unaPorLinea(raiz.lee("texto"), int(lineas.size()), que);
        };
        f = escrito(ListadoMaestro('L', 10, 1), "maestro");
        EXPECT_EQ(std::count_if(f.begin(), f.end(), [](const QByteArray &l) { return l.startsWith("LOPEZ MARIA "); }), 1);
        QStringList seleccion;
        SeleccionaClientes("MARIA", 10, seleccion);
        ASSERT_EQ(seleccion.size(), 1); // the search reads the field as the listing shows it
        escrito(seleccion, "seleccion");
        CamposReserva c;
        c.texto = {"10/04/24", "12/04/24", "5", "10", "5", deCp1252(QByteArray("UNA") + k.c + "NOTA"), "1"};
        c.comprobante = c.recibo = true;
        TextosReserva tr;
        tr.ficha[1] = deCp1252(nombre);
        f = escrito(Documentos(c, tr), "documentos");
        EXPECT_TRUE(std::any_of(f.begin(), f.end(), [](const QByteArray &l) { return l.contains("LOPEZ MARIA"); }));
        EXPECT_TRUE(std::any_of(f.begin(), f.end(), [](const QByteArray &l) { return l.contains("UNA NOTA"); }));
    }
}

TEST_F(ListadosConControles, CadaByteDeUnCampoViejo) {
    // Customers whose three listed fields hold, between them, every byte 0..255 at every position of
    // a field: each listed byte is the stored one, or a blank for a control character.
    std::vector<QByteArray> campos;
    for (int desde = 0; desde < 256 + 75; desde += 75) {
        QByteArray b(75, ' ');
        for (int i = 0; i < 75; ++i) b[i] = char((desde + i) % 256);
        campos.push_back(b);
    }
    std::vector<RegReserva> casillas;
    for (size_t i = 0; i < campos.size(); ++i) {
        clienteCrudo(int(i) + 1, campos[i].mid(0, 25), campos[i].mid(25, 25), campos[i].mid(50, 25));
        casillas.push_back(reserva(240410, 240412, float(i + 1)));
    }
    grabaLibro(int(casillas.size()), casillas);
    const ListadoBorrado b = ArmaListadoBorrado(t);
    ASSERT_EQ(b.renglones.size(), campos.size());
    for (const RenglonBorrado &r : b.renglones) {
        const QByteArray &c = campos[size_t(r.casilla - 1)];
        QByteArray esperado = c.mid(0, 25) + ' ' + c.mid(25, 25) + ' ' + c.mid(50, 25);
        blanqueaControles(esperado.data(), esperado.size());
        EXPECT_EQ(b.renglon(r).sliced(24, 77), esperado) << r.casilla;
    }
    EXPECT_EQ(filas(b.texto.bytes()).size(), b.texto.size());
}

TEST_F(ListadosConControles, LugaresContadosComoElVisorParte) {
    // texto that holds a lone CR before two byte-identical lines (as a listing written before the
    // writers blanked control characters): the place the viewer gives for a row is the row the main
    // program takes, so the marked twin is freed and never the other.
    clienteCrudo(7, "ANA");
    std::vector<RegReserva> casillas(11);
    casillas[3] = reserva(240401, 240403, 7);
    casillas[10] = reserva(240401, 240403, 7);
    grabaLibro(11, casillas);
    for (int marcada : {0, 1}) {
        SCOPED_TRACE(marcada);
        grabaLibro(11, casillas);
        ListadoBorrado l = ArmaListadoBorrado(t);
        ASSERT_EQ(l.renglones.size(), 2u);
        // A line with a CR inside it ahead of the twins, at the listing's start.
        TextoSalida o;
        o.agrega(QByteArrayView("LOPEZ\rMARIA"));
        const qsizetype corrimiento = o.largo();
        o.agrega(l.texto.bytes().chopped(2));
        l.texto = o;
        for (RenglonBorrado &r : l.renglones) r.inicio += corrimiento;
        const TextoListado visor = TextoListado::deBytes(l.texto.bytes());
        qsizetype fila = -1;
        for (qsizetype i = 0, vistas = 0; i < visor.size() && fila < 0; ++i)
            if (visor.bytes(i).contains("ANA") && vistas++ == marcada) fila = i;
        ASSERT_GE(fila, 0);
        const ResultadoBorrado r =
            LiberaBorrados({visor.texto(fila)}, l, {QString::number(fila + 1)});
        ASSERT_EQ(r.liberadas.size(), 1u);
        EXPECT_EQ(r.liberadas[0], marcada == 0 ? 4 : 11);
    }
}
