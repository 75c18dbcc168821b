// The product card, the category window, the shift window and the directories window, driven as the
// operator does.
#include "productos_support.h"
#include "platform/recordfile.h"
#include "customers/turno.h"
#include "products/categories.h"
#include "products/compinfo.h"
#include "products/confrese.h"
#include "products/fichprod.h"
#include "products/form17.h"
#include "products/product.h"
#include "products/selerubr.h"
#include "shared/directory_picker.h"
#include "shared/servicios.h"
#include "support/capturas.h"

#include <QMessageBox>

namespace {
// Product records are 68 bytes with code 1 first, so code 5 is bytes 272 to 339.
QByteArray registro(const QByteArray &menu, int codigo) { return menu.mid((codigo - 1) * 68, 68); }
} // namespace

// Opens the product card for a code passed through Tag and makes it the active window.
class FichaVentana : public PruebaProductos {
protected:
    VentanaFichProd &abre(const QString &codigo) {
        VentanaFichProd &f = ventana<VentanaFichProd>();
        muestra(f, codigo);
        return f;
    }
    static void muestra(QWidget &w) {
        w.show();
        // The check right after makes a failed activation show up here rather than in the key
        // presses that follow.
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(w.isActiveWindow());
    }
    static void muestra(VentanaFichProd &f, const QString &codigo) {
        f.Tag = codigo;
        muestra(f);
    }
};

TEST_F(FichaVentana, GuardaAlPasarYSoloSiCambio) {
    // Category lines with a comment line, starting with an apostrophe, between them.
    raiz.escribe("c/kev/rub_men2.dat", "01 ENTRADAS\r\n' x\r\n02 PLATOS\r\n03 2X1 POSTRES\r\n");
    VentanaFichProd &f = abre("");
    // An empty code opens the card at 1 on an empty menu.
    EXPECT_EQ(f.Text3->text(), "1"); // the code it saves to
    EXPECT_EQ(f.Text1[0]->text(), "");
    EXPECT_EQ(f.Text1[4]->text(), "0");
    // Approving an untouched card writes no record.
    f.Command2->click(); // approve without typing: nothing
    EXPECT_EQ(raiz.lee("c/kev/menu.dat"), "");
    muestra(f, "5");
    // Moving over products without typing writes nothing.
    QTest::keyClick(f.Text1[1], '+');
    QTest::keyClick(f.Text1[1], '-');
    EXPECT_EQ(f.Text3->text(), "5");
    EXPECT_EQ(raiz.lee("c/kev/menu.dat"), "");
    // A ticket name typed in lower case, the box left (the invoice name follows), a category line.
    f.Text1[0]->setFocus();
    QTest::keyClicks(f.Text1[0], "flan");
    // The ticket name turns to capitals as it is typed; leaving the box copies it into the empty
    // invoice name.
    EXPECT_EQ(f.Text1[0]->text(), "FLAN");
    f.Text1[2]->setFocus();
    EXPECT_EQ(f.Text1[1]->text(), "FLAN");
    f.Text1[2]->setText("03 2X1 POSTRES");
    f.Text1[4]->setText("12,50");
    f.Text1[5]->setFocus(); // 0 there: the dining-room price is copied
    EXPECT_EQ(f.Text1[6]->text(), "12,50");
    // '+' saves code 5 before moving to 6.
    QTest::keyClick(f.Text1[5], '+');
    EXPECT_EQ(f.Text3->text(), "6");
    const RegProducto p = decodificaProducto(registro(raiz.lee("c/kev/menu.dat"), 5));
    // The ticket name is stored padded with spaces to 15 characters.
    EXPECT_EQ(p.NomTicket, "FLAN" + QString(11, ' '));
    // Rubro comes from the number at the start of the category line, 03, not from its row.
    EXPECT_EQ(p.Rubro, 3);
    EXPECT_FLOAT_EQ(p.PrecioSalon, 12);
    EXPECT_FLOAT_EQ(p.PrecioVereda, 12);
    // The third value of constant.dat, the product count, is now 5.
    EXPECT_EQ(raiz.lee("c/kev/constant.dat"), valores({0, 0, 5}));
    // Back to it with the scroll bar: shown as stored; a typed price dropped by Esc.
    f.HScroll1->setValue(5);
    EXPECT_EQ(f.Text1[2]->text(), "03 2X1 POSTRES");
    EXPECT_EQ(f.Text1[3]->text(), "");
    const QByteArray antes = raiz.lee("c/kev/menu.dat");
    f.Text1[4]->setText("99");
    // Esc closes without saving the 99 that was typed.
    QTest::keyClick(f.Text1[4], Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(raiz.lee("c/kev/menu.dat"), antes);
}

TEST_F(FichaVentana, CamposMasLargosQueSuCajaSeMuestranYGrabanEnteros) {
    // A category line longer than its box whose number is not its place in the list, prices and VAT
    // whose general form is longer than their boxes.
    raiz.escribe("c/kev/rub_men2.dat", "01 ENTRADAS\r\n05 BEBIDAS SIN ALCOHOL Y JUGOS NATURALES\r\n");
    RegProducto p;
    p.NomTicket = "JUGO";
    p.NomFactura = "JUGO DE NARANJA";
    p.Rubro = 2;
    p.PrecioSalon = -0.01234567f;
    p.PrecioMostrador = 1234567.0f;
    p.PrecioDomicilio = -1.234567e12f;
    p.PrecioVereda = 0.001234568f;
    // The VAT is stored along with the product.
    GrabaProducto(7, p, -0.001234568f);
    struct Caso {
        int caja;
        QString muestra;
    } casos[] = {{2, "05 BEBIDAS SIN ALCOHOL Y JUGOS NATURALES"}, {4, "-.01234567"}, {5, "1234567"},
                 {6, "-1.234567e+12"}, {7, ".001234568"}, {8, "-.001234568"}};
    VentanaFichProd &f = abre("7");
    for (const Caso &c : casos) EXPECT_EQ(f.Text1[c.caja]->text(), c.muestra) << c.caja;
    f.Text1[0]->setText("JUGO GRANDE"); // only the ticket name changes
    f.Command2->click();
    const RegProducto q = decodificaProducto(registro(raiz.lee("c/kev/menu.dat"), 7));
    EXPECT_EQ(q.NomTicket.trimmed(), "JUGO GRANDE");
    EXPECT_EQ(q.Rubro, 2);
    // Unchanged prices go back bit for bit, not rounded through the boxes.
    EXPECT_EQ(q.PrecioSalon, p.PrecioSalon);
    EXPECT_EQ(q.PrecioMostrador, p.PrecioMostrador);
    EXPECT_EQ(q.PrecioDomicilio, p.PrecioDomicilio);
    EXPECT_EQ(q.PrecioVereda, p.PrecioVereda);
    EXPECT_EQ(LeeIvaProducto(7), -0.001234568f);

    // Typing stops at the box's limit.
    abre("7");
    f.Text1[4]->setFocus();
    f.Text1[4]->selectAll();
    // Eleven digits typed into a nine-character box keep only the first nine.
    QTest::keyClicks(f.Text1[4], "12345678901");
    EXPECT_EQ(f.Text1[4]->text(), "123456789");
    f.hide();
}

TEST_F(FichaVentana, PrimerCodigoLibreYTeclasEnLosExtremos) {
    {
        // Codes 1, 2 and 4 are used, which leaves 3 as the first gap.
        ArchivoRegistros m("menu.dat", 68);
        for (int k : {1, 2, 4}) {
            RegProducto p;
            p.NomTicket = "X";
            m.graba(k, codificaProducto(p));
        }
    }
    // The count says 4 products, although code 3 is empty.
    raiz.escribe("c/kev/constant.dat", valores({0, 0, 4}));
    VentanaFichProd &f = abre("1");
    f.Command3D1->click();
    EXPECT_EQ(f.Text3->text(), "3"); // never written
    QTest::mouseMove(f.Command3D1);
    // The floating help for that button appears directly above it, with the label's bottom
    // touching the button's top.
    f.muestraAyudaFlotante();
    EXPECT_TRUE(f.Label8->isVisible());
    EXPECT_EQ(f.Label8->text(), texto(344));
    EXPECT_EQ(f.Label8->geometry().bottom() + 1, f.Command3D1->y());
    // "-" at code 1 goes into the box.
    f.hide();
    muestra(f, "1");
    // At code 1 there is no previous code, so '-' is typed into the price box instead.
    QTest::keyClick(f.Text1[4], '-');
    EXPECT_EQ(f.Text3->text(), "1");
    EXPECT_TRUE(f.Text1[4]->text().contains('-'));
    f.hide();
}

// A damaged product count never offers a code in use: the first free code follows the last product,
// and saving there leaves the products as they were.
TEST_F(FichaVentana, CuentaDanadaNoOfreceUnCodigoTomado) {
    {
        ArchivoRegistros m("menu.dat", 68);
        for (int k : {1, 2, 3}) {
            RegProducto p;
            p.NomTicket = QString("PRODUCTO %1").arg(k);
            m.graba(k, codificaProducto(p));
        }
    }
    const QByteArray menu = raiz.lee("c/kev/menu.dat");
    // A count of 0.4 with three products stored.
    raiz.escribe("c/kev/constant.dat", valores({0, 0, 0.4f}));
    VentanaFichProd &f = abre("1");
    EXPECT_EQ(f.Text1[0]->text(), "PRODUCTO 1");
    f.Command3D1->click();
    // The first free code follows the last record: 4, not a code taken from the damaged count.
    EXPECT_EQ(f.Text3->text(), "4");
    EXPECT_EQ(f.Text1[0]->text(), "");
    f.Text1[0]->setFocus();
    QTest::keyClicks(f.Text1[0], "nuevo");
    f.Command2->click();
    const QByteArray despues = raiz.lee("c/kev/menu.dat");
    // The three existing records stay byte for byte the same.
    EXPECT_EQ(despues.left(3 * 68), menu);
    EXPECT_EQ(decodificaProducto(registro(despues, 4)).NomTicket.trimmed(), "NUEVO");
    // Saving code 4 brings the count to 4.
    EXPECT_EQ(raiz.lee("c/kev/constant.dat"), valores({0, 0, 4}));
}

TEST_F(FichaVentana, CategoriasElegidasLlegaALasListasDelPrincipal) {
    // The window's rows skip the comment line, so there are five categories in rows 0 to 4.
    raiz.escribe("c/kev/rub_men2.dat", "01 SOPAS\r\n' comentario\r\n02 CARNES\r\n03 POSTRES\r\n04 VINOS\r\n05 SUITES\r\n");
    // Stored choices: row 2 for the restaurant, and 70, beyond the list, for the hotel.
    raiz.escribe("c/kev/tlaf.dat", valores({2, 70}));
    {
        ArchivoRegistros m("menu.dat", 68);
        const char *nombres[] = {"SOPA", "BIFE", "FLAN", "MALBEC", "SUITE"};
        for (int k = 1; k <= 5; ++k) {
            RegProducto p;
            p.NomTicket = nombres[k - 1];
            p.Rubro = qint16(k);
            m.graba(k, codificaProducto(p));
        }
    }
    raiz.escribe("c/kev/constant.dat", valores({0, 0, 5}));
    int editor = 0;
    fijaManejadorModal([&](QDialog *d) -> int {
        // Answers the category window; any other dialog counts as an editor opening, and none is
        // expected.
        if (auto *s = qobject_cast<VentanaSeleRubr *>(d)) {
            s->show();
            EXPECT_EQ(s->windowTitle(), texto(3029));
            EXPECT_EQ(s->Label1[1]->text(), texto(1255) + " " + texto(2969));
            EXPECT_EQ(s->List1[0]->count(), 5);
            EXPECT_EQ(s->List1[0]->currentRow(), 2);
            EXPECT_TRUE(s->List1[1]->selectedItems().isEmpty()); // 70 was repaired to none
            s->List1[1]->item(4)->setSelected(true);
            s->Command1[0]->click();
            return 0;
        }
        ++editor;
        return d->exec();
    });
    EXPECT_EQ(EligeRubros(), "Aprueba");
    EXPECT_EQ(ajustes().TemaAyuda, "2");
    // Only the hotel choice changed, from 70 to 4.
    EXPECT_EQ(raiz.lee("c/kev/tlaf.dat"), valores({2, 4}));
    // Only products of the chosen categories are listed: FLAN (category 3, row 2) and SUITE
    // (category 5, row 4).
    const ListasProductos l = CargaRubros("0");
    ASSERT_EQ(l.listas[0].size(), 1u);
    EXPECT_TRUE(l.listas[0][0].texto.contains("FLAN"));
    ASSERT_EQ(l.listas[1].size(), 1u);
    EXPECT_TRUE(l.listas[1][0].texto.contains("SUITE"));
    // Cancel empties the Tag and writes nothing; Esc keeps it.
    VentanaSeleRubr &s = ventana<VentanaSeleRubr>();
    s.show();
    s.List1[0]->clearSelection();
    // Esc hides the window without saving and keeps the last Tag.
    QTest::keyClick(s.List1[0], Qt::Key_Escape);
    EXPECT_EQ(s.Tag, "Aprueba");
    s.show();
    s.Command1[1]->click();
    EXPECT_EQ(s.Tag, "");
    EXPECT_EQ(raiz.lee("c/kev/tlaf.dat"), valores({2, 4}));
    EXPECT_EQ(editor, 0);
}

TEST_F(FichaVentana, TurnosCajeroYArchivos) {
    // The shift count file holds 5, and loading the window writes 2 back.
    raiz.escribe("c/kev/catt.dat", valores({5}));
    instalaNombreCajero();
    // The first read loads the window; with no cashier list yet, the name is this fixed text.
    EXPECT_EQ(NombreCajero(), "Ingrese su Nombre");
    VentanaForm17 &t = ventana<VentanaForm17>();
    EXPECT_EQ(raiz.lee("c/kev/catt.dat"), valores({2}));
    EXPECT_EQ(t.CantTurnos, 2);
    EXPECT_TRUE(t.Label1[0]->text().endsWith("2]")) << t.Label1[0]->text().toStdString();
    // Loading writes no options file.
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/opc-caje.dat")));
    // Empty lines and apostrophe lines are skipped, so the list holds ANA and LUIS.
    raiz.escribe("c/kev/cajeros.txt", "ANA\r\n\r\n' jefe\r\nLUIS\r\n");
    // Shift 1, cashier PEDRO and a single yes answer; the other lines are missing.
    raiz.escribe("c/kev/opc-caje.dat", "1\r\nPEDRO\r\nS\r\n");
    int avisos = 0;
    fijaManejadorModal([&](QDialog *d) -> int {
        if (qobject_cast<QMessageBox *>(d)) {
            ++avisos;
            return QMessageBox::Ok;
        }
        return d->exec();
    });
    muestra(t);
    EXPECT_EQ(t.Combo2->count(), 2);
    EXPECT_EQ(t.Combo2->currentText(), "LUIS"); // PEDRO is not listed: the last one
    // A shift out of range is refused; a wrong answer is emptied.
    t.Text1[0]->setText("3");
    // Shift 3 is above the two shifts, so Aprueba shows a message and the window stays open.
    t.Command3->click();
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(t.isVisible());
    // The answer X is refused with a message and the box is emptied.
    t.Text1[10]->setText("X");
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(t.Text1[10]->text(), "");
    t.Text1[11]->selectAll();
    // A lower-case n becomes N.
    QTest::keyClick(t.Text1[11], 'n');
    EXPECT_EQ(t.Text1[11]->text(), "N");
    // Esc saves and closes without the shift test.
    QTest::keyClick(t.Text1[11], Qt::Key_Escape);
    EXPECT_FALSE(t.isVisible());
    // Shift 3 is saved even though Aprueba refused it; the missing answers are written as S and
    // the emptied one as an empty line.
    EXPECT_EQ(raiz.lee("c/kev/opc-caje.dat"), "3\r\nLUIS\r\nS\r\nS\r\nS\r\nS\r\nS\r\nS\r\nS\r\nS\r\nS\r\n\r\nN\r\n");
}

TEST_F(FichaVentana, DirectoriosModificaYAprueba) {
    VentanaCompInfo &d = ventana<VentanaCompInfo>();
    // Loading with no file writes eight default rows of c:\kev\.
    EXPECT_EQ(raiz.lee("c/kev/compdato.dat"), QByteArray("c:\\kev\\\r\n").repeated(8));
    // Folders in the order picked: two refused, one accepted, then a cancel.
    std::deque<QString> elegidos = {"C:\\DATOS", "C:\\KEV\\X", "C:\\kev\\prod", ""};
    fijaManejadorModal([&](QDialog *w) -> int {
        if (auto *a = qobject_cast<Agenda2 *>(w)) {
            EXPECT_EQ(a->Label1->text(), texto(227) + "\r\n\r\n" + d.Label1[2]->text());
            a->Tag = elegidos.front();
            elegidos.pop_front();
            return 0;
        }
        if (auto *m = qobject_cast<MensUsu *>(w)) {
            mensajes.push_back({m->mensaje(), fondo(m->Text1)});
            return 0;
        }
        return w->exec();
    });
    d.Command3[2]->click(); // two refusals (no "\kev", capitals), then accepted
    EXPECT_EQ(d.Text1[2]->text(), "C:\\kev\\prod\\");
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[0].texto, texto(228) + "\r\n\r\n" + texto(229));
    EXPECT_EQ(mensajes[0].color, Amarillo);
    d.Command3[2]->click(); // cancelled: unchanged
    EXPECT_EQ(d.Text1[2]->text(), "C:\\kev\\prod\\");
    // The emptied fifth-index box is written back as c:\kev\, as the file check shows.
    d.Text1[5]->clear();
    d.Command1->click();
    EXPECT_EQ(raiz.lee("c/kev/compdato.dat"),
              QByteArray("c:\\kev\\\r\nc:\\kev\\\r\nC:\\kev\\prod\\\r\n") + QByteArray("c:\\kev\\\r\n").repeated(5));
    EXPECT_EQ(d.DirMesas(), "c:\\kev\\"); // in use until the next start
    // Todos=Menú copies the first row; cancel writes nothing, nor does approving after it.
    d.Text1[0]->setText("C:\\kev\\menu\\");
    // Command4 copies the first row into every row, as the eighth box shows.
    d.Command4->click();
    EXPECT_EQ(d.Text1[7]->text(), "C:\\kev\\menu\\");
    // Command2 cancels, and approving after it writes no menu path.
    d.Command2->click();
    d.Command1->click();
    EXPECT_EQ(raiz.lee("c/kev/compdato.dat").count("menu"), 0);
}

// Pictures of the windows for a look (scripts/pictures.sh); every caption must fit its control.
TEST_F(FichaVentana, Imagenes) {
    // The configuration window needs the password file.
    raiz.entrega("cl3$.dat");
    QFile::copy(raiz.host("c/kev/cl3$.dat"), raiz.host("c/kev/cl4$.dat"));
    const std::pair<QWidget *, const char *> ventanas[] = {
        {&abre("1"), "fichprod"},
        {&ventana<VentanaSeleRubr>(), "selerubr"},
        {&ventana<VentanaForm17>(), "form17"},
        {&ventana<VentanaCompInfo>(), "compinfo"},
        {&ventana<VentanaConfRese>(), "confrese"},
    };
    // Each window is shown and captured as i14_ plus its name, and every visible one-line label
    // with text must be at least as wide as that text.
    for (auto [w, nombre] : ventanas) {
        w->show();
        guardaCaptura(w, QString("i14_%1").arg(nombre));
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->wordWrap() || l->text().isEmpty()) continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << nombre << " " << l->objectName().toStdString();
        }
        w->hide();
    }
}
