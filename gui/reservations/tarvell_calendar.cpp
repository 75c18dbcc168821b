// The four-month calendar of the main window: drawing, the month buttons, "Todo", "Unir", the cell
// click and the taking of the selection. The selection lives in the day-selection model; the cells
// are painted from it.
#include "tarvell.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"

#include <QLineEdit>

using namespace tarvell;

// Repaints only the cells whose state differs from the one recorded in pintadas_, so a full pass
// after every change stays cheap; any code that recolours a cell must also update pintadas_, or
// this loop will skip it.
void VentanaTarvell::pintaCeldas() {
    for (int n = 0; n <= UltimaCelda; ++n) {
        const EstadoCelda e = Seleccion.estado(n);
        if (pintadas_[size_t(n)] == int(e)) continue;
        pintadas_[size_t(n)] = int(e);
        ponColorFondo(Label11[n], e == EstadoCelda::Elegida ? ColorElegido : e == EstadoCelda::Hoy ? ColorHoy : ColorNormal);
    }
}

void VentanaTarvell::ponRango(const RangoElegido &r) {
    Text1[0]->setText(r.inicio);
    Text1[1]->setText(r.fin);
}

void VentanaTarvell::DibujaMeses() {
    // The first month shown is kept apart because the end of this method moves MesCal and AnioCal
    // to the fourth column; the month buttons step from PrimerMes.
    PrimerMes = MesCal;
    PrimerAnio = AnioCal;
    Seleccion.fijaHoy(DiaHoy, MesHoy, AnioHoy);
    Seleccion.dibuja(MesCal, AnioCal);
    Columnas = Seleccion.columnas();
    // Every cell is hidden first and only real days are shown again, so the leading and trailing
    // cells of each six-week grid stay blank.
    for (auto *c : Label11) c->hide();
    bool hoyMostrado = false;
    for (int c = 0; c < 4; ++c) {
        const ColumnaMes &col = Columnas[c];
        const QString titulo = TituloMes(NombreMes[col.mes], col.anio, Idioma);
        Label1[c]->setText(titulo);
        ponTag(Label1[c], col.etiqueta);
        const bool esHoy = Seleccion.columnaDeHoy(c);
        ponColorFondo(Label1[c], esHoy ? ColorHoy : ColorNormal);
        if (c == 0) {
            Label5->setText(titulo);
            if (esHoy) ponColorFondo(Label5, ColorHoy);
        }
        if (col.mes == 2) DiasMes[2] = col.dias;
        for (int d = 1; d <= col.dias; ++d) {
            Etiqueta *celda = Label11[col.celda(d)];
            celda->setText(FormatoAncho(d, "0", 2));
            celda->show();
        }
        hoyMostrado = hoyMostrado || esHoy;
    }
    pintaCeldas();
    // The today markers appear only when none of the four columns holds today.
    for (auto *m : Label2) m->setVisible(!hoyMostrado);
    MesCal = Columnas[3].mes;
    AnioCal = Columnas[3].anio;
    DiaCal = 1;
    NumeroDia = NumeroDiaFecha(DiaCal, MesCal, AnioCal);
}

void VentanaTarvell::BorraSeleccion() {
    Seleccion.borra();
    pintaCeldas();
}

void VentanaTarvell::CambiaMes(int p) {
    // p is zero-based, while the tag holds the one-based month; a system error raised by the
    // redraw is swallowed.
    ponColorFondo(Label5, MesHoy == p + 1 ? ColorHoy : Blanco);
    ponTag(Label5, QString::number(p + 1));
    try {
        DibujaMeses();
    } catch (const ErrorSistema &) {
    }
}

void VentanaTarvell::DiaNaranja() {
    Seleccion.diaNaranja();
    pintaCeldas();
}

int VentanaTarvell::DiaDeCeldaMostrada(int celda) const { return int(Val(Label11[celda]->text())); }

QString VentanaTarvell::FechaCelda(int celda) const {
    // Each month owns 42 cells, so cell 50 reads its month and year from the tag of title 1.
    return FechaDeCelda(DiaDeCeldaMostrada(celda), tagDe(Label1[celda / 42]));
}

void VentanaTarvell::Command5_Click(int i) {
    ajustes().TemaAyuda = "4";
    BorraSeleccion();
    MesCal = PrimerMes;
    AnioCal = PrimerAnio;
    // Steps from PrimerMes: with January to April shown, i == 1 gives February, and the redraw
    // shows February to May.
    if (i == 1) MesSiguiente(MesCal, AnioCal);
    else MesAnterior(MesCal, AnioCal);
    CambiaMes(MesCal - 1);
    // Taking the selection just cleared refreshes the range boxes and CantDias.
    Command10_Click();
}

void VentanaTarvell::Command10_Click() {
    ajustes().TemaAyuda = "6";
    const RangoElegido r = Seleccion.toma();
    CantDias = r.cantDias;
    ponRango(r);
    pintaCeldas();
}

void VentanaTarvell::Command8_Click(int i) {
    ajustes().TemaAyuda = "5";
    Text1[1]->setText("");
    Text1[0]->setText("");
    const RangoElegido r = Seleccion.todo(i);
    pintaCeldas();
    ponRango(r);
}

void VentanaTarvell::Command9_Click(int i) {
    ajustes().TemaAyuda = "5";
    const RangoElegido r = Seleccion.unir(i);
    ajustes().TemaAyuda = "6"; // the selection was taken
    CantDias = r.cantDias;
    ponRango(r);
    pintaCeldas();
}

void VentanaTarvell::Label11_Click(int i) {
    Seleccion.click(i);
    pintaCeldas();
}

void VentanaTarvell::Label2_Click(int) {
    DiaCal = DiaHoy;
    MesCal = MesHoy;
    AnioCal = AnioHoy;
    DibujaMeses();
}
