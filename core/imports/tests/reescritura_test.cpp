// What an import's copies and marker leave to the next station when the import was killed, and what
// a station does with them when it may not, or must not, do what the marker asks: a marker that cannot
// be removed, copies or markers damaged, a "B" marker beside files that it does not describe, a full
// disk; a product save that waited for an import. Stations are real processes.
#include "customers/clientes.h"
#include "imports/importacion.h"
#include "imports/reescritura.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "products/directories.h"
#include "products/ficha.h"
#include "products/product.h"
#include "reservations/bookwriter.h"
#include "reservations/counters.h"
#include "reservations/tests/datos_prueba.h"
#include "shared/dictionary.h"
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>

namespace {
void conClientes(RaizDatos &raiz) {
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    raiz.escribe("c/kev/evc3.dat", "consumo");
}


QString nombreDeFd(int fd) {
    return QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

// The import killed in a child: in the middle of its write into the file whose name ends with
// 'archivo' (its new bytes in the working folder: the marker says "A"; the file in place: "C"), or,
// with 'alBorrar', at its first deletion of a consumption file (committed: the marker says "B").
void mataImportacion(const std::function<void()> &importa, const QString &archivo, bool alBorrar = false) {
    if (!alBorrar) return mataAlEscribir(importa, archivo);
    const int estado = enEstaciones(1, [&](int) {
        fijaQuitaArchivoReescritura([](const QByteArray &h, const std::function<int()> &hace) -> int {
            if (h.contains("/evc")) _exit(DiscoQueMuere::Codigo);
            return hace();
        });
        importa();
        return 7;
    })[0];
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo) << estado;
}

// A file's modification time set far back: a write afterwards shows as a newer time.
void envejece(const QString &host) {
    const timespec t[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(host).constData(), t, 0), 0);
}
bool escritoDesde(const QString &host) {
    struct stat st;
    return ::stat(QFile::encodeName(host).constData(), &st) == 0 && st.st_mtim.tv_sec != 1000000000;
}

QString texto(int numero, int idioma, const QStringList &rutas) {
    QString t = LeeDiccionario(numero, idioma);
    for (int i = 0; i < rutas.size(); ++i) t.replace("%" + QString::number(i + 1), Rutas::absoluta(rutas[i]));
    return t;
}

// The removal that a user without the right meets: the marker stays.
int marcaQueQueda(const QByteArray &h, const std::function<int()> &hace) {
    if (h.endsWith(".imp")) return EACCES;
    return hace();
}
} // namespace

// A killed customer import whose marker this station may not remove. At "A" (before the commit) the
// first access removes the working folder and ends with the error that names the marker and says what
// to do; the base and the count were never written, and later accesses, in the same process and at
// another station, write nothing in place and end the same way, never looping. A station that may
// remove it then ends the undo with one notice and nothing left.
TEST(MarcaQueNoSeQuita, LaBaseNoSeTocaYCadaAccesoTerminaConSuTexto) {
    RaizDatos raiz;
    conClientes(raiz);
    DirClientes();
    const QByteArray vieja = raiz.lee("c/kev/clientes.d2"), cuenta = raiz.lee("c/kev/constant.dat");
    const QString base = raiz.host("c/kev/clientes.d2"), contadores = raiz.host("c/kev/constant.dat");
    envejece(base);
    envejece(contadores);
    mataImportacion(importaClientes, "clientes.d2.nuevo");
    ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("A\n"));
    ASSERT_TRUE(QFileInfo(raiz.host("c/kev/clientes.d2.fin")).isDir());
    const QString esperado = texto(TextoMarcaSinPermiso, 1, {rutaClientes(), rutaClientes() + ".imp"});
    ASSERT_TRUE(esperado.contains("clientes.d2.imp", Qt::CaseInsensitive));
    enum { Bien, SinError, OtroError, Aviso, Escribio, QuedaTaller };
    for (int estacion = 0; estacion < 2; ++estacion) {
        const int estado = enEstaciones(1, [&](int) {
            fijaQuitaArchivoReescritura(marcaQueQueda);
            int avisos = 0;
            fijaAvisoReescritura([&](const QString &, FinReescritura) { ++avisos; });
            const std::function<void()> accesos[] = {[] { LeeCliente(1); }, [] { LeeContadores(); },
                                                     [] { GrabaCliente(3, {"otro", "", "", "", ""}); }};
            for (int vez = 0; vez < 6; ++vez) {
                try {
                    accesos[vez % 3]();
                    return int(SinError);
                } catch (const ErrorSistema &e) {
                    if (e.numero() != ErrAccesoRuta || e.descripcion() != esperado) return int(OtroError);
                }
                if (avisos != 0) return int(Aviso);
                if (escritoDesde(base) || escritoDesde(contadores)) return int(Escribio);
                if (QFileInfo::exists(raiz.host("c/kev/clientes.d2.fin"))) return int(QuedaTaller);
            }
            return int(Bien);
        })[0];
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), int(Bien)) << "station " << estacion
                                                   << ": 1 no error, 2 another error, 3 a notice, 4 written in place, "
                                                      "5 working folder left";
        EXPECT_TRUE(QFile::exists(raiz.host("c/kev/clientes.d2.imp")));
    }
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), vieja);
    QList<FinReescritura> avisos;
    fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
    EXPECT_EQ(LeeContadores(), 10);
    LeeCliente(1);
    fijaAvisoReescritura({});
    EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Deshecha});
    EXPECT_FALSE(escritoDesde(base));
    EXPECT_EQ(raiz.lee("c/kev/constant.dat"), cuenta);
    EXPECT_EQ(raiz.lee("c/kev/evc3.dat"), "consumo");
    EXPECT_EQ(sobrantes(raiz), QStringList());
}

// The same at "B" (committed, no consumption file deleted yet): the first access deletes the old
// customers' consumption files and writes the new base, then stops at the marker; those steps run
// once. A consumption file written after them is a new customer's and stays through every later
// access, here and at another station, and so does the base, which is not written again.
TEST(MarcaQueNoSeQuita, ElFinalCorreUnaVez) {
    const auto nueva = [] {
        RaizDatos otra;
        conClientes(otra);
        DirClientes();
        importaClientes();
        return otra.lee("c/kev/clientes.d2");
    }();
    RaizDatos raiz;
    conClientes(raiz);
    DirClientes();
    mataImportacion(importaClientes, "", true);
    ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("B\n"));
    ASSERT_EQ(raiz.lee("c/kev/evc3.dat"), "consumo");
    const QString base = raiz.host("c/kev/clientes.d2");
    for (int estacion = 0; estacion < 2; ++estacion) {
        const int estado = enEstaciones(1, [&](int) {
            fijaQuitaArchivoReescritura(marcaQueQueda);
            for (int vez = 0; vez < 3; ++vez) {
                if (numeroDeError([] { LeeCliente(1); }) != ErrAccesoRuta) return 1;
                if (QFile::exists(raiz.host("c/kev/evc3.dat")) != (estacion > 0 || vez > 0)) return 2;
                if (leeRutaHost(base) != nueva) return 3;
                if ((estacion > 0 || vez > 0) && escritoDesde(base)) return 4;
                if (vez == 0 && estacion == 0) raiz.escribe("c/kev/evc3.dat", "de despues");
                envejece(base);
            }
            return 0;
        })[0];
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0) << "station " << estacion
                                          << ": 1 no error, 2 consumption file, 3 not the new base, 4 written again";
        EXPECT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("C\n")) << "station " << estacion;
    }
    QList<FinReescritura> avisos;
    fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
    LeeCliente(1);
    fijaAvisoReescritura({});
    EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada});
    EXPECT_FALSE(escritoDesde(base));
    EXPECT_EQ(raiz.lee("c/kev/evc3.dat"), "de despues");
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), nueva);
    EXPECT_EQ(sobrantes(raiz), QStringList());
}

// A real refusal: the data folder made read-only for a user who is not root, the import killed as it
// writes the base in place (committed). Nothing is written (the base stays as the kill left it), the
// error names the marker; once the folder is writable again the station finishes: the new base.
TEST(MarcaQueNoSeQuita, CarpetaDeSoloLecturaParaEsteUsuario) {
    if (::geteuid() == 0) GTEST_SKIP() << "run as root, who may remove any file: the seam test covers the refusal";
    const QByteArray nueva = [] {
        RaizDatos otra;
        conClientes(otra);
        DirClientes();
        importaClientes();
        return otra.lee("c/kev/clientes.d2");
    }();
    RaizDatos raiz;
    conClientes(raiz);
    DirClientes();
    mataImportacion(importaClientes, "clientes.d2");
    ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("C\n"));
    const QByteArray cortada = raiz.lee("c/kev/clientes.d2");
    const QByteArray carpeta = QFile::encodeName(raiz.host("c/kev"));
    ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);
    const int error = numeroDeError([] { LeeCliente(1); });
    ::chmod(carpeta.constData(), 0755);
    EXPECT_EQ(error, ErrAccesoRuta);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), cortada);
    LeeCliente(1);
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), nueva);
    EXPECT_EQ(sobrantes(raiz), QStringList());
}

// Killed as it writes the base in place (marker "C": committed, the consumption files deleted), then a
// working file of new bytes missing, cut or changed, or the copy of the marker's text gone: nothing
// changes, the marker stays, and every access ends with error 57 and the text that names the file and
// says what to do, in the program's language: never the backup, which would give back the old
// customers without their consumption files, but the same import again. The marker empty, cut or
// edited while the import's own copy of its text is whole: the station finishes from that copy.
// Killed before the commit (marker "A"), a marker damaged alike tells that the base is whole.
// Case k takes the damages k, k + 6...
class CopiaOMarcaDanada : public testing::TestWithParam<int> {};

TEST_P(CopiaOMarcaDanada, NadaCambiaYElTextoLoDice) {
    enum Texto { Copia, MarcaEmpezada, MarcaSinCambios, Termina };
    const auto editaLinea = [](RaizDatos &r, int n, const std::function<QByteArray(QByteArray)> &cambia) {
        QList<QByteArray> l = r.lee("c/kev/clientes.d2.imp").split('\n');
        l[n] = cambia(l[n]);
        r.escribe("c/kev/clientes.d2.imp", l.join('\n'));
    };
    const struct {
        const char *caso;
        bool antes; // killed before the commit
        std::function<void(RaizDatos &)> dania;
        Texto texto;
    } casos[] = {
        {"new bytes missing", false, [](RaizDatos &r) { QFile::remove(r.host("c/kev/clientes.d2.fin/clientes.d2.nuevo")); }, Copia},
        {"new bytes cut", false,
         [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.fin/clientes.d2.nuevo", r.lee("c/kev/clientes.d2.fin/clientes.d2.nuevo").chopped(1)); },
         Copia},
        {"new bytes changed", false,
         [](RaizDatos &r) {
             QByteArray b = r.lee("c/kev/clientes.d2.fin/clientes.d2.nuevo");
             b[5] = 'Z';
             r.escribe("c/kev/clientes.d2.fin/clientes.d2.nuevo", b);
         },
         Copia},
        {"marker empty", false, [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", ""); }, Termina},
        {"marker cut", false, [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", r.lee("c/kev/clientes.d2.imp").left(20)); },
         Termina},
        {"marker: the count's bytes edited", false,
         [&](RaizDatos &r) { editaLinea(r, 1, [](QByteArray l) {
             const qsizetype k = l.indexOf(' ', 2) + 1; // the first hex digit of the count's bytes
             l[k] = l[k] == '0' ? '1' : '0';
             return l;
         }); }, Termina},
        {"marker: the consumption folder edited", false,
         [&](RaizDatos &r) { editaLinea(r, 3, [](QByteArray) { return QByteArray("E ../otra"); }); }, Termina},
        {"marker: a digest edited", false,
         [&](RaizDatos &r) {
             const QByteArray nuevo = r.lee("c/kev/clientes.d2.fin/clientes.d2.nuevo");
             QByteArray otro = nuevo;
             otro[5] = 'Z';
             r.escribe("c/kev/clientes.d2.fin/clientes.d2.nuevo", otro);
             editaLinea(r, 2, [&](QByteArray l) {
                 return l.replace(QCryptographicHash::hash(nuevo, QCryptographicHash::Sha256).toHex(),
                                  QCryptographicHash::hash(otro, QCryptographicHash::Sha256).toHex());
             });
         },
         Copia},
        {"marker: the copy of its text gone", false,
         [](RaizDatos &r) { QFile::remove(r.host("c/kev/clientes.d2.fin/clientes.d2.imp.d")); }, MarcaEmpezada},
        {"before the commit: marker empty", true, [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", ""); }, MarcaSinCambios},
        {"before the commit: marker cut", true,
         [](RaizDatos &r) { r.escribe("c/kev/clientes.d2.imp", r.lee("c/kev/clientes.d2.imp").left(20)); }, MarcaSinCambios},
    };
    for (const auto &c : casos) {
        if (!enTramo(int(&c - casos), GetParam(), 6)) continue;
        for (int idioma : {1, 2}) {
            RaizDatos raiz;
            conClientes(raiz);
            raiz.escribe("c/otra/evc4.dat", "de otra carpeta");
            DirClientes();
            mataImportacion(importaClientes, c.antes ? "clientes.d2.imp.b" : "clientes.d2");
            ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith(c.antes ? "A\n" : "C\n")) << c.caso;
            c.dania(raiz);
            if (c.texto == Termina) {
                // The import's own copy of its text tells what it committed: it ends, the other folder untouched.
                QList<FinReescritura> avisos;
                fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
                EXPECT_EQ(numeroDeError([] { LeeCliente(1); }), 0) << c.caso;
                EXPECT_EQ(LeeContadores(), 12) << c.caso;
                fijaAvisoReescritura({});
                EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
                EXPECT_EQ(sobrantes(raiz), QStringList()) << c.caso;
                EXPECT_EQ(raiz.lee("c/otra/evc4.dat"), "de otra carpeta") << c.caso;
                continue;
            }
            const auto antes = todo(raiz);
            fijaIdiomaErrores(idioma);
            const QString danado = "clientes.d2.fin\\clientes.d2.nuevo";
            const QString esperado =
                c.texto == Copia ? texto(TextoReescrituraDanada, idioma, {rutaClientes(), DirClientes() + danado, rutaClientes() + ".imp", rutaClientes() + ".fin"})
                                 : texto(c.texto == MarcaEmpezada ? TextoMarcaDanadaEmpezada : TextoMarcaDanadaSinCambios, idioma,
                                         {rutaClientes(), rutaClientes() + ".imp", rutaClientes() + ".fin"});
            for (const std::function<void()> &acceso :
                 {std::function<void()>([] { LeeCliente(1); }), std::function<void()>([] { LeeContadores(); })}) {
                try {
                    acceso();
                    ADD_FAILURE() << c.caso << ": no error";
                } catch (const ErrorSistema &e) {
                    EXPECT_EQ(e.numero(), ErrES) << c.caso;
                    EXPECT_EQ(e.descripcion(), esperado) << c.caso;
                }
            }
            fijaIdiomaErrores(1);
            EXPECT_TRUE(todo(raiz) == antes) << c.caso;
            if (c.texto == Copia) {
                EXPECT_TRUE(esperado.contains(danado, Qt::CaseInsensitive)) << c.caso;
            }
            if (c.texto != MarcaSinCambios) {
                // Never the backup, which would give back the old customers without their consumption files.
                EXPECT_TRUE(esperado.contains(idioma == 2 ? "Without restoring the backup" : "Sin restaurar la copia")) << esperado.toStdString();
                EXPECT_TRUE(esperado.contains(idioma == 2 ? "import again" : "importe")) << esperado.toStdString();
                // And that the import made again takes the sales written since this one began.
                EXPECT_TRUE(esperado.contains(idioma == 2 ? "later sales go" : "ventas posteriores")) << esperado.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reescritura, CopiaOMarcaDanada, testing::Range(0, 6), nombreTramoDeCasos<6>);

// A "B" marker finishes the files it describes, and only those, however they are now: the old files
// as the import left them, a base that a restore or an earlier station already made the new one (not
// written again), a base changed or cut (written whole from the working folder). Every consumption
// file the import recorded at its rights check goes; one written after the kill is the new customer's
// and stays, as do files that the marker does not name: the operator's copy of the base, a file of another folder, and
// names that are no consumption file.
TEST(MarcaB, SoloTerminaLosArchivosQueDescribe) {
    const struct {
        const char *caso;
        std::function<void(RaizDatos &, const QByteArray &nueva)> cambia;
        bool yaNueva; // the base already the new one: not written again
    } casos[] = {
        {"its own files", [](RaizDatos &, const QByteArray &) {}, false},
        {"the base already new", [](RaizDatos &r, const QByteArray &nueva) { r.escribe("c/kev/clientes.d2", nueva); }, true},
        {"one byte changed",
         [](RaizDatos &r, const QByteArray &) {
             QByteArray b = r.lee("c/kev/clientes.d2");
             b[300] = 'Q';
             r.escribe("c/kev/clientes.d2", b);
         },
         false},
        {"cut", [](RaizDatos &r, const QByteArray &) { r.escribe("c/kev/clientes.d2", r.lee("c/kev/clientes.d2").left(5000)); }, false},
    };
    const auto nueva = [] {
        RaizDatos otra;
        conClientes(otra);
        DirClientes();
        importaClientes();
        return todo(otra);
    }();
    for (const auto &c : casos) {
        RaizDatos raiz;
        conClientes(raiz);
        raiz.escribe("c/kev/clientes.d2.bak", "copia del operador");
        raiz.escribe("c/kev/evc3.dat.bak", "copia de un consumo");
        raiz.escribe("c/kev/evc0.dat", "no es de un cliente");
        raiz.escribe("c/otra/evc4.dat", "de otra carpeta");
        DirClientes();
        mataImportacion(importaClientes, "", true);
        ASSERT_TRUE(raiz.lee("c/kev/clientes.d2.imp").startsWith("B\n"));
        raiz.escribe("c/kev/evc5.dat", "de despues"); // the outside program's, after the kill
        c.cambia(raiz, nueva.at("c/kev/clientes.d2"));
        envejece(raiz.host("c/kev/clientes.d2"));
        QList<FinReescritura> avisos;
        fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
        EXPECT_EQ(numeroDeError([] { LeeCliente(1); }), 0) << c.caso;
        fijaAvisoReescritura({});
        EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << c.caso;
        EXPECT_EQ(escritoDesde(raiz.host("c/kev/clientes.d2")), !c.yaNueva) << c.caso;
        auto esperada = nueva;
        esperada["c/kev/clientes.d2.bak"] = "copia del operador";
        esperada["c/kev/evc3.dat.bak"] = "copia de un consumo";
        esperada["c/kev/evc0.dat"] = "no es de un cliente";
        esperada["c/otra/evc4.dat"] = "de otra carpeta";
        // Made after the import's rights check: not one it recorded, a sale of the new customer 5.
        esperada["c/kev/evc5.dat"] = "de despues";
        EXPECT_TRUE(todo(raiz) == esperada) << c.caso << ": left " << sobrantes(raiz).join(' ').toStdString();
    }
}

namespace {
// The steps of an import failing in turn, in short cases that ctest runs side by side: case k fails
// steps k, k + Cada, k + 2 Cada... until a step the import no longer reaches, so that the cases together
// fail every step, whatever their number.
struct PasosQueFallan {
    bool menu;
    int primero;
    std::string nombre() const {
        return std::string(menu ? "Menu" : "Clientes") + "_Desde" + std::to_string(primero);
    }
    static constexpr int Cada = 6;
};
void PrintTo(const PasosQueFallan &p, std::ostream *os) { *os << p.nombre(); }

std::vector<PasosQueFallan> pasosQueFallan() {
    std::vector<PasosQueFallan> v;
    for (bool menu : {false, true})
        for (int k = 1; k <= PasosQueFallan::Cada; ++k) v.push_back({menu, k});
    return v;
}

class ImportacionFallida : public testing::TestWithParam<PasosQueFallan> {};
} // namespace

// Each step of either import (the new bytes in the working folder, their reservation, the marker's
// texts, the length reserved in place, the writes in place, the count) failing on a full disk. Before
// the commit: error 61, the data folder as it was, with no working folder, marker or .bak left. After
// it: an error, the marker kept, and the next access finishes: the new base whole, nothing left. The
// same import then works and leaves nothing either.
TEST_P(ImportacionFallida, NoDejaCopiasNiMarca) {
    const PasosQueFallan p = GetParam();
    const auto prepara = p.menu ? conMenuImportable : conClientes;
    const auto importa = p.menu ? importaMenu : importaClientes;
    const std::string que = p.menu ? "menu" : "customers";
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        importa();
        nueva = todo(raiz);
    }
    int fallados = 0, antesDelCompromiso = 0, trasElCompromiso = 0;
    for (int paso = p.primero; paso < 60; paso += PasosQueFallan::Cada) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        const auto antes = todo(raiz);
        int error;
        bool fallo;
        {
            DiscoQueFalla disco(paso);
            error = numeroDeError(importa);
            fallo = disco.fallo();
        }
        if (!fallo) {
            EXPECT_EQ(error, 0);
            break;
        }
        ++fallados;
        const std::string caso = que + ", step " + std::to_string(paso);
        EXPECT_NE(error, 0) << caso;
        if (!QFile::exists(raiz.host("c/kev/") + (p.menu ? "menu.dat.imp" : "clientes.d2.imp"))) {
            ++antesDelCompromiso;
            EXPECT_EQ(error, ErrDiscoLleno) << caso;
            const auto despues = todo(raiz);
            EXPECT_TRUE(despues == antes) << caso << ": " << sobrantes(raiz).join(' ').toStdString();
            for (const auto &[nombre, bytes] : despues)
                if (!antes.count(nombre) || antes.at(nombre) != bytes)
                    ADD_FAILURE() << caso << ": changed " << nombre.toStdString() << " " << bytes.size() << " bytes, was "
                                  << (antes.count(nombre) ? antes.at(nombre).size() : -1);
            for (const auto &[nombre, bytes] : antes)
                if (!despues.count(nombre)) ADD_FAILURE() << caso << ": gone " << nombre.toStdString();
        } else {
            ++trasElCompromiso;
            QList<FinReescritura> avisos;
            fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
            EXPECT_EQ(numeroDeError(p.menu ? std::function<void()>([] { LeeCantProductos(); })
                                           : std::function<void()>([] { LeeContadores(); })),
                      0)
                << caso;
            fijaAvisoReescritura({});
            EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << caso;
            EXPECT_TRUE(todo(raiz) == nueva) << caso << ": " << sobrantes(raiz).join(' ').toStdString();
        }
        EXPECT_EQ(sobrantes(raiz), QStringList()) << caso;
        EXPECT_EQ(numeroDeError(importa), 0) << caso;
        EXPECT_TRUE(todo(raiz) == nueva) << caso;
        EXPECT_EQ(sobrantes(raiz), QStringList()) << caso;
    }
    std::printf("%s import failing from step %d: failed %d, before the commit %d, after it %d\n", que.c_str(),
                p.primero, fallados, antesDelCompromiso, trasElCompromiso);
    EXPECT_GT(fallados, 0) << que;
}

INSTANTIATE_TEST_SUITE_P(PasoAPaso, ImportacionFallida, testing::ValuesIn(pasosQueFallan()), nombreDeCaso<PasosQueFallan>);

// The customer base on drive D (D:\Base), the consumption files in the data directory C:\Kev: before
// its commit the import also writes its token in C:\Kev. Each step failing on a full disk in turn, the
// token's reservation and write among them. Before the commit: error 61, both drives as they were, no
// token, working folder or marker left. After it: the next access finishes on the new base. The same
// import then works.
TEST(ImportacionFallidaConsumosEnOtraUnidad, NoDejaSondaNiMarca) {
    const auto prepara = [](RaizDatos &raiz) {
        QByteArray lineas = "c:\\kev\\\r\nd:\\base\\\r\n";
        for (int i = 2; i < FilasDirectorios; ++i) lineas += "c:\\kev\\\r\n";
        raiz.escribe("c/kev/compdato.dat", lineas);
        reiniciaDirectorios();
        raiz.escribe("d/base/clientes.d2", clientes(10));
        raiz.escribe("d/base/constant.dat", flotantes({10, 0, 5}));
        raiz.escribe("c/kev/evc3.dat", "consumo tres");
        raiz.escribe("c/kev/evc7.dat", "consumo siete");
        ASSERT_EQ(DirClientes(), "d:\\base\\");
    };
    const auto ambas = [](const RaizDatos &raiz) {
        auto m = todo(raiz);
        for (const auto &[n, b] : archivosDe(raiz.host("d"))) m["d/" + n] = b;
        return m;
    };
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        prepara(raiz);
        importaClientes();
        nueva = ambas(raiz);
    }
    ASSERT_FALSE(nueva.count("c/kev/evc3.dat"));
    int antesDelCompromiso = 0, enLaSonda = 0;
    for (int paso = 1; paso < 60; ++paso) {
        RaizDatos raiz;
        prepara(raiz);
        const auto antes = ambas(raiz);
        int error;
        bool fallo;
        std::string archivo;
        {
            DiscoQueFalla disco(paso);
            error = numeroDeError(importaClientes);
            fallo = disco.fallo();
            archivo = disco.archivo();
        }
        if (!fallo) {
            EXPECT_EQ(error, 0);
            break;
        }
        const std::string caso = "step " + std::to_string(paso) + " (" + archivo + ")";
        const bool sonda = archivo.find("/clientes.d2.imp.e.") != std::string::npos;
        EXPECT_NE(error, 0) << caso;
        if (!QFile::exists(raiz.host("d/base/clientes.d2.imp"))) {
            ++antesDelCompromiso;
            enLaSonda += sonda;
            EXPECT_EQ(error, ErrDiscoLleno) << caso;
            EXPECT_TRUE(ambas(raiz) == antes) << caso;
            EXPECT_TRUE(sondasEn(raiz.host("c/kev"), "clientes.d2").isEmpty()) << caso << ": the token left";
            for (const char *n : {"d/base/clientes.d2.fin", "d/base/clientes.d2.imp.primer"})
                EXPECT_FALSE(QFileInfo::exists(raiz.host(n))) << caso << ": " << n << " left";
        } else {
            EXPECT_FALSE(sonda) << caso << ": the token written after the commit";
            QList<FinReescritura> avisos;
            fijaAvisoReescritura([&](const QString &, FinReescritura fin) { avisos << fin; });
            EXPECT_EQ(numeroDeError([] { LeeContadores(); }), 0) << caso;
            fijaAvisoReescritura({});
            EXPECT_EQ(avisos, QList<FinReescritura>{FinReescritura::Terminada}) << caso;
            EXPECT_TRUE(ambas(raiz) == nueva) << caso;
        }
        EXPECT_EQ(numeroDeError(importaClientes), 0) << caso;
        EXPECT_TRUE(ambas(raiz) == nueva) << caso;
    }
    std::printf("customers on another drive: failed before the commit %d, at the token %d\n", antesDelCompromiso, enLaSonda);
    EXPECT_EQ(enLaSonda, 2) << "the token's reservation and its write";
}

// A real full disk: a small tmpfs over the data folder (a private mount of a child). With a 9 MB base
// and no room for its copy, the import is refused with 61 and leaves nothing; with a small base whose
// copy fits but no room for the new one, the same. A booking then still finds its room.
TEST(DiscoLleno, ImportacionFallidaDeVerdad) {
    RaizDatos raiz;
    const QByteArray kev = QFile::encodeName(raiz.host("c/kev"));
    enum { Bien, NoMonta, Preparar, SinCopia, SinNueva, Reserva };
    const int estado = enEstaciones(1, [&](int) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tarvell-prueba", kev.constData(), "tmpfs", 0, "size=12m,mode=0700") != 0)
            return int(NoMonta);
        DirClientes();
        grabaLibro(2, {reserva(240101, 240102, 1), reserva(240105, 240106, 2)});
        // The whole base as an earlier import left it: 9 MB of 12.
        raiz.escribe("c/kev/clientes.d2", clientes(10).leftJustified(LargoRegistroCliente * MaximoNumeroCliente, ' '));
        raiz.escribe("c/kev/constant.dat", flotantes({10}));
        if (raiz.lee("c/kev/clientes.d2").size() != LargoRegistroCliente * MaximoNumeroCliente) return int(Preparar);
        auto antes = todo(raiz);
        if (numeroDeError(importaClientes) != ErrDiscoLleno || todo(raiz) != antes) return int(SinCopia);
        // A small base, and most of the disk taken: the copy fits, the new base does not.
        raiz.escribe("c/kev/clientes.d2", clientes(10));
        raiz.escribe("c/kev/relleno", QByteArray(6 * 1024 * 1024, 'r'));
        antes = todo(raiz);
        if (numeroDeError(importaClientes) != ErrDiscoLleno || todo(raiz) != antes) return int(SinNueva);
        if (TomaCasilla(reserva(240301, 240302, 3)).casilla != 3) return int(Reserva);
        return int(Bien);
    })[0];
    ASSERT_TRUE(WIFEXITED(estado));
    if (WEXITSTATUS(estado) == NoMonta) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    EXPECT_EQ(WEXITSTATUS(estado), int(Bien)) << "2 set-up, 3 no room for the copy, 4 no room for the new base, "
                                                 "5 the booking after";
}

namespace {
RegProducto te() {
    RegProducto p;
    p.NomTicket = "TE";
    p.NomFactura = "TE CON LECHE";
    p.PrecioSalon = 3;
    return p;
}

struct Ronda {
    bool dijoBien = false; // the save ended without an error
    bool quedo = false;    // the product is there after the next station's access
};

// One round: a station saves product 45 while a menu import runs and is killed, either held in its
// rewrite (marker "A") or when it removes its first copy ("B"). With 'aparcada' the station opens
// menu.dat and waits for the count's lock before the import starts, and tries again only once the
// import holds that lock; without it the two start together.
Ronda rondaDeGrabacion(bool enLaReescritura, bool aparcada) {
    RaizDatos raiz;
    conMenuImportable(raiz);
    DirClientes();
    std::optional<ArchivoRegistros> cuenta;
    if (aparcada) {
        cuenta.emplace(DirMenu() + ArchivoContadores, 4);
        cuenta->bloquea(RegCantProductos);
    }
    const Tubo aEstacion, deEstacion, deImportacion;
    const pid_t estacion = fork();
    if (estacion == 0) {
        bool soltada = !aparcada;
        fijaPausaBloqueo([&] {
            if (!soltada) {
                soltada = true;
                deEstacion.dice('e'); // menu.dat open, waiting for the count's lock
                aEstacion.oye();
            }
            ::usleep(500);
        });
        try {
            GrabaProducto(45, te(), 10.5f);
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    if (aparcada) {
        EXPECT_EQ(deEstacion.oye(), 'e');
    }
    const pid_t importacion = fork();
    if (importacion == 0) {
        const auto retiene = [&] {
            deImportacion.dice('m');
            for (;;) ::pause();
        };
        if (enLaReescritura)
            fijaEscrituraDisco([&](int fd, const void *p, size_t n, off_t pos) -> ssize_t {
                if (nombreDeFd(fd).endsWith("/menu.dat")) {
                    ::pwrite(fd, p, n / 3, pos);
                    retiene();
                }
                return ::pwrite(fd, p, n, pos);
            });
        else
            fijaQuitaArchivoReescritura([&](const QByteArray &, const std::function<int()> &) -> int {
                retiene();
                return 0;
            });
        try {
            importaMenu();
        } catch (...) {
        }
        _exit(7);
    }
    // The import takes the count's lock, the parked station stays parked. Unlocked, not only closed:
    // the children share the description that holds the lock.
    if (cuenta) cuenta->desbloquea(RegCantProductos);
    EXPECT_EQ(deImportacion.oye(), 'm');
    if (aparcada) aEstacion.dice('g');
    ::kill(importacion, SIGKILL);
    int estado = 0;
    ::waitpid(importacion, &estado, 0);
    ::waitpid(estacion, &estado, 0);
    Ronda r;
    r.dijoBien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    r.quedo = LeeProducto(45).NomTicket.trimmed() == "TE" && LeeCantProductos() >= 45;
    return r;
}
} // namespace

// A product save that opened menu.dat and then waited for the count's lock while a menu import ran:
// the import is killed, in its rewrite or as it ends. The save looks for the marker again once it
// holds the lock, puts back or finishes the import first, and only then writes: every save that says
// it was done is still there after the next station's access. The figures are printed.
TEST(GrabaProductoTrasImportacion, LaGrabacionQueEsperoNoSeDeshace) {
    for (bool aparcada : {true, false}) {
        int rondas = 0, bien = 0, quedaron = 0;
        for (int k = 0; k < 10; ++k) {
            // Racing, only kills in the rewrite: the import had committed, so the next access finishes it
            // and a save that ran before it is rightly replaced by the new menu.
            const Ronda r = rondaDeGrabacion(!aparcada || k % 2 == 0, aparcada);
            ++rondas;
            bien += r.dijoBien;
            quedaron += r.dijoBien && r.quedo;
            EXPECT_TRUE(r.dijoBien) << "round " << k;
            if (aparcada) {
                EXPECT_TRUE(r.quedo) << "round " << k;
            }
        }
        std::printf("product save %s a killed menu import: rounds %d, saves said done %d, saves kept %d\n",
                    aparcada ? "held behind" : "racing", rondas, bien, quedaron);
    }
}

namespace {
// The station that recovers a killed import, killed in turn: at each of its removals (working files,
// consumption files, the marker) and at random moments of its recovery (the writes in place among
// them). The first kill is before the import's commit (writing its new bytes in the working folder) or
// after it (writing in place); the station after the second finds, by what the files hold, the base
// that the first kill stands for (the old one or the new one), with nothing left beside it; it says so
// once.
struct CampaniaDeRecuperacion {
    std::function<void(RaizDatos &)> prepara;
    std::function<void()> importa;
    QString primero; // the file whose rewrite is killed
    std::function<void()> abre;
    bool fin;        // the first kill after the import's commit, else before it
    std::map<QString, QByteArray> esperada, otra;
    Recuento cuenta;

    CampaniaDeRecuperacion(std::function<void(RaizDatos &)> p, std::function<void()> i, QString f,
                           std::function<void()> a, bool trasElFinal)
        : prepara(std::move(p)), importa(std::move(i)), primero(std::move(f)), abre(std::move(a)), fin(trasElFinal) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        (fin ? otra : esperada) = todo(raiz);
        importa();
        (fin ? esperada : otra) = todo(raiz);
    }

    // Before the commit: in the write of the new bytes into the working folder. After it: in the
    // write in place of the first file, the consumption files already deleted.
    void mataImportacion() { ::mataImportacion(importa, fin ? primero : primero + ".nuevo"); }

    // False when the recovery ran to its end before the kill.
    bool ronda(const std::function<int()> &recupera, const std::string &caso) {
        RaizDatos raiz;
        prepara(raiz);
        DirClientes();
        mataImportacion();
        const int estado = recupera();
        if (WIFEXITED(estado) && WEXITSTATUS(estado) == 7) return false;
        ++cuenta.muertes;
        int avisos = 0;
        fijaAvisoReescritura([&](const QString &, FinReescritura) { ++avisos; });
        abre();
        abre();
        fijaAvisoReescritura({});
        EXPECT_LE(avisos, 1) << caso;
        const auto despues = todo(raiz);
        if (despues == esperada) (fin ? cuenta.nuevas : cuenta.viejas)++;
        else if (despues == otra) {
            (fin ? cuenta.viejas : cuenta.nuevas)++;
            ADD_FAILURE() << caso << ": the other base";
        } else {
            ++cuenta.mezcladas;
            ADD_FAILURE() << caso << ": neither base; left " << sobrantes(raiz).join(' ').toStdString();
        }
        return true;
    }

    // A kill at each removal of the recovery in turn, until one runs to its end.
    void alQuitar() {
        for (int quitada = 1; quitada < 10; ++quitada) {
            const bool murio = ronda(
                [&] {
                    return enEstaciones(1, [&](int) {
                        int n = 0;
                        fijaQuitaArchivoReescritura([&](const QByteArray &h, const std::function<int()> &hace) -> int {
                            if (++n == quitada) _exit(DiscoQueMuere::Codigo);
                            return hace();
                        });
                        abre();
                        return 7;
                    })[0];
                },
                "removal " + std::to_string(quitada));
            if (!murio) return;
        }
        ADD_FAILURE() << "the recovery never ran to its end";
    }

    // Random kills over the length of a recovery.
    void alAzar(int veces, unsigned semilla) {
        QElapsedTimer t;
        {
            RaizDatos raiz;
            prepara(raiz);
            DirClientes();
            mataImportacion();
            t.start();
            abre();
        }
        const long duracion = std::max<long>(long(t.nsecsElapsed() / 1000), 200);
        for (long espera : esperasAlAzar(duracion, semilla, veces))
            ronda([&] { return mataTras(espera, abre); }, "random kill after " + std::to_string(espera) + " us");
    }
};

// The campaign in short cases that ctest runs side by side: for each import and each first kill, the
// kills at the removals, then 12 random kills in groups.
struct PuntoDeRecuperacion {
    bool menu;
    bool fin;
    int grupo; // 0: the removals; else a group of random kills
    std::string nombre() const {
        return std::string(menu ? "Menu_" : "Clientes_") + (fin ? "TrasElCompromiso_" : "AntesDelCompromiso_") +
               (grupo == 0 ? std::string("AlQuitar") : "AlAzar" + std::to_string(grupo));
    }
};
void PrintTo(const PuntoDeRecuperacion &p, std::ostream *os) { *os << p.nombre(); }

constexpr int GruposAlAzar = 4, MuertesAlAzar = 12;

std::vector<PuntoDeRecuperacion> puntosDeRecuperacion() {
    std::vector<PuntoDeRecuperacion> v;
    for (bool menu : {false, true})
        for (bool fin : {false, true})
            for (int grupo = 0; grupo <= GruposAlAzar; ++grupo) v.push_back({menu, fin, grupo});
    return v;
}

class MuerteAlRecuperar : public testing::TestWithParam<PuntoDeRecuperacion> {};
} // namespace

// The first kill before the commit leaves the old base whole for every later station, the recovering
// one killed at each of its removals or at random; the first kill after the commit leaves the new one.
TEST_P(MuerteAlRecuperar, LaBaseQueDejoLaPrimeraMuerte) {
    const PuntoDeRecuperacion p = GetParam();
    CampaniaDeRecuperacion c =
        p.menu ? CampaniaDeRecuperacion(conMenuImportable, importaMenu, "menu.dat", [] { LeeCantProductos(); }, p.fin)
               : CampaniaDeRecuperacion(conClientes, importaClientes, "clientes.d2", [] { LeeContadores(); }, p.fin);
    if (p.grupo == 0) c.alQuitar();
    else c.alAzar(MuertesAlAzar / GruposAlAzar, (p.fin ? 77u : 41u) + unsigned(p.grupo - 1) * 100);
    c.cuenta.informa("recovering station, " + p.nombre());
    EXPECT_EQ(c.cuenta.mezcladas, 0);
    if (p.grupo == 0) {
        EXPECT_GT(c.cuenta.muertes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Campania, MuerteAlRecuperar, testing::ValuesIn(puntosDeRecuperacion()),
                         nombreDeCaso<PuntoDeRecuperacion>);
