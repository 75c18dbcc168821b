#include "tarvell.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "customers/clientes.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"
#include "reservations/reservationbook.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

using namespace tarvell;

// ---- Reservation book ----

void VentanaTarvell::Cant_Reservas() {
    const CuentaReservas c = ::Cant_Reservas();
    CantCasillas = c.casillas;
    // Counted in full: a book of more than 32,767 live slots shows its true number.
    CantReservas = c.vivas;
    Label6->setText(QString::number(CantReservas));
}

void VentanaTarvell::HScroll1_Change() {
    ajustes().TemaAyuda = "14";
    const int v = HScroll1->value();
    try {
        if (v > CantCasillas || v <= 0) {
            Command6_Click();
            Label6->setText(QString::number(CantReservas));
        } else {
            Command4->hide();
            Command3->setEnabled(false);
            BorraSeleccion();
            LeeReserva(v);
            Label6->setText(QString("%1/%2").arg(v).arg(CantReservas));
        }
    } catch (const ErrorSistema &) {
        // A reservation book that cannot be read shows nothing new.
    }
    ajustes().TemaAyuda = "14";
}

void VentanaTarvell::LeeReserva(int k) {
    BorraSeleccion();
    const LecturaReserva l = ::LeeReserva(k);
    CantCasillas = l.casillas;
    if (l.casillas <= 0) {
        Label1[20]->hide();
        return;
    }
    {
        // The bar's own value may lie beyond the new maximum: clamping it is no browse step.
        const QSignalBlocker sinCambio(HScroll1);
        HScroll1->setMaximum(l.casillas + 1);
    }
    ReservaMostrada = l.casilla;
    Reserva = l.reserva;
    // The start month into view, a month at a time as the month buttons move it. A start date that
    // is no real date moves nothing.
    if (l.fechaValida) {
        if (const auto paso = MuevePrimerMes(PrimerMes, PrimerAnio, Reserva.FechaIni)) {
            for (int n = 0; n < -paso->pasos; ++n) Command5_Click(0);
            for (int n = 0; n < paso->pasos; ++n) Command5_Click(1);
        }
    }
    Text1[0]->setText(l.fechaIni);
    Text1[1]->setText(l.fechaFin);
    Text1[2]->setText(QString::number(l.cliente));
    if (l.cliente > 0) {
        const QStringList ficha = LeeClienteBloqueado(l.cliente).lista();
        for (int i = 0; i < 11; ++i) Text2[i + 1]->setText(ficha.value(i));
        Text2[0]->setText(QString::number(l.cliente));
    }
    Text1[3]->setText(FormatoAncho(Reserva.Importe, MascaraImporte, 10));
    Text1[4]->setText(FormatoAncho(Reserva.Sena, MascaraImporte, 10));
    EligeTipo(Reserva.Tipo == 2 ? 1 : 0);
    SSCheck1[0]->setChecked(Reserva.Comprobante == 1);
    SSCheck1[1]->setChecked(Reserva.ReciboSena == 1);
    Text1[5]->setText(QuitaBlancos(Reserva.Nota));
    Text1[6]->setText(FormatoAncho(Reserva.HabMesa, "0", 6));
    if (l.fechaValida) {
        Seleccion.marca(CeldasDeReserva(Columnas, Reserva.FechaIni, Reserva.FechaFin));
        pintaCeldas();
    }
    const int lista = Reserva.Tipo == 1 ? 0 : 1;
    for (int f = 0; f < int(Productos[lista].size()); ++f)
        if (Productos[lista][f].codigo == Reserva.Producto) {
            // Showing the booked line is no product choice: the record's dates and amount stay, even
            // while the list holds the focus.
            const QSignalBlocker sinEleccion(List1[lista]);
            List1[lista]->setCurrentRow(f);
            break;
        }
    Label1[20]->hide();
}

void VentanaTarvell::Command13_Click() {
    ajustes().TemaAyuda = "11";
    const double c = Int(Val(Text1[2]->text()));
    if (c < 1) {
        muestraMensaje(texto(2992), MensajeAviso);
        return;
    }
    Command4->hide();
    Command3->setEnabled(false);
    try {
        const int s = SiguienteReservaCliente(c, PosicionCliente);
        if (s >= 1) {
            LeeReserva(s);
        } else {
            muestraMensaje(texto(2986), MensajeAviso);
            Label1[20]->hide();
        }
    } catch (const ErrorSistema &) {
    }
}
