// A viewer never outlives the program that started it, however that program ends, and holds none of its
// descriptors: real processes (a starter that starts the viewer as the reservation program does, the
// viewer with a scripted operator kept loading), the starter killed or its X display gone.
#include "support/rutas_prueba.h"
#include "support/fixture.h"
#include "support/x11_prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
QString binario(const char *nombre) { return QString::fromUtf8(TARVELL_BIN_DIR) + "/" + nombre; }

// Waits (bounded: a hang only) until the viewer's lock on 'vivo' is free, that is, until it has ended.
bool terminaAntesDe(const QString &vivo, int ms) {
    const int fd = ::open(QFile::encodeName(vivo).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QElapsedTimer t;
    t.start();
    bool libre = false;
    while (!(libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && t.elapsed() < ms) QThread::msleep(20);
    ::close(fd);
    return libre;
}

// What a process holds open: descriptor number -> what it points to.
std::map<int, QString> descriptores(qint64 pid) {
    std::map<int, QString> r;
    const QDir dir(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &n : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char destino[4096];
        const ssize_t largo = ::readlink(QFile::encodeName(dir.filePath(n)).constData(), destino, sizeof destino);
        if (largo > 0) r[n.toInt()] = QString::fromLocal8Bit(destino, largo);
    }
    return r;
}

enum class Fin { Matado, Pantalla };
struct Caso {
    const char *nombre;
    Fin fin;
    bool sordo; // the viewer does not end on SIGTERM (busy loading): it ends on its own a while later
};
} // namespace

TEST(VisorLigado, TerminaConQuienLoInicio) {
    const Caso casos[] = {
        {"starter killed, viewer loading", Fin::Matado, false},
        {"starter killed, viewer deaf to SIGTERM", Fin::Matado, true},
        {"display gone, viewer loading", Fin::Pantalla, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<ServidorX> x;
        if (c.fin == Fin::Pantalla) {
            if (!ServidorX::falta().isEmpty()) {
                std::printf("skipped case (%s): %s\n", c.nombre, qPrintable(ServidorX::falta()));
                continue;
            }
            x = std::make_unique<ServidorX>("800x600");
            ASSERT_TRUE(x->enMarcha()) << x->error().toStdString();
        }
        RaizTemporal raiz;
        const QString vivo = raiz.host("vivo"), inicios = raiz.host("inicios");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUNDE_VIVO", vivo);
        env.insert("LUNDE_INICIOS", inicios);
        env.insert("LUNDE_ANTES", raiz.host("nunca")); // never made: the viewer stays loading
        if (c.sordo) env.insert("LUNDE_SORDO", "1");
        if (x) {
            x->entorno(env);
            env.insert("QT_QPA_PLATFORM", "xcb");
        }
        QProcess inicia;
        inicia.setProcessEnvironment(env);
        inicia.setProcessChannelMode(QProcess::SeparateChannels);
        inicia.start(binario("visor_ligado_helper"), {raiz.dir.path(), binario("lunde_operador")});
        ASSERT_TRUE(inicia.waitForStarted(30000));
        QByteArray salida;
        QElapsedTimer t;
        t.start();
        while (!salida.contains("visor ") && t.elapsed() < 60000 && inicia.state() == QProcess::Running) {
            inicia.waitForReadyRead(200);
            salida += inicia.readAllStandardOutput();
        }
        const int suelto = salida.mid(salida.indexOf("suelto ") + 7).split('\n')[0].toInt();
        const qint64 visor = salida.mid(salida.indexOf("visor ") + 6).split('\n')[0].toLongLong();
        ASSERT_GT(visor, 0) << salida.toStdString() << inicia.readAllStandardError().toStdString();
        ASSERT_GT(suelto, 2);
        // The viewer has started (its number written, its lock taken).
        t.restart();
        while (!QFile(inicios).exists() && t.elapsed() < 60000) QThread::msleep(20);
        ASSERT_TRUE(QFile(inicios).exists());

        // It holds nothing of its starter's but the standard ones and its end of the link.
        const auto fds = descriptores(visor);
        EXPECT_FALSE(fds.count(suelto) && fds.at(suelto) == "/dev/null") << "the starter's loose descriptor went with it";
        ASSERT_EQ(fds.count(0), 1u);
        EXPECT_EQ(fds.at(0), "/dev/null");
        ASSERT_EQ(fds.count(3), 1u);
        EXPECT_TRUE(fds.at(3).startsWith("pipe:")) << fds.at(3).toStdString();
        for (const auto &[n, que] : fds) {
            if (n <= 3) continue;
            EXPECT_FALSE(que.startsWith("pipe:") || que.startsWith("socket:") || que == "/dev/null")
                << n << " -> " << que.toStdString();
        }
        // Still running while its starter runs.
        EXPECT_FALSE(terminaAntesDe(vivo, 300));

        if (c.fin == Fin::Matado) {
            inicia.kill(); // SIGKILL: nothing of the starter's own end runs
        } else {
            x.reset(); // the display goes; the starter loses its connection
        }
        ASSERT_TRUE(inicia.waitForFinished(60000));
        // Ends at once on its own signal handling, or after its grace when deaf to it: bounded either way.
        EXPECT_TRUE(terminaAntesDe(vivo, 60000)) << "the viewer outlived the program that started it";
        if (!terminaAntesDe(vivo, 0)) ::kill(pid_t(visor), SIGKILL);
    }
}
