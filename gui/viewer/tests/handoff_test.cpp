// The two programs together: the main window's listings with a real viewer process (the built
// lunde, or the same viewer with a scripted operator), offscreen.
#include "support/rutas_prueba.h"
#include "customers/clientes.h"
#include "reservations/bookwriter.h"
#include "reservations/listados.h"
#include "reservations/listings.h"
#include "reservations/tests/tarvell_fixture.h"
#include "support/x11_prueba.h"
#include "platform/codec.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "viewer/handoff.h"
#include "viewer/listing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
class Traspaso : public TarvellPrueba {
protected:
    void SetUp() override {
        TarvellPrueba::SetUp();
        fijaProgramaVisor(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde_operador");
        qputenv("LUNDE_VIVO", QFile::encodeName(raiz.host("vivo")));
        // What the scripted viewer shows and says, where the test reads it after the viewer's own
        // exchange folder has gone with it.
        QDir().mkpath(raiz.host("vuelca"));
        qputenv("LUNDE_VUELCA", QFile::encodeName(raiz.host("vuelca")));
        // Whether a viewer was still open when the main window spoke.
        VentanaTarvell::mensaje = [this](const QString &t, TipoMensaje k, const QString &b) {
            mensajes.push_back({t, k, b});
            visorAbiertoAlAvisar.push_back(visorAbierto());
        };
    }
    std::vector<bool> visorAbiertoAlAvisar;
    // Whether a viewer holds its lock on "vivo" now (no wait).
    bool visorAbierto() {
        const int fd = ::open(QFile::encodeName(raiz.host("vivo")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (libre) ::flock(fd, LOCK_UN);
        ::close(fd);
        return !libre;
    }
    void TearDown() override {
        // A viewer still writes its own files after its answer: the data folder goes once it has ended,
        // and what waited for its end has run (the main window's notice goes to this test).
        EXPECT_TRUE(visorTerminado()) << "a viewer is still running";
        EXPECT_TRUE(esperaCorriendo([] { return finDeVisoresAtendido(); }));
        qunsetenv("LUNDE_INICIOS");
        qunsetenv("LUNDE_VIVO");
        qunsetenv("LUNDE_VUELCA");
        fijaProgramaVisor({});
        fijaManejadorModal({});
        qunsetenv("LUNDE_GUION");
        TarvellPrueba::TearDown();
    }
    // True once no viewer holds its lock on "vivo" (bounded wait).
    bool visorTerminado() {
        const int fd = ::open(QFile::encodeName(raiz.host("vivo")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool fin = esperaHasta([fd] { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; });
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return fin;
    }
    static bool finDeVisoresAtendido() {
        return PidVisor(CaminoVisor::Dia) == 0 && PidVisor(CaminoVisor::Periodo) == 0 &&
               PidVisor(CaminoVisor::Borrado) == 0;
    }
    // The deletion, then the end of its viewer and what the main window says after it.
    void borra(VentanaTarvell &w) {
        BorraReservas(w);
        EXPECT_TRUE(esperaCorriendo([] { return PidVisor(CaminoVisor::Borrado) == 0; }));
    }
    // The viewers started meanwhile, one process number a line (LUNDE_INICIOS).
    QStringList iniciados() {
        return QString::fromLatin1(lee(raiz.host("inicios"))).split('\n', Qt::SkipEmptyParts);
    }
    void cliente(int numero, const QString &nombre) {
        QByteArray r(LargoRegistroCliente, ' ');
        grabaCampo(r.data(), 25, nombre);
        ArchivoRegistros f("clientes.d2", LargoRegistroCliente);
        f.graba(numero, r);
    }
    // Asks for a deletion (BorraReservas) with a viewer that runs 'guion' once another station has
    // changed the slots 'cambiadas' (each by 'cambio'), which it does as soon as the main window waits
    // for the viewer.
    void borraConOtraEstacion(VentanaTarvell &w, const QString &guion, const std::vector<int> &cambiadas,
                              const std::function<void(RegReserva &)> &cambio, bool esperaFin = true) {
        const QString sigue = raiz.host("sigue");
        QFile::remove(sigue);
        qputenv("LUNDE_GUION", ("espera:" + sigue + ";" + guion).toUtf8());
        QTimer otraEstacion;
        QObject::connect(&otraEstacion, &QTimer::timeout, [&] {
            if (!VisorEsperando()) return;
            otraEstacion.stop();
            for (int k : cambiadas) {
                const RegReserva antes = LeeCasillas()[size_t(k - 1)];
                RegReserva cambiada = antes;
                cambio(cambiada);
                EXPECT_EQ(GrabaCasilla(k, antes, cambiada), ResultadoGrabacion::Grabada) << k;
            }
            raiz.escribe("sigue", "");
        });
        otraEstacion.start(1);
        if (esperaFin) borra(w);
        else BorraReservas(w);
    }
    static void cambiaNota(RegReserva &r) { r.Nota = "CAMBIADA"; }
    // A new round of a road: no messages or viewers started yet, the 20th of March marked, and a viewer
    // that answers "Fin" once the test has made "sigue".
    void nuevaVuelta(VentanaTarvell &w) {
        mensajes.clear();
        QFile::remove(raiz.host("inicios"));
        QFile::remove(raiz.host("sigue"));
        w.Seleccion.borra();
        w.Label11_Click(celda(20));
        qputenv("LUNDE_GUION", ("espera:" + raiz.host("sigue") + ";fin").toUtf8());
    }
    // Customers Ana (7) and Luis (9), and 11 slots: two bookings of Ana for the same dates, both
    // tables (4 and 11, other amounts): two lines with the same bytes, the first two reservation lines
    // of the deletion listing; Luis's at 6.
    std::vector<RegReserva> libroConGemelas() {
        cliente(7, "ANA");
        cliente(9, "LUIS");
        std::vector<RegReserva> libro(11);
        libro[3] = reserva(240401, 240403, 7);
        libro[3].Importe = 40;
        libro[3].HabMesa = 4;
        libro[10] = reserva(240401, 240403, 7);
        libro[10].Importe = 75;
        libro[10].HabMesa = 11;
        libro[5] = reserva(240405, 240406, 9);
        return libro;
    }
    // A customer as an older program left it: the name's bytes as they are, control characters too.
    void clienteCrudo(int numero, const QByteArray &nombre) {
        QByteArray r(LargoRegistroCliente, ' ');
        r.replace(0, nombre.size(), nombre);
        ArchivoRegistros f("clientes.d2", LargoRegistroCliente);
        f.graba(numero, r);
    }
    // The cell of a day of the first month shown (March 2024: the 1st is a Friday, cell 5).
    static int celda(int dia) { return 4 + dia; }
    static QByteArray lee(const QString &ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
} // namespace

TEST_F(Traspaso, ElegirUnaLineaCargaSuCasilla) {
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    std::vector<RegReserva> libro(7);
    for (int k : {2, 7}) libro[size_t(k - 1)] = reserva(240320, 240322, 7);
    libro[6].Nota = "SIETE";
    grabaLibro(7, libro);
    w.Label11_Click(celda(21));
    qputenv("LUNDE_GUION", "marca:| 7;boton");
    ListaDia(w);
    EXPECT_EQ(w.ReservaMostrada, 7);
    EXPECT_EQ(w.Text1[5]->text(), "SIETE");
    EXPECT_TRUE(w.Command4->isHidden());
    EXPECT_TRUE(lee(ArchivoIntercambio("ver")).endsWith("| 7\r\n"));
    EXPECT_EQ(w.Label6->text(), "2");
}

TEST_F(Traspaso, FinContestaNadaYNoCarga) {
    VentanaTarvell &w = abreSinClave();
    grabaLibro(1, {reserva(240320, 240322, 7)});
    w.Label11_Click(celda(20));
    qputenv("LUNDE_GUION", "fin");
    ListaDia(w);
    EXPECT_EQ(lee(ArchivoIntercambio("ver")), "nada\r\n");
    EXPECT_EQ(w.ReservaMostrada, 0);
}

TEST_F(Traspaso, BorraLasDosLineasMarcadasConDuplicados) {
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    cliente(9, "LUIS");
    std::vector<RegReserva> libro(11);
    libro[3] = reserva(240401, 240403, 7);  // slot 4
    libro[10] = reserva(240401, 240403, 7); // slot 11, the same line
    libro[5] = reserva(240405, 240406, 9);  // slot 6, kept
    grabaLibro(11, libro);
    // The viewer marks both equal lines, deletes and stays open until its "Fin".
    qputenv("LUNDE_GUION", "marca:ANA;boton;fin");
    borra(w);
    const std::vector<RegReserva> ahora = LeeCasillas();
    EXPECT_TRUE(ahora[3].libre());
    EXPECT_TRUE(ahora[10].libre());
    EXPECT_FALSE(ahora[5].libre());
    EXPECT_EQ(w.Label6->text(), "1");
    EXPECT_EQ(w.List2->count(), 0); // the keys stay beside the listing
    const QByteArray borra = lee(ArchivoIntercambio("borra"));
    EXPECT_EQ(borra.count("ANA"), 2);
    EXPECT_TRUE(mensajes.empty()); // everything marked was freed: no notice
}

TEST_F(Traspaso, BorradoAvisaCuantasMarcadasQuedaronComoEstaban) {
    // The viewer marks every line and deletes once another station has changed the notes of one or two
    // of them, which it does as soon as the main window waits for the viewer. The notice counts them,
    // in the singular for one.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    cliente(9, "LUIS");
    const std::vector<RegReserva> libro = {reserva(240401, 240403, 7), reserva(240405, 240406, 9),
                                           reserva(240407, 240408, 9)};
    struct Caso {
        std::vector<int> cambiadas;
        QString aviso;
    } casos[] = {
        {{1}, "1 de las reservas marcadas quedó como estaba: fue cambiada o borrada en otra estación después del "
              "listado."},
        {{1, 3}, "2 de las reservas marcadas quedaron como estaban: fueron cambiadas o borradas en otra estación "
                 "después del listado."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cambiadas.size());
        mensajes.clear();
        grabaLibro(3, libro);
        borraConOtraEstacion(w, "marca:ANA;marca:LUIS;boton;fin", c.cambiadas, cambiaNota);

        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k = 1; k <= 3; ++k) {
            const bool cambiada = std::find(c.cambiadas.begin(), c.cambiadas.end(), k) != c.cambiadas.end();
            EXPECT_EQ(ahora[size_t(k - 1)].libre(), !cambiada) << k; // a changed one is left as it was written
            if (cambiada) {
                EXPECT_EQ(QuitaBlancos(ahora[size_t(k - 1)].Nota), "CAMBIADA") << k;
            }
        }
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].tipo, MensajeAdvertencia);
        EXPECT_EQ(mensajes[0].texto, c.aviso);
        EXPECT_EQ(w.Label6->text(), QString::number(c.cambiadas.size())); // the live count after
        EXPECT_TRUE(visorTerminado());
    }
}

TEST_F(Traspaso, BorraLaGemelaMarcadaYNoLaOtra) {
    // Ana's table and room for the same dates: two lines that differ only by the type. The viewer marks
    // one of them; while it is open another station changes the note of one twin.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    const RegReserva mesa = reserva(240401, 240403, 7);
    RegReserva cuarto = mesa;
    cuarto.Tipo = 2;
    struct Caso {
        const char *marca;
        int cambiada;         // slot the other station changes (1 the table, 2 the room)
        int liberada;         // slot freed, 0 for none
        size_t avisos;
    } casos[] = {{"Hotel", 1, 2, 0}, {"Restaurante", 1, 0, 1}, {"Hotel", 0, 2, 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.marca) + " " + std::to_string(c.cambiada));
        mensajes.clear();
        grabaLibro(2, {mesa, cuarto});
        borraConOtraEstacion(w, QString("marca:") + c.marca + ";boton;fin",
                             c.cambiada > 0 ? std::vector<int>{c.cambiada} : std::vector<int>{}, cambiaNota);

        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(ahora[size_t(k - 1)].libre(), k == c.liberada) << k;
            EXPECT_EQ(QuitaBlancos(ahora[size_t(k - 1)].Nota), k == c.cambiada ? "CAMBIADA" : "NOTA") << k;
        }
        ASSERT_EQ(mensajes.size(), c.avisos);
        if (c.avisos > 0) {
            EXPECT_EQ(mensajes[0].texto, LeeDiccionario(TextoNoBorradaUna, 1).arg(1));
        }
        // The next round's viewer starts once this one has ended.
        EXPECT_TRUE(visorTerminado());
    }
}

TEST_F(Traspaso, BorraLaGemelaIdenticaMarcadaPorSuLugar) {
    // Two bookings of Ana for the same dates, both tables (4 and 11, other amounts): two lines with the
    // same bytes, the first two reservation lines of the listing. The viewer marks one of them alone,
    // in the listing's order or after sorting by the name (equal names then follow the text of their
    // places: the twin of slot 11 comes first); meanwhile another station may change a twin's amount.
    VentanaTarvell &w = abreSinClave();
    const std::vector<RegReserva> libro = libroConGemelas();
    struct Caso {
        const char *marca;
        int cambiada; // slot the other station changes, 0 for none
        int liberada; // slot freed, 0 for none
    } casos[] = {
        {"marcauna:2:ANA", 0, 11},           {"marcauna:1:ANA", 0, 4},
        {"marcauna:2:ANA", 11, 0},           {"marcauna:1:ANA", 11, 4},
        {"marcauna:2:ANA", 4, 11},           {"ordena:25:3;marcauna:1:ANA", 0, 11},
        {"ordena:25:3;marcauna:1:ANA", 11, 0}, {"ordena:25:3;marcauna:2:ANA", 11, 4},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.marca) + " " + std::to_string(c.cambiada));
        mensajes.clear();
        grabaLibro(11, libro);
        borraConOtraEstacion(w, QString(c.marca) + ";boton;fin",
                             c.cambiada > 0 ? std::vector<int>{c.cambiada} : std::vector<int>{},
                             [](RegReserva &r) { r.Importe += 1; });

        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k : {4, 6, 11}) EXPECT_EQ(ahora[size_t(k - 1)].libre(), k == c.liberada) << k;
        EXPECT_EQ(lee(ArchivoIntercambio("borra")).count("ANA"), 1);
        if (c.liberada == 0) {
            // The one line left is told of in the singular.
            ASSERT_EQ(mensajes.size(), 1u);
            EXPECT_EQ(mensajes[0].texto, LeeDiccionario(TextoNoBorradaUna, 1).arg(1));
            EXPECT_TRUE(mensajes[0].texto.startsWith("1 de las reservas marcadas quedó como estaba"));
        } else {
            EXPECT_TRUE(mensajes.empty());
        }
        EXPECT_TRUE(visorTerminado());
    }
}

TEST_F(Traspaso, VisorQueNoPuedeDarLosLugaresNoEntregaNada) {
    // The viewer cannot write the places of the marked rows (a folder stands where they go): it writes
    // no borra either and says that nothing was handed over; the main window frees nothing, whichever
    // twin was marked, and has nothing to tell.
    VentanaTarvell &w = abreSinClave();
    const std::vector<RegReserva> libro = libroConGemelas();
    for (const char *marca : {"marcauna:1:ANA", "marcauna:2:ANA", "marca:ANA"}) {
        SCOPED_TRACE(marca);
        mensajes.clear();
        grabaLibro(11, libro);
        qputenv("LUNDE_GUION", QByteArray("sinlugares;") + marca + ";boton;vuelca;fin");
        borra(w);
        const std::vector<RegReserva> ahora = LeeCasillas();
        ASSERT_EQ(ahora.size(), libro.size());
        for (size_t k = 0; k < libro.size(); ++k) EXPECT_TRUE(MismaReserva(ahora[k], libro[k])) << k + 1;
        EXPECT_EQ(lee(ArchivoIntercambio("borra")), "");
        EXPECT_TRUE(mensajes.empty());
        // One red message: the error and that nothing was handed over.
        const QStringList dichos = LeeRespuesta(raiz.host("vuelca/mensajes"));
        ASSERT_EQ(dichos.size(), 1);
        EXPECT_TRUE(dichos[0].startsWith(MensUsu::colorDe(MensajeError).name() + "|")) << dichos[0].toStdString();
        EXPECT_TRUE(dichos[0].endsWith("~~" + LeeDiccionario(TextoNadaEntregado, 1))) << dichos[0].toStdString();
        EXPECT_TRUE(visorTerminado());
    }
}

TEST_F(Traspaso, BorradoSinLugaresDejaLasGemelasYAvisaUnaVez) {
    // The viewer's rows have no place in the listing (the lines on show were replaced by the same
    // texts): borra comes without places. Two bookings of Ana with the same line (4 and 11), one of
    // them marked, are both left; Luis's two other lines are marked, and one of them is changed at
    // another station meanwhile. One notice tells of both.
    VentanaTarvell &w = abreSinClave();
    std::vector<RegReserva> libro = libroConGemelas();
    libro[7] = reserva(240407, 240409, 9);
    for (const char *marca : {"marcauna:1:ANA", "marcauna:2:ANA"}) {
        SCOPED_TRACE(marca);
        mensajes.clear();
        grabaLibro(11, libro);
        borraConOtraEstacion(w, QString("sinposiciones;") + marca + ";marca:LUIS;boton;fin", {8}, cambiaNota);
        const std::vector<RegReserva> ahora = LeeCasillas();
        for (int k : {4, 6, 8, 11}) EXPECT_EQ(ahora[size_t(k - 1)].libre(), k == 6) << k;
        EXPECT_EQ(lee(ArchivoIntercambio(ArchivoFilasBorra)), "");
        EXPECT_EQ(lee(ArchivoIntercambio("borra")).count("ANA"), 1);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].tipo, MensajeAdvertencia);
        EXPECT_EQ(mensajes[0].texto, LeeDiccionario(TextoNoBorradaUna, 1).arg(1) + "\r\n\r\n" +
                                         LeeDiccionario(TextoGemelaUna, 1).arg(1));
        // Said once the operator has left the viewer, not over the viewer's own box.
        EXPECT_FALSE(visorAbiertoAlAvisar.back());
        EXPECT_TRUE(visorTerminado());
    }
}

TEST_F(Traspaso, GemelasTrasUnaFilaConControlSeBorranPorSuFila) {
    // Lopez's name holds a CR, an LF or a NUL (an older record); after his line, Ana's two bookings
    // with the same bytes (slots 4 and 11), then Luis's. Lopez's line is one row; the twin marked is
    // the one freed, in the listing's order and sorted by the name (equal names follow the text of their
    // places: 10 before 11); Lopez's own booking is freed when marked.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    cliente(9, "LUIS");
    std::vector<RegReserva> libro(11);
    libro[0] = reserva(240401, 240403, 5);
    libro[3] = reserva(240401, 240403, 7);
    libro[10] = reserva(240401, 240403, 7);
    libro[5] = reserva(240405, 240406, 9);
    const struct Caso {
        const char *marca;
        int liberada;
    } casos[] = {{"marcauna:1:ANA", 4}, {"marcauna:2:ANA", 11}, {"ordena:25:3;marcauna:1:ANA", 4},
                 {"ordena:25:3;marcauna:2:ANA", 11}, {"marca:LOPEZ", 1}};
    for (const char control : {'\r', '\n', '\0'}) {
        clienteCrudo(5, QByteArray("LOPEZ") + control + "MARIA");
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.marca) + " " + std::to_string(int(control)));
            mensajes.clear();
            grabaLibro(11, libro);
            qputenv("LUNDE_GUION", QByteArray(c.marca) + ";vuelca;boton;fin");
            borra(w);
            const std::vector<RegReserva> ahora = LeeCasillas();
            for (int k : {1, 4, 6, 11}) EXPECT_EQ(ahora[size_t(k - 1)].libre(), k == c.liberada) << k;
            EXPECT_TRUE(mensajes.empty());
            // What the viewer showed: Lopez's line whole, with a blank for the control character.
            const QByteArray lista = lee(raiz.host("vuelca/lista"));
            EXPECT_EQ(lista.count("LOPEZ MARIA"), 1) << lista.toStdString();
            EXPECT_EQ(lista.count('\r'), lista.count("\r\n"));
            EXPECT_EQ(lista.count('\n'), lista.count("\r\n"));
            EXPECT_TRUE(visorTerminado());
        }
    }
}

TEST_F(Traspaso, ElegirLaFilaDeUnNombreConControlCargaSuCasilla) {
    // Lopez's name holds a CR; slot 10 is another booking. His line chosen in the day listing is his
    // booking (slot 3), never the number its start date begins with.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    for (const char control : {'\r', '\n', '\0', '\x1b'}) {
        SCOPED_TRACE(int(control));
        clienteCrudo(5, QByteArray("LOPEZ") + control + "MARIA");
        std::vector<RegReserva> libro(10);
        libro[2] = reserva(240310, 240312, 5);
        libro[2].Nota = "LOPEZ";
        libro[9] = reserva(240301, 240305, 7);
        libro[9].Nota = "DIEZ";
        grabaLibro(10, libro);
        w.Seleccion.borra();
        w.Label11_Click(celda(11));
        qputenv("LUNDE_GUION", "marcauna:1:LOPEZ;boton");
        ListaDia(w);
        EXPECT_EQ(w.ReservaMostrada, 3);
        EXPECT_EQ(w.Text1[5]->text(), "LOPEZ");
        EXPECT_TRUE(lee(ArchivoIntercambio("ver")).endsWith("| 3\r\n"));
        EXPECT_TRUE(visorTerminado());
    }
}

TEST_F(Traspaso, ListadoSeMuestraConElVisorReal) {
    fijaProgramaVisor({});
    EXPECT_EQ(ProgramaVisor(), QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde");
    EscribeTexto({"uno", "dos"});
    const qint64 pid = IniciaVisor({}, EstadoVisor::Maximizada, "-");
    ASSERT_GT(pid, 0);
    // A shown listing is not waited for: the viewer stays until the operator closes it.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) dejaCorrerVentanas();
    EXPECT_EQ(::kill(pid_t(pid), 0), 0);
    ::kill(pid_t(pid), SIGKILL);
}

TEST_F(Traspaso, VisorMuertoTerminaLaEspera) {
    fijaProgramaVisor({});
    EscribeTexto({"uno"});
    const QString ver = ArchivoIntercambio("ver");
    GrabaRespuesta(ver, {});
    const qint64 pid = IniciaVisor("ver", EstadoVisor::Maximizada, "-");
    ASSERT_GT(pid, 0);
    QTimer::singleShot(200, [pid] { ::kill(pid_t(pid), SIGKILL); });
    EsperaRespuesta(ver, pid); // returns: the end of the process ended the wait
    EXPECT_EQ(LargoRespuesta(ver), 0);
}

TEST_F(Traspaso, VisorQueNoArrancaNoEspera) {
    fijaProgramaVisor(raiz.host("no-existe/lunde"));
    std::vector<QString> rojos;
    fijaManejadorModal([&](QDialog *d) {
        if (auto *m = qobject_cast<MensUsu *>(d)) rojos.push_back(m->mensaje());
        return 0;
    });
    EXPECT_EQ(EligeRenglon(), "nada");
    EXPECT_TRUE(EligeBorrados().lineas.isEmpty());
    EXPECT_EQ(rojos.size(), 2u);
    EXPECT_FALSE(MuestraListado(EstadoVisor::Normal, {}));
}

TEST_F(Traspaso, SegundoPedidoDuranteLaEsperaSeRechaza) {
    EscribeTexto({"uno"});
    QString interior = "sin correr";
    bool esperabaDentro = false;
    // The first viewer answers "nada" only after a second request, made while it waits, was refused.
    const QString rechazado = raiz.host("rechazado");
    qputenv("LUNDE_GUION", "espera:" + rechazado.toLocal8Bit() + ";fin");
    QTimer::singleShot(0, [&] {
        esperabaDentro = VisorEsperando();
        interior = EligeRenglon();
        raiz.escribe("rechazado", "");
    });
    EXPECT_EQ(EligeRenglon(), "nada");
    EXPECT_TRUE(esperabaDentro);
    EXPECT_EQ(interior, "nada");
    EXPECT_FALSE(VisorEsperando());
}

TEST_F(Traspaso, CadaPedidoMuestraLoQuePidio) {
    // Each road asked again while its viewer is open (the day and deletion roads inside their wait for
    // its answer). The period report for another range starts a viewer of its own with that listing,
    // beside the first; a road that waits for an answer starts none while one waits: the operator is
    // told which listing waits (offscreen no viewer can be told to be still starting). Once the viewers
    // have ended, each road starts one again.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    grabaLibro(2, {reserva(240320, 240322, 7), reserva(240321, 240323, 7)});
    qputenv("LUNDE_INICIOS", QFile::encodeName(raiz.host("inicios")));
    const struct {
        const char *nombre;
        CaminoVisor camino;
        void (*pide)(VentanaTarvell &);
        int dice; // what the second request says; 0: it starts a viewer
    } caminos[] = {{"día", CaminoVisor::Dia, ListaDia, TextoEsperaDia},
                   {"período", CaminoVisor::Periodo, ListaPeriodo, 0},
                   {"borrar", CaminoVisor::Borrado, BorraReservas, TextoEsperaBorrado}};
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const auto &c : caminos) {
            SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(vuelta));
            nuevaVuelta(w);
            size_t avisosDentro = 0;
            qint64 visorDentro = 0, segundo = 0;
            QByteArray textoPrimero;
            bool pedido = false;
            QTimer otraVez;
            QObject::connect(&otraVez, &QTimer::timeout, [&] {
                if (PidVisor(c.camino) == 0) return;
                otraVez.stop();
                visorDentro = PidVisor(c.camino);
                textoPrimero = lee(ArchivoIntercambio("texto"));
                // Another range: the 21st alone (the report cleared the first one).
                w.Seleccion.borra();
                w.Label11_Click(celda(21));
                c.pide(w); // asked again while it runs
                avisosDentro = mensajes.size();
                segundo = PidVisor(c.camino);
                raiz.escribe("sigue", "");
                pedido = true;
            });
            otraVez.start(1);
            c.pide(w);
            ASSERT_TRUE(esperaCorriendo([&] { return pedido && PidVisor(c.camino) == 0; }));
            EXPECT_GT(visorDentro, 0);
            if (c.dice) {
                EXPECT_EQ(segundo, visorDentro);
                EXPECT_EQ(iniciados().size(), 1) << iniciados().join(' ').toStdString();
                ASSERT_EQ(avisosDentro, 1u);
                EXPECT_EQ(mensajes[0].texto, LeeDiccionario(c.dice, 1));
                EXPECT_EQ(mensajes[0].tipo, MensajeAviso);
            } else {
                EXPECT_NE(segundo, visorDentro);
                EXPECT_EQ(iniciados().size(), 2) << iniciados().join(' ').toStdString();
                EXPECT_EQ(avisosDentro, 0u);
                // Each its own listing: the first for the 20th, the second for the 21st.
                EXPECT_TRUE(textoPrimero.contains("20/03/24 - 20/03/24")) << textoPrimero.left(200).toStdString();
                EXPECT_TRUE(lee(ArchivoIntercambio("texto")).contains("21/03/24 - 21/03/24"));
            }
            EXPECT_TRUE(visorTerminado());
        }
}

TEST_F(Traspaso, ElOtroBotonDiceQueListadoEsperaRespuesta) {
    // While the day listing's viewer waits for the operator's choice, "Borrar" starts no viewer and says
    // that the day listing waits; while the deletion's viewer waits for the marked lines, the day listing
    // lists nothing and says that the deletion's listing waits. The road's own button then brings its
    // viewer forward (here, offscreen, says it is open). Once the viewer has left, nothing was loaded or
    // freed, and the refused road goes on as before.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    grabaLibro(1, {reserva(240320, 240322, 7)});
    qputenv("LUNDE_INICIOS", QFile::encodeName(raiz.host("inicios")));
    const struct {
        const char *nombre;
        CaminoVisor camino;
        QPushButton *boton, *otro;
        int espera; // what the other button says
    } caminos[] = {{"día", CaminoVisor::Dia, w.Command11, w.Command16, TextoEsperaDia},
                   {"borrar", CaminoVisor::Borrado, w.Command16, w.Command11, TextoEsperaBorrado}};
    for (const auto &c : caminos) {
        SCOPED_TRACE(c.nombre);
        nuevaVuelta(w);
        std::vector<MensajeVisto> dichos, propios;
        bool esperaba = false;
        qint64 visor = 0;
        QTimer otraVez;
        QObject::connect(&otraVez, &QTimer::timeout, [&] {
            if (PidVisor(c.camino) == 0 || !VisorEsperando()) return;
            otraVez.stop();
            visor = PidVisor(c.camino);
            c.otro->click();
            dichos = mensajes;
            mensajes.clear();
            c.boton->click();
            propios = mensajes;
            esperaba = VisorEsperando();
            raiz.escribe("sigue", "");
        });
        otraVez.start(1);
        c.boton->click();
        ASSERT_TRUE(esperaCorriendo([&] { return visor != 0 && PidVisor(c.camino) == 0; }));
        EXPECT_TRUE(esperaba);
        ASSERT_EQ(dichos.size(), 1u);
        EXPECT_EQ(dichos[0].texto, LeeDiccionario(c.espera, 1));
        EXPECT_EQ(dichos[0].tipo, MensajeAviso);
        ASSERT_EQ(propios.size(), 1u); // its own button: the same wait
        EXPECT_EQ(propios[0].texto, LeeDiccionario(c.espera, 1));
        EXPECT_EQ(iniciados().size(), 1) << iniciados().join(' ').toStdString();
        EXPECT_EQ(w.ReservaMostrada, 0);
        EXPECT_FALSE(LeeCasillas()[0].libre());
        EXPECT_TRUE(visorTerminado());
    }
    // The wait over, the day listing lists again: Ana's line chosen loads her booking.
    mensajes.clear();
    w.Label11_Click(celda(21));
    qputenv("LUNDE_GUION", "marca:ANA;boton");
    w.Command11->click();
    EXPECT_EQ(w.ReservaMostrada, 1);
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(Traspaso, ElAvisoRealSeCierraCuandoSuVisorTermina) {
    // The real notice box, shown over the wait for the day listing's answer (as the operator sees it, with
    // the empty first line it gets on showing): the viewer it speaks of ends, the box closes by itself,
    // the wait ends, and no "Continue" is left standing to take the next click.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    grabaLibro(1, {reserva(240320, 240322, 7)});
    nuevaVuelta(w);
    VentanaTarvell::mensaje = nullptr;
    bool mostrado = false;
    QString dicho;
    QTimer otraVez, fin;
    QObject::connect(&fin, &QTimer::timeout, [&] {
        if (!ventanaExiste<MensUsu>() || !ventana<MensUsu>().isVisible()) return;
        mostrado = true;
        dicho = ventana<MensUsu>().mensaje();
        fin.stop();
        raiz.escribe("sigue", ""); // the viewer ends
    });
    QObject::connect(&otraVez, &QTimer::timeout, [&] {
        if (PidVisor(CaminoVisor::Dia) == 0 || !VisorEsperando()) return;
        otraVez.stop();
        fin.start(10);
        w.Command11->click(); // the same button again: the notice, until its viewer ends
    });
    otraVez.start(1);
    // Bound: a box that never closes by itself is closed here, and the check below fails.
    QTimer guardia;
    guardia.setSingleShot(true);
    bool cerradoAqui = false;
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        if (!ventanaExiste<MensUsu>() || !ventana<MensUsu>().isVisible()) return;
        cerradoAqui = true;
        ventana<MensUsu>().Command1->click();
    });
    guardia.start(30000);
    w.Command11->click();
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(dicho, "\r\n" + LeeDiccionario(TextoEsperaDia, 1));
    EXPECT_FALSE(cerradoAqui) << "the notice stayed after its viewer ended";
    EXPECT_FALSE(ventanaExiste<MensUsu>() && ventana<MensUsu>().isVisible());
    EXPECT_TRUE(esperaCorriendo([] { return PidVisor(CaminoVisor::Dia) == 0; }));
}

TEST_F(Traspaso, OtroMensajeEnLaVentanaDelAvisoNoEsSuRespuesta) {
    // The notice about the waiting day listing, then another message shown in the same message window
    // while it is up (as a print's message comes, modal): the notice is known by its showing, not by its
    // text. When the viewer ends, the other message stays on screen until the operator answers it, also
    // when it says the very words of the notice.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    grabaLibro(1, {reserva(240320, 240322, 7)});
    VentanaTarvell::mensaje = nullptr;
    const QString textoAviso = LeeDiccionario(TextoEsperaDia, 1);
    for (const QString &otro : {QStringLiteral("La impresora no responde."), textoAviso}) {
        SCOPED_TRACE(otro.toStdString());
        nuevaVuelta(w);
        VentanaTarvell::mensaje = nullptr;
        enum { Espera, Aviso, Otro, Hecho } paso = Espera;
        bool avisoVisto = false, otroTrasFin = false;
        QString dicho;
        quint64 vezAviso = 0;
        QTimer mira, dentro;
        QObject::connect(&mira, &QTimer::timeout, [&] {
            switch (paso) {
            case Espera: // the day listing waits: "Borrar" shows the notice
                if (PidVisor(CaminoVisor::Dia) == 0 || !VisorEsperando()) return;
                paso = Aviso;
                w.Command16->click();
                return;
            case Aviso: // the notice up: another message over it, in the same window, with a loop of its own
                if (!ventanaExiste<MensUsu>() || !ventana<MensUsu>().isVisible()) return;
                avisoVisto = ventana<MensUsu>().mensaje() == "\r\n" + textoAviso;
                vezAviso = ventana<MensUsu>().vez();
                paso = Otro;
                dentro.start(5);
                raiz.escribe("sigue", ""); // the viewer ends while the other message is up
                MuestraMensaje(otro, MensajeAdvertencia);
                paso = Hecho; // closed by the operator below, or (a fault) with the notice's viewer
                return;
            case Otro:
            case Hecho:
                return;
            }
        });
        // Inside the other message's loop (a timer never runs inside its own handler): the wait ends, and
        // the message stays.
        QObject::connect(&dentro, &QTimer::timeout, [&] {
            // The viewer's end is handled here; the request's wait ends once this loop has.
            if (paso != Otro || PidVisor(CaminoVisor::Dia) != 0) return;
            otroTrasFin = ventana<MensUsu>().isVisible() && ventana<MensUsu>().vez() != vezAviso;
            dicho = ventana<MensUsu>().mensaje();
            dentro.stop();
            if (ventana<MensUsu>().isVisible()) ventana<MensUsu>().Command1->click(); // the operator answers
        });
        mira.start(5);
        w.Command11->click();
        EXPECT_TRUE(esperaCorriendo([&] { return paso == Hecho && !VisorEsperando(); }));
        mira.stop();
        dentro.stop();
        EXPECT_TRUE(avisoVisto);
        EXPECT_TRUE(otroTrasFin) << "the other message was closed with the notice's viewer";
        EXPECT_EQ(dicho.startsWith("\r\n") ? dicho.mid(2) : dicho, otro); // without the box's own first line
        EXPECT_FALSE(ventana<MensUsu>().isVisible());
    }
}

TEST_F(Traspaso, BorradoQueDejaLineasNoDetieneLaVentana) {
    // Ana's line and Luis's marked and deleted while another station changes Ana's: Luis's slot is
    // freed and Ana's left. While the viewer stays open after its answer, the main window's count is the
    // live one, its day listing answers, a second deletion starts a new listing; the notice of the line left
    // comes once the operator has left the viewer.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    cliente(9, "LUIS");
    grabaLibro(2, {reserva(240320, 240322, 7), reserva(240405, 240406, 9)});
    qputenv("LUNDE_INICIOS", QFile::encodeName(raiz.host("inicios")));
    const QString cierra = raiz.host("cierra");
    borraConOtraEstacion(w, "marca:ANA;marca:LUIS;boton;espera:" + cierra + ";fin", {1}, cambiaNota, false);
    EXPECT_TRUE(LeeCasillas()[1].libre());
    EXPECT_FALSE(LeeCasillas()[0].libre());
    EXPECT_TRUE(visorAbierto());
    EXPECT_NE(PidVisor(CaminoVisor::Borrado), 0);
    EXPECT_EQ(w.Label6->text(), "1");
    EXPECT_TRUE(mensajes.empty());

    // The day listing: Ana's line chosen loads her booking.
    w.Label11_Click(celda(21));
    qputenv("LUNDE_GUION", "marca:ANA;boton");
    ListaDia(w);
    EXPECT_EQ(w.ReservaMostrada, 1);
    EXPECT_TRUE(mensajes.empty());
    // Deleting again after the answer: a new listing in a viewer of its own (left here with "Fin"),
    // beside the first, which still shows the lines it handed over.
    qputenv("LUNDE_GUION", "fin");
    BorraReservas(w);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(iniciados().size(), 3);
    EXPECT_FALSE(LeeCasillas()[0].libre());

    // The day listing's viewer ends after its answer; then the operator leaves the deletion's.
    EXPECT_TRUE(esperaCorriendo([] { return PidVisor(CaminoVisor::Dia) == 0; }));
    raiz.escribe("cierra", "");
    ASSERT_TRUE(esperaCorriendo([&] { return mensajes.size() == 1; }));
    EXPECT_EQ(mensajes[0].tipo, MensajeAdvertencia);
    EXPECT_EQ(mensajes[0].texto, LeeDiccionario(TextoNoBorradaUna, 1).arg(1));
    EXPECT_FALSE(visorAbiertoAlAvisar.back());
}

TEST_F(Traspaso, FinTerminaLosVisoresAbiertos) {
    // The deletion's viewer open after its answer and the period listing's viewer: the main window's
    // "Fin" ends both.
    VentanaTarvell &w = abreSinClave();
    cliente(7, "ANA");
    cliente(9, "LUIS");
    grabaLibro(2, {reserva(240320, 240322, 7), reserva(240405, 240406, 9)});
    const QString nunca = raiz.host("nunca");
    qputenv("LUNDE_GUION", ("marca:LUIS;boton;espera:" + nunca).toUtf8());
    BorraReservas(w);
    w.Label11_Click(celda(20));
    qputenv("LUNDE_GUION", ("espera:" + nunca).toUtf8());
    ListaPeriodo(w);
    const qint64 borrado = PidVisor(CaminoVisor::Borrado), periodo = PidVisor(CaminoVisor::Periodo);
    ASSERT_GT(borrado, 0);
    ASSERT_GT(periodo, 0);
    EXPECT_TRUE(visorAbierto());
    EXPECT_THROW(w.Command2_Click(), FinPrograma);
    EXPECT_TRUE(visorTerminado());
    EXPECT_TRUE(esperaCorriendo([] { return finDeVisoresAtendido(); }));
}

TEST(LineaDeComandosVisor, TextosDelDiccionarioSinVer) {
    RaizTemporal raiz;
    for (int idioma = 1; idioma <= 4; ++idioma)
        for (int n : {2081, 3010, 3031}) {
            const QString t = LeeDiccionario(n, idioma);
            EXPECT_FALSE(t.isEmpty()) << n;
            EXPECT_FALSE(t.contains("ver")) << n << " " << idioma;
            EXPECT_FALSE(t.contains(',')) << n; // the delete message starts after the first comma
        }
}
