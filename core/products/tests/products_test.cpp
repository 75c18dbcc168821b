/*
 * Checks the 68-byte product record layout and its round trip, the eight-line directory file
 * compdato.dat, and the product lists that CargaRubros builds for the two categories named in
 * tlaf.dat. Each test makes its own RaizDatos, sets up files with escribe, reads them back with
 * lee and checks host paths with host. The helpers producto and grabaMenu put products into
 * menu.dat at the record number of their code.
 */
#include "platform/codec.h"
#include "platform/numbers.h"
#include "products/directories.h"
#include "products/product.h"
#include "reservations/tests/datos_prueba.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>

#include <cstring>

namespace {
// Both names get the same text and only PrecioSalon is set among the prices; every other field
// keeps the RegProducto default.
RegProducto producto(const char *nombre, qint16 rubro, float precio) {
    RegProducto p;
    p.NomTicket = nombre;
    p.NomFactura = nombre;
    p.Rubro = rubro;
    p.PrecioSalon = precio;
    return p;
}

// Each product is written as the record whose number is its code, so {5, SUITE} lands in record 5
// and a code left out, like 4 below, is never written.
void grabaMenu(const QString &ruta, const std::vector<std::pair<int, RegProducto>> &productos) {
    ArchivoRegistros f(ruta, LargoRegProducto);
    for (const auto &[codigo, p] : productos) f.graba(codigo, codificaProducto(p));
}
} // namespace

// Fixed layout: ticket name blank-padded to 15 bytes at 0, invoice name to 25 at 15, two qint16 at
// 40 and 42, the four prices as floats from 44 to 59, and the two free fields raw at 60 and 64.
TEST(RegProducto, DisposicionDeLos68Bytes) {
    RegProducto p;
    p.NomTicket = "PIZZA";
    p.NomFactura = QString::fromUtf8("Pizza grande jamón");
    p.Rubro = 3;
    p.Comanda = 5;
    p.PrecioSalon = 12.5f;
    p.PrecioMostrador = 11;
    p.PrecioDomicilio = 13;
    p.PrecioVereda = 14;
    p.Libre1 = QByteArray("wxyz");
    // Given with its length so the inner NUL is kept; the free bytes must come through unchanged.
    p.Libre2 = QByteArray("\xff\x00\x01\x02", 4);
    const QByteArray b = codificaProducto(p);
    ASSERT_EQ(b.size(), 68);
    EXPECT_EQ(b.mid(0, 15), QByteArray("PIZZA          "));
    // The 18-character name becomes 18 bytes, ó as the single byte F3, then 7 blanks to reach 25.
    EXPECT_EQ(b.mid(15, 25), QByteArray("Pizza grande jam\xF3n") + QByteArray(7, ' '));
    qint16 rubro, comanda;
    std::memcpy(&rubro, b.constData() + 40, 2);
    std::memcpy(&comanda, b.constData() + 42, 2);
    EXPECT_EQ(rubro, 3);
    EXPECT_EQ(comanda, 5);
    float precios[4];
    std::memcpy(precios, b.constData() + 44, 16);
    EXPECT_FLOAT_EQ(precios[0], 12.5f);
    EXPECT_FLOAT_EQ(precios[1], 11);
    EXPECT_FLOAT_EQ(precios[2], 13);
    EXPECT_FLOAT_EQ(precios[3], 14);
    EXPECT_EQ(b.mid(60, 4), p.Libre1);
    EXPECT_EQ(b.mid(64, 4), p.Libre2);
    EXPECT_EQ(codificaProducto(decodificaProducto(b)), b);
}

TEST(Directorios, ArchivoFaltanteOCorto) {
    {
        RaizDatos raiz;
        EXPECT_EQ(directorios(), QStringList(8, "c:\\kev\\"));
        EXPECT_EQ(raiz.lee("c/kev/compdato.dat"), QByteArray("c:\\kev\\\r\n").repeated(8));
        EXPECT_EQ(DirMenu(), "c:\\kev\\");
        EXPECT_EQ(DirClientes(), "c:\\kev\\");
        EXPECT_EQ(DirMesas(), "c:\\kev\\");
    }
    {
        RaizDatos raiz;
        raiz.escribe("c/kev/compdato.dat", QByteArray("D:\\Menu  \r\n   \r\nC:\\Mesas\\") + '\0' + "\r\n");
        const QStringList filas = CargaDirectorios();
        EXPECT_EQ(filas.mid(0, 3), (QStringList{"D:\\Menu\\", "", "C:\\Mesas\\"}));
        EXPECT_EQ(filas.mid(3), QStringList(5, "c:\\kev\\"));
        EXPECT_EQ(raiz.lee("c/kev/compdato.dat"),
                  QByteArray("D:\\Menu\\\r\n\r\nC:\\Mesas\\\r\n") + QByteArray("c:\\kev\\\r\n").repeated(5));
    }
}

// With eight or more lines only the first eight are used, and the file, ninth line included, is
// not rewritten even though x gains a backslash in the list.
TEST(Directorios, OchoLineasNoSeReescriben) {
    RaizDatos raiz;
    const QByteArray contenido = "C:\\Kev\\Prod\r\nC:\\Kev\\Cli\r\nx\r\ny\r\nz\r\nw\r\nv\r\nu\r\nNovena\r\n";
    raiz.escribe("c/kev/compdato.dat", contenido);
    EXPECT_EQ(DirMenu(), "C:\\Kev\\Prod\\");
    EXPECT_EQ(DirClientes(), "C:\\Kev\\Cli\\");
    EXPECT_EQ(DirMesas(), "x\\");
    EXPECT_EQ(directorios().size(), 8);
    EXPECT_EQ(raiz.lee("c/kev/compdato.dat"), contenido);
}

// The first line of kevw.ini names the data directory, and compdato.dat is placed there on drive
// c: D:\Datos gives c:\Datos\compdato.dat, created under c and not under d.
TEST(Directorios, EnElDirectorioDeDatosTomadoEnC) {
    RaizDatos raiz;
    QDir(raiz.host("d")).mkpath("datos");
    QDir(raiz.host("c")).mkpath("datos");
    raiz.escribe("c/kevw.ini", "D:\\Datos\r\n1\r\n1\r\n1\r\n");
    reiniciaAjustes();
    reiniciaDirectorios();
    ajustes();
    EXPECT_EQ(rutaDirectorios(), "c:\\Datos\\compdato.dat");
    directorios();
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/datos/compdato.dat")));
    EXPECT_FALSE(QFileInfo::exists(raiz.host("d/datos/compdato.dat")));
}

// Code right-aligned in 4, a blank, the name as passed, a blank, then the price through the mask
// right-aligned in 8: 4 + 1 + 15 + 1 + 8 gives the 29 checked below.
TEST(ListasProductos, RenglonDelProducto) {
    // Three blanks and 7, a blank, PIZZA and ten blanks, a blank, three blanks and 12.50.
    const QString pizza = RenglonProducto(7, "PIZZA" + QString(10, ' '), 12.5f, "0.00");
    EXPECT_EQ(pizza, "   7 PIZZA" + QString(10, ' ') + " " + "   12.50");
    EXPECT_EQ(pizza.size(), 29);
    EXPECT_EQ(RenglonProducto(1999, "X" + QString(14, ' '), 3, "0"), "1999 X" + QString(14, ' ') + "        3");
    // Nothing is cut: a longer code or price makes the line longer.
    EXPECT_EQ(RenglonProducto(12345, "X" + QString(14, ' '), 123456.78f, "0.00"),
              "12345 X" + QString(14, ' ') + " 123456.78");
}

TEST(ListasProductos, ListasPorCategoria) {
    RaizDatos raiz;
    raiz.escribe("c/kev/tlaf.dat", valores({0, 2}));
    raiz.escribe("c/kev/constant.dat", valores({0, 0, 6}));
    grabaMenu("menu.dat", {{1, producto("SOPA", 1, 4)},
                           {2, producto("BIFE", 3, 15.25f)},
                           {3, producto("FLAN", 1, 3.5f)},
                           {5, producto("SUITE", 3, 120)},
                           {6, producto("VINO", 2, 9)},
                           {7, producto("ULTIMO", 1, 1)}}); // a stored count short of it is not taken
    // The stored values 0 and 2 become categories 1 and 3. CantProductos is 7, the records of
    // menu.dat, though constant.dat holds 6. List 0 is category 1 in code order 1, 3, 7; list 1 is
    // category 3 with 2 and 5; VINO, category 2, and the unwritten code 4 reach neither.
    const ListasProductos l = CargaRubros("0.00");
    EXPECT_EQ(l.RubroLista1, 1);
    EXPECT_EQ(l.RubroLista2, 3);
    EXPECT_EQ(l.CantProductos, 7);
    ASSERT_EQ(l.listas[0].size(), 3u);
    EXPECT_EQ(l.listas[0][2].codigo, 7);
    EXPECT_EQ(l.listas[0][0].codigo, 1);
    EXPECT_EQ(l.listas[0][0].texto, "   1 SOPA" + QString(11, ' ') + "     4.00");
    EXPECT_EQ(l.listas[0][1].codigo, 3);
    EXPECT_FLOAT_EQ(l.listas[0][1].precio, 3.5f);
    ASSERT_EQ(l.listas[1].size(), 2u);
    EXPECT_EQ(l.listas[1][0].codigo, 2);
    EXPECT_EQ(l.listas[1][1].codigo, 5);
    EXPECT_EQ(l.listas[1][1].texto, "   5 SUITE" + QString(10, ' ') + "   120.00");
}

// Stored values are shown as category value + 1, so 60 gives 61 and -1 gives 0, none; a value
// outside what the cases keep (75, 61, -2) is rewritten as -1 in tlaf.dat and gives category 0.
// Categories 1 and 2 hold one and two products, any other none.
TEST(ListasProductos, CategoriasFueraDeRangoSeReescribenComoNinguna) {
    struct Caso {
        float tipo1, tipo2;
        int lista1, lista2;
        QByteArray tlafDespues;
    };
    const Caso casos[] = {
        {-1, 0, 0, 1, valores({-1, 0})},
        {75, 0, 0, 1, valores({-1, 0})},   // rewritten as none
        {0, -2, 1, 0, valores({0, -1})},
        {60, 61, 61, 0, valores({60, -1})},
        {1, 1, 2, 2, valores({1, 1})},     // the same category twice: the same lines
    };
    for (const Caso &c : casos) {
        RaizDatos raiz;
        raiz.escribe("c/kev/tlaf.dat", valores({c.tipo1, c.tipo2}));
        raiz.escribe("c/kev/constant.dat", valores({0, 0, 3}));
        grabaMenu("menu.dat", {{1, producto("UNO", 1, 1)}, {2, producto("DOS", 2, 2)}, {3, producto("TRES", 2, 3)}});
        const ListasProductos l = CargaRubros("0");
        EXPECT_EQ(l.RubroLista1, c.lista1) << c.tipo1;
        EXPECT_EQ(l.RubroLista2, c.lista2) << c.tipo2;
        EXPECT_EQ(raiz.lee("c/kev/tlaf.dat"), c.tlafDespues) << c.tipo1 << " " << c.tipo2;
        for (int i = 0; i < 2; ++i) {
            const int rubro = i == 0 ? c.lista1 : c.lista2;
            const size_t esperados = rubro == 1 ? 1 : rubro == 2 ? 2 : 0;
            EXPECT_EQ(l.listas[i].size(), esperados) << i << ":" << rubro;
        }
    }
}

// With no files present CargaRubros creates tlaf.dat and menu.dat; the new tlaf.dat's zeros make
// both lists category 1, both empty.
TEST(ListasProductos, ArchivosNuevos) {
    RaizDatos raiz;
    const ListasProductos l = CargaRubros("0.00");
    EXPECT_EQ(l.RubroLista1, 1); // a new tlaf.dat reads 0: the first category
    EXPECT_EQ(l.RubroLista2, 1);
    EXPECT_TRUE(l.listas[0].empty());
    EXPECT_TRUE(l.listas[1].empty());
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/tlaf.dat")));
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/menu.dat")));
}

TEST(ListasProductos, ElMenuSeLeeEnElDirectorioDeProductos) {
    RaizDatos raiz;
    QDir(raiz.host("c/kev")).mkpath("prod");
    raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\Prod\\\r\n");
    raiz.escribe("c/kev/prod/tlaf.dat", valores({0, 0}));
    raiz.escribe("c/kev/prod/constant.dat", valores({0, 0, 2}));
    grabaMenu("C:\\Kev\\Prod\\menu.dat", {{1, producto("PRODUCTO", 1, 5)}, {2, producto("OTRO", 1, 6)}});
    grabaMenu("C:\\Kev\\menu.dat", {{1, producto("AJENO", 1, 99)}}); // the data directory's is not the one
    const ListasProductos l = CargaRubros("0");
    ASSERT_EQ(l.listas[0].size(), 2u);
    EXPECT_TRUE(l.listas[0][0].texto.contains("PRODUCTO"));
    EXPECT_EQ(rutaMenu(), "C:\\Kev\\Prod\\menu.dat");
}

// A price wider than its 8-character column shows whole, but the last 8 characters read as
// 23456.78, so ImporteProducto must use the stored precio: 3 × 123456.78 gives 370370.34, 3 ×
// 12.50 gives 37.50, right-aligned in 10.
TEST(ListasProductos, ElImporteSeCalculaConElPrecioDelRenglon) {
    RaizDatos raiz;
    raiz.escribe("c/kev/tlaf.dat", valores({0, 0}));
    raiz.escribe("c/kev/constant.dat", valores({0, 0, 2}));
    grabaMenu("menu.dat", {{1, producto("SUITE REAL", 1, 123456.78f)}, {2, producto("PIZZA", 1, 12.5f)}});
    const ListasProductos l = CargaRubros("0.00");
    ASSERT_EQ(l.listas[0].size(), 2u);
    const LineaProducto &suite = l.listas[0][0];
    EXPECT_EQ(suite.texto.right(9), "123456.78");
    EXPECT_DOUBLE_EQ(Val(suite.texto.right(8)), 23456.78); // what the shown text alone would give
    EXPECT_EQ(FormatoAncho(ImporteProducto(3, suite.precio), "0.00", 10), " 370370.34");
    EXPECT_EQ(FormatoAncho(ImporteProducto(1, suite.precio), "0.00", 10), " 123456.78");
    const LineaProducto &pizza = l.listas[0][1];
    EXPECT_EQ(FormatoAncho(ImporteProducto(3, pizza.precio), "0.00", 10), "     37.50");
    EXPECT_EQ(FormatoAncho(ImporteProducto(0, pizza.precio), "0.00", 10), "      0.00");
}

TEST(ListasProductos, RenglonesComoLosDaRenglonProducto) {
    // The lines built straight from the bytes read as the product line of the stored fields does:
    // NUL and Windows-1252 letters in the name, four-digit codes, prices that need the mask's rounding.
    RaizDatos raiz;
    raiz.escribe("c/kev/tlaf.dat", valores({0, 1}));
    raiz.escribe("c/kev/constant.dat", valores({0, 0, 1200}));
    // Untouched records stay zero, so their category 0 is in neither list.
    QByteArray menu(1200 * LargoRegProducto, '\0');
    const struct {
        int codigo;
        QByteArray nombre; // 15 bytes as stored
        qint16 rubro;
        float precio;
    } casos[] = {
        {1, QByteArray("A\0\0B", 4) + QByteArray(11, ' '), 1, 0.125f},
        {9, "CA\xD1" "A \x80 PASTA\xE9 ", 2, 12.345f},
        {10, QByteArray(15, '\0'), 1, -3.5f},
        {999, "PRODUCTO LARGO ", 2, 99999.99f},
        {1000, "MIL            ", 1, 1e9f},
        {1100, "SIN LISTA      ", 5, 7},
    };
    for (const auto &c : casos) {
        // Code n's record starts (n - 1) records in, so code 1 is at byte 0.
        char *p = menu.data() + (c.codigo - 1) * LargoRegProducto;
        std::memcpy(p, c.nombre.constData(), 15);
        qToLittleEndian<qint16>(c.rubro, p + 40);
        grabaSimple(p + 44, c.precio);
    }
    raiz.escribe("c/kev/menu.dat", menu);
    for (const QString mascara : {"0.00", "0", "#,##0.0"}) {
        const ListasProductos l = CargaRubros(mascara);
        ASSERT_EQ(l.listas[0].size() + l.listas[1].size(), 5u);
        for (const auto &c : casos) {
            const auto &lista = l.listas[c.rubro == 1 ? 0 : 1];
            const auto it = std::find_if(lista.begin(), lista.end(), [&](const LineaProducto &x) { return x.codigo == c.codigo; });
            if (c.rubro > 2) {
                EXPECT_TRUE(it == lista.end());
                continue;
            }
            ASSERT_TRUE(it != lista.end()) << c.codigo;
            // Each mask, including the grouping one, must give exactly the line RenglonProducto
            // makes from the decoded name and the stored price.
            EXPECT_EQ(it->texto, RenglonProducto(c.codigo, leeCampo(c.nombre.constData(), 15), c.precio, mascara))
                << c.codigo << " " << mascara.toStdString();
            EXPECT_EQ(it->precio, c.precio);
        }
    }
}
