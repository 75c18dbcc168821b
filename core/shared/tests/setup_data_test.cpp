// The set-up script of a data folder: what it delivers, refreshes and never touches.
#include "support/rutas_prueba.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void escribe(const QString &ruta, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
ino_t nodo(const QString &ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_ino : 0;
}
QByteArray lee(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void prepara(const QString &construidos, const QString &raiz) {
    QProcess p;
    p.start("bash", {QString::fromUtf8(TARVELL_SOURCE_DIR) + "/scripts/setup-data.sh", construidos, raiz});
    // The bound only ends a hang: beside a full disk queue the script took over 20 s.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
} // namespace

TEST(PreparaDatos, RefrescaLoEntregadoYNoTocaLoDelOperador) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/construidos", raiz = dir.path() + "/raiz", kev = raiz + "/c/kev/";
    const std::pair<const char *, QByteArray> entregados[] = {
        {"dicterus.dat", "diccionario nuevo"}, {"ayuda.rsv", "ayuda nueva"}, {"ayuda.cal", "calculadora"},
        {"cl3$.dat", "claves entregadas"},     {"empresa.txt", "empresa entregada"}, {"cant_dec.dat", "2"},
    };
    for (const auto &[n, b] : entregados) escribe(src + "/" + n, b);
    escribe(src + "/stamp", "");

    // A folder in use: an older dictionary under an upper-case name, an old help file, the operator's
    // own files and the programs' data.
    escribe(raiz + "/c/KEVW.INI", "D:\\Datos\r\n1\r\n1\r\n1\r\n");
    escribe(kev + "DICTERUS.DAT", "diccionario viejo");
    escribe(kev + "ayuda.rsv", "ayuda vieja");
    escribe(kev + "ayuda.cal", "calculadora");
    escribe(kev + "empresa.txt", "Hotel del operador");
    escribe(kev + "CL4$.DAT", "claves del operador");
    escribe(kev + "cant_dec.dat", "0");
    escribe(kev + "reservas.dat", "reservas");
    const auto nodoCal = nodo(kev + "ayuda.cal");
    // A station that has the old dictionary open keeps reading it whole.
    const int abierto = ::open(QFile::encodeName(kev + "DICTERUS.DAT").constData(), O_RDONLY);
    ASSERT_GE(abierto, 0);

    prepara(src, raiz);

    EXPECT_EQ(lee(kev + "DICTERUS.DAT"), "diccionario nuevo");
    EXPECT_FALSE(QFileInfo::exists(kev + "dicterus.dat")); // the same file, not a second one
    EXPECT_EQ(lee(kev + "ayuda.rsv"), "ayuda nueva");
    EXPECT_EQ(nodo(kev + "ayuda.cal"), nodoCal); // the same: left alone
    char viejo[64] = {};
    EXPECT_EQ(::pread(abierto, viejo, sizeof viejo - 1, 0), 17);
    EXPECT_STREQ(viejo, "diccionario viejo");
    ::close(abierto);
    // What the operator and the programs own stays; what was missing is delivered.
    EXPECT_EQ(lee(raiz + "/c/KEVW.INI"), "D:\\Datos\r\n1\r\n1\r\n1\r\n");
    EXPECT_FALSE(QFileInfo::exists(raiz + "/c/kevw.ini"));
    EXPECT_EQ(lee(kev + "empresa.txt"), "Hotel del operador");
    EXPECT_EQ(lee(kev + "CL4$.DAT"), "claves del operador");
    EXPECT_EQ(lee(kev + "cant_dec.dat"), "0");
    EXPECT_EQ(lee(kev + "reservas.dat"), "reservas");
    EXPECT_EQ(lee(kev + "cl3$.dat"), "claves entregadas");
    EXPECT_FALSE(QFileInfo::exists(kev + "stamp"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(kev).entryList(QDir::Files | QDir::Hidden).filter(".entrega").size(), 0);

    // A fresh root gets everything and the default settings.
    const QString nueva = dir.path() + "/nueva";
    prepara(src, nueva);
    EXPECT_EQ(lee(nueva + "/c/kevw.ini"), "C:\\Kev\r\n1\r\n1\r\n1\r\n");
    for (const auto &[n, b] : entregados) EXPECT_EQ(lee(nueva + "/c/kev/" + n), b) << n;
}

// A new root is closed to other users; an existing one keeps the mode its owner gave it.
TEST(PreparaDatos, RaizNuevaSoloParaSuDuenio) {
    QTemporaryDir dir;
    const QString src = dir.path() + "/construidos";
    escribe(src + "/dicterus.dat", "diccionario");
    const auto modo = [](const QString &ruta) {
        struct stat st {};
        ::stat(QFile::encodeName(ruta).constData(), &st);
        return st.st_mode & 07777;
    };
    prepara(src, dir.path() + "/nueva/raiz");
    EXPECT_EQ(modo(dir.path() + "/nueva/raiz"), 0700u);
    EXPECT_EQ(lee(dir.path() + "/nueva/raiz/c/kev/dicterus.dat"), "diccionario");

    QDir().mkpath(dir.path() + "/compartida");
    ::chmod(QFile::encodeName(dir.path() + "/compartida").constData(), 02770);
    prepara(src, dir.path() + "/compartida");
    EXPECT_EQ(modo(dir.path() + "/compartida"), 02770u);
}
