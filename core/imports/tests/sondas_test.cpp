// The import's tokens in the other folders its marker names, with the customer base on D:\Base and the
// consumption files in C:\Kev: each token carries its import's identity in its name, so a token of another
// import (an earlier one, another base's) neither passes for this one's nor is removed or blocks; a token cut
// by a kill goes with the undo; anything planted under the token's name is refused and named; a marker's
// phase letter that disagrees with the working folder is damaged. Stations are real processes.
#include "customers/clientes.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "platform/paths.h"
#include "products/directories.h"
#include "reservations/counters.h"
#include "reservations/tests/datos_prueba.h"
#include "shared/company.h"
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
QString nombreDeFd(int fd) { return QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget(); }

QByteArray lineasDirectorios(const QByteArray &clientes) {
    QByteArray lineas = "c:\\kev\\\r\n" + clientes + "\r\n";
    for (int i = 2; i < FilasDirectorios; ++i) lineas += "c:\\kev\\\r\n";
    return lineas;
}

void escribe(const QString &ruta, const QByteArray &b) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}
QByteArray lee(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The base on D:\Base, the consumption files in C:\Kev (../../c/kev from the base).
void prepara(RaizDatos &raiz) {
    raiz.escribe("c/kev/compdato.dat", lineasDirectorios("d:\\base\\"));
    reiniciaDirectorios();
    raiz.escribe("d/base/clientes.d2", clientes(10));
    raiz.escribe("d/base/constant.dat", flotantes({10, 0, 5}));
    raiz.escribe("d/base/compdato.dat", lineasDirectorios("d:\\base\\"));
    raiz.escribe("c/kev/evc3.dat", "consumo tres");
    raiz.escribe("c/kev/evc7.dat", "consumo siete");
    ASSERT_EQ(DirClientes(), "d:\\base\\");
}

// How a station's work is cut: not at all, at the import's first removal (marker "B", nothing deleted
// yet) or at its first write into clientes.d2 in place (marker "C").
enum class Corte { Ninguno, EnB, EnC };

using Dicho = DichoEstacion;

// 'trabajo' in a child: with another data root when 'raizOtra' is given, as another user when 'uid' is.
Dicho enEstacion(const std::function<void()> &trabajo, Corte corte = Corte::Ninguno, const QString &raizOtra = {},
                 uid_t uid = uid_t(-1)) {
    QTemporaryDir dir;
    const QString salida = dir.path() + "/dicho";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const int estado = enEstaciones(1, [&](int) {
        if (uid != uid_t(-1)) {
            const gid_t g = 1500;
            if (::setgroups(1, &g) != 0 || ::setresgid(g, g, g) != 0 || ::setresuid(uid, uid, uid) != 0) return 66;
            ::umask(077);
        }
        if (!raizOtra.isEmpty()) {
            Rutas::fijaRaiz(raizOtra);
            reiniciaAjustes();
            reiniciaDatosEmpresa();
            reiniciaDirectorios();
        }
        if (corte == Corte::EnB)
            fijaQuitaArchivoReescritura([](const QByteArray &, const std::function<int()> &) -> int { _exit(DiscoQueMuere::Codigo); });
        if (corte == Corte::EnC)
            fijaEscrituraDisco([](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
                if (nombreDeFd(fd).endsWith("/clientes.d2")) _exit(DiscoQueMuere::Codigo);
                return ::pwrite(fd, p, k, pos);
            });
        return anotaDicho(salida, trabajo);
    })[0];
    if (corte != Corte::Ninguno) {
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << estado;
        return {};
    }
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    return leeDicho(salida);
}

QString esperado(int numero, const QStringList &partes) {
    QString t = LeeDiccionario(numero, 1);
    for (int i = 0; i < partes.size(); ++i) t.replace("%" + QString::number(i + 1), partes[i]);
    return t.toUpper();
}

// Everything under the root (both drives), never followed nor opened but plain files: each file's
// bytes, each link's target, and the kind of anything else.
std::map<QString, QByteArray> raizEntera(const RaizDatos &raiz) {
    std::map<QString, QByteArray> m;
    const QString raizHost = raiz.host("");
    QDirIterator it(raizHost, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString rel = QDir(raizHost).relativeFilePath(ruta);
        struct stat st;
        if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) m[rel] = lee(ruta);
        else if (S_ISLNK(st.st_mode)) m[rel] = "link " + QFile::encodeName(QFile::symLinkTarget(ruta));
        else m[rel] = S_ISDIR(st.st_mode) ? "folder" : "other";
    }
    return m;
}

// A station of its own under 'dos': kevw.ini on C:\Kev, the dictionary; its C:\Kev and D: as 'kev'
// and 'd' say (a link to the shared one, or a folder of its own).
void otraEstacion(RaizDatos &raiz, const QString &dos, bool kevPropia, bool dPropia) {
    escribe(dos + "/c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
    if (kevPropia) {
        escribe(dos + "/c/kev/dicterus.dat", raiz.lee("c/kev/dicterus.dat"));
        escribe(dos + "/c/kev/compdato.dat", lineasDirectorios("d:\\base\\"));
    } else {
        ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("c/kev")).constData(), QFile::encodeName(dos + "/c/kev").constData()), 0);
    }
    if (!dPropia) {
        ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("d")).constData(), QFile::encodeName(dos + "/d").constData()), 0);
    }
}
} // namespace

// A token left by an earlier import where the station that ended it did not reach (station two's own
// C:\Kev, the import killed at "C" and finished by station one) has the very text a later import of the
// same file would give its own. Station one imports again and is killed at "B": station two, whose C:\Kev
// is its own, finds no token of THIS import there, stops with 3427 naming C:\Kev and keeps the marker,
// its own consumption files and the old token untouched; station one finishes; station two's next import
// of its own is not blocked by the old token.
TEST(SondasDeOtraImportacion, LaDeUnaImportacionAnteriorNoValeParaLaNueva) {
    RaizDatos raiz;
    prepara(raiz);
    QTemporaryDir dosD;
    const QString dos = dosD.path();
    otraEstacion(raiz, dos, true, false);
    escribe(dos + "/c/kev/evc3.dat", "de la estacion dos");
    enEstacion(importaClientes, Corte::EnC, dos);
    ASSERT_TRUE(raiz.lee("d/base/clientes.d2.imp").startsWith("C\n"));
    ASSERT_EQ(sondasEn(dos + "/c/kev", "clientes.d2").size(), 1);
    Dicho d = enEstacion([] { LeeContadores(); });
    ASSERT_EQ(d.numero, 0) << d.texto.toStdString();
    ASSERT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Terminada});
    const QStringList vieja = sondasEn(dos + "/c/kev", "clientes.d2");
    ASSERT_EQ(vieja.size(), 1) << "the leftover this case is about";
    escribe(dos + "/c/kev/evc3.dat", "de la estacion dos, despues");
    escribe(dos + "/c/kev/evc9.dat", "de la estacion dos, nueve");
    raiz.escribe("c/kev/evc5.dat", "consumo cinco");
    const auto propiosDos = archivosDe(dos + "/c/kev");

    enEstacion(importaClientes, Corte::EnB);
    const QStringList nueva = sondasEn(raiz.host("c/kev"), "clientes.d2");
    ASSERT_EQ(nueva.size(), 1);
    EXPECT_NE(nueva, vieja);
    const auto antes = raizEntera(raiz);
    for (int vez = 0; vez < 2; ++vez) {
        d = enEstacion([] { LeeContadores(); }, Corte::Ninguno, dos);
        EXPECT_EQ(d.numero, ErrRutaNoEncontrada) << vez << ": " << d.texto.toStdString();
        EXPECT_EQ(d.texto.toUpper(), esperado(TextoSondaPerdida, {"D:\\BASE\\CLIENTES.D2", "C:\\KEV", "C:\\KEV\\" + nueva.front().toUpper(),
                                                                 estaEstacion().toUpper()}))
            << vez;
        EXPECT_TRUE(d.avisos.isEmpty()) << vez;
        EXPECT_TRUE(archivosDe(dos + "/c/kev") == propiosDos) << vez << ": station two's own files touched";
        EXPECT_TRUE(raizEntera(raiz) == antes) << vez;
    }
    d = enEstacion([] { LeeContadores(); });
    EXPECT_EQ(d.numero, 0) << d.texto.toStdString();
    EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Terminada});
    for (const char *n : {"evc3.dat", "evc5.dat", "evc7.dat"}) EXPECT_FALSE(QFile::exists(raiz.host("c/kev/") + n)) << n;
    EXPECT_TRUE(sondasEn(raiz.host("c/kev"), "clientes.d2").isEmpty());
    EXPECT_FALSE(QFile::exists(raiz.host("d/base/clientes.d2.imp")));

    // Station two imports into the shared base, its consumption files its own: the old token is no
    // obstacle and stays; the new import's token is gone with it.
    d = enEstacion(importaClientes, Corte::Ninguno, dos);
    EXPECT_EQ(d.numero, 0) << d.texto.toStdString();
    EXPECT_EQ(sondasEn(dos + "/c/kev", "clientes.d2"), vieja);
    EXPECT_FALSE(QFile::exists(dos + "/c/kev/evc9.dat"));
}

// Two stations share C:\Kev (the consumption files) and each has its own D:\Base. Station one's import
// is killed at "B"; station two imports into its own base meanwhile, twice: station one's live token in the
// shared C:\Kev is left as it was, and station one then finishes its import.
TEST(SondasDeOtraImportacion, LaDeOtraBaseNoSeQuita) {
    RaizDatos raiz;
    prepara(raiz);
    QTemporaryDir dosD;
    const QString dos = dosD.path();
    otraEstacion(raiz, dos, false, true);
    escribe(dos + "/d/base/clientes.d2", clientes(20));
    escribe(dos + "/d/base/constant.dat", flotantes({20, 0, 5}));
    enEstacion(importaClientes, Corte::EnB);
    ASSERT_TRUE(raiz.lee("d/base/clientes.d2.imp").startsWith("B\n"));
    const QStringList suya = sondasEn(raiz.host("c/kev"), "clientes.d2");
    ASSERT_EQ(suya.size(), 1);
    const QByteArray texto = raiz.lee("c/kev/" + suya.front());
    for (int vez = 0; vez < 2; ++vez) {
        const Dicho d = enEstacion(
            [] {
                const GrillaImportacion g = grilla({"    1 pepe", "    2 juan"}, "2- Nombre");
                ImportaClientesArchivo(g.cortados(), g.mapa());
            },
            Corte::Ninguno, dos);
        EXPECT_EQ(d.numero, 0) << vez << ": " << d.texto.toStdString();
        EXPECT_EQ(sondasEn(raiz.host("c/kev"), "clientes.d2"), suya) << vez;
        EXPECT_EQ(raiz.lee("c/kev/" + suya.front()), texto) << vez;
    }
    const Dicho d = enEstacion([] { LeeContadores(); });
    EXPECT_EQ(d.numero, 0) << d.texto.toStdString();
    EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Terminada});
    EXPECT_TRUE(sondasEn(raiz.host("c/kev"), "clientes.d2").isEmpty());
    EXPECT_FALSE(QFile::exists(raiz.host("d/base/clientes.d2.imp")));
}

// The import cut as it writes its token (before the commit): killed before the token's first byte or
// half-way through it, or the disk full. The next access undoes the import, its token (whole, cut or
// empty) included, the base as it was; the next import runs and leaves no token.
TEST(SondasDeOtraImportacion, CortadaAlEscribirLaSonda) {
    enum Modo { Muere, MuereAMedias, DiscoLleno };
    for (Modo modo : {Muere, MuereAMedias, DiscoLleno}) {
        RaizDatos raiz;
        prepara(raiz);
        const auto antes = raizEntera(raiz);
        const int estado = enEstaciones(1, [&](int) {
            fijaEscrituraDisco([&](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
                if (nombreDeFd(fd).contains("/clientes.d2.imp.e.")) {
                    if (modo == MuereAMedias) ::pwrite(fd, p, k / 2, pos);
                    if (modo != DiscoLleno) _exit(DiscoQueMuere::Codigo);
                    errno = ENOSPC;
                    return -1;
                }
                return ::pwrite(fd, p, k, pos);
            });
            try {
                importaClientes();
            } catch (const ErrorSistema &) {
                return 8;
            }
            return 7;
        })[0];
        ASSERT_TRUE(WIFEXITED(estado)) << modo;
        ASSERT_EQ(WEXITSTATUS(estado), modo == DiscoLleno ? 8 : DiscoQueMuere::Codigo) << modo;
        if (modo != DiscoLleno) {
            ASSERT_TRUE(raiz.lee("d/base/clientes.d2.imp").startsWith("A\n")) << modo;
            ASSERT_EQ(sondasEn(raiz.host("c/kev"), "clientes.d2").size(), 1) << modo;
            const Dicho d = enEstacion([] { LeeContadores(); });
            EXPECT_EQ(d.numero, 0) << modo << ": " << d.texto.toStdString();
            EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Deshecha}) << modo;
        }
        EXPECT_TRUE(raizEntera(raiz) == antes) << modo << ": left " << sondasEn(raiz.host("c/kev"), "clientes.d2").join(' ').toStdString();
        const Dicho d = enEstacion(importaClientes);
        EXPECT_EQ(d.numero, 0) << modo << ": " << d.texto.toStdString();
        EXPECT_TRUE(sondasEn(raiz.host("c/kev"), "clientes.d2").isEmpty()) << modo;
        EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc3.dat"))) << modo;
    }
}

// What stands under the token's name when a station recovers an import killed at "B". Anything but the
// import's whole token (a link to a copy of it, a FIFO, a folder, a file of other text, a hard link to
// one) is refused and named as another's under a committed import's name, nothing touched (the copy
// outside included); the token gone, put back whole,
// or a hard link to a copy of it lets this station, which sees the folder as the importing one did,
// finish (the copy keeps its bytes).
TEST(SondasDeOtraImportacion, LoQueHayBajoLaSondaAlRecuperar) {
    enum Resultado { Ajeno, Termina };
    struct Caso {
        const char *caso;
        std::function<void(const QByteArray &sonda, const QByteArray &copia, const QByteArray &texto)> planta;
        Resultado resultado;
    };
    const Caso casos[] = {
        {"a link to a copy", [](const QByteArray &s, const QByteArray &c, const QByteArray &) { ::symlink(c.constData(), s.constData()); }, Ajeno},
        // A second link (a deduplicating job's) to a file of the token's text is the token: read, and its
        // name removed; the other name keeps its file. One to a file of other text is another's.
        {"a hard link to a copy", [](const QByteArray &s, const QByteArray &c, const QByteArray &) { ::link(c.constData(), s.constData()); }, Termina},
        {"a hard link to a file of other text",
         [](const QByteArray &s, const QByteArray &c, const QByteArray &t) {
             escribe(QFile::decodeName(c) + ".otra", t.left(t.size() - 2) + "x\n");
             ::link((c + ".otra").constData(), s.constData());
         },
         Ajeno},
        {"a FIFO", [](const QByteArray &s, const QByteArray &, const QByteArray &) { ::mkfifo(s.constData(), 0666); }, Ajeno},
        {"a folder", [](const QByteArray &s, const QByteArray &, const QByteArray &) { ::mkdir(s.constData(), 0777); }, Ajeno},
        {"a file of other text", [](const QByteArray &s, const QByteArray &, const QByteArray &t) { escribe(QFile::decodeName(s), t.left(t.size() - 2) + "x\n"); }, Ajeno},
        // Gone: this station sees C:\Kev as the importing station saw it, and finishes there.
        {"nothing", [](const QByteArray &, const QByteArray &, const QByteArray &) {}, Termina},
        {"the token put back by hand", [](const QByteArray &s, const QByteArray &, const QByteArray &t) { escribe(QFile::decodeName(s), t); }, Termina},
    };
    for (const Caso &c : casos) {
        RaizDatos raiz;
        prepara(raiz);
        enEstacion(importaClientes, Corte::EnB);
        const QStringList sondas = sondasEn(raiz.host("c/kev"), "clientes.d2");
        ASSERT_EQ(sondas.size(), 1) << c.caso;
        const QString sonda = raiz.host("c/kev/" + sondas.front());
        const QByteArray texto = lee(sonda);
        const QString copia = raiz.host("fuera/copia");
        escribe(copia, texto);
        ASSERT_TRUE(QFile::remove(sonda));
        c.planta(QFile::encodeName(sonda), QFile::encodeName(copia), texto);
        const auto antes = raizEntera(raiz);
        const Dicho d = enEstacion([] { LeeContadores(); });
        EXPECT_EQ(lee(copia), texto) << c.caso;
        switch (c.resultado) {
        case Ajeno:
            EXPECT_EQ(d.numero, ErrAccesoRuta) << c.caso << ": " << d.texto.toStdString();
            // Committed: the text says that the marker stays and the next access goes on.
            EXPECT_EQ(d.texto.toUpper(), esperado(TextoNombreAjenoComprometida, {"D:\\BASE\\CLIENTES.D2", "C:\\KEV\\" + sondas.front().toUpper(),
                                                                                 "D:\\BASE\\CLIENTES.D2.IMP"}))
                << c.caso;
            break;
        case Termina:
            EXPECT_EQ(d.numero, 0) << c.caso << ": " << d.texto.toStdString();
            EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
            EXPECT_FALSE(QFile::exists(raiz.host("d/base/clientes.d2.imp"))) << c.caso;
            EXPECT_FALSE(QFile::exists(raiz.host("c/kev/evc3.dat"))) << c.caso;
            continue;
        }
        EXPECT_TRUE(d.avisos.isEmpty()) << c.caso;
        EXPECT_TRUE(raizEntera(raiz) == antes) << c.caso;
        EXPECT_TRUE(raiz.lee("d/base/clientes.d2.imp").startsWith("B\n")) << c.caso;
    }
}

// A committed marker's phase letter edited, with the base and its consumption files in one folder or on
// two drives: it disagrees with what the working folder holds (B: the text after the deletions still
// there; C: that text gone; A: the commit's text gone while the later ones stay). The import's own text
// there is what it committed: the station finishes from it, its tokens checked on the other drive, the
// consumption files deleted, and the next access finds nothing left.
TEST(SondasDeOtraImportacion, LetraDeFaseEditada) {
    struct Caso {
        const char *caso;
        bool dosUnidades;
        Corte corte;
        char letra;
    };
    const Caso casos[] = {
        {"B made C, one folder", false, Corte::EnB, 'C'}, {"B made C, two drives", true, Corte::EnB, 'C'},
        {"B made A", true, Corte::EnB, 'A'},               {"C made B", true, Corte::EnC, 'B'},
        {"C made A", true, Corte::EnC, 'A'},
    };
    for (const Caso &c : casos) {
        RaizDatos raiz;
        QString base = "d:\\base\\clientes.d2", carpeta = "d/base";
        if (c.dosUnidades) {
            prepara(raiz);
        } else {
            raiz.escribe("c/kev/clientes.d2", clientes(10));
            raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
            raiz.escribe("c/kev/evc3.dat", "consumo tres");
            raiz.escribe("c/kev/evc7.dat", "consumo siete");
            DirClientes();
            base = "c:\\kev\\clientes.d2";
            carpeta = "c/kev";
        }
        enEstacion(importaClientes, c.corte);
        const QString marca = raiz.host(carpeta + "/clientes.d2.imp");
        QByteArray t = lee(marca);
        ASSERT_EQ(t[0], c.corte == Corte::EnB ? 'B' : 'C') << c.caso;
        t[0] = c.letra;
        escribe(marca, t);
        for (int vez = 0; vez < 2; ++vez) {
            const Dicho d = enEstacion([] { LeeContadores(); });
            EXPECT_EQ(d.numero, 0) << c.caso << ": " << d.texto.toStdString();
            EXPECT_EQ(d.avisos, vez == 0 ? QList<FinReescritura>{FinReescritura::Terminada} : QList<FinReescritura>()) << c.caso;
        }
        EXPECT_FALSE(QFile::exists(marca)) << c.caso;
        for (const char *n : {"c/kev/evc3.dat", "c/kev/evc7.dat"}) EXPECT_FALSE(QFile::exists(raiz.host(n))) << c.caso << " " << n;
        EXPECT_TRUE(sondasEn(raiz.host("c/kev"), "clientes.d2").isEmpty()) << c.caso;
    }
}

// The consumption folder C:\Kev shared by the operators of one group, root's and sticky (3775), umask 077;
// the consumption files are uid 1002's. 1002's import is killed at "C"; 1001 finishes it but may not
// remove 1002's token, which it leaves without a word: 1001's own imports after it run, and so do 1002's.
TEST(SondasDeOtraImportacion, CarpetaDeConsumosPegajosa) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    RaizDatos raiz;
    prepara(raiz);
    const QByteArray r = QFile::encodeName(raiz.host(""));
    const QByteArray orden = "chmod 755 " + r + " && chown -R 0:1500 " + r + "c " + r + "d && find " + r + "c " + r +
                             "d -type d -exec chmod 2775 {} + && find " + r + "c " + r + "d -type f -exec chmod 664 {} + && chmod 3775 " + r +
                             "c/kev && chown 1002 " + r + "c/kev/evc3.dat " + r + "c/kev/evc7.dat";
    ASSERT_EQ(std::system(orden.constData()), 0);
    enEstacion(importaClientes, Corte::EnC, {}, 1002);
    ASSERT_TRUE(raiz.lee("d/base/clientes.d2.imp").startsWith("C\n"));
    const QStringList suya = sondasEn(raiz.host("c/kev"), "clientes.d2");
    ASSERT_EQ(suya.size(), 1);
    Dicho d = enEstacion([] { LeeContadores(); }, Corte::Ninguno, {}, 1001);
    EXPECT_EQ(d.numero, 0) << d.texto.toStdString();
    EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Terminada});
    EXPECT_FALSE(QFile::exists(raiz.host("d/base/clientes.d2.imp")));
    EXPECT_EQ(sondasEn(raiz.host("c/kev"), "clientes.d2"), suya) << "1001 may not remove it";
    for (uid_t uid : {1001u, 1001u, 1002u}) {
        d = enEstacion(importaClientes, Corte::Ninguno, {}, uid);
        EXPECT_EQ(d.numero, 0) << uid << ": " << d.texto.toStdString();
        EXPECT_EQ(sondasEn(raiz.host("c/kev"), "clientes.d2"), suya) << uid;
    }
    EXPECT_EQ(std::system(("chown -R 0:0 " + r).constData()), 0);
}

// The token gone after the commit, as a clean-up of the cash program's folder, a rotation (renamed
// aside) or an operator who moved away what 3424 named (another's file put in its place) leave it,
// at "B" and at "C". The importing station, which sees C:\Kev as it saw it, finishes: the new base, the
// consumption files it recorded gone, nothing of the import left but what the rotation or the operator
// put aside. At "B" a station whose C:\Kev is a folder of its own names that folder, the token and the
// importing station, and touches nothing, its own files included; the importing station then finishes.
// At "C" nothing is left to do in C:\Kev, and that station finishes on D:\Base. Case k takes the
// rounds k, k + 6... of the 12.
class SondaPerdida : public testing::TestWithParam<int> {};

TEST_P(SondaPerdida, TrasElCompromiso) {
    const struct {
        const char *caso;
        // True when the station it ran already finished the import.
        std::function<bool(const QString &sonda, RaizDatos &raiz, Corte corte)> quita;
    } quitas[] = {
        {"removed", [](const QString &s, RaizDatos &, Corte) { return QFile::remove(s) && false; }},
        {"rotated", [](const QString &s, RaizDatos &, Corte) { return QFile::rename(s, s + ".1") && false; }},
        {"replaced, then moved away as told",
         [](const QString &s, RaizDatos &raiz, Corte corte) {
             QFile::remove(s);
             escribe(s, "de otro programa");
             const Dicho d = enEstacion([] { LeeContadores(); });
             if (corte == Corte::EnC) {
                 // Nothing left to do in C:\Kev: finished, the other program's file left as it is.
                 EXPECT_EQ(d.numero, 0) << d.texto.toStdString();
                 EXPECT_EQ(lee(s), "de otro programa");
                 QFile::remove(s);
                 return true;
             }
             EXPECT_EQ(d.numero, ErrAccesoRuta) << d.texto.toStdString();
             EXPECT_TRUE(d.texto.contains(QFileInfo(s).fileName(), Qt::CaseInsensitive)) << d.texto.toStdString();
             return !QFile::rename(s, raiz.host("aparte")) && false;
         }},
    };
    int terminadas = 0, rondas = 0, ronda = 0;
    for (const auto &q : quitas)
        for (Corte corte : {Corte::EnB, Corte::EnC})
            for (bool otraPrimero : {false, true}) {
                if (!enTramo(ronda++, GetParam(), 6)) continue;
                ++rondas;
                const std::string caso = std::string(q.caso) + (corte == Corte::EnB ? " at B" : " at C") + (otraPrimero ? ", another station first" : "");
                RaizDatos raiz;
                prepara(raiz);
                enEstacion(importaClientes, corte);
                const QStringList sondas = sondasEn(raiz.host("c/kev"), "clientes.d2");
                ASSERT_EQ(sondas.size(), 1) << caso;
                const bool yaTerminada = q.quita(raiz.host("c/kev/" + sondas.front()), raiz, corte);
                ASSERT_FALSE(HasFailure()) << caso;
                // At "C" only the files on D:\Base are left to write: station two, which reaches them,
                // finishes without C:\Kev.
                const bool terminaLaOtra = otraPrimero && corte == Corte::EnC && !yaTerminada;
                if (otraPrimero && !yaTerminada) {
                    QTemporaryDir dosD;
                    otraEstacion(raiz, dosD.path(), true, false);
                    escribe(dosD.path() + "/c/kev/evc3.dat", "de la estacion dos");
                    const auto antes = raizEntera(raiz);
                    const Dicho d = enEstacion([] { LeeContadores(); }, Corte::Ninguno, dosD.path());
                    EXPECT_EQ(lee(dosD.path() + "/c/kev/evc3.dat"), "de la estacion dos") << caso << ": station two's own file touched";
                    if (terminaLaOtra) {
                        EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
                        EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Terminada}) << caso;
                    } else {
                        EXPECT_EQ(d.numero, ErrRutaNoEncontrada) << caso << ": " << d.texto.toStdString();
                        EXPECT_EQ(d.texto.toUpper(), esperado(TextoSondaPerdida, {"D:\\BASE\\CLIENTES.D2", "C:\\KEV", "C:\\KEV\\" + sondas.front().toUpper(),
                                                                                 estaEstacion().toUpper()}))
                            << caso;
                        EXPECT_TRUE(raizEntera(raiz) == antes) << caso;
                    }
                }
                const Dicho d = enEstacion([] { LeeContadores(); });
                EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
                EXPECT_EQ(d.avisos, terminaLaOtra || yaTerminada ? QList<FinReescritura>() : QList<FinReescritura>{FinReescritura::Terminada}) << caso;
                EXPECT_EQ(LeeContadores(), 12) << caso;
                EXPECT_TRUE(raiz.lee("d/base/clientes.d2").startsWith("ANA")) << caso;
                for (const char *n : {"evc3.dat", "evc7.dat"}) EXPECT_FALSE(QFile::exists(raiz.host("c/kev/") + n)) << caso << ": " << n;
                EXPECT_EQ(QDir(raiz.host("d/base")).entryList({"clientes.d2.*"}), QStringList()) << caso;
                EXPECT_EQ(sondasEn(raiz.host("c/kev"), "clientes.d2").filter(QRegularExpression("\\.e\\.[0-9a-f]{32}$")), QStringList()) << caso;
                terminadas += d.numero == 0;
            }
    std::printf("token gone after the commit, rounds %d + 6n: finished %d of %d\n", GetParam(), terminadas, rondas);
}
INSTANTIATE_TEST_SUITE_P(SondasDeOtraImportacion, SondaPerdida, testing::Range(0, 6), nombreTramoDeCasos<6>);

namespace {
// In a station's child: every removal of a rewrite and every write counted; the child ends itself at
// the 'en'-th.
void cuentaPasos(int en) {
    static int vistos = 0;
    vistos = 0;
    const auto paso = [en] {
        if (++vistos == en) _exit(DiscoQueMuere::Codigo);
    };
    fijaQuitaArchivoReescritura([paso](const QByteArray &, const std::function<int()> &hace) -> int {
        paso();
        return hace();
    });
    fijaEscrituraDisco([paso](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
        paso();
        return ::pwrite(fd, p, k, pos);
    });
}
// In a station's child: the steps of one whole import, counted.
int pasosVistos() {
    int n = 0;
    fijaQuitaArchivoReescritura([&n](const QByteArray &, const std::function<int()> &hace) -> int {
        ++n;
        return hace();
    });
    fijaEscrituraDisco([&n](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
        ++n;
        return ::pwrite(fd, p, k, pos);
    });
    importaClientes();
    return n;
}
} // namespace

// The token gone at every step after the commit: the import killed at each of its steps (removals and
// writes); where its marker is committed ("B" or "C"), the token in C:\Kev is removed, rotated, or
// replaced by another program's file (a station names it, or finishes when nothing is left to do in
// C:\Kev) and moved away as told. The importing station then finishes: the new base, the consumption
// files gone, nothing of the import left but what was put aside.
class SondaPerdidaEnCadaPaso : public testing::TestWithParam<int> {};

TEST_P(SondaPerdidaEnCadaPaso, TrasElCompromiso) {
    int pasos = 0;
    {
        RaizDatos raiz;
        prepara(raiz);
        const int e = enEstaciones(1, [&](int) { return std::min(pasosVistos(), 250); })[0];
        ASSERT_TRUE(WIFEXITED(e)) << e;
        pasos = WEXITSTATUS(e);
    }
    ASSERT_GT(pasos, 5);
    ASSERT_LT(pasos, 250);
    enum Quita { Quitada, Rotada, Reemplazada };
    int rondas = 0, sinSonda = 0, nombrada = 0, terminadas = 0;
    for (int en = 1; en <= pasos; ++en)
        for (Quita quita : {Quitada, Rotada, Reemplazada}) {
            if (!enTramo(en, GetParam(), 8)) continue;
            const std::string caso = "step " + std::to_string(en) + (quita == Quitada ? ", removed" : quita == Rotada ? ", rotated" : ", replaced");
            RaizDatos raiz;
            prepara(raiz);
            const int e = enEstaciones(1, [&](int) {
                cuentaPasos(en);
                importaClientes();
                return 7;
            })[0];
            ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == DiscoQueMuere::Codigo) << caso << ": " << e;
            const QByteArray marca = QFile::exists(raiz.host("d/base/clientes.d2.imp")) ? raiz.lee("d/base/clientes.d2.imp") : QByteArray();
            if (!marca.startsWith("B\n") && !marca.startsWith("C\n")) continue; // not committed, or ended
            ++rondas;
            const QStringList sondas = sondasEn(raiz.host("c/kev"), "clientes.d2");
            if (sondas.isEmpty()) {
                ++sinSonda; // killed in the clean-up, its token already removed
            } else {
                ASSERT_EQ(sondas.size(), 1) << caso;
                const QString sonda = raiz.host("c/kev/" + sondas.front());
                if (quita == Quitada) {
                    ASSERT_TRUE(QFile::remove(sonda)) << caso;
                } else if (quita == Rotada) {
                    ASSERT_TRUE(QFile::rename(sonda, sonda + ".1")) << caso;
                } else {
                    ASSERT_TRUE(QFile::remove(sonda)) << caso;
                    escribe(sonda, "de otro programa");
                    const Dicho d = enEstacion([] { LeeContadores(); });
                    if (d.numero != 0) {
                        ++nombrada;
                        EXPECT_EQ(d.numero, ErrAccesoRuta) << caso << ": " << d.texto.toStdString();
                        EXPECT_TRUE(d.texto.contains(QFileInfo(sonda).fileName(), Qt::CaseInsensitive)) << caso << ": " << d.texto.toStdString();
                    }
                    EXPECT_EQ(lee(sonda), "de otro programa") << caso;
                    ASSERT_TRUE(QFile::rename(sonda, raiz.host("aparte"))) << caso;
                }
            }
            const Dicho d = enEstacion([] { LeeContadores(); });
            EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
            terminadas += d.numero == 0;
            EXPECT_EQ(LeeContadores(), 12) << caso;
            EXPECT_TRUE(raiz.lee("d/base/clientes.d2").startsWith("ANA")) << caso;
            for (const char *n : {"evc3.dat", "evc7.dat"}) EXPECT_FALSE(QFile::exists(raiz.host("c/kev/") + n)) << caso << ": " << n;
            EXPECT_EQ(QDir(raiz.host("d/base")).entryList({"clientes.d2.*"}), QStringList()) << caso;
            EXPECT_EQ(sondasEn(raiz.host("c/kev"), "clientes.d2").filter(QRegularExpression("\\.e\\.[0-9a-f]{32}$")), QStringList()) << caso;
        }
    std::printf("token gone at every step after the commit: steps %d (this case's: %d + 8n), committed rounds %d (token already gone %d), "
                "replacement named %d, finished %d\n",
                pasos, GetParam(), rondas, sinSonda, nombrada, terminadas);
}
INSTANTIATE_TEST_SUITE_P(SondasDeOtraImportacion, SondaPerdidaEnCadaPaso, testing::Range(0, 8), nombreTramo<8>);

// The menu alike: menu.dat, its prices and the count in C:\Kev, the table counts can_pl.d2 in D:\Mesas
// (../../d/mesas from the menu's folder), where the import's token stands. The import is killed after
// its commit as it writes each file in place (can_pl.d2 half-written), then the token is removed,
// rotated, or replaced by another program's file and moved away as 3424 tells. The importing station
// finishes: the new menu, whole, and no token of the import left. A station that shares C:\Kev but whose
// D:\Mesas is a folder of its own names that folder, the token and the importing station, and never
// touches its own can_pl.d2. Case k takes the rounds k, k + 12... of the 24.

class SondaPerdidaDelMenu : public testing::TestWithParam<int> {};

TEST_P(SondaPerdidaDelMenu, TrasElCompromiso) {
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        conMesasEnOtraUnidad(raiz);
        importaMenu();
        nueva = raizEntera(raiz);
    }
    const auto sinIdioma = [](std::map<QString, QByteArray> m) {
        std::erase_if(m, [](const auto &a) { return a.first.endsWith("idamostr.dat"); });
        return m;
    };
    enum Quita { Quitada, Rotada, Reemplazada };
    int terminadas = 0, rondas = 0, ronda = 0;
    for (const char *cortado : {"menu.dat", "fprep.dat", "can_pl.d2", "constant.dat"})
        for (Quita quita : {Quitada, Rotada, Reemplazada})
            for (bool otraPrimero : {false, true}) {
                if (!enTramo(ronda++, GetParam(), 12)) continue;
                ++rondas;
                const std::string caso = std::string("killed writing ") + cortado +
                                         (quita == Quitada ? ", removed" : quita == Rotada ? ", rotated" : ", replaced") +
                                         (otraPrimero ? ", another station first" : "");
                RaizDatos raiz;
                conMesasEnOtraUnidad(raiz);
                mataAlEscribir(importaMenu, cortado);
                ASSERT_FALSE(HasFatalFailure()) << caso;
                ASSERT_TRUE(raiz.lee("c/kev/menu.dat.imp").startsWith("C\n")) << caso;
                const QStringList sondas = sondasEn(raiz.host("d/mesas"), "menu.dat");
                ASSERT_EQ(sondas.size(), 1) << caso;
                const QString sonda = raiz.host("d/mesas/" + sondas.front());
                // Nothing is left to do in D:\Mesas once can_pl.d2 is the new one: the token is not looked for.
                const bool mesasHechas = QByteArray(cortado) == "constant.dat";
                bool yaTerminada = false;
                if (quita == Quitada) {
                    ASSERT_TRUE(QFile::remove(sonda)) << caso;
                } else if (quita == Rotada) {
                    ASSERT_TRUE(QFile::rename(sonda, sonda + ".1")) << caso;
                } else {
                    ASSERT_TRUE(QFile::remove(sonda)) << caso;
                    escribe(sonda, "de otro programa");
                    const Dicho d = enEstacion([] { LeeCantProductos(); });
                    if (mesasHechas) {
                        EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
                        EXPECT_EQ(lee(sonda), "de otro programa") << caso;
                        yaTerminada = true;
                    } else {
                        EXPECT_EQ(d.numero, ErrAccesoRuta) << caso << ": " << d.texto.toStdString();
                        EXPECT_TRUE(d.texto.contains(QFileInfo(sonda).fileName(), Qt::CaseInsensitive)) << caso << ": " << d.texto.toStdString();
                    }
                    ASSERT_TRUE(QFile::rename(sonda, raiz.host("aparte"))) << caso;
                }
                if (otraPrimero && !yaTerminada) {
                    // Station two: the shared C:\Kev, a D:\Mesas of its own.
                    QTemporaryDir dos;
                    escribe(dos.path() + "/c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
                    escribe(dos.path() + "/d/mesas/can_pl.d2", QByteArray(31 * 999, 'z'));
                    ASSERT_EQ(::symlink(QFile::encodeName(raiz.host("c/kev")).constData(), QFile::encodeName(dos.path() + "/c/kev").constData()), 0);
                    const auto antes = sinIdioma(raizEntera(raiz));
                    const Dicho d = enEstacion([] { LeeCantProductos(); }, Corte::Ninguno, dos.path());
                    EXPECT_EQ(d.numero, ErrRutaNoEncontrada) << caso << ": " << d.texto.toStdString();
                    EXPECT_EQ(d.texto.toUpper(), esperado(TextoSondaPerdida, {"C:\\KEV\\MENU.DAT", "D:\\MESAS", "D:\\MESAS\\" + sondas.front().toUpper(),
                                                                             estaEstacion().toUpper()}))
                        << caso;
                    EXPECT_TRUE(d.avisos.isEmpty()) << caso;
                    EXPECT_EQ(lee(dos.path() + "/d/mesas/can_pl.d2"), QByteArray(31 * 999, 'z')) << caso << ": station two's own table counts written";
                    EXPECT_TRUE(sinIdioma(raizEntera(raiz)) == antes) << caso;
                }
                const Dicho d = enEstacion([] { LeeCantProductos(); });
                EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
                EXPECT_EQ(d.avisos, yaTerminada ? QList<FinReescritura>() : QList<FinReescritura>{FinReescritura::Terminada}) << caso;
                // What the rotation or the operator put aside stays; the rest is the new menu.
                auto ahora = raizEntera(raiz);
                ahora.erase("aparte");
                std::erase_if(ahora, [](const auto &a) { return a.first.endsWith(".1"); });
                EXPECT_TRUE(sinIdioma(ahora) == sinIdioma(nueva)) << caso << ": left " << sobrantes(raiz).join(' ').toStdString() << " "
                                                                  << sondasEn(raiz.host("d/mesas"), "menu.dat").join(' ').toStdString();
                terminadas += d.numero == 0;
            }
    std::printf("menu token gone after the commit, rounds %d + 12n: finished %d of %d\n", GetParam(), terminadas, rondas);
}
INSTANTIATE_TEST_SUITE_P(SondasDeOtraImportacion, SondaPerdidaDelMenu, testing::Range(0, 12), nombreTramoDeCasos<12>);
