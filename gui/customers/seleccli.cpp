/*
 * Lets the user pick one customer from a list. With Tag "dd/mm", activa shows the lines the caller
 * already put in List1. Otherwise it clears the list and fills it with SeleccionaClientes for the
 * text in Command1Tag, bounded by List1Tag, while driving the progress bar. The answer goes back
 * in Command1Tag: the chosen line's first five characters, "Anular" on cancel, or a message when
 * the scan finds nothing. Each hide made by the program clears Tag, so list mode lasts one
 * showing.
 */
#include "seleccli.h"

#include "avisos.h"
#include "base/geometry.h"
#include "customers/busquedas.h"
#include "customers/turno.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

SelecCli::SelecCli() {
    setObjectName("SelecCli");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Seleccion de Cliente");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setFont(fuenteSistema("Courier New", 9.6));
    // A double-click picks just that row, through the same checks as Aprueba.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *it) { escoge({List1->row(it)}); });
    Panel3D1 = new QProgressBar(this);
    Panel3D1->setObjectName("Panel3D1");
    Panel3D1->setRange(0, 100);
    Panel3D1->setValue(0);
    auto boton = [this](const char *n, const char *caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(n);
        return b;
    };
    Command1 = boton("Command1", "&Aprueba");
    Command3 = boton("Command3", "&Busca");
    Command2 = boton("Command2", "&Cancela");
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &SelecCli::aprueba);
    connect(Command3, &QPushButton::clicked, this, &SelecCli::busca);
    connect(Command2, &QPushButton::clicked, this, &SelecCli::cancela);
}

void SelecCli::carga() {
    setWindowTitle(texto(2443));
    List1->setAccessibleName(textoPropio("Clientes", "Customers"));
    Panel3D1->setAccessibleName(textoPropio("Avance de la lectura", "Reading progress"));
    Command1->setText(texto(1928));
    Command3->setText(texto(2212));
    Command2->setText(texto(1929));
    const QSizeF p = Pantalla::twips();
    // The window takes 70% of the screen each way, placed 15% in from the left and top; a screen
    // 19200 twips wide gives a window 13440 wide at 2880. Controls are placed as fractions of the
    // window, and the bottom row has four 20% cells starting at 2, 27, 52 and 77%.
    const double w = 0.7 * p.width(), h = 0.7 * p.height();
    ponTamanoTwips(this, w, h);
    ponTwips(this, 0.15 * p.width(), 0.15 * p.height(), w, h);
    move(aPixeles(0.15 * p.width()), aPixeles(0.15 * p.height())); // a window's rectangle gives only its size
    ponTwips(List1, 0.02 * w, 0.03 * h, 0.96 * w, 0.8 * h);
    ponTwips(Panel3D1, 0.02 * w, 0.85 * h, 0.2 * w, 0.06 * h);
    ponTwips(Command1, 0.27 * w, 0.85 * h, 0.2 * w, 0.06 * h);
    ponTwips(Command3, 0.52 * w, 0.85 * h, 0.2 * w, 0.06 * h);
    ponTwips(Command2, 0.77 * w, 0.85 * h, 0.2 * w, 0.06 * h);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Inactive, QPalette::Highlight));
    setPalette(pal);
}

void SelecCli::activa() {
    if (Tag == "dd/mm") {
        Panel3D1->setValue(100);
        if (List1->count()) List1->setCurrentRow(0);
        return;
    }
    const int bound = int(Val(List1Tag));
    const QString buscado = Command1Tag;
    List1->clear();
    QStringList renglones;
    int cuenta = 0;
    try {
        // The bar shows a percentage of the bound: n = 16350 of 32700 gives 50. A bound of 0 keeps
        // the bar at 0 rather than dividing by it.
        cuenta = SeleccionaClientes(buscado, bound, renglones,
                                    [&](int n) { Panel3D1->setValue(bound > 0 ? int(100.0 * n / bound) : 0); });
    } catch (const ErrorSistema &e) {
        // Lines read before the error are still shown, with no count line and no selection.
        List1->addItems(renglones);
        if (e.numero() == ErrDispositivo) AvisoDispositivo(Idioma);
        else CajaMensaje(MensajeErrorCliente(e.numero(), e.descripcion(), 1385, Idioma));
        return;
    }
    List1->addItems(renglones);
    // A blank, the count and two blanks follow the matches; with one match the count sits at row 2
    // of five lines.
    List1->addItems({"", "Coinciden: " + Str(cuenta) + " clientes.", "", ""});
    if (cuenta == 0) {
        Command1Tag = "No hay coincidencias.";
        // Hidden once the modal loop runs, so the caller's show returns.
        QTimer::singleShot(0, this, [this] { hide(); });
        return;
    }
    // The first match is both current and selected, so Aprueba takes it at once.
    List1->setCurrentRow(0);
    List1->item(0)->setSelected(true);
}

void SelecCli::hideEvent(QHideEvent *e) {
    VentanaDialogo::hideEvent(e);
    // A spontaneous hide, made by the window system, keeps Tag.
    if (!e->spontaneous()) Tag.clear();
}

bool SelecCli::teclaPrevia(QKeyEvent *k) {
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (k->key() == Qt::Key_Escape || (ctrl && k->key() == Qt::Key_Q)) {
        cancela();
        return true;
    }
    // Plain A, B and C act as the buttons' keys without Alt; with Ctrl or Alt held, the key goes
    // on unchanged.
    if (ctrl || (k->modifiers() & Qt::AltModifier)) return false;
    switch (k->key()) {
    case Qt::Key_A: aprueba(); return true;
    case Qt::Key_B: busca(); return true;
    case Qt::Key_C: cancela(); return true;
    default: return false;
    }
}

void SelecCli::aprueba() {
    QList<int> filas;
    for (QListWidgetItem *it : List1->selectedItems()) filas << List1->row(it);
    std::sort(filas.begin(), filas.end());
    escoge(filas);
}

void SelecCli::escoge(const QList<int> &filas) {
    if (filas.size() > 1) {
        CajaMensaje(texto(1442), QMessageBox::Warning);
        return;
    }
    // Only one row may be chosen. Headings, blanks and the count line give a value of 0 in their
    // first five characters and are refused. A line starting "  200 " yields "  200", kept with
    // its spaces.
    const QString codigo = filas.isEmpty() ? QString() : List1->item(filas.first())->text().left(5);
    if (filas.isEmpty() || Val(codigo) == 0) {
        CajaMensaje(texto(1441), QMessageBox::Warning);
        return;
    }
    Command1Tag = codigo;
    hide();
}

void SelecCli::busca() {
    if (List1->count() == 0) {
        CajaMensaje(texto(1443));
        return;
    }
    const QString respuesta = Mayusculas(CajaEntrada(texto(1444)));
    if (respuesta.isEmpty()) return;
    int cuenta = 0;
    List1->setUpdatesEnabled(false);
    // Each line holding the text is selected and each other line deselected. The bar moves every
    // 20 lines, so with 45 lines it shows 44, then 88, then 100. Repaints are off meanwhile.
    for (int i = 0; i < List1->count(); ++i) {
        const bool si = List1->item(i)->text().contains(respuesta);
        List1->item(i)->setSelected(si);
        cuenta += si;
        if ((i + 1) % 20 == 0) Panel3D1->setValue(100 * (i + 1) / List1->count());
    }
    List1->setUpdatesEnabled(true);
    Panel3D1->setValue(100);
    if (cuenta == 0) CajaMensaje(texto(1445) + " " + respuesta);
    else CajaMensaje(texto(111) + Str(cuenta));
}

void SelecCli::cancela() {
    Command1Tag = "Anular";
    hide();
}
