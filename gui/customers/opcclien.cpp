/*
 * Builds the customer search options: seven rows of a label, a box and a button, laid out from the
 * Filas table in the order of the Fila enum. A button click checks its box with aceptaFila. An
 * accepted row puts the button's caption in Tag and the row in filaElegida, then hides the window,
 * which ends the caller's showing. Each activation resets these to "Anula" and -1, so a close by
 * Escape or Cancelar reads as no choice. presetCodigo sets the code row for a caller that shows no
 * window.
 */
#include "opcclien.h"

#include "base/geometry.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "shared/ajusta_fuente.h"
#include "shared/settings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }
// One row's design: the label text, the button caption with its & key, the box's maximum length,
// the box font's point size and the row's top in twips.
struct DisenoFila {
    const char *etiqueta, *boton;
    int largo;
    double puntos, arriba;
};
// Indexed by Fila, so the entries keep the enum's order. By their tops, the screen order is
// Telefono, Codigo, Letras, Alta, Maestro, Cumpleanios, Pedidos.
const DisenoFila Filas[7] = {
    {"Telefono: xxxx-xxxx o xxxx.xxxx: ", "&Telefono", 12, 9.75, 735},
    {"Codigo del Cliente: ", "C&odigo", 5, 12, 1272},
    {"3 ó mas letras ó Código de Barras ", "&3 o 4 letras", 10, 9.75, 1809},
    {"Alta de nuevo cliente: ", "&Alta Cliente", 1, 12, 2346},
    {"Pedidos Pendientes de Entrega: ", "&Pedidos Pend.", 1, 12, 3960},
    {"dd/mm para Cumpleaños: ", "C&umpleaños", 5, 12, 3420},
    {"1a.Letra del Maestro de Clientes: ", "&Maestro Clientes", 1, 12, 2883},
};
} // namespace

OpcClien::OpcClien() {
    setObjectName("OpcClien");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);
    ponTamanoTwips(this, 6780, 5160);
    Label1 = new QLabel("OPCIONES DE CLIENTES", this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    Label1->setFont(fuenteSistema("MS Sans Serif", 18, true));
    Label1->setStyleSheet("color: white;");
    Label1->setAlignment(Qt::AlignCenter);
    ponTwips(Label1, 1020, 105, 4740, 450);
    for (int i = 0; i < 7; ++i) {
        const DisenoFila &d = Filas[i];
        Label2[i] = new QLabel(QString::fromUtf8(d.etiqueta), this);
        Label2[i]->setTextFormat(Qt::PlainText);
        Label2[i]->setObjectName(nombre("Label2", i));
        Label2[i]->setFont(fuenteSistema("MS Sans Serif", 12));
        Label2[i]->setStyleSheet("color: white;");
        Label2[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // 45 twips below the box top, so the 345-twip label sits near the middle of the 450-twip
        // box.
        ponTwips(Label2[i], 120, d.arriba + 45, 3640, 345);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(nombre("Text1", i));
        Text1[i]->setMaxLength(d.largo);
        Text1[i]->setFont(fuenteSistema("MS Sans Serif", d.puntos, true));
        ponTwips(Text1[i], 3810, d.arriba, 1300, 450);
        tecleoEnMayusculas(Text1[i], true);
        Text1[i]->installEventFilter(this);
        Command1[i] = new QPushButton(QString::fromUtf8(d.boton), this);
        Command1[i]->setObjectName(nombre("Command1", i));
        Command1[i]->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
        // Wider than designed so that "Maestro Clientes" fits in bold; the right edge stays inside the window.
        ponTwips(Command1[i], 5175, d.arriba, 1395, 450);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // The Pedidos row has no box to type into; activa reads this hidden box to hide the row's
    // label and button as well.
    Text1[Pedidos]->setVisible(false);
    Command2 = new QPushButton("&Cancelar", this);
    Command2->setObjectName("Command2");
    ponTwips(Command2, 5190, 4560, 1380, 435); // right edge in line with the row buttons
    connect(Command2, &QPushButton::clicked, this, &OpcClien::cancela);
    // Follows the rows' tops on screen rather than the enum, and leaves out the hidden Pedidos
    // box.
    setTabOrder(Text1[Telefono], Text1[Codigo]);
    setTabOrder(Text1[Codigo], Text1[Letras]);
    setTabOrder(Text1[Letras], Text1[Alta]);
    setTabOrder(Text1[Alta], Text1[Maestro]);
    setTabOrder(Text1[Maestro], Text1[Cumpleanios]);
}

// Telefono takes "1234" but not "123". Codigo takes values 1 to 32700, so "0" and "32701" fail.
// Cumpleanios needs five characters with '/' third, so "05/12" passes and "5/12" fails. Maestro
// needs one letter from 'A' to 'Z'. Alta and Pedidos take anything, empty included.
bool OpcClien::aceptaFila(int fila, const QString &t) {
    switch (fila) {
    case Telefono: return t.size() >= 4;
    case Codigo: {
        const double v = Val(t);
        return v >= 1 && v <= 32700;
    }
    case Letras: return t.size() >= 3;
    case Alta:
    case Pedidos: return true;
    case Cumpleanios: return t.size() == 5 && t[2] == '/';
    case Maestro: return t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z';
    }
    return false;
}

void OpcClien::carga() {
    centraVentana(this);
    setWindowTitle(texto(2367));
    Label1->setText(Mayusculas(texto(2367)));
    // Texts 2368+i and 2375+i follow the Fila order. The font is fitted after the text is set,
    // since the fit depends on that text.
    for (int i = 0; i < 7; ++i) {
        Label2[i]->setText(texto(2368 + i));
        Command1[i]->setText(texto(2375 + i));
        ajustaFuenteAlAncho(Label2[i]);
        ajustaFuenteAlAncho(Command1[i]);
    }
    Command2->setText(texto(2080));
}

void OpcClien::activa() {
    centraVentana(this);
    if (ajustes().SiglaPrograma.isEmpty()) ajustes().TemaAyuda = "6";
    Tag = "Anula";
    filaElegida = -1;
    if (Text1[Pedidos]->isHidden()) {
        Command1[Pedidos]->setVisible(false);
        Label2[Pedidos]->setVisible(false);
    }
    for (QLineEdit *t : Text1) t->clear();
    Text1[Telefono]->setFocus();
}

void OpcClien::desactiva() {
    Text1[Pedidos]->setVisible(true);
    Label2[Pedidos]->setVisible(true);
    Command1[Pedidos]->setVisible(true);
}

bool OpcClien::eventFilter(QObject *o, QEvent *e) {
    // Making the focused row's button the default lets Enter in that box press it; the event then
    // goes on unchanged.
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < 7; ++i)
            if (o == Text1[i]) Command1[i]->setDefault(true);
    return VentanaDialogo::eventFilter(o, e);
}

bool OpcClien::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Q && (k->modifiers() & Qt::ControlModifier))) {
        cancela();
        return true;
    }
    return false;
}

// A refused text leaves Tag and filaElegida as activa set them and puts the focus back in the box.
void OpcClien::Command1_Click(int fila) {
    if (!aceptaFila(fila, Text1[fila]->text())) {
        Text1[fila]->setFocus();
        return;
    }
    Tag = Command1[fila]->text();
    filaElegida = fila;
    hide();
}

void OpcClien::cancela() { hide(); }

void OpcClien::presetCodigo(const QString &codigo) {
    Text1[Codigo]->setText(codigo);
    // texto(2376) is the caption carga gives the code button (2375 + Codigo), so the caller sees
    // the same Tag as after a click on that button.
    Tag = texto(2376);
    filaElegida = Codigo;
}
