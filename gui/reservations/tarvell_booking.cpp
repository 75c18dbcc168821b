// The booking of the main window: new mode, modify mode, the approval, the product lists and the
// booking boxes.
#include "tarvell.h"
#include "shared/ajusta_fuente.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"
#include "products/compinfo.h"
#include "reservations/booking.h"
#include "shared/servicios.h"

#include <QStyle>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

using namespace tarvell;

// Puts the window in new-booking mode: it clears the day selection, the boxes and the list
// choices, and sets the day count to zero. It then shows the approve button and enables Command3
// and the customer box Text1[2]. Command4_Click reads an enabled Text1[2] as a new booking, so
// this enabling decides how the next approval is taken.
void VentanaTarvell::Command6_Click() {
    ajustes().TemaAyuda = "9";
    BorraSeleccion();
    for (auto *t : Text1) {
        t->setText("");
        ponColorFondo(t, Blanco);
    }
    for (auto *t : Text2) {
        t->setText("");
        ponColorFondo(t, Blanco);
    }
    DiaNaranja();
    for (auto *l : List1) {
        ponColorFondo(l, Blanco);
        l->clearSelection();
        l->setCurrentRow(-1);
    }
    CantDias = 0;
    Command4->show();
    Command3->setEnabled(true);
    Text1[2]->setEnabled(true);
}

// ---- Product lists and booking boxes ----

void VentanaTarvell::CargaRubros() {
    // Both lists and Productos are emptied together so that a list row always indexes the same
    // entry of Productos after the reload.
    for (auto *l : List1) l->clear();
    Productos = {};
    ventana<VentanaCompInfo>(); // holds DirMenu
    ListasProductos listas = ::CargaRubros(MascaraImporte);
    for (int i = 0; i < 2; ++i) {
        Productos[i] = std::move(listas.listas[i]);
        QStringList textos;
        textos.reserve(qsizetype(Productos[i].size()));
        for (const LineaProducto &p : Productos[i]) textos << p.texto;
        List1[i]->addItems(textos); // one insertion for the whole list, not one per line
        // Every line whole beside the vertical scroll bar: the font gives way to the widest line.
        QListWidget *l = List1[i];
        // The design font is stored only on the first load, so each reload shrinks from the
        // original font and not from one already shrunk.
        if (!l->property("fuenteDiseno").isValid()) l->setProperty("fuenteDiseno", l->font());
        // The room for the text is the width less both frames, the vertical scroll bar and a
        // 4-pixel margin; for example 300 − 2·2 − 16 − 4 = 276 pixels.
        const int ancho = l->width() - 2 * l->frameWidth() - l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l) - 4;
        l->setFont(fuenteQueCabe(l->property("fuenteDiseno").value<QFont>(), textos, ancho));
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Shows only the list of the checked type, with no line chosen.
    Option1_Click();
}

void VentanaTarvell::EligeTipo(int i) {
    Option1[i]->setChecked(true);
    Option1_Click();
}

void VentanaTarvell::Option1_Click() {
    // Option1[1] checked shows list 1, otherwise list 0; the other list is hidden. List1_Click,
    // camposReserva and Command4_Click find the active list by this visibility.
    const int elegida = Option1[1]->isChecked() ? 1 : 0;
    QListWidget *l = List1[elegida];
    l->show();
    l->clearSelection();
    l->setCurrentRow(-1);
    ponColorFondo(l, Blanco);
    List1[1 - elegida]->hide();
}

void VentanaTarvell::List1_Click(int i) {
    // A click on the hidden list does nothing, so Command4_Click can call this for both lists and
    // only the shown one acts.
    if (!visible(List1[i])) return;
    Text1[3]->setText("");
    ponColorFondo(List1[i], ColorElegido);
    // The calendar selection is taken before the amount is computed, since ImporteReserva uses
    // CantDias.
    Command10_Click();
    const int v = visible(List1[0]) ? 0 : 1;
    const QList<QListWidgetItem *> elegidos = List1[v]->selectedItems();
    if (elegidos.isEmpty()) return;
    const int fila = List1[v]->row(elegidos.first());
    // A row beyond Productos leaves the amount box empty.
    if (fila < 0 || fila >= int(Productos[v].size())) return;
    // The unit price is the line's own, never read back from its text.
    // The price as the line shows it, rounded to the amount mask.
    const float importe = ImporteReserva(CantDias, Productos[v][fila].precio, MascaraImporte);
    Text1[3]->setText(FormatoAncho(importe, MascaraImporte, 10));
}

void VentanaTarvell::muestraListo() {
    bool todas = true;
    for (auto *t : Text1) todas = todas && !t->text().isEmpty();
    // Label1[20] is the ready mark: it appears only when all seven Text1 boxes hold text and the
    // approve button is shown. Command4_Click does nothing without it.
    Label1[20]->setVisible(todas && visible(Command4));
}

void VentanaTarvell::Text1_Change(int i) {
    ponColorFondo(Text1[i], Text1[i]->text().isEmpty() ? Blanco : ColorElegido);
    muestraListo();
}

void VentanaTarvell::Text1_GotFocus(int i) {
    // An empty note box gets the default text Leyenda[5] when it takes the focus. Boxes from 2 up
    // select their text, so typing replaces it.
    if (i == 5 && Text1[5]->text().isEmpty()) Text1[5]->setText(Leyenda[5]);
    if (i >= 2) {
        ponColorFondo(Text1[i], ColorElegido);
        Text1[i]->selectAll();
    }
}

void VentanaTarvell::Text1_LostFocus(int i) {
    // Boxes 0 to 2 keep their selection; the others drop it and go back to the first character.
    if (i < 3) return;
    Text1[i]->deselect();
    Text1[i]->setCursorPosition(0);
}

void VentanaTarvell::Text2_Change(int i) {
    ponColorFondo(Text2[i], Text2[i]->text().isEmpty() ? Blanco : ColorElegido);
}

void VentanaTarvell::SSCheck1_Click() { ajustes().TemaAyuda = "10"; }

void VentanaTarvell::Command17_Click() {
    ajustes().TemaAyuda = "16";
    // Modify mode needs a customer number. Disabling Text1[2] is what marks the next approval as a
    // change, and the saved values let ApruebaCambios compare old with new.
    if (Text1[2]->text().isEmpty()) {
        muestraMensaje(texto(3013), MensajeAviso);
        return;
    }
    Command3->setEnabled(false);
    Text1[2]->setEnabled(false);
    Command4->show();
    for (int i = 0; i < 7; ++i) ValoresAnteriores[size_t(i)] = Text1[i]->text();
}

CamposReserva VentanaTarvell::camposReserva() const {
    CamposReserva c;
    for (int i = 0; i < 7; ++i) c.texto[size_t(i)] = Text1[i]->text();
    // Type 1 is the first option and 2 the second, the same coding LeeReserva reads back from
    // Reserva.Tipo.
    c.tipo = Option1[0]->isChecked() ? 1 : 2;
    QListWidget *lista = List1[visible(List1[0]) ? 0 : 1];
    const QList<QListWidgetItem *> elegidos = lista->selectedItems();
    if (!elegidos.isEmpty()) {
        c.renglon = elegidos.first()->text();
        // The product code is read from the first four characters of the chosen line.
        c.producto = int(Val(c.renglon.left(4)));
    }
    c.comprobante = SSCheck1[0]->isChecked();
    c.recibo = SSCheck1[1]->isChecked();
    c.cantDias = CantDias;
    return c;
}

TextosReserva VentanaTarvell::textosReserva() const {
    TextosReserva t;
    t.idioma = Idioma;
    t.capInicio = Label1[4]->text();
    t.capFin = Label1[5]->text();
    t.capCliente = Label1[6]->text();
    t.capImporte = Label1[7]->text();
    t.capSena = Label1[21]->text();
    t.capDireccion = Label1[10]->text();
    t.capLocalidad = Label1[11]->text();
    t.capTelefonos = Label1[13]->text();
    t.nombreTipo = {sinTeclaAcceso(Option1[0]->text()), sinTeclaAcceso(Option1[1]->text())}; // the names as typed
    for (int i = 0; i < 12; ++i) t.ficha[size_t(i)] = Text2[i]->text();
    t.hoy = Label7[0]->text();
    t.sangria = Sangria;
    t.mascaraImporte = MascaraImporte;
    t.simboloMoneda = SimboloMoneda;
    return t;
}

void VentanaTarvell::Command4_Click() {
    // Approval runs only with the ready mark shown and never while it is already running. A new
    // booking also needs Command3 enabled, which browsing and modify mode turn off.
    if (!visible(Label1[20]) || aprobando_) return;
    ajustes().TemaAyuda = "10";
    const bool nueva = Text1[2]->isEnabled();
    if (nueva && !Command3->isEnabled()) return;
    aprobando_ = true;
    struct Fin {
        bool &f;
        // The Fin destructor clears aprobando_ on every way out of the method, including an
        // exception.
        ~Fin() { f = false; }
    } fin{aprobando_};

    PasosAprobacion pasos;
    pasos.retomaSeleccion = [this] {
        // The product choice of both lists: it acts for the visible one.
        List1_Click(0);
        List1_Click(1);
        return camposReserva();
    };
    pasos.pregunta = [this](const QString &q, bool cambios) {
        OpcionesPregunta o;
        o.alerta = cambios;
        o.pare = cambios;
        return pide(q, "3", "NO", o);
    };
    pasos.escribeTexto = [](const QStringList &lineas) { EscribeTexto(lineas); };
    pasos.muestraListado = [] { return MuestraListado(EstadoVisor::Maximizada, QString()); };

    const ResultadoAprobacion r =
        nueva ? ApruebaNueva(camposReserva(), FechaHoy, textosReserva(), pasos)
              : ApruebaCambios(camposReserva(), ValoresAnteriores, ReservaMostrada, Reserva, textosReserva(), pasos);
    // A declined change hides the ready mark, so the operator has to edit a box before approving
    // again.
    if (r.declinada && !nueva) Label1[20]->hide();
    if (r.grabada) {
        // Only when a new slot was added do the slot count and the label change. After any saved
        // approval the window goes back to new mode.
        if (r.casilla.agregada) {
            CantCasillas = r.casilla.casillas;
            Label6->setText(QString::number(r.casilla.casillas));
        }
        Command6_Click();
    }
    if (r.aviso) {
        // Aviso, Advertencia and any other gravity map to the warning, caution and error message
        // kinds. The detail, when present, follows the text after one space.
        const TipoMensaje tipo = r.aviso.gravedad == Gravedad::Aviso         ? MensajeAviso
                                 : r.aviso.gravedad == Gravedad::Advertencia ? MensajeAdvertencia
                                                                             : MensajeError;
        muestraMensaje(texto(r.aviso.texto) + (r.aviso.detalle.isEmpty() ? QString() : " " + r.aviso.detalle), tipo);
    }
}
