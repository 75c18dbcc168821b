// Objects that the imports did not make, under their working names or beside them: a link to a folder
// of precious files, a plain file, a folder with a subfolder, a marker that is a folder, a dangling link
// or empty, and dated copies an operator keeps. Each is planted before an import and before a
// recovering station's first access; the import and the station are real processes. What each says,
// and every file, link and folder of the root compared before and after.
#include "customers/clientes.h"
#include "imports/reescritura.h"
#include "platform/paths.h"
#include "products/directories.h"
#include "products/product.h"
#include "reservations/counters.h"
#include "reservations/tests/datos_prueba.h"
#include "shared/dictionary.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

void conClientes(RaizDatos &raiz) {
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    QFile::setPermissions(raiz.host("c/kev/clientes.d2"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    raiz.escribe("c/kev/evc3.dat", "consumo tres");
    raiz.escribe("c/kev/evc7.dat", "consumo siete");
}

// Every name under the root, links never followed: a folder, a link with its target, a file with its
// bytes and mode.
std::map<std::string, std::string> instantanea(const RaizTemporal &raiz) {
    std::map<std::string, std::string> m;
    const fs::path base(raiz.dir.path().toStdString());
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path p = it->path();
        const std::string n = fs::relative(p, base).string();
        struct stat st {};
        ::lstat(p.c_str(), &st);
        if (S_ISLNK(st.st_mode)) m[n] = "link " + fs::read_symlink(p).string();
        else if (S_ISDIR(st.st_mode)) m[n] = "folder";
        else {
            QFile f(QString::fromStdString(p.string()));
            f.open(QIODevice::ReadOnly);
            m[n] = "file " + std::to_string(st.st_mode & 07777) + " " + f.readAll().toStdString();
        }
    }
    return m;
}

std::string diferencias(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b) {
    std::string d;
    for (const auto &[n, v] : a)
        if (!b.count(n) || b.at(n) != v) d += " -" + n;
    for (const auto &[n, v] : b)
        if (!a.count(n) || a.at(n) != v) d += " +" + n;
    return d;
}

// The precious files that a link points to.
void preciosos(RaizDatos &raiz) {
    raiz.escribe("c/precioso/fotos.dat", "fotos");
    raiz.escribe("c/precioso/contrato.txt", "contrato");
}
void enlace(RaizDatos &raiz, const QString &nombre, const QString &destino) {
    ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(raiz.host(nombre)).constData()), 0);
}

// The operator's dated copies: names like the program's own temporaries, never its own.
void copiasFechadas(RaizDatos &raiz) {
    raiz.escribe("c/kev/clientes.d2.bak.161226", QByteArray(5000, 'v'));
    raiz.escribe("c/kev/CLIENTES.D2.BAK.161227", "otra");
    raiz.escribe("c/kev/clientes.d2.imp.abc123", "nota");
    raiz.escribe("c/kev/menu.dat.bak.161226", "menu viejo");
}

using Dicho = DichoEstacion;

// 'trabajo' in a child process; what it threw, and its notices, come back through a file beside the root.
Dicho enProceso(const RaizDatos &raiz, const std::function<void()> &trabajo) {
    const QString salida = raiz.dir.path() + "/../" + QFileInfo(raiz.dir.path()).fileName() + ".dicho";
    const int estado = enEstaciones(1, [&](int) { return anotaDicho(salida, trabajo); })[0];
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    return leeDicho(salida);
}

QString texto(int numero, const QStringList &rutas) {
    QString t = LeeDiccionario(numero, 1);
    for (int i = 0; i < rutas.size(); ++i) t.replace("%" + QString::number(i + 1), Rutas::absoluta(rutas[i]));
    return t;
}

enum class Espera { Ajeno, SinImportacion, Danada, Sigue };

struct Plantado {
    const char *caso;
    std::function<void(RaizDatos &)> planta;
    QString nombrado; // the object that the text names, after the base's own path
    Espera espera;
};

const Plantado Plantados[] = {
    {"working folder: a link to a folder of precious files",
     [](RaizDatos &r) {
         preciosos(r);
         enlace(r, "c/kev/clientes.d2.fin", r.host("c/precioso"));
     },
     ".fin", Espera::Ajeno},
    {"working folder: a plain file", [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.fin", "mio"); }, ".fin", Espera::Ajeno},
    {"working folder: a folder with a subfolder",
     [](RaizDatos &r) {
         r.escribe("c/kev/clientes.d2.fin/sub/carta.txt", "carta");
         r.escribe("c/kev/clientes.d2.fin/lista.txt", "lista");
     },
     ".fin", Espera::Ajeno},
    {"working folder: a dangling link", [](RaizDatos &r) { enlace(r, "c/kev/clientes.d2.fin", "/no/hay/nada"); }, ".fin",
     Espera::Ajeno},
    {"first marker: a link to precious files",
     [](RaizDatos &r) {
         preciosos(r);
         enlace(r, "c/kev/clientes.d2.imp.primer", r.host("c/precioso/fotos.dat"));
     },
     ".imp.primer", Espera::Ajeno},
    {"first marker: a plain file of another's", [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp.primer", "notas del operador"); },
     ".imp.primer", Espera::Ajeno},
    {"marker: a folder", [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp/nota.txt", "nota"); }, ".imp", Espera::Ajeno},
    {"marker: a dangling link", [](RaizDatos &r) { enlace(r, "c/kev/clientes.d2.imp", "/no/hay/nada"); }, ".imp",
     Espera::Ajeno},
    {"marker: a link to a file of precious data",
     [](RaizDatos &r) {
         preciosos(r);
         enlace(r, "c/kev/clientes.d2.imp", r.host("c/precioso/fotos.dat"));
     },
     ".imp", Espera::Ajeno},
    {"marker: 0 bytes", [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", ""); }, ".imp", Espera::SinImportacion},
    {"marker: another program's text", [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", "[Importar]\r\nx=1\r\n"); },
     ".imp", Espera::SinImportacion},
    {"marker: an import's text cut short (or of another form)",
     [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", "A\n1 12 00002041\n"); }, ".imp", Espera::Danada},
    {"dated copies beside the base", copiasFechadas, "", Espera::Sigue},
};
} // namespace

// Before an import: a foreign object under a working name refuses the import with 75 and the text that
// names it, a marker that describes no import with 57 and the text that says to delete it; nothing of
// the root changes (the precious files, the links, the base). Dated copies stay as they are, and the
// import runs.
TEST(NombresAjenos, AntesDeUnaImportacion) {
    for (const Plantado &p : Plantados) {
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        p.planta(raiz);
        const auto antes = instantanea(raiz);
        const Dicho d = enProceso(raiz, importaClientes);
        const auto despues = instantanea(raiz);
        std::printf("before an import, %s: %d %s\n", p.caso, d.numero, qPrintable(d.texto));
        switch (p.espera) {
        case Espera::Ajeno:
            EXPECT_EQ(d.numero, ErrAccesoRuta) << p.caso;
            EXPECT_EQ(d.texto, texto(TextoNombreAjeno, {rutaClientes(), rutaClientes() + p.nombrado})) << p.caso;
            EXPECT_TRUE(antes == despues) << p.caso << ":" << diferencias(antes, despues);
            break;
        case Espera::SinImportacion:
            EXPECT_EQ(d.numero, ErrES) << p.caso;
            EXPECT_EQ(d.texto, texto(TextoMarcaSinImportacion, {rutaClientes(), rutaClientes() + p.nombrado})) << p.caso;
            EXPECT_TRUE(antes == despues) << p.caso << ":" << diferencias(antes, despues);
            break;
        case Espera::Danada:
            // A damaged marker with no working folder beside it: the import had changed nothing.
            EXPECT_EQ(d.numero, ErrES) << p.caso;
            EXPECT_EQ(d.texto, texto(TextoMarcaDanadaSinCambios, {rutaClientes(), rutaClientes() + ".imp", rutaClientes() + ".fin"})) << p.caso;
            EXPECT_TRUE(antes == despues) << p.caso << ":" << diferencias(antes, despues);
            break;
        case Espera::Sigue: {
            EXPECT_EQ(d.numero, 0) << p.caso << ": " << d.texto.toStdString();
            EXPECT_EQ(LeeContadores(), 12) << p.caso;
            for (const auto &[n, v] : antes) {
                if (n.find(".bak.") != std::string::npos || n.find(".imp.") != std::string::npos) {
                    EXPECT_EQ(despues.count(n) ? despues.at(n) : "", v) << p.caso << ": " << n;
                }
            }
            QStringList quedan = sobrantes(raiz);
            quedan.sort();
            EXPECT_EQ(quedan, QStringList({"CLIENTES.D2.BAK.161227", "clientes.d2.bak.161226", "clientes.d2.imp.abc123",
                                          "menu.dat.bak.161226"}))
                << p.caso;
            break;
        }
        }
    }
}

// The menu import alike: its working folder a link, a dated copy of each of its files beside them.
TEST(NombresAjenos, AntesDeUnaImportacionDelMenu) {
    {
        RaizDatos raiz;
        conMenuImportable(raiz);
        DirClientes();
        preciosos(raiz);
        enlace(raiz, "c/kev/menu.dat.fin", raiz.host("c/precioso"));
        const auto antes = instantanea(raiz);
        const Dicho d = enProceso(raiz, importaMenu);
        EXPECT_EQ(d.numero, ErrAccesoRuta);
        EXPECT_EQ(d.texto, texto(TextoNombreAjeno, {rutaMenu(), rutaMenu() + ".fin"}));
        EXPECT_TRUE(antes == instantanea(raiz)) << diferencias(antes, instantanea(raiz));
    }
    RaizDatos raiz;
    conMenuImportable(raiz);
    DirClientes();
    for (const char *n : {"c/kev/menu.dat.bak.161226", "c/kev/fprep.dat.bak.161226", "c/kev/can_pl.d2.bak.161226"})
        raiz.escribe(n, "copia del operador");
    const Dicho d = enProceso(raiz, importaMenu);
    EXPECT_EQ(d.numero, 0) << d.texto.toStdString();
    for (const char *n : {"c/kev/menu.dat.bak.161226", "c/kev/fprep.dat.bak.161226", "c/kev/can_pl.d2.bak.161226"})
        EXPECT_EQ(raiz.lee(n), "copia del operador") << n;
}

// Before a recovering station's first access. A marker object planted where no import ran: that access,
// and every later one, stops with the same text, nothing changed. Under a killed import's working
// names (its folder moved away first, the marker replaced): the access stops, naming the object, and
// nothing changes, the precious files included; with the operator's object gone and the import's put
// back, the next access undoes the import (nothing in place was touched). A marker of no import or cut
// short beside the killed import's working folder is a damaged marker whose text says that nothing was
// changed. Dated copies planted after the kill stay through it. Case k takes the objects k, k + 7...
class AntesDelPrimerAcceso : public testing::TestWithParam<int> {};

TEST_P(AntesDelPrimerAcceso, DeOtraEstacion) {
    for (const Plantado &p : Plantados) {
        if (!enTramo(int(&p - Plantados), GetParam(), 7)) continue;
        const bool enMarca = QString(p.nombrado).startsWith(".imp");
        for (bool trasMuerte : {false, true}) {
            if (!trasMuerte && !enMarca && p.espera != Espera::Sigue) continue; // nothing watches those names
            const std::string caso = std::string(p.caso) + (trasMuerte ? ", after a killed import" : "");
            RaizDatos raiz;
            conClientes(raiz);
            DirClientes();
            const auto vieja = todo(raiz);
            const QString tallerPropio = raiz.host("c/kev/clientes.d2.fin"), marcaPropia = raiz.host("c/kev/clientes.d2.imp");
            if (trasMuerte) {
                // Killed at "A", before its commit, as its marker's second text (the one for the commit) is written.
                const int estado = enEstaciones(1, [&](int) {
                    fijaEscrituraDisco([n = 0](int fd, const void *b, size_t k, off_t pos) mutable -> ssize_t {
                        if (QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget().contains("clientes.d2.imp.") && ++n == 2)
                            _exit(DiscoQueMuere::Codigo);
                        return ::pwrite(fd, b, k, pos);
                    });
                    importaClientes();
                    return 7;
                })[0];
                ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << caso;
                if (p.espera != Espera::Sigue) {
                    // The import's own object under that name goes aside for the operator's.
                    const QString propio = p.nombrado == ".fin" ? tallerPropio : p.nombrado == ".imp" ? marcaPropia : QString();
                    if (!propio.isEmpty()) {
                        ASSERT_TRUE(QFile::rename(propio, raiz.host("c/aparte")));
                    }
                }
            }
            p.planta(raiz);
            const auto antes = instantanea(raiz);
            const auto accede = [] { LeeContadores(); };
            for (int vez = 0; vez < 2; ++vez) {
                const Dicho d = enProceso(raiz, accede);
                if (vez == 0) std::printf("first access, %s: %d %s\n", caso.c_str(), d.numero, qPrintable(d.texto));
                switch (p.espera) {
                case Espera::Ajeno: {
                    // A real folder in place of the import's own: the first name in it that the import never makes.
                    const bool carpeta = trasMuerte && p.nombrado == ".fin" && QFileInfo(raiz.host("c/kev/clientes.d2.fin")).isDir() &&
                                         !QFileInfo(raiz.host("c/kev/clientes.d2.fin")).isSymLink();
                    EXPECT_EQ(d.numero, ErrAccesoRuta) << caso;
                    EXPECT_EQ(d.texto, texto(TextoNombreAjeno, {rutaClientes(), rutaClientes() + (carpeta ? ".fin\\lista.txt" : p.nombrado)}))
                        << caso;
                    EXPECT_TRUE(antes == instantanea(raiz)) << caso << ":" << diferencias(antes, instantanea(raiz));
                    break;
                }
                case Espera::Danada:
                case Espera::SinImportacion:
                    EXPECT_EQ(d.numero, ErrES) << caso;
                    // A marker not whole, or any text beside the import's working folder, is a damaged marker;
                    // killed before its commit, the import had changed nothing.
                    EXPECT_EQ(d.texto, trasMuerte || p.espera == Espera::Danada
                                           ? texto(TextoMarcaDanadaSinCambios, {rutaClientes(), rutaClientes() + ".imp", rutaClientes() + ".fin"})
                                           : texto(TextoMarcaSinImportacion, {rutaClientes(), rutaClientes() + ".imp"}))
                        << caso;
                    EXPECT_TRUE(antes == instantanea(raiz)) << caso << ":" << diferencias(antes, instantanea(raiz));
                    break;
                case Espera::Sigue:
                    EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
                    EXPECT_EQ(d.avisos, vez == 0 && trasMuerte ? QList<FinReescritura>{FinReescritura::Deshecha} : QList<FinReescritura>())
                        << caso;
                    for (const auto &[n, v] : antes) {
                        if (n.find(".bak.") != std::string::npos || n.find(".imp.abc") != std::string::npos) {
                            EXPECT_EQ(instantanea(raiz)[n], v) << caso << ": " << n;
                        }
                    }
                    break;
                }
            }
            if (!trasMuerte || p.espera == Espera::Sigue) continue;
            // The operator's object removed and the import's own put back: the old base comes back.
            fs::remove_all(raiz.host(QString("c/kev/clientes.d2") + p.nombrado).toStdString());
            fs::remove_all(raiz.host("c/precioso").toStdString());
            if (QFile::exists(raiz.host("c/aparte"))) {
                ASSERT_TRUE(QFile::rename(raiz.host("c/aparte"), p.nombrado == ".fin" ? tallerPropio : marcaPropia)) << caso;
            }
            const Dicho d = enProceso(raiz, accede);
            EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
            EXPECT_EQ(d.avisos, QList<FinReescritura>{FinReescritura::Deshecha}) << caso;
            EXPECT_TRUE(todo(raiz) == vieja) << caso << ": left " << sobrantes(raiz).join(' ').toStdString();
        }
    }
}
INSTANTIATE_TEST_SUITE_P(NombresAjenos, AntesDelPrimerAcceso, testing::Range(0, 7), nombreTramoDeCasos<7>);
