// Scans of a base of 32,700 customers: phone, barcode, selection, birthdays and the master list.
#include "customers/busquedas.h"
#include "customers/tests/clientes_prueba.h"
#include "platform/textfile.h"
#include "shared/dictionary.h"

namespace {
// The base is built once per suite in the static raiz, which every test shares; ajustes() runs
// before each test.
class BaseClientes : public ::testing::Test {
protected:
    static inline RaizTemporal *raiz = nullptr;
    static void SetUpTestSuite() {
        delete raiz; // a test that starts the base again leaves no folder behind
        raiz = new RaizTemporal;
        // Count and counter are both 32700, and customer 31000 is left blank, so the master list
        // reports 32699 in use and 1 free.
        escribeClientes(*raiz, 32700, 32700,
                        {
                            {100, cliente({"GUION", "", "", "", "4555-1234"})},
                            {101, cliente({"JUNTO", "", "", "", "45551234"})},
                            {102, cliente({"PUNTO", "", "", "", "4555.1234"})},
                            {103, cliente({"CON AREA", "", "", "", "011-4555-1234"})},
                            {200, cliente({"PANADERIA SUR", "Av. Sur 12", "", "", "", "", "05/12"})},
                            {201, cliente({"Pan casero", "", "", "", "", "", "5/12"})},
                            {202, cliente({"QUIÑONES ANA", "RIVADAVIA 4500", "MORÓN", "", "4629-0001", "", "", "07-SUR"})},
                            {203, cliente({"OTRA", "", "PANAMA", "", "", "", "", "", "", "", "7791234567"})},
                            {32000, cliente({"QUIROGA", "", "", "", "", "", "", "", "", "", "XX7791234567"})},
                            {32700, cliente({"QUINTA", "", "", "", "", "", "05/12"})},
                        },
                        {{31000, true}});
    }
    static void TearDownTestSuite() {
        delete raiz;
        raiz = nullptr;
    }
    void SetUp() override { ajustes(); }
};
} // namespace

TEST_F(BaseClientes, Telefono) {
    struct Caso {
        const char *tecleado;
        int hasta, esperado;
    } casos[] = {
        {"4555-1234", 32700, 100}, {"45551234", 32700, 100}, {"4555.1234", 32700, 100},
        {"1234", 32700, 100},      // four characters anywhere, lowest number
        {"4555-1234", 99, 0},      // only up to the bound
        {"900050", 32700, 50},     // the generated phone of customer 50
        {"ABCD", 32700, 0},        // nobody
    };
    // Each typed form of the phone finds customer 100; "1234" also appears in 101 to 103, and the
    // lowest number wins.
    for (const Caso &c : casos) EXPECT_EQ(BuscaTelefono(c.tecleado, c.hasta), c.esperado) << c.tecleado;
    // Only the first "-" is removed: 011-4555-1234 alone does not match 4555-1234.
    escribeClientes(*raiz, 3, 3, {{2, cliente({"CON AREA", "", "", "", "011-4555-1234"})}});
    EXPECT_EQ(BuscaTelefono("4555-1234", 3), 0);
    // The shorter text does occur in customer 2's stored phone.
    EXPECT_EQ(BuscaTelefono("4555", 3), 2);
    // Without this, later tests would see the three-customer base, because raiz is shared.
    SetUpTestSuite(); // back to the whole base for the other tests
}

TEST_F(BaseClientes, CodigoDeBarrasSoloEnObservaciones) {
    // The barcode is held in the eleventh field of 203; 32000 holds it only behind a prefix.
    EXPECT_EQ(BuscaCodigoBarras("7791234567", 32700), 203);
    // The bound 202 stops the scan before customer 203.
    EXPECT_EQ(BuscaCodigoBarras("7791234567", 202), 0);
    EXPECT_EQ(BuscaCodigoBarras("LANUS00000", 32700), 0); // a town is not looked at
}

TEST_F(BaseClientes, SeleccionPorTexto) {
    QStringList l;
    std::vector<int> avance;
    // Customer 203 holds PANAMA only in its town, which is not searched, so the count is 1.
    EXPECT_EQ(SeleccionaClientes("PAN", 32700, l, [&](int n) { avance.push_back(n); }), 1);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0], "  200 " + QString("PANADERIA SUR").leftJustified(25) + " " + QString("Av. Sur 12").leftJustified(25) +
                        " " + QString(25, ' '));
    // 6 columns for the number, then three fields of 25, each after a blank: 6 + 26 * 3 = 83.
    EXPECT_EQ(l[0].size(), 83);
    // 32700 / 50 = 654 progress calls, the first one at record 50.
    EXPECT_EQ(avance.size(), 654u);
    EXPECT_EQ(avance.front(), 50);
    l.clear();
    EXPECT_EQ(SeleccionaClientes("Pan", 32700, l), 1); // case-sensitive: only "Pan casero"
    l.clear();
    EXPECT_EQ(SeleccionaClientes("4500", 32700, l), 4); // a house number (202) and the phones of 4500, 14500, 24500
    l.clear();
    // A bound of 0 scans no records.
    EXPECT_EQ(SeleccionaClientes("ZZZ", 0, l), 0);
    // Three blanks: every record with a field shorter than 23, free records too (blank padding).
    l.clear();
    EXPECT_EQ(SeleccionaClientes("   ", 300, l), 300);
}

TEST_F(BaseClientes, ListaDeCumpleanios) {
    const QStringList l = ListaCumpleanios("05/12", 32700, 1, "07-03-26");
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l[0], LeeDiccionario(1694, 1) + " 05/12");
    EXPECT_EQ(l[2], LeeDiccionario(251, 1) + " 07-03-26");
    // Generated birthdays are (n % 28 + 1)/(n % 12 + 1): 05/12 when n % 28 == 4 and n % 12 == 11.
    int esperados = 0;
    for (int n = 1; n <= 32700; ++n)
        if (n % 28 == 4 && n % 12 == 11 && n != 200 && n != 201 && n != 202 && n != 203 && n != 31000 && n != 32000)
            ++esperados;
    // 201 stores "5/12", which does not match "05/12".
    esperados += 2; // 200 and 32700
    // Four heading lines, one line per customer, then six closing lines.
    EXPECT_EQ(l.size(), 4 + esperados + 6);
    EXPECT_TRUE(l.contains(RenglonCliente(200, LeeClienteBloqueado(200))));
    EXPECT_EQ(l.last(2).first(), QString());
    // The count line is dictionary text 4 with the number of matches.
    EXPECT_EQ(l[4 + esperados + 1], LeeDiccionario(4, 1) + " " + QString::number(esperados));
    // When nobody matches, dictionary text 1446 follows the count.
    const QStringList vacia = ListaCumpleanios("31/02", 32700, 1, "07-03-26");
    EXPECT_EQ(vacia, (QStringList{LeeDiccionario(1694, 1) + " 31/02", "", LeeDiccionario(251, 1) + " 07-03-26", "", "",
                                  LeeDiccionario(4, 1) + " 0", "", "", LeeDiccionario(1446, 1), "", ""}));
}

TEST_F(BaseClientes, MaestroPorLetraEnWindows1252) {
    // Generated surnames never start with Q, so only 202, 32000 and 32700 are listed.
    const QStringList l = ListadoMaestro('Q', 32700, 1);
    grabaLineas("texto", l);
    const QByteArray texto = leeArchivo("texto");
    const QByteArray guiones(100, '-');
    // The sector column keeps the first two characters, and "00" is shown when the field is empty.
    // The number is right-aligned in 5 columns.
    const QByteArray esperado =
        "Maestro de Clientes, letra Q\r\n"
        "\r\n"
        "Nombre                   Direcci\xf3n                Localidad                Tel\xe9" "fono  Sec Nro.\r\n" +
        guiones + "\r\n" +
        "QUI\xd1ONES ANA             RIVADAVIA 4500           MOR\xd3N                    4629-0001 07   202 \r\n"
        "QUIROGA" + QByteArray(75 - 7 + 9 + 1, ' ') + "00 32000 \r\n"
        "QUINTA" + QByteArray(75 - 6 + 9 + 1, ' ') + "00 32700 \r\n" +
        guiones + "\r\n" +
        "Clientes listados: 3\r\n"
        "Clientes en uso: 32699\r\n"
        "Capacidad m\xe1xima: 32700\r\n"
        "N\xfameros libres: 1\r\n";
    EXPECT_EQ(texto, esperado) << texto.toStdString();
    // Each row is 75 + 9 + 1 + 3 + 5 + 1 = 94 characters.
    for (const QString &r : l.mid(4, 3)) EXPECT_EQ(r.size(), 94);
}

TEST(ListadoMaestro, RegistrosNuncaEscritosCuentanEnUso) {
    RaizTemporal raiz;
    ajustes();
    // Five records: a customer, a blank one, a never-written one (NUL), a customer, a blank one; the
    // count says 8, so records 6 to 8 lie past the file's end.
    const QByteArray nulos(LargoRegistroCliente, '\0'), blancos(LargoRegistroCliente, ' ');
    raiz.escribe("c/kev/clientes.d2", cliente({"ANA"}).codifica() + blancos + nulos + cliente({"BETO"}).codifica() + blancos);
    // With a bound of 8, in use counts ANA, the NUL record, BETO and records 6 to 8, which makes
    // 6. Free numbers are then 32700 - 6 = 32694.
    const QStringList l = ListadoMaestro('A', 8, 1);
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l.last(4), (QStringList{LeeDiccionario(4, 1) + " 1", LeeDiccionario(5, 1) + " 6",
                                      LeeDiccionario(37, 1) + " 32700", LeeDiccionario(7, 1) + " 32694"}));
}

TEST(RenglonesCliente, FormatoDeColumnas) {
    const RegCliente r = RegCliente::decodifica(
        cliente({"ABC", "DIR", "LOC", "", "123456789012", "", "", "7-NORTE"}).codifica().constData());
    // The phone is cut to nine characters, and sector "7-NORTE" shows as "07".
    EXPECT_EQ(RenglonMaestro(7, r), QString("ABC").leftJustified(25) + QString("DIR").leftJustified(25) +
                                        QString("LOC").leftJustified(25) + "123456789" + " " + "07 " + "    7 ");
    EXPECT_EQ(RenglonCliente(12, r).left(6), "   12 ");
    // The first hyphen and the dot are removed, while the second hyphen stays.
    EXPECT_EQ(TelefonoBuscado("4555-12.34-5"), "45551234-5");
}
