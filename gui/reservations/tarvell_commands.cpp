// The main window's commands that open other windows, the backup and the end of the program.
#include "tarvell.h"
#include "tarvell_internal.h"

#include "base/termina.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "reservations/backup.h"
#include "shared/author_box.h"
#include "shared/directory_picker.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace tarvell;

void VentanaTarvell::Command2_Click() { TerminaPrograma(0); }

void VentanaTarvell::Command1_Click() {
    ajustes().TemaAyuda = "2";
    if (EligeRubros() == "Aprueba") CargaRubros();
}

void VentanaTarvell::Command14_Click() {
    QString tag = "1";
    ajustes().TemaAyuda = "3";
    for (int i : {1, 0}) {
        const QList<QListWidgetItem *> elegidos = List1[i]->selectedItems();
        if (Option1[i]->isChecked() && !elegidos.isEmpty()) tag = elegidos.first()->text().left(4);
    }
    EditaProducto(tag);
    CargaRubros();
}

// MuestraCalculator writes calc_est.dat (" 1 ") before it shows the calculator.
void VentanaTarvell::Command15_Click() { MuestraCalculator(); }

void VentanaTarvell::Command18_Click() {
    ajustes().TemaAyuda = "17";
    const QString actual = Rutas::directorioActual();
    const QString ultima = LeeUltimaCopia();
    // The picker opens at the last backup directory when it can still be entered.
    const QString inicio = !ultima.isEmpty() && Rutas::esCarpeta(ultima) ? ultima : QString();
    const QString indicacion = texto(3018) + "\r\n";
    const QString elegido = directorio ? directorio(indicacion, inicio) : EligeDirectorio(indicacion, inicio);
    if (elegido.isEmpty()) return;
    // The same folder under another spelling or through a link is still the data folder.
    if (MismaCarpeta(elegido, actual)) {
        muestraMensaje(texto(66), MensajeAdvertencia);
        return;
    }
    GrabaUltimaCopia(elegido);
    const QStringList fallidos = CopiaSeguridad(elegido);
    if (fallidos.isEmpty()) muestraMensaje(texto(3019) + " " + elegido, MensajeAviso);
    else muestraMensaje(texto(TextoCopiaFallida) + " " + fallidos.join(", "), MensajeError);
}

void VentanaTarvell::Command19_Click() {
    ajustes().TemaAyuda = "18";
    if (EditaConfiguracion() == "cambio") TerminaPrograma(0);
}

void VentanaTarvell::Command3_Click() {
    ajustes().TemaAyuda = "8";
    const ClienteBuscado c = BuscaCliente(Text1[2]->text(), {FechaHoyTexto, fondo(this), &VentanaTarvell::pausa});
    if (!c.aprobado) return;
    Text1[2]->setText(QString::number(c.numero));
    for (int i = 0; i < 11; ++i) Text2[i + 1]->setText(c.campos.value(i));
    Text2[0]->setText(c.campos.value(11));
    for (auto *t : Text2) ponColorFondo(t, ColorElegido);
}

void VentanaTarvell::Command3D1_Click() {
    // The same guard as every print: its dialog uses the printer of the print that may be waiting.
    ImpresionEnCurso enCurso;
    if (enCurso.refusada()) return;
    // Cancelling and every error are ignored; nothing is done with the answer here.
    try {
        int copias = 1;
        dialogoImprimir(copias);
    } catch (const ErrorSistema &) {
    }
}

void VentanaTarvell::Command7_Click() {
    OpcionesAutor o;
    o.linea = nombreAutor() + " " + texto(507);
    MuestraAutor(o);
}
