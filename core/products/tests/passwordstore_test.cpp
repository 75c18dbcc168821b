#include "support/rutas_prueba.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "products/passwordstore.h"
#include "reservations/startup.h"
#include "reservations/tests/datos_prueba.h"
#include "shared/dictionary.h"
#include "shared/password.h"

#include <QFile>
#include <QFileInfo>

#include <deque>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Stands for the prompt dialog: answers from a script, remembering each question and its options.
struct Guion {
    std::deque<QString> respuestas;
    QStringList preguntas;
    std::vector<OpcionesClave> opciones;
    int pausas = 0;

    PreguntaFn fn() {
        return [this](const QString &q, const OpcionesClave &o) {
            preguntas << q;
            opciones.push_back(o);
            if (respuestas.empty()) {
                ADD_FAILURE() << "unexpected question: " << q.toStdString();
                return QString();
            }
            QString r = respuestas.front();
            respuestas.pop_front();
            return r;
        };
    }
    std::function<void()> pausa() {
        return [this] { ++pausas; };
    }
};

QString t(int n) { return LeeDiccionario(n, 1); }

// A password file whose item 5 is the quickest accepted hash of 'clave' (the check is the same at any iteration count);
// line 3 ends in a bare LF, the rest in CR LF.
QByteArray archivoClaves(const QString &clave) {
    return "AAAAA\r\nBBBBB\r\nCCCCC\nDDDDD\r\n" + hashClave(clave, IteracionesMinimas).toLatin1() + "\r\nFFFFF\r\nGGGGG\r\nHHHHH\r\n";
}

QList<QByteArray> lineas(const QByteArray &b) { return b.split('\n'); }
} // namespace

TEST(ClavesEntregadas, LaClaveInicialEsTARVE) {
    QFile f(QString::fromUtf8(TARVELL_DATA_OUT) + "/cl3$.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.endsWith("\r\n"));
    EXPECT_EQ(b.count("\r\n"), 8);
    RaizDatos raiz;
    raiz.entrega("cl3$.dat");
    ASSERT_TRUE(CopiaArchivoClaves());
    const Claves c = CargaClaves();
    ASSERT_EQ(c.items.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const QString &item = c.items[i];
        EXPECT_FALSE(item.contains(',') || item.startsWith('"') || item.startsWith(' ') || item.endsWith(' ')) << i;
        if (i != 4) {
            EXPECT_EQ(item.size(), 5) << i;
        }
    }
    EXPECT_TRUE(c.hash().startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(c.hash().contains("TARVE"));
    EXPECT_TRUE(c.verifica("TARVE"));
    EXPECT_FALSE(c.verifica("tarve"));
    EXPECT_FALSE(c.verifica("TARVEL"));
}

TEST(Claves, LecturaDeLosItems) {
    RaizDatos raiz;
    raiz.escribe("c/kev/CL4$.DAT", "  uno1 ,dos22\r\n\"tr,es\"\r\ncuatr\r\nquint\r\nseis6\r\nsiete\r\nocho8\r\nnueve\r\n");
    const Claves c = CargaClaves();
    EXPECT_EQ(c.items, (QStringList{"uno1", "dos22", "tr,es", "cuatr", "quint", "seis6", "siete", "ocho8"}));
    EXPECT_EQ(c.hash(), "quint");

    raiz.escribe("c/kev/CL4$.DAT", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
    try {
        CargaClaves();
        FAIL() << "seven items";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrPasadoFin);
    }
    QFile::remove(raiz.host("c/kev/CL4$.DAT"));
    try {
        CargaClaves();
        FAIL() << "no file";
    } catch (const ErrorSistema &e) {
        EXPECT_EQ(e.numero(), ErrNoEncontrado);
    }
}

TEST(Claves, IngresoPideHastaLaClaveCorrecta) {
    RaizDatos raiz;
    raiz.escribe("c/kev/cl4$.dat", archivoClaves("ABCDE"));
    const Claves c = CargaClaves();
    Guion g;
    g.respuestas = {"ABCD", "XXXXX", "ABCDE"};
    EXPECT_EQ(SolicitaClave(c, g.fn(), 1, g.pausa()), ResultadoIngreso::Aceptado);
    EXPECT_EQ(g.preguntas.size(), 3); // the same question each time
    for (const QString &q : g.preguntas) EXPECT_EQ(q, t(3027) + "\r\n\r\n" + t(1476));
    EXPECT_EQ(g.pausas, 3);
    for (const OpcionesClave &o : g.opciones) {
        EXPECT_EQ(o.maximo, "5");
        EXPECT_TRUE(o.oculta);
        EXPECT_TRUE(o.llave);
        EXPECT_FALSE(o.pare);
    }
    Guion vacio;
    vacio.respuestas = {"XXXXX", ""};
    EXPECT_EQ(SolicitaClave(c, vacio.fn(), 1, vacio.pausa()), ResultadoIngreso::Cancelado);
}

TEST(Claves, CambioCompleto) {
    RaizDatos raiz;
    const QByteArray antes = archivoClaves("ABCDE");
    raiz.escribe("c/kev/cl4$.dat", antes);
    Claves c = CargaClaves();
    Guion g;
    g.respuestas = {"ABCD", "ABCDF", "ABCDE",     // current: short, wrong, right
                    "XY", "NUEVA", "", "NUEVO",   // new: short; confirmation cancelled (asked again), differs
                    "NUEVA", "NUEVA", ""};        // both again; the closing notice
    ASSERT_TRUE(CambiaClave(c, g.fn(), 1, g.pausa()));
    EXPECT_EQ(g.preguntas, (QStringList{t(3027), t(55), t(56), " " + t(473), t(55), t(465), t(55), t(735), t(465),
                                        t(736)}));
    EXPECT_EQ(g.pausas, 9); // after each password answer
    for (size_t i = 0; i + 1 < g.opciones.size(); ++i) {
        EXPECT_EQ(g.opciones[i].maximo, "5");
        EXPECT_TRUE(g.opciones[i].oculta && g.opciones[i].alerta && g.opciones[i].pare);
    }
    const OpcionesClave &aviso = g.opciones.back();
    EXPECT_EQ(aviso.maximo, "1");
    EXPECT_FALSE(aviso.oculta || aviso.alerta || aviso.pare);
    EXPECT_TRUE(aviso.aviso);

    // Only line 5 changed; the other lines are byte for byte as they were.
    const QByteArray despues = raiz.lee("c/kev/cl4$.dat");
    const QList<QByteArray> a = lineas(antes), d = lineas(despues);
    ASSERT_EQ(a.size(), d.size());
    for (int i = 0; i < a.size(); ++i) {
        if (i != 4) {
            EXPECT_EQ(a[i], d[i]) << i;
        }
    }
    EXPECT_NE(a[4], d[4]);
    EXPECT_TRUE(d[4].endsWith('\r'));
    EXPECT_FALSE(despues.contains("NUEVA"));

    // The new password holds after a restart (and in this run: the second change below).
    EXPECT_TRUE(CargaClaves().verifica("NUEVA"));

    ArchivoRegistros num("num.dat", 4), num2("num2.dat", 4);
    EXPECT_EQ(num.largoArchivo(), 8);
    EXPECT_EQ(num2.largoArchivo(), 4);
    EXPECT_TRUE(num.leeValor(2) >= 0 && num.leeValor(2) < 1);
    EXPECT_TRUE(num2.leeValor(1) >= 0 && num2.leeValor(1) < 1);

    // A second change in the same run verifies against the first one's password; the old one is refused.
    Guion otra;
    otra.respuestas = {"ABCDE", "NUEVA", "OTRAS", "OTRAS", ""};
    ASSERT_TRUE(CambiaClave(c, otra.fn(), 1, otra.pausa()));
    EXPECT_EQ(otra.preguntas, (QStringList{t(3027), t(56), " " + t(473), t(465), t(736)}));
    EXPECT_EQ(CargaClaves().items, c.items);
    EXPECT_NE(c.hash().toLatin1() + "\r", d[4]);
}

TEST(Claves, CancelarEnCualquierPreguntaNoEscribeNada) {
    const std::vector<std::deque<QString>> guiones = {
        {""},                                  // the current password
        {"ABCD", ""},                          // after a wrong length
        {"ABCDE", ""},                         // the new password
        {"ABCDE", "NUEVA", "NUEVO", ""},       // the new password again after a mismatch
        {"ABCDE", "NUEVA", "", "", "NUEVO", ""}, // cancelled confirmations are asked again
    };
    for (const auto &respuestas : guiones) {
        RaizDatos raiz;
        const QByteArray antes = archivoClaves("ABCDE");
        raiz.escribe("c/kev/cl4$.dat", antes);
        Claves c = CargaClaves();
        const Claves original = c;
        Guion g;
        g.respuestas = respuestas;
        EXPECT_FALSE(CambiaClave(c, g.fn(), 1, g.pausa())) << respuestas.size();
        EXPECT_TRUE(g.respuestas.empty());
        EXPECT_EQ(raiz.lee("c/kev/cl4$.dat"), antes);
        EXPECT_EQ(c.items, original.items);
        EXPECT_FALSE(QFileInfo::exists(raiz.host("c/kev/num.dat")));
        EXPECT_FALSE(QFileInfo::exists(raiz.host("c/kev/num2.dat")));
    }
}

TEST(Claves, QuintoItemCompartiendoLineaSeReescribeUnoPorLinea) {
    RaizDatos raiz;
    raiz.escribe("c/kev/cl4$.dat", "AAAAA,BBBBB\r\nCCCCC\r\nDDDDD," + hashClave("ABCDE", IteracionesMinimas).toLatin1() +
                                       "\r\nFFFFF\r\nGGGGG\r\nHHHHH\r\n");
    Claves c = CargaClaves();
    Guion g;
    g.respuestas = {"ABCDE", "NUEVA", "NUEVA", ""};
    ASSERT_TRUE(CambiaClave(c, g.fn(), 1, g.pausa()));
    const QList<QByteArray> d = lineas(raiz.lee("c/kev/cl4$.dat"));
    ASSERT_EQ(d.size(), 9);
    EXPECT_EQ(d[0], "AAAAA\r");
    EXPECT_EQ(d[3], "DDDDD\r");
    EXPECT_EQ(d[7], "HHHHH\r");
    EXPECT_TRUE(CargaClaves().verifica("NUEVA"));
}

// A line 5 that is no valid hash locks nobody out in silence: the login and the change ask nothing and
// say the file is damaged; the file is left as it was.
TEST(Claves, ArchivoDanado) {
    const QByteArray lineas5[] = {
        "TARVE",                                                    // a plain password
        "pbkdf2-sha256$200000$88d68e87552fb9a651db771be8b0bae2$ea09", // cut short
        hashClave("ABCDE", 1000).toLatin1(),                        // too few iterations
        "pbkdf2-sha256$50000000$88d68e87552fb9a651db771be8b0bae2$"
        "ea09f7eac0dbbee51bcce40a9be231c6202dd382db277f8cfca88440d194850d", // far too many
    };
    for (const QByteArray &l5 : lineas5) {
        RaizDatos raiz;
        const QByteArray antes = "AAAAA\r\nBBBBB\r\nCCCCC\r\nDDDDD\r\n" + l5 + "\r\nFFFFF\r\nGGGGG\r\nHHHHH\r\n";
        raiz.escribe("c/kev/cl4$.dat", antes);
        Claves c = CargaClaves();
        EXPECT_TRUE(c.danada()) << l5.toStdString();
        EXPECT_FALSE(c.verifica("TARVE"));
        Guion g;
        EXPECT_EQ(SolicitaClave(c, g.fn(), 1, g.pausa()), ResultadoIngreso::ClavesDanadas);
        EXPECT_FALSE(CambiaClave(c, g.fn(), 1, g.pausa()));
        EXPECT_TRUE(g.preguntas.isEmpty());
        EXPECT_EQ(raiz.lee("c/kev/cl4$.dat"), antes);
        EXPECT_TRUE(LeeDiccionario(TextoClavesDanadas, 1).contains("CL4$.DAT"));
        EXPECT_TRUE(LeeDiccionario(TextoClavesDanadas, 2).contains("CL4$.DAT"));
    }
}

// The password file is never readable by others: the start-up's copy and every change write it 0660,
// whatever the umask and the mode of the file it replaces.
TEST(Claves, ArchivoSinAccesoParaOtros) {
    RaizDatos raiz;
    raiz.entrega("cl3$.dat");
    const mode_t antes = ::umask(0);
    CopiaClavesIniciales();
    ::umask(antes);
    const QString ruta = raiz.host("c/kev/cl4$.dat");
    auto modo = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(ruta).constData(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(modo(), 0660u);
    EXPECT_EQ(raiz.lee("c/kev/cl4$.dat"), raiz.lee("c/kev/cl3$.dat"));

    ::chmod(QFile::encodeName(ruta).constData(), 0644);
    Claves c = CargaClaves();
    Guion g;
    g.respuestas = {"TARVE", "NUEVA", "NUEVA", ""};
    ASSERT_TRUE(CambiaClave(c, g.fn(), 1, g.pausa()));
    EXPECT_EQ(modo(), 0660u);
    EXPECT_TRUE(CargaClaves().verifica("NUEVA"));

    // A folder that is missing, or that cannot be written (root writes anyway): the path errors, the
    // file unchanged.
    EXPECT_EQ(numeroDeError([] { grabaSecreto("C:\\Nada\\cl4$.dat", "x"); }), ErrRutaNoEncontrada);
    if (::geteuid() == 0) return;
    const QByteArray guardado = raiz.lee("c/kev/cl4$.dat");
    ::chmod(QFile::encodeName(raiz.host("c/kev")).constData(), 0555);
    EXPECT_EQ(numeroDeError([] { grabaSecreto("cl4$.dat", "x"); }), ErrAccesoRuta);
    ::chmod(QFile::encodeName(raiz.host("c/kev")).constData(), 0755);
    EXPECT_EQ(raiz.lee("c/kev/cl4$.dat"), guardado);
}
