#include "support/rutas_prueba.h"
#include "datos_prueba.h"
#include "platform/codec.h"
#include "reservations/calendar.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstring>

namespace {
float flotante(const QByteArray &b, int at) {
    float f;
    std::memcpy(&f, b.constData() + at, 4);
    return f;
}
qint16 entero(const QByteArray &b, int at) {
    qint16 v;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}
} // namespace

TEST(RegReserva, DisposicionDeLos86Bytes) {
    RegReserva r;
    r.FechaIni = 50315;
    r.FechaFin = 50320;
    r.Cliente = 7;
    r.Importe = 123.5f;
    r.Sena = 20;
    r.Tipo = 2;
    r.Producto = 1999;
    r.Comprobante = 1;
    r.ReciboSena = 0;
    r.Nota = QString::fromUtf8("Niño al lado");
    r.HabMesa = 12;
    r.Libre1 = QByteArray("\x01\x02\x03\x04", 4);
    r.Libre2 = QByteArray("ABCDEFGHIJ");
    const QByteArray b = codificaReserva(r);
    ASSERT_EQ(b.size(), 86);
    EXPECT_FLOAT_EQ(flotante(b, 0), 50315);
    EXPECT_FLOAT_EQ(flotante(b, 4), 50320);
    EXPECT_FLOAT_EQ(flotante(b, 8), 7);
    EXPECT_FLOAT_EQ(flotante(b, 12), 123.5f);
    EXPECT_FLOAT_EQ(flotante(b, 16), 20);
    EXPECT_EQ(entero(b, 20), 2);
    EXPECT_EQ(entero(b, 22), 1999);
    EXPECT_EQ(entero(b, 24), 1);
    EXPECT_EQ(entero(b, 26), 0);
    EXPECT_EQ(b.mid(28, 40), QByteArray("Ni\xF1o al lado") + QByteArray(28, ' ')); // Windows-1252, blank-padded
    EXPECT_FLOAT_EQ(flotante(b, 68), 12);
    EXPECT_EQ(b.mid(72, 4), r.Libre1);
    EXPECT_EQ(b.mid(76, 10), r.Libre2);
    EXPECT_EQ(codificaReserva(decodificaReserva(b)), b); // every byte comes back

    const RegReserva cero = decodificaReserva(QByteArray());
    EXPECT_TRUE(cero.libre());
    EXPECT_FALSE(cero.viva());
    EXPECT_EQ(cero.Nota, QString(40, ' ')); // NULs read as blanks
}

TEST(RegReserva, QuitaBlancos) {
    EXPECT_EQ(QuitaBlancos(QString("NOTA  ") + QChar(0) + QChar(0) + QChar(0)), "NOTA");
    EXPECT_EQ(QuitaBlancos(QString(40, ' ')), "");
    EXPECT_EQ(QuitaBlancos("A B  "), "A B");
    EXPECT_EQ(QuitaBlancos(""), "");
}

TEST(LibroReservas, ArchivoNuevoSinCasillas) {
    RaizDatos raiz;
    const LecturaReserva l = LeeReserva(3);
    EXPECT_EQ(l.casillas, 0);
    EXPECT_EQ(l.casilla, 0);
    EXPECT_EQ(Cant_Reservas().vivas, 0);
    EXPECT_EQ(CuentaReservasDia(240101).cantidad, 0);
    int pos = 0;
    EXPECT_EQ(SiguienteReservaCliente(7, pos), 0);
    EXPECT_TRUE(QFileInfo::exists(raiz.host("c/kev/reservas.dat")));
    EXPECT_EQ(raiz.lee("c/kev/reservas.dat").size(), 0);
}

TEST(LibroReservas, LeeReservaMuestraLaCasillaPedidaOLaUltima) {
    RaizDatos raiz;
    RegReserva a = reserva(50315, 50317, 7);
    a.Importe = 300;
    a.Nota = "HABITACION";
    RegReserva libre = reserva(0, 0, 0); // freed: keeps its old amount and note
    libre.Importe = 55;
    libre.Nota = "VIEJA";
    libre.Tipo = 2;
    RegReserva b = reserva(240110, 240112, 17.6f);
    grabaLibro(3, {a, libre, b});

    LecturaReserva l = LeeReserva(1);
    EXPECT_EQ(l.casillas, 3);
    EXPECT_EQ(l.casilla, 1);
    EXPECT_EQ(l.fechaIni, "15/03/05");
    EXPECT_EQ(l.fechaFin, "17/03/05");
    EXPECT_EQ(l.cliente, 7);
    EXPECT_TRUE(l.fechaValida);
    EXPECT_FLOAT_EQ(l.reserva.Importe, 300);
    EXPECT_EQ(QuitaBlancos(l.reserva.Nota), "HABITACION");

    l = LeeReserva(9); // k > N shows N
    EXPECT_EQ(l.casilla, 3);
    EXPECT_EQ(l.cliente, 18);
    EXPECT_EQ(l.fechaIni, "10/01/24");

    l = LeeReserva(2);
    EXPECT_EQ(l.casilla, 2);
    EXPECT_EQ(l.fechaIni, "00/00/00");
    EXPECT_EQ(l.fechaFin, "00/00/00");
    EXPECT_EQ(l.cliente, 0);
    EXPECT_FALSE(l.fechaValida); // moves no calendar, marks no day
    EXPECT_FLOAT_EQ(l.reserva.Importe, 55);
    EXPECT_EQ(l.reserva.Tipo, 2);
}

TEST(LibroReservas, FechaDeInicioSinMesRealNoMueveElCalendario) {
    RaizDatos raiz;
    grabaLibro(1, {reserva(241315, 241320, 3)});
    const LecturaReserva l = LeeReserva(1);
    EXPECT_EQ(l.casilla, 1);
    EXPECT_FALSE(l.fechaValida);
    EXPECT_FALSE(MuevePrimerMes(1, 2024, l.reserva.FechaIni).has_value());
    EXPECT_TRUE(CeldasDeReserva(ColumnasDesde(12, 2024), l.reserva.FechaIni, l.reserva.FechaFin).empty());
}

TEST(LibroReservas, CuentaDeReservasVivas) {
    RaizDatos raiz;
    grabaLibro(3, {reserva(240101, 240102, 1), reserva(0, 0, 0), reserva(240105, 240106, 2)});
    CuentaReservas c = Cant_Reservas();
    EXPECT_EQ(c.casillas, 3);
    EXPECT_EQ(c.vivas, 2);
    // A start without an end does not count; a header above the slots written counts the slots held
    // and one never-written slot past them.
    grabaLibro(6, {reserva(240101, 240102, 1), reserva(0, 0, 0), reserva(240105, 240106, 2), reserva(240107, 0, 3)});
    c = Cant_Reservas();
    EXPECT_EQ(c.casillas, 5);
    EXPECT_EQ(c.vivas, 2);
    EXPECT_EQ(LeeCasillas().size(), 4u);
}

TEST(LibroReservas, CuentaDelDiaIncluyeAmbosExtremos) {
    RaizDatos raiz;
    grabaLibro(4, {reserva(250110, 250112, 1), reserva(0, 0, 0), reserva(250112, 250115, 2), reserva(250101, 250131, 3)});
    struct Caso {
        float dia;
        int cantidad;
    };
    for (const Caso &c : {Caso{250109, 1}, Caso{250110, 2}, Caso{250111, 2}, Caso{250112, 3}, Caso{250113, 2},
                          Caso{250201, 0}, Caso{241231, 0}}) {
        const CuentaDia d = CuentaReservasDia(c.dia);
        EXPECT_EQ(d.cantidad, c.cantidad) << c.dia;
        EXPECT_EQ(d.casillas, 4);
    }
}

TEST(LibroReservas, SiguienteReservaDelCliente) {
    RaizDatos raiz;
    std::vector<RegReserva> s;
    for (int k = 1; k <= 9; ++k) s.push_back(reserva(240100 + k, 240100 + k, (k == 3 || k == 9) ? 7 : (k == 5 ? 5 : 2)));
    s[3] = reserva(0, 0, 0); // slot 4 free
    grabaLibro(9, s);
    int pos = 0;
    EXPECT_EQ(SiguienteReservaCliente(7, pos), 3);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(SiguienteReservaCliente(7, pos), 9);
    EXPECT_EQ(pos, 0); // back to the start after slot N
    EXPECT_EQ(SiguienteReservaCliente(7, pos), 3);
    // The position is not tied to the customer: customer 5 (slot 5) is found from slot 4 on.
    EXPECT_EQ(SiguienteReservaCliente(5, pos), 5);
    EXPECT_EQ(SiguienteReservaCliente(5, pos), 0); // none after it: position back to 0
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(SiguienteReservaCliente(5, pos), 5);
    // No customer: nothing changes.
    pos = 6;
    EXPECT_EQ(SiguienteReservaCliente(0, pos), -1);
    EXPECT_EQ(SiguienteReservaCliente(-3, pos), -1);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(SiguienteReservaCliente(40000, pos), 0); // a number no slot holds
}

// A book larger than the block a scan reads at a time: the slots on both sides of each block edge,
// the last slot, and a header that promises more slots than the file holds.
TEST(LibroReservas, EscaneosSobreVariosBloques) {
    RaizDatos raiz;
    constexpr int Bloque = 8192, N = 2 * Bloque + 3;
    std::vector<RegReserva> s(N, reserva(240101, 240101, 1));
    const int marcadas[] = {1, Bloque, Bloque + 1, 2 * Bloque, 2 * Bloque + 1, N};
    for (int k : marcadas) s[size_t(k - 1)] = reserva(240301, 240302, 9);
    s[size_t(Bloque + 1)] = reserva(0, 0, 0);   // slot Bloque + 2 free
    s[size_t(N - 2)] = reserva(240301, 0, 4);    // slot N - 1: a start without an end
    grabaLibro(N, s);

    EXPECT_EQ(CuentaReservasDia(240301).cantidad, 6); // the open-ended slot spans no day
    EXPECT_EQ(CuentaReservasDia(240302).cantidad, 6);
    EXPECT_EQ(CuentaReservasDia(240101).cantidad, N - 8);
    const CuentaReservas c = Cant_Reservas();
    EXPECT_EQ(c.casillas, N);
    EXPECT_EQ(c.vivas, N - 2);

    int pos = 0;
    std::vector<int> vistas;
    for (int i = 0; i < 7; ++i) vistas.push_back(SiguienteReservaCliente(9, pos));
    EXPECT_EQ(vistas, (std::vector<int>{1, Bloque, Bloque + 1, 2 * Bloque, 2 * Bloque + 1, N, 1}));
    pos = Bloque + 2;
    EXPECT_EQ(SiguienteReservaCliente(4, pos), N - 1);

    const std::vector<RegReserva> todas = LeeCasillas();
    ASSERT_EQ(todas.size(), size_t(N));
    EXPECT_EQ(todas[size_t(N - 1)].Cliente, 9);
    EXPECT_TRUE(todas[size_t(Bloque + 1)].libre());

    // The header counts 100 more slots than the file holds: they read as never written.
    grabaLibro(N + 100, {});
    EXPECT_EQ(Cant_Reservas().vivas, N - 2);
    EXPECT_EQ(CuentaReservasDia(0).cantidad, 1); // only the free slot spans day 0
    EXPECT_EQ(LeeCasillas().size(), size_t(N));
}

TEST(LibroReservas, UnaLecturaEsperaElRegistroQueOtraEstacionRetiene) {
    RaizDatos raiz;
    grabaLibro(3, {reserva(240101, 240102, 1), reserva(240103, 240104, 1), reserva(240105, 240106, 2)});
    auto duenio = std::make_unique<QProcess>();
    const QString listo = raiz.host("listo");
    duenio->start(QString::fromUtf8(TARVELL_BIN_DIR) + "/helper_proc",
                  {"hold", raiz.dir.path(), "C:\\Kev\\reservas.dat", "86", "3", listo});
    ASSERT_TRUE(duenio->waitForStarted());
    ASSERT_TRUE(esperaHasta([&] { return QFileInfo::exists(listo); }));
    int pausas = 0;
    fijaPausaBloqueo([&] {
        if (++pausas == 3) {
            duenio->kill();
            duenio->waitForFinished();
        }
        QThread::msleep(1);
    });
    const CuentaReservas c = Cant_Reservas(); // slot 2 is record 3
    fijaPausaBloqueo({});
    EXPECT_GE(pausas, 3);
    EXPECT_EQ(c.vivas, 3);
}
