#include "support/rutas_prueba.h"
#include "platform/errors.h"
#include "platform/recordfile.h"
#include "support/disco.h"
#include "support/fixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {
QString ayudante() { return QString::fromUtf8(TARVELL_BIN_DIR) + "/helper_proc"; }

// Starts a second station that holds a record's lock, and waits until it holds it.
std::unique_ptr<QProcess> retiene(const RaizTemporal &raiz, const QString &ruta, int largo, int registro) {
    auto p = std::make_unique<QProcess>();
    const QString listo = raiz.host("listo-" + QString::number(registro));
    QFile::remove(listo);
    p->start(ayudante(), {"hold", raiz.dir.path(), ruta, QString::number(largo), QString::number(registro), listo});
    EXPECT_TRUE(p->waitForStarted());
    EXPECT_TRUE(esperaHasta([&] { return QFileInfo::exists(listo); }));
    return p;
}

int error70(ArchivoRegistros &f, int registro) {
    try {
        f.bloquea(registro);
        f.desbloquea(registro);
        return 0;
    } catch (const ErrorSistema &e) {
        return e.numero();
    }
}
} // namespace

TEST(ArchivoRegistros, RegistrosEnSuLugarYLecturaPasadoElFin) {
    RaizTemporal raiz;
    {
        ArchivoRegistros f("C:\\Kev\\prueba.dat", 4);
        EXPECT_EQ(f.largoArchivo(), 0); // created empty
        EXPECT_EQ(f.lee(7), QByteArray(4, '\0'));
        f.graba(3, QByteArray("abcd"));
        EXPECT_EQ(f.largoArchivo(), 12);
        f.grabaValor(1, 2.5f);
        EXPECT_FLOAT_EQ(f.leeValor(1), 2.5f);
        EXPECT_FLOAT_EQ(f.leeValor(99), 0.0f);
        EXPECT_EQ(f.cantidadRegistros(), 3);
    }
    const QByteArray b = raiz.lee("c/kev/prueba.dat");
    EXPECT_EQ(b.mid(8, 4), QByteArray("abcd"));
    EXPECT_EQ(b.mid(4, 4), QByteArray(4, '\0'));
}

// A range ending before its start locks its first record, not the records in front of it.
TEST(ArchivoRegistros, RangoAlReves) {
    RaizTemporal raiz;
    ArchivoRegistros a("C:\\Kev\\x.dat", 10), b("C:\\Kev\\x.dat", 10);
    a.bloqueaRango(3, 0);
    EXPECT_EQ(error70(b, 3), ErrPermiso);
    EXPECT_EQ(error70(b, 1), 0);
    EXPECT_EQ(error70(b, 2), 0);
    a.desbloqueaRango(3, 0);
    EXPECT_EQ(error70(b, 3), 0);
    a.bloqueaRango(1, 0); // an empty file's scan
    EXPECT_EQ(error70(b, 1), ErrPermiso);
    a.desbloqueaRango(1, 0);
    EXPECT_EQ(error70(b, 1), 0);
}

TEST(ArchivoRegistros, DosAperturasDelMismoProcesoSeExcluyen) {
    RaizTemporal raiz;
    ArchivoRegistros a("C:\\Kev\\x.dat", 10), b("c:\\kev\\X.DAT", 10);
    a.bloquea(2);
    EXPECT_EQ(error70(b, 2), ErrPermiso);
    EXPECT_EQ(error70(b, 1), 0); // the neighbours stay free
    EXPECT_EQ(error70(b, 3), 0);
    a.desbloquea(2);
    EXPECT_EQ(error70(b, 2), 0);
    {
        RegistroBloqueado rango(a, 1, 5);
        EXPECT_EQ(error70(b, 4), ErrPermiso);
    }
    EXPECT_EQ(error70(b, 4), 0);
}

TEST(ArchivoRegistros, OtraEstacionEsperaYSigueAlLiberarse) {
    RaizTemporal raiz;
    {
        ArchivoRegistros f("C:\\Kev\\r.dat", 86);
        f.graba(2, QByteArray(86, 'Z'));
    }
    auto duenio = retiene(raiz, "C:\\Kev\\r.dat", 86, 2);
    QProcess espera;
    espera.start(ayudante(), {"wait", raiz.dir.path(), "C:\\Kev\\r.dat", "86", "2"});
    ASSERT_TRUE(espera.waitForStarted());
    ASSERT_EQ(lineaDe(espera), QByteArray("espera")); // found the record held
    EXPECT_EQ(espera.state(), QProcess::Running);      // and still waits on it
    duenio->kill();                                    // a killed holder's lock is gone at once
    duenio->waitForFinished();
    ASSERT_TRUE(espera.waitForFinished(120000));
    EXPECT_EQ(espera.exitCode(), 0);
    EXPECT_EQ(espera.readAllStandardOutput().trimmed(), QByteArray("90")); // 'Z'
}

TEST(ArchivoRegistros, EsperaEnEsteProcesoDejandoCorrerLaPausa) {
    RaizTemporal raiz;
    auto duenio = retiene(raiz, "C:\\Kev\\r.dat", 4, 1);
    ArchivoRegistros f("C:\\Kev\\r.dat", 4);
    EXPECT_EQ(error70(f, 1), ErrPermiso);
    int pausas = 0;
    fijaPausaBloqueo([&] {
        if (++pausas == 3) {
            duenio->kill();
            duenio->waitForFinished();
        }
        QThread::msleep(1);
    });
    {
        RegistroBloqueado b(f, 1);
        f.grabaValor(1, 5);
    }
    fijaPausaBloqueo({});
    EXPECT_GE(pausas, 3);
    EXPECT_FLOAT_EQ(f.leeValor(1), 5.0f);
}

TEST(ArchivoRegistros, VariasEstacionesSumanSinPerderNinguna) {
    RaizTemporal raiz;
    constexpr int N = 4, M = 250;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < N; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(ayudante(), {"add", raiz.dir.path(), "C:\\Kev\\constant.dat", "1", QString::number(M)});
        ps.push_back(std::move(p));
    }
    for (auto &p : ps) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    ArchivoRegistros f("C:\\Kev\\constant.dat", 4);
    EXPECT_FLOAT_EQ(f.leeValor(1), float(N * M));
}

TEST(ArchivoRegistros, ErroresDeApertura) {
    RaizTemporal raiz;
    try {
        ArchivoRegistros f("C:\\NoHay\\x.dat", 4);
        FAIL();
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrRutaNoEncontrada);
    }
    try {
        ArchivoRegistros f("C:\\Kev", 4); // a folder
        FAIL();
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrAccesoRuta);
    }
}

TEST(ArchivoRegistros, UnaEscrituraQueNoTomaNadaEsDiscoLleno) {
    RaizTemporal raiz;
    ArchivoRegistros f("C:\\Kev\\r.dat", 8);
    // The device takes part of the record, then nothing: error 61 instead of asking for ever.
    int llamadas = 0;
    fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
        if (++llamadas > 1) return llamadas > 50 ? -1 : 0;
        return ::pwrite(fd, p, n / 2, pos);
    });
    const int error = numeroDeError([&] { f.grabaValor(1, 3); });
    fijaEscrituraDisco({});
    EXPECT_EQ(error, ErrDiscoLleno);
    EXPECT_EQ(llamadas, 2);
    f.grabaValor(1, 4); // the real device again
    EXPECT_FLOAT_EQ(f.leeValor(1), 4.0f);
}

TEST(ArchivoRegistros, UnaEsperaLargaMuestraElAvisoHastaQueTermina) {
    RaizTemporal raiz;
    ajustes(); // the data directory is current
    auto duenio = retiene(raiz, "C:\\Kev\\reservas.dat", 86, 1);
    ArchivoRegistros f("reservas.dat", 86);
    std::vector<std::pair<QString, bool>> avisos;
    QElapsedTimer reloj;
    qint64 alMostrar = -1;
    fijaRetrasoAvisoBloqueo(150);
    fijaAvisoBloqueo([&](const QString &ruta, bool visible) {
        avisos.push_back({ruta, visible});
        if (visible) {
            alMostrar = reloj.elapsed();
            duenio->kill(); // the other station lets go once the notice is up
            duenio->waitForFinished();
        }
    });
    reloj.start();
    {
        RegistroBloqueado b(f, 1);
        // The notice is gone by the time the record is ours.
        ASSERT_EQ(avisos.size(), 2u);
    }
    fijaAvisoBloqueo({});
    fijaRetrasoAvisoBloqueo(-1);
    EXPECT_EQ(avisos[0], std::make_pair(QString("reservas.dat"), true));
    EXPECT_EQ(avisos[1], std::make_pair(QString("reservas.dat"), false));
    EXPECT_GE(alMostrar, 140); // not before the delay (a little tolerance for the two clocks)
}

TEST(ArchivoRegistros, UnaEsperaCortaNoMuestraAviso) {
    RaizTemporal raiz;
    ajustes(); // the data directory is current
    auto duenio = retiene(raiz, "C:\\Kev\\reservas.dat", 86, 1);
    ArchivoRegistros f("reservas.dat", 86);
    int avisos = 0, pausas = 0;
    // The notice's delay is far longer than the few tries below take, however slow the machine.
    fijaRetrasoAvisoBloqueo(600000);
    fijaAvisoBloqueo([&](const QString &, bool) { ++avisos; });
    fijaPausaBloqueo([&] {
        if (++pausas == 3) {
            duenio->kill();
            duenio->waitForFinished();
        }
    });
    { RegistroBloqueado b(f, 1); }
    fijaPausaBloqueo({});
    fijaAvisoBloqueo({});
    fijaRetrasoAvisoBloqueo(-1);
    EXPECT_GE(pausas, 3);
    EXPECT_EQ(avisos, 0);
}

// A failed write leaves the file as it was, wherever the record lies against the end of the file and
// whichever step fails: the reservation of space (which has already lengthened the file part-way) or
// the write (half of the record taken, then the disk full).
TEST(ArchivoRegistros, EscrituraFallidaDejaElArchivoComoEstaba) {
    struct Caso {
        const char *nombre;
        int registro;
    };
    // A file of 2.5 records of 8 bytes.
    const Caso casos[] = {{"inside", 2}, {"over the end", 3}, {"past the end", 4}, {"far past the end", 9}};
    for (const Caso &c : casos) {
        for (int paso = 1; paso <= 2; ++paso) {
            RaizTemporal raiz;
            const QByteArray antes = "AAAAAAAABBBBBBBBCCCC";
            raiz.escribe("c/kev/r.dat", antes);
            ArchivoRegistros f("C:\\Kev\\r.dat", 8);
            int error;
            bool fallo;
            {
                DiscoQueFalla disco(paso);
                error = numeroDeError([&] { f.graba(c.registro, QByteArray("12345678")); });
                fallo = disco.fallo();
            }
            if (!fallo) continue; // a write inside the file reserves nothing: it has one step
            EXPECT_EQ(error, ErrDiscoLleno) << c.nombre << " step " << paso;
            EXPECT_EQ(raiz.lee("c/kev/r.dat"), antes) << c.nombre << " step " << paso;
            f.graba(c.registro, QByteArray("12345678"));
            EXPECT_EQ(f.lee(c.registro), "12345678") << c.nombre;
        }
    }
}

// Another station appended behind the record while its write was failing: the undo blanks the new
// record (a never-written one) instead of cutting the file and the other station's record with it.
TEST(ArchivoRegistros, DeshacerNoCortaLoQueOtraEstacionAgrego) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/r.dat", "AAAAAAAA");
    ArchivoRegistros f("C:\\Kev\\r.dat", 8);
    ArchivoRegistros otra("C:\\Kev\\r.dat", 8);
    bool primera = true;
    fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
        if (!primera) return ::pwrite(fd, p, n, pos); // the other station's write
        primera = false;
        otra.graba(3, QByteArray("CCCCCCCC"));
        ::pwrite(fd, p, n / 2, pos);
        errno = ENOSPC;
        return -1;
    });
    EXPECT_EQ(numeroDeError([&] { f.graba(2, QByteArray("BBBBBBBB")); }), ErrDiscoLleno);
    fijaEscrituraDisco({});
    EXPECT_EQ(raiz.lee("c/kev/r.dat"), QByteArray("AAAAAAAA") + QByteArray(8, '\0') + "CCCCCCCC");
}

// A copy taken before a step puts back both the bytes and the length.
TEST(ArchivoRegistros, CopiaRestauraBytesYLargo) {
    RaizTemporal raiz;
    raiz.escribe("c/kev/r.dat", "AAAAAAAABBBB");
    ArchivoRegistros f("C:\\Kev\\r.dat", 8);
    {
        Deshacer d;
        d.guarda(f, 2);
        d.guarda(f, 1);
        f.graba(2, QByteArray("22222222"));
        f.graba(1, QByteArray("11111111"));
        // Not listo(): the save ends by an error.
    }
    EXPECT_EQ(raiz.lee("c/kev/r.dat"), "AAAAAAAABBBB");
    {
        Deshacer d;
        d.guarda(f, 6);
        f.graba(6, QByteArray("66666666"));
        d.listo();
    }
    EXPECT_EQ(f.lee(6), "66666666");
}
