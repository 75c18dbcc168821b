// The customer lookup's roads over a base of 32,700 customers.
#include "customers/busquedas.h"
#include "customers/tests/clientes_gui.h"
#include "platform/textfile.h"
#include "reservations/counters.h"
#include "shared/servicios.h"

namespace {
// Fixture over 32,700 customers, three of them set: 100 with phone 4555-1234, 200 named PANADERIA
// SUR with 05/12 in its seventh field, and 203 with 7791234567 in its eleventh. The numbers 32652
// and 32680, marked true, are where the tests below expect new customers.
class Busqueda : public PruebaClientes {
protected:
    // The main window's start-up date differs from the clock's today.
    QList<int> esperas;
    // The lookup's view of the main window: start-up date 01-02-26, the background QColor(0, 128,
    // 128), and a wait that records its seconds in esperas.
    const DesdePrincipal principal{"01-02-26", QColor(0, 128, 128), [this](int s) { esperas << s; }};
    ClienteBuscado busca(const QString &codigo) { return BuscaCliente(codigo, principal); }

    void SetUp() override {
        PruebaClientes::SetUp();
        escribeClientes(raiz, 32700, 32700,
                        {{100, cliente({"GUION", "", "", "", "4555-1234"})},
                         {200, cliente({"PANADERIA SUR", "Av. Sur 12", "", "", "", "", "05/12"})},
                         {203, cliente({"OTRA", "", "", "", "", "", "", "", "", "", "7791234567"})}},
                        {{32652, true}, {32680, true}});
    }
};
} // namespace

TEST_F(Busqueda, PorCodigo) {
    // The bounds of the code: 1 and 32700 pass, while 0, 32701 and an eleven-digit number fail
    // with a single error box.
    struct Caso {
        QString codigo;
        bool aprobado;
    } casos[] = {{"1", true}, {"32700", true}, {"0", false}, {"32701", false}, {"99999999999", false}};
    for (const Caso &c : casos) {
        cajas.clear();
        if (c.aprobado) enCliente([&](VentanaDatosCliente &v) { EXPECT_EQ(v.Text1[11]->text(), c.codigo); });
        else cancelaOpciones();
        const ClienteBuscado r = busca(c.codigo);
        EXPECT_EQ(r.aprobado, c.aprobado) << c.codigo.toStdString();
        if (c.aprobado) {
            EXPECT_EQ(r.numero, c.codigo.toInt());
            ASSERT_EQ(r.campos.size(), 12);
            EXPECT_EQ(r.campos[0], clienteGenerado(c.codigo.toInt()).campos[0].trimmed());
            EXPECT_EQ(r.campos[11], c.codigo);
        } else {
            EXPECT_EQ(cajas, QStringList{QString::fromUtf8("Ingreso erróneo. Pruebe de nuevo!")});
        }
    }
    // From the options: the code row, then a cancel in the customer window brings the options back.
    elige(OpcClien::Codigo, "7");
    enCliente({}, false);
    cancelaOpciones();
    EXPECT_FALSE(busca("").aprobado);
    // Each approved code shows the customer window once, and each refused code opens the options,
    // cancelled here. The three refused codes and the elige give four options showings; the
    // cancelled customer window then brings a fifth.
    EXPECT_EQ(ventanas, (QStringList{"DatosCliente", "DatosCliente", "OpcClien", "OpcClien", "OpcClien", "OpcClien",
                                     "DatosCliente", "OpcClien"}));
}

TEST_F(Busqueda, OpcionesConElColorDeLaPrincipalYUnSegundoDespues) {
    QColor visto;
    // The options window is checked from inside its showing: its background, and that no wait has
    // run yet.
    pasos.push_back([&](QDialog *d) {
        visto = d->palette().color(QPalette::Window);
        EXPECT_TRUE(esperas.isEmpty()); // the wait follows the window
        qobject_cast<OpcClien *>(d)->Text1[OpcClien::Codigo]->setText("7");
        qobject_cast<OpcClien *>(d)->Command1[OpcClien::Codigo]->click();
    });
    enCliente({}, false); // cancelled: back to the options
    cancelaOpciones();
    EXPECT_FALSE(busca("").aprobado);
    EXPECT_EQ(visto, principal.fondo);
    // Two options showings, one before the cancelled customer window and one after, each followed
    // by a one-second wait.
    EXPECT_EQ(esperas, (QList<int>{1, 1})); // after each showing, the cancelled one too
    // A direct lookup by code shows no options and does not wait.
    esperas.clear();
    enCliente({});
    EXPECT_EQ(busca("7").numero, 7);
    EXPECT_TRUE(esperas.isEmpty());
}

TEST_F(Busqueda, PorTelefonoYAltaDelTelefonoNuevo) {
    // The phone text 1234 finds customer 100, whose phone is 4555-1234.
    elige(OpcClien::Telefono, "1234");
    enCliente([](VentanaDatosCliente &v) { EXPECT_EQ(v.Text1[4]->text(), "4555-1234"); });
    EXPECT_EQ(busca("").numero, 100);

    // An unknown phone: the question, then a new customer at the first free number with that phone.
    const float cuenta = 32650;
    // The counter file holds 32650 as a 4-byte float, and the new customer is expected at 32652.
    raiz.escribe("c/kev/constant.dat", QByteArray(reinterpret_cast<const char *>(&cuenta), 4));
    elige(OpcClien::Telefono, "4777-0000");
    QString pregunta;
    pasos.push_back([&](QDialog *d) {
        auto *p = qobject_cast<VentanaPregunta *>(d);
        ASSERT_TRUE(p);
        pregunta = p->Text1->toPlainText();
        EXPECT_EQ(p->Text2->text(), "S");
        p->acepta();
    });
    enCliente([](VentanaDatosCliente &v) {
        EXPECT_EQ(v.Text1[11]->text(), "32652");
        EXPECT_EQ(v.Text1[4]->text(), "4777-0000");
        // The entry date is the clock's today, not the start-up date 01-02-26.
        EXPECT_EQ(v.Text1[9]->text(), "15-03-2026");
        EXPECT_TRUE(v.Command7->isHidden());
        v.Text1[0]->setText("nuevo cliente");
    });
    const ClienteBuscado r = busca("");
    EXPECT_TRUE(pregunta.contains(QString::fromUtf8("¿Da de ALTA al telefono: 4777-0000?  [S/N]")));
    EXPECT_EQ(r.numero, 32652);
    // The typed name is stored in capitals, and the counter moves to the new number.
    EXPECT_EQ(LeeClienteBloqueado(32652).campos[0].trimmed(), "NUEVO CLIENTE");
    EXPECT_EQ(LeeContadores(), 32652);

    // The next new customer from the options row gets no stale phone.
    elige(OpcClien::Alta, "");
    enCliente([](VentanaDatosCliente &v) {
        EXPECT_EQ(v.Text1[11]->text(), "32680");
        EXPECT_EQ(v.Text1[4]->text(), "");
    }, false);
    cancelaOpciones();
    EXPECT_FALSE(busca("").aprobado);
}

TEST_F(Busqueda, AltaEnElPrimerNumeroLibreEscribeLosTresArchivos) {
    // Customers up to 32651 with the counter at 32650: the new customer takes 32652, and the first
    // of the two messages starts "Restan: 49 Clientes".
    escribeClientes(raiz, 32651, 32650);
    elige(OpcClien::Alta, "");
    enCliente([](VentanaDatosCliente &v) {
        v.Text1[0]->setText("ana gomez");
        v.Text1[4]->setText("4321-9876");
    });
    const ClienteBuscado r = busca("");
    EXPECT_EQ(r.numero, 32652);
    EXPECT_EQ(mensajes.size(), 2);
    EXPECT_TRUE(mensajes[0].startsWith("Restan: 49 Clientes")) << mensajes[0].toStdString();
    EXPECT_EQ(LeeContadores(), 32652);
    RegCliente esperado = cliente({"ANA GOMEZ", "", "", "", "4321-9876", "", "", "", "", "15-03-2026", ""});
    // The record is read from byte 32651 × 275 of clientes.d2, the slot of customer 32652;
    // telefono.d2 is read the same way with 25-byte slots.
    EXPECT_EQ(raiz.lee("c/kev/clientes.d2").mid(32651 * 275), esperado.codifica());
    float uno = 1, numero = 32652;
    // nuevclie.d2 holds a float 1, 25 zero bytes, the new number as a float and the phone padded
    // to 25 characters.
    EXPECT_EQ(raiz.lee("c/kev/nuevclie.d2"), QByteArray(reinterpret_cast<char *>(&uno), 4) + QByteArray(25, '\0') +
                                                 QByteArray(reinterpret_cast<char *>(&numero), 4) +
                                                 QByteArray("4321-9876").leftJustified(25, ' '));
    EXPECT_EQ(raiz.lee("c/kev/telefono.d2").mid(32651 * 25), QByteArray("4321-9876").leftJustified(25, ' '));
}

TEST_F(Busqueda, LetrasYCodigoDeBarras) {
    elige(OpcClien::Letras, "PAN");
    pasos.push_back([](QDialog *d) {
        auto *s = qobject_cast<SelecCli *>(d);
        ASSERT_TRUE(s);
        // Five lines: the match, a blank, the count and two blanks; the match is preselected.
        ASSERT_EQ(s->List1->count(), 5);
        EXPECT_TRUE(s->List1->item(0)->isSelected());
        EXPECT_EQ(s->List1->item(2)->text(), "Coinciden:  1 clientes.");
        s->Command1->click();
    });
    enCliente({});
    EXPECT_EQ(busca("").numero, 200);

    // A barcode leads straight to customer 203 with no selection window.
    elige(OpcClien::Letras, "7791234567");
    enCliente({});
    EXPECT_EQ(busca("").numero, 203);

    elige(OpcClien::Letras, "QQQ");
    pasos.push_back([](QDialog *) {}); // hides itself: no match
    cancelaOpciones();
    EXPECT_FALSE(busca("").aprobado);
    // The only box is the no-match text SelecCli put in Command1Tag, followed by the retry prompt.
    EXPECT_EQ(cajas, QStringList{"No hay coincidencias. Pruebe de nuevo!"});
}

TEST_F(Busqueda, CumpleaniosYMaestro) {
    elige(OpcClien::Cumpleanios, "05/12");
    pasos.push_back([this](QDialog *d) {
        auto *s = qobject_cast<SelecCli *>(d);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->List1->item(0)->text(), texto(1694) + " 05/12");
        EXPECT_EQ(s->List1->item(2)->text(), texto(251) + " 01-02-26"); // the start-up date
        s->List1->clearSelection();
        // A heading row has no code and is refused with texto(1441); the row of customer 200 is
        // then chosen.
        s->List1->item(0)->setSelected(true); // a heading: refused
        s->Command1->click();
        EXPECT_EQ(cajas.last(), texto(1441));
        for (int i = 0; i < s->List1->count(); ++i)
            if (s->List1->item(i)->text().startsWith("  200 ")) {
                s->List1->clearSelection();
                s->List1->item(i)->setSelected(true);
            }
        s->Command1->click();
    });
    enCliente({});
    EXPECT_EQ(busca("").numero, 200);

    elige(OpcClien::Maestro, "Z");
    const ClienteBuscado r = busca("");
    EXPECT_FALSE(r.aprobado); // a listing: no customer to copy
    // The written exchange file must equal ListadoMaestro for 'Z' over 32,700 customers, saved
    // with grabaLineas.
    EXPECT_EQ(leeRutaHost(ArchivoIntercambio("texto")), [] {
        grabaLineas("esperado", ListadoMaestro('Z', 32700, 1));
        return leeArchivo("esperado");
    }());
    EXPECT_EQ(mensajes, QStringList{texto(3114)}); // the viewer stand-in does not start
}
