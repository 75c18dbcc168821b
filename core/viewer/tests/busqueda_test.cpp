#include "viewer/busqueda.h"

#include "platform/textfile.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

using namespace Busqueda;

namespace {
// A list as the window keeps it: lines, selected state and cursor, changed as a pass says.
struct Lista {
    Orden::VistaListado lineas; // shown as they are (each test line brings its own leading blank)
    std::vector<bool> marcada;
    int cursor = 0;
    explicit Lista(const QStringList &l) : lineas(TextoListado::talCual(l)), marcada(size_t(l.size()), false) {}
    Pasada aplica(const Pasada &p) {
        if (!p.ejecutada) return p;
        if (p.desmarcaUltimo >= 0) marcada[size_t(p.desmarcaUltimo)] = false;
        for (int i = p.desmarcaDesde; i <= p.desmarcaHasta; ++i) marcada[size_t(i)] = false;
        if (p.hallada >= 0) marcada[size_t(p.hallada)] = true;
        if (p.cursor >= 0) cursor = p.cursor;
        return p;
    }
    int marcadas() const { return int(std::count(marcada.begin(), marcada.end(), true)); }
};

// Twelve lines; "Perez" on lines 5 and 9 (from 1), in two spellings.
QStringList doce() {
    QStringList l;
    for (int i = 1; i <= 12; ++i) l << QString(" %1 Gomez").arg(i, 2);
    l[4] = "  5 PEREZ Juan";
    l[8] = "  9 Perez Ana";
    return l;
}
} // namespace

TEST(Busqueda, F3RecorreLosHallazgosYVuelveAEmpezar) {
    Lista l(doce());
    Buscador b;
    b.tomaTexto("perez");
    struct Paso {
        int hallada, cursor;
        const char *cuenta;
        int marcadas;
    };
    const Paso pasos[] = {{4, 4, " 1", 1}, {8, 8, " 2", 1}, {-1, 11, " 2", 0}, {4, 4, " 1", 1}};
    for (const Paso &p : pasos) {
        b.sigue();
        const Pasada r = l.aplica(b.buscaSiguiente(l.lineas));
        EXPECT_EQ(r.hallada, p.hallada);
        EXPECT_EQ(l.cursor, p.cursor);
        EXPECT_EQ(r.cuenta, p.cuenta);
        EXPECT_EQ(l.marcadas(), p.marcadas);
        if (p.hallada >= 0) {
            EXPECT_TRUE(l.marcada[size_t(p.hallada)]);
        }
    }
}

TEST(Busqueda, EnterSinF3EmpiezaSiempreArriba) {
    Lista l(doce());
    Buscador b;
    for (int vez = 0; vez < 2; ++vez) {
        b.tomaTexto("Perez");
        const Pasada r = l.aplica(b.buscaSiguiente(l.lineas));
        EXPECT_EQ(r.hallada, 4);
        EXPECT_EQ(r.cuenta, " 1");
    }
    b.sigue(); // one F3 ...
    EXPECT_EQ(l.aplica(b.buscaSiguiente(l.lineas)).hallada, 8);
    b.tomaTexto("Perez"); // ... and Enter goes on after the last line found
    EXPECT_EQ(l.aplica(b.buscaSiguiente(l.lineas)).hallada, -1);
    b.tomaTexto("gomez"); // a new text starts at the first line, the count again
    const Pasada r = l.aplica(b.buscaSiguiente(l.lineas));
    EXPECT_EQ(r.hallada, 0);
    EXPECT_EQ(r.cuenta, " 1");
}

TEST(Busqueda, MayusculasDelIdiomaYBlancoInicial) {
    Lista l({" Pedro", " MUÑOZ ÁLVAREZ", " muñoz"});
    Buscador b;
    b.tomaTexto("muñoz álvarez");
    EXPECT_EQ(b.buscaSiguiente(l.lineas).hallada, 1);
    b.tomaTexto(" ped"); // every line begins with a blank
    EXPECT_EQ(b.buscaSiguiente(l.lineas).hallada, 0);
    b.tomaTexto("ñ");
    EXPECT_EQ(b.buscaSiguiente(l.lineas).hallada, 1);
}

// A listing as loaded (each line shown after a blank), searched through the upper-case table: every
// letter meets its capital (ÿ 0xFF and Ÿ 0x9F too), and ß and µ, which have no capital of one
// Windows-1252 character, meet only themselves (never "SS").
TEST(Busqueda, LetrasDeWindows1252EnElListadoCargado) {
    const Orden::VistaListado v(TextoListado::deBytes(QByteArray("Gomez\r\nStra\xDF" "e 12\r\nSTRASSE 9\r\n5 \xB5g\r\n"
                                                                  "\xFF" "e\r\n\x9AKODA \x8C" "UVRE\r\n\xC1NGEL MU\xD1OZ\n"
                                                                  "\x9F" "ves\n")));
    const struct {
        const char *texto; // UTF-8
        int hallada;
    } casos[] = {
        {"straße", 1},   {"STRAßE", 1}, {"strasse", 2}, {"µG", 3},   {"5 µ", 3},      {"ÿE", 4},
        {"Ÿ", 4},        {"ÿv", 7},     {"ŸVES", 7},     {"škoda œ", 5}, {"ángel muñoz", 6}, {" gom", 0},
        {"  gom", -1},   {"z\r", -1},
        {"ОМ", -1}, // Cyrillic look-alikes: no listing line can hold them
    };
    for (const auto &c : casos) {
        Buscador b;
        b.tomaTexto(QString::fromUtf8(c.texto));
        const Pasada p = b.buscaSiguiente(v);
        EXPECT_EQ(p.hallada, c.hallada) << c.texto;
        if (c.hallada < 0) {
            EXPECT_EQ(p.cursor, 7) << c.texto; // the pass ran to the last line
        }
    }
}

// A listing of many batches: each hit names its own line, in the first batch, in later ones and on the last line, and a
// text never spans two lines (the end of one and the start of the next).
TEST(Busqueda, HallazgosEnCualquierTanda) {
    QByteArray b;
    for (int i = 0; i < 6000; ++i) b += QByteArray::number(100000 + i) + " fila " + QByteArray(30, 'z') + "\r\n";
    const Orden::VistaListado v(TextoListado::deBytes(b));
    // Each hit also tells where in its line it starts (as shown, after the blank) and how long it is.
    for (int fila : {0, 1, 1723, 1724, 3000, 5999}) {
        Buscador buscador;
        buscador.tomaTexto(QString::number(100000 + fila) + " FILA");
        const Pasada p = buscador.buscaSiguiente(v);
        EXPECT_EQ(p.hallada, fila);
        EXPECT_EQ(p.columna, 1) << fila;
        EXPECT_EQ(p.largo, 11);
        buscador.tomaTexto(QString::number(100000 + fila).right(3) + " fila " + "zz");
        EXPECT_EQ(buscador.buscaSiguiente(v).columna, 4) << fila;
    }
    Buscador b2;
    b2.tomaTexto("zzz 100001"); // the end of line 0 and the start of line 1
    const Pasada nada = b2.buscaSiguiente(v);
    EXPECT_EQ(nada.hallada, -1);
    EXPECT_EQ(nada.columna, -1);
    b2.tomaTexto(" 100001 fila"); // the blank in front of each line as shown
    EXPECT_EQ(b2.buscaSiguiente(v).hallada, 1);
    EXPECT_EQ(b2.buscaSiguiente(v).columna, 0);
}

TEST(Busqueda, SinTextoOListaVaciaNoHaceNada) {
    Buscador b;
    const Orden::VistaListado lineas(TextoListado::talCual({" a"}));
    EXPECT_FALSE(b.buscaSiguiente(lineas).ejecutada);
    b.tomaTexto("a");
    b.alEnfocarCaja(); // the box got the focus: F3 then has no text
    b.sigue();
    EXPECT_FALSE(b.buscaSiguiente(lineas).ejecutada);
    b.tomaTexto("x");
    const Pasada r = b.buscaSiguiente(Orden::VistaListado());
    EXPECT_TRUE(r.ejecutada);
    EXPECT_EQ(r.hallada, -1);
    EXPECT_EQ(r.cursor, -1);
}

TEST(Busqueda, LaPasadaDesmarcaSoloLoQueRecorre) {
    Lista l(doce());
    l.marcada[1] = l.marcada[6] = l.marcada[10] = true;
    Buscador b;
    b.tomaTexto("perez");
    b.sigue();
    l.aplica(b.buscaSiguiente(l.lineas)); // lines 1 to 5 examined
    EXPECT_FALSE(l.marcada[1]);
    EXPECT_TRUE(l.marcada[6]);
    l.aplica(b.buscaSiguiente(l.lineas)); // from line 6 to 9: the hand-selected line 7 loses it
    EXPECT_FALSE(l.marcada[6]);
    EXPECT_FALSE(l.marcada[4]);  // the line found before is cleared
    EXPECT_TRUE(l.marcada[10]);  // below the line found: kept
}

TEST(Busqueda, UnaListaQueCambioEmpiezaDeNuevo) {
    Lista l(doce());
    Buscador b;
    b.tomaTexto("perez");
    b.sigue();
    l.aplica(b.buscaSiguiente(l.lineas));
    l.aplica(b.buscaSiguiente(l.lineas)); // found on line 9: the next pass would start at 10
    // The view shrank to three lines (a sort that left lines out, or a removal).
    Lista corta({"  9 Perez Ana", "  5 PEREZ Juan", " x"});
    Pasada r = corta.aplica(b.buscaSiguiente(corta.lineas));
    EXPECT_EQ(r.hallada, 0);
    EXPECT_EQ(r.cuenta, " 1");
    EXPECT_EQ(r.desmarcaUltimo, -1); // the old line number means nothing in the new view
    // Same size, other order: the window says so and the pass starts again too.
    r = corta.aplica(b.buscaSiguiente(corta.lineas));
    EXPECT_EQ(r.hallada, 1);
    b.listaCambiada();
    r = corta.aplica(b.buscaSiguiente(corta.lineas));
    EXPECT_EQ(r.hallada, 0);
    EXPECT_EQ(r.cuenta, " 1");
}

TEST(Historial, AgregaUnaVezEnSuLugar) {
    Historial h;
    EXPECT_TRUE(h.agrega("perez"));
    EXPECT_TRUE(h.agrega("Alvarez"));
    EXPECT_TRUE(h.agrega("10"));
    EXPECT_FALSE(h.agrega("PEREZ")); // other case: already held
    EXPECT_EQ(h.entradas().mid(0, 3), QStringList({"10", "Alvarez", "perez"}));
    EXPECT_TRUE(h.agrega("\u00FFes"));
    EXPECT_FALSE(h.agrega("\u0178ES")); // ÿ and Ÿ are one letter in two cases
    EXPECT_EQ(h.entradas().size(), 4);
    EXPECT_TRUE(h.cambiado());
}

TEST(Historial, SeLeeYSeGrabaEntero) {
    RaizTemporal raiz;
    const QString ruta = "C:\\Kev\\lundecombo.dat";
    Historial vacio;
    vacio.lee(ruta); // missing: created empty
    EXPECT_TRUE(vacio.entradas().isEmpty());
    EXPECT_EQ(Rutas::largo(ruta), 0);

    raiz.escribe("c/kev/lundecombo.dat", "ab\r"); // 3 bytes: not read
    Historial corto;
    corto.lee(ruta);
    EXPECT_TRUE(corto.entradas().isEmpty());

    raiz.escribe("c/kev/lundecombo.dat", "zeta\r\nalfa\r\nalfa\r\n");
    Historial h;
    h.lee(ruta);
    EXPECT_EQ(h.entradas(), QStringList({"alfa", "alfa", "zeta"})); // sorted; a repeated line twice
    EXPECT_FALSE(h.cambiado());
    h.agrega("Muñoz");
    h.graba(ruta);
    EXPECT_EQ(raiz.lee("c/kev/lundecombo.dat"), QByteArray("alfa\r\nalfa\r\nMu\xF1oz\r\nzeta\r\n"));
    Historial otra;
    otra.lee(ruta);
    EXPECT_EQ(otra.entradas(), h.entradas());
    EXPECT_EQ(QDir(raiz.host("c/kev")).entryList(QDir::Files | QDir::Hidden).filter("lundecombo").size(), 1);
}
