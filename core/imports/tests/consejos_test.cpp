// Every text that a killed import's next station gives, followed as the operator reads it: the import
// killed by a real process at each phase (before its commit, prepared; committed, before and after a
// deletion; before the write in place; in the clean-up), then the marker's letter edited, the marker
// damaged, a new file's bytes or the import's own texts damaged, a foreign file in the working folder,
// the commit's text replaced. Each station runs in a process of its own; the test does what its text
// says (deletes what it says to delete, moves away what it says to move, imports the same file again)
// until a station opens the base with no error, and then the base is the old one or the new one, whole,
// with its consumption files: the new one whenever the import had committed, and no notice says
// "undone" of a new base (a letter edited from "C" to "A" after the clean-up began).
// Also the markers that the two earlier versions leave: one without the list and station lines (a1ae5e4)
// at "A" and "B", finished or undone as that version did, and one that copied the files aside and moved
// the consumption files into its working folder (8fc9327), named and left untouched.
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
#include "support/disco.h"
#include "support/estaciones.h"
#include "support/importaciones_prueba.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {
void conClientes(RaizDatos &raiz) {
    raiz.escribe("c/kev/clientes.d2", clientes(10));
    raiz.escribe("c/kev/constant.dat", flotantes({10, 0, 5}));
    raiz.escribe("c/kev/evc3.dat", "consumo tres");
    raiz.escribe("c/kev/evc7.dat", "consumo siete");
}

struct Importacion {
    const char *que;
    std::function<void(RaizDatos &)> prepara;
    std::function<void()> importa;
    std::function<void()> abre;
    QString primero;
};
const Importacion Clientes{"customers", conClientes, importaClientes, [] { LeeContadores(); }, "clientes.d2"};
const Importacion Menu{"menu", conMenuImportable, importaMenu, [] { LeeCantProductos(); }, "menu.dat"};

QString nombreDeFd(int fd) { return QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget(); }

// The import in a child that ends itself where 'muere' says: at a write ('nombre' of the file written
// into, its count of writes there) or at a removal ('nombre' of what goes, before it or just after).
struct Muerte {
    enum { Escritura, Quita } como;
    QString nombre;
    bool despues = false;
};
bool mata(const Importacion &i, const Muerte &m) {
    const int estado = enEstaciones(1, [&](int) {
        if (m.como == Muerte::Escritura)
            fijaEscrituraDisco([&](int fd, const void *p, size_t k, off_t pos) -> ssize_t {
                if (nombreDeFd(fd).endsWith(m.nombre)) _exit(DiscoQueMuere::Codigo);
                return ::pwrite(fd, p, k, pos);
            });
        else
            fijaQuitaArchivoReescritura([&](const QByteArray &h, const std::function<int()> &hace) -> int {
                const bool aqui = QFile::decodeName(h).endsWith(m.nombre);
                if (aqui && !m.despues) _exit(DiscoQueMuere::Codigo);
                const int e = hace();
                if (aqui) _exit(DiscoQueMuere::Codigo);
                return e;
            });
        i.importa();
        return 7;
    })[0];
    return WIFEXITED(estado) && WEXITSTATUS(estado) == DiscoQueMuere::Codigo;
}

// Where the import was killed.
enum class Punto {
    APronto,    // prepared, every text written, not committed (the commit undone by hand: its text put back)
    ATemprano,  // while it writes its first new file
    BAntes,     // committed, before its first deletion
    BDespues,   // committed, one consumption file deleted (customers only)
    CAntes,     // the deletions done, before the write in place
    CLimpieza,  // written in place, its new bytes removed, the copy of the marker still there
    CVacia,     // written in place, every working file removed, the working folder still there
};
const char *nombrePunto(Punto p) {
    switch (p) {
    case Punto::APronto: return "A_pronto";
    case Punto::ATemprano: return "A_temprano";
    case Punto::BAntes: return "B_antes";
    case Punto::BDespues: return "B_despues";
    case Punto::CAntes: return "C_antes";
    case Punto::CLimpieza: return "C_limpieza";
    case Punto::CVacia: return "C_vacia";
    }
    return "?";
}
bool comprometido(Punto p) { return p != Punto::APronto && p != Punto::ATemprano; }

// The root left by a kill at 'p'; false when it could not be made.
bool matado(RaizDatos &raiz, const Importacion &i, Punto p) {
    const QString base = "c/kev/" + i.primero;
    const QString taller = base + ".fin";
    const bool clientes = i.primero == "clientes.d2";
    switch (p) {
    case Punto::ATemprano: return mata(i, {Muerte::Escritura, i.primero + ".nuevo"});
    case Punto::APronto:
    case Punto::BAntes:
        if (clientes) {
            if (!mata(i, {Muerte::Quita, ""})) return false;
        } else {
            // The menu deletes nothing: "B" is "C" before the write with the text for after the
            // deletions still in the working folder.
            if (!mata(i, {Muerte::Escritura, "/" + i.primero})) return false;
            const QByteArray t = raiz.lee(base + ".imp");
            raiz.escribe(taller + "/" + i.primero + ".imp.c", t);
            raiz.escribe(base + ".imp", "B" + t.mid(1));
        }
        if (p == Punto::APronto) {
            // The commit undone: its text back in the working folder, the marker at "A".
            const QByteArray t = raiz.lee(base + ".imp");
            raiz.escribe(taller + "/" + i.primero + ".imp.b", t);
            raiz.escribe(base + ".imp", "A" + t.mid(1));
        }
        return true;
    case Punto::BDespues: return clientes && mata(i, {Muerte::Quita, "", true});
    case Punto::CAntes: return mata(i, {Muerte::Escritura, "/" + i.primero});
    case Punto::CLimpieza: return mata(i, {Muerte::Quita, i.primero + ".imp.d"});
    case Punto::CVacia: return mata(i, {Muerte::Quita, i.primero + ".fin"});
    }
    return false;
}

// What is done to the root after the kill.
enum class Falla { Ninguna, LetraA, LetraB, LetraC, MarcaCortada, MarcaVacia, NuevoDanado, TextosDanados, Ajeno, CompromisoAjeno };
const char *nombreFalla(Falla f) {
    switch (f) {
    case Falla::Ninguna: return "nada";
    case Falla::LetraA: return "letra_A";
    case Falla::LetraB: return "letra_B";
    case Falla::LetraC: return "letra_C";
    case Falla::MarcaCortada: return "marca_cortada";
    case Falla::MarcaVacia: return "marca_vacia";
    case Falla::NuevoDanado: return "nuevo_danado";
    case Falla::TextosDanados: return "marca_y_textos_danados";
    case Falla::Ajeno: return "ajeno_en_la_carpeta";
    case Falla::CompromisoAjeno: return "carpeta_en_lugar_del_texto_del_compromiso";
    }
    return "?";
}

// False when the fault does not apply to what the kill left.
bool aplica(RaizDatos &raiz, const Importacion &i, Falla f) {
    const QString base = "c/kev/" + i.primero;
    const QString taller = base + ".fin";
    const auto hay = [&](const QString &n) { return QFileInfo::exists(raiz.host(n)); };
    const auto danaEn = [&](const QString &n) {
        QByteArray t = raiz.lee(n);
        if (t.isEmpty()) return false;
        t[t.size() / 2] = char(t[t.size() / 2] ^ 0x55);
        raiz.escribe(n, t);
        return true;
    };
    const QByteArray marca = raiz.lee(base + ".imp");
    switch (f) {
    case Falla::Ninguna: return true;
    case Falla::LetraA:
    case Falla::LetraB:
    case Falla::LetraC: {
        const char letra = "ABC"[int(f) - int(Falla::LetraA)];
        if (marca.isEmpty() || marca[0] == letra) return false;
        raiz.escribe(base + ".imp", QByteArray(1, letra) + marca.mid(1));
        return true;
    }
    case Falla::MarcaCortada:
        if (marca.size() < 4) return false;
        raiz.escribe(base + ".imp", marca.left(marca.size() / 2));
        return true;
    case Falla::MarcaVacia:
        raiz.escribe(base + ".imp", QByteArray());
        return true;
    case Falla::NuevoDanado: return hay(taller + "/" + i.primero + ".nuevo") && danaEn(taller + "/" + i.primero + ".nuevo");
    case Falla::TextosDanados: {
        bool alguno = false;
        for (const char *s : {".imp.c", ".imp.d"})
            if (hay(taller + "/" + i.primero + s)) alguno = danaEn(taller + "/" + i.primero + s) || alguno;
        return alguno && danaEn(base + ".imp");
    }
    case Falla::Ajeno:
        if (!hay(taller)) return false;
        raiz.escribe(taller + "/notas.txt", "del operador");
        return true;
    case Falla::CompromisoAjeno: {
        const QString b = raiz.host(taller + "/" + i.primero + ".imp.b");
        if (!QFileInfo::exists(b)) return false;
        QFile::remove(b);
        return QDir().mkdir(b);
    }
    }
    return false;
}

DichoEstacion enProceso(const RaizDatos &raiz, const std::function<void()> &trabajo) {
    const QString salida = raiz.dir.path() + "/../" + QFileInfo(raiz.dir.path()).fileName() + ".dicho";
    const int estado = enEstaciones(1, [&](int) { return anotaDicho(salida, trabajo); })[0];
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    return leeDicho(salida);
}

// The text 'numero' as a pattern: each %n a path, given back in order.
std::optional<QStringList> comoTexto(const QString &dicho, int numero) {
    QString patron = QRegularExpression::escape(LeeDiccionario(numero, idiomaErrores()));
    QList<int> orden;
    const QRegularExpression marcador(R"(\\%(\d))");
    for (auto it = marcador.globalMatch(patron); it.hasNext();) orden << it.next().captured(1).toInt();
    patron.replace(marcador, "(.+?)");
    const QRegularExpressionMatch m = QRegularExpression("^" + patron + "$").match(dicho);
    if (!m.hasMatch()) return std::nullopt;
    QStringList partes(5);
    for (int k = 0; k < orden.size(); ++k) partes[orden[k]] = m.captured(k + 1);
    return partes;
}

void quitaTodo(const QString &sistema) {
    const QString host = Rutas::aHost(sistema);
    if (QFileInfo(host).isDir() && !QFileInfo(host).isSymLink()) QDir(host).removeRecursively();
    else QFile::remove(host);
}

// What the operator does after each text: what it says, literally. False for a text that this test
// does not know (a failure).
bool sigue(RaizDatos &raiz, const Importacion &i, const DichoEstacion &d, const QString &apartado, QStringList &hecho) {
    if (const auto p = comoTexto(d.texto, TextoMarcaDanadaSinCambios)) {
        hecho << "3428: delete the marker and the folder";
        quitaTodo(p->at(2));
        quitaTodo(p->at(3));
        return true;
    }
    if (const auto p = comoTexto(d.texto, TextoMarcaDanadaEmpezada)) {
        hecho << "3429: delete the marker and the folder, import again";
        quitaTodo(p->at(2));
        quitaTodo(p->at(3));
        const DichoEstacion otra = enProceso(raiz, i.importa);
        EXPECT_EQ(otra.numero, 0) << otra.texto.toStdString();
        return true;
    }
    if (const auto p = comoTexto(d.texto, TextoReescrituraDanada)) {
        hecho << "3262: delete the marker and the folder, import again";
        quitaTodo(p->at(3));
        quitaTodo(p->at(4));
        const DichoEstacion otra = enProceso(raiz, i.importa);
        EXPECT_EQ(otra.numero, 0) << otra.texto.toStdString();
        return true;
    }
    for (int n : {TextoNombreAjeno, TextoNombreAjenoComprometida})
        if (const auto p = comoTexto(d.texto, n)) {
            hecho << QString("%1: move %2 away").arg(n).arg(p->at(2));
            const QString host = Rutas::aHost(p->at(2));
            return ::rename(QFile::encodeName(host).constData(),
                            QFile::encodeName(apartado + "/" + QString::number(hecho.size())).constData()) == 0;
        }
    return false;
}

struct Caso {
    const Importacion *importacion;
    Punto punto;
    Falla falla;
};

void sigueCadaTexto(const Caso &c) {
    const Importacion &i = *c.importacion;
    const std::string caso = std::string(i.que) + " " + nombrePunto(c.punto) + " " + nombreFalla(c.falla);
    std::map<QString, QByteArray> nueva;
    {
        RaizDatos raiz;
        i.prepara(raiz);
        DirClientes();
        i.importa();
        nueva = todo(raiz);
    }
    RaizDatos raiz;
    i.prepara(raiz);
    DirClientes();
    const auto vieja = todo(raiz);
    if (!matado(raiz, i, c.punto)) {
        ADD_FAILURE() << caso << ": the import was not killed there";
        return;
    }
    if (!aplica(raiz, i, c.falla)) {
        std::printf("%s: not made here\n", caso.c_str());
        return;
    }
    // Where the operator moves things away: beside the drives, on the same disk.
    const QString apartado = raiz.host("aparte");
    QDir().mkpath(apartado);
    QStringList hecho;
    DichoEstacion d;
    for (int vez = 0; vez < 6; ++vez) {
        d = enProceso(raiz, i.abre);
        if (d.numero == 0) break;
        std::printf("%s: %s\n", caso.c_str(), qPrintable(d.texto));
        if (!sigue(raiz, i, d, apartado, hecho)) {
            ADD_FAILURE() << caso << ": a text that gives no safe way on: " << d.texto.toStdString();
            return;
        }
    }
    ASSERT_EQ(d.numero, 0) << caso << ": still " << d.texto.toStdString();
    const auto ahora = todo(raiz);
    const bool esNueva = ahora == nueva, esVieja = ahora == vieja;
    std::printf("%s: %s after %s\n", caso.c_str(), esNueva ? "new" : esVieja ? "old" : "MIXED",
                hecho.isEmpty() ? "no text" : qPrintable(hecho.join("; ")));
    EXPECT_TRUE(esNueva || esVieja) << caso << ": neither the old base nor the new one, whole";
    // A committed import is never given up, whatever its marker says: following any text ends it.
    if (comprometido(c.punto)) {
        EXPECT_TRUE(esNueva) << caso << ": a committed import abandoned";
    }
    // No notice says "undone" of a base that holds the imported data.
    if (esNueva && !esVieja) {
        EXPECT_FALSE(d.avisos.contains(FinReescritura::Deshecha)) << caso << ": \"undone\" on the new base";
    }
    // Nothing of the import is left beside the base.
    EXPECT_TRUE(sobrantes(raiz).isEmpty()) << caso << ": " << sobrantes(raiz).join(' ').toStdString();
}

struct PuntoDeTexto {
    const Importacion *importacion;
    Punto punto;
    Falla falla;
    std::string nombre() const { return std::string(importacion->que) + "_" + nombrePunto(punto) + "_" + nombreFalla(falla); }
};
class TextosSeguidos : public testing::TestWithParam<PuntoDeTexto> {};

// One fault at one kill point, its texts followed to the end.
TEST_P(TextosSeguidos, HastaAbrirLaBase) { sigueCadaTexto({GetParam().importacion, GetParam().punto, GetParam().falla}); }

std::vector<PuntoDeTexto> puntosDeTexto() {
    std::vector<PuntoDeTexto> v;
    for (const Importacion *i : {&Clientes, &Menu})
        for (Punto p : {Punto::APronto, Punto::ATemprano, Punto::BAntes, Punto::BDespues, Punto::CAntes, Punto::CLimpieza, Punto::CVacia})
            if (i == &Clientes || p != Punto::BDespues)
                for (Falla f : {Falla::Ninguna, Falla::LetraA, Falla::LetraB, Falla::LetraC, Falla::MarcaCortada, Falla::MarcaVacia,
                                Falla::NuevoDanado, Falla::TextosDanados, Falla::Ajeno, Falla::CompromisoAjeno})
                    v.push_back({i, p, f});
    return v;
}
INSTANTIATE_TEST_SUITE_P(Puntos, TextosSeguidos, testing::ValuesIn(puntosDeTexto()), nombreDeCaso<PuntoDeTexto>);

// The texts of a1ae5e4's import as it wrote them: no list of consumption files ("L") and no station
// ("S") line, and no list in the working folder.
QByteArray sinLineasNuevas(const QByteArray &t) {
    QList<QByteArray> l = t.split('\n');
    l.removeIf([](const QByteArray &x) { return x.startsWith("L ") || x.startsWith("S "); });
    return l.join('\n');
}
void comoLaVersionAnterior(RaizDatos &raiz, const Importacion &i) {
    const QString base = "c/kev/" + i.primero;
    raiz.escribe(base + ".imp", sinLineasNuevas(raiz.lee(base + ".imp")));
    for (const char *s : {".imp.b", ".imp.c", ".imp.d"}) {
        const QString n = base + ".fin/" + i.primero + s;
        if (QFileInfo::exists(raiz.host(n))) raiz.escribe(n, sinLineasNuevas(raiz.lee(n)));
    }
    QFile::remove(raiz.host(base + ".fin/" + i.primero + ".imp.l"));
    for (const QString &t : sondasEn(raiz.host("c/kev"), i.primero))
        raiz.escribe("c/kev/" + t, sinLineasNuevas(raiz.lee("c/kev/" + t)));
}
} // namespace

// A marker that a1ae5e4 left at "A" (prepared, not committed) is undone and at "B" (committed) finished,
// as that version did: at "B" every consumption file present goes, a sale's file made after the kill
// too, which that version could not tell apart.
TEST(MarcaDeLaVersionAnterior, A1ae5e4EnAYEnB) {
    for (const Importacion *i : {&Clientes, &Menu})
        for (Punto p : {Punto::APronto, Punto::BAntes, Punto::CAntes}) {
            const std::string caso = std::string(i->que) + " " + nombrePunto(p);
            std::map<QString, QByteArray> nueva;
            {
                RaizDatos raiz;
                i->prepara(raiz);
                DirClientes();
                i->importa();
                nueva = todo(raiz);
            }
            RaizDatos raiz;
            i->prepara(raiz);
            DirClientes();
            const auto vieja = todo(raiz);
            ASSERT_TRUE(matado(raiz, *i, p)) << caso;
            comoLaVersionAnterior(raiz, *i);
            ASSERT_FALSE(raiz.lee("c/kev/" + i->primero + ".imp").contains("\nL ")) << caso;
            const DichoEstacion d = enProceso(raiz, i->abre);
            EXPECT_EQ(d.numero, 0) << caso << ": " << d.texto.toStdString();
            EXPECT_EQ(d.avisos, QList<FinReescritura>{comprometido(p) ? FinReescritura::Terminada : FinReescritura::Deshecha}) << caso;
            EXPECT_TRUE(todo(raiz) == (comprometido(p) ? nueva : vieja)) << caso << ": " << sobrantes(raiz).join(' ').toStdString();
        }
}

// A marker that 8fc9327 left, its files copied aside and the consumption files moved into its working
// folder: every station and the import name it and say to open the base with that version; nothing is
// deleted or moved, the consumption files in the working folder included.
TEST(MarcaDeLaVersionAnterior, De8fc9327ConLosConsumosApartados) {
    for (const char fase : {'A', 'B'}) {
        RaizDatos raiz;
        conClientes(raiz);
        DirClientes();
        const QByteArray viejos = raiz.lee("c/kev/clientes.d2");
        const auto huella = [](const QByteArray &b) {
            return QByteArray::number(b.size()) + ' ' + QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
        };
        QByteArray marca = QByteArray(1, fase) + "\n1 12 " + flotantes({10, 0, 5}).left(4).toHex() + '\n' + huella(viejos) + '\n';
        if (fase == 'B') marca += huella(clientes(3)) + '\n';
        marca += "T 2\nevc3.dat\nevc7.dat\n";
        raiz.escribe("c/kev/clientes.d2.imp", marca);
        raiz.escribe("c/kev/clientes.d2.fin/clientes.d2.bak", viejos);
        for (const char *n : {"evc3.dat", "evc7.dat"}) {
            raiz.escribe(QString("c/kev/clientes.d2.fin/") + n, raiz.lee(QString("c/kev/") + n));
            QFile::remove(raiz.host(QString("c/kev/") + n));
        }
        if (fase == 'B') raiz.escribe("c/kev/clientes.d2", clientes(3));
        const auto antes = todo(raiz);
        const QString esperado = [&] {
            QString t = LeeDiccionario(TextoMarcaAnterior, idiomaErrores());
            t.replace("%1", Rutas::absoluta(rutaClientes()));
            t.replace("%2", Rutas::absoluta(rutaClientes() + ".imp"));
            t.replace("%3", Rutas::absoluta(rutaClientes() + ".fin"));
            return t;
        }();
        for (const auto &trabajo : {std::function<void()>(Clientes.abre), std::function<void()>(Clientes.importa)}) {
            const DichoEstacion d = enProceso(raiz, trabajo);
            EXPECT_EQ(d.numero, ErrES) << fase;
            EXPECT_EQ(d.texto, esperado) << fase;
            EXPECT_TRUE(todo(raiz) == antes) << fase << ": something changed";
        }
    }
}
