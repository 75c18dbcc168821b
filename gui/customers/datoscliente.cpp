/*
 * Builds and runs the customer window, which loads one customer record into its boxes, lets the
 * operator browse, search or edit it, and writes it back. The constructor lays out twelve caption
 * and box rows, the buttons, the browse bar, the sector combo and the birthday timer, and carga
 * puts in the language's texts and reads the sector setup. Each activation calls cargaCliente,
 * which either blanks the boxes for a new customer when Command3Tag is "Alta" or fills them from
 * the record numbered by Command1Tag. Aprueba checks and saves the boxes, then hides the window
 * with the outcome left in Command1Tag, and Cancela leaves "Anular" there. The cargando_ flag
 * keeps program-made box changes from setting Modificado, and Cargado keeps a second activation
 * from loading over the operator's edits.
 */
#include "datoscliente.h"

#include "avisos.h"
#include "estadcli.h"
#include "tarjcred.h"
#include "base/geometry.h"
#include "customers/clientes.h"
#include "customers/turno.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/recordfile.h"
#include "products/directories.h"
#include "reservations/counters.h"
#include "shared/ajusta_fuente.h"
#include "shared/dialogs.h"
#include "shared/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
// Builds object names from a base and an index, e.g. base "Text1" and index 3 give "Text1_3".
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }
const QColor Blanco(255, 255, 255);
// Indexes into Text1 and Label1 for the boxes read by meaning, in the order of the constructor's
// captions: Telefonos = 4 is the "Teléfonos" row, and Numero = 11 is the "Cliente" row.
enum { Nombre = 0, Direccion = 1, Telefonos = 4, Cumple = 6, Sector = 7, RespIva = 8, Alta = 9, Numero = 11 };

// Only the Base role changes, and Timer1_Timer reads this same role back to tell which blink phase
// it is in.
void ponFondo(QLineEdit *t, const QColor &c) {
    QPalette p = t->palette();
    p.setColor(QPalette::Base, c);
    t->setPalette(p);
}
} // namespace

VentanaDatosCliente::VentanaDatosCliente() {
    setObjectName("DatosCliente");
    setWindowTitle("Datos del Cliente");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    setBackgroundRole(QPalette::Button);
    ponTwips(this, 0, 0, 6930, 5550);
    setFixedSize(size()); // a fixed border
    const char *etiquetas[12] = {"Nombre",      "Dirección",  "Localidad", "Provincia",   "Teléfonos",     "CUIT",
                                 "Cumpleaños", "Sector",     "Resp. IVA", "Fecha Alta", "Observaciones", "Cliente"};
    // Rows are 330 twips apart from 600, so row 3 sits at 600 + 990 = 1590. Row 11, the customer
    // number, moves to the top at 120, level with Buscar and the browse bar.
    for (int i = 0; i < 12; ++i) {
        const double arriba = i == 11 ? 120 : 600 + 330 * i;
        Label1[i] = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setObjectName(nombre("Label1", i));
        ponTwips(Label1[i], 60, arriba, 1725, 300); // room for the longest caption, "IVA (RI/NI/EX/MO/CF):"
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(nombre("Text1", i));
        const bool negrita = i == 0 || i == 4 || i == 11;
        Text1[i]->setFont(fuenteSistema("MS Sans Serif", i == 11 ? 13.5 : 9.75, negrita));
        // The number box has no general limit. CUIT and IVA are set again below, and those later
        // limits of 11 and 2 replace this one.
        if (i < 11) limitaTecleo(Text1[i], LargoCampoCliente);
        ponTwips(Text1[i], 1800, arriba, i == 11 ? 1500 : 3300, i == 11 ? 420 : 315);
        Text1[i]->installEventFilter(this);
        // The number box is left out because a number typed for a search does not change the
        // customer.
        if (i != Numero)
            connect(Text1[i], &QLineEdit::textChanged, this, [this] {
                if (!cargando_) Modificado = true;
            });
    }
    limitaTecleo(Text1[5], 11);
    limitaTecleo(Text1[RespIva], 2);
    tecleoEnMayusculas(Text1[Nombre], true);
    tecleoEnMayusculas(Text1[RespIva], true);
    auto boton = [this](const char *n, const QString &caption, double l, double t) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(n);
        ponTwips(b, l, t, 1200, 420);
        return b;
    };
    Command7 = boton("Command7", "&Buscar", 3420, 120);
    Command1 = boton("Command1", "&Aprueba", 120, 4800);
    Command2 = boton("Command2", "&Cancela", 1440, 4800);
    Command3 = boton("Command3", "&Fecha Alta", 2760, 4800);
    Command4 = boton("Command4", "&Estadistica", 4080, 4800);
    Command5 = boton("Command5", "&Tarjeta", 5400, 4800);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &VentanaDatosCliente::Aprueba);
    connect(Command2, &QPushButton::clicked, this, &VentanaDatosCliente::Cancela);
    connect(Command3, &QPushButton::clicked, this, &VentanaDatosCliente::FechaAlta);
    connect(Command7, &QPushButton::clicked, this, &VentanaDatosCliente::Buscar);
    // The statistics open for the current customer. Tag is set to "1" only after that call
    // returns, and a reload while it holds "1" hides Buscar and Cancela until desactiva puts "0"
    // back.
    connect(Command4, &QPushButton::clicked, this, [this] {
        MuestraConsumos(Str(ClienteActual) + " - " + Text1[Nombre]->text() + "  Tel: " + Text1[Telefonos]->text(),
                        QString::number(ClienteActual));
        Tag = "1";
    });
    connect(Command5, &QPushButton::clicked, this, [this] { EditaTarjeta(Text1[Numero]->text()); });
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setMinimum(1);
    HScroll1->setPageStep(50);
    ponTwips(HScroll1, 4800, 120, 1980, 300);
    // Moving the bar loads the customer at its value. Because cargaCliente sets this bar itself,
    // the cargando_ check stops that setValue from starting a second load.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        if (cargando_) return;
        Command1Tag = QString::number(v);
        cargaCliente(true);
    });
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    ponTwips(Image1, 5160, 600 + 330 * 6, 360, 315);
    Image1->hide();
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    ponTwips(Combo1, 5160, 600 + 330 * 7, 1680, 315);
    connect(Combo1, &QComboBox::activated, this, [this](int i) { eligeSector(Combo1->itemText(i)); });
    tecleoEnMayusculas(Combo1->lineEdit(), true);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSortingEnabled(true);
    List1->hide();
    // Each 300 ms tick switches the birthday box to its other phase.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &VentanaDatosCliente::Timer1_Timer);
}

// Captions come by text number: labels 0 to 4 take 2421 to 2425, label 5 takes 2459, and labels 6
// to 11 take 2426 to 2431. Fonts are fitted to width only after the texts are in place.
void VentanaDatosCliente::carga() {
    setWindowTitle(texto(2420));
    HScroll1->setAccessibleName(textoPropio("Recorrer los clientes", "Browse the customers"));
    for (int i = 0; i <= 4; ++i) Label1[i]->setText(texto(2421 + i));
    Label1[5]->setText(texto(2459));
    for (int i = 6; i <= 11; ++i) Label1[i]->setText(texto(2426 + i - 6));
    Command7->setText(texto(2212));
    Command4->setText(texto(2433));
    Command5->setText(texto(2432));
    Command3->setText(texto(2434));
    Command1->setText(texto(1928));
    Command2->setText(texto(1929));
    for (QWidget *c : std::initializer_list<QWidget *>{Label1[0], Label1[1], Label1[2], Label1[3], Label1[4],
                                                      Label1[5], Label1[6], Label1[7], Label1[8], Label1[9],
                                                      Label1[10], Label1[11], Command1, Command2, Command3,
                                                      Command4, Command5, Command7})
        ajustaFuenteAlAncho(c);
    // Centred at its design size: this window is not scaled.
    centraVentana(this);
    try {
        sectores = CargaSectores();
    } catch (const ErrorSistema &e) {
        RegistraError(e.numero(), e.descripcion(), texto(256) + " " + Mayusculas(windowTitle()), Idioma);
    }
    Combo1->addItems(sectores.lista);
}

void VentanaDatosCliente::activa() {
    fallida_ = false;
    // This is the only non-forced load, so it does nothing while Cargado is set.
    cargaCliente(false);
}

bool VentanaDatosCliente::event(QEvent *e) {
    // Another window of the program in front of this one (statistics, cards, a message, help)
    // deactivates it; another program in front does not.
    if (e->type() == QEvent::WindowDeactivate && isVisible() && QApplication::activeWindow() &&
        QApplication::activeWindow() != this)
        desactiva();
    return VentanaDialogo::event(e);
}

// Stops the blink and sets Tag back to "0". It clears Command3Tag so a later load is not taken as
// a new customer, and unbolds the birthday box the blink may have left bold.
void VentanaDatosCliente::desactiva() {
    Timer1->stop();
    Image1->hide();
    Tag = "0";
    Command3Tag.clear();
    QFont f = Text1[Cumple]->font();
    f.setBold(false);
    Text1[Cumple]->setFont(f);
}

// A forced load, from the bar or Buscar, always reloads. A non-forced one loads once per showing.
void VentanaDatosCliente::cargaCliente(bool forzada) {
    if (Cargado && !forzada) return;
    if (fallida_ && !forzada) return;
    if (ajustes().SiglaPrograma.isEmpty()) ajustes().TemaAyuda = "13";
    Timer1->stop();
    Image1->hide();
    // From here until the boxes are filled, setText calls and the bar's setValue neither mark
    // Modificado nor start a reload.
    cargando_ = true;
    try {
        CantClientes = LeeContadores();
        // The maximum is clamped to at least 1 and at most MaximoNumeroCliente: a count of 0 gives
        // 1.
        HScroll1->setMaximum(qMax(1, qMin(CantClientes, MaximoNumeroCliente)));
        ClienteActual = int(Val(Command1Tag));
        Text1[Numero]->setText(QString::number(ClienteActual));
        ponFondo(Text1[Cumple], Blanco);
        // Kept for the save: Command3's Tag does not outlive a window opened over this one.
        nuevo_ = Command3Tag == "Alta";
        if (nuevo_) {
            Command2->show();
            Command4->hide();
            Command7->hide();
            HScroll1->hide();
            // Only boxes 0 to 10 are blanked, so the number box keeps the number taken for the new
            // customer.
            for (int i = 0; i <= 10; ++i) Text1[i]->clear();
            // cargando_ is cleared before the date and phone pre-fill, and Modificado is forced
            // true, so Aprueba saves a new customer even if nothing is typed.
            cargando_ = false;
            FechaAlta();
            Text1[Telefonos]->setText(Command2Tag);
            Modificado = true;
        } else {
            Command4->show();
            HScroll1->show();
            Command2->show();
            Command7->show();
            if (Val(Tag) != 0) {
                Command7->hide();
                Command2->hide();
            }
            // A number outside 1 to MaximoNumeroCliente leaves the bar where it was.
            if (ClienteActual >= 1 && ClienteActual <= MaximoNumeroCliente) HScroll1->setValue(ClienteActual);
            const QStringList campos = camposSinBlancos(LeeCliente(ClienteActual));
            // The fields are read by index 0 to 10, so the read record must give at least eleven.
            for (int i = 0; i <= 10; ++i) Text1[i]->setText(campos[i]);
            cargando_ = false;
            Modificado = false;
            // The sector is assigned after cargando_ is cleared, so a sector that differs from the
            // stored one marks the customer modified.
            if (sectores.modo()) AsignaSector();
            const QString c = Text1[Cumple]->text();
            const QDate hoy = Reloj::hoy();
            // The birthday is taken as day, separator, month. For example, "07-03" matches on 7
            // March. The box is made white so the first tick shows the highlighted phase.
            if (c.size() >= 5 && Val(c.left(2)) == hoy.day() && Val(c.mid(3, 2)) == hoy.month()) {
                ponFondo(Text1[Cumple], Blanco);
                Timer1->start();
                Image1->show();
            }
        }
    } catch (const ErrorSistema &e) {
        cargando_ = false;
        // On failure the load returns before Cargado is set, so a later forced load can retry.
        fallida_ = true;
        if (e.numero() == ErrDispositivo) AvisoDispositivo(Idioma);
        else CajaMensaje(MensajeErrorCliente(e.numero(), e.descripcion(), 1384, Idioma));
        return;
    }
    // Selecting the name lets typing replace it at once.
    Text1[Nombre]->setFocus();
    Text1[Nombre]->selectAll();
    Cargado = true;
}

void VentanaDatosCliente::Aprueba() {
    // The sector check runs even for an unchanged customer. A nonzero result is a text number
    // shown as a warning, and the window stays open.
    if (sectores.modo()) {
        if (int aviso = ChequeaSector(Text1[Sector]->text(), Text1[Direccion]->text())) {
            MuestraMensaje(texto(aviso), MensajeAdvertencia);
            return;
        }
    }
    if (Modificado) {
        // A name under 3 characters or phones under 4 only move the focus to that box: nothing is
        // saved and no message is shown.
        if (Text1[Nombre]->text().size() < 3) {
            Text1[Nombre]->setFocus();
            return;
        }
        if (Text1[Telefonos]->text().size() < 4) {
            Text1[Telefonos]->setFocus();
            return;
        }
        QStringList campos;
        for (int i = 0; i <= 10; ++i) campos << Text1[i]->text();
        // The blink shows more than the birthday: its first five characters are stored.
        if (Timer1->isActive()) campos[Cumple] = campos[Cumple].left(5);
        try {
            if (nuevo_) {
                if (GrabaClienteNuevo(ClienteActual, campos) == ResultadoAlta::Ocupado) {
                    MuestraMensaje(texto(3113), MensajeAdvertencia);
                    // Another number holder already took this number. The window closes with
                    // "Ocupado" so the caller can tell.
                    Command1Tag = "Ocupado";
                    Cargado = false;
                    hide();
                    return;
                }
            } else {
                GrabaCliente(ClienteActual, campos);
            }
        } catch (const ErrorSistema &e) {
            // On a write error the window stays open with the operator's edits.
            if (e.numero() == ErrDispositivo) AvisoDispositivo(Idioma);
            else CajaMensaje(MensajeErrorCliente(e.numero(), e.descripcion(), 1383, Idioma));
            return;
        }
    }
    // An approved but unmodified customer returns its number without any write.
    Command1Tag = QString::number(ClienteActual);
    Cargado = false;
    hide();
}

void VentanaDatosCliente::Cancela() {
    // Clearing Cargado makes the next showing load afresh.
    Cargado = false;
    Command1Tag = "Anular";
    hide();
}

void VentanaDatosCliente::FechaAlta() { Text1[Alta]->setText(Reloj::hoy().toString("dd-MM-yyyy")); }

void VentanaDatosCliente::Buscar() {
    const double n = Val(Text1[Numero]->text());
    // The typed number is clamped to 1 to CantClientes: with 250 customers, "900" becomes "250"
    // and "0" becomes "1".
    if (n > CantClientes) Text1[Numero]->setText(QString::number(CantClientes));
    else if (n < 1) Text1[Numero]->setText("1");
    Command1Tag = Text1[Numero]->text();
    cargaCliente(true);
}

void VentanaDatosCliente::AsignaSector() {
    Combo1->hide();
    // The sector is looked up from the address in the loaded sector list.
    const QString s = ::AsignaSector(Text1[Direccion]->text(), sectores.lista);
    Text1[Sector]->setText(s);
    Combo1->show();
}

void VentanaDatosCliente::eligeSector(const QString &entrada) {
    // In sector mode the operator's pick is logged with the cashier and the address. A failed log
    // is recorded as an error, but the pick still applies.
    if (sectores.modo()) {
        try {
            RegistraAsignacion(NombreCajero(), Text1[Direccion]->text(), entrada, Idioma);
        } catch (const ErrorSistema &e) {
            RegistraError(e.numero(), e.descripcion(), texto(1434), Idioma);
        }
    }
    Text1[Sector]->setText(entrada);
}

void VentanaDatosCliente::Timer1_Timer() {
    // A white background means the plain phase is showing. The tick then shows the highlighted
    // phase: button colour, the date followed by text 1438, in bold. Otherwise it goes back to
    // white and the bare first five characters.
    const bool blanco = Text1[Cumple]->palette().color(QPalette::Base) == Blanco;
    const QString dia = Text1[Cumple]->text().left(5);
    const bool antes = cargando_;
    // The saved cargando_ value is put back after the changes, so a blink during a load does not
    // end that load's guard.
    cargando_ = true; // display only
    QFont f = Text1[Cumple]->font();
    if (blanco) {
        ponFondo(Text1[Cumple], palette().color(QPalette::Button));
        Text1[Cumple]->setText(dia + "  " + texto(1438));
        f.setBold(true);
    } else {
        ponFondo(Text1[Cumple], Blanco);
        Text1[Cumple]->setText(dia);
    }
    Text1[Cumple]->setFont(f);
    cargando_ = antes;
}

// Esc cancels and Alt+A approves. Returning true consumes the key.
bool VentanaDatosCliente::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        Cancela();
        return true;
    }
    if (k->key() == Qt::Key_A && (k->modifiers() & Qt::AltModifier)) {
        Aprueba();
        return true;
    }
    return false;
}

bool VentanaDatosCliente::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn) {
        // Focus on any box makes Aprueba the default button again.
        Command1->setDefault(true);
        // The selection is made on the next event-loop pass, after Qt has finished handling the
        // focus change.
        if (auto *t = qobject_cast<QLineEdit *>(o)) QTimer::singleShot(0, t, [t] { t->selectAll(); });
    } else if (e->type() == QEvent::FocusOut && o == Text1[Direccion]) {
        // Leaving an address longer than 4 characters reassigns the sector while the combo is
        // showing.
        if (Text1[Direccion]->text().size() > 4 && !Combo1->isHidden()) AsignaSector();
    }
    return VentanaDialogo::eventFilter(o, e);
}
