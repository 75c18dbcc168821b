// Every print command of both programs, with no printer installed and with a printer that refuses the
// job (a PDF whose folder does not exist, so that the painter cannot begin): the operator reads one
// message that says so, in the program's language, nothing is drawn, and Qt writes no warning of a
// painter or printer to the terminal.
#include "customers/busqcoin.h"
#include "customers/estadcli.h"
#include "help/helpwindow.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/text_editor.h"
#include "tools/calculator.h"
#include "tools/graficar.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

QStringList avisosQt;
void anotaAviso(QtMsgType, const QMessageLogContext &, const QString &m) { avisosQt << m; }

enum class Modo { SinImpresora, Rechaza };

class ImpresionFallida;
struct Comando {
    const char *nombre;
    std::function<void(ImpresionFallida &)> imprime;
};

class ImpresionFallida : public TarvellPrueba, public ::testing::WithParamInterface<Modo> {
protected:
    QTemporaryDir carpeta, intercambio;
    QString pdfImposible; // a file in a folder that does not exist
    QStringList avisos;   // the message windows and boxes shown, in order
    // What the test does in a window shown modally; it is hidden afterwards.
    std::function<void(QDialog *)> enVentana;
    QtMessageHandler anterior = nullptr;

    void SetUp() override {
        TarvellPrueba::SetUp();
        for (const char *n : {"ayuda.rsv", "ayuda.rsi", "ayuda.cal"}) raiz.entrega(n);
        qputenv(VariableIntercambio, intercambio.path().toLocal8Bit());
        pdfImposible = carpeta.filePath("no/hay/tal/carpeta/listado.pdf");
        // The print dialog, where a command shows one, is accepted with the printer as it is.
        fijaDialogoImprimir([](int &) { return true; });
        if (GetParam() == Modo::SinImpresora) {
            fijaImpresorasInstaladas([] { return QStringList(); });
            fijaImpresora({});
        } else {
            fijaImpresora([this] { return impresoraPdf(pdfImposible); });
        }
        fijaManejadorModal([this](QDialog *d) -> int {
            if (auto *m = qobject_cast<MensUsu *>(d)) avisos << m->mensaje();
            else if (auto *b = qobject_cast<QMessageBox *>(d)) avisos << b->text();
            else if (enVentana) {
                d->show();
                enVentana(d);
                d->hide();
            } else ADD_FAILURE() << "unexpected window " << d->objectName().toStdString();
            return 0;
        });
        avisosQt.clear();
        anterior = qInstallMessageHandler(anotaAviso);
    }
    void TearDown() override {
        qInstallMessageHandler(anterior);
        fijaManejadorModal({});
        fijaDialogoImprimir({});
        fijaImpresora({});
        fijaImpresorasInstaladas({});
        qunsetenv(VariableIntercambio);
        TarvellPrueba::TearDown();
    }
    QString texto(int n) const { return LeeDiccionario(n, ajustes().idiomaNumero()); }
    QString esperado() const {
        if (GetParam() == Modo::SinImpresora) return texto(3300) + "\r\n\r\n" + texto(3302);
        return texto(3301).replace("%1", QDir::toNativeSeparators(pdfImposible)) + "\r\n\r\n" + texto(3303);
    }
    void escribeListado(const QByteArray &b) {
        QFile f(intercambio.filePath("texto"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    std::vector<Comando> todos();
    void consumos() {
        raiz.escribe("c/kev/evc7.dat", "Fecha: 01/02/26\r\n    2 AGUA                      3\r\nCaja 1 Total:  10.50\r\n" +
                                          QByteArray(39, '-') + "\r\n");
    }
    Lunde &visor() {
        escribeListado("LISTADO DE RESERVAS\r\n 15/03/24  18/03/24  ACOSTA 25   |2\r\n 16/03/24  17/03/24  BENITEZ 4   |3\r\n");
        Lunde &w = ventana<Lunde>();
        w.resize(800, 600);
        w.show();
        QApplication::processEvents();
        return w;
    }
};

// The print commands, each as an operator reaches it.
class Comandos : public ImpresionFallida {};

std::vector<Comando> ImpresionFallida::todos() {
    return {
        {"Lunde/marcadas",
         [](ImpresionFallida &p) {
             Lunde &w = p.visor();
             w.List1->selectionModel()->select(w.Modelo->index(1), QItemSelectionModel::Select);
             w.Command3D1->click();
             EXPECT_TRUE(w.List1->isVisible());
             EXPECT_TRUE(w.Command3D1->isEnabled());
         }},
        {"Lunde/todo",
         [](ImpresionFallida &p) {
             Lunde &w = p.visor();
             w.Command3D3->click();
             EXPECT_TRUE(w.List1->isVisible());
         }},
        {"AyuForm",
         [](ImpresionFallida &p) {
             instalaAyuda();
             ajustes().ExtAyuda = "rsv";
             ajustes().TemaAyuda = "1";
             p.enVentana = [](QDialog *d) {
                 if (auto *a = qobject_cast<AyuForm *>(d)) a->Command3D3->click();
             };
             MuestraAyuda();
         }},
        {"Editor",
         [](ImpresionFallida &p) {
             p.raiz.escribe("c/kev/notas.txt", "Primera nota\r\nSegunda nota\r\n");
             p.enVentana = [](QDialog *d) {
                 if (auto *e = qobject_cast<Editor *>(d)) e->Command3D2->click();
             };
             EditaArchivo("notas.txt", QString("notas.txt"));
         }},
        {"Calculator",
         [](ImpresionFallida &) {
             MuestraCalculator();
             Calculator &c = ventana<Calculator>();
             for (int d : {4, 2}) c.Number[d]->click();
             c.Operator[4]->click();
             ASSERT_GT(c.List1->count(), 0);
             c.Command3D2->click();
             EXPECT_TRUE(c.List1->isVisible());
             c.hide();
         }},
        {"EstadCli/Imprime",
         [](ImpresionFallida &p) {
             p.consumos();
             p.enVentana = [](QDialog *d) {
                 if (auto *e = qobject_cast<EstadCli *>(d)) {
                     e->Command1->click();
                     EXPECT_TRUE(e->List1->isVisible());
                 }
             };
             MuestraConsumos(" 7 - FERNANDEZ MARIA", "7");
         }},
        {"EstadCli/Parcial",
         [](ImpresionFallida &p) {
             p.consumos();
             p.enVentana = [](QDialog *d) {
                 if (auto *e = qobject_cast<EstadCli *>(d)) {
                     e->List1->item(1)->setSelected(true);
                     e->Command4->click();
                 }
             };
             MuestraConsumos(" 7 - FERNANDEZ MARIA", "7");
         }},
        {"BusqCoin/Imprime",
         [](ImpresionFallida &p) {
             p.enVentana = [](QDialog *d) {
                 if (auto *b = qobject_cast<BusqCoin *>(d)) b->Command2->click();
             };
             EligeCoincidencia({"CLIENTES ||", "   12 PEREZ JUAN", "   13 GOMEZ ANA"});
         }},
        {"BusqCoin/Parcial",
         [](ImpresionFallida &p) {
             p.enVentana = [](QDialog *d) {
                 if (auto *b = qobject_cast<BusqCoin *>(d)) {
                     b->List1->item(2)->setSelected(true);
                     b->Command4->click();
                 }
             };
             EligeCoincidencia({"CLIENTES ||", "   12 PEREZ JUAN", "   13 GOMEZ ANA"});
         }},
        {"Graficar",
         [](ImpresionFallida &p) {
             p.enVentana = [](QDialog *d) {
                 if (auto *g = qobject_cast<Graficar *>(d)) g->Command1->click();
             };
             MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}}, QString("Consumos"));
         }},
};
}

TEST_P(Comandos, UnAvisoClaroYNingunoDeQt) {
    for (const Comando &c : todos()) {
        SCOPED_TRACE(c.nombre);
        avisos.clear();
        avisosQt.clear();
        enVentana = {};
        c.imprime(*this);
        EXPECT_EQ(avisos, QStringList{esperado()});
        for (const QString &a : avisosQt)
            EXPECT_FALSE(a.contains("Paint") || a.contains("Print") || a.contains("Pdf")) << a.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdfImposible));
        // The next job starts afresh: it fails the same way and says so again.
        if (QString(c.nombre) == "Calculator") {
            avisos.clear();
            ventana<Calculator>().Command3D2->click();
            EXPECT_EQ(avisos, QStringList{esperado()});
        }
        Ventanas::descartaTodas();
    }
}

// The message in English for the English program.
TEST_P(Comandos, EnIngles) {
    grabaValores("idamostr.dat", {2});
    reiniciaAjustes();
    ASSERT_EQ(ajustes().idiomaNumero(), 2);
    todos()[0].imprime(*this);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0], esperado());
    EXPECT_TRUE(avisos[0].contains(GetParam() == Modo::SinImpresora ? "No printer is installed" : "failed"));
}

INSTANTIATE_TEST_SUITE_P(SinImpresoraOQueRechaza, Comandos, ::testing::Values(Modo::SinImpresora, Modo::Rechaza),
                         [](const ::testing::TestParamInfo<Modo> &i) {
                             return i.param == Modo::SinImpresora ? "SinImpresora" : "Rechaza";
                         });

} // namespace
