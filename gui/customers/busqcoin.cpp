/*
 * Shows a list of match lines from which the operator picks one, exports the whole list, or prints
 * all or only the selected lines. EligeCoincidencia replaces the list, shows the window modally
 * and returns Tag. activa clears Tag as the window activates and selects the first data line;
 * Elige stores an eligible line in Tag and hides the window, while Continuar and Esc hide it and
 * leave Tag empty. carga, run once at first use, scales the window, lays out the list and gives
 * the controls their dictionary texts.
 */
#include "busqcoin.h"

#include "avisos.h"
#include "base/geometry.h"
#include "customers/coincidencias.h"
#include "platform/errors.h"
#include "shared/dialogs.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>

BusqCoin::BusqCoin() {
    setObjectName("BusqCoin");
    setWindowTitle("Coincidencias");
    // The title bar carries only the title and the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ponTamanoTwips(this, 6420, 7080);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    // Extended selection lets ImprimeParcial print several chosen lines.
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setFont(fuenteSistema("Courier New", 8.25));
    // The filter turns Enter in the list into a choice (see eventFilter).
    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemDoubleClicked, this, &BusqCoin::Elige);
    auto boton = [this](const char *n, const QString &caption, double l) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(n);
        // Not an auto default, so the window-wide Enter handling never marks it and Enter on a
        // focused button does not press it.
        b->setAutoDefault(false);
        ponTwips(b, l, 6480, 1440, 420);
        return b;
    };
    Command1 = boton("Command1", "&Exportar", 180);
    Command2 = boton("Command2", "&Imprime", 1740);
    Command4 = boton("Command4", "Imprime &Parcial", 3300);
    Command3 = boton("Command3", "&Continuar", 4860);
    connect(Command1, &QPushButton::clicked, this, &BusqCoin::Exportar);
    connect(Command2, &QPushButton::clicked, this, &BusqCoin::Imprime);
    connect(Command4, &QPushButton::clicked, this, &BusqCoin::ImprimeParcial);
    connect(Command3, &QPushButton::clicked, this, &BusqCoin::Continuar);
}

void BusqCoin::carga() {
    const Escala e = Escala::actual();
    escalaVentana(this, e);
    setWindowTitle(texto(2125));
    List1->setAccessibleName(texto(2125)); // the window is its list of matches
    const QRectF v = twips(this);
    // Margins of 5% and 2%, size 90% by 84%: a window 6000 twips wide gives the list a left edge
    // of 300 and a width of 5400.
    ponTwips(List1, v.width() * 0.05, v.height() * 0.02, v.width() * 0.9, v.height() * 0.84);
    for (QPushButton *b : {Command1, Command2, Command3, Command4}) escalaControl(b, e);
    Command1->setText(texto(2127));
    Command2->setText(texto(2093));
    Command3->setText(texto(1929));
    Command4->setText(texto(2126));
}

void BusqCoin::activa() {
    Tag.clear();
    QStringList l;
    for (int i = 0; i < List1->count(); ++i) l << List1->item(i)->text();
    const int i = PrimeraLineaDeDatos(l);
    // With no data line, nothing is selected and the focus stays where it was.
    if (i < 0) return;
    List1->setCurrentRow(i, QItemSelectionModel::Select);
    List1->setFocus();
}

void BusqCoin::Elige() {
    QListWidgetItem *it = List1->currentItem();
    // A line that LineaElegible rejects leaves the window open and Tag unchanged.
    if (!it || !LineaElegible(it->text())) return;
    Tag = it->text();
    hide();
}

void BusqCoin::Exportar() {
    // The list shows again whether the write succeeded or failed.
    List1->hide();
    QStringList l;
    for (int i = 0; i < List1->count(); ++i) l << List1->item(i)->text();
    try {
        EscribeTexto(l);
    } catch (const ErrorSistema &e) {
        List1->show();
        MuestraMensaje(e.descripcion(), MensajeError);
        return;
    }
    List1->show();
    if (!MuestraListado(EstadoVisor::Maximizada, "")) MuestraMensaje(texto(3114), MensajeError);
}

namespace {
// The print dialog, then the list hidden while it prints in the list's font; false when cancelled.
bool empiezaImpresion(QListWidget *lista) {
    int copias = 1;
    nombraTrabajo(lista);
    if (!dialogoImprimir(copias)) return false;
    lista->hide();
    Impresora &p = impresora();
    p.FontName = lista->font().family();
    p.FontSize = lista->font().pointSizeF();
    return true;
}
} // namespace

void BusqCoin::Imprime() {
    // The guard makes this print refuse while another print is under way.
    ImpresionEnCurso enCurso;
    if (enCurso.refusada()) return;
    if (!empiezaImpresion(List1)) return;
    float tamano = float(impresora().FontSize);
    for (int i = 0; i < List1->count(); ++i) {
        // Repaints and timers run between lines; keys and clicks wait.
        dejaCorrerVentanas();
        try {
            // bounded(8) yields 0 to 7, so each line gets a random colour from 1 to 8.
            double color = QRandomGenerator::global()->bounded(8) + 1;
            QString renglon = " " + List1->item(i)->text();
            ImprimeRenglon(renglon, tamano, color);
        } catch (const ErrorImpresora &) {
            break; // the operator was told; the rest would fail the same way
        } catch (const ErrorSistema &) {
        }
    }
    try {
        terminaImpresion();
    } catch (const ErrorSistema &) {
    }
    List1->show();
    // Row -1 with NoUpdate leaves no current item and keeps the selection.
    List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void BusqCoin::ImprimeParcial() {
    ImpresionEnCurso enCurso;
    if (enCurso.refusada()) return;
    if (!empiezaImpresion(List1)) return;
    Impresora &p = impresora();
    bool impreso = false, fallo = false;
    // The first printer error stops the loop; a system error skips only that line.
    for (int i = 0; i < List1->count() && !fallo; ++i) {
        dejaCorrerVentanas();
        if (!List1->item(i)->isSelected()) continue;
        try {
            for (const QString &parte : PartesEnElPapel(List1->item(i)->text())) p.Print(parte);
            impreso = true;
        } catch (const ErrorImpresora &) {
            fallo = true; // the operator was told
        } catch (const ErrorSistema &) {
        }
    }
    // The job is ended only when something was sent to the printer or a printer error occurred.
    if (impreso || fallo) try {
            terminaImpresion();
        } catch (const ErrorSistema &) {
        }
    List1->show();
    List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    // Nothing selected: the warning with dictionary text 357.
    if (!impreso && !fallo) CajaMensaje(texto(357), QMessageBox::Warning, ajustes().TituloRozediz);
}

void BusqCoin::Continuar() { hide(); }

bool BusqCoin::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        Continuar();
        return true;
    }
    return false;
}

bool BusqCoin::eventFilter(QObject *o, QEvent *e) {
    if (o == List1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter is consumed even when the line is not eligible, so it never reaches the dialog.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Elige();
            return true;
        }
    }
    // Every other event goes on to VentanaDialogo.
    return VentanaDialogo::eventFilter(o, e);
}

QString EligeCoincidencia(const QStringList &lineas) {
    BusqCoin &b = ventana<BusqCoin>();
    b.List1->clear();
    // Each call replaces the whole list.
    b.List1->addItems(lineas);
    b.muestraModal();
    return b.Tag;
}
