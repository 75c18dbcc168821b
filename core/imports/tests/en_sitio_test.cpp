// The files an import reads and writes in place: the space it reserves past a short file's end goes
// back when it fails or is undone, and what is not a plain file under its own name (a pipe in place of
// can_pl.d2, a link in place of the base) is refused and named before anything is opened or written, by
// the import and by the station that finishes it.
// Stations are real processes.
#include "customers/clientes.h"
#include "imports/reescritura.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "products/product.h"
#include "reservations/counters.h"
#include "shared/dictionary.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString nombreDeFd(int fd) { return QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget(); }

// The bytes a file takes on the disk.
qint64 ocupa(const QString &host) {
    struct stat st;
    return ::stat(QFile::encodeName(host).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// Every plain file of drive C with its bytes, and what kind of thing stands under every other name:
// never opened, so that a pipe is not waited on.
std::map<QString, QByteArray> sinAbrir(const RaizDatos &raiz) {
    std::map<QString, QByteArray> m;
    QDirIterator it(raiz.host("c"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) continue;
        QByteArray v = S_ISREG(st.st_mode) ? QByteArray() : QByteArray("kind ") + QByteArray::number(st.st_mode & S_IFMT);
        if (S_ISREG(st.st_mode)) {
            QFile f(ruta);
            if (f.open(QIODevice::ReadOnly)) v = f.readAll();
        }
        m[ruta] = v;
    }
    return m;
}

QString textoDe(int numero, const QStringList &rutas) {
    QString t = LeeDiccionario(numero, 1);
    for (int i = 0; i < rutas.size(); ++i) t.replace("%" + QString::number(i + 1), Rutas::absoluta(rutas[i]));
    return t;
}
} // namespace

// A base of ten customers (2,750 bytes) that the import reserves to its full length in place (about 9 MB)
// before its commit: killed once the count's space is reserved, the next station's undo gives the
// space back; failing there on a full disk, the import gives it back itself. The base keeps its bytes.
TEST(ReservaEnSitio, LaImportacionFallidaODeshechaDevuelveElEspacio) {
    for (bool muere : {true, false}) {
        SCOPED_TRACE(muere ? "killed, undone by the next station" : "failed on a full disk");
        RaizDatos raiz;
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("c/kev/evc3.dat", "venta");
        DirClientes();
        const QString base = raiz.host("c/kev/clientes.d2");
        const QByteArray vieja = raiz.lee("c/kev/clientes.d2");
        const qint64 antes = ocupa(base);
        qint64 reservado = 0;
        const int e = enEstaciones(1, [&](int) {
            fijaReservaDisco([&](int fd, off_t desde, off_t largo, bool conservando) -> int {
                if (conservando && nombreDeFd(fd).endsWith("/constant.dat")) {
                    if (muere) _exit(DiscoQueMuere::Codigo);
                    return ENOSPC;
                }
                return ::fallocate(fd, conservando ? FALLOC_FL_KEEP_SIZE : 0, desde, largo) == 0 ? 0 : errno;
            });
            try {
                importaClientes();
            } catch (const ErrorSistema &x) {
                return x.numero() == ErrDiscoLleno ? 6 : 5;
            }
            return 7;
        })[0];
        ASSERT_TRUE(WIFEXITED(e)) << e;
        ASSERT_EQ(WEXITSTATUS(e), muere ? DiscoQueMuere::Codigo : 6);
        if (muere) {
            reservado = ocupa(base);
            EXPECT_GT(reservado, 1024 * 1024) << "the kill came after the base's reservation";
            ASSERT_EQ(enEstaciones(1, [](int) {
                          LeeCliente(1);
                          return 0;
                      })[0],
                      0);
        }
        EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), vieja);
        EXPECT_LE(ocupa(base), std::max<qint64>(antes, 64 * 1024)) << "reserved " << reservado;
        EXPECT_EQ(sobrantes(raiz), QStringList());
        EXPECT_EQ(raiz.lee("c/kev/evc3.dat"), "venta");
    }
}

// A pipe in place of can_pl.d2 (menu import), a folder in place of the count, a link in place of the base
// (customer import): refused at once with the text that names it, never waited on, nothing changed.
TEST(ArchivoEnSitio, LoQueNoEsUnArchivoComunSeNombra) {
    const struct {
        const char *caso;
        bool menu;
        const char *nombre;
        int texto;
        std::function<void(RaizDatos &, const QByteArray &host)> planta;
    } casos[] = {
        {"a pipe for can_pl.d2", true, "c/kev/can_pl.d2", TextoNoEsArchivo,
         [](RaizDatos &, const QByteArray &h) {
             ::unlink(h.constData());
             ASSERT_EQ(::mkfifo(h.constData(), 0660), 0);
         }},
        {"a folder for the count", false, "c/kev/constant.dat", TextoNoEsArchivo,
         [](RaizDatos &, const QByteArray &h) {
             ::unlink(h.constData());
             ASSERT_EQ(::mkdir(h.constData(), 0770), 0);
         }},
        {"a link for the base", false, "c/kev/clientes.d2", TextoEnlaceEnSitio,
         [](RaizDatos &raiz, const QByteArray &h) {
             raiz.escribe("c/kev/clientes.real", raiz.lee("c/kev/clientes.d2"));
             ::unlink(h.constData());
             ASSERT_EQ(::symlink("clientes.real", h.constData()), 0);
         }},
    };
    for (const auto &c : casos) {
        RaizDatos raiz;
        menuImportable(raiz);
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/evc3.dat", "venta");
        DirClientes();
        c.planta(raiz, QFile::encodeName(raiz.host(c.nombre)));
        const auto antes = sinAbrir(raiz);
        const QString salida = raiz.host("dicho");
        const int e = enEstaciones(1, [&](int) {
            ::alarm(30); // a wait on the pipe ends the station with SIGALRM, and the test says so
            return anotaDicho(salida, [&] { c.menu ? importaMenu() : importaClientes(); });
        })[0];
        ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 0) << c.caso << ": " << e;
        const DichoEstacion d = leeDicho(salida);
        EXPECT_EQ(d.numero, ErrAccesoRuta) << c.caso << ": " << d.texto.toStdString();
        const QString primero = c.menu ? Rutas::directorioActual() + "\\menu.dat" : rutaClientes();
        EXPECT_EQ(d.texto.toUpper(), textoDe(c.texto, {primero, Rutas::directorioActual() + "\\" + QFileInfo(c.nombre).fileName()}).toUpper())
            << c.caso;
        EXPECT_TRUE(sinAbrir(raiz) == antes) << c.caso;
    }
}

// The menu import killed after its commit, as it writes menu.dat or can_pl.d2 in place; then a pipe
// stands in place of can_pl.d2, alone or held open by another process that has written into it. The
// station that finishes the import refuses at once with the text that names the pipe and says the
// marker stays, never opens it (the other process's bytes are still in it) and changes nothing. Its
// advice followed literally (the pipe moved away), or the file put back as the kill left it, the next
// station finishes: the new menu, whole. Case k takes the runs k, k + 4 of the eight.
class UnaTuberiaTrasElCompromiso : public testing::TestWithParam<int> {};

TEST_P(UnaTuberiaTrasElCompromiso, SeNombraAlTerminar) {
    const auto nuevo = [] {
        RaizDatos raiz;
        menuImportable(raiz);
        DirClientes();
        importaMenu();
        return todo(raiz);
    }();
    int vez = 0;
    for (const char *cortado : {"menu.dat", "can_pl.d2"})
        for (bool abierta : {false, true})
            for (bool repuesto : {false, true}) {
                if (!enTramo(vez++, GetParam(), 4)) continue;
                const std::string caso = std::string("killed writing ") + cortado + (abierta ? ", the pipe held open" : "") +
                                         (repuesto ? ", the file put back" : ", the pipe moved away");
                RaizDatos raiz;
                menuImportable(raiz);
                DirClientes();
                mataAlEscribir(importaMenu, cortado);
                ASSERT_FALSE(HasFatalFailure()) << caso;
                ASSERT_TRUE(raiz.lee("c/kev/menu.dat.imp").startsWith("C\n")) << caso;
                const QByteArray tuberia = QFile::encodeName(raiz.host("c/kev/can_pl.d2"));
                const QByteArray dejado = raiz.lee("c/kev/can_pl.d2");
                ASSERT_EQ(::unlink(tuberia.constData()), 0);
                ASSERT_EQ(::mkfifo(tuberia.constData(), 0660), 0);
                // The other process: it writes into the pipe, says so, and at the word reads back what is
                // still in it.
                Tubo listo, fin;
                pid_t otro = -1;
                if (abierta) {
                    otro = ::fork();
                    ASSERT_GE(otro, 0);
                    if (otro == 0) {
                        const int fd = ::open(tuberia.constData(), O_RDWR | O_CLOEXEC);
                        if (fd < 0 || ::write(fd, "venta\n", 6) != 6) _exit(2);
                        listo.dice('1');
                        fin.oye();
                        ::fcntl(fd, F_SETFL, O_NONBLOCK);
                        char b[16] = {};
                        _exit(::read(fd, b, sizeof b) == 6 && std::memcmp(b, "venta\n", 6) == 0 ? 0 : 3);
                    }
                    ASSERT_EQ(listo.oye(), '1') << caso;
                }
                const auto antes = sinAbrir(raiz);
                const QString salida = raiz.host("dicho");
                const int e = enEstaciones(1, [&](int) {
                    ::alarm(30); // a wait on the pipe ends the station with SIGALRM, and the test says so
                    return anotaDicho(salida, [] { LeeCantProductos(); });
                })[0];
                if (abierta) {
                    fin.dice('1');
                    int estado = 0;
                    ASSERT_EQ(::waitpid(otro, &estado, 0), otro);
                    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << caso << ": the pipe was read, " << estado;
                }
                ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 0) << caso << ": " << e;
                const DichoEstacion d = leeDicho(salida);
                EXPECT_EQ(d.numero, ErrAccesoRuta) << caso << ": " << d.texto.toStdString();
                EXPECT_EQ(d.texto.toUpper(), textoDe(TextoNoEsArchivoComprometida, {Rutas::directorioActual() + "\\menu.dat",
                                                                                     Rutas::directorioActual() + "\\can_pl.d2",
                                                                                     Rutas::directorioActual() + "\\menu.dat.imp"})
                                                 .toUpper())
                    << caso;
                EXPECT_TRUE(d.avisos.isEmpty()) << caso;
                EXPECT_TRUE(sinAbrir(raiz) == antes) << caso;

                if (repuesto) {
                    // The file put back as the kill left it.
                    ASSERT_EQ(::unlink(tuberia.constData()), 0);
                    raiz.escribe("c/kev/can_pl.d2", dejado);
                } else {
                    // As the text says: moved away; the finish makes the file anew from the working folder.
                    ASSERT_EQ(::rename(tuberia.constData(), QFile::encodeName(raiz.host("aparte")).constData()), 0);
                }
                const int sigue = enEstaciones(1, [&](int) { return anotaDicho(salida, [] { LeeCantProductos(); }); })[0];
                ASSERT_TRUE(WIFEXITED(sigue) && WEXITSTATUS(sigue) == 0) << caso;
                const DichoEstacion t = leeDicho(salida);
                EXPECT_EQ(t.numero, 0) << caso << ": " << t.texto.toStdString();
                EXPECT_EQ(t.avisos, QList<FinReescritura>{FinReescritura::Terminada}) << caso;
                EXPECT_TRUE(todo(raiz) == nuevo) << caso << ": left " << sobrantes(raiz).join(' ').toStdString();
            }
}
INSTANTIATE_TEST_SUITE_P(ArchivoEnSitio, UnaTuberiaTrasElCompromiso, testing::Range(0, 4), nombreTramoDeCasos<4>);

// The customer import killed after its commit as it writes the base in place; then a link or a pipe
// stands in place of the base or of the count. The station that finishes refuses with the text that
// names it and says the marker stays, and changes nothing. Its advice followed literally, the next
// station finishes: the new base, whole. The base is written whole from the working folder once the
// object is moved away; the count holds other records, so the text asks for the file itself back.
// Each case is one of the four.
class UnEnlaceOLaCuentaTrasElCompromiso : public testing::TestWithParam<int> {};

TEST_P(UnEnlaceOLaCuentaTrasElCompromiso, SeSiguen) {
    const auto prepara = [](RaizDatos &raiz) {
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("c/kev/evc3.dat", "venta");
        DirClientes();
    };
    const auto nuevo = [&] {
        RaizDatos raiz;
        prepara(raiz);
        importaClientes();
        return todo(raiz);
    }();
    const struct {
        const char *caso;
        const char *nombre;
        bool enlace;
        int texto;
    } casos[] = {
        {"a link for the base", "clientes.d2", true, TextoEnlaceComprometida},
        {"a pipe for the base", "clientes.d2", false, TextoNoEsArchivoComprometida},
        {"a link for the count", "constant.dat", true, TextoEnlaceCuentaComprometida},
        {"a pipe for the count", "constant.dat", false, TextoNoEsCuentaComprometida},
    };
    for (const auto &c : casos) {
        if (!enTramo(int(&c - casos), GetParam(), 4)) continue;
        RaizDatos raiz;
        prepara(raiz);
        mataAlEscribir(importaClientes, "clientes.d2");
        ASSERT_FALSE(HasFatalFailure()) << c.caso;
        ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("C\n")) << c.caso;
        const QString rel = QString("c/kev/") + c.nombre;
        const QByteArray enSitio = QFile::encodeName(raiz.host(rel));
        const QByteArray fuera = QFile::encodeName(raiz.host(QString("fuera/") + c.nombre));
        const QByteArray dejado = raiz.lee(rel);
        if (c.enlace) {
            raiz.escribe(QString("fuera/") + c.nombre, dejado);
            ASSERT_EQ(::unlink(enSitio.constData()), 0);
            ASSERT_EQ(::symlink(fuera.constData(), enSitio.constData()), 0);
        } else {
            ASSERT_EQ(::unlink(enSitio.constData()), 0);
            ASSERT_EQ(::mkfifo(enSitio.constData(), 0660), 0);
        }
        const auto antes = sinAbrir(raiz);
        const QString salida = raiz.host("dicho");
        const int e = enEstaciones(1, [&](int) {
            ::alarm(30); // a wait on the pipe ends the station with SIGALRM, and the test says so
            return anotaDicho(salida, [] { LeeCliente(1); });
        })[0];
        ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 0) << c.caso << ": " << e;
        const DichoEstacion d = leeDicho(salida);
        EXPECT_EQ(d.numero, ErrAccesoRuta) << c.caso << ": " << d.texto.toStdString();
        EXPECT_EQ(d.texto.toUpper(),
                  textoDe(c.texto, {rutaClientes(), Rutas::directorioActual() + "\\" + c.nombre, rutaClientes() + ".imp"}).toUpper())
            << c.caso;
        EXPECT_TRUE(d.avisos.isEmpty()) << c.caso;
        EXPECT_TRUE(sinAbrir(raiz) == antes) << c.caso;
        EXPECT_EQ(raiz.lee(QString("fuera/") + c.nombre), c.enlace ? dejado : QByteArray()) << c.caso << ": followed";

        // As the text says.
        const QByteArray aparte = QFile::encodeName(raiz.host("aparte"));
        if (QByteArray(c.nombre) == "clientes.d2") {
            ASSERT_EQ(::rename(enSitio.constData(), aparte.constData()), 0) << c.caso; // moved away
        } else if (c.enlace) {
            ASSERT_EQ(::rename(fuera.constData(), enSitio.constData()), 0) << c.caso; // the file in place of the link
        } else {
            ASSERT_EQ(::rename(enSitio.constData(), aparte.constData()), 0) << c.caso; // the file put back
            raiz.escribe(rel, dejado);
        }
        const int sigue = enEstaciones(1, [&](int) { return anotaDicho(salida, [] { LeeCliente(1); }); })[0];
        ASSERT_TRUE(WIFEXITED(sigue) && WEXITSTATUS(sigue) == 0) << c.caso;
        const DichoEstacion t = leeDicho(salida);
        EXPECT_EQ(t.numero, 0) << c.caso << ": " << t.texto.toStdString();
        EXPECT_EQ(t.avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
        EXPECT_TRUE(todo(raiz) == nuevo) << c.caso << ": left " << sobrantes(raiz).join(' ').toStdString();
    }
}
INSTANTIATE_TEST_SUITE_P(ArchivoEnSitio, UnEnlaceOLaCuentaTrasElCompromiso, testing::Range(0, 4), nombreTramoDeCasos<4>);

// The import's own finish: while it runs, between its commit and its write in place, a pipe (held open
// by another process that has written into it) or a link is put in place of a file it writes (renamed
// there by the test's seam as the import deletes a consumption file, or writes menu.dat). The import
// refuses with the text that names the object and says the marker stays; it never opens the pipe (the
// other process's bytes are still in it) nor writes through the link. The data files are 0640 of
// another user and group; the advice followed (the pipe or link moved away; for the count, its file put
// back), the next station, under umask 077, finishes: the new base, whole, and the file it made anew
// has the old one's mode, group and owner.
class PuestoDuranteLaImportacion : public testing::TestWithParam<int> {};

TEST_P(PuestoDuranteLaImportacion, SeNombraYSeTermina) {
    const auto prepara = [](RaizDatos &raiz) {
        menuImportable(raiz);
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/evc3.dat", "venta");
        DirClientes();
    };
    const auto nuevo = [&](bool menu) {
        RaizDatos raiz;
        prepara(raiz);
        menu ? importaMenu() : importaClientes();
        return todo(raiz);
    };
    const auto nuevoClientes = nuevo(false), nuevoMenu = nuevo(true);
    constexpr uid_t Dueno = 4321;
    constexpr gid_t Grupo = 4322;
    const struct {
        const char *caso;
        bool menu;
        const char *nombre;
        bool enlace;
        int texto;
    } casos[] = {
        {"a pipe for the base", false, "clientes.d2", false, TextoNoEsArchivoComprometida},
        {"a link for the base", false, "clientes.d2", true, TextoEnlaceComprometida},
        {"a pipe for the count", false, "constant.dat", false, TextoNoEsCuentaComprometida},
        {"a link for the count", false, "constant.dat", true, TextoEnlaceCuentaComprometida},
        {"a pipe for can_pl.d2", true, "can_pl.d2", false, TextoNoEsArchivoComprometida},
        {"a link for fprep.dat", true, "fprep.dat", true, TextoEnlaceComprometida},
    };
    for (const auto &c : casos) {
        if (!enTramo(int(&c - casos), GetParam(), 3)) continue;
        RaizDatos raiz;
        prepara(raiz);
        for (const char *n : {"clientes.d2", "constant.dat", "menu.dat", "fprep.dat", "can_pl.d2", "evc3.dat"}) {
            const QByteArray h = QFile::encodeName(raiz.host(QString("c/kev/") + n));
            ASSERT_EQ(::chown(h.constData(), Dueno, Grupo), 0) << n;
            ASSERT_EQ(::chmod(h.constData(), 0640), 0) << n;
        }
        const bool cuenta = QByteArray(c.nombre) == "constant.dat";
        const QString rel = QString("c/kev/") + c.nombre;
        const QByteArray enSitio = QFile::encodeName(raiz.host(rel));
        const QByteArray dejado = raiz.lee(rel);
        ASSERT_TRUE(QDir().mkpath(raiz.host("aparte")));
        const QByteArray objeto = QFile::encodeName(raiz.host("aparte/objeto"));
        const QByteArray fuera = QFile::encodeName(raiz.host(QString("fuera/") + c.nombre));
        // The other process: it holds the pipe open with bytes in it, and at the word reads them back.
        Tubo listo, fin;
        pid_t otro = -1;
        if (c.enlace) {
            raiz.escribe(QString("fuera/") + c.nombre, dejado);
            ASSERT_EQ(::symlink(fuera.constData(), objeto.constData()), 0);
        } else {
            ASSERT_EQ(::mkfifo(objeto.constData(), 0660), 0);
            otro = ::fork();
            ASSERT_GE(otro, 0);
            if (otro == 0) {
                const int fd = ::open(objeto.constData(), O_RDWR | O_CLOEXEC);
                if (fd < 0 || ::write(fd, "venta\n", 6) != 6) _exit(2);
                listo.dice('1');
                fin.oye();
                ::fcntl(fd, F_SETFL, O_NONBLOCK);
                char b[16] = {};
                _exit(::read(fd, b, sizeof b) == 6 && std::memcmp(b, "venta\n", 6) == 0 ? 0 : 3);
            }
            ASSERT_EQ(listo.oye(), '1') << c.caso;
        }
        const QString salida = raiz.host("dicho");
        const int e = enEstaciones(1, [&](int) {
            ::alarm(30); // a wait on the pipe ends the station with SIGALRM, and the test says so
            bool puesto = false;
            const auto pon = [&] {
                if (!puesto) puesto = ::rename(objeto.constData(), enSitio.constData()) == 0;
            };
            if (c.menu)
                fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
                    if (nombreDeFd(fd).endsWith("/menu.dat")) pon();
                    return ::pwrite(fd, p, n, pos);
                });
            else
                fijaQuitaArchivoReescritura([&](const QByteArray &h, const std::function<int()> &hace) -> int {
                    const int r = hace();
                    if (h.endsWith("/evc3.dat")) pon();
                    return r;
                });
            const int dicho = anotaDicho(salida, [&] { c.menu ? importaMenu() : importaClientes(); });
            return puesto ? dicho : 9;
        })[0];
        if (otro > 0) {
            fin.dice('1');
            int estado = 0;
            ASSERT_EQ(::waitpid(otro, &estado, 0), otro);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << c.caso << ": the pipe was read, " << estado;
        }
        ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 0) << c.caso << ": " << e;
        const QString primero = c.menu ? Rutas::directorioActual() + "\\menu.dat" : rutaClientes();
        const DichoEstacion d = leeDicho(salida);
        EXPECT_EQ(d.numero, ErrAccesoRuta) << c.caso << ": " << d.texto.toStdString();
        EXPECT_EQ(d.texto.toUpper(), textoDe(c.texto, {primero, Rutas::directorioActual() + "\\" + c.nombre, primero + ".imp"}).toUpper())
            << c.caso;
        EXPECT_TRUE(d.avisos.isEmpty()) << c.caso;
        EXPECT_TRUE(raiz.lee(c.menu ? "c/kev/menu.dat.imp" : "c/kev/clientes.d2.imp").startsWith("C\n")) << c.caso << ": the marker stays";
        if (c.enlace) {
            EXPECT_EQ(raiz.lee(QString("fuera/") + c.nombre), dejado) << c.caso << ": written through the link";
        }

        // As the text says.
        const QByteArray aparte = QFile::encodeName(raiz.host("aparte/quitado"));
        if (!cuenta) {
            ASSERT_EQ(::rename(enSitio.constData(), aparte.constData()), 0) << c.caso; // moved away
        } else if (c.enlace) {
            ASSERT_EQ(::rename(fuera.constData(), enSitio.constData()), 0) << c.caso; // the file in place of the link
        } else {
            ASSERT_EQ(::rename(enSitio.constData(), aparte.constData()), 0) << c.caso; // the file put back
            raiz.escribe(rel, dejado);
        }
        const int sigue = enEstaciones(1, [&](int) {
            ::umask(077);
            return anotaDicho(salida, [&] {
                if (c.menu) LeeCantProductos();
                else LeeCliente(1);
            });
        })[0];
        ASSERT_TRUE(WIFEXITED(sigue) && WEXITSTATUS(sigue) == 0) << c.caso;
        const DichoEstacion t = leeDicho(salida);
        EXPECT_EQ(t.numero, 0) << c.caso << ": " << t.texto.toStdString();
        EXPECT_EQ(t.avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
        EXPECT_TRUE(todo(raiz) == (c.menu ? nuevoMenu : nuevoClientes)) << c.caso << ": left " << sobrantes(raiz).join(' ').toStdString();
        if (!cuenta) {
            struct stat st;
            ASSERT_EQ(::lstat(enSitio.constData(), &st), 0) << c.caso;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.caso;
            EXPECT_EQ(st.st_mode & 07777, 0640u) << c.caso << ": made anew";
            EXPECT_EQ(st.st_gid, Grupo) << c.caso;
            EXPECT_EQ(st.st_uid, Dueno) << c.caso;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(ArchivoEnSitio, PuestoDuranteLaImportacion, testing::Range(0, 3), nombreTramoDeCasos<3>);
