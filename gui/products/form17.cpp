/*
 * Edits the shift data: the shift number, the cashier name in an editable list, and eleven
 * one-character answers, all stored under DirTurno. carga scales the window, reads every caption
 * in one dictionary call, works out DirTurno and reads the number of shifts. activa refills the
 * list and boxes from LeeCajeros and LeeOpcionesCaja. Changes set Modificado, and GrabaOpciones
 * writes the shift, the cashier and boxes 1 to 11 only when it is set. It runs on approval with a
 * valid shift, on Escape, on Ctrl+Q and on reject. instalaNombreCajero lets other code read the
 * cashier name from the list.
 */
#include "form17.h"

#include "shared/ajusta_fuente.h"
#include "base/colors.h"
#include "base/geometry.h"
#include "comunes.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "customers/turno.h"
#include "products/turnos.h"
#include "shared/dictionary.h"
#include "shared/servicios.h"
#include "shared/settings.h"
#include "shared/text_editor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
// Object names of array controls: the base, an underscore and the index, as Text1_4.
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }

// Default captions. carga replaces them with dictionary texts 2043 to 2056, and index 13 is the
// badge.
const char *Rotulos[14] = {"Turno [1-4]", "Nombre Cajero", "Comanda 1 [S/N]", "Comanda 2 [S/N]", "Comanda 3 [S/N]",
                           "Comanda 4 [S/N]", "Comanda 5 [S/N]", "Comandas Domicilio? [S/N]",
                           "Comandas Mostrador? [S/N]", "Comandas en Mesas? [S/N]",
                           "Pide Vuelto a Domicilio? [S/N]", "Pide Vuelto en Mostrador? [S/N]",
                           "Pide Vuelto en Mesas? [S/N]", "Modo Registradora"};
} // namespace

VentanaForm17::VentanaForm17() {
    setObjectName("Form17");
    setWindowTitle("Datos del Turno de Trabajo y Cajero");
    // The window gets no close button, and closeEvent ignores any close.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponColorFondo(this, 0xE0E0E0);
    ponTamanoTwips(this, 6735, 6255);
    for (int n = 0; n < 14; ++n) {
        Label1[n] = new QLabel(Rotulos[n], this);
        Label1[n]->setTextFormat(Qt::PlainText);
        Label1[n]->setObjectName(nombre("Label1", n));
        // Labels 0 to 12 are right-aligned row captions. Label n, for n of 1 or more, sits at 570
        // + 420·(n − 1), so label 12 is at 5190.
        if (n < 13) {
            Label1[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Label1[n]->setFont(fuenteSistema("MS Sans Serif", 9.75));
            ponTransparente(Label1[n]);
            ponTwips(Label1[n], 345, n == 0 ? 150 : 570 + 420 * (n - 1), 3000, 375);
        }
    }
    // The cash-register badge, hidden.
    QFont insignia = fuenteSistema("MS Sans Serif", 9.75, true);
    insignia.setUnderline(true);
    Label1[13]->setFont(insignia);
    Label1[13]->setAlignment(Qt::AlignCenter);
    ponColorFondo(Label1[13], 0x00C000);
    ponTwips(Label1[13], 2760, 5520, 1575, 615);
    Label1[13]->hide();
    // The design shows the boxes of lines 11 to 13 and the label of line 10 without its box.
    for (int n = 2; n <= 8; ++n) Label1[n]->hide();
    for (int k = 0; k < 12; ++k) {
        // The shift box starts empty and every answer box starts as "S".
        Text1[k] = new QLineEdit(k == 0 ? QString() : QString("S"), this);
        Text1[k]->setObjectName(nombre("Text1", k));
        Text1[k]->setMaxLength(1);
        Text1[k]->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
        ponTwips(Text1[k], 3690, k == 0 ? 120 : 480 + 420 * k, 2655, 375);
        Text1[k]->installEventFilter(this);
        if (k >= 1 && k <= 8) Text1[k]->hide();
        // The box's index is captured so that Text1_Change knows which box changed.
        connect(Text1[k], &QLineEdit::textChanged, this, [this, k] { Text1_Change(k); });
    }
    Combo2 = new QComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setEditable(true);
    Combo2->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    Combo2->setEditText("Ingrese su Nombre");
    ponTwips(Combo2, 3690, 540, 2655, 315);
    // Any edit of the name marks the data as changed.
    connect(Combo2, &QComboBox::editTextChanged, this, [this] { Modificado = true; });
    Command4 = new QPushButton("&Editar Cajeros", this);
    Command4->setObjectName("Command4");
    Command4->setAutoDefault(false);
    Command4->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponTwips(Command4, 510, 5640, 1455, 495);
    Command3 = new QPushButton("&Aprueba", this);
    Command3->setObjectName("Command3");
    Command3->setDefault(true);
    Command3->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponTwips(Command3, 4950, 5640, 1455, 495);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // The badge blinks by switching its background fill every 500 ms.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Label1[13]->setAutoFillBackground(!Label1[13]->autoFillBackground());
        Label1[13]->update();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    Modificado = false;
}

void VentanaForm17::carga() {
    // 1 to 4. Scaled and centred; the combo box keeps its height and font.
    const Escala e = Escala::actual();
    setWindowTitle(texto(2042));
    escalaVentana(this, e);
    for (QWidget *w : Text1) {
        escalaControl(w, e);
        // Fonts are scaled by the vertical factor.
        escalaFuente(w, e.fy);
    }
    for (QWidget *w : Label1) {
        escalaControl(w, e);
        escalaFuente(w, e.fy);
    }
    for (QWidget *w : {static_cast<QWidget *>(Command3), static_cast<QWidget *>(Command4)}) {
        escalaControl(w, e);
        escalaFuente(w, e.fy);
    }
    escalaControl(Combo2, e);
    Combo2->setAccessibleName(textoPropio("Su nombre", "Your name")); // its text asks for it: no label
    // 5. The texts through one open of the dictionary.
    const QList<int> numeros = {2043, 2044, 2045, 2046, 2047, 2048, 2049, 2050, 2051,
                                2052, 2053, 2054, 2055, 2056, 1928, 2057, 2893};
    // The texts come back in the order of numeros: 0 to 13 are labels, 14 and 15 are the buttons
    // and 16 is the set of valid answers. value() gives an empty text for any missing one.
    const QStringList t = TextosDiccionario(numeros, Idioma);
    for (int k = 0; k < 14; ++k) {
        Label1[k]->setText(t.value(k));
        ajustaFuenteAlAncho(Label1[k]);
    }
    Command3->setText(t.value(14));
    Command4->setText(t.value(15));
    // Text1_Change accepts an answer only when it appears in this text.
    RespuestasValidas = t.value(16);
    // 6.
    ponFondo(this, palette().color(QPalette::Button));
    centraVentana(this);
    ponColorFondo(Label1[13], 0x00FF00);
    // 7. Where the cashier list and the options live.
    DirTurno = ::DirTurno(LeeTurnoLocal(), ajustes().DirDatos);
    // 8, 9.
    try {
        // If the read fails, CantTurnos keeps its value.
        CantTurnos = LeeCantTurnos();
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "carga", e);
    }
    const QString turno = t.value(0);
    // The caption's last two characters become the count and "]". For example, "Turno [1-4]" with
    // 3 shifts gives "Turno [1-3]", and qMax keeps a caption shorter than two characters from
    // going negative.
    Label1[0]->setText(turno.left(qMax<qsizetype>(0, turno.size() - 2)) + QString::number(CantTurnos) + "]");
    // Modificado is cleared because filling the captions is not an edit.
    Modificado = false;
}

void VentanaForm17::activa() {
    if (!cargada()) return;
    // 1.
    centraVentana(this);
    // 2, 3. A failing file leaves the list and the boxes as they are.
    const QString texto = Combo2->currentText();
    QStringList cajeros;
    try {
        cajeros = LeeCajeros(DirTurno);
    } catch (const ErrorSistema &) {
    }
    {
        const QSignalBlocker b(Combo2);
        Combo2->clear();
        Combo2->addItems(cajeros);
        Combo2->setCurrentIndex(-1);
        Combo2->setEditText(texto);
    }
    // 4. The stored values; a box filled runs its change rule.
    QStringList valores;
    try {
        valores = LeeOpcionesCaja(DirTurno);
    } catch (const ErrorSistema &) {
    }
    // The values are, in order, the shift, the cashier, then boxes 1 to 11, so valores[5] fills
    // Text1[4]. These fills set Modificado.
    if (valores.size() > 0) Text1[0]->setText(valores[0]);
    QString guardado;
    const bool hayCajero = valores.size() > 1;
    if (hayCajero) {
        guardado = valores[1];
        Combo2->setEditText(guardado);
    }
    // A shorter file fills fewer boxes, and the rest keep their text.
    for (int k = 1; k <= 11 && k + 1 < valores.size(); ++k) Text1[k]->setText(valores[k + 1]);
    // 5. The list walked to the stored cashier; the last entry when none is equal.
    for (int i = 0; i < Combo2->count(); ++i) {
        Combo2->setCurrentIndex(i);
        if (Combo2->itemText(i) == guardado) break;
    }
    // 6, 7.
    if (ajustes().SiglaPrograma.isEmpty()) ajustes().TemaAyuda = "17";
    // The badge blinks only while it is visible, and desactiva stops it.
    if (Label1[13]->isVisible()) Timer1->start();
}

void VentanaForm17::desactiva() { Timer1->stop(); }

void VentanaForm17::avisoDatoInvalido() {
    QMessageBox m(QMessageBox::NoIcon, ajustes().TituloRozediz, texto(293), QMessageBox::Ok, this);
    ejecutaModal(&m);
}

void VentanaForm17::Text1_Change(int k) {
    // The shift box is not checked here: Command3_Click checks it.
    if (k >= 1) {
        const QString t = Text1[k]->text();
        // Empty text is accepted. Any other text must occur in RespuestasValidas.
        if (!t.isEmpty() && !RespuestasValidas.contains(t)) {
            avisoDatoInvalido();
            // This setText runs Text1_Change again with empty text, which passes and sets
            // Modificado.
            Text1[k]->setText(""); // an accepted change
            // Boxes 1 to 8 are hidden, so only visible boxes take the focus back.
            if (Text1[k]->isVisible()) Text1[k]->setFocus();
            return;
        }
    }
    Modificado = true;
}

void VentanaForm17::GrabaOpciones() {
    // Nothing is written without a change.
    if (!Modificado) return;
    // The order must match what activa reads back: shift, cashier, then boxes 1 to 11.
    QStringList v = {Text1[0]->text(), Combo2->currentText()};
    for (int k = 1; k <= 11; ++k) v << Text1[k]->text();
    try {
        GrabaOpcionesCaja(DirTurno, v);
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "GrabaOpciones", e);
    }
}

void VentanaForm17::Command3_Click() {
    const double turno = Val(Text1[0]->text());
    // The shift must be between 1 and CantTurnos. An empty box reads as 0 and fails, and "5" with
    // 4 shifts also fails.
    if (turno >= 1 && turno <= CantTurnos) {
        GrabaOpciones();
        hide();
        return;
    }
    avisoDatoInvalido();
    Text1[0]->setFocus();
}

void VentanaForm17::Command4_Click() {
    const QString ruta = DirTurno + ArchivoCajeros;
    try {
        creaSiFalta(ruta); // a missing list is edited from an empty text
        // Only the "Cambio" result reloads the list.
        if (EditaArchivo(ruta) != "Cambio") return;
        const QStringList cajeros = LeeCajeros(DirTurno, true);
        const QString texto = Combo2->currentText();
        // The blocker keeps the reload from setting Modificado.
        const QSignalBlocker b(Combo2);
        Combo2->clear();
        Combo2->addItems(cajeros);
        Combo2->setCurrentIndex(-1);
        Combo2->setEditText(texto);
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "Command4", e);
    }
}

bool VentanaForm17::teclaPrevia(QKeyEvent *k) {
    // Escape and Ctrl+Q save without checking the shift number.
    if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Q && (k->modifiers() & Qt::ControlModifier))) {
        GrabaOpciones();
        hide();
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter goes through the shift check of Command3_Click.
        Command3_Click();
        return true;
    }
    return false;
}

void VentanaForm17::reject() {
    GrabaOpciones();
    hide();
}

void VentanaForm17::closeEvent(QCloseEvent *e) { e->ignore(); } // no close box

bool VentanaForm17::eventFilter(QObject *o, QEvent *e) {
    for (int k = 0; k < 12; ++k) {
        if (o != Text1[k]) continue;
        if (e->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, Text1[k], [t = Text1[k]] {
                // The single character is selected, so the next key replaces it.
                if (t->hasFocus()) t->setSelection(0, 1);
            });
        } else if (e->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(e);
            const QString t = key->text();
            // A lowercase letter typed without Ctrl is inserted in uppercase over the selection
            // and the key is consumed. The insert still runs Text1_Change.
            if (t.size() == 1 && t[0] >= 'a' && t[0] <= 'z' && !(key->modifiers() & Qt::ControlModifier)) {
                Text1[k]->insert(Mayusculas(t));
                return true;
            }
        }
    }
    return VentanaDialogo::eventFilter(o, e);
}

void instalaNombreCajero() {
    // The name is read from the list on each call, not when it is installed.
    fijaNombreCajero([] { return ventana<VentanaForm17>().Combo2->currentText(); });
}
