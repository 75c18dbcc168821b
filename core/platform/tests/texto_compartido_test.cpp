// Text files the program makes or rewrites whole, in a folder the stations share, under a umask that
// shuts out the group (077): a new one takes the folder's group and is group-writable; a rewritten one
// keeps its mode and group. The writer is a child process, as the umask is the whole process's.
#include "platform/paths.h"
#include "platform/textfile.h"
#include "products/directories.h"
#include "reservations/tests/datos_prueba.h"
#include "support/estaciones.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct stat estado(const QString &host) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(host).constData(), &st), 0) << host.toStdString();
    return st;
}

void conUmask077(const std::function<void()> &trabajo) {
    const int e = enEstaciones(1, [&](int) {
        ::umask(077);
        trabajo();
        return 0;
    })[0];
    ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 0) << e;
}
} // namespace

TEST(TextoCompartido, NuevoDelGrupoDeLaCarpetaYReescritoComoEstaba) {
    // As root any group may be given; as another user only this user's own, and the test says so.
    const gid_t grupoCarpeta = ::geteuid() == 0 ? 4242 : ::getegid();
    const gid_t grupoArchivo = ::geteuid() == 0 ? 4343 : ::getegid();
    {
        RaizDatos raiz;
        ASSERT_EQ(::chown(QFile::encodeName(raiz.host("c/kev")).constData(), uid_t(-1), grupoCarpeta), 0);
        conUmask077([] { CargaDirectorios(); });
        const struct stat st = estado(raiz.host("c/kev/compdato.dat"));
        EXPECT_EQ(st.st_mode & 0777, 0660u);
        EXPECT_EQ(st.st_gid, grupoCarpeta);
        EXPECT_EQ(raiz.lee("c/kev/compdato.dat"), QByteArray("c:\\kev\\\r\n").repeated(8));
    }
    // Three lines of eight: rewritten whole (a temporary file renamed over it), mode and group kept.
    for (const mode_t modo : {mode_t(0664), mode_t(0640), mode_t(0666)}) {
        RaizDatos raiz;
        raiz.escribe("c/kev/compdato.dat", "D:\\Menu\\\r\n\r\nC:\\Mesas\\\r\n");
        const QByteArray h = QFile::encodeName(raiz.host("c/kev/compdato.dat"));
        ASSERT_EQ(::chown(h.constData(), uid_t(-1), grupoArchivo), 0);
        ASSERT_EQ(::chmod(h.constData(), modo), 0);
        const ino_t antes = estado(raiz.host("c/kev/compdato.dat")).st_ino;
        conUmask077([] { CargaDirectorios(); });
        const struct stat st = estado(raiz.host("c/kev/compdato.dat"));
        EXPECT_NE(st.st_ino, antes) << "not rewritten";
        EXPECT_EQ(st.st_mode & 0777, modo);
        EXPECT_EQ(st.st_gid, grupoArchivo);
        EXPECT_EQ(raiz.lee("c/kev/compdato.dat").count("\r\n"), 8);
    }
    // Any text file made by appending to a missing one, and one appended to keeps its mode.
    {
        RaizDatos raiz;
        ASSERT_EQ(::chown(QFile::encodeName(raiz.host("c/kev")).constData(), uid_t(-1), grupoCarpeta), 0);
        raiz.escribe("c/kev/viejo.txt", "a\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(raiz.host("c/kev/viejo.txt")).constData(), 0640), 0);
        conUmask077([] {
            agregaLineas("C:\\Kev\\nuevo.txt", {"uno"});
            agregaLineas("C:\\Kev\\viejo.txt", {"b"});
        });
        const struct stat st = estado(raiz.host("c/kev/nuevo.txt"));
        EXPECT_EQ(st.st_mode & 0777, 0660u);
        EXPECT_EQ(st.st_gid, grupoCarpeta);
        EXPECT_EQ(raiz.lee("c/kev/nuevo.txt"), "uno\r\n");
        EXPECT_EQ(estado(raiz.host("c/kev/viejo.txt")).st_mode & 0777, 0640u);
        EXPECT_EQ(raiz.lee("c/kev/viejo.txt"), "a\r\nb\r\n");
    }
}
