// Payment cards: the record byte for byte, append and update, the customer range, the secret file's
// mode, and two stations saving a card for one customer at once.
#include "customers/tarjetas.h"
#include "platform/recordfile.h"
#include "shared/settings.h"
#include "support/estaciones.h"
#include "support/fixture.h"

#include <QFile>

#include <sys/stat.h>

namespace {
// A record as another program writes it: float customer, then the four blank-padded texts.
QByteArray registro(float cliente, const char *titular, const char *numero, const char *vence, const char *cod) {
    QByteArray r(reinterpret_cast<const char *>(&cliente), 4);
    r += QByteArray(titular).leftJustified(29, ' ', true);
    r += QByteArray(numero).leftJustified(16, ' ', true);
    r += QByteArray(vence).leftJustified(5, ' ', true);
    r += QByteArray(cod).leftJustified(5, ' ', true);
    return r;
}
} // namespace

TEST(Tarjetas, RegistroByteAByte) {
    EXPECT_EQ(registro(1.0f, "", "", "", "").size(), 59);
    // 12.0f is 00 00 40 41 little-endian.
    EXPECT_EQ(registro(12.0f, "", "", "", "").left(4), QByteArray("\x00\x00\x40\x41", 4));
    EXPECT_EQ(CodificaTarjeta(12, {"JUAN PEREZ", "4111111111111111", "05/27"}),
              registro(12.0f, "JUAN PEREZ", "4111111111111111", "05/27", ""));
    // Cut at the field widths; accented letters as single bytes.
    const Tarjeta t = {QString("MUÑOZ ") + QString(30, 'A'), "12345678901234567890", "12/2030"};
    EXPECT_EQ(CodificaTarjeta(5, t), registro(5.0f, (QByteArray("MU\xd1OZ ") + QByteArray(30, 'A')).constData(),
                                              "1234567890123456", "12/20", ""));
    const Tarjeta leida = DecodificaTarjeta(registro(7.0f, "  ANA  ", "4111", "01/30", "999"));
    EXPECT_EQ(leida.titular, "  ANA"); // leading blanks kept, trailing removed
    EXPECT_EQ(leida.numero, "4111");
    EXPECT_EQ(leida.vence, "01/30");
}

TEST(Tarjetas, AltaActualizacionYDuplicados) {
    RaizTemporal raiz;
    ajustes();
    const QByteArray ajeno = registro(3.0f, "OTRO", "5555444433332222", "02/28", "123");
    const QByteArray primero = registro(9.0f, "VIEJO", "1111222233334444", "01/26", "321");
    const QByteArray segundo = registro(9.0f, "DUPLICADO", "9999", "09/29", "");
    raiz.escribe("c/kev/tarjxcli.dat", ajeno + primero + segundo);
    ASSERT_TRUE(LeeTarjeta(9));
    EXPECT_EQ(LeeTarjeta(9)->titular, "VIEJO");
    EXPECT_FALSE(LeeTarjeta(4));

    // Update of the first of two duplicates; the stored number kept when not retyped; the code blanked.
    EXPECT_EQ(GrabaTarjeta(9, "NUEVO", std::nullopt, "03/31"), 2);
    EXPECT_EQ(raiz.lee("c/kev/tarjxcli.dat"), ajeno + registro(9.0f, "NUEVO", "1111222233334444", "03/31", "") + segundo);

    // Append for a customer without one, then a retyped number.
    EXPECT_EQ(GrabaTarjeta(32700, "MAX", QString("4000"), "12/30"), 4);
    EXPECT_EQ(GrabaTarjeta(32700, "MAX", QString("4001"), "12/30"), 4);
    EXPECT_EQ(raiz.lee("c/kev/tarjxcli.dat").mid(3 * 59), registro(32700.0f, "MAX", "4001", "12/30", ""));
    EXPECT_EQ(LeeTarjeta(32700)->numero, "4001");

    for (int n : {0, -3, 32701}) EXPECT_EQ(numeroDeError([n] { GrabaTarjeta(n, "X", QString("1"), ""); }), 6) << n;
    EXPECT_EQ(raiz.lee("c/kev/tarjxcli.dat").size(), 4 * 59);
}

TEST(Tarjetas, ArchivoNuevoSinAccesoParaOtros) {
    RaizTemporal raiz;
    ajustes();
    EXPECT_FALSE(LeeTarjeta(1));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(raiz.host("c/kev/tarjxcli.dat")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07, 0u);
    EXPECT_EQ(st.st_size, 0);
}

TEST(Tarjetas, NumeroEnmascarado) {
    EXPECT_EQ(NumeroEnmascarado("4111111111111234"), "************1234");
    EXPECT_EQ(NumeroEnmascarado("1234"), "1234");
    EXPECT_EQ(NumeroEnmascarado(""), "");
}

// Two stations approving a new card for the same customer at the same time: one record, not two.
TEST(Tarjetas, DosProcesosUnSoloRegistroPorCliente) {
    RaizTemporal raiz;
    ajustes();
    raiz.escribe("c/kev/tarjxcli.dat", registro(1.0f, "A", "1", "01/01", ""));
    constexpr int Clientes = 40;
    const std::vector<int> estados = enEstaciones(2, [](int estacion) {
        fijaPausaBloqueo([] { usleep(100); });
        for (int c = 2; c < 2 + Clientes; ++c)
            GrabaTarjeta(c, QString("EST%1").arg(estacion), QString::number(c), "01/30");
        return 0;
    });
    for (int estado : estados) EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    const QByteArray b = raiz.lee("c/kev/tarjxcli.dat");
    ASSERT_EQ(b.size(), (1 + Clientes) * 59);
    std::set<float> vistos;
    for (int r = 0; r < 1 + Clientes; ++r) EXPECT_TRUE(vistos.insert(ClienteDeTarjeta(b.mid(r * 59, 59))).second);
}
