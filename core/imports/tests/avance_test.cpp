// An import against a cash program that never stops selling: a writer appends sales to random
// evc<n>.dat (O_APPEND|O_CREAT) while customer imports are killed at every step of their own, or fail
// at it as on a full disk, and a second station (itself killed at its steps) recovers them.
// Stations and the writer are real processes.
#include "customers/clientes.h"
#include "imports/reescritura.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "reservations/counters.h"
#include "shared/dictionary.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <linux/falloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int Consumos = 30;  // the old consumption files
constexpr int Nombres = 40;   // the writer's customers: some files are new to it

// The writer: each sale "n:seq" appended to evc<n>.dat (created when missing), then its line sent on
// the pipe; it ends at 'fin' lines or when the pipe is closed.
struct Escritor {
    pid_t pid = -1;
    int lectura = -1;
    Escritor(const QString &carpeta, unsigned semilla) {
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(tubo[0]);
            ::signal(SIGPIPE, SIG_IGN);
            std::mt19937 azar(semilla);
            const QByteArray dir = QFile::encodeName(carpeta);
            for (int seq = 1; seq <= 2000000; ++seq) {
                const int n = int(azar() % Nombres) + 1;
                const QByteArray linea = QByteArray::number(n) + ':' + QByteArray::number(seq) + '\n';
                const QByteArray ruta = dir + "/evc" + QByteArray::number(n) + ".dat";
                const int fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
                if (fd < 0) _exit(3);
                if (::write(fd, linea.constData(), size_t(linea.size())) != linea.size()) _exit(3);
                ::close(fd);
                if (::write(tubo[1], linea.constData(), size_t(linea.size())) != linea.size()) _exit(0);
            }
            _exit(0);
        }
        ::close(tubo[1]);
        lectura = tubo[0];
    }
    // The next 'k' sales, as the writer sent them (waits for them: no clock).
    QList<QByteArray> siguientes(int k) {
        QList<QByteArray> l;
        while (l.size() < k) {
            const QByteArray b = linea();
            if (b.isEmpty()) break;
            l << b;
        }
        return l;
    }
    QByteArray resto;
    QByteArray linea() {
        for (;;) {
            const qsizetype fin = resto.indexOf('\n');
            if (fin >= 0) {
                const QByteArray b = resto.left(fin);
                resto.remove(0, fin + 1);
                return b;
            }
            char buf[4096];
            const ssize_t k = ::read(lectura, buf, sizeof buf);
            if (k <= 0) return {};
            resto.append(buf, qsizetype(k));
        }
    }
    // Every sale sent so far, without waiting; then the one that may be between its file and the pipe.
    QList<QByteArray> escurre() {
        ::fcntl(lectura, F_SETFL, O_NONBLOCK);
        char buf[4096];
        for (;;) {
            const ssize_t k = ::read(lectura, buf, sizeof buf);
            if (k <= 0) break;
            resto.append(buf, qsizetype(k));
        }
        ::fcntl(lectura, F_SETFL, 0);
        QList<QByteArray> l;
        for (qsizetype fin; (fin = resto.indexOf('\n')) >= 0;) {
            l << resto.left(fin);
            resto.remove(0, fin + 1);
        }
        l << siguientes(1);
        return l;
    }
    // Stops it and gives every sale it sent that was not read yet.
    QList<QByteArray> para() {
        ::kill(pid, SIGSTOP);
        ::fcntl(lectura, F_SETFL, O_NONBLOCK);
        QByteArray b = resto;
        char buf[4096];
        for (;;) {
            const ssize_t k = ::read(lectura, buf, sizeof buf);
            if (k <= 0) break;
            b.append(buf, qsizetype(k));
        }
        ::kill(pid, SIGKILL);
        int estado;
        ::waitpid(pid, &estado, 0);
        ::close(lectura);
        QList<QByteArray> l;
        for (const QByteArray &x : b.split('\n'))
            if (!x.isEmpty()) l << x;
        // A sale written to its file but killed before it was sent is not counted: it is in no list.
        return l;
    }
};

// Each step of a rewrite that a seam sees: writes, reservations, removals. The child ends itself
// (kill) or fails (full disk) at step 'en'; counting only when 'en' is 0.
struct Pasos {
    static inline int vistos = 0;
    static void instala(int en, bool falla) {
        vistos = 0;
        const auto paso = [en, falla]() -> int {
            if (++vistos == en) {
                if (!falla) _exit(9);
                return ENOSPC;
            }
            return 0;
        };
        fijaEscrituraDisco([paso](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
            if (const int e = paso()) {
                errno = e;
                return -1;
            }
            return ::pwrite(fd, p, n, pos);
        });
        fijaReservaDisco([paso](int fd, off_t desde, off_t largo, bool) -> int {
            if (const int e = paso()) return e;
            return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, desde, largo) == 0 ? 0 : errno;
        });
        fijaQuitaArchivoReescritura([paso](const QByteArray &, const std::function<int()> &hace) -> int {
            if (const int e = paso()) return e;
            return hace();
        });
    }
};

struct Cuentas {
    int muertes = 0, fallos = 0, viejas = 0, nuevas = 0, mezcladas = 0, recuperadasMuertas = 0;
    // The writer's sales: in their file once, gone with an old customer's file under the new base, gone
    // otherwise (lost); and the finishing stations that could not open the base (lock-outs).
    int guardadas = 0, borradas = 0, perdidas = 0, bloqueos = 0;
};

// The three stations of a round: the import ('importa') killed or failing at step 'en'; while the marker
// 'marca' is left, a second station opening the base ('abre') killed at step 'enRecupera' of its recovery
// (0: none); then a station that opens the base and must finish. 'entre' runs between them (the writer's
// next sales). Counted in 'c'; a fatal failure when the last station could not open the base.
void tresEstaciones(int en, bool falla, int enRecupera, const QString &marca, Cuentas &c,
                    const std::function<void()> &importa, const std::function<void()> &abre,
                    const std::function<void()> &entre) {
    const int estado = enEstaciones(1, [&](int) {
        Pasos::instala(en, falla);
        try {
            importa();
        } catch (const ErrorSistema &) {
            return 6;
        }
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado)) << estado;
    const int fin = WEXITSTATUS(estado);
    ASSERT_TRUE(fin == 7 || fin == 9 || fin == 6) << fin;
    if (fin == 9) ++c.muertes;
    if (fin == 6) ++c.fallos;
    entre();
    if (enRecupera > 0 && QFile::exists(marca)) {
        const int e = enEstaciones(1, [&](int) {
            Pasos::instala(enRecupera, false);
            abre();
            return 7;
        })[0];
        ASSERT_TRUE(WIFEXITED(e)) << e;
        if (WEXITSTATUS(e) == 9) ++c.recuperadasMuertas;
        entre();
    }
    const int e = enEstaciones(1, [&](int) {
        try {
            abre();
        } catch (const ErrorSistema &x) {
            std::fprintf(stderr, "%s\n", qPrintable(x.descripcion()));
            return 5;
        }
        return 7;
    })[0];
    if (!(WIFEXITED(e) && WEXITSTATUS(e) == 7)) ++c.bloqueos;
    ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 7) << "step " << en << (falla ? " full" : " kill") << ", recovery killed at " << enRecupera;
}

// One round: the import killed (or failing) at step 'en', a second station killed at step 'enRecupera'
// of its recovery (0: not killed), then a third station that finishes. The writer runs throughout.
void ronda(int en, bool falla, int enRecupera, Cuentas &c, unsigned semilla) {
    RaizDatos raiz;
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    for (int n = 1; n <= Consumos; ++n) raiz.escribe(QString("c/kev/evc%1.dat").arg(n), "");
    DirClientes();
    const QByteArray vieja = raiz.lee("c/kev/clientes.d2");
    Escritor escritor(raiz.host("c/kev"), semilla);
    ASSERT_GT(escritor.pid, 0);
    QList<QByteArray> ventas = escritor.siguientes(20);

    // A station that finishes: no lock-out, nothing of the import left.
    tresEstaciones(en, falla, enRecupera, raiz.host("c/kev/clientes.d2.imp"), c, [] { importaClientes(); },
                   [] { LeeCliente(1); }, [&] { ventas << escritor.siguientes(20); });
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(QDir(raiz.host("c/kev")).entryList({"clientes.d2.*"}), QStringList()) << en;
    // The sales written from here on fall on the base as it now is.
    ventas << escritor.escurre();
    const qsizetype desde = ventas.size();
    ventas << escritor.siguientes(60);
    ventas << escritor.para();

    const QByteArray base = raiz.lee("c/kev/clientes.d2");
    const bool esVieja = base == vieja;
    const bool esNueva = base.size() >= 3 * LargoRegistroCliente && base.mid(0, 10).startsWith("ANA");
    if (esVieja) ++c.viejas;
    else if (esNueva) ++c.nuevas;
    else ++c.mezcladas;
    EXPECT_TRUE(esVieja || esNueva) << en;
    EXPECT_EQ(LeeContadores(), esVieja ? 10 : 12) << en;

    // Every line in a consumption file is one sale, once, in its own customer's file.
    QHash<QByteArray, int> vistas;
    for (int n = 1; n <= Nombres; ++n) {
        const QString nombre = QString("c/kev/evc%1.dat").arg(n);
        const QByteArray t = QFile::exists(raiz.host(nombre)) ? raiz.lee(nombre) : QByteArray();
        for (const QByteArray &l : t.split('\n')) {
            if (l.isEmpty()) continue;
            EXPECT_TRUE(l.startsWith(QByteArray::number(n) + ':')) << "sale " << l.constData() << " in evc" << n << ".dat";
            ++vistas[l];
        }
    }
    for (auto it = vistas.begin(); it != vistas.end(); ++it) EXPECT_EQ(it.value(), 1) << it.key().constData();
    for (qsizetype i = 0; i < ventas.size(); ++i) {
        if (vistas.value(ventas[i]) == 1) ++c.guardadas;
        else if (!esVieja && i < desde) ++c.borradas;
        else ++c.perdidas;
    }
    // With the old base every sale stays; with the new one every sale after it was new.
    for (qsizetype i = esVieja ? 0 : desde; i < ventas.size(); ++i)
        EXPECT_EQ(vistas.value(ventas[i]), 1) << "lost " << ventas[i].constData() << " step " << en;
}

int pasosDeUnaImportacion() {
    RaizDatos raiz;
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    for (int n = 1; n <= Consumos; ++n) raiz.escribe(QString("c/kev/evc%1.dat").arg(n), "");
    DirClientes();
    const int e = enEstaciones(1, [&](int) {
        Pasos::instala(0, false);
        importaClientes();
        return std::min(Pasos::vistos, 250);
    })[0];
    return WIFEXITED(e) ? WEXITSTATUS(e) : 0;
}
} // namespace

// The campaigns over every step run as cases of their own, which ctest runs apart (enTramo).
class MuerteYDiscoLleno : public testing::TestWithParam<int> {};

TEST_P(MuerteYDiscoLleno, EnCadaPaso) {
    const int pasos = pasosDeUnaImportacion();
    ASSERT_GT(pasos, 5);
    ASSERT_LT(pasos, 250);
    Cuentas c;
    for (int en = 1; en <= pasos + 1; ++en) {
        if (!enTramo(en, GetParam())) continue;
        // The recovering station killed at each of its steps too, once for each third step of the import.
        ronda(en, false, en % 3 == 0 ? en / 3 : 0, c, unsigned(en));
        ronda(en, true, 0, c, unsigned(1000 + en));
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(c.mezcladas, 0);
    EXPECT_EQ(c.perdidas, 0);
    std::printf("steps %d (this case's: %d + %dn), kills %d (and %d recoveries killed), full-disk failures %d, old %d, new %d, mixed %d, "
                "sales kept %d, deleted with an old customer's file %d, lost %d, lock-outs %d\n",
                pasos, GetParam(), Tramos, c.muertes, c.recuperadasMuertas, c.fallos, c.viejas, c.nuevas, c.mezcladas, c.guardadas,
                c.borradas, c.perdidas, c.bloqueos);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, MuerteYDiscoLleno, testing::Range(0, Tramos), nombreTramo<>);

// Both stations killed at every step, the writer never stopping: the import killed at each of its
// steps and, for each of them, the recovering station killed at each step of its own recovery in turn
// (one round each, until the recovery has no step left to kill), then a station that finishes. About
// twenty rounds for each step of the import: case k takes the import's steps k / 4 + 64n, and of each
// the recovery's steps 1 + k % 4 + 4m.
constexpr int TramosDeAmbas = 16 * Tramos;
class MuerteDeAmbas : public testing::TestWithParam<int> {};

TEST_P(MuerteDeAmbas, EnCadaPaso) {
    const int pasos = pasosDeUnaImportacion();
    ASSERT_GT(pasos, 5);
    ASSERT_LT(pasos, 250);
    Cuentas c;
    for (int en = 1; en <= pasos + 1; ++en) {
        if (!enTramo(en, GetParam() / 4, TramosDeAmbas / 4)) continue;
        for (int enRecupera = 1 + GetParam() % 4;; enRecupera += 4) {
            const int antes = c.recuperadasMuertas;
            ronda(en, false, enRecupera, c, unsigned(1000 * en + enRecupera));
            if (HasFatalFailure()) return;
            if (c.recuperadasMuertas == antes) break; // finished before that step, or nothing to recover
        }
    }
    EXPECT_EQ(c.mezcladas, 0);
    EXPECT_EQ(c.perdidas, 0);
    std::printf("both stations killed: steps %d (this case's: %d + %dn, the recovery's %d + 4m), kills %d, recoveries killed %d, old %d, new %d, mixed %d, "
                "sales kept %d, deleted with an old customer's file %d, lost %d, lock-outs %d\n",
                pasos, GetParam() / 4, TramosDeAmbas / 4, 1 + GetParam() % 4, c.muertes, c.recuperadasMuertas, c.viejas, c.nuevas, c.mezcladas, c.guardadas,
                c.borradas, c.perdidas, c.bloqueos);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, MuerteDeAmbas, testing::Range(0, TramosDeAmbas), nombreTramoDeCasos<TramosDeAmbas>);

// Objects planted in the working folder after a kill at each step: a file of another name, a FIFO, a
// hard link to a file outside the data folder and a folder under a working file's name. The next
// station refuses each, naming it, writes nothing (the outside file stays as it was) and never hangs.
class ObjetosPlantados : public testing::TestWithParam<int> {};

TEST_P(ObjetosPlantados, EnCadaPaso) {
    const int pasos = pasosDeUnaImportacion();
    ASSERT_GT(pasos, 5);
    int plantados = 0, conTaller = 0;
    for (int en = 1; en <= pasos; ++en)
        for (int objeto = 0; objeto < 4 && enTramo(en, GetParam()); ++objeto) {
            RaizDatos raiz;
            raiz.escribe("c/kev/clientes.d2", clientes(10));
            raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
            for (int n = 1; n <= 5; ++n) raiz.escribe(QString("c/kev/evc%1.dat").arg(n), "venta");
            raiz.escribe("fuera.txt", "de otro");
            DirClientes();
            const int e = enEstaciones(1, [&](int) {
                Pasos::instala(en, false);
                importaClientes();
                return 7;
            })[0];
            ASSERT_TRUE(WIFEXITED(e));
            const QString taller = raiz.host("c/kev/clientes.d2.fin");
            if (!QDir(taller).exists()) continue;
            ++conTaller;
            const QByteArray nombre = QFile::encodeName(taller + "/clientes.d2.nuevo");
            const bool habia = QFile::exists(QFile::decodeName(nombre));
            QString plantado;
            switch (objeto) {
            case 0: plantado = taller + "/otro.txt"; raiz.escribe("c/kev/clientes.d2.fin/otro.txt", "x"); break;
            case 1: ::unlink(nombre.constData()); ASSERT_EQ(::mkfifo(nombre.constData(), 0660), 0); plantado = QFile::decodeName(nombre); break;
            case 2:
                ::unlink(nombre.constData());
                ASSERT_EQ(::link(QFile::encodeName(raiz.host("fuera.txt")).constData(), nombre.constData()), 0);
                plantado = QFile::decodeName(nombre);
                break;
            case 3: ::unlink(nombre.constData()); ASSERT_EQ(::mkdir(nombre.constData(), 0770), 0); plantado = QFile::decodeName(nombre); break;
            }
            if (objeto > 0 && !habia) continue;
            ++plantados;
            const QByteArray antes = raiz.lee("c/kev/clientes.d2");
            const int r = enEstaciones(1, [&](int) {
                ::alarm(30); // a hang ends the station with SIGALRM, and the test says so
                try {
                    LeeCliente(1);
                } catch (const ErrorSistema &x) {
                    return x.numero() == ErrAccesoRuta && x.descripcion().contains(QFileInfo(plantado).fileName()) ? 0 : 2;
                }
                return 1;
            })[0];
            EXPECT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == 0) << "step " << en << " object " << objeto << ": " << r;
            EXPECT_EQ(raiz.lee("fuera.txt"), "de otro");
            EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), antes);
            EXPECT_TRUE(QFile::exists(raiz.host("c/kev/clientes.d2.imp")));
        }
    // Another file in the working folder is planted whenever a kill left it.
    EXPECT_GE(plantados, conTaller / 4);
    std::printf("planted objects refused: %d\n", plantados);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, ObjetosPlantados, testing::Range(0, Tramos), nombreTramo<>);

// Under umask 077 the record files that an import creates are group-writable, with the folder's group.
TEST(ImportacionContraUnaCaja, ArchivosCreadosBajoUmask077) {
    RaizDatos raiz;
    raiz.escribe("c/kev/evc1.dat", "venta");
    DirClientes();
    const int e = enEstaciones(1, [&](int) {
        ::umask(077);
        importaClientes();
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 7);
    for (const char *n : {"c/kev/clientes.d2", "c/kev/constant.dat"}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(raiz.host(n)).constData(), &st), 0) << n;
        EXPECT_EQ(st.st_mode & 0070, 0060u) << n;
    }
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc1.dat")));
}

namespace {
// 'trabajo' as another operator: uid 'uid' in the group 'grupo' only, umask 077. Needs root, which
// then leaves its own powers. Its exit code; what it threw goes to 'error' (number, text).
int comoOperador(uid_t uid, gid_t grupo, const std::function<void()> &trabajo, const QString &salida) {
    const int e = enEstaciones(1, [&](int) {
        if (::setgroups(1, &grupo) != 0 || ::setgid(grupo) != 0 || ::setuid(uid) != 0) return 90;
        ::umask(077);
        int numero = 0;
        QString texto;
        try {
            trabajo();
        } catch (const ErrorSistema &x) {
            numero = x.numero();
            texto = x.descripcion();
        }
        // The answer through a file the test (root) reads.
        QFile f(salida);
        if (!f.open(QIODevice::WriteOnly)) return 91;
        f.write(QByteArray::number(numero) + '\n' + texto.toUtf8());
        return 0;
    })[0];
    return WIFEXITED(e) ? WEXITSTATUS(e) : -1;
}
std::pair<int, QString> dicho(const QString &salida) {
    QFile f(salida);
    if (!f.open(QIODevice::ReadOnly)) return {-1, {}};
    const QList<QByteArray> l = f.readAll().split('\n');
    f.remove();
    return {l.value(0).toInt(), QString::fromUtf8(l.mid(1).join('\n'))};
}
QString textoDe(int numero, const QStringList &rutas) {
    QString t = LeeDiccionario(numero, 1);
    for (int i = 0; i < rutas.size(); ++i) t.replace("%" + QString::number(i + 1), Rutas::absoluta(rutas[i]));
    return t;
}
} // namespace

// Operators of one group under umask 077, the data folder the group's (setgid), the outside program's
// consumption files 0640 of another user. An import deletes them and the files it writes stay
// group-writable, so that another operator of the group writes a customer afterwards. With the folder
// sticky (only owners delete) or the base 0640 of another user, the import stops before its first
// write with the text that names the file and what it needs (deleting: 3421; writing: 3426), and nothing
// changes.
TEST(ImportacionContraUnaCaja, OperadoresDeUnGrupoBajoUmask077) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users (the rights checks run in RecuperacionSinDerecho)";
    const gid_t grupo = 4610;
    const uid_t caja = 4611, uno = 4612, dos = 4613;
    const auto prepara = [&](RaizDatos &raiz, mode_t carpeta, bool baseAjena) {
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("c/kev/evc3.dat", "venta de la caja");
        raiz.escribe("c/kev/evc7.dat", "otra venta");
        DirClientes();
        const auto propio = [&](const QString &n, uid_t u, mode_t m) {
            const QByteArray h = QFile::encodeName(raiz.host(n));
            ASSERT_EQ(::chown(h.constData(), u, grupo), 0) << n.toStdString();
            ASSERT_EQ(::chmod(h.constData(), m), 0) << n.toStdString();
        };
        for (const QString &d : {raiz.dir.path(), raiz.host("c")}) ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
        propio("c/kev", 0, carpeta);
        for (const char *n : {"c/kevw.ini", "c/kev/dicterus.dat"}) ASSERT_EQ(::chmod(QFile::encodeName(raiz.host(n)).constData(), 0644), 0);
        propio("c/kev/evc3.dat", caja, 0640);
        propio("c/kev/evc7.dat", caja, 0640);
        propio("c/kev/constant.dat", 0, 0660);
        propio("c/kev/clientes.d2", baseAjena ? caja : 0, baseAjena ? 0640 : 0660);
    };
    const QString salida = QDir::tempPath() + "/operador-" + QString::number(::getpid());
    {
        RaizDatos raiz;
        prepara(raiz, 02770, false);
        ASSERT_TRUE(QFile::remove(raiz.host("c/kev/constant.dat"))); // made by the import
        ASSERT_EQ(comoOperador(uno, grupo, importaClientes, salida), 0);
        EXPECT_EQ(dicho(salida).first, 0);
        EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc3.dat")));
        EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc7.dat")));
        EXPECT_EQ(sobrantes(raiz), QStringList());
        for (const char *n : {"c/kev/clientes.d2", "c/kev/constant.dat"}) {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(raiz.host(n)).constData(), &st), 0) << n;
            EXPECT_EQ(st.st_mode & 0060, 0060u) << n;
            EXPECT_EQ(st.st_gid, grupo) << n;
        }
        // Another operator of the group writes a customer, under the same umask.
        ASSERT_EQ(comoOperador(dos, grupo, [] { GrabaCliente(3, {"otro", "", "", "", ""}); }, salida), 0);
        const auto [numero, texto] = dicho(salida);
        EXPECT_EQ(numero, 0) << texto.toStdString();
    }
    const struct {
        const char *caso;
        mode_t carpeta;
        bool baseAjena;
        std::function<QString()> esperado;
    } negados[] = {
        {"folder sticky: the outside program's files cannot be deleted", 03770, false,
         [] { return textoDe(TextoFinalSinPermiso, {rutaClientes(), Rutas::directorioActual() + "\\evc3.dat"}); }},
        {"the base 0640 of another user: it cannot be written", 02770, true,
         [] { return textoDe(TextoSinEscrituraFinal, {rutaClientes(), rutaClientes()}); }},
    };
    for (const auto &c : negados) {
        RaizDatos raiz;
        prepara(raiz, c.carpeta, c.baseAjena);
        const auto antes = todo(raiz);
        ASSERT_EQ(comoOperador(uno, grupo, importaClientes, salida), 0) << c.caso;
        const auto [numero, texto] = dicho(salida);
        EXPECT_EQ(numero, ErrAccesoRuta) << c.caso << ": " << texto.toStdString();
        EXPECT_EQ(texto, c.esperado()) << c.caso;
        EXPECT_TRUE(todo(raiz) == antes) << c.caso << ": " << sobrantes(raiz).join(' ').toStdString();
    }
}

namespace {
// The menu files as a set (menu.dat, fprep.dat, can_pl.d2, the counts) and what is left beside them.
std::map<QString, QByteArray> menuDe(const RaizDatos &raiz) {
    std::map<QString, QByteArray> m = todo(raiz);
    std::erase_if(m, [](const auto &a) { return a.first.endsWith("dicterus.dat") || a.first.endsWith("kevw.ini"); });
    return m;
}
} // namespace

namespace {
// The steps of one menu import (counted, never cut), and the menu files before and after it.
int pasosDelMenu(std::map<QString, QByteArray> &vieja, std::map<QString, QByteArray> &nueva) {
    RaizDatos raiz;
    conMenuImportable(raiz);
    DirClientes();
    vieja = menuDe(raiz);
    const int e = enEstaciones(1, [&](int) {
        Pasos::instala(0, false);
        importaMenu();
        return std::min(Pasos::vistos, 250);
    })[0];
    nueva = menuDe(raiz);
    return WIFEXITED(e) ? WEXITSTATUS(e) : 0;
}

// One menu round: the import killed (or failing) at step 'en', a second station killed at step
// 'enRecupera' of its recovery (0: not killed), then a station that finishes; the menu files all old or
// all new.
void rondaMenu(int en, bool falla, int enRecupera, Cuentas &c, const std::map<QString, QByteArray> &vieja,
               const std::map<QString, QByteArray> &nueva) {
    RaizDatos raiz;
    conMenuImportable(raiz);
    DirClientes();
    tresEstaciones(en, falla, enRecupera, raiz.host("c/kev/menu.dat.imp"), c, [] { importaMenu(); },
                   [] { LeeCantProductos(); }, [] {});
    if (testing::Test::HasFatalFailure()) return;
    const auto despues = menuDe(raiz);
    if (despues == vieja) ++c.viejas;
    else if (despues == nueva) ++c.nuevas;
    else ++c.mezcladas;
    EXPECT_TRUE(despues == vieja || despues == nueva)
        << "step " << en << (falla ? " full" : " kill") << ": left " << sobrantes(raiz).join(' ').toStdString();
}
} // namespace

// The menu import killed, or failing on a full disk, at each of its steps (writes, reservations,
// removals), a second station killed at each of its recovery's steps for every third step, then a
// station that finishes: the menu, its prices, the table counts and the count are all old or all new,
// with nothing left beside them.
class MenuMuerteYDiscoLleno : public testing::TestWithParam<int> {};

TEST_P(MenuMuerteYDiscoLleno, EnCadaPaso) {
    std::map<QString, QByteArray> vieja, nueva;
    const int pasos = pasosDelMenu(vieja, nueva);
    ASSERT_GT(pasos, 5);
    ASSERT_LT(pasos, 250);
    ASSERT_FALSE(vieja == nueva);
    Cuentas c;
    for (int en = 1; en <= pasos + 1; ++en)
        for (bool falla : {false, true}) {
            if (!enTramo(en, GetParam())) continue;
            rondaMenu(en, falla, !falla && en % 3 == 0 ? en / 3 : 0, c, vieja, nueva);
            if (HasFatalFailure()) return;
        }
    EXPECT_EQ(c.mezcladas, 0);
    std::printf("menu: steps %d, kills %d (and %d recoveries killed), full-disk failures %d, old %d, new %d, mixed %d\n", pasos,
                c.muertes, c.recuperadasMuertas, c.fallos, c.viejas, c.nuevas, c.mezcladas);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, MenuMuerteYDiscoLleno, testing::Range(0, Tramos), nombreTramo<>);

// The menu import killed at each of its steps and, for each, the recovering station killed at each
// step of its own recovery in turn, then a station that finishes.
class MenuMuerteDeAmbas : public testing::TestWithParam<int> {};

TEST_P(MenuMuerteDeAmbas, EnCadaPaso) {
    std::map<QString, QByteArray> vieja, nueva;
    const int pasos = pasosDelMenu(vieja, nueva);
    ASSERT_GT(pasos, 5);
    ASSERT_LT(pasos, 250);
    Cuentas c;
    for (int en = 1; en <= pasos + 1; ++en) {
        if (!enTramo(en, GetParam())) continue;
        for (int enRecupera = 1;; ++enRecupera) {
            const int antes = c.recuperadasMuertas;
            rondaMenu(en, false, enRecupera, c, vieja, nueva);
            if (HasFatalFailure()) return;
            if (c.recuperadasMuertas == antes) break;
        }
    }
    EXPECT_EQ(c.mezcladas, 0);
    std::printf("menu, both stations killed: steps %d (this case's: %d + %dn), kills %d, recoveries killed %d, old %d, new %d, mixed %d, "
                "lock-outs %d\n",
                pasos, GetParam(), Tramos, c.muertes, c.recuperadasMuertas, c.viejas, c.nuevas, c.mezcladas, c.bloqueos);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, MenuMuerteDeAmbas, testing::Range(0, Tramos), nombreTramo<>);

namespace {
// The steps of one customer import over the folder that 'prepara' makes (counted, never cut).
int pasosCon(const std::function<void(RaizDatos &)> &prepara) {
    RaizDatos raiz;
    prepara(raiz);
    DirClientes();
    const int e = enEstaciones(1, [&](int) {
        Pasos::instala(0, false);
        importaClientes();
        return std::min(Pasos::vistos, 250);
    })[0];
    return WIFEXITED(e) ? WEXITSTATUS(e) : 0;
}

void conCincoConsumos(RaizDatos &raiz) {
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    for (int n = 1; n <= 5; ++n) raiz.escribe(QString("c/kev/evc%1.dat").arg(n), "venta " + QByteArray::number(n));
}

// Files of the data folder with more than one link.
int conVariosEnlaces(const QString &carpeta) {
    int n = 0;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st;
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0 && st.st_nlink > 1) ++n;
    }
    return n;
}
} // namespace

// A deduplicating job (util-linux hardlink, by content) run over the data folder after the import is
// killed at each of its steps links its byte-identical working files (the marker's texts, the marker at
// "C", a new file and the file written in place). The next station finishes or undoes the import as
// without the links: the base old with every consumption file, or new without them, and nothing left.
class EnlacesTrasUnaMuerte : public testing::TestWithParam<int> {};

TEST_P(EnlacesTrasUnaMuerte, EnCadaPaso) {
    if (!QFile::exists("/usr/bin/hardlink")) GTEST_SKIP() << "needs util-linux hardlink";
    const int pasos = pasosCon(conCincoConsumos);
    ASSERT_GT(pasos, 5);
    int enlazadas = 0, viejas = 0, nuevas = 0;
    for (int en = 1; en <= pasos; ++en) {
        if (!enTramo(en, GetParam())) continue;
        RaizDatos raiz;
        conCincoConsumos(raiz);
        DirClientes();
        const auto antes = todo(raiz);
        const int e = enEstaciones(1, [&](int) {
            Pasos::instala(en, false);
            importaClientes();
            return 7;
        })[0];
        ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 9) << "step " << en << ": " << e;
        QProcess h;
        h.start("/usr/bin/hardlink", {"-c", "-q", raiz.host("c")});
        ASSERT_TRUE(h.waitForFinished(60000));
        if (conVariosEnlaces(raiz.host("c")) > 0) ++enlazadas;
        const QString salida = raiz.host("dicho");
        ASSERT_EQ(enEstaciones(1, [&](int) { return anotaDicho(salida, [] { LeeCliente(1); }); })[0], 0);
        const DichoEstacion d = leeDicho(salida);
        EXPECT_EQ(d.numero, 0) << "step " << en << ": " << d.texto.toStdString();
        const bool nueva = raiz.lee("c/kev/clientes.d2").startsWith("ANA");
        (nueva ? nuevas : viejas)++;
        auto despues = todo(raiz);
        if (!nueva) {
            EXPECT_TRUE(despues == antes) << "step " << en << ": left " << sobrantes(raiz).join(' ').toStdString();
        } else {
            for (int n = 1; n <= 5; ++n) EXPECT_FALSE(QFile::exists(raiz.host(QString("c/kev/evc%1.dat").arg(n)))) << "step " << en;
            EXPECT_EQ(LeeContadores(), 12) << "step " << en;
        }
        EXPECT_EQ(QDir(raiz.host("c/kev")).entryList({"clientes.d2.*"}), QStringList()) << "step " << en;
    }
    std::printf("hardlink after a kill: steps %d (this case's: %d + %dn), linked %d, old %d, new %d\n", pasos, GetParam(), Tramos,
                enlazadas, viejas, nuevas);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, EnlacesTrasUnaMuerte, testing::Range(0, Tramos), nombreTramo<>);

// A sticky consumption folder, operators of one group, the cash program of a user of its own: no
// consumption file of the cash program at the rights check, and at each step of the import the cash
// program writes its first sale (evc5.dat, 0640, its own). The import finishes (or, killed right after
// the sale, the operator's next access does) without refusing anything: the sale stays with the new
// customer 5, and only the file present at the check (the operator's evc3.dat) goes with the new base.
class VentaTardiaEnCarpetaPegajosa : public testing::TestWithParam<int> {};

TEST_P(VentaTardiaEnCarpetaPegajosa, EnCadaPaso) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    const gid_t grupo = 4610;
    const uid_t caja = 4611, uno = 4612;
    const auto prepara = [&](RaizDatos &raiz) {
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("c/kev/evc3.dat", "venta del operador");
    };
    const int pasos = pasosCon(prepara);
    ASSERT_GT(pasos, 5);
    const QString salida = QDir::tempPath() + "/venta-tardia-" + QString::number(::getpid());
    int rondas = 0, muertes = 0, nuevas = 0, ventas = 0;
    for (int en = 1; en <= pasos; ++en) {
        if (!enTramo(en, GetParam())) continue;
        for (bool muere : {false, true}) {
            RaizDatos raiz;
            prepara(raiz);
            DirClientes();
            for (const QString &d : {raiz.dir.path(), raiz.host("c")}) ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
            const auto propio = [&](const QString &n, uid_t u, mode_t m) {
                const QByteArray h = QFile::encodeName(raiz.host(n));
                ASSERT_EQ(::chown(h.constData(), u, grupo), 0);
                ASSERT_EQ(::chmod(h.constData(), m), 0);
            };
            propio("c/kev", 0, 03770);
            for (const char *n : {"c/kevw.ini", "c/kev/dicterus.dat"}) ASSERT_EQ(::chmod(QFile::encodeName(raiz.host(n)).constData(), 0644), 0);
            propio("c/kev/clientes.d2", 0, 0660);
            propio("c/kev/constant.dat", 0, 0660);
            propio("c/kev/evc3.dat", uno, 0660);
            const QByteArray cinco = QFile::encodeName(raiz.host("c/kev/evc5.dat"));
            Tubo aviso, sigue;
            const std::vector<int> e = enEstaciones(2, [&](int estacion) {
                if (estacion == 1) {
                    // The cash program: its first sale when the import says so.
                    if (aviso.oye() != 'p') return 0;
                    if (::setgroups(1, &grupo) != 0 || ::setgid(grupo) != 0 || ::setuid(caja) != 0) return 90;
                    const int fd = ::open(cinco.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
                    const bool bien = fd >= 0 && ::write(fd, "5:1\n", 4) == 4;
                    if (fd >= 0) ::close(fd);
                    sigue.dice('v');
                    return bien ? 10 : 91;
                }
                if (::setgroups(1, &grupo) != 0 || ::setgid(grupo) != 0 || ::setuid(uno) != 0) return 90;
                ::umask(077);
                bool avisado = false;
                Pasos::vistos = 0;
                const auto paso = [&]() -> int {
                    if (++Pasos::vistos == en) {
                        aviso.dice('p');
                        avisado = true;
                        if (sigue.oye() != 'v') _exit(92);
                        if (muere) _exit(9);
                    }
                    return 0;
                };
                fijaEscrituraDisco([paso](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
                    paso();
                    return ::pwrite(fd, p, n, pos);
                });
                fijaReservaDisco([paso](int fd, off_t desde, off_t largo, bool) -> int {
                    paso();
                    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, desde, largo) == 0 ? 0 : errno;
                });
                fijaQuitaArchivoReescritura([paso](const QByteArray &, const std::function<int()> &hace) -> int {
                    paso();
                    return hace();
                });
                const int r = anotaDicho(salida, importaClientes);
                if (!avisado) aviso.dice('f');
                return r;
            });
            ASSERT_EQ(e.size(), 2u);
            ASSERT_TRUE(WIFEXITED(e[1]) && (WEXITSTATUS(e[1]) == 0 || WEXITSTATUS(e[1]) == 10)) << "step " << en << ": " << e[1];
            const bool vendio = WEXITSTATUS(e[1]) == 10;
            ASSERT_TRUE(WIFEXITED(e[0])) << e[0];
            if (WEXITSTATUS(e[0]) == 9) {
                ++muertes;
                ::unlink(QFile::encodeName(salida).constData());
                // The same operator's next access (in a sticky folder only the owner removes the working files).
                ASSERT_EQ(comoOperador(uno, grupo, [] { LeeCliente(1); }, salida), 0);
            } else {
                ASSERT_EQ(WEXITSTATUS(e[0]), 0) << "step " << en;
            }
            ++rondas;
            ventas += vendio;
            const auto [numero, texto] = dicho(salida);
            EXPECT_EQ(numero, 0) << "step " << en << (muere ? " killed" : "") << ": " << texto.toStdString();
            const bool nueva = raiz.lee("c/kev/clientes.d2").startsWith("ANA");
            if (nueva) ++nuevas;
            EXPECT_EQ(QFile::exists(raiz.host("c/kev/evc3.dat")), !nueva) << "step " << en;
            if (vendio) {
                EXPECT_EQ(raiz.lee("c/kev/evc5.dat"), "5:1\n") << "step " << en << (muere ? " killed" : "");
            }
            EXPECT_EQ(sobrantes(raiz), QStringList()) << "step " << en;
        }
    }
    std::printf("late first sale in a sticky folder: rounds %d, sales %d, kills %d, new %d\n", rondas, ventas, muertes, nuevas);
}
INSTANTIATE_TEST_SUITE_P(ImportacionContraUnaCaja, VentaTardiaEnCarpetaPegajosa, testing::Range(0, Tramos), nombreTramo<>);
