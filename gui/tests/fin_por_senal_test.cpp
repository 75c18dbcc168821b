// Both programs end normally on the signals of a logout, kill and Ctrl+C: the exchange folder goes
// with Tarvell, the viewer runs its unload step, and a later start removes what a killed program left.
#include "support/rutas_prueba.h"
#include "support/estaciones.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Waits for a condition; the deadline only catches a hang.
template <typename F> bool espera(F condicion) {
    // Polls every 10 ms; gives up and returns false once more than 60000 ms have passed without
    // the condition holding.
    QElapsedTimer t;
    t.start();
    while (!condicion()) {
        if (t.elapsed() > 60000) return false;
        QThread::msleep(10);
    }
    return true;
}

// Names only, not paths, of the subfolders of 'base' that match a wildcard such as
// "tarvell-1234-*"; "." and ".." are left out.
QStringList carpetas(const QString &base, const QString &patron) {
    return QDir(base).entryList({patron}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// ASSERT_TRUE in a void helper returns from this helper only, so a caller goes on after a failed
// mkpath or open.
void creaCarpeta(const QString &c) {
    ASSERT_TRUE(QDir().mkpath(c));
    QFile f(c + "/texto");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Cliente 1\r\n");
}

// Each test gets a new temporary tree; 'dir' is declared before 'raiz' and 'runtime' so that it
// exists when their initialisers read its path.
struct Entorno {
    QTemporaryDir dir;
    QString raiz = dir.path() + "/datos", runtime = dir.path() + "/run";
    Entorno() {
        QDir().mkpath(runtime);
        // Owner-only access (read, write, execute) on the runtime folder.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess p;
        // EXPECT rather than ASSERT: a fatal assertion cannot return from a constructor.
        p.start("bash", {QString::fromUtf8(TARVELL_SOURCE_DIR) + "/scripts/setup-data.sh", QString::fromUtf8(TARVELL_DATA_OUT), raiz});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    // Children see the test's data root and runtime folder, and run offscreen so no display is
    // needed.
    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TARVELL_ROOT", raiz);
        e.insert("XDG_RUNTIME_DIR", runtime);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        return e;
    }
};

const int Senales[] = {SIGTERM, SIGINT, SIGHUP};
} // namespace

class FinPorSenal : public ::testing::TestWithParam<int> {};

TEST_P(FinPorSenal, TarvellTerminaYSuCarpetaDeIntercambioSeVa) {
    Entorno e;
    // Two leftover folders: one named with pidTerminado()'s pid must be removed at start, and one
    // named with this test's own, running pid must be kept.
    const QString muerta = e.runtime + "/tarvell-" + QString::number(pidTerminado()) + "-AbCdEf";
    const QString viva = e.runtime + "/tarvell-" + QString::number(::getpid()) + "-QwErTy";
    creaCarpeta(muerta);
    creaCarpeta(viva);

    QProcess tarvell;
    tarvell.setProcessEnvironment(e.env());
    tarvell.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/tarvell", {});
    ASSERT_TRUE(tarvell.waitForStarted(60000));
    // Wildcard for the folder the started program makes with its own process id.
    const QString propia = "tarvell-" + QString::number(tarvell.processId()) + "-*";
    // At its start it removes what a killed program left and makes its own folder; then it waits at the
    // password prompt.
    ASSERT_TRUE(espera([&] { return !QFileInfo::exists(muerta) && !carpetas(e.runtime, propia).isEmpty(); }))
        << tarvell.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(viva + "/texto"));

    ::kill(pid_t(tarvell.processId()), GetParam());
    // NormalExit with code 0 shows the signal was handled, not left to kill the process.
    ASSERT_TRUE(tarvell.waitForFinished(60000));
    EXPECT_EQ(tarvell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvell.exitCode(), 0);
    // The program's own folder is gone; the other live folder is untouched.
    EXPECT_TRUE(carpetas(e.runtime, propia).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(viva + "/texto"));
}

TEST_P(FinPorSenal, LundeCorreSuDescargaYBorraLasCarpetasQueQuedaron) {
    Entorno e;
    const QString intercambio = e.dir.path() + "/intercambio";
    QDir().mkpath(intercambio);
    QFile t(intercambio + "/texto");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("Listado\r\nLinea 1\r\n");
    t.close();
    const QString muerta = e.runtime + "/lunde-" + QString::number(pidTerminado()) + "-AbCdEf";
    creaCarpeta(muerta);
    const QString kev = e.raiz + "/c/kev";

    QProcess lunde;
    QProcessEnvironment env = e.env();
    env.insert("TARVELL_INTERCAMBIO", intercambio);
    lunde.setProcessEnvironment(env);
    lunde.setWorkingDirectory(kev);
    lunde.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde", {});
    ASSERT_TRUE(lunde.waitForStarted(60000));
    // The dead folder's removal shows lunde got through its start before the signal is sent.
    ASSERT_TRUE(espera([&] { return !QFileInfo::exists(muerta); })) << lunde.readAllStandardError().toStdString();

    ::kill(pid_t(lunde.processId()), GetParam());
    ASSERT_TRUE(lunde.waitForFinished(60000));
    EXPECT_EQ(lunde.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lunde.exitCode(), 0);
    // The unload step wrote the name of the printed listing (none).
    EXPECT_TRUE(QFileInfo::exists(kev + "/lunde-r"));
}

// Test names end in TERM, INT or HUP; any other signal value would be named HUP.
INSTANTIATE_TEST_SUITE_P(Senales, FinPorSenal, ::testing::ValuesIn(Senales),
                         [](const auto &i) { return std::string(i.param == SIGTERM ? "TERM" : i.param == SIGINT ? "INT" : "HUP"); });
