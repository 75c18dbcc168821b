// Help-file parsing: index, pages, wrapping, topics, the viewer's help request, search and history.
#include "help/helpfile.h"
#include "help/helpsearch.h"
#include "platform/codec.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace Ayuda;

namespace {
// The lines of a text as the file reader gives them (a final line end adds no empty line).
QStringList lineas(const QString &texto) {
    // Splitting "a\n" gives ["a", ""]; only that one last empty piece goes, so inner empty lines
    // survive.
    QStringList l = texto.split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
// Brackets and "|" show empty lines and leading blanks in failure messages.
std::string muestra(const QStringList &l) { return ("[" + l.join("|") + "]").toStdString(); }
} // namespace

TEST(AyudaIndice, TitulosEnOrdenDelArchivoYLetraFija) {
    struct Caso {
        const char *nombre;
        QString archivo;
        QStringList titulos;
        bool letraFija;
    };
    // A marker on the last line gets an empty title; a marker line read as a title is not counted
    // again.
    const Caso casos[] = {
        {"markers out of order", "'Ayuda 2\nSegundo\n\nb\n\n'Ayuda 1\nPrimero\n\na\n\n", {"Segundo", "Primero"}, false},
        {"marker with a trailing blank counts", "'Ayuda 1 \nUno\n\n'Ayuda 2\nDos\n", {"Uno", "Dos"}, false},
        {"marker anywhere in the line", "texto 'Ayuda 7 x\nSiete\n", {"Siete"}, false},
        {"lines before the first marker", "prologo\n----------\n'Ayuda 1\nUno\n", {"Uno"}, true},
        {"ten dashes in the body", "'Ayuda 1\nUno\n\n   ----------   \n", {"Uno"}, true},
        {"ten dashes in a title", "'Ayuda 1\n---------- Uno\n", {"---------- Uno"}, true},
        {"nine dashes", "'Ayuda 1\nUno\n---------\n", {"Uno"}, false},
        {"a marker line as a title is not counted", "'Ayuda 1\n'Ayuda 2\n\n", {"'Ayuda 2"}, false},
        {"marker on the last line", "'Ayuda 1\nUno\n'Ayuda 2", {"Uno", ""}, false},
        {"no topics", "nada\n\n", {}, false},
    };
    for (const Caso &c : casos) {
        const Indice ind = leeIndice(lineas(c.archivo));
        EXPECT_EQ(ind.titulos, c.titulos) << c.nombre << " " << muestra(ind.titulos);
        EXPECT_EQ(ind.letraFija, c.letraFija) << c.nombre;
        EXPECT_EQ(ind.cantidad(), c.titulos.size()) << c.nombre;
    }
    // Entries number topics by file position: the block marked 'Ayuda 2 comes first and is listed
    // as " 1 - B".
    EXPECT_EQ(leeIndice(lineas("'Ayuda 2\nB\n'Ayuda 1\nA\n")).entradas(), QStringList({" 1 - B", " 2 - A"}));
}

TEST(AyudaIndice, EntradaYTemaDeEntrada) {
    // The title goes in unchanged even when it holds " - ", so temaDeEntrada must split at the
    // first " - ".
    EXPECT_EQ(entrada(3, "Tres - y algo"), " 3 - Tres - y algo");
    EXPECT_EQ(entrada(12, ""), " 12 - ");
    struct Caso {
        QString linea;
        std::optional<QString> tema;
    };
    // Headings and the dash row lack " - " and give nullopt; "x - y" gives "x", the topic text
    // being unchecked.
    const Caso casos[] = {
        {" 3 - Tres - y algo", QString("3")},
        {" 12 - ", QString("12")},
        {"ÍNDICE DE TEMAS", std::nullopt},
        {QString(80, '-'), std::nullopt},
        {"x - y", QString("x")},
    };
    for (const Caso &c : casos) EXPECT_EQ(temaDeEntrada(c.linea), c.tema) << c.linea.toStdString();
}

TEST(AyudaPagina, EnvuelveAlAncho) {
    struct Caso {
        const char *nombre;
        QString parrafo;
        int ancho;
        QStringList esperado;
    };
    const QString w10 = "abcd efghi"; // exactly 10
    // "abcd efghij" has 11 characters; its last blank within 10 is at index 4, so " abcd " keeps
    // that blank. A cut right before a blank drops that blank.
    const Caso casos[] = {
        {"empty", "", 10, {}},
        {"exactly W", w10, 10, {" abcd efghi"}},
        {"W + 1 breaks after the last blank", "abcd efghij", 10, {" abcd ", " efghij"}},
        {"W + 1 with the blank at W", "abcdefghi jk", 10, {" abcdefghi ", " jk"}},
        {"several lines", "uno dos tres cuatro cinco seis", 10, {" uno dos ", " tres ", " cuatro ", " cinco seis"}},
        {"a word longer than W", "abcdefghijklmnopqrstuvwxy", 10, {" abcdefghij", " klmnopqrst", " uvwxy"}},
        {"a long word keeps the rest", "ab cdefghijklmnop qr st", 10, {" ab ", " cdefghijkl", " mnop qr st"}},
        {"two blanks", "abcd  efghijk", 10, {" abcd  ", " efghijk"}},
        {"a word of exactly W before more text", "abcdefghij klmnopqrstu vw", 10, {" abcdefghij", " klmnopqrst", " u vw"}},
        {"a long word cut right before a blank", "abcdefghijklmnopqrst uv", 10, {" abcdefghij", " klmnopqrst", " uv"}},
        {"the real widths", QString(49, 'x') + " yy", 50, {" " + QString(49, 'x') + " ", " yy"}},
    };
    for (const Caso &c : casos) {
        const QStringList r = envuelve(c.parrafo, c.ancho);
        EXPECT_EQ(r, c.esperado) << c.nombre << " " << muestra(r);
        // Each line is the leading blank plus at most ancho characters, hence the ancho + 1 bound
        // on every output line.
        for (const QString &l : r) EXPECT_LE(l.size(), c.ancho + 1) << c.nombre;
    }
}

// A line of one blank is text, so " UNO   x" joins title, that blank and "x"; "ab * cd" after an
// empty line loses its first two characters. Topic "1" matches neither "'Ayuda 10" nor "'Ayuda
// 01".
TEST(AyudaPagina, ParrafosTitulosViñetasYMarcadores) {
    struct Caso {
        const char *nombre;
        QString archivo;
        QString tema;
        QStringList esperado;
    };
    // At width 10 the first case's paragraph "una linea otra linea mas larga" breaks at the blanks
    // at index 9, then 4, then 9 of what remains.
    const Caso casos[] = {
        {"title upper-cased, paragraph joined and wrapped",
         "'Ayuda 1\nBreve\n\nuna linea\notra linea mas larga\n\n", "1",
         {" BREVE", "", " una linea ", " otra ", " linea mas ", " larga", ""}},
        {"a title longer than W wraps", "'Ayuda 1\nTítulo breve\n\n", "1", {" TÍTULO ", " BREVE", ""}},
        {"markers out of order: topic 1 is the block of 'Ayuda 1", "'Ayuda 2\nDos\n\nb\n\n'Ayuda 1\nUno\n\na\n\n", "1",
         {" UNO", "", " a", ""}},
        {"a marker with a trailing blank is never found", "'Ayuda 1 \nUno\n\na\n\n", "1", {}},
        {"the marker must match exactly", "'Ayuda 10\nDiez\n\n'Ayuda 01\nCero uno\n\n", "1", {}},
        {"topic ended by the next marker", "'Ayuda 1\nUno\n\na\nb\n'Ayuda 2\nDos\n\nc\n\n", "1", {" UNO", "", " a b"}},
        {"topic ended by the end of the file", "'Ayuda 1\nUno\n\nfinal sin linea vacia", "1",
         {" UNO", "", " final sin ", " linea ", " vacia"}},
        {"title followed by text", "'Ayuda 1\nUno\nsigue\n\n", "1", {" UNO sigue", ""}},
        {"bullet after an empty line and after a bullet", "'Ayuda 1\nUno\n\n* - a\n* - b\n\n", "1",
         {" UNO", "", " - a", " - b", ""}},
        {"bullet after a text line is shown whole", "'Ayuda 1\nUno\n\ntexto\n* - a\nmas\n\n", "1",
         {" UNO", "", " texto", " * - a", " mas", ""}},
        {"a line holding \"* \" anywhere is a bullet", "'Ayuda 1\nUno\n\nab * cd\n\n", "1", {" UNO", "", "  * cd", ""}},
        {"bullets wrap", "'Ayuda 1\nUno\n\n* uno dos tres cuatro\n", "1", {" UNO", "", " uno dos ", " tres ", " cuatro"}},
        {"lines before the first marker are not shown", "prologo\n\n'Ayuda 1\nUno\n", "1", {" UNO"}},
        {"a blank line is text, not an empty line", "'Ayuda 1\nUno\n \nx\n\n", "1", {" UNO   x", ""}},
        {"a repeated marker adds its block", "'Ayuda 1\nUno\n\na\n'Ayuda 2\nDos\n'Ayuda 1\nOtra\n\nb\n", "1",
         {" UNO", "", " a", " OTRA", "", " b"}},
        {"topic not in the file", "'Ayuda 1\nUno\n\n", "2", {}},
    };
    for (const Caso &c : casos) {
        const QStringList r = pagina(lineas(c.archivo), c.tema, 10);
        EXPECT_EQ(r, c.esperado) << c.nombre << " " << muestra(r);
    }
}

TEST(AyudaPagina, TemaPedido) {
    struct Caso {
        QString pedido;
        int cantidad;
        int tema;
    };
    // Requests are read as numbers and rounded: "2.6" gives 3, "3x" gives 3; "5.5" and "1e9"
    // exceed 5 and fall back to 1, as does any request when cantidad is 0.
    const Caso casos[] = {
        {"", 5, 1},      {"0", 5, 1},   {"x", 5, 1},    {"-3", 5, 1},    {"1", 5, 1},     {"5", 5, 5},
        {" 3", 5, 3},    {"3x", 5, 3},  {"2.5", 5, 2},  {"2.6", 5, 3},   {"0.9", 5, 1},   {"6", 5, 1},
        {"99999", 5, 1}, {"1e9", 5, 1}, {"5.5", 5, 1},  {"1", 0, 1},     {"ver", 5, 1},   {"18", 18, 18},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(temaPedido(c.pedido, c.cantidad), c.tema) << "'" << c.pedido.toStdString() << "' of " << c.cantidad;
}

TEST(AyudaPagina, EntradasDelTituloDelIndice) {
    // Positions count every index line, headings and dash rows included, so " 1 - Uno" sits at 3.
    const QStringList indice = {"ÍNDICE DE TEMAS", "Elija", QString(80, '-'), " 1 - Uno", " 2 - Uno y dos",
                                " 3 - Búsqueda", QString(80, '-')};
    // Upper-cased, " UNO" is inside " 1 - UNO" and " 2 - UNO Y DOS" alike.
    EXPECT_EQ(entradasDelTitulo(indice, " UNO"), QList<int>({3, 4}));
    EXPECT_EQ(entradasDelTitulo(indice, " BÚSQUEDA"), QList<int>({5}));
    // The trailing blank of a wrapped title's first line leaves " 1 - UNO" out.
    EXPECT_EQ(entradasDelTitulo(indice, " UNO Y "), QList<int>({4})); // first line of a wrapped title
    // Though every line holds the empty text, an empty or blank-only first line names no entry.
    EXPECT_EQ(entradasDelTitulo(indice, ""), QList<int>());
    EXPECT_EQ(entradasDelTitulo(indice, " "), QList<int>());
}

TEST(AyudaLineaComandos, ExtensionYTema) {
    struct Caso {
        QString linea;
        bool hay;
        QString extension, tema;
    };
    // Extensions of up to 8 letters or digits are kept ("ayudarsv"), 9 are not; paths, blanks, "ñ"
    // and "." leave it empty while the topic is still read, and "rsv,3,4" gives an empty topic.
    const Caso casos[] = {
        {"", false, "", ""},
        {"rsv,3", true, "rsv", "3"},
        {"RSI,12", true, "RSI", "12"},
        {"c1,1", true, "c1", "1"},
        {"ver", true, "", ""}, // a topic that is not a number is ignored
        {"3", true, "", "3"},
        {",5", true, "", "5"},
        {"rsv,", true, "rsv", ""},
        {"rsv,3,4", true, "rsv", ""},
        {"Borrar Marcadas,Las reservas marcadas", true, "", ""},
        {"rsvx,2", true, "rsvx", "2"},
        {"ayudarsv,2", true, "ayudarsv", "2"},
        {"ayudarsvx,2", true, "", "2"}, // more than 8 characters
        {"../../etc/passwd,1", true, "", "1"},
        {"a/b,2", true, "", "2"},
        {"r\\s,2", true, "", "2"},
        {"r s,2", true, "", "2"},
        {"rs ,2", true, "", "2"},
        {"ñu,2", true, "", "2"},
        {".,2", true, "", "2"},
    };
    for (const Caso &c : casos) {
        const auto p = pedidoDeLinea(c.linea);
        // ASSERT ends the test on a wrong presence, so p is only dereferenced when the expected
        // request exists.
        ASSERT_EQ(p.has_value(), c.hay) << c.linea.toStdString();
        if (!p) continue;
        EXPECT_EQ(p->extension, c.extension) << c.linea.toStdString();
        EXPECT_EQ(p->tema, c.tema) << c.linea.toStdString();
    }
}

TEST(AyudaBusqueda, BuscaDesdeElInicioYDaLaVuelta) {
    const QStringList l = {" ", " Primera línea ABC", " nada", " otra abc", " final Abc"};
    struct Caso {
        const char *nombre;
        QString texto;
        int inicio;
        int hallado;
        int inicioDespues;
    };
    const Caso casos[] = {
        {"letter case ignored", "abc", 0, 1, 2},
        {"accented letters", "LÍNEA", 0, 1, 2},
        {"continues from the start position", "abc", 2, 3, 4},
        {"found above the start after one wrap", "primera", 3, 1, 2},
        {"after a last-line match the pass starts beyond the end and wraps", "abc", 5, 1, 2},
        {"last line", "final", 0, 4, 5},
        {"nowhere, from the top", "zzz", 0, -1, 0},
        {"nowhere, after a wrap", "zzz", 3, -1, 0},
    };
    for (const Caso &c : casos) {
        int inicio = c.inicio;
        EXPECT_EQ(busca(l, c.texto, inicio), c.hallado) << c.nombre;
        EXPECT_EQ(inicio, c.inicioDespues) << c.nombre;
    }
    // Successive finds walk the matches and come round again.
    int inicio = 0;
    QList<int> vistos;
    // From 0: 1 (inicio 2), 3 (inicio 4), 4 (inicio 5), then the pass from 5 misses and the rerun
    // finds 1.
    for (int i = 0; i < 4; ++i) vistos << busca(l, "abc", inicio);
    EXPECT_EQ(vistos, QList<int>({1, 3, 4, 1}));
}

TEST(AyudaBusqueda, HistoriaOrdenadaSinDuplicados) {
    struct Caso {
        const char *nombre;
        QStringList entradas;
        QStringList historia;
    };
    // Only the first of "Reserva", "RESERVA", "reserva" stays, and "A" sorts before "b" because
    // case is ignored.
    const Caso casos[] = {
        {"sorted", {"pago", "Abc", "mes"}, {"Abc", "mes", "pago"}},
        {"same text in another case kept once, as first entered", {"Reserva", "RESERVA", "reserva"}, {"Reserva"}},
        {"sorted regardless of case", {"b", "A", "c", "B"}, {"A", "b", "c"}},
    };
    for (const Caso &c : casos) {
        QStringList h;
        for (const QString &e : c.entradas) agregaHistoria(h, e);
        EXPECT_EQ(h, c.historia) << c.nombre << " " << muestra(h);
    }
    QStringList h = {"a", "c"};
    // "b" sorts between "a" and "c", going to 1; "B" then equals it ignoring case and returns -1.
    EXPECT_EQ(agregaHistoria(h, "b"), 1);
    EXPECT_EQ(agregaHistoria(h, "B"), -1);
}

// The delivered help files: topics numbered 1, 2, 3 in file order, and every word of every topic
// reaches its page at both widths.
TEST(AyudaArchivosEntregados, CadaTemaMuestraTodoSuTexto) {
    RaizTemporal raiz;
    ajustes();
    const QRegularExpression blancos("\\s+");
    for (const QString ext : {"rsv", "rsi", "cal"}) {
        raiz.entrega("ayuda." + ext);
        const QStringList l = leeArchivo(ext.toUpper()); // the name matches regardless of case
        const Indice ind = leeIndice(l);
        // A floor on the count catches a file that lost topics; the numbering is checked marker by
        // marker below.
        ASSERT_GE(ind.cantidad(), ext == "cal" ? 5 : 18) << ext.toStdString();
        EXPECT_FALSE(ind.letraFija);
        int tema = 0;
        QStringList bloque;
        QList<QStringList> bloques;
        // Every marker line must read exactly "'Ayuda n" with n counting from 1, which makes topic
        // n's page the block of marker n; lines before the first marker join no block.
        for (const QString &renglon : l) {
            if (renglon.contains(Marca)) {
                EXPECT_EQ(renglon, Marca + QString::number(++tema)) << ext.toStdString();
                bloques << QStringList();
                continue;
            }
            if (!bloques.isEmpty()) bloques.last() << renglon;
        }
        // The hand count must equal leeIndice's, so both read the same lines as markers.
        ASSERT_EQ(bloques.size(), ind.cantidad());
        for (int n = 1; n <= ind.cantidad(); ++n) {
            // Words of the whole block, title included, upper-cased because the page upper-cases
            // the title; a lone "*" is removed on both sides since a bullet's star may or may not
            // reach the page.
            QStringList palabras = Mayusculas(bloques[n - 1].join(' ')).split(blancos, Qt::SkipEmptyParts);
            palabras.removeAll("*");
            EXPECT_FALSE(ind.titulos[n - 1].trimmed().isEmpty());
            for (int ancho : {AnchoFijo, AnchoProporcional}) {
                const QStringList p = pagina(l, QString::number(n), ancho);
                ASSERT_FALSE(p.isEmpty()) << ext.toStdString() << " " << n;
                // This holds only while each title fits within the width unwrapped.
                EXPECT_EQ(p[0], " " + Mayusculas(ind.titulos[n - 1])) << ext.toStdString() << " " << n;
                for (const QString &renglon : p) EXPECT_LE(renglon.size(), ancho + 1);
                QStringList vistas = Mayusculas(p.join(' ')).split(blancos, Qt::SkipEmptyParts);
                vistas.removeAll("*");
                // Equal word lists also fail when a word longer than the width had to be cut into
                // two.
                EXPECT_EQ(vistas, palabras) << ext.toStdString() << " topic " << n;
            }
        }
    }
}
