// The desk calculator window as both programs open it: keys and buttons, the tape and its commands,
// the files that keep the tape, memory and place, and closing with and without a host.
#include "herramientas_support.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/settings.h"
#include "tools/calculadora_archivos.h"
#include "tools/calculator.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <optional>

#include <cstring>

namespace {
class PruebaCalculadora : public PruebaHerramientas {
protected:
    Calculator &abre() {
        MuestraCalculator();
        return ventana<Calculator>();
    }
    static QStringList cinta(const Calculator &c) {
        QStringList l;
        for (int i = 0; i < c.List1->count(); ++i) l << c.List1->item(i)->text();
        return l;
    }
    // Keys typed as an operator does: '+' '-' '*' '/' from the numeric keypad, '\r' Enter, '\b' Backspace.
    static void teclea(Calculator &c, const QString &teclas) {
        for (QChar ch : teclas) {
            QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : c.Operator[4];
            if (QString("+-*/").contains(ch)) {
                const Qt::Key k = ch == '+' ? Qt::Key_Plus : ch == '-' ? Qt::Key_Minus : ch == '*' ? Qt::Key_Asterisk : Qt::Key_Slash;
                QTest::keyClick(foco, k, Qt::KeypadModifier);
            } else if (ch == '\r') QTest::keyClick(foco, Qt::Key_Return);
            else if (ch == '\b') QTest::keyClick(foco, Qt::Key_Backspace);
            else QTest::keyClicks(foco, QString(ch));
        }
    }
    QPointF ubicacion() {
        const QByteArray b = raiz.lee("c/kev/ubicalc.dat");
        float v[2] = {0, 0};
        std::memcpy(v, b.constData(), qMin<qsizetype>(8, b.size()));
        return {v[0], v[1]};
    }
};
} // namespace

TEST_F(PruebaCalculadora, AbiertaPorSuProgramaSoloSeOcultaAlCerrar) {
    Calculator &c = abre();
    EXPECT_EQ(raiz.lee("c/kev/calc_est.dat"), QByteArray(" 1 \r\n"));
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.HayAnfitrion, 1);
    EXPECT_EQ(c.windowTitle(), ajustes().TituloRozediz + " " + texto(2063));
    EXPECT_EQ(c.Command3D1->text(), texto(2894));
    EXPECT_EQ(ajustes().ExtAyuda, "cal");
    EXPECT_EQ(ajustes().TemaAyuda, "1");

    // The other program's calculator closes and deletes the shared host file; this one is activated
    // again and still belongs to its program.
    QFile::remove(raiz.host("c/kev/calc_est.dat"));
    c.activa();
    EXPECT_EQ(c.HayAnfitrion, 1);
    teclea(c, "7+");
    EXPECT_NO_THROW(c.Command3D1->click());
    EXPECT_FALSE(c.isVisible());
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/calc_est.dat")));
    EXPECT_TRUE(raiz.lee("c/kev/calcaudi.dat").startsWith(texto(352).toLatin1()));

    // Opened again (the button twice): the file rewritten, the same window with its state.
    Calculator &otra = abre();
    EXPECT_EQ(&otra, &c);
    EXPECT_EQ(raiz.lee("c/kev/calc_est.dat"), QByteArray(" 1 \r\n"));
    teclea(c, "3\r");
    EXPECT_EQ(c.Readout->text(), "10");
}

TEST_F(PruebaCalculadora, SinAnfitrionCerrarTerminaSuPrograma) {
    // Shown without an opener and with no host file: closing it ends the program, after saving.
    Calculator &c = ventana<Calculator>();
    c.show();
    EXPECT_EQ(c.HayAnfitrion, 0);
    teclea(c, "2*4\r");
    try {
        c.Command3D1_Click();
        ADD_FAILURE() << "the program did not end";
    } catch (const FinDelPrograma &f) {
        EXPECT_EQ(f.codigo, 0);
    }
    EXPECT_TRUE(raiz.lee("c/kev/calcaudi.dat").contains("   8.000000 \r\n\r\nMR 0\r\nRE 0\r\n"));
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/calc_est.dat")));
}

TEST_F(PruebaCalculadora, TecladoYBotonesComoElOperador) {
    Calculator &c = abre();
    teclea(c, "12+3\r");
    EXPECT_EQ(c.Readout->text(), "15");
    EXPECT_EQ(c.Label1->text(), " =");
    EXPECT_EQ(cinta(c), QStringList({texto(352), "  12.000000 +", "   3.000000 =", "============", "  15.000000 ", ""}));
    EXPECT_EQ(c.List1->currentRow(), 5);
    EXPECT_EQ(c.focusWidget(), c.Operator[4]);

    // Buttons, the "." button included; "C" clears the entry and the pending operation.
    for (QPushButton *b : {c.Number[1], c.Deciml, c.Number[5], c.Operator[2], c.Number[2], c.Operator[4]}) b->click();
    EXPECT_EQ(c.Readout->text(), "3");
    teclea(c, "9*C");
    EXPECT_EQ(c.Label1->text(), " C");
    EXPECT_EQ(cinta(c).mid(cinta(c).size() - 2), QStringList({"============", "Clear"}));
    teclea(c, "4-1\r");
    EXPECT_EQ(c.Readout->text(), "3");

    // Backspace, also over the point; "E" clears the entry; "," is the point too.
    teclea(c, "7\b5");
    EXPECT_EQ(c.Readout->text(), "75.");
    teclea(c, "e");
    EXPECT_EQ(c.Readout->text(), "0.");
    EXPECT_EQ(c.Label1->text(), " E");
    teclea(c, "1,25");
    EXPECT_EQ(c.Readout->text(), "1.25");
    c.Percent->click(); // does nothing
    EXPECT_EQ(c.Readout->text(), "1.25");
    // Esc minimises the window and clears nothing.
    QTest::keyClick(c.Operator[4], Qt::Key_Escape);
    EXPECT_TRUE(c.isMinimized());
    EXPECT_EQ(c.Readout->text(), "1.25");
}

TEST_F(PruebaCalculadora, ResultadosPequeniosEnDecimales) {
    Calculator &c = abre();
    teclea(c, "1/1000000\r");
    EXPECT_EQ(c.Readout->text(), "0.000001");
    teclea(c, "1/20000\r");
    EXPECT_EQ(c.Readout->text(), "0.00005");
    // Backspace leaves a number that reads as what it shows.
    teclea(c, "\b");
    EXPECT_EQ(c.Readout->text(), "0.0000");
    teclea(c, "*2\r");
    EXPECT_EQ(c.Readout->text(), "0");
    teclea(c, "1/3000000\r"); // below the sixth decimal
    EXPECT_EQ(c.Readout->text(), "0");
}

TEST_F(PruebaCalculadora, MemoriaYReingreso) {
    Calculator &c = abre();
    teclea(c, "12.5");
    c.Command3D5->click();
    EXPECT_EQ(c.Command1->text(), "    12.50");
    c.Command3D4->click();
    c.Command3D4->click();
    EXPECT_EQ(c.Command1->text(), "   -12.50");
    teclea(c, "e");
    c.Command1->click(); // the sign comes back with the value
    EXPECT_EQ(c.Readout->text(), "-12.50");
    c.Command3D7->click();
    EXPECT_EQ(c.Command1->text(), "     0.00");

    // A value on the clipboard becomes the re-entry value at the next activation.
    QGuiApplication::clipboard()->setText("42.125 kg");
    c.activa();
    EXPECT_EQ(c.Command2->text(), "   42.13");
    teclea(c, "e");
    c.Command2->click();
    EXPECT_EQ(c.Readout->text(), "42.13");
}

TEST_F(PruebaCalculadora, ComandosDeLaCinta) {
    Calculator &c = abre();
    teclea(c, "12+3\r");
    // Copy the selected value: the clipboard and the re-entry key.
    c.List1->setCurrentRow(4); // "  15.000000 "
    c.Command3D16->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "15");
    EXPECT_EQ(c.Command2->text(), "   15.00");
    // A line without a value copies nothing.
    QGuiApplication::clipboard()->setText("x");
    c.List1->setCurrentRow(3); // "============"
    c.Command3D16->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");

    // Double click re-enters a line; Ctrl+Insert copies it as it stands.
    c.List1->setCurrentRow(1);
    c.List1_DblClick();
    EXPECT_EQ(c.Readout->text(), "12.000000");
    c.List1->setFocus();
    QTest::keyClick(c.List1, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "  12.000000 +\n\r");

    // Clearing the tape asks; Cancel (the default) keeps it, OK empties it and keeps the display.
    respuestaCaja = QMessageBox::Cancel;
    c.Command3D3->click();
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].texto, texto(356));
    EXPECT_EQ(cajas[0].defecto, QMessageBox::Cancel);
    EXPECT_EQ(cajas[0].icono, QMessageBox::Warning);
    EXPECT_EQ(c.List1->count(), 6);
    respuestaCaja = QMessageBox::Ok;
    c.Command3D3->click();
    EXPECT_EQ(c.List1->count(), 0);
    EXPECT_EQ(c.Readout->text(), "12.000000");
    c.Command3D3->click(); // an empty tape asks nothing
    EXPECT_EQ(cajas.size(), 2u);
}

TEST_F(PruebaCalculadora, ImprimeLaCintaEnLaImpresoraQueRegistra) {
    ImpresoraRegistro *registro = nullptr;
    fijaImpresora([&] {
        auto p = std::make_unique<ImpresoraRegistro>();
        registro = p.get();
        return p;
    });
    bool acepta = true;
    int dialogos = 0;
    fijaDialogoImprimir([&](int &copias) {
        ++dialogos;
        EXPECT_EQ(copias, 1);
        return acepta;
    });
    Calculator &c = abre();
    c.Command3D2->click(); // empty tape: only the message
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].texto, texto(353));
    EXPECT_EQ(cajas[0].titulo, c.windowTitle());
    EXPECT_EQ(dialogos, 0);

    teclea(c, "5/0\r");
    acepta = false;
    c.Command3D2->click();
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(!registro || registro->textos().isEmpty());

    acepta = true;
    c.Command3D2->click();
    ASSERT_TRUE(registro);
    const QString raya = "   " + QString(20, '-');
    EXPECT_EQ(registro->textos(), QStringList({raya, "   " + texto(352), "      5.000000 /", "      0.000000 =", "   Error",
                                               "   ============", "      5.000000 ", "   ", raya}));
    EXPECT_EQ(registro->operaciones.back().tipo, OperacionImpresa::Fin);
    EXPECT_EQ(registro->trabajos, QStringList{c.windowTitle()}); // the job's name in the print queue
    EXPECT_TRUE(c.List1->isVisible());
    fijaImpresora({});
    fijaDialogoImprimir({});
}

TEST_F(PruebaCalculadora, CintaMemoriaYLugarSobrevivenAlCierre) {
    // First opening with no files: centred, and the place stored.
    Calculator &c = abre();
    const double ancho = 3420, alto = 5505;
    EXPECT_NEAR(ubicacion().x(), (12000 - ancho) / 2, 1);
    EXPECT_NEAR(ubicacion().y(), (9000 - alto) / 2, 1);
    EXPECT_EQ(c.List1->count(), 0);
    EXPECT_EQ(c.Command1->text(), "");

    teclea(c, "12.5");
    c.Command3D5->click();
    teclea(c, "+2\r");
    QGuiApplication::clipboard()->setText("-3");
    c.activa();
    c.move(40, 50);
    const QStringList antes = cinta(c);
    c.close(); // the close box: saved and unloaded
    QApplication::processEvents();
    EXPECT_FALSE(ventanaExiste<Calculator>());
    EXPECT_EQ(ubicacion(), QPointF(600, 750));
    EXPECT_TRUE(raiz.lee("c/kev/calcaudi.dat").endsWith("MR 12.5\r\nRE -3\r\n"));

    QGuiApplication::clipboard()->clear();
    Calculator &d = abre();
    EXPECT_NE(&d, nullptr);
    EXPECT_EQ(cinta(d), antes);
    EXPECT_EQ(d.List1->currentRow(), d.List1->count() - 1);
    EXPECT_EQ(d.Command1->text(), "    12.50");
    EXPECT_EQ(d.Command2->text(), "   -3.00");
    EXPECT_EQ(d.pos(), QPoint(40, 50));
    EXPECT_EQ(d.Readout->text(), "0."); // the engine itself starts afresh

    // An empty tape at closing leaves the file empty: no memory at the next opening.
    respuestaCaja = QMessageBox::Ok;
    d.Command3D3->click();
    d.close();
    QApplication::processEvents();
    EXPECT_EQ(raiz.lee("c/kev/calcaudi.dat"), QByteArray());
    Calculator &e = abre();
    EXPECT_EQ(e.motor.Memoria, 0);
    EXPECT_EQ(e.Command1->text(), "");
}

TEST_F(PruebaCalculadora, LugarGuardadoFueraDeLaPantalla) {
    // A place past the bottom right corner: the window, widened to its title, with its frame in the
    // corner of the screen (its close box on the screen).
    struct {
        float izq, arriba;
        std::optional<QPoint> esperado; // none: in the bottom right corner
    } casos[] = {{30000, 20000, std::nullopt}, {-900, 450, QPoint(0, 30)}, {1500, 0, QPoint(286, 117)}};
    for (auto caso : casos) {
        QByteArray b(8, 0);
        std::memcpy(b.data(), &caso.izq, 4);
        std::memcpy(b.data() + 4, &caso.arriba, 4);
        raiz.escribe("c/kev/ubicalc.dat", b);
        Calculator &c = abre();
        const QRect marco = marcoVentana(&c), area = Pantalla::areaTrabajo(&c);
        EXPECT_TRUE(area.contains(marco)) << QDebug::toString(marco).toStdString();
        if (caso.esperado) {
            EXPECT_EQ(c.pos(), *caso.esperado) << caso.izq << "," << caso.arriba;
        } else {
            EXPECT_EQ(marco.bottomRight(), area.bottomRight());
        }
        Ventanas::descartaTodas();
    }
}

TEST_F(PruebaCalculadora, Captura) {
    if (capturas().isEmpty()) GTEST_SKIP() << "TARVELL_CAPTURAS names no folder";
    Pantalla::fija(QSizeF(15360, 11520));
    Calculator &c = abre();
    teclea(c, "1234.5+500-123456\r");
    c.Command3D5->click();
    QGuiApplication::clipboard()->setText("17.5");
    c.activa();
    QDir().mkpath(capturas());
    c.grab().save(capturas() + "/calculator.png");
}
