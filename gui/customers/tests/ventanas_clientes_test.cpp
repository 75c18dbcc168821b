// The customer window, the options window and pictures of the three windows.
#include "customers/tests/clientes_gui.h"
#include "reservations/counters.h"
#include "support/capturas.h"

#include <QScrollBar>
#include <QTimer>

namespace {
class Ventanas : public PruebaClientes {
protected:
    void SetUp() override {
        PruebaClientes::SetUp();
        escribeClientes(raiz, 40, 40, {{15, cliente({"CUMPLE HOY", "CALLE 1", "", "", "1111", "", "15/03"})}});
    }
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
    EXPECT_EQ(v.HScroll1->maximum(), 40);
    v.HScroll1->setValue(9);
    EXPECT_EQ(v.Text1[11]->text(), "9");
    EXPECT_EQ(v.Text1[0]->text(), clienteGenerado(9).campos[0]);
    for (auto [tecleado, muestra] : {std::pair{"0", "1"}, {"", "1"}, {"99", "40"}, {"12", "12"}}) {
        v.Text1[11]->setText(tecleado);
        v.Command7->click();
        EXPECT_EQ(v.Text1[11]->text(), muestra);
        EXPECT_EQ(v.Text1[2]->text(), "LANUS");
    }
    const QByteArray antes = raiz.lee("c/kev/clientes.d2");
    v.Command1->click(); // unchanged: returned without a write
    EXPECT_EQ(v.Command1Tag, "12");
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/nuevclie.d2")));
    abre(12).Text1[0]->setText("ab");
    v.Command1->click(); // a name of 2 characters: nothing, no message
    EXPECT_TRUE(v.isVisible());
    v.Text1[0]->setText("abc");
    v.Text1[4]->setText("123");
    v.Command1->click();
    EXPECT_TRUE(v.isVisible());
    v.Command2->click(); // cancel writes nothing
    EXPECT_EQ(v.Command1Tag, "Anular");
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2"), antes);
    EXPECT_TRUE(mensajes.isEmpty());
    abre(12).Text1[1]->setText("Otra calle 5");
    v.Command1->click();
    EXPECT_EQ(LeeCliente(12).campos[1].trimmed(), "Otra calle 5");
}

TEST_F(Ventanas, ParpadeoDelCumpleanios) {
    VentanaDatosCliente &v = abre(15);
    EXPECT_TRUE(v.Timer1->isActive());
    EXPECT_FALSE(v.Image1->isHidden());
    v.Timer1_Timer();
    EXPECT_EQ(v.Text1[6]->text(), "15/03  " + texto(1438));
    EXPECT_FALSE(v.Modificado); // display only
    v.Timer1_Timer();
    EXPECT_EQ(v.Text1[6]->text(), "15/03");
    v.Timer1_Timer();
    v.Text1[0]->setText("CUMPLE HOY SA");
    v.Command1->click(); // a save during the blink stores the five characters
    EXPECT_EQ(LeeCliente(15).campos[6].trimmed(), "15/03");
    abre(16);
    EXPECT_FALSE(v.Timer1->isActive());
    v.hide();
}

TEST_F(Ventanas, ModoSectorChequeaYAsigna) {
    raiz.escribe("c/kev/ctrltf.dat", "1\r\n");
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
    raiz.escribe("c/kev/sect2.dat", "03-CALLE NUEVA 400-499\r\n");
    escribeClientes(raiz, 3, 3, {{2, cliente({"CON SECTOR", "Calle Nueva 450", "", "", "1111"})}});
    VentanaDatosCliente &v = abre(2);
    EXPECT_EQ(v.Text1[7]->text(), "03-CALLE NUEVA 400-499");
    EXPECT_TRUE(v.Modificado);
    v.Text1[1]->setText("Calle");
    v.Command1->click();
    EXPECT_EQ(mensajes, QStringList{texto(1435)});
    v.eligeSector("03-calle nueva 400-499");
    EXPECT_TRUE(raiz.lee("c/kev/asiglocl.dat").endsWith("In Calle                03-calle nueva 400-499\r\n"));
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
    for (const Caso &c : casos)
        EXPECT_EQ(OpcClien::aceptaFila(c.fila, QString::fromUtf8(c.texto)), c.acepta) << c.fila << " " << c.texto;

    OpcClien &o = ventana<OpcClien>();
    o.Text1[OpcClien::Pedidos]->setVisible(false);
    o.show();
    EXPECT_TRUE(o.Command1[4]->isHidden());
    EXPECT_EQ(o.Tag, "Anula");
    QTest::keyClicks(o.Text1[6], "a");
    EXPECT_EQ(o.Text1[6]->text(), "A");
    QApplication::setActiveWindow(&o);
    o.Text1[5]->setFocus(); // the birthday box makes its row's button the default: Enter chooses it
    QTest::keyClicks(o.Text1[5], "12/05");
    QTest::keyClick(o.Text1[5], Qt::Key_Return);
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
    s.List1Tag = "40";
    s.Command1Tag = "CALLE 1";
    s.show();
    guardaCaptura(&s, "i13_seleccli");
    EXPECT_EQ(s.List1->count(), 11 + 4);
    s.hide();
}
