// The customer window's load step, as the start-up of the reservation program touches it.
#include "base/geometry.h"
#include "customers/datoscliente.h"
#include "shared/dictionary.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TEST(DatosCliente, CargaCaptionsYCentrada) {
    RaizTemporal raiz;
    Pantalla::fija(QSizeF(15360, 11520));
    ajustes();
    VentanaDatosCliente &c = ventana<VentanaDatosCliente>();
    EXPECT_EQ(c.windowTitle(), LeeDiccionario(2420, 1));
    EXPECT_EQ(c.Label1[0]->text(), LeeDiccionario(2421, 1));
    EXPECT_EQ(c.Label1[5]->text(), LeeDiccionario(2459, 1));
    EXPECT_EQ(c.Label1[11]->text(), LeeDiccionario(2431, 1));
    EXPECT_EQ(c.Command1->text(), LeeDiccionario(1928, 1));
    EXPECT_EQ(c.Command7->text(), LeeDiccionario(2212, 1));
    // Centred at its design size: not scaled.
    EXPECT_NEAR(twips(&c).width(), 6930, 0.5);
    EXPECT_NEAR(twips(&c).left(), (15360 - 6930) / 2.0, 0.5);
    EXPECT_EQ(limiteTecleo(c.Text1[0]), 25);
    EXPECT_EQ(c.findChild<QLineEdit *>("Text1_11"), c.Text1[11]);
    Ventanas::descartaTodas();
    Pantalla::fija({});
}
