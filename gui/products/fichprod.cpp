/*
 * Shows one product record at a time on a modal card. activa turns Tag into a code, fills the nine
 * edit boxes from LeeProducto and LeeIvaProducto through CamposDeProducto, and clears
 * FichaCambiada. Every move goes through navega, which saves the shown card before showing the
 * next: the scroll bar, "+" and "-", and the free-code button. While code fills the boxes,
 * llenando_ keeps their changes from counting as edits. The hidden List2 holds the categories that
 * carga reads, and they are passed to the conversions both ways. leido_ keeps the record last read
 * or saved, and saving builds on it.
 */
#include "fichprod.h"

#include "base/colors.h"
#include "base/geometry.h"
#include "comunes.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "shared/ajusta_fuente.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
// Object names of array controls: the base, an underscore and the index, as Label1_3.
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }

// The desktop colours the card takes at load: title-bar labels, scroll-bar coloured boxes.
const QColor TituloActivo(0, 0, 128), TextoResaltado(255, 255, 255), BarraDesplazamiento(212, 208, 200),
    TextoMenu(0, 0, 0), BlancoBrillante(255, 255, 255);

// Typing limits of Text1 in order: 15 for the first box, 25 for the next three and 9 for the last
// five.
const int Largos[9] = {15, 25, 25, 25, 9, 9, 9, 9, 9};
} // namespace

VentanaFichProd::VentanaFichProd() {
    setObjectName("FichProd");
    setWindowTitle("Ficha de Producto");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponTamanoTwips(this, 4695, 5760);
    Label2 = new QLabel(this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(fuenteSistema("MS Sans Serif", 13.5, true));
    ponTwips(Label2, 240, 240, 4215, 375);
    // Row tops. Row 0 holds the code box and the scroll bar, and Text1[i] sits on row i + 1, so
    // Text1[0] is at 1035 beside Label1[1].
    const int tops[10] = {645, 1035, 1410, 1785, 2160, 2535, 2910, 3285, 3660, 4035};
    for (int i = 0; i < 10; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setObjectName(nombre("Label1", i));
        Label1[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ponTwips(Label1[i], 240, tops[i], 1410, 360);
    }
    Text3 = new QLineEdit(this);
    Text3->setObjectName("Text3");
    // The code box only shows the code: it changes through activa, never by typing.
    Text3->setEnabled(false);
    Text3->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponTwips(Text3, 1680, 645, 1125, 420);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    // The scroll bar's value is the product code, from 1 to MaximoProductos.
    HScroll1->setRange(1, MaximoProductos);
    ponTwips(HScroll1, 2880, 645, 1600, 375);
    for (int i = 0; i < 9; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(nombre("Text1", i));
        limitaTecleo(Text1[i], Largos[i]);
        ponTwips(Text1[i], 1680, tops[i + 1], 2800, 360);
        Text1[i]->installEventFilter(this);
        // Only edits made while llenando_ is false mark the card as changed.
        connect(Text1[i], &QLineEdit::textChanged, this, [this] {
            if (!llenando_) FichaCambiada = true;
        });
    }
    tecleoEnMayusculas(Text1[0], false);
    Label3 = new QLabel(this);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    ponColorFondo(Label3, 0xFF0000);
    ponColorTexto(Label3, 0xFFFFFF);
    ponTwips(Label3, 240, 4440, 4245, 615);
    Command3D1 = new QPushButton(this);
    Command3D1->setObjectName("Command3D1");
    Command3D1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Mouse tracking makes MouseMove events reach eventFilter, which shows the floating help.
    Command3D1->setMouseTracking(true);
    Command3D1->installEventFilter(this);
    ponTwips(Command3D1, 240, 5100, 495, 495);
    Command2 = new QPushButton("&Aprueba", this);
    Command2->setObjectName("Command2");
    // Command2 is the default button, and autoDefault is off so focus cannot move the default to
    // another button.
    Command2->setDefault(true);
    Command2->setAutoDefault(false);
    ponTwips(Command2, 1830, 5100, 1185, 495);
    Command1 = new QPushButton("&Continuar", this);
    Command1->setObjectName("Command1");
    Command1->setAutoDefault(false);
    ponTwips(Command1, 3120, 5100, 1360, 495);
    Label8 = new QLabel(this);
    Label8->setTextFormat(Qt::PlainText);
    Label8->setObjectName("Label8");
    Label8->setFrameShape(QFrame::Box);
    ponColorFondo(Label8, 0x00FFFF);
    // Label8 is the floating help, shown by muestraAyudaFlotante and hidden by Timer1 after 1.5
    // seconds.
    Label8->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    List2 = new QListWidget(this);
    List2->setObjectName("List2");
    // List2 is never shown: it only stores the categories for rubros().
    List2->hide();

    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { HScroll1_Change(v); });
    connect(Command3D1, &QPushButton::clicked, this, [this] { BuscaCodigoLibre(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // The timer acts once per start: it stops itself on the first timeout.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Label8->hide();
    });
}

void VentanaFichProd::carga() {
    // 1. Captions.
    setWindowTitle(texto(2295));
    HScroll1->setAccessibleName(textoPropio("Recorrer los productos", "Browse the products"));
    Label2->setText(Mayusculas(texto(2295)));
    for (int i = 0; i < 10; ++i) {
        Label1[i]->setText(texto(2130 + i));
        // Each caption's font is fitted to its label's width.
        ajustaFuenteAlAncho(Label1[i]);
    }
    Label3->setText(texto(2256));
    Command2->setText(texto(1928));
    Command1->setText(texto(299));
    Command3D1->setAccessibleName(texto(344)); // the picture button's hover label
    // 2. Centred; the desktop's colours.
    centraVentana(this);
    for (QLabel *l : Label1) {
        ponFondo(l, TituloActivo);
        ponColorLetra(l, TextoResaltado);
        l->setAutoFillBackground(true);
    }
    ponFondo(Label2, TituloActivo);
    ponColorLetra(Label2, TextoResaltado);
    Label2->setAutoFillBackground(true);
    for (QLineEdit *t : Text1) {
        ponFondo(t, BarraDesplazamiento);
        ponColorLetra(t, TextoMenu);
    }
    ponFondo(Text3, BarraDesplazamiento);
    // 3. The category list, once.
    try {
        // If the read fails, the list stays empty and the conversions get no categories.
        List2->addItems(LeeListaRubrosFicha());
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "carga", e);
    }
}

// The categories are copied in list order, because the conversions rely on their positions.
QStringList VentanaFichProd::rubros() const {
    QStringList l;
    for (int i = 0; i < List2->count(); ++i) l << List2->item(i)->text();
    return l;
}

CamposFicha VentanaFichProd::campos() const {
    CamposFicha c;
    // Box i goes to field i of CamposFicha.
    for (int i = 0; i < 9; ++i) c[size_t(i)] = Text1[i]->text();
    return c;
}

int VentanaFichProd::codigoMostrado() const { return CodigoFicha(Text3->text()); }

void VentanaFichProd::activa() {
    if (!cargada()) return;
    // 1. The code of the Tag; the code box shows the code that is shown and saved.
    const int codigo = CodigoFicha(Tag);
    Tag = QString::number(codigo);
    Text3->setText(Tag);
    // This is set before any box is filled, so the fill does not set FichaCambiada.
    llenando_ = true;
    try {
        // 2, 3.
        CantProductos = LeeCantProductosFicha();
        // A click in the trough moves 200 codes.
        HScroll1->setPageStep(200);
        // 4 to 9.
        leido_ = LeeProducto(codigo);
        const CamposFicha c = CamposDeProducto(leido_, LeeIvaProducto(codigo), rubros());
        for (int i = 0; i < 9; ++i) Text1[i]->setText(c[size_t(i)]);
    } catch (const ErrorSistema &e) {
        // On a failed read, the boxes keep whatever was already set, and the message follows.
        llenando_ = false;
        MuestraErrorPaso(*this, "MuestraFicha", e);
    }
    // 10. Not a move: neither saves nor shows again.
    {
        // Without the blocker, setValue would run HScroll1_Change, then navega, and activa again.
        const QSignalBlocker b(HScroll1);
        HScroll1->setValue(codigo);
    }
    llenando_ = false;
    // 11.
    FichaCambiada = false;
}

void VentanaFichProd::GrabaFicha() {
    const int codigo = LeeEnteroCaja(Text3->text(), 1, MaximoProductos, 0);
    // A save needs a code of at least 1, a non-empty first box and a change. FichaCambiada is
    // cleared in every case, so a skipped or failed save is not tried again.
    const bool graba = codigo >= 1 && !Text1[0]->text().isEmpty() && FichaCambiada;
    FichaCambiada = false;
    if (!graba) return;
    const CamposFicha c = campos();
    try {
        leido_ = ProductoDeCampos(c, rubros(), leido_);
        // The product count that GrabaProducto returns is capped at MaximoProductos.
        CantProductos = std::min(GrabaProducto(codigo, leido_, IvaDeCampos(c)), MaximoProductos);
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "GrabaFicha", e);
    }
}

void VentanaFichProd::navega(int codigo) {
    // The save comes first because GrabaFicha reads the code from Text3, which still shows the old
    // product.
    GrabaFicha();
    Tag = QString::number(codigo);
    activa();
}

void VentanaFichProd::HScroll1_Change(int valor) { navega(valor); }

void VentanaFichProd::BuscaCodigoLibre() {
    int libre = 0;
    try {
        // The global function, not this member, looks for the free code.
        libre = ::BuscaCodigoLibre(CantProductos);
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "BuscaCodigoLibre", e);
        return;
    }
    // If the free code equals the current value, no signal fires and the card stays as it is.
    HScroll1->setValue(std::min(libre, MaximoProductos)); // a change runs the scroll bar's command
}

void VentanaFichProd::Command2_Click() {
    GrabaFicha();
    // Approving saves the card, then hides it.
    hide();
}

void VentanaFichProd::Command1_Click() { hide(); }

// Escape from the dialog hides the card without saving and keeps the window.
void VentanaFichProd::reject() { hide(); }

void VentanaFichProd::closeEvent(QCloseEvent *e) {
    // The close box discards the window without saving; the next opening creates it again.
    e->accept();
    descartaVentana<VentanaFichProd>();
}

bool VentanaFichProd::teclaPrevia(QKeyEvent *k) {
    // The code is read before any key is handled, for the "+" and "-" bounds.
    const int codigo = codigoMostrado();
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (k->key() == Qt::Key_Escape || (ctrl && k->key() == Qt::Key_Q)) {
        Command1_Click();
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Command2_Click();
        return true;
    }
    // F1 works only without modifiers. activa then rereads the stored product, so unsaved edits
    // are replaced.
    if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
        abreAyuda();
        activa(); // back from the help the stored product is shown again
        return true;
    }
    // The keys are matched by their text, and the bounds keep the code within 1 to
    // MaximoProductos. At MaximoProductos, "+" falls through and returns false.
    if (k->text() == "+" && codigo < MaximoProductos) {
        navega(codigo + 1);
        return true;
    }
    if (k->text() == "-" && codigo > 1) {
        navega(codigo - 1);
        return true;
    }
    return false;
}

void VentanaFichProd::muestraAyudaFlotante() {
    Label8->setText(texto(344));
    Label8->adjustSize();
    // The help is placed just above the button.
    Label8->move(Command3D1->x(), Command3D1->y() - Label8->height());
    Label8->show();
    Label8->raise();
    Timer1->start();
}

bool VentanaFichProd::eventFilter(QObject *o, QEvent *e) {
    // Returning false lets the button still handle the event.
    if (o == Command3D1 && (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)) {
        muestraAyudaFlotante();
        return false;
    }
    for (int i = 0; i < 9; ++i) {
        if (o != Text1[i]) continue;
        if (e->type() == QEvent::FocusIn) {
            // The dining-room price is the default of the other three.
            if (i == 5 && LeeNumeroCaja(Text1[5]->text()) == 0) {
                const QString salon = Text1[4]->text();
                for (int k = 5; k <= 7; ++k) Text1[k]->setText(salon);
                FichaCambiada = true;
            }
            ponFondo(Text1[i], BlancoBrillante);
            // Selecting is deferred until Qt finishes its own focus handling, and skipped if focus
            // has moved on.
            QTimer::singleShot(0, Text1[i], [t = Text1[i]] {
                if (t->hasFocus()) t->selectAll();
            });
        } else if (e->type() == QEvent::FocusOut) {
            // The ticket name is the default of the invoice name.
            if (i == 0 && sinBlancosFinales(Text1[1]->text()).isEmpty()) Text1[1]->setText(Text1[0]->text());
            ponFondo(Text1[i], BarraDesplazamiento);
        }
    }
    return VentanaDialogo::eventFilter(o, e);
}

void EditaProducto(const QString &codigo) {
    // Tag must be set before muestraModal, since activa reads the code from it.
    VentanaFichProd &f = ventana<VentanaFichProd>();
    f.Tag = codigo;
    ajustes().TemaAyuda = "3";
    f.muestraModal();
}
