// The booking driven as an operator: new bookings, modify mode, the commands and the backup.
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "customers/opcclien.h"
#include "customers/seleccli.h"
#include "products/fichprod.h"
#include "reservations/booking.h"
#include "shared/servicios.h"
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "tarvell_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

#include <limits>

namespace {
// Builds one fixed-length customer record: LargoRegistroCliente spaces, the name written in
// Latin-1 from offset 0 and the address from offset 25.
QByteArray cliente(const QString &nombre, const QString &direccion) {
    QByteArray r(LargoRegistroCliente, ' ');
    r.replace(0, nombre.size(), nombre.toLatin1());
    r.replace(25, direccion.size(), direccion.toLatin1());
    return r;
}
// Dictionary entry n, read as LeeDiccionario(n, 1); the expected texts come from here, so the
// tests follow the dictionary rather than fixed strings.
QString T(int n) { return LeeDiccionario(n, 1); }
} // namespace

// Booking fixture: two customers, a three-product menu, and helpers that act on the window through
// mouse and key events, as an operator would.
class Reservar : public TarvellPrueba {
protected:
    VentanaTarvell *w = nullptr;
    void SetUp() override {
        TarvellPrueba::SetUp();
        // Customer 1 is JUAN PEREZ and customer 2 is ANA GOMEZ; the "1" typed into box 2 later
        // refers to the first record.
        raiz.escribe("c/kev/clientes.d2", cliente("JUAN PEREZ", "SAN MARTIN 120") + cliente("ANA GOMEZ", "MITRE 5"));
        grabaValores("tlaf.dat", {0, 1});
        // Code 1 PIZZA is in rubro 1 at 12.5. Codes 2 SUITE at 80 and 3 DOBLE at 50 are in rubro
        // 2. So list 0 shows one line and list 1 shows two, and the product count is 3.
        grabaMenu({{1, producto("PIZZA", 1, 12.5f)}, {2, producto("SUITE", 2, 80)}, {3, producto("DOBLE", 2, 50)}}, 3);
    }
    // With no slots, reservas.dat is not written, so libro() starts empty (size 0).
    VentanaTarvell &abreCon(const std::vector<RegReserva> &casillas) {
        if (!casillas.empty()) grabaLibro(int(casillas.size()), casillas);
        w = &abreSinClave();
        return *w;
    }
    void clic(QWidget *c) { QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center()); }
    // CeldaDeFecha maps the date to its cell in the calendar's current columns; clicking it
    // toggles that day's selection.
    void eligeDia(int d, int m, int a) { clic(w->Label11[CeldaDeFecha(w->Columnas, d, m, a)]); }
    void eligeLinea(int lista, int fila) {
        QListWidget *l = w->List1[lista];
        // The list's viewport is clicked once, then the row is clicked at the centre of its item
        // rectangle.
        clic(l->viewport());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(fila)).center());
    }
    void escribe(int caja, const QString &t) {
        // The box is cleared first and then typed key by key, so its edit handlers see the same
        // keystrokes as from the keyboard.
        w->Text1[caja]->clear();
        QTest::keyClicks(w->Text1[caja], t);
    }
    QByteArray libro() const { return raiz.lee("c/kev/reservas.dat"); }
    // Slot k starts at byte k * LargoRegReserva because record 1 is the header. With 86-byte
    // records, slot 1 is mid(86) and slot 2 is mid(172).
    RegReserva casilla(int k) const { return decodificaReserva(libro().mid(k * LargoRegReserva, LargoRegReserva)); }
    // New mode: the approval button is shown, Command3 is enabled and the customer box (Text1[2])
    // is editable; modify mode disables the last two.
    bool modoNuevo() const { return !w->Command4->isHidden() && w->Command3->isEnabled() && w->Text1[2]->isEnabled(); }

    // 20 to 22 March, the second type's SUITE at 80, customer 1, deposit 50, note, room 12.
    void llenaReserva() {
        // The three clicked days form one run: dates 20/03/24 to 22/03/24, three days.
        eligeDia(20, 3, 2024);
        eligeDia(21, 3, 2024);
        eligeDia(22, 3, 2024);
        clic(w->Option1[1]);
        // The first line of list 1 is SUITE (code 2, price 80), so the amount box becomes 3 x 80 =
        // 240.
        eligeLinea(1, 0);
        escribe(2, "1");
        escribe(4, "50");
        escribe(5, "Cuna");
        escribe(6, "12");
    }
};

TEST_F(Reservar, RecorridoDeUnaReservaNueva) {
    abreCon({});
    ASSERT_EQ(libro().size(), 0);
    llenaReserva();
    EXPECT_EQ(w->Text1[0]->text(), "20/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "22/03/24");
    EXPECT_EQ(w->Text1[3]->text(), "    240.00"); // 3 days x 80
    ASSERT_FALSE(w->Label1[20]->isHidden());       // ready
    escribe(3, "1");                               // a typed amount is replaced at the approval

    // The prompt hook pops answers from the front of respuestas; "NO" declines the first approval.
    respuestas.push_back("NO");
    clic(w->Command4);
    ASSERT_EQ(preguntas.size(), 1u);
    // The question allows at most 3 characters, defaults to NO, is not an alert, and opens with
    // the uppercased entry 2971 and a blank line.
    EXPECT_EQ(preguntas[0].maximo, "3");
    EXPECT_EQ(preguntas[0].defecto, "NO");
    EXPECT_FALSE(preguntas[0].opciones.alerta);
    EXPECT_TRUE(preguntas[0].pregunta.startsWith(Mayusculas(T(2971)) + "\r\n\r\n"));
    EXPECT_EQ(libro().size(), 0); // declined: nothing written
    EXPECT_TRUE(mensajes.empty());

    respuestas.push_back("SI");
    clic(w->Command4);
    // 172 bytes means two 86-byte records: the header and slot 1.
    ASSERT_EQ(libro().size(), 172); // header and slot 1
    RegReserva esperada;
    esperada.FechaIni = 240320;
    esperada.FechaFin = 240322;
    esperada.Cliente = 1;
    // 240 and not the typed 1: the approval sets the amount again from 3 days x 80.
    esperada.Importe = 240;
    esperada.Sena = 50;
    esperada.Tipo = 2;
    // Tipo and Producto are both 2: the second type option and SUITE's code.
    esperada.Producto = 2;
    esperada.Nota = "Cuna";
    esperada.HabMesa = 12;
    EXPECT_EQ(libro().mid(86), codificaReserva(esperada));
    // The header's first float is the slot count, now 1.
    EXPECT_FLOAT_EQ(leeSimple(libro().constData()), 1);
    EXPECT_EQ(w->Label6->text(), "1");
    EXPECT_TRUE(mensajes.empty());
    // Back in new mode; type and document boxes keep their settings.
    EXPECT_TRUE(modoNuevo());
    for (auto *t : w->Text1) EXPECT_TRUE(t->text().isEmpty());
    EXPECT_EQ(w->CantDias, 0);
    EXPECT_TRUE(w->Option1[1]->isChecked());
    // No voucher was checked, so the exchange file texto is left empty.
    EXPECT_EQ(raiz.lee("c/kev/texto"), ""); // no document: texto emptied
}

TEST_F(Reservar, ReusaLaCasillaLibreMasBajaYElVisorQueNoArrancaNoPierdeNada) {
    // Three slots with slot 2 free (zero dates). The header count is 3 while Label6 reads 2.
    abreCon({reserva(240301, 240302, 2), reserva(0, 0, 0), reserva(240305, 240306, 2)});
    ASSERT_EQ(w->Label6->text(), "2");
    llenaReserva();
    // Checking the voucher box writes the voucher to texto. The viewer failing to start gives one
    // error message, and the booking is still stored.
    clic(w->SSCheck1[0]); // the voucher: the viewer cannot start here
    respuestas.push_back("SI");
    clic(w->Command4);
    // The new booking goes into slot 2, the lowest free slot. The file stays at header plus three
    // records.
    EXPECT_FLOAT_EQ(casilla(2).FechaIni, 240320);
    EXPECT_EQ(casilla(2).Comprobante, 1);
    EXPECT_EQ(libro().size(), 4 * LargoRegReserva);
    EXPECT_EQ(w->Label6->text(), "2"); // a reused slot leaves the label
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, T(TextoVisorNoIniciado));
    EXPECT_EQ(mensajes[0].tipo, MensajeError);
    // texto holds the voucher.
    QStringList texto = QString::fromLatin1(leeRutaHost(ArchivoIntercambio("texto"))).split("\r\n");
    // The final CRLF leaves an empty last piece after the split; it is dropped before the 34 lines
    // are counted.
    if (!texto.isEmpty() && texto.last().isEmpty()) texto.removeLast();
    ASSERT_EQ(texto.size(), 34);
    EXPECT_TRUE(texto[2].endsWith(Mayusculas(T(2977)) + " " + Mayusculas(w->Option1[1]->text())));
}

TEST_F(Reservar, ControlesAntesDeGuardar) {
    abreCon({});
    struct Caso {
        const char *nombre;
        std::function<void()> prepara;
        int texto;
        TipoMensaje tipo;
    } casos[] = {
        {"dates typed in the past", [&] { escribe(0, "01/03/24"); escribe(1, "02/03/24"); }, 3000, MensajeAdvertencia},
        {"no day selected in the calendar", [&] { escribe(0, "20/04/24"); escribe(1, "22/04/24"); }, 2974,
         MensajeAdvertencia},
        {"fewer than six boxes",
         [&] { escribe(0, "20/04/24"); escribe(1, "22/04/24"); escribe(3, ""); escribe(4, ""); w->Label1[20]->show(); },
         2973, MensajeAviso},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Command6_Click resets the form before each case, so one case's boxes and frame do not
        // carry into the next.
        w->Command6_Click();
        mensajes.clear();
        escribe(2, "1");
        escribe(3, "10");
        escribe(4, "0");
        escribe(5, "x");
        escribe(6, "1");
        // The first two cases type dates without clicking the calendar. The third empties boxes 3
        // and 4 and shows the ready frame (Label1[20]) by hand.
        c.prepara();
        respuestas.push_back("SI");
        clic(w->Command4);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].texto, T(c.texto));
        EXPECT_EQ(mensajes[0].tipo, c.tipo);
        EXPECT_EQ(libro().size(), 0);
        // A refused check may return before the question is asked, leaving the queued "SI" unused
        // for the next case.
        respuestas.clear();
    }
    // Without the ready frame the approval does nothing.
    w->Command6_Click();
    preguntas.clear();
    clic(w->Command4);
    EXPECT_TRUE(preguntas.empty());
}

TEST_F(Reservar, ModoDeCambios) {
    abreCon({reserva(240320, 240322, 1), reserva(240401, 240402, 2)});
    // Nothing shown since start-up: refused, record 1 untouched.
    escribe(2, "1");
    // Command17 enters modify mode, disabling the customer box even with no slot shown. The
    // following approval is refused with entry 3013.
    clic(w->Command17);
    EXPECT_FALSE(w->Text1[2]->isEnabled());
    for (int i : {0, 1, 3, 4, 5, 6}) escribe(i, i < 2 ? "20/03/24" : "1");
    const QByteArray antes = libro();
    clic(w->Command4);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, T(3013));
    EXPECT_EQ(mensajes[0].tipo, MensajeAdvertencia);
    EXPECT_EQ(libro(), antes);

    // Show slot 2, edit it, change the room.
    mensajes.clear();
    // The scroll bar selects slot 2; Command17 then loads it for editing.
    w->HScroll1->setValue(2);
    clic(w->Command17);
    EXPECT_FALSE(w->Command4->isHidden());
    EXPECT_FALSE(w->Command3->isEnabled());
    escribe(6, "7");
    respuestas.push_back("NO");
    clic(w->Command4);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_TRUE(preguntas[0].opciones.alerta);
    EXPECT_TRUE(preguntas[0].opciones.pare);
    EXPECT_EQ(preguntas[0].pregunta,
              T(3014) + " " + T(1784) + "\r\n\r\n     0 => 7\r\n\r\n" + T(1825));
    EXPECT_TRUE(w->Label1[20]->isHidden()); // declined: modify mode stays, frame hidden
    EXPECT_FALSE(w->Text1[2]->isEnabled());
    EXPECT_EQ(libro(), antes);

    escribe(6, "8");
    respuestas.push_back("SI");
    clic(w->Command4);
    EXPECT_FLOAT_EQ(casilla(2).HabMesa, 8);
    // Only the room changes; the slot keeps its own dates.
    EXPECT_FLOAT_EQ(casilla(2).FechaIni, 240401);
    EXPECT_TRUE(modoNuevo());

    // Another station freed the slot after it was shown: refused.
    w->HScroll1->setValue(1);
    clic(w->Command17);
    // Frees slot 1 from outside the window, matching its dates and customer, after it was loaded.
    // The approval then finds the slot changed, and the free slot is not rewritten.
    ASSERT_TRUE(LiberaCasilla(1, 240320, 240322, 1));
    escribe(6, "9");
    respuestas.push_back("SI");
    mensajes.clear();
    clic(w->Command4);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, T(TextoReservaCambiada));
    EXPECT_TRUE(casilla(1).libre());
    EXPECT_FLOAT_EQ(casilla(1).HabMesa, 0);
}

TEST_F(Reservar, ElImporteEsElPrecioQueMuestraLaLinea) {
    grabaMenu({{1, producto("PIZZA", 1, 12.345f)}}, 1);
    abreCon({});
    clic(w->Option1[0]);
    eligeDia(20, 3, 2024);
    eligeDia(21, 3, 2024);
    eligeDia(22, 3, 2024);
    eligeLinea(0, 0);
    // The list shows 12.345 rounded to 12.35. The amount is 3 x 12.35 = 37.05, the displayed price
    // times the days, not 3 x 12.345 = 37.035.
    EXPECT_TRUE(w->List1[0]->item(0)->text().endsWith("   12.35"));
    EXPECT_EQ(w->Text1[3]->text(), "     37.05");
}

// A damaged product count hides no product: the lists show the whole menu at the start and each time
// they are filled again, here on the return from the product window.
TEST_F(Reservar, CuentaDeProductosDanadaNoVaciaLasListas) {
    // The third float of constant.dat is the product count (see grabaMenu); NaN is written before
    // start-up.
    grabaValores("constant.dat", {0, 0, std::numeric_limits<float>::quiet_NaN()});
    abreCon({});
    // The first four characters of a line are its right-aligned product code.
    auto lineas = [this](int lista) {
        QStringList l;
        for (int i = 0; i < w->List1[lista]->count(); ++i) l << w->List1[lista]->item(i)->text().left(4);
        return l;
    };
    EXPECT_EQ(lineas(0), QStringList{"   1"});
    EXPECT_EQ(lineas(1), (QStringList{"   2", "   3"}));
    // Each modal product window is shown and closed through its Command1; on return the window
    // fills the lists again.
    fijaManejadorModal([](QDialog *d) -> int {
        d->show();
        if (auto *f = qobject_cast<VentanaFichProd *>(d)) f->Command1->click();
        return 0;
    });
    // Negative, fractional, zero, negative zero, and 2 (below the three products); each is
    // rewritten before Command14 opens the product window.
    for (float cuenta : {-1.0f, 0.4f, 0.0f, -0.0f, 2.0f}) {
        grabaValores("constant.dat", {0, 0, cuenta});
        clic(w->Command14);
        EXPECT_EQ(lineas(0), QStringList{"   1"}) << cuenta;
        EXPECT_EQ(lineas(1), (QStringList{"   2", "   3"})) << cuenta;
    }
    fijaManejadorModal({});
    EXPECT_EQ(leeValor("constant.dat", 3), 2.0f); // read, not rewritten
}

TEST_F(Reservar, CopiaDeSeguridad) {
    abreCon({reserva(240320, 240322, 1)});
    raiz.escribe("c/kev/rub_men2.dat", "r");
    QDir(raiz.host("c")).mkpath("copia");
    // c/datos becomes a link to the data folder, so "C:\Datos" reaches the same files by another
    // path.
    ASSERT_EQ(::symlink(raiz.host("c/kev").toLocal8Bit().constData(), raiz.host("c/datos").toLocal8Bit().constData()), 0);
    QStringList pedidos;
    QString respuesta;
    // The folder picker records where it started and returns respuesta; an empty answer acts as a
    // cancel.
    VentanaTarvell::directorio = [&](const QString &indicacion, const QString &inicio) {
        pedidos << inicio;
        EXPECT_EQ(indicacion, T(3018) + "\r\n");
        return respuesta;
    };
    // Restores the picker hook when the test ends, also when an ASSERT leaves early.
    struct Reinicia {
        ~Reinicia() { VentanaTarvell::directorio = {}; }
    } reinicia;

    // First use, cancelled: ubbacres.dat created empty, nothing copied.
    clic(w->Command18);
    EXPECT_EQ(ajustes().TemaAyuda, "17");
    // With no ubbacres.dat yet, the picker starts at an empty path.
    EXPECT_EQ(pedidos, QStringList{""});
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/ubbacres.dat")));
    EXPECT_EQ(raiz.lee("c/kev/ubbacres.dat"), "");
    EXPECT_TRUE(mensajes.empty());

    // The data folder by another spelling or through a link: yellow, nothing written.
    for (const char *mismo : {"c:\\KEV", "C:\\Datos"}) {
        mensajes.clear();
        respuesta = mismo;
        clic(w->Command18);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].texto, T(66));
        EXPECT_EQ(mensajes[0].tipo, MensajeAdvertencia);
        EXPECT_EQ(raiz.lee("c/kev/ubbacres.dat"), "");
    }

    // A copy that fails (no menu.dat here... it is created at start-up; remove rub_men2.dat): red, named.
    QFile::remove(raiz.host("c/kev/rub_men2.dat"));
    mensajes.clear();
    respuesta = "C:\\Copia";
    clic(w->Command18);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, T(TextoCopiaFallida) + " rub_men2.dat");
    EXPECT_EQ(mensajes[0].tipo, MensajeError);

    // All three: green, and the picker opens there next time.
    raiz.escribe("c/kev/rub_men2.dat", "r");
    mensajes.clear();
    clic(w->Command18);
    // The picker now starts at C:\Copia, the folder chosen in the failed attempt.
    EXPECT_EQ(pedidos.last(), "C:\\Copia");
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, T(3019) + " C:\\Copia");
    EXPECT_EQ(mensajes[0].tipo, MensajeAviso);
    // C:\Copia maps to c/copia under the temporary root, so the copied book can be compared byte
    // for byte.
    EXPECT_EQ(raiz.lee("c/copia/reservas.dat"), libro());
    EXPECT_EQ(raiz.lee("c/kev/ubbacres.dat"), "C:\\Copia\r\n");
}

TEST_F(Reservar, CalculadoraYEtiquetaFlotanteSinAmpersand) {
    abreCon({});
    clic(w->Command15);
    clic(w->Command15);
    EXPECT_EQ(raiz.lee("c/kev/calc_est.dat"), QByteArray(" 1 \r\n"));
    mueveSobre(w->Command6);
    // Hovering Command6 puts entry 2990 in the floating label Label4 with its access-key
    // ampersands removed.
    EXPECT_EQ(w->Label4->text(), sinTeclaAcceso(T(2990)));
    EXPECT_FALSE(w->Label4->text().contains('&'));
    // A single & is dropped and a doubled && becomes one &.
    EXPECT_EQ(sinTeclaAcceso("&Aprueba && Sigue"), "Aprueba & Sigue");
}

TEST_F(Reservar, CabecerasYBannerCabenEnSusEtiquetas) {
    abreCon({});
    // Each of the 28 header labels and each banner line must fit its label's content width in the
    // label's own font.
    for (int k = 0; k < 28; ++k) {
        const QFontMetrics m(w->Label3[k]->font());
        EXPECT_LE(m.horizontalAdvance(w->Label3[k]->text()), w->Label3[k]->contentsRect().width()) << k;
    }
    const QFontMetrics m(w->Label8->font());
    for (const QString &linea : w->Label8->text().split('\n'))
        EXPECT_LE(m.horizontalAdvance(linea), w->Label8->contentsRect().width()) << linea.toStdString();
    EXPECT_TRUE(w->Label8->text().contains(datosEmpresa().LineasEmpresa.value(0)));
}

TEST_F(Reservar, BotonClienteConLaFechaDeArranqueYElColorDeLaVentana) {
    abreCon({});
    // The clock moves after start-up; the customer list still shows 15-03-24, the start-up date.
    fijaHoy(2024, 3, 20); // the clock has moved on since the start-up
    QList<int> esperas;
    // Records each requested pause instead of waiting; two pauses of 1 are expected.
    VentanaTarvell::espera = [&](int s) { esperas << s; };
    QList<QColor> colores;
    QString fechaLista;
    int paso = 0;
    fijaManejadorModal([&](QDialog *d) -> int {
        d->show();
        // Pending events run before the dialog's palette and boxes are read.
        QCoreApplication::processEvents();
        if (auto *o = qobject_cast<OpcClien *>(d)) {
            colores << o->palette().color(QPalette::Window);
            // The first options dialog enters a birthday and opens the customer list; the second
            // closes through Command2.
            if (paso++ == 0) {
                o->Text1[OpcClien::Cumpleanios]->setText("05/12");
                o->Command1[OpcClien::Cumpleanios]->click();
            } else {
                o->Command2->click();
            }
        } else if (auto *s = qobject_cast<SelecCli *>(d)) {
            fechaLista = s->List1->item(2)->text();
            s->Command2->click();
        }
        // A dialog left visible after the handler fails the test and is hidden, so later tests do
        // not see it.
        if (d->isVisible()) {
            ADD_FAILURE() << "still open: " << d->objectName().toStdString();
            d->hide();
        }
        return 0;
    });
    clic(w->Command3);
    fijaManejadorModal({});
    EXPECT_EQ(fechaLista, T(251) + " 15-03-24");
    EXPECT_EQ(colores, (QList<QColor>{colorDe(fondo(w)), colorDe(fondo(w))}));
    EXPECT_EQ(esperas, (QList<int>{1, 1}));
}
