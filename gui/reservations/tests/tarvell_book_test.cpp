// Browsing the reservation book: the browse bar, LeeReserva, the customer's next reservation and the
// day hover count.
#include "shared/dictionary.h"
#include "tarvell_fixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace {
constexpr int Elegido = VentanaTarvell::ColorElegido;

QByteArray cliente(const QString &nombre, const QString &telefono) {
    QByteArray r(LargoRegistroCliente, ' ');
    r.replace(0, nombre.size(), nombre.toLatin1());
    r.replace(100, telefono.size(), telefono.toLatin1());
    return r;
}

} // namespace

class Libro : public TarvellPrueba {
protected:
    VentanaTarvell *w = nullptr;
    void SetUp() override {
        TarvellPrueba::SetUp();
        raiz.escribe("c/kev/clientes.d2", cliente("JUAN PEREZ", "555-1234") + cliente("ANA GOMEZ", "555-9876"));
        grabaValores("tlaf.dat", {0, 1});
        grabaMenu({{1, producto("PIZZA", 1, 12.5f)}, {2, producto("SUITE", 2, 80)}, {3, producto("DOBLE", 2, 50)}}, 3);
    }
    VentanaTarvell &abreLibro(const std::vector<RegReserva> &casillas) {
        grabaLibro(int(casillas.size()), casillas);
        w = &abreSinClave();
        return *w;
    }
    int celda(int d, int m, int a) const { return CeldaDeFecha(w->Columnas, d, m, a); }
    QStringList elegidas() const {
        QStringList r;
        for (int k = 0; k <= UltimaCelda; ++k)
            if (!w->Label11[k]->isHidden() && fondo(w->Label11[k]) == Elegido) r << w->FechaCelda(k);
        return r;
    }
    bool modoNuevo() const {
        return !w->Command4->isHidden() && w->Command3->isEnabled() && w->Text1[2]->isEnabled();
    }
};

TEST_F(Libro, BarraMuestraCadaCasilla) {
    RegReserva r1 = reserva(240320, 240322, 1, 1);
    r1.Producto = 1;
    r1.Importe = 37.5f;
    r1.Sena = 10;
    r1.Comprobante = 1;
    r1.HabMesa = 12;
    RegReserva r3 = reserva(240705, 240706, 2, 2);
    r3.Producto = 3;
    r3.ReciboSena = 1;
    r3.Nota = QString(40, ' ');
    abreLibro({r1, reserva(0, 0, 0), r3});
    ASSERT_EQ(w->Label6->text(), "2");

    w->HScroll1->setValue(1);
    EXPECT_EQ(w->Label6->text(), "1/2");
    EXPECT_EQ(w->ReservaMostrada, 1);
    EXPECT_EQ(w->HScroll1->maximum(), 4);
    EXPECT_EQ(w->Text1[0]->text(), "20/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "22/03/24");
    EXPECT_EQ(w->Text1[2]->text(), "1");
    EXPECT_EQ(w->Text1[3]->text(), "     37.50");
    EXPECT_EQ(w->Text1[4]->text(), "     10.00");
    EXPECT_EQ(w->Text1[5]->text(), "NOTA");
    EXPECT_EQ(w->Text1[6]->text(), "    12");
    EXPECT_EQ(w->Text2[0]->text(), "1");
    EXPECT_EQ(w->Text2[1]->text(), QString("JUAN PEREZ").leftJustified(25)); // as stored
    EXPECT_EQ(w->Text2[5]->text(), QString("555-1234").leftJustified(25));
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_FALSE(w->List1[0]->isHidden());
    EXPECT_TRUE(w->List1[1]->isHidden());
    EXPECT_EQ(w->List1[0]->currentRow(), 0);
    EXPECT_TRUE(w->SSCheck1[0]->isChecked());
    EXPECT_FALSE(w->SSCheck1[1]->isChecked());
    EXPECT_EQ(elegidas(), QStringList({"20/03/24", "21/03/24", "22/03/24"}));
    EXPECT_TRUE(w->Command4->isHidden());
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_TRUE(w->Label1[20]->isHidden());
    EXPECT_EQ(ajustes().TemaAyuda, "14");

    // Slot 3 lies in July: the calendar moves forward until July is the last month shown.
    w->HScroll1->setValue(3);
    EXPECT_EQ(w->Label6->text(), "3/2");
    EXPECT_EQ(w->Label1[0]->property("Tag").toString(), "04/24");
    EXPECT_EQ(w->Label1[3]->property("Tag").toString(), "07/24");
    EXPECT_EQ(elegidas(), QStringList({"05/07/24", "06/07/24"}));
    EXPECT_TRUE(w->Option1[1]->isChecked());
    EXPECT_FALSE(w->List1[1]->isHidden());
    EXPECT_EQ(w->List1[1]->currentRow(), 1); // product 3 is the second line of type 2
    EXPECT_TRUE(w->Text1[5]->text().isEmpty()); // a note of blanks
    EXPECT_EQ(w->Text2[1]->text(), QString("ANA GOMEZ").leftJustified(25));

    // Past the last slot, and at 0: new mode with the bare count.
    w->HScroll1->setValue(4);
    EXPECT_TRUE(modoNuevo());
    EXPECT_EQ(w->Label6->text(), "2");
    for (auto *t : w->Text1) EXPECT_TRUE(t->text().isEmpty());
    for (auto *t : w->Text2) EXPECT_TRUE(t->text().isEmpty());
    EXPECT_TRUE(elegidas().isEmpty());
    w->HScroll1->setValue(1);
    w->HScroll1->setValue(0);
    EXPECT_TRUE(modoNuevo());
    EXPECT_EQ(w->Label6->text(), "2");
}

// A book of more live slots than a 16-bit count holds: the count shows the true number, alone and
// beside the slot shown.
TEST_F(Libro, CuentaDeUnLibroGrandeNuncaNegativa) {
    std::vector<RegReserva> libro(300000, reserva(240320, 240322, 1));
    libro[1] = reserva(0, 0, 0); // a free slot is not counted
    abreLibro(libro);
    EXPECT_EQ(w->CantReservas, 299999);
    EXPECT_EQ(w->Label6->text(), "299999");
    w->HScroll1->setValue(5);
    EXPECT_EQ(w->Label6->text(), "5/299999");
    w->HScroll1->setValue(0);
    EXPECT_EQ(w->Label6->text(), "299999");
}

TEST_F(Libro, LeeReservaMasAllaDelUltimoMuestraElUltimo) {
    abreLibro({reserva(240320, 240322, 1), reserva(240401, 240402, 2)});
    w->LeeReserva(7);
    EXPECT_EQ(w->ReservaMostrada, 2);
    EXPECT_EQ(w->Text1[0]->text(), "01/04/24");
    EXPECT_EQ(w->Text2[0]->text(), "2");
}

TEST_F(Libro, CasillaLibreNoMueveElCalendario) {
    RegReserva libre = reserva(0, 0, 0);
    libre.Importe = 99;
    abreLibro({reserva(240320, 240322, 1), libre});
    w->HScroll1->setValue(1);
    w->Command5[1]->click();
    w->Command5[1]->click(); // May to August shown
    w->HScroll1->setValue(2);
    EXPECT_EQ(w->Label1[0]->property("Tag").toString(), "05/24");
    EXPECT_EQ(w->Text1[0]->text(), "00/00/00");
    EXPECT_EQ(w->Text1[1]->text(), "00/00/00");
    EXPECT_EQ(w->Text1[2]->text(), "0");
    EXPECT_EQ(w->Text1[3]->text(), "     99.00"); // a freed slot keeps its old amount
    EXPECT_TRUE(elegidas().isEmpty());
    // The card keeps the customer shown before.
    EXPECT_EQ(w->Text2[0]->text(), "1");
}

TEST_F(Libro, MesDeInicioAntesYFinFueraDeLaVista) {
    // Three months before the first month shown: three steps back.
    abreLibro({reserva(231210, 231212, 1), reserva(240628, 240802, 2)});
    w->HScroll1->setValue(1);
    EXPECT_EQ(w->Label1[0]->property("Tag").toString(), "12/23");
    EXPECT_EQ(elegidas(), QStringList({"10/12/23", "11/12/23", "12/12/23"}));
    // Start in June, end in August: June becomes the last month shown, August is not: no day marked.
    w->HScroll1->setValue(2);
    EXPECT_EQ(w->Label1[3]->property("Tag").toString(), "06/24");
    EXPECT_TRUE(elegidas().isEmpty());
}

TEST_F(Libro, SiguienteReservaDelCliente) {
    std::vector<RegReserva> libro;
    for (int k = 1; k <= 9; ++k) libro.push_back(reserva(240401 + k, 240401 + k, k == 3 || k == 9 ? 2 : 1));
    abreLibro(libro);
    w->Text1[2]->setText("2");
    std::vector<int> vistas;
    for (int i = 0; i < 3; ++i) {
        w->Command13->click();
        vistas.push_back(w->ReservaMostrada);
        EXPECT_EQ(w->Text1[2]->text(), "2");
    }
    EXPECT_EQ(vistas, std::vector<int>({3, 9, 3}));
    EXPECT_TRUE(w->Command4->isHidden());
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_TRUE(mensajes.empty());
    // A customer with no reservation from the scan position on: green notice 2986.
    w->Text1[2]->setText("5");
    w->Command13->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, LeeDiccionario(2986, 1));
    EXPECT_EQ(mensajes[0].tipo, MensajeAviso);
    // No customer number: notice 2992.
    w->Text1[2]->setText("");
    w->Command13->click();
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[1].texto, LeeDiccionario(2992, 1));
}

TEST_F(Libro, CuentaDelDiaAlPasarElRaton) {
    fijaHoy(2024, 12, 1);
    abreLibro({reserva(250110, 250112, 1), reserva(250112, 250120, 2, 2), reserva(0, 0, 0)});
    const struct {
        int dia;
        QString texto;
    } casos[] = {{9, " "},
                 {10, "1 " + LeeDiccionario(3004, 1)},
                 {11, "1 " + LeeDiccionario(3004, 1)},
                 {12, "2 " + LeeDiccionario(3004, 1)},
                 {20, "1 " + LeeDiccionario(3004, 1)},
                 {21, " "}};
    for (const auto &c : casos) {
        QWidget *l = w->Label11[celda(c.dia, 1, 2025)];
        const double alto = twips(w->Label4).height();
        mueveSobre(l);
        EXPECT_EQ(w->Label4->text(), c.texto) << c.dia;
        EXPECT_FALSE(w->Label4->isHidden());
        EXPECT_NEAR(twips(w->Label4).top(), twips(l).top() - 1.1 * alto, 0.01);
        EXPECT_EQ(ajustes().TemaAyuda, "7");
    }
}

TEST_F(Libro, LineaDeProductoDeLaReservaNoRecalculaElImporte) {
    // Starts in March, ends in August: no day can be marked, so a product choice would empty the dates.
    RegReserva r = reserva(240320, 240815, 1, 2);
    r.Producto = 3;
    r.Importe = 123;
    abreLibro({r});
    // The operator chose a product line: the list keeps the focus while the bar and the buttons are used.
    QApplication::setActiveWindow(w);
    w->List1[1]->setFocus();
    ASSERT_TRUE(w->List1[1]->hasFocus());
    w->List1[1]->setCurrentRow(0);
    w->HScroll1->setValue(1);
    EXPECT_EQ(w->List1[1]->currentRow(), 1);
    EXPECT_EQ(w->Text1[0]->text(), "20/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "15/08/24");
    EXPECT_EQ(w->Text1[3]->text(), "    123.00");
    EXPECT_EQ(fondo(w->List1[1]), 0xFFFFFF);
}
