/*
 * Checks the delivered data files in TARVELL_DATA_OUT against their sources under
 * TARVELL_SOURCE_DIR. It covers the dictionary's size and record layout, and that every source
 * text reads back through LeeDiccionario. It also checks that the source holds each required text
 * and keeps the limits other code puts on particular texts. It tests that the builder rejects bad
 * rows and that help topics are numbered in order.
 */
#include "support/rutas_prueba.h"
#include "platform/numbers.h"
#include "shared/delivered.h"
#include "shared/dictionary.h"
#include "viewer/exportacion.h"
#include "support/fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <tuple>

namespace {
// A file that cannot be opened records a failure and yields an empty array, so the test goes on
// and fails on the contents.
QByteArray leeFuente(const QString &relativo) {
    QFile f(QString::fromUtf8(TARVELL_SOURCE_DIR) + "/" + relativo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relativo.toStdString();
    return f.readAll();
}
QByteArray leeEntregado(const QString &nombre) {
    QFile f(QString::fromUtf8(TARVELL_DATA_OUT) + "/" + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}
} // namespace

TEST(DiccionarioEntregado, TamanoYRegistros) {
    const QByteArray dat = leeEntregado("dicterus.dat");
    const auto textos = leeFuenteDiccionario(leeFuente("data/dictionary.tsv"));
    EXPECT_GE(dat.size(), MinimoDiccionario);
    EXPECT_EQ(dat.size() % LargoRegDiccionario, 0);
    // Text n sits in record n + 1, so the highest source number needs at least that many whole
    // records.
    EXPECT_GE(dat.size() / LargoRegDiccionario, textos.rbegin()->first + 1);
}

TEST(DiccionarioEntregado, TextosLeidosDeVuelta) {
    // The lookups go through the settings, so a temporary root is set up and the settings are
    // loaded first.
    RaizTemporal raiz;
    ajustes();
    struct Caso {
        int numero;
        const char *es, *en;
    };
    const Caso casos[] = {
        {219, "Domingo", "Sunday"},   {225, "Sábado", "Saturday"}, {207, "Enero", "January"},
        {218, "Diciembre", "December"}, {677, "EFECTIVO", "EFECTIVO"}, {785, "SI", nullptr},
        {2081, "Borrar Marcadas", "Delete Marked"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(LeeDiccionario(c.numero, 1), QString::fromUtf8(c.es)) << c.numero;
        // A null English text, as for 785, leaves only the Spanish checked.
        if (c.en) {
            EXPECT_EQ(LeeDiccionario(c.numero, 2), QString::fromUtf8(c.en)) << c.numero;
        }
        // Languages 3 and 4 must read the same as the Spanish.
        EXPECT_EQ(LeeDiccionario(c.numero, 3), LeeDiccionario(c.numero, 1));
        EXPECT_EQ(LeeDiccionario(c.numero, 4), LeeDiccionario(c.numero, 1));
    }
    // Every text of the source reads back whole through the lookup, in both languages.
    const auto textos = leeFuenteDiccionario(leeFuente("data/dictionary.tsv"));
    for (const auto &[n, t] : textos) {
        // Lookups drop trailing blanks, so the source text is compared without them.
        EXPECT_EQ(LeeDiccionario(n, 1), sinBlancosFinales(t.es)) << n;
        EXPECT_EQ(LeeDiccionario(n, 2), sinBlancosFinales(t.en)) << n;
    }
}

TEST(DiccionarioEntregado, FuenteCompletaYFiel) {
    const auto textos = leeFuenteDiccionario(leeFuente("data/dictionary.tsv"));
    const QList<QByteArray> filas = leeFuente("data/dictionary-required.tsv").split('\n');
    int requeridos = 0;
    // Row 0 is the header. The columns are number, expected text and a mode. "exact" compares the
    // whole Spanish text, "first3" compares its first three characters, and any other mode only
    // requires both languages to be non-blank.
    for (qsizetype i = 1; i < filas.size(); ++i) {
        if (filas[i].isEmpty()) continue;
        const QStringList c = QString::fromUtf8(filas[i]).split('\t');
        const int n = c[0].toInt();
        ++requeridos;
        auto it = textos.find(n);
        ASSERT_NE(it, textos.end()) << "text " << n << " is missing";
        EXPECT_FALSE(it->second.es.trimmed().isEmpty()) << n;
        EXPECT_FALSE(it->second.en.trimmed().isEmpty()) << n;
        if (c.value(2) == "exact") {
            EXPECT_EQ(it->second.es, c[1]) << n;
        }
        if (c.value(2) == "first3") {
            EXPECT_EQ(it->second.es.left(3), c[1]) << n;
        }
    }
    // Fails a required list that reads as empty or cut short, which would otherwise pass every
    // check.
    EXPECT_GT(requeridos, 400);
}

TEST(DiccionarioEntregado, RestriccionesDeUso) {
    const auto t = leeFuenteDiccionario(leeFuente("data/dictionary.tsv"));
    auto idiomas = [&](int n) { return QStringList{t.at(n).es, t.at(n).en}; };
    // The viewer tests its command line for "ver" after the delete and edit captions.
    for (int n : {2081, 3031, 3010})
        for (const QString &s : idiomas(n)) EXPECT_FALSE(s.contains("ver", Qt::CaseInsensitive)) << n;
    for (const QString &s : idiomas(2081)) EXPECT_FALSE(s.contains(',')) << "the delete message follows the first comma";
    // Day names 219 to 225 need at least three characters in both languages.
    for (int n = 219; n <= 225; ++n)
        for (const QString &s : idiomas(n)) EXPECT_GE(s.size(), 3) << n;
    // Answers compared with the prompt's capitals and its length limits.
    for (const QString &s : idiomas(785)) {
        // The yes answer is at most two capitals, like "SI".
        EXPECT_EQ(s, s.toUpper());
        EXPECT_LE(s.size(), 2);
    }
    // Text 990 must be a single capital in both languages.
    for (const QString &s : idiomas(990)) {
        EXPECT_EQ(s.size(), 1);
        EXPECT_EQ(s, s.toUpper());
    }
    // The viewer's replace question offers its two answers alike: the yes answer as the prompt takes
    // it, and the no answer cut to the same length ("(SI/NO)", "(Y/N)").
    for (const auto &[q, si, no] : {std::tuple{t.at(59).es, t.at(785).es, t.at(786).es},
                                    std::tuple{t.at(59).en, t.at(785).en, t.at(786).en}})
        EXPECT_TRUE(q.contains("(" + si + "/" + no.toUpper().left(si.size()) + ")")) << q.toStdString();
    // Text 677 stays "EFECTIVO" in Spanish, and the case table above expects the same in English.
    EXPECT_EQ(t.at(677).es, "EFECTIVO");
    for (const QString &s : idiomas(2043)) EXPECT_GT(s.size(), 2);
    // The spreadsheet folder question and the warning name the programs the export looks for.
    for (int n : {1298, 1330})
        for (const QString &s : idiomas(n)) {
            // Every program name the export looks for must appear in both texts, and the word
            // EXCEL in neither.
            for (const QString &p : Exportacion::ProgramasHoja) EXPECT_TRUE(s.contains(p)) << n << " " << s.toStdString();
            EXPECT_FALSE(s.contains("EXCEL", Qt::CaseInsensitive)) << n;
        }
}

TEST(DiccionarioEntregado, ElConstructorRechazaTextosInvalidos) {
    struct Caso {
        QByteArray fila;
        const char *motivo;
        // The error names the row counting the header as row 1, so the first data row is row 2 and
        // a repeat on the next line is row 3.
        const char *fila_nombrada = "row 2";
    };
    const Caso casos[] = {
        {"5\t" + QByteArray(129, 'a') + "\tx", "longer than 128"},
        {"5\tab\xe4\xb8\xad\tx", "outside Windows-1252"},
        {"5\tsolo", "expected number"},
        {"x\ta\tb", "expected number"},
        {"5\ta\tb\n5\tc\td", "repeated", "row 3"},
    };
    for (const Caso &c : casos) {
        try {
            // Each bad row is placed after a header line and ended with a newline, as in the
            // source file.
            leeFuenteDiccionario("number\tes\ten\n" + c.fila + "\n");
            // Reached only when no exception was thrown.
            ADD_FAILURE() << c.motivo;
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString(e.what()).contains(c.motivo)) << e.what();
            EXPECT_TRUE(QString(e.what()).contains(c.fila_nombrada)) << e.what();
        }
    }
    // 128 characters of Windows-1252 fit: "ñ" is one byte there.
    EXPECT_NO_THROW(leeFuenteDiccionario("number\tes\ten\n1\t" + QString(128, QChar(0xF1)).toUtf8() + "\tx\n"));
}

TEST(AyudaEntregada, MarcasNumeradasEnOrdenYTemasPresentes) {
    struct Caso {
        const char *archivo;
        int temasMinimos;
    };
    const Caso casos[] = {{"ayuda.rsv", 18}, {"ayuda.rsi", 18}, {"ayuda.cal", 1}};
    for (const Caso &c : casos) {
        const QByteArray b = leeEntregado(c.archivo);
        // A help file with LF line ends and no CR LF at all fails.
        EXPECT_FALSE(b.contains("\n") && !b.contains("\r\n")) << c.archivo;
        int esperado = 1;
        for (const QByteArray &l : b.split('\n')) {
            // Only lines starting with "'Ayuda " are topic marks. They must run 1, 2, 3 and so on,
            // with nothing else but surrounding blanks.
            if (!l.startsWith("'Ayuda ")) continue;
            EXPECT_EQ(l.trimmed(), "'Ayuda " + QByteArray::number(esperado)) << c.archivo;
            ++esperado;
        }
        // esperado ends one past the last mark, so esperado - 1 is the number of topics.
        EXPECT_GE(esperado - 1, c.temasMinimos) << c.archivo;
        // No blank-separated word of the help may exceed 50 bytes.
        for (const QByteArray &palabra : b.simplified().split(' ')) EXPECT_LE(palabra.size(), 50) << c.archivo;
    }
}
