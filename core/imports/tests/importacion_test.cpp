// The customer and menu imports: records byte for byte from a fixture file cut by the grid, codes out
// of range skipped, free numbers, the backup, a failed write that leaves the base whole, the lock.
#include "customers/tests/clientes_prueba.h"
#include "support/importaciones_prueba.h"
#include "imports/importacion.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "products/product.h"
#include "shared/settings.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace {
double mide(QChar, double) { return 100.0; }
QByteArray relleno(const QByteArray &t, int ancho) { return t.leftJustified(ancho, ' '); }
float valor(const QByteArray &b, int registro) {
    float v;
    std::memcpy(&v, b.constData() + (registro - 1) * 4, 4);
    return v;
}

struct Importacion : ::testing::Test {
    RaizTemporal raiz;
    Importacion() {
        ajustes();
        reiniciaDirectorios();
    }
    ~Importacion() override {
        fijaEscrituraDisco({});
        fijaPausaBloqueo({});
        reiniciaDirectorios();
    }
    // The file written into the data folder, loaded and cut: separators at the given twips, boxes
    // 0.. with the given captions.
    GrillaImportacion corta(const QByteArray &archivo, const QList<double> &separadores, const QStringList &cajas) {
        raiz.escribe("c/kev/importar.txt", archivo);
        GrillaImportacion g;
        g.cargaArchivo("C:\\Kev\\importar.txt");
        for (int i = 0; i < separadores.size(); ++i) g.coloca(i, separadores[i]);
        for (int j = 0; j < cajas.size(); ++j) g.asignaCampo(j, cajas[j]);
        g.arma(mide);
        return g;
    }
};

// Code in characters 1-5, name in 7-20, address from 22 (the character left of each separator's
// falls out of the columns).
const QByteArray ArchivoPrueba =
    "    5 perez juan     Calle 1\r\n"
    "   -3 MALO           X\r\n"
    "      sin codigo     Calle 2\r\n"
    "    5 Perez Nuevo    Calle 3\r\n"
    "    X equis\r\n"
    "40000 grande\r\n"
    "70000 enorme\r\n"
    "    0 cero\r\n"
    "    1 uno            Lan\xfas\r\n"
    "\r\n";
const QList<double> SeparadoresClientes{2150, 650};
const QStringList CajasClientes{"1- Codigo:", "2- Nombre Cliente", "3- Direccion:"};

QByteArray registro(const QByteArray &nombre, const QByteArray &direccion) {
    return relleno(nombre, 25) + relleno(direccion, 25) + QByteArray(9 * 25, ' ');
}
} // namespace

TEST(NumerosImportados, CodigosLibresYFueraDeRango) {
    using C = std::optional<double>;
    struct Caso {
        QList<C> codigos;
        int maximo;
        QList<int> numeros;
    } casos[] = {
        {{5, {}, 1, {}, {}}, 5, {5, 2, 1, 3, 4}},
        {{5, {}, 1, {}, {}}, 3, {0, 2, 1, 3, 0}},
        {{0, -3, 32701, 70000, {}}, 32700, {0, 0, 0, 0, 1}},
        {{{}, {}, 2, 2}, 10, {1, 3, 2, 2}},
    };
    for (const Caso &c : casos) EXPECT_EQ(NumerosRenglones(c.codigos, c.maximo), c.numeros);
    EXPECT_EQ(CodigoPieza("   "), std::nullopt);
    EXPECT_EQ(CodigoPieza(" 1 2 "), 12.0);
    EXPECT_EQ(CodigoPieza("2.5"), 2.0); // halves to even
    // No number, zero or a negative one: no code (the line goes by the counter).
    for (const char *t : {"X", "-", "0", "   0 ", "-4", "0.4", "0.5", "- 7"}) EXPECT_EQ(CodigoPieza(t), std::nullopt) << t;
    EXPECT_EQ(CodigoPieza("1.5"), 2.0);
    EXPECT_EQ(CodigoPieza("70000"), 70000.0);
}

TEST_F(Importacion, ClientesDeUnArchivoRegistroARegistro) {
    escribeClientes(raiz, 10, 10);
    for (const char *n : {"evc3.dat", "EVC7.DAT", "evc32700.dat", "evc40000.dat", "evc007.dat", "evc.txt"})
        raiz.escribe(QString("c/kev/") + n, "x");

    GrillaImportacion g = corta(ArchivoPrueba, SeparadoresClientes, CajasClientes);
    const ResultadoImportacion r = ImportaClientesArchivo(g.cortados(), g.mapa());
    EXPECT_EQ(r.escritos, 6); // records: 5 (twice in the file), 1, and four lines by the counter
    EXPECT_EQ(r.saltados, 2); // 40000, 70000; the empty line stores nothing and is passed over
    EXPECT_EQ(r.cantidad, 6);

    const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
    ASSERT_EQ(d2.size(), 32700 * 275);
    auto reg = [&](int n) { return d2.mid((n - 1) * 275, 275); };
    EXPECT_EQ(reg(1), registro("UNO", "Lan\xfas"));
    // Codes -3, none, X and 0 go by the counter, to the numbers that no code of the file uses.
    EXPECT_EQ(reg(2), registro("MALO", "X"));
    EXPECT_EQ(reg(3), registro("SIN CODIGO", "Calle 2"));
    EXPECT_EQ(reg(4), registro("EQUIS", ""));
    EXPECT_EQ(reg(5), registro("PEREZ NUEVO", "Calle 3")); // the later line with the same code wins
    EXPECT_EQ(reg(6), registro("CERO", ""));
    for (int n : {7, 10, 3000, 32700}) EXPECT_EQ(reg(n), QByteArray(275, ' ')) << n; // the empty line took no number
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2.fin/clientes.d2.bak"))); // the copy goes with the import
    EXPECT_EQ(valor(raiz.lee("c/kev/constant.dat"), 1), 6.0f);
    for (const char *n : {"evc3.dat", "EVC7.DAT", "evc32700.dat"}) EXPECT_FALSE(QFile::exists(raiz.host(QString("c/kev/") + n))) << n;
    for (const char *n : {"evc40000.dat", "evc007.dat", "evc.txt"}) EXPECT_TRUE(QFile::exists(raiz.host(QString("c/kev/") + n))) << n;
}

TEST_F(Importacion, ClientesSinCodigoYContadorTopeado) {
    // No code column: every line by the free numbers; a code of 32700 counts as the highest written.
    GrillaImportacion g = corta("ana\r\nbeto\r\n", {}, {"2- Nombre"});
    EXPECT_EQ(ImportaClientesArchivo(g.cortados(), g.mapa()).cantidad, 2);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2").left(275 * 2), registro("ANA", "") + registro("BETO", ""));
    GrillaImportacion h = corta("32700 ultimo\r\n    9 nueve\r\n", {650}, {"1- Codigo", "2- Nombre"});
    EXPECT_EQ(ImportaClientesArchivo(h.cortados(), h.mapa()).cantidad, 32700);
    EXPECT_EQ(valor(raiz.lee("c/kev/constant.dat"), 1), 32700.0f);
    // Without a build nothing is written.
    GrillaImportacion vacia;
    vacia.carga({"1 x"});
    QFile::remove(raiz.host("c/kev/clientes.d2"));
    EXPECT_EQ(ImportaClientesArchivo(vacia.cortados(), vacia.mapa()).escritos, 0);
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2")));
}

TEST_F(Importacion, EscrituraFallidaDejaLaBaseEntera) {
    escribeClientes(raiz, 10, 10);
    raiz.escribe("c/kev/evc3.dat", "x");
    const QByteArray antes = raiz.lee("c/kev/clientes.d2");
    const QByteArray contador = raiz.lee("c/kev/constant.dat");
    GrillaImportacion g = corta(ArchivoPrueba, SeparadoresClientes, CajasClientes);
    // The disk fills after half of the new base: the next write (putting the old bytes back) succeeds.
    int fallas = 0;
    fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
        if (n > 1000000 && fallas == 0) {
            ++fallas;
            ::pwrite(fd, p, n / 2, pos);
            errno = ENOSPC;
            return -1;
        }
        return ::pwrite(fd, p, n, pos);
    });
    try {
        ImportaClientesArchivo(g.cortados(), g.mapa());
        FAIL() << "no error";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrDiscoLleno);
        EXPECT_TRUE(e.detalle().contains("clientes.d2", Qt::CaseInsensitive)) << e.detalle().toStdString();
    }
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), antes);
    EXPECT_EQ(raiz.lee("c/kev/constant.dat"), contador);
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/evc3.dat")));
}

TEST_F(Importacion, EsperaElBloqueoDeOtraEstacion) {
    escribeClientes(raiz, 10, 10);
    ArchivoRegistros otra(DirClientes() + "clientes.d2", 275);
    otra.bloquea(7000);
    int pausas = 0;
    fijaPausaBloqueo([&] {
        // Nothing is written while the other station holds its record.
        if (pausas++ == 0) {
            EXPECT_EQ(raiz.lee("c/kev/clientes.d2").size(), 10 * 275);
        }
        otra.desbloquea(7000);
    });
    GrillaImportacion g = corta("ana\r\n", {}, {"2- Nombre"});
    ImportaClientesArchivo(g.cortados(), g.mapa());
    EXPECT_GE(pausas, 1);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2").size(), 32700 * 275);
}

// A price beyond what a 4-byte value holds is stored as 0, as the product window does, never as an
// infinite price that every booking of the product would multiply.
TEST_F(Importacion, MenuPrecioFueraDeRangoEsCero) {
    auto linea = [](const char *codigo, const char *precio) {
        return QString("%1 %2\r\n").arg(codigo, 4).arg(precio, -6).toLatin1();
    };
    const QByteArray archivo = linea("1", "9E99") + linea("2", "-4E38") + linea("3", "3E38") + linea("4", "7.25");
    GrillaImportacion g = corta(archivo, {550}, {"1- Codigo", "6- P.Venta Salon:"});
    const ResultadoImportacion r = ImportaMenuArchivo(g.cortados(), g.mapa());
    EXPECT_EQ(r.escritos, 2); // a line whose only price is 0 stores an empty product: skipped
    const QByteArray m = raiz.lee("c/kev/menu.dat");
    ASSERT_EQ(m.size(), 2000 * 68);
    const struct {
        int codigo;
        float precio;
    } casos[] = {{1, 0}, {2, 0}, {3, 3e38f}, {4, 7.25f}};
    for (const auto &c : casos)
        for (int k = 0; k < 4; ++k) {
            float v;
            std::memcpy(&v, m.constData() + (c.codigo - 1) * 68 + 44 + 4 * k, 4);
            EXPECT_EQ(v, c.precio) << c.codigo << " " << k;
        }
}

TEST_F(Importacion, MenuDeUnArchivo) {
    QByteArray viejo;
    for (int n = 1; n <= 80; ++n) viejo += producto(QString("VIEJO %1").arg(n), "", 1, 2);
    raiz.escribe("c/kev/menu.dat", viejo);
    raiz.escribe("c/kev/fprep.dat", QByteArray(40, 'z'));
    // Code 1-4, ticket 6-19, price 21-25, category 27-28.
    auto linea = [](const char *codigo, const char *nombre, const char *precio, const char *rubro) {
        return QString("%1 %2 %3 %4\r\n").arg(codigo, 4).arg(nombre, -14).arg(precio, -5).arg(rubro, -2).toLatin1();
    };
    const QByteArray archivo = linea("1", "pizza", "12.50", "3") + linea("3", "empanada", "1.5", "") +
                               linea("", "SIN CODIGO", "2", "") + linea("70", "FLAN", "3,75", "") +
                               linea("2500", "GRANDE", "9", "") + linea("0", "CERO", "1", "");
    GrillaImportacion g = corta(archivo, {550, 2050, 2650}, {"1- Codigo", "2- Nombre Ticket:", "6- P.Venta Salon:", "4- Rubro:"});
    const ResultadoImportacion r = ImportaMenuArchivo(g.cortados(), g.mapa());
    EXPECT_EQ(r.escritos, 5);
    EXPECT_EQ(r.saltados, 1); // 2500; 0 goes by the counter
    EXPECT_EQ(r.cantidad, 70);

    const QByteArray m = raiz.lee("c/kev/menu.dat");
    ASSERT_EQ(m.size(), 2000 * 68);
    auto reg = [&](int n) { return m.mid((n - 1) * 68, 68); };
    // Record 1 raw: ticket in upper case, the invoice name takes it, four prices, category.
    QByteArray uno = relleno("PIZZA", 15) + relleno("PIZZA", 25);
    const qint16 rubro = 3;
    const float precio = 12.5f;
    uno += QByteArray(reinterpret_cast<const char *>(&rubro), 2) + QByteArray(2, '\0');
    for (int i = 0; i < 4; ++i) uno += QByteArray(reinterpret_cast<const char *>(&precio), 4);
    uno += QByteArray(8, '\0');
    EXPECT_EQ(reg(1), uno);
    EXPECT_EQ(reg(2), producto("SIN CODIGO", "SIN CODIGO", 2));
    EXPECT_EQ(reg(3), producto("EMPANADA", "EMPANADA", 1.5f));
    EXPECT_EQ(reg(4), producto("CERO", "CERO", 1));
    EXPECT_EQ(reg(70), producto("FLAN", "FLAN", 3)); // a comma ends the number
    for (int n : {5, 50, 69}) EXPECT_EQ(reg(n), viejo.mid((n - 1) * 68, 68)) << n;
    for (int n : {71, 80, 2000}) EXPECT_EQ(reg(n), producto("", "", 0)) << n;
    for (const char *n : {"menu.dat.bak", "fprep.dat.bak", "can_pl.d2.bak", "menu.dat.imp"})
        EXPECT_FALSE(QFile::exists(raiz.host(QString("c/kev/") + n))) << n;
    EXPECT_EQ(valor(raiz.lee("c/kev/constant.dat"), 3), 70.0f);
    EXPECT_EQ(raiz.lee("c/kev/fprep.dat"), QByteArray(19990 * 4, '\0'));
    EXPECT_EQ(raiz.lee("c/kev/can_pl.d2"), QByteArray(999 * 31, '\0'));
}

// The same customers and products saved by an editor in UTF-8 (with or without the byte-order mark)
// and in Windows-1252: the same columns and the same stored bytes, the names in the code page's
// upper case.
TEST_F(Importacion, ArchivoUtf8ComoWindows1252) {
    // Code 1-4, name 6-19, address or invoice name from 21 (the blank before each column falls out).
    const QString texto = QString::fromUtf8("   5 muñoz josé     Ñandú 1\r\n"
                                            "   7 ÿves größe µ   Peña\tAlta\r\n"
                                            "     çà ÉÈ          €\r\n");
    const QByteArray cp1252 = aCp1252(texto);
    ASSERT_EQ(deCp1252(cp1252), texto);
    const struct {
        const char *nombre;
        QByteArray bytes;
    } archivos[] = {{"Windows-1252", cp1252}, {"UTF-8", texto.toUtf8()}, {"UTF-8 con marca", "\xEF\xBB\xBF" + texto.toUtf8()}};
    QByteArray clientes, menu;
    for (const auto &a : archivos) {
        SCOPED_TRACE(a.nombre);
        GrillaImportacion g = corta(a.bytes, {550, 2050}, {"1- Codigo", "2- Nombre", "3- Direccion"});
        ASSERT_EQ(g.crudos().size(), 3);
        EXPECT_EQ(g.crudos()[0], texto.section("\r\n", 0, 0));
        ImportaClientesArchivo(g.cortados(), g.mapa());
        const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
        EXPECT_EQ(d2.mid(4 * 275, 50), relleno("MU\xD1OZ JOS\xC9", 25) + relleno("\xD1" "and\xFA 1", 25));
        EXPECT_EQ(d2.mid(6 * 275, 50), relleno("\x9FVES GR\xD6\xDF" "E \xB5", 25) + relleno("Pe\xF1" "a Alta", 25)); // the tab a blank
        EXPECT_EQ(d2.left(50), relleno("\xC7\xC0 \xC9\xC8", 25) + relleno("\x80", 25));
        if (clientes.isEmpty()) clientes = d2;
        EXPECT_TRUE(d2 == clientes); // not EXPECT_EQ: 9 MB printed on a failure

        GrillaImportacion h = corta(a.bytes, {550, 2050}, {"1- Codigo", "2- Nombre Ticket:", "3- Nombre Factura:"});
        ImportaMenuArchivo(h.cortados(), h.mapa());
        const QByteArray m = raiz.lee("c/kev/menu.dat");
        EXPECT_EQ(m.mid(4 * 68, 40), relleno("MU\xD1OZ JOS\xC9", 15) + relleno("\xD1" "and\xFA 1", 25));
        if (menu.isEmpty()) menu = m;
        EXPECT_TRUE(m == menu);
    }
}

// The same customers and products saved in UTF-16 with the byte-order mark, in both byte orders: the
// same stored bytes as the Windows-1252 file, with a grid whose columns the operator placed (code,
// name, address or invoice name) and without one (the whole line the name, numbers in order).
TEST_F(Importacion, Utf16ConMarcaComoWindows1252) {
    const QString texto = QString::fromUtf8("   5 muñoz josé     Ñandú 1\r\n"
                                            "   7 ÿves größe µ   Peña Alta\r\n"
                                            "     çà ÉÈ          €\r\n");
    const struct {
        const char *nombre;
        QList<double> separadores;
        QStringList clientes, menu;
    } grillas[] = {
        {"con columnas", {550, 2050}, {"1- Codigo", "2- Nombre", "3- Direccion"}, {"1- Codigo", "2- Nombre Ticket:", "3- Nombre Factura:"}},
        {"sin columnas", {}, {"2- Nombre"}, {"3- Nombre Factura:"}},
    };
    for (const auto &g : grillas) {
        SCOPED_TRACE(g.nombre);
        QByteArray clientes, menu;
        for (const auto &[nombre, bytes] : {std::pair{"Windows-1252", aCp1252(texto)},
                                            {"UTF-16 LE", utf16ConMarca(texto, false)},
                                            {"UTF-16 BE", utf16ConMarca(texto, true)}}) {
            SCOPED_TRACE(nombre);
            GrillaImportacion c = corta(bytes, g.separadores, g.clientes);
            ASSERT_EQ(c.crudos().size(), 3);
            EXPECT_EQ(c.crudos()[1], texto.section("\r\n", 1, 1));
            const ResultadoImportacion r = ImportaClientesArchivo(c.cortados(), c.mapa());
            EXPECT_EQ(r.escritos, 3);
            EXPECT_EQ(r.ilegibles, 0);
            const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
            ASSERT_EQ(d2.size(), 32700 * 275);
            if (clientes.isEmpty()) clientes = d2;
            EXPECT_TRUE(d2 == clientes); // not EXPECT_EQ: 9 MB printed on a failure

            GrillaImportacion m = corta(bytes, g.separadores, g.menu);
            EXPECT_EQ(ImportaMenuArchivo(m.cortados(), m.mapa()).escritos, 3);
            if (menu.isEmpty()) menu = raiz.lee("c/kev/menu.dat");
            EXPECT_TRUE(raiz.lee("c/kev/menu.dat") == menu);
        }
        // What the Windows-1252 file stores, by the columns.
        if (g.separadores.isEmpty()) {
            EXPECT_EQ(clientes.left(25), "   5 MU\xD1OZ JOS\xC9     \xD1" "AND\xDA");
            EXPECT_EQ(menu.left(40), relleno("", 15) + "   5 mu\xF1oz jos\xE9     \xD1" "and\xFA");
        } else {
            EXPECT_EQ(clientes.mid(6 * 275, 50), relleno("\x9FVES GR\xD6\xDF" "E \xB5", 25) + relleno("Pe\xF1" "a Alta", 25));
            EXPECT_EQ(menu.mid(4 * 68, 40), relleno("MU\xD1OZ JOS\xC9", 15) + relleno("\xD1" "and\xFA 1", 25));
        }
    }
}

// The check before the write, from the counts of the prepared lines: a skipped line or a record
// written with a "?" asks, whatever their number; over half of the lines (a "?" counting as a skipped
// line) the question says so.
TEST(ControlImportacion, RechazaNadaLegibleYPreguntaPorCadaRenglonOmitidoOIlegible) {
    using C = ControlImportacion;
    const struct {
        int escritos, saltados, ilegibles;
        ControlImportacion control;
        bool mitad;
    } casos[] = {
        {0, 0, 0, C::Rechaza, false},       {0, 5, 0, C::Rechaza, true},        {1, 2, 0, C::Pregunta, true},
        {4, 5, 0, C::Pregunta, true},       {5, 5, 0, C::Pregunta, false},      {1, 1, 0, C::Pregunta, false},
        {1, 0, 0, C::Sigue, false},         {32700, 32701, 0, C::Pregunta, true}, {1, 0, 1, C::Pregunta, true},
        {2, 0, 1, C::Pregunta, false},      {3, 0, 2, C::Pregunta, true},       {4, 1, 2, C::Pregunta, true},
        {4, 2, 1, C::Pregunta, false},      {32700, 0, 16351, C::Pregunta, true}, {32700, 0, 1, C::Pregunta, false},
        {20, 1, 0, C::Pregunta, false},     {32700, 0, 0, C::Sigue, false},
    };
    for (const auto &c : casos) {
        ResultadoImportacion r;
        r.escritos = c.escritos;
        r.saltados = c.saltados;
        r.ilegibles = c.ilegibles;
        EXPECT_EQ(ControlDe(r), c.control) << c.escritos << " " << c.saltados << " " << c.ilegibles;
        EXPECT_EQ(MasDeLaMitad(r), c.mitad) << c.escritos << " " << c.saltados << " " << c.ilegibles;
    }
}

// A line that would store nothing but blanks (a code and nothing else, blanks, the NULs of a UTF-16
// file) is no customer or product: a file of them is refused and writes nothing; beside stored lines
// they are passed over, take no number, and ask nothing. A menu line of zeros is an empty product
// too, and the record it names keeps what it held.
TEST_F(Importacion, RenglonesSinNadaQueGrabarSeOmiten) {
    escribeClientes(raiz, 10, 10);
    menuImportable(raiz);
    const struct {
        const char *nombre;
        QByteArray bytes;
    } vacios[] = {
        {"solo codigos", "    1\r\n    2\r\n    3\r\n"},
        {"blancos", "          \r\n      \t   \r\n\r\n"},
        {"NUL de UTF-16", enUnicode(QString("    1 ") + QString(8, QChar(0)) + "\r\n    2 " + QString(8, QChar(0)) + "\r\n", 2, false, false)},
        {"4096 NUL", QByteArray(4096, '\0')},
    };
    for (const auto &v : vacios)
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::string(v.nombre) + (menu ? " menu" : " clientes"));
            GrillaImportacion g = corta(v.bytes, {650}, {"1- Codigo", menu ? "2- Nombre Ticket:" : "2- Nombre"});
            const auto antes = archivosDe(raiz.host("c"));
            const ImportacionPreparada p =
                menu ? PreparaMenu(g.cortados(), g.mapa()) : PreparaClientes(g.cortados(), g.mapa());
            EXPECT_EQ(p.cuenta.escritos, 0);
            EXPECT_EQ(p.cuenta.saltados, 0);
            EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Rechaza);
            EXPECT_EQ(EscribeImportacion(p).escritos, 0);
            EXPECT_TRUE(archivosDe(raiz.host("c")) == antes);
        }

    // Code 1-5, name 7-13, address or category from 15. A code alone takes no number: the line without
    // a code after it gets 1. An address "0" is stored; a category 0 stores an empty product.
    const QByteArray mezcla = "    1\r\n      ana\r\n    2          0\r\n    3 luis\r\n                0\r\n";
    GrillaImportacion g = corta(mezcla, {650, 1450}, {"1- Codigo", "2- Nombre", "3- Direccion"});
    ImportacionPreparada p = PreparaClientes(g.cortados(), g.mapa());
    EXPECT_EQ(p.cuenta.escritos, 4);
    EXPECT_EQ(p.cuenta.saltados, 0);
    EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Sigue);
    EXPECT_EQ(EscribeImportacion(p).cantidad, 4);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2").left(5 * 275),
              registro("ANA", "") + registro("", " 0") + registro("LUIS", "") + registro("", "  0") + registro("", ""));

    GrillaImportacion h = corta(mezcla, {650, 1450}, {"1- Codigo", "2- Nombre Ticket:", "4- Rubro:"});
    p = PreparaMenu(h.cortados(), h.mapa());
    EXPECT_EQ(p.cuenta.escritos, 2);
    EXPECT_EQ(p.cuenta.saltados, 0);
    EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Sigue);
    EXPECT_EQ(EscribeImportacion(p).cantidad, 3);
    const QByteArray m = raiz.lee("c/kev/menu.dat");
    EXPECT_EQ(m.left(68), producto("ANA", "ANA", 0));
    EXPECT_EQ(m.mid(68, 68), QByteArray(68, 'm')); // code 2 stored nothing: the old product stays
    EXPECT_EQ(m.mid(2 * 68, 68), producto("LUIS", "LUIS", 0));
}

// A file whose lines all have a code beyond the base: prepared, it would write nothing; written
// anyway, nothing runs, and every file is byte for byte as before with nothing added. One with a line
// skipped: preparing writes nothing; the write then rewrites the base.
TEST_F(Importacion, NadaLegibleNoEscribeYPrepararNoTocaNada) {
    escribeClientes(raiz, 10, 10);
    raiz.escribe("c/kev/evc3.dat", "x");
    raiz.escribe("c/kev/menu.dat", QByteArray(40 * LargoRegProducto, 'm'));
    raiz.escribe("c/kev/fprep.dat", QByteArray(400, 'p'));
    const QByteArray ilegible = "40000 ana\r\n99999 luis\r\n70000 eva\r\n";
    const auto antes = archivosDe(raiz.host("c"));

    for (bool menu : {false, true}) {
        GrillaImportacion g = corta(ilegible, {650}, {"1- Codigo", menu ? "2- Nombre Ticket:" : "2- Nombre"});
        const auto ahora = archivosDe(raiz.host("c"));
        const ImportacionPreparada p = menu ? PreparaMenu(g.cortados(), g.mapa())
                                            : PreparaClientes(g.cortados(), g.mapa());
        EXPECT_EQ(p.cuenta.escritos, 0);
        EXPECT_EQ(p.cuenta.saltados, 3);
        EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Rechaza);
        EXPECT_EQ(EscribeImportacion(p).escritos, 0);
        EXPECT_TRUE(archivosDe(raiz.host("c")) == ahora) << menu;
    }
    EXPECT_EQ(archivosDe(raiz.host("c")).size(), antes.size() + 1); // the import file only

    // Codes X and -1 go by the counter, 99999 is skipped: the doubt; preparing touches nothing, the
    // write writes.
    const QByteArray mayoria = "    5 ana\r\n    X luis\r\n   -1 eva\r\n99999 leo\r\n";
    GrillaImportacion g = corta(mayoria, {650}, {"1- Codigo", "2- Nombre"});
    const auto ahora = archivosDe(raiz.host("c"));
    const ImportacionPreparada p = PreparaClientes(g.cortados(), g.mapa());
    EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Pregunta);
    EXPECT_TRUE(archivosDe(raiz.host("c")) == ahora);
    const ResultadoImportacion r = EscribeImportacion(p);
    EXPECT_EQ(r.escritos, 3);
    EXPECT_EQ(r.saltados, 1);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2").left(5 * 275),
              registro("LUIS", "") + registro("EVA", "") + QByteArray(2 * 275, ' ') + registro("ANA", ""));
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc3.dat")));
}

// A file in UTF-8 but for a few bad bytes: a line with UTF-8 in it reads as UTF-8, each unreadable
// sequence stored as "?", and the records whose stored text holds one counted (not a bad byte in a
// number column or in a column that is not stored); a line with no UTF-8 in it reads as Windows-1252.
TEST_F(Importacion, Utf8ConPocosBytesMalos) {
    // Code 1-4, name 6-19, address from 21.
    const QByteArray archivo = "   1 Mu\xC3\xB1oz Jos\xC3\xA9     Pe\xC3\xB1" "a 1\r\n"
                               "   2 Ca\xC3\xB1" "as \xC3        Ibi\xE9\r\n"
                               "   3 L\xC3\xB3pez \xC3\x91u\xC3\xB1" "ez    Sol \xC3\xA1rbol\r\n"
                               "  4\xFF Ruiz           Luz\r\n"
                               "  -5 Ma\xF1" "a           X\r\n";
    GrillaImportacion g = corta(archivo, {550, 2050}, {"1- Codigo", "2- Nombre", "3- Direccion"});
    ASSERT_EQ(g.crudos().size(), 5);
    const ResultadoImportacion r = ImportaClientesArchivo(g.cortados(), g.mapa());
    EXPECT_EQ(r.escritos, 5);
    EXPECT_EQ(r.saltados, 0);
    EXPECT_EQ(r.ilegibles, 1); // line 2 only: lines 4 and 5 read as Windows-1252
    const QByteArray d2 = raiz.lee("c/kev/clientes.d2");
    EXPECT_EQ(d2.left(50), registro("MU\xD1OZ JOS\xC9", "Pe\xF1" "a 1").left(50));
    EXPECT_EQ(d2.mid(275, 50), registro("CA\xD1" "AS ?", "Ibi?").left(50));
    EXPECT_EQ(d2.mid(2 * 275, 50), registro("L\xD3PEZ \xD1U\xD1" "EZ", "Sol \xE1rbol").left(50));
    EXPECT_EQ(d2.mid(3 * 275, 50), registro("RUIZ", "Luz").left(50));
    EXPECT_EQ(d2.mid(4 * 275, 50), registro("MA\xD1" "A", "X").left(50)); // code -5: the counter

    GrillaImportacion m = corta(archivo, {550, 2050}, {"1- Codigo", "2- Nombre Ticket:", "4- Rubro:"});
    const ResultadoImportacion rm = ImportaMenuArchivo(m.cortados(), m.mapa());
    EXPECT_EQ(rm.ilegibles, 1);
    EXPECT_EQ(raiz.lee("c/kev/menu.dat").mid(68, 40), relleno("CA\xD1" "AS ?", 15) + relleno("CA\xD1" "AS ?", 25));
}

// Control characters of a line (NUL, tab, ESC, DEL and the rest below 0x20 but the line ends) never
// reach a stored field: each is stored as a blank, through both imports and from a Windows-1252 file
// (which holds no NUL) as from a UTF-16 one; as blanks they do not stop a code either. A CR ends its
// line wherever it stands.
TEST_F(Importacion, CaracteresDeControlSeGrabanComoBlancos) {
    QString texto;
    QList<QChar> controles;
    for (int c = 0; c < 0x20; ++c)
        if (c != '\r' && c != '\n') controles << QChar(c);
    controles << QChar(0x7F);
    for (QChar c : controles) texto += QString("%1 LOPEZ%2MARIA\r\n").arg(texto.count('\n') + 1, 5).arg(c);
    texto += QString("  4") + QChar(0x1B) + "1 CODIGO" + QChar(0x07) + "CON\r      CR\r\r\n"; // code 41; a CR ends a line
    const qsizetype renglones = controles.size() + 3;
    QString sinNul = texto;
    sinNul.remove(QChar(0)).replace("LOPEZMARIA", "LOPEZ MARIA");
    for (const auto &[nombre, bytes] : {std::pair{"Windows-1252", aCp1252(sinNul)}, {"UTF-16 LE", enUnicode(texto, 2, false)}})
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::string(nombre) + (menu ? " menu" : " clientes"));
            GrillaImportacion g = corta(bytes, {650}, {"1- Codigo", menu ? "3- Nombre Factura:" : "3- Direccion"});
            ASSERT_EQ(g.crudos().size(), renglones);
            EXPECT_EQ(g.crudos()[renglones - 2], "      CR");
            const ResultadoImportacion r =
                menu ? ImportaMenuArchivo(g.cortados(), g.mapa()) : ImportaClientesArchivo(g.cortados(), g.mapa());
            EXPECT_EQ(r.escritos, renglones - 1); // the empty line between the two CRs stores nothing
            const QByteArray datos = raiz.lee(menu ? "c/kev/menu.dat" : "c/kev/clientes.d2");
            const int largo = menu ? 68 : 275, desde = menu ? 15 : 25;
            for (int n = 1; n <= controles.size(); ++n)
                EXPECT_EQ(datos.mid((n - 1) * largo + desde, 25), relleno("LOPEZ MARIA", 25)) << n;
            EXPECT_EQ(datos.mid(40 * largo + desde, 25), relleno("CODIGO CON", 25));
            EXPECT_EQ(datos.mid(31 * largo + desde, 25), relleno("CR", 25));
            // The records written (33 to 40 are not: a menu keeps what those held before).
            QList<int> escritos;
            for (int n = 1; n <= controles.size() + 1; ++n) escritos << n;
            escritos << 41;
            for (int n : escritos)
                for (char b : datos.mid((n - 1) * largo, menu ? 40 : largo)) EXPECT_FALSE(esControl(static_cast<unsigned char>(b))) << n;
        }
}

namespace {
// By cut line, how many lines of the file a guess read in it.
QList<int> adivinadosDe(const RenglonesCortados &c) {
    QList<int> a;
    for (qsizetype i = 0; i < c.size(); ++i) a << c.adivinados(i);
    return a;
}
} // namespace

// Lines read by a guess (TablaLectura) are counted by record as "?" lines are: a line that a later one
// with the same number replaces is not counted; the first five of them are shown as they will be
// stored, in the file's order; any of them asks before the write. A file whose lines have one reading
// each asks nothing.
TEST_F(Importacion, RenglonesAdivinadosSeCuentanYSeMuestranComoSeGrabarian) {
    // Clearly UTF-8, with one Windows-1252 line: every line with UTF-8 or the Windows-1252 one is a
    // guess, but for ASCII and for Ł (C5 81, bytes no Windows-1252 text holds).
    const QByteArray archivo = "    1 JOS\xC3\x89 Z\r\n"
                               "    2 \xCE\x93\xCE\x99\xCE\xA9 A\r\n"
                               "    1 PE\xC3\x91" "A\r\n"
                               "    3 MU\xD1OZ\r\n"
                               "    4 \xC5\x81UKASZ\r\n"
                               "    5 PLAIN\r\n"
                               "    6 G\xC3\xB3mez\r\n"
                               "    7 D\xC3\xAD" "az\r\n"
                               "    8 Su\xC3\xA1rez\r\n"
                               "    9 \xC3\x91" "and\xC3\xBA\r\n";
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "clientes");
        GrillaImportacion g = corta(archivo, {650}, {"1- Codigo", menu ? "2- Nombre Ticket:" : "2- Nombre"});
        ASSERT_EQ(adivinadosDe(g.cortados()), (QList<int>{1, 1, 1, 1, 0, 0, 1, 1, 1, 1}));
        const ImportacionPreparada p = menu ? PreparaMenu(g.cortados(), g.mapa())
                                            : PreparaClientes(g.cortados(), g.mapa());
        EXPECT_EQ(p.cuenta.escritos, 9);
        EXPECT_EQ(p.cuenta.ilegibles, 2);
        EXPECT_EQ(p.cuenta.adivinados, 7);
        auto comoSeGuarda = [&](const QString &t) { return menu ? t + " | " + t : t; };
        EXPECT_EQ(p.cuenta.muestras, (QStringList{"2: " + comoSeGuarda("??? A"), "1: " + comoSeGuarda(QString::fromUtf8("PEÑA")),
                                                  "3: " + comoSeGuarda(QString::fromUtf8("MUÑOZ")),
                                                  "6: " + comoSeGuarda(QString::fromUtf8("GÓMEZ")),
                                                  "7: " + comoSeGuarda(QString::fromUtf8("DÍAZ"))}));
        EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Pregunta);
        EXPECT_FALSE(MasDeLaMitad(p.cuenta));
        // The same texts given as they stand (no file read) were read by no guess: the same records, none counted.
        GrillaImportacion tal;
        tal.carga(g.crudos());
        tal.coloca(0, 650);
        tal.asignaCampo(0, "1- Codigo");
        tal.asignaCampo(1, menu ? "2- Nombre Ticket:" : "2- Nombre");
        tal.arma(mide);
        const ImportacionPreparada sin = menu ? PreparaMenu(tal.cortados(), tal.mapa()) : PreparaClientes(tal.cortados(), tal.mapa());
        EXPECT_EQ(sin.cuenta.adivinados, 0);
        EXPECT_EQ(sin.registros, p.registros);
    }
    // One reading for every line: nothing guessed, nothing asked.
    for (const QByteArray &uno : {QByteArray("    1 JOS\xC3\x89\r\n    2 \xC5\x81UKASZ\r\n"), QByteArray("    1 JOS\xC9\r\n    2 PE\xD1" "A\r\n")}) {
        GrillaImportacion g = corta(uno, {650}, {"1- Codigo", "2- Nombre"});
        EXPECT_EQ(adivinadosDe(g.cortados()), (QList<int>{0, 0}));
    }
    GrillaImportacion g = corta("    1 JOS\xC3\x89\r\n", {650}, {"1- Codigo", "2- Nombre"});
    EXPECT_EQ(ControlDe(PreparaClientes(g.cortados(), g.mapa()).cuenta), ControlImportacion::Sigue);
}

// A line of bytes joined inside the last line of a UTF-16 file that ends in a letter beyond U+00FF
// (no final line end, another file appended): the letter is kept, and the line is asked as the two
// lines of the files it holds, customers and menu.
TEST_F(Importacion, UnaLineaQueUneDosArchivosCuentaPorAmbos) {
    const QByteArray archivo = enUnicode(QString::fromUtf8("    1 ANA\r\n    2 PRECIO 5 €"), 2, false) + "    4 JOS\xC9\r\n    5 PE\xD1" "A\r\n";
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "clientes");
        GrillaImportacion g = corta(archivo, {650}, {"1- Codigo", menu ? "2- Nombre Ticket:" : "2- Nombre"});
        ASSERT_EQ(g.crudos(), (QStringList{"    1 ANA", QString::fromUtf8("    2 PRECIO 5 €    4 JOSÉ"), QString::fromUtf8("    5 PEÑA")}));
        EXPECT_EQ(adivinadosDe(g.cortados()), (QList<int>{0, 2, 0}));
        const ImportacionPreparada p = menu ? PreparaMenu(g.cortados(), g.mapa()) : PreparaClientes(g.cortados(), g.mapa());
        EXPECT_EQ(p.cuenta.escritos, 3);
        EXPECT_EQ(p.cuenta.adivinados, 2);
        EXPECT_EQ(p.cuenta.saltados, 0);
        EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Pregunta);
    }
}

// A line that a guess read as several lines of the file folded into one counts each of them: as read
// by a guess, as "?" lines when it stores a "?", and as skipped when it is not written (nothing to
// store, or a code beyond the base).
TEST_F(Importacion, UnRenglonPlegadoCuentaCadaRenglonDelArchivo) {
    const QString x = QString(QChar(CaracterIlegible));
    const struct {
        const char *nombre;
        QString linea;
        int plegados;
        int escritos, adivinados, ilegibles, saltados;
    } casos[] = {
        {"legible", "    1 ANA EVA", 3, 1, 3, 0, 0},
        {"con ?", "    1 ANA" + x + "EVA", 4, 1, 4, 4, 0},
        {"sin nada que grabar", "             ", 5, 0, 0, 0, 5},
        {"codigo fuera de la base", "99999 ANA", 2, 0, 0, 0, 2},
        {"uno solo", "    1 ANA" + x, 1, 1, 1, 1, 0},
    };
    for (const auto &c : casos)
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (menu ? " menu" : " clientes"));
            TextoImportado t;
            t.lineas = {"    7 LUIS", c.linea};
            t.adivinadas = {0, c.plegados};
            GrillaImportacion g;
            g.carga(t);
            g.coloca(0, 650);
            g.asignaCampo(0, "1- Codigo");
            g.asignaCampo(1, menu ? "2- Nombre Ticket:" : "2- Nombre");
            g.arma(mide);
            const ImportacionPreparada p = menu ? PreparaMenu(g.cortados(), g.mapa()) : PreparaClientes(g.cortados(), g.mapa());
            EXPECT_EQ(p.cuenta.escritos, 1 + c.escritos);
            EXPECT_EQ(p.cuenta.adivinados, c.adivinados);
            EXPECT_EQ(p.cuenta.ilegibles, c.ilegibles);
            EXPECT_EQ(p.cuenta.saltados, c.saltados);
            EXPECT_EQ(ControlDe(p.cuenta), ControlImportacion::Pregunta);
        }
}
