#include "tarvell.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"
#include "products/compinfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

using namespace tarvell;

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
    for (auto *l : List1) l->clear();
    Productos = {};
    ventana<VentanaCompInfo>(); // holds DirMenu
    ListasProductos listas = ::CargaRubros(MascaraImporte);
    for (int i = 0; i < 2; ++i) {
        Productos[i] = std::move(listas.listas[i]);
        for (const LineaProducto &p : Productos[i]) List1[i]->addItem(p.texto);
    }
    Option1_Click();
}

void VentanaTarvell::EligeTipo(int i) {
    Option1[i]->setChecked(true);
    Option1_Click();
}

void VentanaTarvell::Option1_Click() {
    const int elegida = Option1[1]->isChecked() ? 1 : 0;
    QListWidget *l = List1[elegida];
    l->show();
    l->clearSelection();
    l->setCurrentRow(-1);
    ponColorFondo(l, Blanco);
    List1[1 - elegida]->hide();
}

void VentanaTarvell::List1_Click(int i) {
    if (!visible(List1[i])) return;
    Text1[3]->setText("");
    ponColorFondo(List1[i], ColorElegido);
    Command10_Click();
    const int v = visible(List1[0]) ? 0 : 1;
    const QList<QListWidgetItem *> elegidos = List1[v]->selectedItems();
    if (elegidos.isEmpty()) return;
    const int fila = List1[v]->row(elegidos.first());
    if (fila < 0 || fila >= int(Productos[v].size())) return;
    // The unit price is the line's own, never read back from its text.
    const float importe = ImporteProducto(CantDias, Productos[v][fila].precio);
    Text1[3]->setText(FormatoAncho(importe, MascaraImporte, 10));
}

void VentanaTarvell::muestraListo() {
    bool todas = true;
    for (auto *t : Text1) todas = todas && !t->text().isEmpty();
    Label1[20]->setVisible(todas && visible(Command4));
}

void VentanaTarvell::Text1_Change(int i) {
    ponColorFondo(Text1[i], Text1[i]->text().isEmpty() ? Blanco : ColorElegido);
    muestraListo();
}

void VentanaTarvell::Text1_GotFocus(int i) {
    if (i == 5 && Text1[5]->text().isEmpty()) Text1[5]->setText(Leyenda[5]);
    if (i >= 2) {
        ponColorFondo(Text1[i], ColorElegido);
        Text1[i]->selectAll();
    }
}

void VentanaTarvell::Text1_LostFocus(int i) {
    if (i < 3) return;
    Text1[i]->deselect();
    Text1[i]->setCursorPosition(0);
}

void VentanaTarvell::Text2_Change(int i) {
    ponColorFondo(Text2[i], Text2[i]->text().isEmpty() ? Blanco : ColorElegido);
}

void VentanaTarvell::SSCheck1_Click() { ajustes().TemaAyuda = "10"; }
