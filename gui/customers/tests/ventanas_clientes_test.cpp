// The customer window, the options window and pictures of the three windows.
#include "customers/estadcli.h"
#include "customers/tests/clientes_gui.h"
#include "reservations/counters.h"
#include "shared/servicios.h"
#include "support/capturas.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

namespace {
// Fixture whose customer file has generated customers, with number 15 replaced by one whose
// birthday field holds 15/03.
class Ventanas : public PruebaClientes {
protected:
    void SetUp() override {
        PruebaClientes::SetUp();
        escribeClientes(raiz, 40, 40, {{15, cliente({"CUMPLE HOY", "CALLE 1", "", "", "1111", "", "15/03"})}});
    }
    // Points the single customer window at customer n through Command1Tag, clears Command3Tag and
    // shows it; the showing loads that customer, as the checks right after abre rely on. The same
    // window object comes back on every call.
    VentanaDatosCliente &abre(int n) {
        VentanaDatosCliente &v = ventana<VentanaDatosCliente>();
        v.Command1Tag = QString::number(n);
        v.Command3Tag.clear();
        v.show();
        return v;
    }
};
} // namespace

TEST_F(Ventanas, ClienteCargaNavegaYNoEscribeSinCambios) {
    VentanaDatosCliente &v = abre(7);
    EXPECT_EQ(v.Text1[0]->text(), clienteGenerado(7).campos[0]);
    // The scroll bar reaches 40, the last customer written by SetUp.
    EXPECT_EQ(v.HScroll1->maximum(), 40);
    // Moving the bar loads customer 9 and writes its number into box 11.
    v.HScroll1->setValue(9);
    EXPECT_EQ(v.Text1[11]->text(), "9");
    EXPECT_EQ(v.Text1[0]->text(), clienteGenerado(9).campos[0]);
    // A typed number is brought into range by Command7: 0 and empty become 1, 99 becomes 40, 12
    // stays. Box 2 holds LANUS for each generated customer loaded.
    for (auto [tecleado, muestra] : {std::pair{"0", "1"}, {"", "1"}, {"99", "40"}, {"12", "12"}}) {
        v.Text1[11]->setText(tecleado);
        v.Command7->click();
        EXPECT_EQ(v.Text1[11]->text(), muestra);
        EXPECT_EQ(v.Text1[2]->text(), "LANUS");
    }
    const QByteArray antes = raiz.lee("c/kev/clientes.d2");
    // With nothing changed the window only hands back the shown number in Command1Tag and writes
    // no file.
    v.Command1->click(); // unchanged: returned without a write
    EXPECT_EQ(v.Command1Tag, "12");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/nuevclie.d2")));
    // abre returns the same window v, now on customer 12.
    abre(12).Text1[0]->setText("ab");
    v.Command1->click(); // a name of 2 characters: nothing, no message
    EXPECT_TRUE(v.isVisible());
    v.Text1[0]->setText("abc");
    v.Text1[4]->setText("123");
    v.Command1->click();
    // A name of three letters with phone 123 still leaves the window open.
    EXPECT_TRUE(v.isVisible());
    v.Command2->click(); // cancel writes nothing
    // Cancel hands back "Anular" instead of a number.
    EXPECT_EQ(v.Command1Tag, "Anular");
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), antes);
    EXPECT_TRUE(mensajes.isEmpty());
    abre(12).Text1[1]->setText("Otra calle 5");
    v.Command1->click();
    // Stored fields are padded, hence the trimmed comparison.
    EXPECT_EQ(LeeCliente(12).campos[1].trimmed(), "Otra calle 5");
}

TEST_F(Ventanas, ParpadeoDelCumpleanios) {
    VentanaDatosCliente &v = abre(15);
    // Loading customer 15 starts the blink timer and shows the picture.
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_FALSE(v.Image1->isHidden());
    // Ticks are called directly: the first appends two spaces and text 1438 to the birthday, the
    // next restores the bare date.
    v.Timer1_Timer();
    EXPECT_EQ(v.Text1[6]->text(), "15/03  " + texto(1438));
    EXPECT_FALSE(v.Modificado); // display only
    v.Timer1_Timer();
    EXPECT_EQ(v.Text1[6]->text(), "15/03");
    // The third tick appends the text again, so the save below happens while the box holds the
    // longer text.
    v.Timer1_Timer();
    v.Text1[0]->setText("CUMPLE HOY SA");
    v.Command1->click(); // a save during the blink stores the five characters
    EXPECT_EQ(LeeCliente(15).campos[6].trimmed(), "15/03");
    // Loading another customer stops the blink.
    abre(16);
    EXPECT_FALSE(v.Timer1->isActive());
    v.hide();
}

TEST_F(Ventanas, ModoSectorChequeaYAsigna) {
    // These three files switch on sector checking and give it one sector, covering house numbers
    // 400 to 499 of CALLE NUEVA.
    raiz.escribe("c/kev/ctrltf.dat", "1\r\n");
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
    raiz.escribe("c/kev/sect2.dat", "03-CALLE NUEVA 400-499\r\n");
    escribeClientes(raiz, 3, 3, {{2, cliente({"CON SECTOR", "Calle Nueva 450", "", "", "1111"})}});
    VentanaDatosCliente &v = abre(2);
    // Loading matches the address Calle Nueva 450 to that sector, fills box 7 and counts as a
    // change.
    EXPECT_EQ(v.Text1[7]->text(), "03-CALLE NUEVA 400-499");
    EXPECT_TRUE(v.Modificado);
    v.Text1[1]->setText("Calle");
    v.Command1->click();
    // An address without a house number gets message 1435 on save.
    EXPECT_EQ(mensajes, QStringList{texto(1435)});
    v.eligeSector("03-calle nueva 400-499");
    // Choosing a sector appends a line with the address padded and the sector as passed, in lower
    // case.
    EXPECT_TRUE(raiz.lee("c/kev/asiglocl.dat").endsWith("In Calle                03-calle nueva 400-499\r\n"));
    v.Command2->click();
}

TEST_F(Ventanas, MarcaDeEstadisticaHastaQueLaVentanaPierdeLaActivacion) {
    VentanaDatosCliente &v = abre(7);
    QApplication::setActiveWindow(&v);
    auto visibles = [&v] { return std::pair{!v.Command7->isHidden(), !v.Command2->isHidden()}; };
    // Queues a step that expects the statistics dialog and hides it, so the click below returns.
    auto cierraEstadistica = [this] {
        pasos.push_back([](QDialog *d) {
            ASSERT_TRUE(qobject_cast<EstadCli *>(d));
            d->hide();
        });
    };
    cierraEstadistica();
    v.Command4->click();
    // Command4 sets Tag to 1; while it stays set, loading another customer hides Command7 and
    // Command2.
    EXPECT_EQ(v.Tag, "1");
    EXPECT_EQ(visibles(), std::pair(true, true)); // nothing reloaded yet
    v.Text1[11]->setText("9");
    v.Command7->click();
    EXPECT_EQ(v.Text1[0]->text(), clienteGenerado(9).campos[0]);
    EXPECT_EQ(visibles(), std::pair(false, false));
    v.HScroll1->setValue(10);
    EXPECT_EQ(v.Text1[0]->text(), clienteGenerado(10).campos[0]);
    EXPECT_EQ(visibles(), std::pair(false, false));
    EXPECT_FALSE(v.Command4->isHidden());

    // Another program in front is no deactivation; a window of this program in front is.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(v.Tag, "1");
    QApplication::setActiveWindow(&v);
    QWidget delante;
    delante.show();
    QApplication::setActiveWindow(&delante);
    // Another window of this program becoming active clears the marker.
    EXPECT_EQ(v.Tag, "0");
    delante.hide();
    QApplication::setActiveWindow(&v);
    v.HScroll1->setValue(11);
    // With the marker cleared the next load shows both buttons again.
    EXPECT_EQ(visibles(), std::pair(true, true));

    // Hiding the window ends the marker too; the next showing has both buttons.
    cierraEstadistica();
    v.Command4->click();
    v.HScroll1->setValue(12);
    EXPECT_EQ(visibles(), std::pair(false, false));
    // Saving with nothing changed returns 12 and hides the window, which also ends the marker.
    v.Command1->click();
    EXPECT_EQ(v.Command1Tag, "12");
    abre(12);
    EXPECT_EQ(visibles(), std::pair(true, true));
    v.hide();
}

TEST_F(Ventanas, AltaSigueNuevaConUnMensajeDelante) {
    raiz.escribe("c/kev/ctrltf.dat", "1\r\n");
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
    raiz.escribe("c/kev/sect2.dat", "03-CALLE NUEVA 400-499\r\n");
    // The message window comes up in front of the customer window, which loses the activation.
    QWidget delante;
    // Runs for each dialog the code opens. For the message window it makes the customer window
    // lose activation to another window of this program and get it back, as happens when the
    // message comes up in front.
    alAbrir = [&delante](QDialog *d) {
        if (!qobject_cast<MensUsu *>(d)) return;
        QApplication::setActiveWindow(&ventana<VentanaDatosCliente>());
        delante.show();
        QApplication::setActiveWindow(&delante);
        delante.hide();
        QApplication::setActiveWindow(&ventana<VentanaDatosCliente>());
    };
    const DesdePrincipal principal{"01-02-26", QColor(0, 128, 128), [](int) {}};
    // A new customer opens numbered 41, one past the 40 customers of SetUp.
    elige(OpcClien::Alta, "");
    enCliente([this](VentanaDatosCliente &v) {
        EXPECT_EQ(v.Text1[11]->text(), "41");
        v.Text1[0]->setText("panaderia nueva");
        v.Text1[1]->setText("Calle Nueva 450");
        v.Text1[4]->setText("4777-1234");
        v.Command1->click(); // no sector: warning 1436 in front, the window stays
        EXPECT_EQ(mensajes, QStringList{texto(1436)});
        EXPECT_TRUE(v.isVisible());
        EXPECT_TRUE(v.Command3Tag.isEmpty()); // the deactivation ran
        v.eligeSector("03-CALLE NUEVA 400-499");
    });
    // The save that followed the sector choice returns customer 41 and moves the counter to 41.
    EXPECT_EQ(BuscaCliente("", principal).numero, 41);
    EXPECT_EQ(LeeContadores(), 41);

    // Found by its number, its phone and its letters.
    enCliente([](VentanaDatosCliente &v) { EXPECT_EQ(v.Text1[0]->text(), "PANADERIA NUEVA"); });
    EXPECT_EQ(BuscaCliente("41", principal).numero, 41);
    elige(OpcClien::Telefono, "4777-1234");
    // An empty step: the window only has to open and close.
    enCliente({});
    EXPECT_EQ(BuscaCliente("", principal).numero, 41);
    elige(OpcClien::Letras, "PANADERIA");
    // The letters search opens the selection list first; Command1 takes its chosen row.
    pasos.push_back([](QDialog *d) {
        auto *s = qobject_cast<SelecCli *>(d);
        ASSERT_TRUE(s);
        s->Command1->click();
    });
    enCliente({});
    EXPECT_EQ(BuscaCliente("", principal).numero, 41);
    // Cleared so no later step meets this hook.
    alAbrir = {};
}

TEST_F(Ventanas, CamposMasLargosQueSuCajaSeMuestranYGrabanEnteros) {
    struct Caso {
        int caja;
        QString guardado;
    } casos[] = {{5, "20-71623617-3"}, {8, "RI-INSCRIPTO"}, {0, QString(25, 'N')}, {10, "7791234567 ENTREGA POR ATRAS"}};
    RegCliente r = clienteGenerado(20);
    for (const Caso &c : casos) r.campos[c.caja] = c.guardado;
    escribeClientes(raiz, 40, 40, {{20, r}});
    VentanaDatosCliente &v = abre(20);
    // The boxes show up to 25 characters of each stored value.
    for (const Caso &c : casos) EXPECT_EQ(v.Text1[c.caja]->text(), c.guardado.left(25)) << c.caja;
    v.Text1[1]->setText("CALLE 21"); // only the address changes
    v.Command1->click();
    // Saving an unrelated change writes those values back unshortened within the same 25
    // characters.
    for (const Caso &c : casos) EXPECT_EQ(LeeCliente(20).campos[c.caja].trimmed(), c.guardado.left(25)) << c.caja;
    EXPECT_EQ(LeeCliente(20).campos[1].trimmed(), "CALLE 21");

    // The limits hold for typing: nothing added past them, a stored longer text can still shrink.
    abre(20);
    QLineEdit *cuit = v.Text1[5];
    cuit->setFocus();
    cuit->end(false);
    // At its end the full box refuses another digit, yet Backspace still shortens it.
    QTest::keyClicks(cuit, "9");
    EXPECT_EQ(cuit->text(), "20-71623617-3");
    QTest::keyClick(cuit, Qt::Key_Backspace);
    EXPECT_EQ(cuit->text(), "20-71623617-");
    cuit->selectAll();
    QTest::keyClicks(cuit, "3071623617999");
    // Thirteen digits typed over the selection keep eleven.
    EXPECT_EQ(cuit->text(), "30716236179");
    v.Text1[8]->selectAll();
    QTest::keyClicks(v.Text1[8], "mon");
    // Box 8 took "RI-INSCRIPTO" from the file but accepts only two typed characters, upper-cased.
    EXPECT_EQ(v.Text1[8]->text(), "MO");
    v.Command2->click();
}

TEST_F(Ventanas, OpcionesAceptanCadaFilaPorSuRegla) {
    struct Caso {
        int fila;
        const char *texto;
        bool acepta;
    } casos[] = {{0, "123", false}, {0, "1234", true},   {1, "0", false},     {1, "32701", false}, {1, "abc", false},
                 {1, "1", true},    {1, "32700", true},  {2, "AB", false},    {2, "ABC", true},    {2, "1234567890", true},
                 {5, "1/5", false}, {5, "12-05", false}, {5, "12/5", false},  {5, "12/05", true},  {5, "99/99", true},
                 {6, "A", true},    {6, "Ñ", false},     {6, "1", false},     {6, "", false},      {3, "", true},
                 {4, "x", true}};
    // In these cases: row 0 needs four characters, row 1 a number from 1 to 32700, row 2 three
    // characters, row 5 two digits, a slash and two digits, row 6 one letter A to Z; rows 3 and 4
    // take anything, empty included.
    for (const Caso &c : casos)
        EXPECT_EQ(OpcClien::aceptaFila(c.fila, QString::fromUtf8(c.texto)), c.acepta) << c.fila << " " << c.texto;

    OpcClien &o = ventana<OpcClien>();
    // Hiding the Pedidos box before the showing hides that row's button 4.
    o.Text1[OpcClien::Pedidos]->setVisible(false);
    o.show();
    EXPECT_TRUE(o.Command1[4]->isHidden());
    // On showing, Tag holds "Anula" until a row is chosen.
    EXPECT_EQ(o.Tag, "Anula");
    QTest::keyClicks(o.Text1[6], "a");
    EXPECT_EQ(o.Text1[6]->text(), "A");
    QApplication::setActiveWindow(&o);
    o.Text1[5]->setFocus(); // the birthday box makes its row's button the default: Enter chooses it
    QTest::keyClicks(o.Text1[5], "12/05");
    QTest::keyClick(o.Text1[5], Qt::Key_Return);
    // Choosing the birthday row puts text 2380 in Tag and records the row.
    EXPECT_EQ(o.Tag, texto(2380));
    EXPECT_EQ(o.filaElegida, OpcClien::Cumpleanios);
    EXPECT_FALSE(o.isVisible());
    EXPECT_FALSE(o.Command1[4]->isHidden()); // the row is back for the next caller
}

TEST_F(Ventanas, Imagenes) {
    VentanaDatosCliente &v = abre(7);
    guardaCaptura(&v, "i13_datoscliente");
    v.hide();
    OpcClien &o = ventana<OpcClien>();
    o.show();
    guardaCaptura(&o, "i13_opcclien");
    o.hide();
    SelecCli &s = ventana<SelecCli>();
    // Seeds the selection window before showing it; the list then holds 15 rows.
    s.List1Tag = "40";
    s.Command1Tag = "CALLE 1";
    s.show();
    guardaCaptura(&s, "i13_seleccli");
    EXPECT_EQ(s.List1->count(), 11 + 4);
    s.hide();
}
