/*
 * Tests the private per-process folders: creaCarpetaPrivada names one prefix-pid-suffix with mode
 * 0700, baseCarpetasPrivadas takes XDG_RUNTIME_DIR only when it names an existing absolute folder
 * and otherwise the system temp folder, and borraCarpetasHuerfanas removes only prefix folders
 * whose process no longer runs. The cleanup test builds a base with one entry for each case it
 * must keep or remove, then compares the listing afterwards.
 */
#include "platform/carpetas_privadas.h"

#include "support/estaciones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A file in each folder makes the cleanup remove non-empty folders; a failed ASSERT here ends only
// this helper, not the test.
void creaConArchivo(const QString &carpeta) {
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QFile f(carpeta + "/texto");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Cliente 1\r\n");
}
} // namespace

TEST(CarpetasPrivadas, SeHacenPrivadasConElNumeroDelProceso) {
    QTemporaryDir base;
    const QString c = creaCarpetaPrivada("tarvell", base.path());
    EXPECT_TRUE(QFileInfo(c).fileName().startsWith("tarvell-" + QString::number(::getpid()) + "-"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(c).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(CarpetasPrivadas, LaBaseEsLaDelUsuarioCuandoExiste) {
    QTemporaryDir runtime;
    // Saved and put back at the end: isNull tells unset from empty, and EXPECT failures do not
    // skip the restore.
    const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(baseCarpetasPrivadas(), QDir::cleanPath(runtime.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path() + "/no-existe"));
    EXPECT_EQ(baseCarpetasPrivadas(), QDir::tempPath());
    qputenv("XDG_RUNTIME_DIR", "relativa");
    EXPECT_EQ(baseCarpetasPrivadas(), QDir::tempPath());
    if (antes.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", antes);
}

TEST(CarpetasPrivadas, SoloSeBorranLasDeProgramasQueYaNoCorren) {
    QTemporaryDir base;
    const QString muerto = QString::number(pidTerminado());
    const QString b = base.path() + "/";
    creaConArchivo(b + "tarvell-" + muerto + "-AbCdEf");               // its program was killed
    creaConArchivo(b + "tarvell-" + QString::number(::getppid()) + "-QwErTy"); // a running program
    creaConArchivo(b + "tarvell-" + QString::number(::getpid()) + "-ZxCvBn");  // this program's own
    creaConArchivo(b + "lunde-" + muerto + "-AbCdEf");                 // another program's kind
    creaConArchivo(b + "tarvell-XXXXXX");                               // not a name of ours
    creaConArchivo(b + "destino");
    // Named like a dead program's folder, but a link must be left, and the folder it points to
    // keeps its file.
    ASSERT_TRUE(QFile::link(b + "destino", b + "tarvell-" + muerto + "-EnLace")); // a link is no folder of ours

    borraCarpetasHuerfanas("tarvell", base.path());

    // System lists links too, broken ones included.
    QStringList quedan = QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QStringList esperadas({"destino", "lunde-" + muerto + "-AbCdEf", "tarvell-" + muerto + "-EnLace",
                                   "tarvell-" + QString::number(::getppid()) + "-QwErTy",
                                   "tarvell-" + QString::number(::getpid()) + "-ZxCvBn", "tarvell-XXXXXX"});
    // Sorted so the comparison ignores listing order.
    quedan.sort();
    esperadas.sort();
    EXPECT_EQ(quedan, esperadas);
    EXPECT_TRUE(QFileInfo::exists(b + "destino/texto"));
}
