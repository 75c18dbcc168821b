/*
 * Shows the category list twice, one list per reservation type, and stores the chosen row of each.
 * The constructor places the labels, lists and three buttons in twips; carga scales them and puts
 * in the dictionary texts; activa fills both lists from LeeRubros and selects the rows that
 * LeeRubrosTipo returns. Approve writes both rows through GrabaRubrosTipo and leaves Tag as
 * "Aprueba", while cancel empties Tag. EligeRubros opens the window modally and returns Tag, or an
 * empty string when the close box discarded the window.
 */
#include "selerubr.h"

#include "shared/ajusta_fuente.h"
#include "base/geometry.h"
#include "comunes.h"
#include "products/categories.h"
#include "shared/servicios.h"
#include "shared/settings.h"
#include "shared/text_editor.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// Gives object names such as "Label1_0" or "List1_1" from a base and an index.
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }

// Refills a list and leaves it with no current row and nothing selected, so elegida returns -1
// until activa or the operator picks a row.
void llena(QListWidget *l, const QStringList &lineas) {
    l->clear();
    l->addItems(lineas);
    l->setCurrentRow(-1);
    l->clearSelection();
}

// Gives the row of the first selected item, or -1 when nothing is selected; GrabaRubros passes
// that -1 on for a type with no choice.
int elegida(QListWidget *l) {
    const QList<QListWidgetItem *> s = l->selectedItems();
    return s.isEmpty() ? -1 : l->row(s.first());
}
} // namespace

VentanaSeleRubr::VentanaSeleRubr() {
    setObjectName("SeleRubr");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponTamanoTwips(this, 7080, 6600);
    // The second label starts 120 twips right of its list (3720 against 3600), while the first
    // label and first list share the 120 edge.
    const double izqRotulo[2] = {120, 3720}, izqLista[2] = {120, 3600};
    const char *tipos[2] = {"Restaurante", "Hotel"};
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(QString("Rubros de ") + tipos[i], this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setObjectName(nombre("Label1", i));
        Label1[i]->setAlignment(Qt::AlignCenter);
        Label1[i]->setFont(fuenteSistema("MS Sans Serif", 13.5, true));
        ponTwips(Label1[i], izqRotulo[i], 120, 3375, 375);
        List1[i] = new QListWidget(this);
        List1[i]->setObjectName(nombre("List1", i));
        List1[i]->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
        ponTwips(List1[i], izqLista[i], 600, 3375, 5325);
    }
    // Approve and cancel sit at the bottom right; edit sits at the bottom left, under the first
    // list.
    const char *captions[3] = {"&Aprueba", "&Cancela", "&Editar"};
    const double izq[3] = {4080, 5640, 120};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(captions[i], this);
        Command1[i]->setObjectName(nombre("Command1", i));
        Command1[i]->setAutoDefault(false);
        ponTwips(Command1[i], izq[i], 6000, 1335, 495);
    }
    connect(Command1[0], &QPushButton::clicked, this, [this] { GrabaRubros(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Cancela(); });
    connect(Command1[2], &QPushButton::clicked, this, [this] { EditaRubros(); });
}

void VentanaSeleRubr::carga() {
    // 1, 2.
    const Escala e = Escala::actual();
    const QSizeF s = Pantalla::twips();
    const QRectF r = twips(this);
    // Grows the design size by the current scale but never past the screen: 7080 twips wide at fx
    // 1.28 gives 9062.4, which is kept when the screen is wider.
    ponTamanoTwips(this, qMin<double>(float(r.width() * e.fx), s.width()), qMin<double>(float(r.height() * e.fy), s.height()));
    setWindowTitle(texto(3029));
    // 3. Both halves scaled with their fonts; the edit button keeps its design place.
    for (int i = 0; i < 2; ++i)
        for (QWidget *w : {static_cast<QWidget *>(Label1[i]), static_cast<QWidget *>(List1[i]),
                           static_cast<QWidget *>(Command1[i])}) {
            escalaControl(w, e);
            // The font follows the vertical factor alone, so text height keeps pace with control
            // height.
            escalaFuente(w, e.fy);
        }
    Label1[0]->setText(texto(1255) + " " + texto(2968));
    Label1[1]->setText(texto(1255) + " " + texto(2969));
    // Runs after both label texts are set, so it works on the final strings.
    for (QLabel *l : Label1) ajustaFuenteAlAncho(l);
    Command1[0]->setText(texto(1928));
    Command1[1]->setText(texto(1929));
    Command1[2]->setText(texto(2182));
    // 4.
    centraVentana(this);
}

void VentanaSeleRubr::activa() {
    // Skips the file reads until the window has been loaded.
    if (!cargada()) return;
    try {
        const QStringList lineas = LeeRubros();
        // Both lists get the same lines, so a row index names the same category in either list.
        for (QListWidget *l : List1) llena(l, lineas);
        const RubrosTipo r = LeeRubrosTipo();
        const int eleccion[2] = {r.tipo1, r.tipo2};
        for (int i = 0; i < 2; ++i)
            if (eleccion[i] >= 0 && eleccion[i] < List1[i]->count()) {
                List1[i]->setCurrentRow(eleccion[i]);
                // Both the current row and the selection are set, because elegida reads the
                // selection and not the current row.
                List1[i]->item(eleccion[i])->setSelected(true);
            }
    } catch (const ErrorSistema &e) {
        // If LeeRubros fails, the lists keep their earlier contents; if only LeeRubrosTipo fails,
        // they are filled but have nothing selected.
        MuestraErrorPaso(*this, "LeeRubros", e);
    }
}

void VentanaSeleRubr::GrabaRubros() {
    try {
        // Saves the selected row of each list, or -1 for none, in the order restaurant, hotel.
        GrabaRubrosTipo({elegida(List1[0]), elegida(List1[1])});
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "GrabaRubros", e);
        // When the write fails, the window stays open and Tag is left unchanged.
        return;
    }
    // Tag is what EligeRubros hands back to its caller.
    Tag = "Aprueba";
    hide();
}

void VentanaSeleRubr::Cancela() {
    Tag = "";
    hide();
}

void VentanaSeleRubr::EditaRubros() {
    try {
        const QString r = EditaArchivo(ArchivoRubrosLista, texto(154) + " " + ArchivoRubrosLista);
        // Only a "Cambio" result from the editor reloads the lists; any other result leaves them
        // as they were.
        if (r != "Cambio") return;
        // The lists are refilled from the edited lines and lose any pick the operator had not yet
        // saved.
        const QStringList lineas = RubrosEditados();
        for (QListWidget *l : List1) llena(l, lineas);
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "EditaRubros", e);
    }
}

bool VentanaSeleRubr::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        hide(); // the Tag stays as it was
        return true;
    }
    // Only plain F1 is taken here; with a modifier held, the key goes on to normal handling.
    if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
        abreAyuda();
        activa(); // back from the help the stored choices are shown again
        return true;
    }
    return false;
}

// Dismissing the dialog through QDialog only hides it, just as Esc does in teclaPrevia, so Tag is
// kept.
void VentanaSeleRubr::reject() { hide(); }

void VentanaSeleRubr::closeEvent(QCloseEvent *e) {
    // The close box discards the window: the caller then reads an empty Tag.
    e->accept();
    // Once the window is discarded, ventanaExiste turns false, and EligeRubros checks that before
    // it reads Tag.
    descartaVentana<VentanaSeleRubr>();
}

QString EligeRubros() {
    ajustes().TemaAyuda = "2";
    ventana<VentanaSeleRubr>().muestraModal();
    // The window is checked again after the modal loop, because the close box may have discarded
    // it; in that case the result is an empty string.
    return ventanaExiste<VentanaSeleRubr>() ? ventana<VentanaSeleRubr>().Tag : QString();
}
