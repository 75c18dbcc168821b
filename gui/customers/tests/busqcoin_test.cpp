// The match list: the first data line selected, picking, leaving, printing all or part, exporting.
#include "customers/busqcoin.h"
#include "customers/tests/clientes_gui.h"
#include "shared/printing.h"
#include "support/capturas.h"

#include <QTest>

namespace {
class PruebaBusqCoin : public PruebaClientes {
protected:
    // Set each time the printer factory runs, so it stays null until something prints.
    ImpresoraRegistro *impresa = nullptr;
    void SetUp() override {
        PruebaClientes::SetUp();
        // The print dialog is answered as accepted, so printing goes straight to the recording
        // printer.
        fijaDialogoImprimir([](int &) { return true; });
        fijaImpresora([this] {
            auto p = std::make_unique<ImpresoraRegistro>();
            impresa = p.get();
            return p;
        });
    }
    void TearDown() override {
        // Clears both hooks before the base tear-down, so no later test reaches lambdas that
        // capture this fixture.
        fijaImpresora({});
        fijaDialogoImprimir({});
        PruebaClientes::TearDown();
    }
    // Queues the step for the next modal window, which must be a BusqCoin; after f runs, a window
    // still open is closed with Command3 so the base handler does not report it.
    void en(std::function<void(BusqCoin &)> f) {
        pasos.push_back([f](QDialog *d) {
            auto *b = qobject_cast<BusqCoin *>(d);
            ASSERT_TRUE(b);
            f(*b);
            if (b->isVisible()) b->Command3->click();
        });
    }
    // Row 2 is the one selected on opening, row 1 has no digit in its first five characters, and
    // row 4 is too short to be taken.
    const QStringList lineas = {"CLIENTES ||", "abcdefgh", "   12 PEREZ JUAN", "   13 GOMEZ ANA", "ab3"};
};
} // namespace

TEST_F(PruebaBusqCoin, EligeYContinua) {
    en([](BusqCoin &b) {
        EXPECT_EQ(b.List1->currentRow(), 2);
        EXPECT_TRUE(b.List1->item(2)->isSelected());
        b.List1->setCurrentRow(1);
        QTest::keyClick(b.List1, Qt::Key_Return); // no digit in its first five: stays
        EXPECT_TRUE(b.isVisible());
        b.List1->setCurrentRow(4);
        QTest::keyClick(b.List1, Qt::Key_Return); // too short
        EXPECT_TRUE(b.isVisible());
        b.List1->setCurrentRow(3);
        QTest::keyClick(b.List1, Qt::Key_Return);
    });
    // Return on row 3 closes the window and returns that line whole, leading spaces included.
    EXPECT_EQ(EligeCoincidencia(lineas), "   13 GOMEZ ANA");
    en([](BusqCoin &b) { QTest::keyClick(&b, Qt::Key_Escape); });
    // Esc closes without a choice and returns an empty string.
    EXPECT_EQ(EligeCoincidencia(lineas), "");
}

TEST_F(PruebaBusqCoin, ImprimeTodoYParcial) {
    en([this](BusqCoin &b) {
        // Command2 prints every line, each text with one space in front.
        b.Command2->click();
        const QStringList t = impresa->textos();
        EXPECT_TRUE(t.contains(" abcdefgh"));
        EXPECT_TRUE(t.contains(" ab3"));
        EXPECT_EQ(impresa->operaciones.back().tipo, OperacionImpresa::Fin);
        impresa->operaciones.clear();
        b.List1->clearSelection();
        // With nothing selected, partial print draws nothing and shows message 357 instead.
        b.Command4->click();
        EXPECT_TRUE(impresa->operaciones.empty());
        EXPECT_EQ(cajas, QStringList{texto(357)});
        b.List1->item(3)->setSelected(true);
        b.Command4->click();
        // One selected line is printed as it stands, without the leading space.
        EXPECT_EQ(impresa->textos(), QStringList{"   13 GOMEZ ANA"});
        guardaCaptura(&b, "i16a_busqcoin");
    });
    EligeCoincidencia(lineas);
}

TEST_F(PruebaBusqCoin, ListaVacia) {
    en([this](BusqCoin &b) {
        EXPECT_EQ(b.List1->currentRow(), -1);
        // With no rows and no current row, partial print still answers with message 357.
        b.Command4->click();
        EXPECT_EQ(cajas, QStringList{texto(357)});
    });
    EXPECT_EQ(EligeCoincidencia({}), "");
}
