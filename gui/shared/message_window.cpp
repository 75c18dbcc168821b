/*
 * The operator's message window: a fixed-size dialog whose text box background colour is the
 * message kind (green notice, yellow warning, red error, dark blue information). MuestraMensaje
 * and MuestraMensajeSinEsperar put that colour and the text on the window from ventana<MensUsu>(),
 * then show it. activa reads the colour back to choose the picture, the text style, the border
 * colour and whether the blink timer runs, and desactiva puts the green kind back. ponMensaje
 * marks a leading empty line as pending, and activa adds it only once.
 */
#include "message_window.h"

#include "base/geometry.h"
#include "pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {
// These exact values are the message kinds: activa and Timer1_Timer compare the text box's
// background against them, so changing one changes which kind is recognised.
const QColor Verde(0, 255, 0), Amarillo(255, 255, 0), Rojo(255, 0, 0), AzulOscuro(0, 0, 192);
const QColor CianClaro(192, 255, 255);

// The box holds "\n" line ends and mensaje() turns them back into "\r\n", so "a\r\nb" is stored as
// "a\nb" and read back as "a\r\nb".
QString paraCaja(QString t) { return t.replace("\r\n", "\n"); }
} // namespace

// It covers the whole window to draw the border, so it must let clicks pass through to the
// controls under it.
MarcoForma::MarcoForma(QWidget *padre) : QWidget(padre) {
    setObjectName("Shape1");
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Four filled strips of BorderWidth, one along each edge, with the inside left unpainted so the
// controls stay visible.
void MarcoForma::paintEvent(QPaintEvent *) {
    QPainter g(this);
    const int b = BorderWidth;
    g.setPen(Qt::NoPen);
    g.setBrush(BorderColor);
    g.drawRect(0, 0, width(), b);
    g.drawRect(0, height() - b, width(), b);
    g.drawRect(0, 0, b, height());
    g.drawRect(width() - b, 0, b, height());
}

QColor MensUsu::colorDe(TipoMensaje tipo) {
    switch (tipo) {
    case MensajeAviso: return Verde;
    case MensajeAdvertencia: return Amarillo;
    case MensajeError: return Rojo;
    case MensajeInformacion: return AzulOscuro;
    }
    return Qt::black; // any other colour shows as an error
}

MensUsu::MensUsu() {
    setObjectName("MensUsu");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("COMUNICACION AL USUARIO");
    setFont(fuenteSistema("MS Sans Serif", 8.25));
    ponTamanoTwips(this, 4875, 5175);

    Shape1 = new MarcoForma(this);
    ponTwips(Shape1, 0, 0, 4875, 5180);

    Text1 = new QTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    Text1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    ponTwips(Text1, 120, 720, 4575, 3495);
    ponFondo(Text1, Verde);
    ponColorLetra(Text1, Qt::black);

    Image1 = Dibujos::senalInformacion();
    // Slots 0 to 2 hold the three lights and slots 3 to 5 the semaforo(-1) picture; Timer1_Timer
    // swaps slot i with slot i+3.
    for (int i = 0; i < 3; ++i) {
        Image3[i] = Dibujos::semaforo(i);
        Image3[i + 3] = Dibujos::semaforo(-1);
    }
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setScaledContents(true);
    ponTwips(Image2, 2040, 120, 480, 480);
    muestraImagen(&Image1);

    Label1 = new QLabel("Puede copiar parte o todo del texto superior, marcándolo con el mouse y presionando "
                        "[Ctrl]+C. Con [Shift]+[Ins] lo inserta.",
                        this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    ponTwips(Label1, 120, 4200, 4575, 375);

    Command1 = new QPushButton("&Continuar", this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    ponTwips(Command1, 1560, 4680, 1815, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { hide(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &MensUsu::Timer1_Timer);

    setWindowIcon(QIcon(Image3[0]));
}

void MensUsu::carga() {
    const Escala e = Escala::actual();
    Text1->setAccessibleName(textoPropio("Mensaje", "Message"));
    QFont f = Text1->font();
    // The text size scales with the width factor: with fx 1.5 it becomes 15 points.
    f.setPointSizeF(float(10 * e.fx));
    Text1->setFont(f);
    escalaVentana(this, e);
    escalaControl(Image2, e);
    escalaControl(Text1, e);
    const QRectF t = twips(Text1);
    // Label1 sits directly under the scaled Text1, with its width and left edge; only its own
    // height is scaled by fy.
    ponTwips(Label1, t.left(), t.top() + t.height(), t.width(), float(twips(Label1).height() * e.fy));
    ponColorLetra(Label1, QApplication::palette().color(QPalette::Highlight));
    Label1->setText(texto(298));
    escalaControl(Command1, e);
    // Without a readable dictionary the button keeps its design caption rather than none.
    const QString continuar = texto(299);
    Command1->setText(continuar.isEmpty() ? QStringLiteral("&Continuar") : continuar);
    ponTwips(Shape1, 0, 0, float(twips(Shape1).width() * e.fx), float(twips(Shape1).height() * e.fy));
    setWindowTitle(texto(1914));
    // The size is fixed only after every control has been scaled.
    setFixedSize(size());
    Timer1->start();
}

void MensUsu::ponMensaje(const QString &t) {
    Text1->setPlainText(paraCaja(t));
    vez_ = ++veces_;
    lineaPendiente_ = true;
}

QString MensUsu::mensaje() const { return Text1->toPlainText().replace('\n', "\r\n"); }

void MensUsu::muestraImagen(const QPixmap *p) {
    mostrada_ = p;
    Image2->setPixmap(*p);
}

void MensUsu::activa() {
    ponFondo(this, QApplication::palette().color(QPalette::Button));
    const QColor c = fondo(Text1);
    if (c == Verde || c == Amarillo || c == Rojo) {
        muestraImagen(&Image3[c == Verde ? 0 : c == Amarillo ? 1 : 2]);
        Timer1->start();
    } else if (c == AzulOscuro) {
        QFont f = Text1->font();
        f.setBold(false);
        Text1->setFont(f);
        ponColorLetra(Text1, CianClaro);
        muestraImagen(&Image1);
        Timer1->stop();
    } else {
        ponFondo(Text1, Rojo);
        muestraImagen(&Image3[2]);
        Timer1->start();
    }
    // The border takes the text box's final colour, which is red in the fallback case.
    Shape1->BorderColor = fondo(Text1);
    Shape1->update();
    // Every message starts with an empty line, put there once however often the window activates.
    if (lineaPendiente_) {
        lineaPendiente_ = false;
        Text1->setPlainText("\n" + Text1->toPlainText());
    }
    Command1->setFocus();
}

void MensUsu::desactiva() {
    // Back to the default kind, the green notice; help opened over a message does not come here.
    ponFondo(Text1, Verde);
    ponColorLetra(Text1, Qt::black);
    QFont f = Text1->font();
    f.setBold(true);
    Text1->setFont(f);
}

void MensUsu::Timer1_Timer() {
    const QColor c = fondo(Text1);
    // Red gives i = 2: while Image3[2] is shown the tick shows Image3[5], and the next tick shows
    // Image3[2] again. Dark blue gives -1 and nothing blinks.
    const int i = c == Verde ? 0 : c == Amarillo ? 1 : c == Rojo ? 2 : -1;
    if (i < 0) return;
    muestraImagen(mostrada_ == &Image3[i] ? &Image3[i + 3] : &Image3[i]);
}

// true means the key was consumed. Escape hides the window, and every key aimed at the text box is
// swallowed so the message stays unchanged; Ctrl+C there copies the selection.
bool MensUsu::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    if (k->key() == Qt::Key_F1) return false; // help, as in every window
    QWidget *foco = focusWidget();
    if (foco && (foco == Text1 || Text1->isAncestorOf(foco))) {
        if (k->key() == Qt::Key_C && (k->modifiers() & Qt::ControlModifier) && !Text1->toPlainText().isEmpty()) {
            QGuiApplication::clipboard()->setText(tomaSeleccion(Text1));
        }
        return true; // the message cannot be changed
    }
    return false;
}

void MuestraMensaje(const QString &texto, TipoMensaje tipo, const QString &boton) {
    MensUsu &m = ventana<MensUsu>();
    // The colour is set before the window is shown, because activa reads it to pick the picture
    // and the timer.
    ponFondo(m.Text1, MensUsu::colorDe(tipo));
    m.ponMensaje(texto);
    // A non-empty caption replaces the button's text for this message.
    if (!boton.isEmpty()) m.Command1->setText(boton);
    m.muestraModal();
}

void MuestraMensajeSinEsperar(const QString &texto, TipoMensaje tipo) {
    MensUsu &m = ventana<MensUsu>();
    // The window is loaded before its colour and text are set; it is then shown application-modal
    // and the call returns at once.
    m.asegurarCarga();
    ponFondo(m.Text1, MensUsu::colorDe(tipo));
    m.ponMensaje(texto);
    m.setWindowModality(Qt::ApplicationModal);
    m.show();
    m.raise();
    m.activateWindow();
}
