// The customer files: saving, the journal and phones, new numbers, and two stations taking numbers.
#include "customers/busquedas.h"
#include "customers/tests/clientes_prueba.h"
#include "platform/recordfile.h"
#include "reservations/counters.h"
#include "support/estaciones.h"

#include <QSet>

#include <limits>

#include <sys/stat.h>


namespace {
float valor(const QByteArray &b, int registro) {
    float v;
    std::memcpy(&v, b.constData() + (registro - 1) * 4, 4);
    return v;
}
QByteArray flotante(float v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
QByteArray relleno(const char *t, int ancho) { return QByteArray(t).leftJustified(ancho, ' '); }
} // namespace

TEST(ArchivosClientes, GrabarEscribeRegistroJournalYTelefonoByteAByte) {
    RaizTemporal raiz;
    GrabaCliente(3, {"perez juan", "Calle Falsa 123", "Lanús", "Buenos Aires", "4555-1234", "20123456789", "15/03",
                     "00- ", "CF", "01-02-2024", "UNA OBSERVACION QUE PASA DE LOS 25"});
    QByteArray esperado = QByteArray(2 * 275, '\0');
    esperado += relleno("PEREZ JUAN", 25) + relleno("Calle Falsa 123", 25) + relleno("Lan\xfas", 25) +
                relleno("Buenos Aires", 25) + relleno("4555-1234", 25) + relleno("20123456789", 25) +
                relleno("15/03", 25) + relleno("00- ", 25) + relleno("CF", 25) + relleno("01-02-2024", 25) +
                "UNA OBSERVACION QUE PASA ";
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), esperado);
    // Journal: header with count 1 (its phones field as read: never written), entry in record 2.
    EXPECT_EQ(raiz.lee("c/kev/nuevclie.d2"), flotante(1) + QByteArray(25, '\0') + flotante(3) + relleno("4555-1234", 25));
    EXPECT_EQ(raiz.lee("c/kev/telefono.d2"), QByteArray(50, '\0') + relleno("4555-1234", 25));

    GrabaCliente(1, {"ana", "", "", "", "1111"});
    const QByteArray j = raiz.lee("c/kev/nuevclie.d2");
    ASSERT_EQ(j.size(), 3 * 29);
    EXPECT_EQ(valor(j, 1), 2.0f);
    EXPECT_EQ(j.mid(58), flotante(1) + relleno("1111", 25));

    const RegCliente r = LeeCliente(3);
    EXPECT_EQ(camposSinBlancos(r).mid(0, 3), (QStringList{"PEREZ JUAN", "Calle Falsa 123", "Lanús"}));
    EXPECT_EQ(LeeClienteBloqueado(1).campos[RegCliente::Nombre], relleno("ANA", 25));
    // A number never written reads as blank fields.
    EXPECT_TRUE(LeeClienteBloqueado(40).libre());
    EXPECT_EQ(LeeClienteBloqueado(40).campos[RegCliente::Observ], QString(25, ' '));
}

// Damaged counts never refuse, hide or overwrite a customer. A journal entry always goes after the
// file's last whole entry, and the header then counts them: a count short of the file would have the
// entry written over one that is there. A customer count that is not a finite number, rounds below 0,
// or rounds to 0 while customer 1 is in use, is the last customer in use in clientes.d2 (an imported
// base holds every number up to 32700, mostly blank), so every search finds every customer and the
// next new one goes after the last.
TEST(ArchivosClientes, ContadoresDanadosSeTomanDelArchivo) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float cuenta;
        int entradas; // entries the journal file holds after its header
        float esperada; // the header after one more save
    } journal[] = {{nan, 3, 4},  {inf, 3, 4},  {-inf, 3, 4}, {-7, 3, 4},   {1e9f, 3, 4},  {2.5f, 3, 4},
                   {4, 3, 4},    {nan, 0, 1},  {1e9f, 0, 1}, {3, 3, 4},    {2, 3, 4},     {0, 3, 4},
                   {-0.0f, 3, 4}, {0.4f, 3, 4}, {0.5f, 3, 4}, {1, 3, 4},   {0, 0, 1}};
    for (const auto &c : journal) {
        RaizTemporal raiz;
        QByteArray j = flotante(c.cuenta) + QByteArray(25, ' ');
        for (int e = 1; e <= c.entradas; ++e) j += flotante(float(e)) + relleno("viejo", 25);
        raiz.escribe("c/kev/nuevclie.d2", j);
        ASSERT_EQ(GrabaClienteNuevo(2, {"BETA", "", "", "", "2222"}), ResultadoAlta::Grabado) << c.cuenta;
        GrabaCliente(2, {"BETA", "", "", "", "3333"});
        const QByteArray despues = raiz.lee("c/kev/nuevclie.d2");
        EXPECT_EQ(valor(despues, 1), c.esperada + 1) << c.cuenta;
        // Every entry that was there stays; the two saves follow the last of them.
        const int k = int(c.esperada); // entry k is record k + 1
        EXPECT_EQ(despues.mid(29, (k - 1) * 29), j.mid(29, (k - 1) * 29)) << c.cuenta;
        EXPECT_EQ(despues.mid(k * 29, 29), flotante(2) + relleno("2222", 25)) << c.cuenta;
        EXPECT_EQ(despues.mid((k + 1) * 29, 29), flotante(2) + relleno("3333", 25)) << c.cuenta;
    }
    // A last entry cut short is no entry: the save goes over it.
    {
        RaizTemporal raiz;
        const QByteArray j = flotante(5) + QByteArray(25, ' ') + flotante(1) + relleno("uno", 25) + flotante(1) + "cor";
        raiz.escribe("c/kev/nuevclie.d2", j);
        GrabaCliente(1, {"UNO", "", "", "", "4444"});
        EXPECT_EQ(raiz.lee("c/kev/nuevclie.d2"), flotante(2) + QByteArray(25, ' ') + j.mid(29, 29) + flotante(1) + relleno("4444", 25));
    }

    const struct {
        float cuenta;
        int registros;   // records of clientes.d2
        int enUso;       // customers 1..enUso, the records after them blank
        int leida;       // LeeContadores
        int nuevo;       // the next new customer's number
    } clientes[] = {
        {nan, 12, 12, 12, 13},     {inf, 12, 12, 12, 13},    {-inf, 12, 12, 12, 13},   {-1, 12, 12, 12, 13},
        {-3, 12, 12, 12, 13},      {-0.0f, 12, 12, 12, 13},  {0, 12, 12, 12, 13},      {0.4f, 12, 12, 12, 13},
        {0.5f, 12, 12, 12, 13},    {-0.4f, 12, 12, 12, 13},  {nan, 40, 12, 12, 13},    {0, 40, 12, 12, 13},
        {-1, 40, 12, 12, 13},      {0.6f, 12, 12, 1, 13},    // a count of 1 stands
        {20, 12, 12, 20, 20},      // past the file: stands, its numbers read as free
        {1e9f, 12, 12, 32700, 32700}, // huge: capped (and written back)
        {0, 40, 0, 0, 1},          // an empty imported base: nothing to count
        {nan, 0, 0, 0, 1},
    };
    for (const auto &c : clientes) {
        RaizTemporal raiz;
        std::map<int, bool> libres;
        for (int n = c.enUso + 1; n <= c.registros; ++n) libres[n] = true;
        escribeClientes(raiz, c.registros, c.cuenta, {}, libres);
        EXPECT_EQ(LeeContadores(), c.leida) << c.cuenta << " " << c.registros;
        if (c.enUso == 12) {
            EXPECT_EQ(BuscaTelefono("900011", LeeContadores()), c.leida >= 11 ? 11 : 0) << c.cuenta;
            QStringList renglones;
            EXPECT_EQ(SeleccionaClientes("CALLE 1", LeeContadores(), renglones), c.leida >= 12 ? 4 : 1)
                << c.cuenta; // 1, 10, 11, 12
            EXPECT_TRUE(ListadoMaestro('M', LeeContadores(), 1).join('\n').contains("MARTINEZ 12") || c.leida < 12)
                << c.cuenta;
        }
        // The next new customer goes after the last one in use and is counted.
        const int n = BuscaNumeroLibre(LeeContadores());
        EXPECT_EQ(n, c.nuevo) << c.cuenta << " " << c.registros;
        ASSERT_EQ(GrabaClienteNuevo(n, {"NUEVO", "", "", "", "7777"}), ResultadoAlta::Grabado);
        EXPECT_EQ(LeeContadores(), std::max(n, c.leida)) << c.cuenta;
    }
}

TEST(ArchivosClientes, NumeroFueraDeRangoSeRechazaSinEscribir) {
    RaizTemporal raiz;
    for (int n : {0, -1, 32701}) EXPECT_NE(numeroDeError([&] { GrabaCliente(n, {"X"}); }), 0) << n;
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/nuevclie.d2")));
}

TEST(NumeroLibre, DesdeElContador) {
    RaizTemporal raiz;
    struct Caso {
        int cantidad;
        float contador;
        std::map<int, bool> libres;
        int esperado;
        std::vector<int> avisos;
    };
    const std::vector<Caso> casos = {
        {0, 0, {}, 1, {}},
        {3, 3, {}, 4, {}},
        {3, -5, {}, 4, {}},                 // a negative count starts at 1, never below
        {10, 5, {{2, true}}, 11, {}},       // numbers below the count are not looked at
        {32651, 32650, {}, 32652, {49, 48}},
        {32700, 32650, {{32700, true}}, 32700, {49, 48, 47}}, // ... down to 0 before 32700
        {32700, 32650, {}, 0, {}},
    };
    for (const Caso &c : casos) {
        escribeClientes(raiz, c.cantidad, c.contador, {}, c.libres);
        std::vector<int> avisos;
        const int n = BuscaNumeroLibre(LeeContadores(), [&](int r) { avisos.push_back(r); });
        EXPECT_EQ(n, c.esperado) << c.cantidad << " " << c.contador;
        for (size_t i = 0; i < c.avisos.size() && i < avisos.size(); ++i) EXPECT_EQ(avisos[i], c.avisos[i]);
        if (c.esperado == 32700) {
            EXPECT_EQ(avisos.back(), 0);
        }
        if (c.avisos.empty() && c.esperado != 0) {
            EXPECT_TRUE(avisos.empty());
        }
    }
}

TEST(NumeroLibre, AltaNoPisaUnNumeroTomadoYSubeElContador) {
    RaizTemporal raiz;
    escribeClientes(raiz, 3, 3);
    EXPECT_EQ(GrabaClienteNuevo(4, {"nuevo", "", "", "", "4444"}), ResultadoAlta::Grabado);
    EXPECT_EQ(LeeContadores(), 4);
    const QByteArray antes = raiz.lee("c/kev/clientes.d2");
    const QByteArray journal = raiz.lee("c/kev/nuevclie.d2");
    EXPECT_EQ(GrabaClienteNuevo(4, {"OTRO", "", "", "", "5555"}), ResultadoAlta::Ocupado);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), antes);
    EXPECT_EQ(raiz.lee("c/kev/nuevclie.d2"), journal);
    EXPECT_EQ(LeeClienteBloqueado(4).campos[RegCliente::Nombre].trimmed(), "NUEVO");
    // A save below the count does not lower it.
    EXPECT_EQ(GrabaClienteNuevo(2, {"X"}), ResultadoAlta::Ocupado);
    raiz.escribe("c/kev/constant.dat", flotante(10));
    escribeClientes(raiz, 3, 10);
    EXPECT_EQ(GrabaClienteNuevo(5, {"CINCO", "", "", "", "5555"}), ResultadoAlta::Grabado);
    EXPECT_EQ(LeeContadores(), 10);
}

// Two stations registering customers at the same time: each searches a free number and saves it;
// a number taken by the other meanwhile is searched again. No number is shared and nothing is lost.
TEST(NumeroLibre, DosEstacionesNuncaCompartenUnNumero) {
    RaizTemporal raiz;
    escribeClientes(raiz, 5, 5);
    constexpr int Altas = 60;
    const std::vector<int> estados = enEstaciones(2, [](int estacion) {
        fijaPausaBloqueo([] { usleep(200); });
        for (int k = 0; k < Altas;) {
            const int n = BuscaNumeroLibre(LeeContadores());
            if (n == 0) return 3;
            if (GrabaClienteNuevo(n, {QString("EST%1 %2").arg(estacion).arg(k), "", "", "", "1234"}) ==
                ResultadoAlta::Grabado)
                ++k;
        }
        return 0;
    });
    for (int estado : estados) EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    QSet<QString> nombres;
    for (int n = 6; n <= 5 + 2 * Altas; ++n) {
        const QString nombre = LeeClienteBloqueado(n).campos[RegCliente::Nombre].trimmed();
        EXPECT_TRUE(nombre.startsWith("EST")) << n;
        nombres.insert(nombre);
    }
    EXPECT_EQ(nombres.size(), 2 * Altas);
    EXPECT_EQ(LeeContadores(), 5 + 2 * Altas);
    EXPECT_EQ(valor(raiz.lee("c/kev/nuevclie.d2"), 1), float(2 * Altas));
}

// Names, addresses and phones are not for every user of the machine: the three files are created
// with no access for others whatever the umask, and one of ours left readable by others is closed.
// The name's upper case stays one Windows-1252 character for one.
TEST(ArchivosClientes, NoLegiblesPorOtrosYMayusculasDelCodigo) {
    RaizTemporal raiz;
    const mode_t antes = ::umask(0);
    raiz.escribe("c/kev/telefono.d2", "");
    ::chmod(QFile::encodeName(raiz.host("c/kev/telefono.d2")).constData(), 0666);
    ASSERT_EQ(GrabaClienteNuevo(1, {QString::fromUtf8("weiß µ"), "", "", "", "1234"}), ResultadoAlta::Grabado);
    GrabaCliente(1, {QString::fromUtf8("weiß µ"), "", "", "", "1234"});
    ::umask(antes);
    for (const char *n : {"clientes.d2", "telefono.d2", "nuevclie.d2"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(raiz.host(QString("c/kev/") + n)).constData(), &st), 0) << n;
        EXPECT_EQ(st.st_mode & 07, 0u) << n;
        EXPECT_EQ(st.st_mode & 0660, 0660u) << n;
    }
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2").left(25), relleno("WEI\xdf \xb5", 25));
}
