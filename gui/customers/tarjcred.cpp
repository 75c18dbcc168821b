/*
 * Shows and saves the payment card of the customer whose number is in Tag. activa reads the card
 * with LeeTarjeta when ClienteTarjetaValido accepts the number, and fills in the holder, the
 * masked number and the expiry; cargando_ keeps that filling from counting as a change. Aprueba
 * writes with GrabaTarjeta only after a change and a read that did not fail, and passes the number
 * only when it was typed. FormaDePago toggles the panel label between EFECTIVO and TARJETA and
 * shows the icon with TARJETA.
 */
#include "tarjcred.h"

#include "avisos.h"
#include "base/geometry.h"
#include "customers/tarjetas.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {
const QColor Reposo(0xFF, 0xC0, 0xC0); // &H00C0C0FF
} // namespace

TarjCred::TarjCred() {
    setObjectName("TarjCred");
    setWindowTitle("Cobro en EFECTIVO o con TARJETA");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette pv = palette();
    pv.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x80));
    setPalette(pv);
    ponTamanoTwips(this, 6345, 3315);
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    ponTwips(Picture1, 120, 120, 600, 600);
    Picture1->hide();
    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName("Panel3D1");
    Panel3D1->setFrameShape(QFrame::Panel);
    Panel3D1->setFrameShadow(QFrame::Raised);
    ponTwips(Panel3D1, 2880, 60, 3300, 600);
    // A child of the panel, so its offsets are inside the panel and it moves with the panel in
    // carga.
    Label2 = new QLabel("EFECTIVO", Panel3D1);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(fuenteSistema("Arial Black", 18, true));
    Label2->setAutoFillBackground(true);
    ponFondo(Label2, Reposo);
    ponTwips(Label2, 60, 60, 3180, 480);
    const char *captions[4] = {"Nombre del Titular de la TC:", "Número de la TC: (15dig)", "Vencimiento (mm/aa)",
                               "Código de Verificación:"};
    const int anchos[4] = {3300, 2100, 780, 780};
    const int maximos[4] = {29, 16, 5, 5};
    for (int i = 0; i < 4; ++i) {
        const double arriba = 780 + 420 * i;
        Label1[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFont(fuenteSistema("MS Sans Serif", 9.75));
        ponTwips(Label1[i], 60, arriba, 2700, 360);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        Text1[i]->setFont(fuenteSistema("Verdana", 9.75, true));
        limitaTecleo(Text1[i], maximos[i]);
        ponTwips(Text1[i], 2880, arriba, anchos[i], 360);
        tecleoEnMayusculas(Text1[i], true);
        Text1[i]->installEventFilter(this);
        // Typing sets Modificado, and typing in the number box also sets numeroTecleado_, so
        // Aprueba sends the typed number. Changes made while cargando_ is set, such as activa's
        // clearing and filling, count for nothing.
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] {
            if (cargando_) return;
            Modificado = true;
            if (i == 1) numeroTecleado_ = true;
        });
    }
    // The verification code is never kept: its box stays in place, closed to typing, and says why.
    Text1[3]->setEnabled(false);
    auto boton = [this](const char *n, const QString &caption, double l) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(n);
        // Three 1800-twip buttons at 240, 2280 and 4320 twips, 240 twips apart on one row.
        ponTwips(b, l, 2580, 1800, 450);
        return b;
    };
    Command3 = boton("Command3", "&Forma de Pago", 240);
    Command2 = boton("Command2", "&Aprueba", 2280);
    Command1 = boton("Command1", "&Cancela", 4320);
    Command2->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &TarjCred::Cancela);
    connect(Command2, &QPushButton::clicked, this, &TarjCred::Aprueba);
    connect(Command3, &QPushButton::clicked, this, &TarjCred::FormaDePago);
}

void TarjCred::carga() {
    const Escala e = Escala::actual();
    escalaVentana(this, e);
    setWindowTitle(texto(2404));
    // Each control is scaled and its font grown by the vertical factor; with fy 1.25, a 9.75-point
    // font becomes about 12.2 points.
    auto escalaConFuente = [&e](QWidget *w) {
        escalaControl(w, e);
        QFont f = w->font();
        f.setPointSizeF(f.pointSizeF() * e.fy);
        w->setFont(f);
    };
    for (int i = 0; i < 4; ++i) {
        escalaConFuente(Text1[i]);
        escalaConFuente(Label1[i]);
        Label1[i]->setText(texto(2405 + i));
    }
    Text1[3]->setToolTip(texto(3201));
    // The icon and the panel only move: their positions are scaled and their sizes kept.
    for (QWidget *w : {static_cast<QWidget *>(Picture1), static_cast<QWidget *>(Panel3D1)}) {
        const QRectF r = twips(w);
        ponTwips(w, r.left() * e.fx, r.top() * e.fy, r.width(), r.height());
    }
    // The panel holds the payment-mode label, which grows with the screen: it grows as much, or a
    // larger screen would show only part of the word.
    const QRectF p = twips(Panel3D1);
    // max keeps the panel from shrinking: with fx 0.8 it stays 3300 twips wide, and with fx 1.5 it
    // becomes 4950.
    ponTwips(Panel3D1, p.left(), p.top(), p.width() * std::max(1.0f, e.fx), p.height() * std::max(1.0f, e.fy));
    escalaConFuente(Label2);
    Label2->setText(texto(677));
    escalaConFuente(Command3);
    Command3->setText(texto(2409));
    escalaConFuente(Command2);
    Command2->setText(texto(1928));
    escalaConFuente(Command1);
    Command1->setText(texto(1929));
}

void TarjCred::activa() {
    // Set before the boxes are cleared, so neither the clearing nor the filling sets Modificado or
    // numeroTecleado_.
    cargando_ = true;
    cargaFallida_ = false;
    numeroTecleado_ = false;
    for (QLineEdit *t : Text1) t->clear();
    const double n = float(Val(Tag));
    try {
        // With no valid customer or no stored card, the boxes stay empty.
        if (ClienteTarjetaValido(n))
            if (const auto t = LeeTarjeta(int(n))) {
                Text1[0]->setText(t->titular);
                // The mask goes in the box while numeroTecleado_ stays false, so unless the box is
                // typed into, Aprueba does not send this text.
                Text1[1]->setText(NumeroEnmascarado(t->numero));
                Text1[2]->setText(t->vence);
            }
    } catch (const ErrorSistema &err) {
        // Nothing half-read may be written back: the boxes are emptied and Aprueba writes nothing.
        for (QLineEdit *t : Text1) t->clear();
        cargaFallida_ = true;
        cargando_ = false;
        Modificado = false;
        LugarError = texto(1425) + " " + Mayusculas(windowTitle());
        // Logged with the place 1425 and the window title; the window stays open with empty boxes.
        RegistraError(err.numero(), err.descripcion(), LugarError, Idioma);
        return;
    }
    for (int i = 0; i < 3; ++i) ponFondo(Text1[i], Reposo);
    // The button colour marks the closed box; being disabled, it takes no focus, so eventFilter
    // does not repaint it.
    ponFondo(Text1[3], QApplication::palette().color(QPalette::Button)); // a closed box
    if (Text1[0]->isVisible()) Text1[0]->setFocus();
    cargando_ = false;
    Modificado = false;
}

void TarjCred::Aprueba() {
    // Without a change, or after a failed read, the window closes and nothing is written.
    if (!Modificado || cargaFallida_) {
        hide();
        return;
    }
    const double n = float(Val(Tag));
    if (!ClienteTarjetaValido(n)) {
        MuestraMensaje(texto(3200), MensajeAdvertencia);
        return;
    }
    try {
        // An untyped number box holds only the mask, so nullopt is passed instead of its text.
        GrabaTarjeta(int(n), Text1[0]->text(),
                     numeroTecleado_ ? std::optional<QString>(Text1[1]->text()) : std::nullopt, Text1[2]->text());
    } catch (const ErrorSistema &err) {
        // On a write error, the place 289 is logged and the window stays open for another try or
        // Cancela.
        LugarError = texto(289) + " " + Mayusculas(windowTitle());
        RegistraError(err.numero(), err.descripcion(), LugarError, Idioma);
        return;
    }
    hide();
}

void TarjCred::Cancela() { hide(); }

void TarjCred::FormaDePago() {
    if (Label2->text() == "EFECTIVO") {
        Label2->setText("TARJETA");
        Picture1->show();
    } else {
        Label2->setText("EFECTIVO");
        Picture1->hide();
    }
}

bool TarjCred::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        Cancela();
        return true;
    }
    return false;
}

bool TarjCred::eventFilter(QObject *o, QEvent *e) {
    for (QLineEdit *t : Text1) {
        if (o != t) continue;
        if (e->type() == QEvent::FocusIn) {
            // Focus turns the box white and selects its text, so typing replaces it; leaving the
            // box restores the rest colour.
            ponFondo(t, Qt::white);
            t->selectAll();
        } else if (e->type() == QEvent::FocusOut) {
            ponFondo(t, Reposo);
        }
    }
    return VentanaDialogo::eventFilter(o, e);
}

void EditaTarjeta(const QString &numeroCliente) {
    // The payment parts are hidden for this showing and shown again after the modal showing
    // returns, so other uses of the window find them in place.
    TarjCred &t = ventana<TarjCred>();
    t.Label2->hide();
    t.Command3->hide();
    t.Panel3D1->hide();
    t.Tag = numeroCliente;
    t.setWindowTitle(t.texto(1437));
    t.muestraModal();
    t.Label2->show();
    t.Command3->show();
    t.Panel3D1->show();
}
