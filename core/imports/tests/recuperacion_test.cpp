// The recovery of a killed import: each file that it writes or removes refused to this user in turn, a
// marker whose count line names another record, the finish never run twice (kills at every removal from
// the finish to the marker's, a consumption file written after each), an I/O error on a removal, and
// the "B" marker describing the files as they are on disk. Stations are real processes.
#include "customers/clientes.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "products/directories.h"
#include "products/product.h"
#include "reservations/counters.h"
#include "reservations/tests/datos_prueba.h"
#include "shared/dictionary.h"
#include "shared/company.h"
#include "shared/settings.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>
#include <map>

namespace {
void conClientes(RaizDatos &raiz) {
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    raiz.escribe("c/kev/evc3.dat", "consumo tres");
    raiz.escribe("c/kev/evc7.dat", "consumo siete");
}


QString nombreDeFd(int fd) { return QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget(); }

QString texto(int numero, const QStringList &rutas) {
    QString t = LeeDiccionario(numero, 1);
    for (int i = 0; i < rutas.size(); ++i) t.replace("%" + QString::number(i + 1), Rutas::absoluta(rutas[i]));
    return t;
}

// The import killed in a child at the 'vez'-th write into a file whose name holds 'nombre'.
void mataAlEscribir(const std::function<void()> &importa, const QString &nombre, int vez) {
    const int estado = enEstaciones(1, [&](int) {
        int n = 0;
        fijaEscrituraDisco([&](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
            if (nombreDeFd(fd).contains(nombre) && ++n == vez) _exit(DiscoQueMuere::Codigo);
            return ::pwrite(fd, p, k, pos);
        });
        importa();
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << estado;
}

// The import killed in a child at its 'vez'-th removal (the finish's deletions, the copies, the marker),
// before it or, with 'hecha', right after it landed. False when the import ended first.
bool mataAlQuitar(const std::function<void()> &importa, int vez, bool hecha) {
    const int estado = enEstaciones(1, [&](int) {
        int n = 0;
        fijaQuitaArchivoReescritura([&](const QByteArray &h, const std::function<int()> &hace) -> int {
            const bool aqui = ++n == vez;
            if (aqui && !hecha) _exit(DiscoQueMuere::Codigo);
            const int e = hace();
            if (aqui) _exit(DiscoQueMuere::Codigo);
            return e;
        });
        importa();
        return 7;
    })[0];
    EXPECT_TRUE(WIFEXITED(estado)) << estado;
    return WEXITSTATUS(estado) == DiscoQueMuere::Codigo;
}

// 'trabajo' in a child that the file modes bind: as root, in a user namespace of its own with no user
// mapped, where root's files are checked as any owner's. -1 when no such namespace can be made.
int sinPrivilegios(const std::function<int()> &trabajo) {
    const int estado = enEstaciones(1, [&](int) {
        if (::geteuid() == 0 && ::unshare(CLONE_NEWUSER) != 0) return 99;
        return trabajo();
    })[0];
    if (!WIFEXITED(estado)) return -2;
    return WEXITSTATUS(estado) == 99 ? -1 : WEXITSTATUS(estado);
}

// Two accesses ('abre') in a child that the file modes bind, each refused with 75 and the text 'esperado':
// 0; 1 no error, 2 another error, 3 another text; -1 when no such child can be made.
int rechazadoSinPrivilegios(const std::function<void()> &abre, const QString &esperado) {
    return sinPrivilegios([&] {
        for (int vez = 0; vez < 2; ++vez) {
            try {
                abre();
                return 1;
            } catch (const ErrorSistema &e) {
                if (e.numero() != ErrAccesoRuta) return 2;
                if (e.descripcion() != esperado) {
                    std::fprintf(stderr, "%s\n", qPrintable(e.descripcion()));
                    return 3;
                }
            }
        }
        return 0;
    });
}

struct Importacion {
    const char *que;
    std::function<void(RaizDatos &)> prepara;
    std::function<void()> importa;
    std::function<void()> abre;
    QString primero; // the first file's name
    int antesDeB;    // the removals before the first deletion after the commit (none: the deletions come first)
};
const Importacion Clientes{"customers", conClientes, importaClientes, [] { LeeContadores(); }, "clientes.d2", 0};
const Importacion Menu{"menu", conMenuImportable, importaMenu, [] { LeeCantProductos(); }, "menu.dat", 0};

// The import killed at "B", committed, before its first deletion.
bool mataEnB(const Importacion &i) { return mataAlQuitar(i.importa, i.antesDeB + 1, false); }

std::map<QString, QByteArray> baseNueva(const Importacion &i) {
    RaizDatos raiz;
    i.prepara(raiz);
    DirClientes();
    i.importa();
    return todo(raiz);
}
} // namespace

namespace {
// The import killed at its first write into the file in place named 'nombre' (marker "C": committed,
// its deletions done).
void mataEnSitio(const std::function<void()> &importa, const QString &nombre) {
    const int estado = enEstaciones(1, [&](int) {
        fijaEscrituraDisco([&](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
            if (nombreDeFd(fd).endsWith("/" + nombre)) _exit(DiscoQueMuere::Codigo);
            return ::pwrite(fd, p, k, pos);
        });
        importa();
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << estado;
}
} // namespace

// A killed import whose recovery this user may not do whole. Before the commit ("A") the undo removes
// only the working folder and the marker: the data folder read-only stops it, naming the marker.
// After it ("B", "C"), each file that the finish writes in place (the rewritten files, the count) made
// read-only in turn: the text names it, says it must be written and that the committed marker stays; the
// data folder read-only at "B":
// the text names the consumption file that must be deleted. Every access stops with 75, the marker and
// every file stay as they were; once the right is back the next access undoes or finishes.
TEST(RecuperacionSinDerecho, CadaArchivoQueEscribeOQuitaNombradoYNadaCambia) {
    enum Fase { A, B, C };
    const struct {
        const Importacion &importacion;
        Fase fase;
        QString negado; // relative to the root; a folder made 0555, a file 0444
        std::function<QString()> esperado;
    } casos[] = {
        {Clientes, A, "c/kev", [] { return texto(TextoMarcaSinPermiso, {rutaClientes(), rutaClientes() + ".imp"}); }},
        {Clientes, B, "c/kev", [] { return texto(TextoFinalSinPermiso, {rutaClientes(), DirClientes() + "evc3.dat"}); }},
        {Clientes, B, "c/kev/clientes.d2", [] { return texto(TextoSinEscrituraComprometida, {rutaClientes(), rutaClientes(), rutaClientes() + ".imp"}); }},
        {Clientes, C, "c/kev/clientes.d2", [] { return texto(TextoSinEscrituraComprometida, {rutaClientes(), rutaClientes(), rutaClientes() + ".imp"}); }},
        {Clientes, C, "c/kev/constant.dat",
         [] { return texto(TextoSinEscrituraComprometida, {rutaClientes(), DirClientes() + ArchivoContadores, rutaClientes() + ".imp"}); }},
        {Menu, A, "c/kev", [] { return texto(TextoMarcaSinPermiso, {rutaMenu(), rutaMenu() + ".imp"}); }},
        {Menu, C, "c/kev/menu.dat", [] { return texto(TextoSinEscrituraComprometida, {rutaMenu(), rutaMenu(), rutaMenu() + ".imp"}); }},
        {Menu, C, "c/kev/fprep.dat", [] { return texto(TextoSinEscrituraComprometida, {rutaMenu(), DirMenu() + "fprep.dat", rutaMenu() + ".imp"}); }},
        {Menu, C, "c/kev/can_pl.d2", [] { return texto(TextoSinEscrituraComprometida, {rutaMenu(), DirMesas() + "can_pl.d2", rutaMenu() + ".imp"}); }},
        {Menu, C, "c/kev/constant.dat",
         [] { return texto(TextoSinEscrituraComprometida, {rutaMenu(), DirMenu() + ArchivoContadores, rutaMenu() + ".imp"}); }},
    };
    for (const auto &c : casos) {
        const Importacion &i = c.importacion;
        const std::string caso = std::string(i.que) + " " + "ABC"[c.fase] + ", " + c.negado.toStdString();
        const auto nueva = baseNueva(i);
        RaizDatos raiz;
        i.prepara(raiz);
        DirClientes();
        const auto vieja = todo(raiz);
        if (c.fase == A) mataAlEscribir(i.importa, i.primero + ".nuevo", 1);
        else if (c.fase == B) ASSERT_TRUE(mataEnB(i));
        else mataEnSitio(i.importa, i.primero);
        ASSERT_TRUE(raiz.lee("c/kev/" + i.primero + ".imp").startsWith(QByteArray(1, "ABC"[c.fase]) + "\n")) << caso;
        const QString esperado = c.esperado();
        const auto antes = todo(raiz);
        const QByteArray negado = QFile::encodeName(raiz.host(c.negado));
        const bool carpeta = QFileInfo(raiz.host(c.negado)).isDir();
        ASSERT_EQ(::chmod(negado.constData(), carpeta ? 0555 : 0444), 0);
        const int r = rechazadoSinPrivilegios(i.abre, esperado);
        ::chmod(negado.constData(), carpeta ? 0755 : 0644);
        if (r == -1) GTEST_SKIP() << "no user namespace can be made here";
        EXPECT_EQ(r, 0) << caso << ": 1 no error, 2 another error, 3 another text; expected "
                        << esperado.toStdString();
        EXPECT_TRUE(todo(raiz) == antes) << caso << ": something changed";
        // The right back: one station ends it.
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        i.abre();
        i.abre();
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{c.fase == A ? FinReescritura::Deshecha : FinReescritura::Terminada}) << caso;
        EXPECT_TRUE(todo(raiz) == (c.fase == A ? vieja : nueva)) << caso << ": " << sobrantes(raiz).join(' ').toStdString();
    }
}

// A marker whose count line was changed (another record, as when customers' 1 becomes the products' 3,
// or bytes that do not fit the length), after the commit: the import's own copy of its text in the
// working folder tells what it committed. The station finishes from that copy: the import's own count
// is written, never another record.
TEST(MarcaDanada, LineaDeCuentaCambiada) {
    const struct {
        const Importacion &importacion;
        const char *caso;
        std::function<QByteArray(const QList<QByteArray> &)> linea; // the count line's three parts
    } casos[] = {
        {Clientes, "customers' record 1 made 3",
         [](const QList<QByteArray> &) { return "3 12 " + flotantes({32700}).toHex(); }},
        {Clientes, "record 0", [](const QList<QByteArray> &p) { return "0 " + p[1] + ' ' + p[2]; }},
        {Clientes, "record not a number", [](const QList<QByteArray> &p) { return "x " + p[1] + ' ' + p[2]; }},
        {Clientes, "bytes beyond the length", [](const QList<QByteArray> &p) { return p[0] + " 2 " + p[2]; }},
        {Clientes, "bytes not hex", [](const QList<QByteArray> &p) { return p[0] + ' ' + p[1] + " 0000zz41"; }},
        {Clientes, "no bytes in a file that holds them", [](const QList<QByteArray> &p) { return p[0] + ' ' + p[1] + " -"; }},
        {Menu, "products' record 3 made 1", [](const QList<QByteArray> &p) { return "1 " + p[1] + ' ' + p[2]; }},
    };
    for (const auto &c : casos) {
        const Importacion &i = c.importacion;
        const auto nueva = baseNueva(i);
        RaizDatos raiz;
        i.prepara(raiz);
        DirClientes();
        mataEnSitio(i.importa, i.primero); // after the commit, the deletions done
        const QString marca = "c/kev/" + i.primero + ".imp";
        QList<QByteArray> lineas = raiz.lee(marca).split('\n');
        ASSERT_GE(lineas.size(), 2) << c.caso;
        lineas[1] = c.linea(lineas[1].split(' '));
        raiz.escribe(marca, lineas.join('\n'));
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        for (int vez = 0; vez < 2; ++vez) {
            try {
                i.abre();
            } catch (const ErrorSistema &e) {
                ADD_FAILURE() << c.caso << ": " << e.descripcion().toStdString();
            }
        }
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
        EXPECT_TRUE(todo(raiz) == nueva) << c.caso << ": " << sobrantes(raiz).join(' ').toStdString();
    }
}

// The customer import killed at each deletion and removal, from the first consumption file deleted to
// its marker's removal (before it and right after it landed), or the station that finishes a killed
// import killed the same way. After each kill the outside program writes a consumption file anew under
// a name that has gone, and one under a new name: both were made after the import's rights check, so
// both stay through every later access, here and at other stations, while the marker says the
// deletions are not done too. The base ends new, whole, nothing left beside it. Case k takes the steps
// k, k + 4...
namespace {
void muerteEnCadaLlamada(bool recuperando, int tramo) {
    const auto nueva = baseNueva(Clientes);
    int muertes = 0;
    {
        for (int vez = 1; vez < 16; ++vez) {
            if (!enTramo(vez, tramo, 4)) continue;
            bool termino = false;
            for (bool hecha : {false, true}) {
                const std::string caso = std::string(recuperando ? "recovering station" : "import") + ", step " +
                                         std::to_string(vez) + (hecha ? " done" : " not done");
                RaizDatos raiz;
                conClientes(raiz);
                DirClientes();
                const auto vieja = todo(raiz);
                if (recuperando) {
                    // The import killed at "B"; the station that finishes it is killed.
                    ASSERT_TRUE(mataEnB(Clientes));
                    if (!mataAlQuitar(Clientes.abre, vez, hecha)) {
                        termino = true;
                        break;
                    }
                } else if (!mataAlQuitar(Clientes.importa, vez, hecha)) {
                    termino = true;
                    break;
                }
                ++muertes;
                // Committed with its deletions not done: the consumption files it recorded that are still
                // there go; one made after its rights check (evc5, evc3 made anew) is the new customer's.
                const bool enB = QFile::exists(raiz.host("c/kev/clientes.d2.imp")) && raiz.lee("c/kev/clientes.d2.imp").startsWith("B\n");
                // The outside program's consumption files, after the kill.
                const bool tresFuera = !QFile::exists(raiz.host("c/kev/evc3.dat"));
                if (tresFuera) raiz.escribe("c/kev/evc3.dat", "nuevo tres");
                raiz.escribe("c/kev/evc5.dat", "nuevo cinco");
                auto esperada = nueva;
                if (tresFuera) esperada["c/kev/evc3.dat"] = "nuevo tres";
                esperada["c/kev/evc5.dat"] = "nuevo cinco";
                const int estado = enEstaciones(1, [&](int) {
                    for (int k = 0; k < 2; ++k) {
                        Clientes.abre();
                        if (!QFile::exists(raiz.host("c/kev/evc5.dat"))) return 1;
                        if (tresFuera && !QFile::exists(raiz.host("c/kev/evc3.dat"))) return 2;
                    }
                    return 0;
                })[0];
                EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << caso << ": " << estado;
                Clientes.abre();
                EXPECT_TRUE(todo(raiz) == esperada)
                    << caso << (enB ? " (B)" : " (C)") << ": evc3 " << raiz.lee("c/kev/evc3.dat").toStdString() << ", evc7 "
                    << QFile::exists(raiz.host("c/kev/evc7.dat")) << ", left " << sobrantes(raiz).join(' ').toStdString();
            }
            if (termino) break;
        }
    }
    std::printf("finish once, %s, steps %d + 4n: kills %d\n", recuperando ? "recovering station" : "import", tramo, muertes);
    // The deletion of the consumption file, the new bytes' file, the folder and the marker, before and
    // after each.
    EXPECT_GE(muertes, 2 * pasosDelTramo(3, tramo, 4));
}
} // namespace

class MuerteEnCadaLlamada : public testing::TestWithParam<int> {};
TEST_P(MuerteEnCadaLlamada, DeLaImportacionHastaQuitarLaMarca) { muerteEnCadaLlamada(false, GetParam()); }
TEST_P(MuerteEnCadaLlamada, DeLaEstacionQueTermina) { muerteEnCadaLlamada(true, GetParam()); }
INSTANTIATE_TEST_SUITE_P(FinalUnaVez, MuerteEnCadaLlamada, testing::Range(0, 4), nombreTramo<4>);

// A removal that fails, without a kill: a working file or the marker that cannot be removed after the
// deletions and the writes in place (at the import, and at a station that finishes a killed import). A
// refusal is 75 with its text, an I/O error is 57 with the text of a step that failed; the marker stays
// ("C"), and the next station only removes what is left: consumption files written in between stay.
TEST(FinalUnaVez, QuitarQueFallaNoVuelveATerminar) {
    const auto nueva = baseNueva(Clientes);
    const struct {
        const char *sufijo;
        int error;
        int numero;
        int texto;
    } casos[] = {
        {".fin\\clientes.d2.nuevo", EIO, ErrES, TextoPasoFallido},
        {".imp", EIO, ErrES, TextoPasoFallido},
        {".fin\\clientes.d2.nuevo", EACCES, ErrAccesoRuta, TextoMarcaSinPermiso},
        {".imp", EPERM, ErrAccesoRuta, TextoMarcaSinPermiso},
        {".fin\\clientes.d2.nuevo", EROFS, ErrAccesoRuta, TextoMarcaSinPermiso},
    };
    for (const auto &c : casos) {
        for (bool recuperando : {false, true}) {
            const std::string caso = std::string(c.sufijo) + " " + std::strerror(c.error) + (recuperando ? ", recovering" : ", import");
            RaizDatos raiz;
            conClientes(raiz);
            DirClientes();
            if (recuperando) {
                ASSERT_TRUE(mataEnB(Clientes));
            }
            const QString quitado = rutaClientes() + c.sufijo;
            const QByteArray finDelHost = QFile::encodeName(QString(c.sufijo).replace('\\', '/'));
            const QString esperado = c.texto == TextoPasoFallido
                                         ? texto(c.texto, {rutaClientes(), quitado, rutaClientes() + ".imp"})
                                         : texto(c.texto, {rutaClientes(), quitado});
            fijaQuitaArchivoReescritura([&](const QByteArray &h, const std::function<int()> &hace) -> int {
                if (h.endsWith(finDelHost)) return c.error;
                return hace();
            });
            int numero = 0;
            QString descripcion;
            try {
                if (recuperando) Clientes.abre();
                else Clientes.importa();
            } catch (const ErrorSistema &e) {
                numero = e.numero();
                descripcion = e.descripcion();
            }
            fijaQuitaArchivoReescritura({});
            EXPECT_EQ(numero, c.numero) << caso;
            EXPECT_EQ(descripcion, esperado) << caso;
            ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("C\n")) << caso;
            raiz.escribe("c/kev/evc3.dat", "nuevo tres");
            auto esperada = nueva;
            esperada["c/kev/evc3.dat"] = "nuevo tres";
            const int estado = enEstaciones(1, [&](int) {
                QList<FinReescritura> avisos;
                fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
                Clientes.abre();
                Clientes.abre();
                return avisos == QList<FinReescritura>{FinReescritura::Terminada} ? 0 : 1;
            })[0];
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << caso << ": " << estado;
            EXPECT_TRUE(todo(raiz) == esperada) << caso << ": left " << sobrantes(raiz).join(' ').toStdString();
        }
    }
}

namespace {
// The files that a marker says the rewrite leaves, each as length and digest.
QList<QByteArray> nuevosDeLaMarca(const QByteArray &marca, int archivos) {
    QList<QByteArray> h;
    for (const QByteArray &l : marca.split('\n').mid(2, archivos)) {
        const QList<QByteArray> p = l.split(' ');
        h << p.value(1) + ' ' + p.value(2);
    }
    return h;
}
QByteArray huella(const QByteArray &b) {
    return QByteArray::number(b.size()) + ' ' + QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}
} // namespace

// The marker describes the files as they land on disk, digested from the bytes written: with old files
// longer than the rewrite (whose bytes past it stay as they were) and shorter ones. Killed at "B"
// (before its first deletion; the menu, which has none, before its first write in place) and at its
// last removal ("C", the marker all that is left), the next
// station finishes such an import (never "damaged"), and each file's first bytes are what the marker
// describes.
TEST(MarcaB, DescribeLosArchivosComoQuedanEnElDisco) {
    const QByteArray cola(100, 'x');
    const struct {
        const Importacion &importacion;
        const char *caso;
        std::function<void(RaizDatos &)> alarga;
        QStringList archivos;
        QString largo; // the file longer than the rewrite, whose tail stays
    } casos[] = {
        {Clientes, "customers, the old file longer",
         [&](RaizDatos &r) {
             r.escribe("c/kev/clientes.d2", clientes(10).leftJustified(LargoRegistroCliente * MaximoNumeroCliente, ' ') + cola);
         },
         {"c/kev/clientes.d2"}, "c/kev/clientes.d2"},
        {Clientes, "customers, the old file shorter", [](RaizDatos &) {}, {"c/kev/clientes.d2"}, ""},
        {Menu, "menu, can_pl.d2 longer, menu.dat shorter",
         [](RaizDatos &r) { r.escribe("c/kev/can_pl.d2", QByteArray(31 * 999 + 500, 'c')); },
         {"c/kev/menu.dat", "c/kev/fprep.dat", "c/kev/can_pl.d2"}, "c/kev/can_pl.d2"},
    };
    for (const auto &c : casos) {
        const Importacion &i = c.importacion;
        const auto prepara = [&](RaizDatos &raiz) {
            i.prepara(raiz);
            c.alarga(raiz);
            DirClientes();
        };
        int quitas = 0;
        {
            RaizDatos raiz;
            prepara(raiz);
            fijaQuitaArchivoReescritura([&](const QByteArray &, const std::function<int()> &hace) -> int {
                ++quitas;
                return hace();
            });
            i.importa();
            fijaQuitaArchivoReescritura({});
        }
        for (const bool enB : {true, false}) {
            const std::string caso = std::string(c.caso) + (enB ? ", at B" : ", at its last removal");
            RaizDatos raiz;
            prepara(raiz);
            const QByteArray viejoLargo = c.largo.isEmpty() ? QByteArray() : raiz.lee(c.largo);
            // The menu has no consumption files: committed, it goes from "B" to "C" at once.
            const bool sinConsumos = &i == &Menu;
            if (enB && sinConsumos) {
                mataEnSitio(i.importa, i.primero);
            } else if (enB) {
                ASSERT_TRUE(mataEnB(i)) << caso;
            } else {
                ASSERT_TRUE(mataAlQuitar(i.importa, quitas, false)) << caso;
            }
            const QByteArray marca = raiz.lee("c/kev/" + i.primero + ".imp");
            ASSERT_TRUE(marca.startsWith(enB && !sinConsumos ? "B\n" : "C\n")) << caso;
            if (!enB) {
                EXPECT_EQ(sobrantes(raiz), QStringList{i.primero + ".imp"}) << caso;
            }
            QList<FinReescritura> avisos;
            fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
            EXPECT_EQ(numeroDeError(i.abre), 0) << caso;
            fijaAvisoReescritura({});
            EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << caso;
            EXPECT_EQ(sobrantes(raiz), QStringList()) << caso;
            const QList<QByteArray> descritos = nuevosDeLaMarca(marca, int(c.archivos.size()));
            for (int k = 0; k < c.archivos.size(); ++k) {
                const qint64 largo = descritos.value(k).split(' ').value(0).toLongLong();
                const QByteArray enDisco = raiz.lee(c.archivos[k]);
                EXPECT_EQ(huella(enDisco.left(largo)), descritos.value(k)) << caso << ": " << c.archivos[k].toStdString();
                if (c.archivos[k] == c.largo) {
                    EXPECT_EQ(enDisco.mid(largo), viejoLargo.mid(largo)) << caso << ": the tail past the rewrite";
                    EXPECT_GT(viejoLargo.size(), largo) << caso;
                }
            }
        }
    }
}

namespace {
// A station as a program of its own (helper_proc), to which statx gives no birth time when 'sinNacimiento'
// (a preload, as on NFS, CIFS or ext4 with 128-byte inodes): its exit code (-1 when it did not end by
// itself) and what it printed.
std::pair<int, QByteArray> enEstacion(bool sinNacimiento, const QStringList &argumentos) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    if (sinNacimiento) {
        entorno.insert("LD_PRELOAD", QString::fromUtf8(TARVELL_BIN_DIR) + "/libsin_nacimiento.so");
        // The sanitizers' build: their runtime then is not the first library, which they otherwise refuse.
        const QString asan = entorno.value("ASAN_OPTIONS");
        entorno.insert("ASAN_OPTIONS", (asan.isEmpty() ? asan : asan + ":") + "verify_asan_link_order=0");
    }
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/helper_proc", argumentos);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}};
    }
    if (p.exitStatus() != QProcess::NormalExit) return {-1, {}};
    return {p.exitCode(), p.readAllStandardOutput()};
}
} // namespace

namespace {
// Runs 'ronda' at each step of the customer import (its moves and removals), before the step and once
// it landed, until a round sets 'termino': the import ran to its end without reaching that step. Only the
// steps of case 'tramo' of 'tramos' (enTramo).
void enCadaPaso(const std::function<void(int vez, bool hecha, const std::string &caso, bool &termino)> &ronda, int tramo = 0,
                int tramos = 1) {
    for (int vez = 1; vez < 20; ++vez)
        for (bool hecha : {false, true}) {
            if (!enTramo(vez, tramo, tramos)) continue;
            bool termino = false;
            ronda(vez, hecha, "step " + std::to_string(vez) + (hecha ? " done" : " not done"), termino);
            if (termino) return;
        }
}

// A file as the outside program left it: bytes, inode, owner, group and mode.
struct Ficha {
    QByteArray bytes;
    ino_t nodo = 0;
    uid_t dueno = 0;
    gid_t grupo = 0;
    mode_t modo = 0;
    bool operator==(const Ficha &) const = default;
};
Ficha fichaDe(const QString &host) {
    Ficha f;
    QFile a(host);
    if (a.open(QIODevice::ReadOnly)) f.bytes = a.readAll();
    struct stat st {};
    if (::stat(QFile::encodeName(host).constData(), &st) == 0) f = {f.bytes, st.st_ino, st.st_uid, st.st_gid, st.st_mode};
    return f;
}
// The outside program's new file, with a mode and (for root) a group of its own.
void escribeAjeno(const QString &host, const QByteArray &bytes, mode_t modo, gid_t grupo) {
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(host).constData(), modo), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(host).constData(), uid_t(-1), grupo), 0);
    }
}
} // namespace

// Two stations whose data-directory lines differ in drive and path (C:\Kev, and D:\Datos\Kev reaching the
// same shared folder through a link): the customer import is killed at station one at each of its
// deletions and removals, before it and once it landed, and station two's first access finishes it
// (every other time with statx hiding birth times) on the files the marker names. After the kill the
// outside program writes evc5 under a new name, and evc3 anew, each with a mode and group of its own;
// during the clean-up it appends a sale to evc7. Both were made after the import's rights check, so at
// every step each keeps its bytes, inode, owner, group and mode (the new customers' files); while the
// marker says the deletions are not done the evc7 that the import recorded goes. The new base stays and nothing is left beside it.
// Case k takes the steps k, k + 4...
class OtraUnidadYOtraRuta : public testing::TestWithParam<int> {};

TEST_P(OtraUnidadYOtraRuta, RecuperanCadaPaso) {
    const auto nueva = baseNueva(Clientes);
    Recuento cuenta;
    enCadaPaso([&](int vez, bool hecha, const std::string &caso, bool &termino) {
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        const auto vieja = todo(raiz);
        QTemporaryDir otra;
        ASSERT_TRUE(QDir().mkpath(otra.path() + "/c") && QDir().mkpath(otra.path() + "/d"));
        {
            QFile ini(otra.path() + "/c/kevw.ini");
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write("D:\\Datos\\Kev\r\n1\r\n1\r\n1\r\n");
        }
        // Its C:\Kev (the directories' lines), C:\Datos\Kev (its settings) and D:\Datos\Kev (its data
        // directory) are the shared folder.
        for (const char *enlace : {"/c/kev", "/c/datos", "/d/datos"}) {
            const QString destino = raiz.host(QByteArray(enlace) == "/c/kev" ? "c/kev" : "c");
            ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(otra.path() + enlace).constData()), 0);
        }
        const QString r = raiz.dir.path();
        const int codigo = enEstacion(false, {"importa", r, QString::number(vez), hecha ? "1" : "0", "venta"}).first;
        if (codigo == 0) {
            termino = true;
            return;
        }
        ASSERT_EQ(codigo, DiscoQueMuere::Codigo) << caso;
        ++cuenta.muertes;
        const QString marca = raiz.host("c/kev/clientes.d2.imp");
        // Committed, its deletions not yet done: every consumption file present is an old customer's.
        const bool enB = QFile::exists(marca) && raiz.lee("c/kev/clientes.d2.imp").startsWith("B\n");
        const bool enA = false; // a removal comes only after the commit
        const QString tres = raiz.host("c/kev/evc3.dat"), cinco = raiz.host("c/kev/evc5.dat"), siete = raiz.host("c/kev/evc7.dat");
        const bool tresEnSuSitio = QFile::exists(tres);
        if (tresEnSuSitio) {
            ASSERT_TRUE(QFile::remove(tres)) << caso;
        }
        escribeAjeno(tres, "nuevo tres", 0640, 4321);
        escribeAjeno(cinco, "nuevo cinco", 0604, 4322);
        const Ficha tresAntes = fichaDe(tres), cincoAntes = fichaDe(cinco);
        // At "B" an evc7 present is the old customers' file that the finish deletes; after the
        // deletions only the sale appended as the clean-up began makes it.
        const bool venta = !enB && QFile::exists(siete);
        const Ficha sieteAntes = fichaDe(siete);
        const bool habiaMarca = QFile::exists(marca);
        const auto [abre, dijo] = enEstacion(vez % 2 == 0, {"abre", otra.path()});
        EXPECT_EQ(abre, 0) << caso;
        const QByteArray aviso = !habiaMarca ? "" : enA ? "Deshecha\n" : "Terminada\n";
        EXPECT_EQ(dijo, aviso + (enA ? "cuenta 10\n" : "cuenta 12\n")) << caso;
        EXPECT_EQ(enEstacion(false, {"abre", otra.path()}).second, enA ? "cuenta 10\n" : "cuenta 12\n") << caso;
        auto esperada = enA ? vieja : nueva;
        // Made after the import's rights check: the new customers' files, at "B" too.
        esperada["c/kev/evc5.dat"] = "nuevo cinco";
        esperada["c/kev/evc3.dat"] = "nuevo tres";
        if (venta) esperada["c/kev/evc7.dat"] = " venta durante";
        const auto despues = todo(raiz);
        if (despues == esperada) (enA ? cuenta.viejas : cuenta.nuevas)++;
        else ++cuenta.mezcladas;
        EXPECT_TRUE(despues == esperada) << caso << (enB ? " (B)" : " (C)") << ": evc3 " << raiz.lee("c/kev/evc3.dat").toStdString()
                                         << ", evc7 " << raiz.lee("c/kev/evc7.dat").toStdString() << ", left "
                                         << sobrantes(raiz).join(' ').toStdString();
        EXPECT_TRUE(fichaDe(tres) == tresAntes) << caso << ": evc3 not kept as written";
        EXPECT_TRUE(fichaDe(cinco) == cincoAntes) << caso << ": evc5 not kept as written";
        if (venta) {
            EXPECT_TRUE(fichaDe(siete) == sieteAntes) << caso << ": the sale during the clean-up not kept";
        }
        EXPECT_EQ(sobrantes(raiz), QStringList()) << caso;
    }, GetParam(), 4);
    cuenta.informa("customers, two stations on other paths, kills at each step of the finish, steps " + std::to_string(GetParam()) + " + 4n");
    // The deletion of the consumption file, the new bytes' file, the folder and the marker, before and after each.
    EXPECT_GE(cuenta.muertes, 2 * pasosDelTramo(3, GetParam(), 4));
}
INSTANTIATE_TEST_SUITE_P(FinalEntreEstaciones, OtraUnidadYOtraRuta, testing::Range(0, 4), nombreTramo<4>);

namespace {
// 'trabajo' in a station whose data root is 'raizOtra' (its own kevw.ini, directory lines and drive
// folders): its exit code, and what it threw (number and text) and its notices through a file.
using EnOtraRaiz = DichoEstacion;
EnOtraRaiz enOtraRaiz(const QString &raizOtra, const std::function<void()> &trabajo) {
    const QString salida = raizOtra + ".dicho";
    const int estado = enEstaciones(1, [&](int) {
        Rutas::fijaRaiz(raizOtra);
        reiniciaAjustes();
        reiniciaDatosEmpresa();
        reiniciaDirectorios();
        return anotaDicho(salida, trabajo);
    })[0];
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    return leeDicho(salida);
}

QByteArray lineasDirectorios(const QByteArray &clientes) {
    QByteArray lineas = "c:\\kev\\\r\n" + clientes + "\r\n";
    for (int i = 2; i < FilasDirectorios; ++i) lineas += "c:\\kev\\\r\n";
    return lineas;
}
} // namespace

// The customer base on drive D (D:\Base) and the consumption files in the data directory C:\Kev: the
// marker names their folder relative to the base's (../../c/kev). The import is killed at "B" and
// recovered by other stations whose lines differ. One reaches the shared base through its D: but has a
// C:\Kev of its own, with consumption files of its own: under the marker's path it finds no token of
// the import there, stops with 3427 naming the folder, keeps the marker and touches nothing, its own
// files included. One whose data directory is D:\Base (with a consumption file there that is no file
// of the import) and whose C: is the shared drive finishes: the import's consumption files deleted,
// the one in its own data directory kept, the new base and nothing left.
TEST(FinalEntreEstaciones, ConsumosEnOtraUnidadSoloDondeLlegaLaImportacion) {
    const auto prepara = [](RaizDatos &raiz) {
        raiz.escribe("c/kev/compdato.dat", lineasDirectorios("d:\\base\\"));
        reiniciaDirectorios();
        raiz.escribe("d/base/clientes.d2", clientes(10));
        raiz.escribe("d/base/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("d/base/compdato.dat", lineasDirectorios("d:\\base\\"));
        raiz.escribe("d/base/evc4.dat", "de la base");
        raiz.escribe("c/kev/evc3.dat", "consumo tres");
        raiz.escribe("c/kev/evc7.dat", "consumo siete");
        ASSERT_EQ(DirClientes(), "d:\\base\\");
    };
    std::map<QString, QByteArray> nuevaD;
    {
        RaizDatos raiz;
        prepara(raiz);
        importaClientes();
        for (const auto &[n, b] : archivosDe(raiz.host("d"))) nuevaD[n] = b;
    }
    RaizDatos raiz;
    prepara(raiz);
    ASSERT_TRUE(mataEnB(Clientes));
    const QByteArray marca = raiz.lee("d/base/clientes.d2.imp");
    ASSERT_TRUE(marca.startsWith("B\n"));
    ASSERT_TRUE(marca.contains("\nE ../../c/kev\n")) << marca.toStdString();

    // Station two: its own C:\Kev, the shared D:.
    QTemporaryDir dos;
    ASSERT_TRUE(QDir().mkpath(dos.path() + "/c/kev"));
    {
        QFile ini(dos.path() + "/c/kevw.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("C:\\Kev\r\n1\r\n1\r\n1\r\n");
    }
    ASSERT_TRUE(QFile::copy(raiz.host("c/kev/dicterus.dat"), dos.path() + "/c/kev/dicterus.dat"));
    {
        QFile f(dos.path() + "/c/kev/compdato.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lineasDirectorios("d:\\base\\"));
    }
    for (const char *n : {"evc3.dat", "evc9.dat"}) {
        QFile f(dos.path() + "/c/kev/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("propio de la estacion dos ") + n);
    }
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("d")).constData(), QFile::encodeName(dos.path() + "/d").constData()), 0);
    // Station two's consumption files, as they were.
    const auto consumosDe = [](const QString &carpeta) {
        auto m = archivosDe(carpeta);
        std::erase_if(m, [](const auto &a) { return !QFileInfo(a.first).fileName().startsWith("evc"); });
        return m;
    };
    const auto propiosDos = consumosDe(dos.path() + "/c");
    ASSERT_EQ(propiosDos.size(), 2u);
    const auto antes = todo(raiz);
    std::map<QString, QByteArray> antesD;
    for (const auto &[n, b] : archivosDe(raiz.host("d"))) antesD[n] = b;
    for (int vez = 0; vez < 2; ++vez) {
        const EnOtraRaiz r = enOtraRaiz(dos.path(), [] { LeeContadores(); });
        EXPECT_EQ(r.numero, ErrRutaNoEncontrada) << vez << ": " << r.texto.toStdString();
        // Its own C:\Kev has no token of the import, and it does not see it as the importing station did:
        // it names the folder, the token and the station that can finish.
        const QString esperado = LeeDiccionario(TextoSondaPerdida, 1)
                                     .replace("%1", "D:\\BASE\\CLIENTES.D2")
                                     .replace("%2", "C:\\KEV")
                                     .replace("%3", "C:\\KEV\\" + sondasEn(raiz.host("c/kev"), "clientes.d2").value(0))
                                     .replace("%4", estaEstacion());
        EXPECT_EQ(r.texto.toUpper().toStdString(), esperado.toUpper().toStdString()) << vez;
        EXPECT_TRUE(r.avisos.isEmpty()) << vez;
    }
    EXPECT_TRUE(consumosDe(dos.path() + "/c") == propiosDos) << "station two's own files touched";
    EXPECT_TRUE(todo(raiz) == antes);
    std::map<QString, QByteArray> despuesD;
    for (const auto &[n, b] : archivosDe(raiz.host("d"))) despuesD[n] = b;
    EXPECT_TRUE(despuesD == antesD);

    // Station three: its data directory is D:\Base, its C:\Kev the shared one.
    QTemporaryDir tres;
    ASSERT_TRUE(QDir().mkpath(tres.path() + "/c"));
    {
        QFile ini(tres.path() + "/c/kevw.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("D:\\Base\r\n1\r\n1\r\n1\r\n");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("c/kev")).constData(), QFile::encodeName(tres.path() + "/c/kev").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("d")).constData(), QFile::encodeName(tres.path() + "/d").constData()), 0);
    // Its directory lines are read from C:\Base (the data directory line changes the folder, not the
    // drive), which is the shared D:\Base too.
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("d/base")).constData(), QFile::encodeName(tres.path() + "/c/base").constData()), 0);
    raiz.escribe("d/base/dicterus.dat", raiz.lee("c/kev/dicterus.dat"));
    const EnOtraRaiz r = enOtraRaiz(tres.path(), [] {
        if (DirClientes().toLower() != "d:\\base\\" || Rutas::directorioActual().toLower() != "d:\\base") throw ErrorSistema(ErrES, DirClientes() + " " + Rutas::directorioActual());
        LeeContadores();
    });
    QFile::remove(raiz.host("d/base/dicterus.dat"));
    EXPECT_EQ(r.numero, 0) << r.texto.toStdString();
    EXPECT_EQ(r.avisos, QList<FinReescritura>{FinReescritura::Terminada});
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc3.dat")));
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc7.dat")));
    EXPECT_TRUE(sondasEn(raiz.host("c/kev"), "clientes.d2").isEmpty());
    std::map<QString, QByteArray> finD;
    for (const auto &[n, b] : archivosDe(raiz.host("d")))
        if (!n.endsWith("idamostr.dat")) finD[n] = b; // the language that station three's access keeps
    EXPECT_TRUE(finD == nuevaD) << "left in D: " << QDir(raiz.host("d/base")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' ').toStdString();
    EXPECT_EQ(raiz.lee("d/base/evc4.dat"), "de la base");
    EXPECT_TRUE(consumosDe(dos.path() + "/c") == propiosDos);
}

// The menu alike: menu.dat and its prices in the shared C:\Kev, the table counts can_pl.d2 in D:\Mesas
// (../../d/mesas from the menu's folder). The import is killed as it writes in place. A station that
// shares C:\Kev but whose D:\Mesas is its own stops with 3427 naming that folder, keeps the marker and
// never writes its own can_pl.d2; one that reaches the shared D: finishes on the importer's files.
TEST(FinalEntreEstaciones, MenuConMesasEnOtraUnidad) {
    const auto prepara = conMesasEnOtraUnidad;
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        prepara(raiz);
        importaMenu();
        nueva = todo(raiz);
        for (const auto &[n, b] : archivosDe(raiz.host("d"))) nueva["d/" + n] = b;
    }
    RaizDatos raiz;
    prepara(raiz);
    mataEnSitio(importaMenu, "menu.dat");
    const QByteArray marca = raiz.lee("c/kev/menu.dat.imp");
    ASSERT_TRUE(marca.startsWith("C\n"));
    ASSERT_TRUE(marca.contains(" ../../d/mesas/can_pl.d2\n")) << marca.toStdString();
    ASSERT_EQ(sondasEn(raiz.host("d/mesas"), "menu.dat").size(), 1);
    const auto estado = [&] {
        auto m = todo(raiz);
        for (const auto &[n, b] : archivosDe(raiz.host("d"))) m["d/" + n] = b;
        std::erase_if(m, [](const auto &a) { return a.first.endsWith("idamostr.dat"); });
        return m;
    };
    const auto antes = estado();

    // Station two: the shared C:\Kev, a D:\Mesas of its own.
    QTemporaryDir dos;
    ASSERT_TRUE(QDir().mkpath(dos.path() + "/c") && QDir().mkpath(dos.path() + "/d/mesas"));
    {
        QFile ini(dos.path() + "/c/kevw.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("C:\\Kev\r\n1\r\n1\r\n1\r\n");
        QFile propio(dos.path() + "/d/mesas/can_pl.d2");
        ASSERT_TRUE(propio.open(QIODevice::WriteOnly));
        propio.write(QByteArray(31 * 999, 'z'));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("c/kev")).constData(), QFile::encodeName(dos.path() + "/c/kev").constData()), 0);
    for (int vez = 0; vez < 2; ++vez) {
        const EnOtraRaiz r = enOtraRaiz(dos.path(), [] { LeeCantProductos(); });
        EXPECT_EQ(r.numero, ErrRutaNoEncontrada) << vez << ": " << r.texto.toStdString();
        const QString esperado = LeeDiccionario(TextoSondaPerdida, 1)
                                     .replace("%1", "C:\\KEV\\MENU.DAT")
                                     .replace("%2", "D:\\MESAS")
                                     .replace("%3", "D:\\MESAS\\" + sondasEn(raiz.host("d/mesas"), "menu.dat").value(0))
                                     .replace("%4", estaEstacion());
        EXPECT_EQ(r.texto.toUpper().toStdString(), esperado.toUpper().toStdString()) << vez;
        EXPECT_TRUE(r.avisos.isEmpty()) << vez;
    }
    {
        QFile propio(dos.path() + "/d/mesas/can_pl.d2");
        ASSERT_TRUE(propio.open(QIODevice::ReadOnly));
        EXPECT_EQ(propio.readAll(), QByteArray(31 * 999, 'z')) << "station two's own table counts written";
    }
    EXPECT_TRUE(estado() == antes);

    // Station three: the shared C:\Kev and D:.
    QTemporaryDir tres;
    ASSERT_TRUE(QDir().mkpath(tres.path() + "/c"));
    {
        QFile ini(tres.path() + "/c/kevw.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("C:\\Kev\r\n1\r\n1\r\n1\r\n");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("c/kev")).constData(), QFile::encodeName(tres.path() + "/c/kev").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("d")).constData(), QFile::encodeName(tres.path() + "/d").constData()), 0);
    const EnOtraRaiz r = enOtraRaiz(tres.path(), [] { LeeCantProductos(); });
    EXPECT_EQ(r.numero, 0) << r.texto.toStdString();
    EXPECT_EQ(r.avisos, QList<FinReescritura>{FinReescritura::Terminada});
    auto esperada = nueva;
    std::erase_if(esperada, [](const auto &a) { return a.first.endsWith("idamostr.dat"); });
    EXPECT_TRUE(estado() == esperada) << sobrantes(raiz).join(' ').toStdString();
    EXPECT_TRUE(sondasEn(raiz.host("d/mesas"), "menu.dat").isEmpty());
}

// A "B" marker deletes only consumption files (evc<n>.dat, n 1..32700) of the one folder it names, by
// name: the base, the book, the count file, the operator's copies, names beside the rule (evc0, evc32701,
// a copy of one) and a folder under such a name stay. Its folder line edited to another folder, above
// the root or absolute is not followed: the import's own text in its working folder names its folder,
// and the other folder's consumption files stay.
TEST(MarcaB, ElFinalSoloQuitaDeSuCarpeta) {
    for (const QByteArray &otro : {QByteArray(), QByteArray("../otra"), QByteArray("../../.."), QByteArray("/tmp")}) {
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        grabaLibro(1, {reserva(240101, 240102, 1)});
        raiz.escribe("c/otra/evc4.dat", "de otra carpeta");
        for (const char *n : {"c/kev/evc0.dat", "c/kev/evc32701.dat", "c/kev/evc3.dat.bak", "c/kev/clientes.d2.bak", "c/kev/evc9.dat/nota.txt"})
            raiz.escribe(n, "no es un consumo");
        ASSERT_TRUE(mataEnB(Clientes));
        QList<QByteArray> lineas = raiz.lee("c/kev/clientes.d2.imp").split('\n');
        ASSERT_EQ(lineas.value(0), "B");
        ASSERT_TRUE(lineas.value(3).startsWith("E")) << lineas.value(3).toStdString();
        auto esperada = todo(raiz);
        if (!otro.isEmpty()) {
            // Edited by hand: the import's own text in its working folder still names its folder.
            lineas[3] = "E " + otro;
            raiz.escribe("c/kev/clientes.d2.imp", lineas.join('\n'));
        }
        esperada.erase("c/kev/clientes.d2.imp");
        esperada.erase("c/kev/evc3.dat");
        esperada.erase("c/kev/evc7.dat");
        std::erase_if(esperada, [](const auto &a) { return a.first.startsWith("c/kev/clientes.d2.fin/"); });
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        EXPECT_EQ(numeroDeError(Clientes.abre), 0);
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada});
        auto despues = todo(raiz);
        // The base and the count are the new ones; everything else is as it was.
        for (const char *n : {"c/kev/clientes.d2", "c/kev/constant.dat"}) {
            EXPECT_NE(despues[n], esperada[n]) << n;
            despues.erase(n);
            esperada.erase(n);
        }
        EXPECT_TRUE(despues == esperada) << sobrantes(raiz).join(' ').toStdString();
    }
}

// A working file of new bytes or a marker that this user may not read (mode 0000, the user bound by the
// modes), the import killed writing in place: a refusal, not damage. Every access stops with 75 and the
// text that names the file and says to open the base with a user who may, and nothing changes; that
// user then finishes the import.
TEST(RecuperacionSinDerecho, CopiaOMarcaQueNoSePuedeLeer) {
    const auto nueva = baseNueva(Clientes);
    for (const char *sufijo : {".fin\\clientes.d2.nuevo", ".imp"}) {
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        mataEnSitio(Clientes.importa, "clientes.d2");
        ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("C\n")) << sufijo;
        const QString esperado = texto(TextoReescrituraSinLectura, {rutaClientes(), rutaClientes() + sufijo});
        EXPECT_TRUE(esperado.contains(QString("clientes.d2") + sufijo, Qt::CaseInsensitive)) << esperado.toStdString();
        const auto antes = todo(raiz);
        const QByteArray cerrado = QFile::encodeName(raiz.host(QString("c/kev/clientes.d2") + QString(sufijo).replace('\\', '/')));
        ASSERT_EQ(::chmod(cerrado.constData(), 0), 0);
        const int r = rechazadoSinPrivilegios(Clientes.abre, esperado);
        ::chmod(cerrado.constData(), 0644);
        if (r == -1) GTEST_SKIP() << "no user namespace can be made here";
        EXPECT_EQ(r, 0) << sufijo << ": 1 no error, 2 another error, 3 another text; expected " << esperado.toStdString();
        EXPECT_TRUE(todo(raiz) == antes) << sufijo << ": something changed";
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        Clientes.abre();
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << sufijo;
        EXPECT_TRUE(todo(raiz) == nueva) << sufijo << ": " << sobrantes(raiz).join(' ').toStdString();
    }
}

// A committed marker edited by hand: a file named by one of the import's own working names, a name
// too long for a folder, a consumption folder inside the working folder, a line more, another file's
// name, its identity gone or edited, or no text at all. None is followed: the import's own text for
// after the deletions, in its working folder, is what it committed, and the station finishes from it
// (the new base, the consumption files of its own folder deleted, nothing elsewhere touched). Case k
// takes the edits k, k + 8...
class EditadaOVaciaTrasElCompromiso : public testing::TestWithParam<int> {};

TEST_P(EditadaOVaciaTrasElCompromiso, SeTermina) {
    const QByteArray largo(300, 'x');
    const struct {
        const char *caso;
        std::function<QList<QByteArray>(QList<QByteArray>)> edita;
    } casos[] = {
        {"file: the import's own copy", [](QList<QByteArray> l) { l[2] = l[2].left(l[2].lastIndexOf(' ') + 1) + "clientes.d2.fin/clientes.d2.nuevo"; return l; }},
        {"file: the marker", [](QList<QByteArray> l) { l[2] = l[2].left(l[2].lastIndexOf(' ') + 1) + "clientes.d2.imp"; return l; }},
        {"count: a name too long", [&](QList<QByteArray> l) { l[1] = l[1].left(l[1].lastIndexOf(' ') + 1) + largo + "/constant.dat"; return l; }},
        {"consumption folder: the working folder", [](QList<QByteArray> l) { l[3] = "E clientes.d2.fin"; return l; }},
        {"consumption folder: absolute", [](QList<QByteArray> l) { l[3] = "E /tmp"; return l; }},
        {"a line more", [](QList<QByteArray> l) { l.insert(3, "F 1 x a"); return l; }},
        {"another file", [](QList<QByteArray> l) { l[2] = l[2].left(l[2].lastIndexOf(' ') + 1) + "telefono.d2"; return l; }},
        {"old form", [](QList<QByteArray> l) { l[3] = "T 2"; return l; }},
        {"identity gone", [](QList<QByteArray> l) { l.removeAt(4); return l; }},
        {"identity edited", [](QList<QByteArray> l) { l[4][5] = l[4][5] == '0' ? '1' : '0'; return l; }},
        {"list gone", [](QList<QByteArray> l) { l.removeAt(5); return l; }},
        {"station gone", [](QList<QByteArray> l) { l.removeAt(6); return l; }},
        {"station edited", [](QList<QByteArray> l) { l[6] += "61"; return l; }},
        {"list's digest edited", [](QList<QByteArray> l) { l[5][l[5].size() - 1] = l[5].endsWith('0') ? '1' : '0'; return l; }},
        {"list's length edited", [](QList<QByteArray> l) { l[5] = "L 1 " + l[5].mid(l[5].lastIndexOf(' ') + 1); return l; }},
        {"empty", [](QList<QByteArray>) { return QList<QByteArray>{}; }},
    };
    const auto nueva = baseNueva(Clientes);
    for (const auto &c : casos) {
        if (!enTramo(int(&c - casos), GetParam(), 8)) continue;
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        ASSERT_TRUE(mataEnB(Clientes));
        const QByteArray t = raiz.lee("c/kev/clientes.d2.imp");
        QList<QByteArray> lineas = t.split('\n');
        ASSERT_EQ(lineas.size(), 8) << t.toStdString();
        lineas = c.edita(lineas);
        raiz.escribe("c/kev/clientes.d2.imp", lineas.join('\n'));
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        for (int vez = 0; vez < 2; ++vez) {
            try {
                Clientes.abre();
            } catch (const ErrorSistema &e) {
                ADD_FAILURE() << c.caso << ": " << e.descripcion().toStdString();
            }
        }
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
        EXPECT_TRUE(todo(raiz) == nueva) << c.caso << ": " << sobrantes(raiz).join(' ').toStdString();
    }
}
INSTANTIATE_TEST_SUITE_P(MarcaDanada, EditadaOVaciaTrasElCompromiso, testing::Range(0, 8), nombreTramoDeCasos<8>);

// An import killed while it writes its first marker (the temporary file made, the marker not yet in
// place): the next station's access removes that file, with no notice, and the base is the old one.
TEST(PrimeraMarca, LaQueDejoUnaMuerteLaQuitaElSiguienteAcceso) {
    for (const Importacion *i : {&Clientes, &Menu}) {
        RaizDatos raiz;
        i->prepara(raiz);
        DirClientes();
        const auto vieja = todo(raiz);
        mataAlEscribir(i->importa, i->primero + ".imp.", 1);
        EXPECT_EQ(sobrantes(raiz), QStringList{i->primero + ".imp" + SufijoPrimeraMarca}) << i->que;
        const int estado = enEstaciones(1, [&](int) {
            int avisos = 0;
            fijaAvisoReescritura([&](const QString &, FinReescritura) { ++avisos; });
            i->abre();
            return avisos;
        })[0];
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << i->que << ": " << estado;
        EXPECT_TRUE(todo(raiz) == vieja) << i->que << ": " << sobrantes(raiz).join(' ').toStdString();
    }
}

// The customer base in another folder than the data directory that holds the consumption files: those
// wait for the switch in a folder of the import's name beside them. The import killed at each of its
// moves and removals, before it and once it landed: the next station's access leaves the old base or
// the new one whole, with nothing left in either folder. Case k takes the steps k, k + 4...
class ClientesFueraDelDirectorio : public testing::TestWithParam<int> {};

TEST_P(ClientesFueraDelDirectorio, DeDatos) {
    const auto prepara = [](RaizDatos &raiz) {
        QByteArray lineas = "c:\\kev\\\r\nc:\\otra\\\r\n";
        for (int i = 2; i < FilasDirectorios; ++i) lineas += "c:\\kev\\\r\n";
        raiz.escribe("c/kev/compdato.dat", lineas);
        reiniciaDirectorios();
        raiz.escribe("c/otra/clientes.d2", clientes(10));
        raiz.escribe("c/otra/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("c/kev/evc3.dat", "consumo tres");
        raiz.escribe("c/kev/evc7.dat", "consumo siete");
        ASSERT_EQ(DirClientes(), "c:\\otra\\");
    };
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        prepara(raiz);
        importaClientes();
        nueva = todo(raiz);
        EXPECT_EQ(nueva.count("c/kev/evc3.dat") + nueva.count("c/kev/evc7.dat"), 0u);
    }
    Recuento cuenta;
    enCadaPaso([&](int vez, bool hecha, const std::string &caso, bool &termino) {
        RaizDatos raiz;
        prepara(raiz);
        const auto vieja = todo(raiz);
        if (!mataAlQuitar(Clientes.importa, vez, hecha)) {
            termino = true;
            return;
        }
        ++cuenta.muertes;
        const bool enA = QFile::exists(raiz.host("c/otra/clientes.d2.imp")) && raiz.lee("c/otra/clientes.d2.imp").startsWith("A\n");
        const int estado = enEstaciones(1, [&](int) {
            Clientes.abre();
            Clientes.abre();
            return 0;
        })[0];
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << caso << ": " << estado;
        const auto despues = todo(raiz);
        if (despues == (enA ? vieja : nueva)) (enA ? cuenta.viejas : cuenta.nuevas)++;
        else ++cuenta.mezcladas;
        EXPECT_TRUE(despues == (enA ? vieja : nueva)) << caso << (enA ? " (A)" : " (B)");
        EXPECT_FALSE(QFileInfo::exists(raiz.host("c/kev/clientes.d2.fin"))) << caso;
        EXPECT_FALSE(QFileInfo::exists(raiz.host("c/otra/clientes.d2.fin"))) << caso;
    }, GetParam(), 4);
    cuenta.informa("customers, base outside the data directory, kills at each step of the finish, steps " + std::to_string(GetParam()) + " + 4n");
    // Its two deletions, the working files, the working folder and the marker, before and after each.
    EXPECT_GE(cuenta.muertes, 2 * pasosDelTramo(5, GetParam(), 4));
}
INSTANTIATE_TEST_SUITE_P(FinalEnOtraCarpeta, ClientesFueraDelDirectorio, testing::Range(0, 4), nombreTramo<4>);

// An import whose user may not move the consumption files out of the data folder (read-only for this
// user): it stops before its first write, naming the first of them, and nothing changes.
TEST(ImportacionSinDerecho, ConsumosQueNoSePuedenApartar) {
    RaizDatos raiz;
    conClientes(raiz);
    DirClientes();
    const auto antes = todo(raiz);
    const QString esperado = texto(TextoFinalSinPermiso, {rutaClientes(), Rutas::directorioActual() + "\\evc3.dat"});
    const QByteArray carpeta = QFile::encodeName(raiz.host("c/kev"));
    ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);
    const int r = rechazadoSinPrivilegios(Clientes.importa, esperado);
    ::chmod(carpeta.constData(), 0755);
    if (r == -1) GTEST_SKIP() << "no user namespace can be made here";
    EXPECT_EQ(r, 0) << "1 no error, 2 another error, 3 another text; expected " << esperado.toStdString();
    EXPECT_TRUE(todo(raiz) == antes) << sobrantes(raiz).join(' ').toStdString();
}

namespace {
// Sets or clears a file's own flags (immutable, append-only): false where this user or file system cannot.
bool fijaAtributos(const QString &ruta, int banderas) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int actuales = 0;
    bool bien = ::ioctl(fd, FS_IOC_GETFLAGS, &actuales) == 0;
    if (bien) {
        actuales = (actuales & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | banderas;
        bien = ::ioctl(fd, FS_IOC_SETFLAGS, &actuales) == 0;
    }
    ::close(fd);
    return bien;
}
} // namespace

TEST(ImportacionSinDerecho, ConsumoQueNadiePuedeQuitar) {
    // A consumption file immutable or append-only in a folder anyone may write: no user can remove it, so
    // the import stops before its commit, names it, and nothing changes; once the flag goes it imports.
    for (const int bandera : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        SCOPED_TRACE(bandera);
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        const QString evc3 = raiz.host("c/kev/evc3.dat");
        ASSERT_TRUE(QFile::exists(evc3));
        if (!fijaAtributos(evc3, bandera)) GTEST_SKIP() << "file flags cannot be set here (needs root)";
        const auto antes = todo(raiz);
        QString dicho;
        try {
            Clientes.importa();
        } catch (const ErrorSistema &e) {
            dicho = e.descripcion() + " " + e.detalle();
        }
        const bool igual = todo(raiz) == antes;
        const QStringList quedan = sobrantes(raiz);
        ASSERT_TRUE(fijaAtributos(evc3, 0));
        EXPECT_TRUE(dicho.contains("evc3.dat", Qt::CaseInsensitive)) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains(LeeDiccionario(TextoFinalSinPermiso, 1).left(20))) << "no other user can do it";
        // The text names the flag, which no user's rights can pass.
        EXPECT_TRUE(dicho.startsWith(texto(TextoAtributoFijo, {rutaClientes(), rutaClientes().left(rutaClientes().lastIndexOf('\\')) + "\\evc3.dat"}),
                                     Qt::CaseInsensitive))
            << dicho.toStdString();
        EXPECT_TRUE(igual);
        EXPECT_EQ(quedan, QStringList());
        EXPECT_EQ(numeroDeError([] { Clientes.importa(); }), 0);
        EXPECT_FALSE(QFile::exists(evc3));
    }
}
