// A killed import's marker edited by hand to name files and folders that the import never recorded:
// outside every drive folder of the data root, or other folders of a drive. The next station never
// follows them: it finishes the import from the import's own text in its working folder, and nothing
// that the import never recorded is touched; the import itself ran in a real process.
#include "customers/clientes.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "platform/paths.h"
#include "products/product.h"
#include "reservations/counters.h"
#include "reservations/tests/datos_prueba.h"
#include "shared/dictionary.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {
// The import killed in a child just before its 'vez'-th removal or move.
void mataAntesDeQuitar(const std::function<void()> &importa, int vez) {
    const int estado = enEstaciones(1, [&](int) {
        int n = 0;
        fijaQuitaArchivoReescritura([&](const QByteArray &, const std::function<int()> &hace) -> int {
            if (++n == vez) _exit(DiscoQueMuere::Codigo);
            return hace();
        });
        importa();
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << estado;
}

// Line 'i' of a marker with its path (the last thing on it) replaced.
QByteArray conRuta(const QByteArray &linea, const QByteArray &rel) { return linea.left(linea.lastIndexOf(' ') + 1) + rel; }
} // namespace

// A customer import killed at its first consumption file's deletion ("B"), its marker edited. Each
// edit is left aside: the next station finishes from the import's own text (one notice), its own
// consumption files go, and no file that the edit names (the ones outside, in other folders) changes.
TEST(MarcaEditada, RutasQueLaImportacionNoAnotoNoSeTocan) {
    const struct {
        const char *caso;
        std::function<void(QList<QByteArray> &)> edita;
    } casos[] = {
        {"count and folder outside the drives",
         [](QList<QByteArray> &l) {
             l[1] = conRuta(l[1], "../../fuera/constant.dat");
             l[3] = "E ../../fuera";
         }},
        {"folder outside the drives", [](QList<QByteArray> &l) { l[3] = "E ../../fuera"; }},
        {"folder above the root", [](QList<QByteArray> &l) { l[3] = "E ../../../fuera"; }},
        {"the root itself", [](QList<QByteArray> &l) { l[3] = "E ../.."; }},
        {"count outside the drives", [](QList<QByteArray> &l) { l[1] = conRuta(l[1], "../../fuera/constant.dat"); }},
        {"count above the root", [](QList<QByteArray> &l) { l[1] = conRuta(l[1], "../../../constant.dat"); }},
        {"another folder of the drive", [](QList<QByteArray> &l) { l[3] = "E ../otra"; }},
        {"another drive's folder", [](QList<QByteArray> &l) { l[3] = "E ../../d/kev"; }},
        {"count in another folder of the drive", [](QList<QByteArray> &l) { l[1] = conRuta(l[1], "../otra/constant.dat"); }},
        {"count in a folder below", [](QList<QByteArray> &l) { l[1] = conRuta(l[1], "otra/constant.dat"); }},
    };
    for (const auto &c : casos) {
        RaizDatos raiz;
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
        for (const char *n : {"evc1.dat", "evc2.dat", "evc3.dat"}) raiz.escribe(QString("c/kev/") + n, "consumo");
        for (const char *d : {"fuera/", "c/otra/", "d/kev/", "c/kev/otra/"}) {
            raiz.escribe(QString(d) + "evc1.dat", "ajeno");
            raiz.escribe(QString(d) + "evc2.dat", "ajeno");
            raiz.escribe(QString(d) + "constant.dat", flotantes({1, 1, 1}));
        }
        DirClientes();
        mataAntesDeQuitar(importaClientes, 1);
        QList<QByteArray> l = raiz.lee("c/kev/clientes.d2.imp").split('\n');
        ASSERT_EQ(l.size(), 8) << c.caso; // phase, count, file, folder, identity, list, station and the last newline
        ASSERT_EQ(l[0], "B") << c.caso;
        ASSERT_TRUE(l[3].startsWith("E ")) << c.caso;
        c.edita(l);
        raiz.escribe("c/kev/clientes.d2.imp", l.join('\n'));
        const auto ajenos = [&] {
            std::map<QString, QByteArray> m;
            for (const char *d : {"fuera", "c/otra", "d/kev", "c/kev/otra"})
                for (auto &[n, b] : archivosDe(raiz.host(d))) m[QString(d) + "/" + n] = b;
            return m;
        };
        const auto antes = ajenos();
        // The station that meets it is another process, as at the front desk.
        const int estado = enEstaciones(1, [&](int) {
            int avisos = 0;
            fijaAvisoReescritura([&](const QString &, FinReescritura f) { avisos += f == FinReescritura::Terminada ? 1 : 10; });
            for (int vez = 0; vez < 2; ++vez) {
                try {
                    LeeCliente(1);
                } catch (const ErrorSistema &e) {
                    std::fprintf(stderr, "%s\n", qPrintable(e.descripcion()));
                    return 2;
                }
            }
            return avisos == 1 ? 0 : 4;
        })[0];
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << c.caso << ": " << estado;
        EXPECT_TRUE(ajenos() == antes) << c.caso;
        for (const char *n : {"evc1.dat", "evc2.dat", "evc3.dat"}) EXPECT_FALSE(QFile::exists(raiz.host(QString("c/kev/") + n))) << c.caso << " " << n;
        EXPECT_EQ(LeeContadores(), 12) << c.caso;
        EXPECT_TRUE(sobrantes(raiz).isEmpty()) << c.caso;
    }
}

// The same marker left as the import wrote it is finished: the checks refuse only what it never named.
TEST(MarcaEditada, LaQueLaImportacionAnotoSeTermina) {
    RaizDatos raiz;
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    for (const char *n : {"evc1.dat", "evc2.dat", "evc3.dat"}) raiz.escribe(QString("c/kev/") + n, "consumo");
    raiz.escribe("fuera/evc1.dat", "ajeno");
    DirClientes();
    mataAntesDeQuitar(importaClientes, 1);
    ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("B\n"));
    QList<FinReescritura> avisos;
    fijaAvisoReescritura([&](const QString &, FinReescritura f) { avisos << f; });
    LeeCliente(1);
    fijaAvisoReescritura({});
    EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada});
    for (const char *n : {"evc1.dat", "evc2.dat", "evc3.dat"}) EXPECT_FALSE(QFile::exists(raiz.host(QString("c/kev/") + n))) << n;
    EXPECT_EQ(raiz.lee("fuera/evc1.dat"), "ajeno");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/clientes.d2.imp")));
}

// A menu import's marker alike: its other files (fprep.dat, can_pl.d2) and count named outside the
// drives are not followed; the station finishes from the import's own text, the files outside unchanged.
TEST(MarcaEditada, LasDelMenuFueraDeLasUnidades) {
    for (int linea : {1, 3, 4}) {
        RaizDatos raiz;
        conMenuImportable(raiz);
        for (const char *n : {"fuera/constant.dat", "fuera/fprep.dat", "fuera/can_pl.d2"}) raiz.escribe(n, "ajeno");
        mataAntesDeQuitar(importaMenu, 1);
        QList<QByteArray> l = raiz.lee("c/kev/menu.dat.imp").split('\n');
        ASSERT_GE(l.size(), 6);
        const QByteArray viejo = l[linea];
        const QByteArray rel = viejo.mid(viejo.lastIndexOf(' ') + 1);
        l[linea] = conRuta(viejo, "../../fuera/" + rel.mid(rel.lastIndexOf('/') + 1));
        raiz.escribe("c/kev/menu.dat.imp", l.join('\n'));
        const auto fuera = archivosDe(raiz.host("fuera"));
        int avisos = 0;
        fijaAvisoReescritura([&](const QString &, FinReescritura) { ++avisos; });
        try {
            LeeCantProductos();
        } catch (const ErrorSistema &e) {
            ADD_FAILURE() << linea << ": " << e.descripcion().toStdString();
        }
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, 1) << linea;
        EXPECT_TRUE(archivosDe(raiz.host("fuera")) == fuera) << linea;
        EXPECT_TRUE(sobrantes(raiz).isEmpty()) << linea;
    }
}
