// The product card's data side, the categories per reservation type, the configuration options, the
// shift files and the directories' approve.
#include "platform/codec.h"
#include "products/categories.h"
#include "products/configuracion.h"
#include "products/directories.h"
#include "products/ficha.h"
#include "products/turnos.h"
#include "reservations/tests/datos_prueba.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace {
RegProducto conNombre(const char *nombre, qint16 rubro = 0) {
    RegProducto p;
    p.NomTicket = nombre;
    p.NomFactura = nombre;
    p.Rubro = rubro;
    return p;
}
} // namespace

TEST(FichaProducto, NumerosDeLasCajas) {
    const struct {
        const char *texto;
        double valor;
    } casos[] = {
        {"12,50", 12}, {"1 250.5", 1250.5}, {" \t12\n.5", 12.5}, {"-3", -3}, {"abc", 0}, {"", 0},
        {"1e3x", 1000}, {"3X", 3}, {".5", 0.5}, {"1e400", 0},
    };
    for (const auto &c : casos) EXPECT_DOUBLE_EQ(LeeNumeroCaja(c.texto), c.valor) << c.texto;
    // Whole numbers: halves to even, out of range to the default.
    EXPECT_EQ(LeeEnteroCaja("2.5", 0, 10, -7), 2);
    EXPECT_EQ(LeeEnteroCaja("3.5", 0, 10, -7), 4);
    EXPECT_EQ(LeeEnteroCaja("40000", 0, 32767, 0), 0);
    EXPECT_EQ(LeeEnteroCaja("-1", 0, 32767, 0), 0);
    // Codes of the card: 1..1999, anything else 1.
    const struct {
        const char *texto;
        int codigo;
    } codigos[] = {{"", 1}, {"0", 1}, {"7", 7}, {"   5", 5}, {"1999", 1999}, {"2000", 1}, {"-4", 1}, {"x", 1}};
    for (const auto &c : codigos) EXPECT_EQ(CodigoFicha(c.texto), c.codigo) << c.texto;
}

TEST(FichaProducto, CajasDelRegistroYDeVuelta) {
    const QStringList rubros = {"01 ENTRADAS", "02 PLATOS   ", "03 2X1 POSTRES", "04 BEBIDAS", "02 PLATOS"};
    RegProducto p = conNombre("PIZZA", 2);
    p.NomFactura = "Pizza grande   ";
    p.Comanda = 3;
    p.PrecioSalon = 12.5f;
    p.PrecioMostrador = 0.25f;
    p.Libre1 = QByteArray("ab\0d", 4);
    const CamposFicha c = CamposDeProducto(p, 21, rubros);
    EXPECT_EQ(c[0], "PIZZA");
    EXPECT_EQ(c[1], "Pizza grande");
    EXPECT_EQ(c[2], "02 PLATOS");
    EXPECT_EQ(c[3], "3");
    EXPECT_EQ(c[4], "12.5");
    EXPECT_EQ(c[5], ".25");
    EXPECT_EQ(c[6], "0");
    EXPECT_EQ(c[8], "21");
    const RegProducto q = ProductoDeCampos(c, rubros, p);
    EXPECT_EQ(codificaProducto(q), codificaProducto(p)); // reserved bytes kept

    // Category, group and prices as the operator leaves them.
    const struct {
        const char *rubro, *comanda, *precio;
        qint16 Rubro, Comanda;
        float Precio;
    } casos[] = {
        {"03 2X1 POSTRES", "", "1", 3, 0, 1},   // the line's position, not "32" read from its text
        {"02 PLATOS", "12", "12,50", 2, 12, 12}, // the first of equal lines; a group of 12 is kept
        {"7", "3X", "1 250.5", 7, 3, 1250.5f},   // a typed number is a position
        {"", "", "", 0, 0, 0},
        {"99999", "-9", "1e39", 0, -9, 0},       // out of 16 bits, a price that is no 4-byte value
        {"01 OTRA", "5", "-2", 1, 5, -2},        // not a line of the list: its leading number
    };
    for (const auto &k : casos) {
        CamposFicha e = c;
        e[2] = k.rubro;
        e[3] = k.comanda;
        e[4] = k.precio;
        const RegProducto r = ProductoDeCampos(e, rubros, p);
        EXPECT_EQ(r.Rubro, k.Rubro) << k.rubro;
        EXPECT_EQ(r.Comanda, k.Comanda) << k.comanda;
        EXPECT_FLOAT_EQ(r.PrecioSalon, k.Precio) << k.precio;
    }
    // Out of the list and out of 1..5: empty boxes.
    RegProducto fuera = p;
    fuera.Rubro = 6;
    fuera.Comanda = 12;
    const CamposFicha f = CamposDeProducto(fuera, 0, rubros);
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "");
}

TEST(FichaProducto, GrabaElRegistroByteAByteYSubeLaCantidad) {
    RaizDatos raiz;
    QDir(raiz.host("c/kev")).mkpath("prod");
    raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\Prod\\\r\n");
    raiz.escribe("c/kev/prod/constant.dat", valores({7, 0, 3}));
    RegProducto p = conNombre("MILANESA");
    p.NomFactura = QString::fromUtf8("Milanesa con puré");
    p.Rubro = 4;
    p.Comanda = 2;
    p.PrecioSalon = 10.5f;
    p.PrecioMostrador = 9;
    p.PrecioDomicilio = 11.25f;
    p.PrecioVereda = 12;
    p.Libre1 = QByteArray("\x01\x02\x03\x04", 4);
    p.Libre2 = QByteArray("\xff\xfe\xfd\xfc", 4);
    EXPECT_EQ(GrabaProducto(5, p, 21), 5);

    QByteArray esperado = QByteArray("MILANESA       ") + QByteArray("Milanesa con pur\xe9") + QByteArray(8, ' ');
    auto entero = [](qint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    auto simple = [](float v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    esperado += entero(4) + entero(2) + simple(10.5f) + simple(9) + simple(11.25f) + simple(12);
    esperado += QByteArray("\x01\x02\x03\x04\xff\xfe\xfd\xfc", 8);
    ASSERT_EQ(esperado.size(), 68);
    const QByteArray menu = raiz.lee("c/kev/prod/menu.dat");
    ASSERT_EQ(menu.size(), 5 * 68);
    EXPECT_EQ(menu.mid(4 * 68), esperado);
    EXPECT_EQ(menu.left(4 * 68), QByteArray(4 * 68, '\0'));
    EXPECT_EQ(raiz.lee("c/kev/prod/iva-prod.dat").mid(16), simple(21));
    EXPECT_EQ(raiz.lee("c/kev/prod/constant.dat"), valores({7, 0, 5}));
    // Nothing in the data directory itself.
    EXPECT_FALSE(QFileInfo::exists(raiz.host("c/kev/menu.dat")));
    // A lower code leaves the count.
    EXPECT_EQ(GrabaProducto(2, p, 0), 5);
    EXPECT_EQ(raiz.lee("c/kev/prod/constant.dat"), valores({7, 0, 5}));
    EXPECT_EQ(LeeProducto(5).NomFactura.trimmed(), QString::fromUtf8("Milanesa con puré"));
    EXPECT_FLOAT_EQ(LeeIvaProducto(5), 21);
    EXPECT_EQ(LeeCantProductosFicha(), 5);
}

// The count as every reader and writer takes it, the main window's lists, the first free code and a
// save there. A count that is not a finite whole number >= 0, or falls short of the last product of
// menu.dat, is that last product (a last record cut short counts as one and is never free): no
// product is hidden from the lists, none is offered as free, and a save at the free code overwrites
// nothing.
TEST(FichaProducto, PrimerCodigoLibre) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Caso {
        float cant;
        std::vector<int> conNombre; // codes holding a name, in category 1
        std::vector<int> blancos;   // codes written with a blank name
        int cuenta;                 // the count the card takes
        int libre;
        int vaciosHasta = 0;        // records up to it written empty (blank names, zero numbers)
        QByteArray cola = {};       // bytes after the last whole record: a record cut short
    };
    const std::vector<int> tres = {1, 2, 3};
    const Caso casos[] = {
        {0, {}, {}, 0, 1},                      // an empty menu: the first code
        {3, tres, {}, 3, 4},                    // all taken: the next one
        {5, {1, 2, 4, 5}, {3}, 5, 3},           // a blank name (an import line without one)
        {5, {1, 2, 5}, {}, 5, 3},               // never written
        {1999, {}, {}, 1999, 1},                // a count with nothing behind it
        {5000, {}, {}, 1999, 1},
        {1e30f, tres, {}, 1999, 4},             // huge
        {10, tres, {}, 10, 4},                  // past the file
        // Damaged counts over three products.
        {nan, tres, {}, 3, 4}, {inf, tres, {}, 3, 4}, {-inf, tres, {}, 3, 4}, {-1, tres, {}, 3, 4},
        {-0.0f, tres, {}, 3, 4}, {0, tres, {}, 3, 4}, {0.4f, tres, {}, 3, 4}, {0.5f, tres, {}, 3, 4},
        {2, tres, {}, 3, 4}, {2.5f, tres, {}, 3, 4}, {7.5f, tres, {}, 3, 4},
        {0.4f, {1, 3}, {}, 3, 2},               // a hole below the last product is free
        {nan, tres, {}, 3, 4, 2000},            // an import's empty records are no products
        {1, tres, {}, 3, 4, 2000},
        {0, tres, {}, 4, 5, 0, "ROTO"},         // a cut record counts and is not free
        {2, tres, {}, 4, 5, 0, "    "},
        {9, tres, {}, 9, 5, 0, "ROTO"},
        {nan, {}, {}, 1, 2, 0, QByteArray(1, '\0')},
    };
    for (const Caso &c : casos) {
        RaizDatos raiz;
        {
            ArchivoRegistros m("menu.dat", LargoRegProducto);
            for (int k = 1; k <= c.vaciosHasta; ++k) m.graba(k, codificaProducto(conNombre("")));
            for (int k : c.conNombre) m.graba(k, codificaProducto(conNombre("X", 1)));
            for (int k : c.blancos) m.graba(k, codificaProducto(conNombre("")));
        }
        raiz.escribe("c/kev/menu.dat", raiz.lee("c/kev/menu.dat") + c.cola);
        raiz.escribe("c/kev/constant.dat", valores({0, 0, c.cant}));
        raiz.escribe("c/kev/tlaf.dat", valores({0, 0}));
        EXPECT_EQ(LeeCantProductosFicha(), c.cuenta) << c.cant << " " << c.cola.size();
        // Every product is listed; a record cut short is not.
        const ListasProductos l = CargaRubros("0");
        EXPECT_EQ(l.listas[0].size(), c.conNombre.size()) << c.cant;
        const int libre = BuscaCodigoLibre(LeeCantProductosFicha());
        EXPECT_EQ(libre, c.libre) << c.cant << " " << c.cola.size();
        const QByteArray antes = raiz.lee("c/kev/menu.dat");
        // The card's save there: nothing else changes, and the count is raised to it when below.
        EXPECT_EQ(std::min(GrabaProducto(libre, conNombre("NUEVO", 1), 0), MaximoProductos), std::max(c.cuenta, libre))
            << c.cant;
        const QByteArray despues = raiz.lee("c/kev/menu.dat");
        for (int k = 1; k * LargoRegProducto < antes.size() + LargoRegProducto; ++k) {
            const QByteArray era = antes.mid((k - 1) * LargoRegProducto, LargoRegProducto);
            if (k != libre) {
                EXPECT_EQ(despues.mid((k - 1) * LargoRegProducto, era.size()), era) << c.cant << " " << k;
            }
        }
        EXPECT_EQ(LeeCantProductosFicha(), std::max(c.cuenta, libre)) << c.cant;
        EXPECT_EQ(CargaRubros("0").listas[0].size(), c.conNombre.size() + 1) << c.cant;
    }
    // Every code taken: the last one.
    RaizDatos raiz;
    raiz.escribe("c/kev/menu.dat", codificaProducto(conNombre("X")).repeated(MaximoProductos));
    EXPECT_EQ(BuscaCodigoLibre(1999), 1999);
}

TEST(FichaProducto, ListaDeRubros) {
    RaizDatos raiz;
    EXPECT_TRUE(LeeListaRubrosFicha().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(raiz.host("c/kev/rub_men2.dat")));
    raiz.escribe("c/kev/rub_men2.dat", "' comentario\r\n01 A\r\n\r\n02 B'S\r\n03 C\r\n");
    EXPECT_EQ(LeeListaRubrosFicha(), (QStringList{"01 A", "03 C"}));
}

TEST(Categorias, LecturaYReconstruccion) {
    RaizDatos raiz;
    EXPECT_TRUE(LeeRubros().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/rub_men2.dat")));
    raiz.escribe("c/kev/rub_men2.dat", "01 SOPAS\r\n' comentario\r\n02 CARNES\r\n\r\n03 D'ORO\r\n04 PASTAS\r\n05 VINOS\r\n");
    EXPECT_EQ(LeeRubros(), (QStringList{"01 SOPAS", "02 CARNES", "04 PASTAS", "05 VINOS"}));
    EXPECT_EQ(RubrosEditados(), (QStringList{"01 SOPAS", "02 CARNES", "03 D'ORO", "04 PASTAS", "05 VINOS"}));
    raiz.escribe("c/kev/rub_men2.dat", "01 A\r\n02 B\r\n04 D\r\n05 E\r\n");
    EXPECT_EQ(RubrosEditados(), (QStringList{"01 A", "02 B"}));
    raiz.escribe("c/kev/rub_men2.dat", " 1 A\r\n02\r\n02 B\r\n'03 C\r\n03 C\r\n");
    EXPECT_EQ(RubrosEditados(), (QStringList{" 1 A", "02 B", "03 C"}));
    QByteArray setenta;
    for (int i = 1; i <= 70; ++i) setenta += QString("%1 R\r\n").arg(i, 2, 10, QChar('0')).toLatin1();
    raiz.escribe("c/kev/rub_men2.dat", setenta);
    const QStringList l = LeeRubros();
    ASSERT_EQ(l.size(), 60);
    EXPECT_EQ(l.last(), "60 R");
}

TEST(Categorias, EleccionPorTipoEnElDirectorioDeProductos) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float t1, t2;
        int r1, r2;
        QByteArray despues;
    } casos[] = {
        {2, 0, 2, 0, valores({2, 0})},
        {-2, 61, -1, -1, valores({-1, -1})},
        {nan, 60, -1, 60, valores({-1, 60})},
        {2.5f, 3.5f, 2, 4, valores({2.5f, 3.5f})},
    };
    for (const auto &c : casos) {
        RaizDatos raiz;
        QDir(raiz.host("c/kev")).mkpath("prod");
        raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\Prod\\\r\n");
        raiz.escribe("c/kev/prod/tlaf.dat", valores({c.t1, c.t2}));
        const RubrosTipo r = LeeRubrosTipo();
        EXPECT_EQ(r.tipo1, c.r1) << c.t1;
        EXPECT_EQ(r.tipo2, c.r2) << c.t2;
        EXPECT_EQ(raiz.lee("c/kev/prod/tlaf.dat"), c.despues) << c.t1;
        GrabaRubrosTipo({-1, 3});
        EXPECT_EQ(raiz.lee("c/kev/prod/tlaf.dat"), valores({-1, 3}));
        EXPECT_FALSE(QFileInfo::exists(raiz.host("c/kev/tlaf.dat")));
    }
    RaizDatos raiz; // a new file: the first line for both
    const RubrosTipo r = LeeRubrosTipo();
    EXPECT_EQ(r.tipo1, 0);
    EXPECT_EQ(r.tipo2, 0);
}

TEST(OpcionesConfiguracion, LecturaReparaYGrabacion) {
    RaizDatos raiz;
    Configuracion c = LeeConfiguracion();
    EXPECT_EQ(c.OpcionIdioma, 0);
    EXPECT_EQ(c.PideClave, 0);
    raiz.escribe("c/kev/cfgreser.dat", valores({1, 2}));
    c = LeeConfiguracion();
    EXPECT_EQ(c.OpcionIdioma, 1);
    EXPECT_EQ(c.PideClave, 0);
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({1, 0}));
    raiz.escribe("c/kev/cfgreser.dat", valores({0.5f, 1}));
    c = LeeConfiguracion();
    EXPECT_EQ(c.OpcionIdioma, 0);
    EXPECT_EQ(c.PideClave, 1);

    // Unchanged language: both records, the language file untouched, the names.
    const QByteArray idioma = raiz.lee("c/kev/idamostr.dat");
    EXPECT_FALSE(GrabaConfiguracion({0, 1}, 0, "Comedor", ""));
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({0, 1}));
    EXPECT_EQ(raiz.lee("c/kev/idamostr.dat"), idioma);
    EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), "Comedor\r\n\r\n");
    // Both names empty: the file stays.
    EXPECT_TRUE(GrabaConfiguracion({1, 0}, 0, "", ""));
    EXPECT_EQ(raiz.lee("c/kev/idamostr.dat"), valores({2}));
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({1, 0}));
    EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), "Comedor\r\n\r\n");
}

TEST(OpcionesConfiguracion, NombresDeLosTipos) {
    RaizDatos raiz;
    EXPECT_TRUE(LeeNombresTipos().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/norehor.txt")));
    raiz.escribe("c/kev/norehor.txt", "Bar\r\nSuite\r\n"); // 12 bytes
    EXPECT_EQ(LeeNombresTipos(), (QStringList{"Bar", "Suite"}));
    raiz.escribe("c/kev/norehor.txt", "Bar\r\nSuit\r\n"); // 11 bytes
    EXPECT_EQ(LeeNombresTipos().size(), 2);
    raiz.escribe("c/kev/norehor.txt", "Bar\r\nSui\r\n"); // 10 bytes: not used
    EXPECT_TRUE(LeeNombresTipos().isEmpty());
    raiz.escribe("c/kev/norehor.txt", "Parrilla Central\r\n");
    EXPECT_EQ(LeeNombresTipos(), QStringList{"Parrilla Central"});
    raiz.escribe("c/kev/norehor.txt", "Uno\r\nDos\r\nTres\r\n");
    EXPECT_EQ(LeeNombresTipos(), (QStringList{"Uno", "Dos"}));
}

TEST(Turnos, CantidadDeTurnos) {
    const struct {
        QByteArray archivo;
        int turnos;
        QByteArray despues;
    } casos[] = {
        {{}, 2, valores({2})},           {valores({0}), 2, valores({2})},  {valores({5}), 2, valores({2})},
        {valores({-1}), 2, valores({2})}, {valores({2.5f}), 2, valores({2.5f})},
        {valores({3.5f}), 4, valores({3.5f})}, {valores({4}), 4, valores({4})},
    };
    for (const auto &c : casos) {
        RaizDatos raiz;
        if (!c.archivo.isEmpty()) raiz.escribe("c/kev/catt.dat", c.archivo);
        EXPECT_EQ(LeeCantTurnos(), c.turnos) << c.despues.toHex().toStdString();
        EXPECT_EQ(raiz.lee("c/kev/catt.dat"), c.despues);
    }
}

TEST(Turnos, DirectorioYArchivos) {
    RaizDatos raiz;
    const struct {
        const char *turnoLocal, *dirDatos, *dir;
    } casos[] = {
        {"1", "C:\\Kev", ""}, {" 1", "C:\\Kev", ""}, {"2", "F:\\DATOS", "c:\\DATOS\\"},
        {"0", "C:\\Kev", "c:\\Kev\\"}, {"x", "C:\\Kev", "c:\\Kev\\"},
    };
    for (const auto &c : casos) EXPECT_EQ(DirTurno(c.turnoLocal, c.dirDatos), c.dir) << c.turnoLocal;
    EXPECT_EQ(LeeTurnoLocal(), "1");
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n2\r\n1\r\n");
    EXPECT_EQ(LeeTurnoLocal(), "2");
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n");
    EXPECT_EQ(LeeTurnoLocal(), "1");

    EXPECT_TRUE(LeeCajeros("").isEmpty());
    raiz.escribe("c/kev/cajeros.txt", "CAJA 1\r\n\r\n' comentario\r\nCAJA 'B'\r\n");
    EXPECT_EQ(LeeCajeros(""), QStringList{"CAJA 1"});
    EXPECT_EQ(LeeCajeros("", true), (QStringList{"CAJA 1", "' comentario", "CAJA 'B'"}));

    EXPECT_TRUE(LeeOpcionesCaja("").isEmpty());
    raiz.escribe("c/kev/opc-caje.dat", "3\r\nJuan, el cajero\r\n  S, resto\r\n\"N\"\r\n");
    EXPECT_EQ(LeeOpcionesCaja(""), (QStringList{"3", "Juan, el cajero", "S", "N"}));
    QStringList trece = {"1", "ANA"};
    for (int i = 0; i < 11; ++i) trece << "S";
    GrabaOpcionesCaja("c:\\Kev\\", trece);
    EXPECT_EQ(raiz.lee("c/kev/opc-caje.dat"), ("1\r\nANA\r\n" + QByteArray("S\r\n").repeated(11)));
}

TEST(Directorios, AprobarEscribeLasOchoFilas) {
    RaizDatos raiz;
    const QStringList filas = GrabaDirectorios({"C:\\Kev\\Prod", "", "d:\\mesas\\kev\\"});
    EXPECT_EQ(filas, (QStringList{"C:\\Kev\\Prod\\", "c:\\kev\\", "d:\\mesas\\kev\\"} + QStringList(5, "c:\\kev\\")));
    EXPECT_EQ(raiz.lee("c/kev/compdato.dat"),
              QByteArray("C:\\Kev\\Prod\\\r\nc:\\kev\\\r\nd:\\mesas\\kev\\\r\n") + QByteArray("c:\\kev\\\r\n").repeated(5));
}
