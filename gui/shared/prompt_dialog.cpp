/*
 * Builds and runs a modal question window: a read-only question, a one-line answer box, and a
 * keyboard of letter keys and a numeric pad worked by mouse clicks. Pregunta loads the question,
 * the answer's maximum length (the question box's Tag) and the options onto the shared window,
 * shows it modally, and reads the answer from the window's Tag, which acepta sets to the typed
 * text and cancela clears. activa applies the alert, the length limit, the default answer and the
 * side square and starts the timers; desactiva undoes that layout and stops them, and terminaUso
 * also ends hidden typing. Timer1 blinks the alert between two reds and Timer2 alternates two key
 * pictures.
 */
#include "prompt_dialog.h"

#include "base/geometry.h"
#include "pictures.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

namespace {
// RojoClaro is both the colour a caller sets on the question box to ask for an alert and one phase
// of the blink; activa and Timer1_Timer compare the box's background against it.
const QColor RojoClaro(255, 0, 0), RojoOscuro(128, 0, 0), Azul(0, 0, 255), GrisOscuro(64, 64, 64);
constexpr int SinLimite = 32767;

// Hidden typing shows asterisks, whatever the style's own password character.
class EstiloClave : public QProxyStyle {
public:
    int styleHint(StyleHint h, const QStyleOption *o, const QWidget *w, QStyleHintReturn *r) const override {
        if (h == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(h, o, w, r);
    }
};

// The maximum length of the answer from the Tag of the question box: its number (leading blanks
// skipped); no number, 0 or a value out of range sets no limit.
int largoMaximo(const QString &t) {
    try {
        const int n = CInt(Val(t));
        // A negative number also gives SinLimite, as 0 does: "-5" gives no limit and "  12" gives
        // 12.
        return n > 0 ? n : SinLimite;
    } catch (const ErrorSistema &) {
        return SinLimite;
    }
}

// One letter key: its Command2 slot, its caption (also the character it types) and its top-left
// corner in twips; every letter key gets the same 615 x 500 size in the constructor.
struct Tecla {
    int indice;
    const char *texto;
    double izq, arriba;
};

// Letter keys: the index of a letter is its place in the alphabet, "%" 0, "$" 28.
const Tecla Letras[] = {
    {17, "Q", 60, 2670},   {23, "W", 690, 2670},  {5, "E", 1320, 2670},  {18, "R", 1950, 2670}, {20, "T", 2580, 2670},
    {25, "Y", 3210, 2670}, {21, "U", 3840, 2670}, {9, "I", 4470, 2670},  {15, "O", 5100, 2670}, {16, "P", 5730, 2670},
    {0, "%", 60, 3180},    {1, "A", 690, 3180},   {19, "S", 1320, 3180}, {4, "D", 1950, 3180},  {6, "F", 2580, 3180},
    {7, "G", 3210, 3180},  {8, "H", 3840, 3180},  {10, "J", 4470, 3180}, {11, "K", 5100, 3180}, {12, "L", 5730, 3180},
    {28, "$", 60, 3690},   {26, "Z", 690, 3690},  {24, "X", 1320, 3690}, {3, "C", 1950, 3690},  {22, "V", 2580, 3690},
    {2, "B", 3210, 3690},  {14, "N", 3840, 3690}, {13, "M", 4470, 3690},
};

// One pad key: its Command1 slot, caption, place and size in twips, and its caption font; slots 11
// and 16 carry words and get their own handlers.
struct TeclaPad {
    int indice;
    const char *texto;
    double izq, arriba, ancho, alto;
    const char *fuente;
    double puntos;
    bool negrita;
};

// The "+" key is 1440 tall and the "0" key 1480 wide, each spanning two cells of the pad.
const TeclaPad Pad[] = {
    {16, "Back", 6405, 1200, 730, 700, "Fixedsys", 9, false},
    {15, "/", 7155, 1200, 730, 700, "Arial", 18, false},
    {14, "*", 7905, 1200, 730, 700, "Arial", 18, false},
    {13, "-", 8655, 1200, 730, 700, "Arial", 18, false},
    {7, "7", 6405, 1935, 730, 700, "Arial", 18, false},
    {8, "8", 7155, 1935, 730, 700, "Arial", 18, false},
    {9, "9", 7905, 1935, 730, 700, "Arial", 18, false},
    {12, "+", 8655, 1935, 730, 1440, "Arial", 18, false},
    {4, "4", 6405, 2670, 730, 700, "Arial", 18, false},
    {5, "5", 7155, 2670, 730, 700, "Arial", 18, false},
    {6, "6", 7905, 2670, 730, 700, "Arial", 18, false},
    {1, "1", 6405, 3405, 730, 700, "Arial", 18, false},
    {2, "2", 7155, 3405, 730, 700, "Arial", 18, false},
    {3, "3", 7905, 3405, 730, 700, "Arial", 18, false},
    {11, "&Enter", 8655, 3405, 730, 1430, "Courier New", 9, false},
    {0, "0", 6405, 4140, 1480, 700, "Arial", 18, false},
    {10, ".", 7905, 4140, 730, 700, "Arial", 18, true},
};

// Creates a named child button with its caption; the caller places and connects it.
QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // The keyboard is worked with the mouse: a key press leaves the focus, and the selection, in
    // the answer box.
    b->setFocusPolicy(Qt::NoFocus);
    // Not auto-default, so no key becomes the default button by itself; activa makes only the
    // pad's Enter key the default.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Pregunta sets this colour on the question box for an alert, and activa recognises it by
// comparing with the same constant.
QColor VentanaPregunta::colorAlerta() { return RojoClaro; }

// Places every widget at its design place in twips; carga scales them all later.
VentanaPregunta::VentanaPregunta() {
    setObjectName("Calculadora");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Teclado ");
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponFondo(this, GrisOscuro);
    ponTamanoTwips(this, 9465, 4965);

    Panel3D3 = new QFrame(this);
    Panel3D3->setObjectName("Panel3D3");
    Panel3D3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D3->setLineWidth(2);
    ponTwips(Panel3D3, 60, 150, 6255, 2440);

    Text1 = new QPlainTextEdit(Panel3D3);
    Text1->setObjectName("Text1");
    Text1->setFrameStyle(QFrame::NoFrame);
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponColorLetra(Text1, Qt::white);
    ponFondo(Text1, Azul);
    ponTwips(Text1, 60, 60, 6120, 2320);

    Panel3D4 = new QFrame(this);
    Panel3D4->setObjectName("Panel3D4");
    Panel3D4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3D4->setLineWidth(2);
    ponTwips(Panel3D4, 6375, 135, 3045, 1020);

    Text2 = new QLineEdit(Panel3D4);
    Text2->setObjectName("Text2");
    Text2->setFrame(false);
    Text2->setFont(fuenteSistema("MS Sans Serif", 13.5, true));
    // A design limit only; activa replaces it with the length taken from the question box's Tag.
    Text2->setMaxLength(40);
    auto *estilo = new EstiloClave;
    // setStyle does not give the answer box ownership of the style, so parenting it to the box
    // ties its lifetime to the box.
    estilo->setParent(Text2);
    Text2->setStyle(estilo);
    tecleoEnMayusculas(Text2, true);
    ponTwips(Text2, 40, 60, 2955, 885);

    // Hidden until Pregunta asks for the stop marker or a badge; desactiva hides it again.
    Picture1 = new CuadroImagen(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    Picture1->hide();
    ponTwips(Picture1, 3840, 195, 2430, 2320);

    Image2 = new QLabel(Picture1);
    Image2->setObjectName("Image2");
    Image2->setScaledContents(true);
    ponTwips(Image2, 840, 720, 615, 615);

    // The table fills Command2 slots 0 to 26 and 28; each key keeps its caption in the "caracter"
    // property and passes it to teclaCaracter when clicked.
    for (const Tecla &t : Letras) {
        QPushButton *b = boton(this, QString("Command2_%1").arg(t.indice), t.texto);
        b->setProperty("caracter", QString(t.texto));
        ponTwips(b, t.izq, t.arriba, 615, 500);
        Command2[t.indice] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { teclaCaracter(b->property("caracter").toString()); });
    }
    // Slot 27, the one the table leaves empty, is the space bar; unlike teclaCaracter it always
    // appends, even when the whole answer is selected.
    Command2[27] = boton(this, "Command2_27", "Espacio");
    ponTwips(Command2[27], 1320, 4200, 3140, 645);
    connect(Command2[27], &QPushButton::clicked, this, [this] { Text2->setText(Text2->text() + ' '); });

    // Fills all 17 Command1 slots; every key but Enter (11) and Back (16) types its caption.
    for (const TeclaPad &t : Pad) {
        QPushButton *b = boton(this, QString("Command1_%1").arg(t.indice), t.texto);
        b->setFont(fuenteSistema(t.fuente, t.puntos, t.negrita));
        ponTwips(b, t.izq, t.arriba, t.ancho, t.alto);
        Command1[t.indice] = b;
        if (t.indice != 11 && t.indice != 16) {
            b->setProperty("caracter", QString(t.texto));
            connect(b, &QPushButton::clicked, this, [this, b] { teclaCaracter(b->property("caracter").toString()); });
        }
    }
    connect(Command1[11], &QPushButton::clicked, this, &VentanaPregunta::acepta);
    // Back drops the last character whatever is selected, then leaves the caret at the end with
    // nothing selected; an empty answer stays empty.
    connect(Command1[16], &QPushButton::clicked, this, [this] {
        QString t = Text2->text();
        if (!t.isEmpty()) {
            t.chop(1);
            Text2->setText(t);
        }
        Text2->end(false);
        Text2->setFocus();
    });

    // A second accept button, wired to the same acepta as the pad's Enter; Command3D2 below
    // cancels.
    Command3D1 = boton(this, "Command3D1", "&Enter");
    Command3D1->setFont(fuenteSistema("Courier New", 9.75, true));
    ponTwips(Command3D1, 5100, 4200, 1245, 640);
    connect(Command3D1, &QPushButton::clicked, this, &VentanaPregunta::acepta);
    Command3D2 = boton(this, "Command3D2", "E&sc");
    Command3D2->setFont(fuenteSistema("Courier New", 9.75, true));
    ponTwips(Command3D2, 5100, 3690, 1250, 495);
    connect(Command3D2, &QPushButton::clicked, this, &VentanaPregunta::cancela);

    // Neither timer runs until activa starts it: Timer1 ticks every second for the alert, Timer2
    // every 300 ms for the key frames.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &VentanaPregunta::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, &VentanaPregunta::Timer2_Timer);

    Image1 = Dibujos::marcaPare();
    Image4 = Dibujos::llave(true);
    Image10 = Dibujos::llave(false);
    Image8 = Dibujos::caraSonriente();
    setWindowIcon(QIcon(Dibujos::teclado()));
}

// Scales the window and each control to the current scale, sets the captions in the current
// language, then places the side square and fixes the window's size.
void VentanaPregunta::carga() {
    const Escala e = Escala::actual();
    setWindowTitle(ajustes().TituloRozediz + " - " + texto(2483) + " - " + texto(505));
    Text1->setAccessibleName(textoPropio("Pregunta", "Question"));
    Text2->setAccessibleName(textoPropio("Respuesta", "Answer"));
    escalaVentana(this, e);
    for (QPushButton *b : Command2) {
        escalaControl(b, e);
        escalaFuente(b, e.fy);
    }
    for (QPushButton *b : Command1) {
        escalaControl(b, e);
        escalaFuente(b, e.fy);
    }
    Command2[27]->setText(texto(2040));
    // The keys of the pad that carry a word: the names of those keys on a keyboard of the language.
    Command1[16]->setText(textoPropio("Borrar", "Back"));
    Command1[11]->setText(textoPropio("&Intro", "&Enter"));
    // The accept button copies the pad Enter's caption, so both show the same word and mnemonic.
    Command3D1->setText(Command1[11]->text());
    Command1[11]->setAccessibleName(textoPropio("Intro del teclado", "Keypad Enter")); // not the other Enter
    for (QWidget *w : {(QWidget *)Command3D1, (QWidget *)Command3D2, (QWidget *)Panel3D3, (QWidget *)Panel3D4})
        escalaControl(w, e);
    escalaFuente(Command3D1, e.fy);
    escalaFuente(Command3D2, e.fy);
    escalaControl(Text1, e);
    escalaFuente(Text1, e.fy);
    fuenteTexto1_ = Text1->font();
    // desactiva restores this font; a scaled size of 11.7 points is kept as 11.
    fuenteTexto1_.setPointSize(int(fuenteTexto1_.pointSizeF())); // kept as a whole number
    ponFondo(Text1, Azul);
    escalaControl(Text2, e);
    escalaFuente(Text2, e.fy);
    // The square beside the question covers the right end of the question box.
    const QRectF p = twips(Panel3D3), t = twips(Text1);
    const double lado = t.height();
    ponTwips(Picture1, p.left() + t.left() + t.width() - lado, p.top() + t.top(), lado, lado);
    // The full width is kept before activa narrows the box, so desactiva can restore it.
    anchoCompleto_ = t.width();
    const QRectF i = twips(Image2);
    // Centres the badge in the square: at design scale (2320 - 615) / 2 = 852.5 on each axis.
    ponTwips(Image2, (lado - i.width()) / 2, (lado - i.height()) / 2, i.width(), i.height());
    setFixedSize(size());
}

// Any non-empty string switches to password mode; the character shown is always the asterisk from
// EstiloClave, whatever c holds.
void VentanaPregunta::ponCaracterClave(const QString &c) {
    Text2->setEchoMode(c.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

bool VentanaPregunta::tecleoOculto() const { return Text2->echoMode() != QLineEdit::Normal; }

void VentanaPregunta::activa() {
    // A light red background on entry means a caller asked for an alert; any other colour is
    // replaced by blue and the blinking stays off.
    if (fondo(Text1) == RojoClaro) {
        alerta_ = true;
    } else {
        alerta_ = false;
        ponFondo(Text1, Azul);
    }
    const QPalette sis = QApplication::palette();
    ponFondo(Panel3D3, sis.color(QPalette::Highlight));
    ponFondo(Picture1, fondo(Text1));
    ponColorLetra(Text2, sis.color(QPalette::Highlight));
    ponFondo(Text2, sis.color(QPalette::HighlightedText));
    // A Tag of exactly "0" becomes "40", giving a 40-character limit, while other non-positive or
    // non-numeric tags give no limit.
    if (tag(Text1) == "0") ponTag(Text1, "40");
    Text2->setMaxLength(largoMaximo(tag(Text1)));
    // The default answer is the window's Tag: the previous answer, or the default Pregunta stored.
    Text2->setText(Tag);
    // Caret at the start, the whole answer selected, so that typing replaces it.
    Text2->setSelection(Text2->text().size(), -Text2->text().size());
    Timer1->start();
    // Called once at once, so an alert changes colour immediately rather than after the first
    // second.
    Timer1_Timer();
    Text2->setFocus();
    Command1[11]->setDefault(true);
    // The question box is narrowed by the square's width; at design scale 6120 - 2320 leaves 3800.
    if (!Picture1->isHidden()) {
        QRectF t = twips(Text1);
        const QRectF pic = twips(Picture1);
        t.setWidth(anchoCompleto_ - pic.width());
        ponTwips(Text1, t);
        // The stop marker is recognised by Picture carrying Image1's cache key, which Pregunta
        // set.
        if (!Picture1->Picture.isNull() && Picture1->Picture.cacheKey() == Image1.cacheKey())
            dibujaPare();
        else
            ponTwips(Picture1, t.left() + t.width(), pic.top(), pic.width(), pic.height());
        if (!Image2->pixmap().isNull()) Image2->show();
        // A badge Tag of "SI" starts the key animation, showing its first frame at once.
        if (tag(Image2) == "SI") {
            Timer2->start();
            Timer2_Timer();
        }
    }
}

// Draws at Picture1's current pixel size: a red square, a white ring around a red disc, and the
// stop word centred in white.
void VentanaPregunta::dibujaPare() {
    ponFondo(Picture1, RojoClaro);
    // Clearing Picture means a later activa draws the marker again only if Pregunta assigns Image1
    // anew.
    Picture1->Picture = QPixmap();
    const int w = Picture1->width(), h = Picture1->height();
    QPixmap lienzo(w, h);
    lienzo.fill(RojoClaro);
    QPainter g(&lienzo);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF centro(w / 2.0, h / 2.0);
    // r0 is 90% of half the smaller side: a 100 x 80 square gives r0 = 36.
    const double r0 = 0.9 * qMin(w / 2.0, h / 2.0);
    // A white ring from r0 to 1.05 r0 around a red disc.
    g.setBrush(RojoClaro);
    // The pen straddles the drawn radius: with r0 = 36 the width is 1.8 at radius 36.9; it is
    // never thinner than 1 pixel.
    g.setPen(QPen(Qt::white, qMax(1.0, 0.05 * r0)));
    g.drawEllipse(centro, 1.025 * r0, 1.025 * r0);
    const QString pare = texto(287);
    QFont f = Picture1->font();
    int puntos = 36;
    f.setPointSize(puntos);
    // Starting at 36 points, the size drops by 2 until the word is no wider than the disc (2 r0)
    // or reaches 2 points: with r0 = 36 the word must fit within 72 pixels.
    while (QFontMetricsF(f).horizontalAdvance(pare) > 2 * r0 && puntos > 2) {
        puntos -= 2;
        f.setPointSize(puntos);
    }
    g.setFont(f);
    g.setPen(Qt::white);
    const QFontMetricsF fm(f);
    const double ancho = fm.horizontalAdvance(pare);
    // The baseline is the ascent below the top of a line box centred vertically in the square.
    g.drawText(QPointF((w - ancho) / 2, (h - fm.height()) / 2 + fm.ascent()), pare);
    g.end();
    Picture1->setPixmap(lienzo);
}

// Returns the question box to its full width and the font saved by carga, stops both timers, and
// empties and hides the square and the badge.
void VentanaPregunta::desactiva() {
    QRectF t = twips(Text1);
    t.setWidth(anchoCompleto_);
    ponTwips(Text1, t);
    Text1->setFont(fuenteTexto1_);
    Timer1->stop();
    Timer2->stop();
    Picture1->hide();
    Picture1->Picture = QPixmap();
    Picture1->setPixmap(QPixmap());
    Image2->setPixmap(QPixmap());
    Image2->hide();
    // Clearing the badge Tag keeps the next activa from animating the key unless Pregunta asks
    // again.
    ponTag(Image2, {});
    // The black background is not light red, so the next activa resets it to blue unless a caller
    // sets the alert colour again.
    ponFondo(Text1, Qt::black);
}

void VentanaPregunta::terminaUso() {
    desactiva();
    // The answer is checked before ponCaracterClave resets the mode; in the other order
    // tecleoOculto would always be false.
    if (tecleoOculto()) Text2->setText({}); // no plain copy of a hidden answer stays in the box
    ponCaracterClave({});
}

void VentanaPregunta::hideEvent(QHideEvent *e) {
    VentanaDialogo::hideEvent(e);
    // Only hides the program requests end the use; a spontaneous hide that comes from the window
    // system leaves the state as it is.
    if (!e->spontaneous()) terminaUso();
}

void VentanaPregunta::closeEvent(QCloseEvent *e) {
    // The close box discards the window: the caller reads a cancel from a new one.
    e->accept();
    // Only the window that Ventanas::busca finds is discarded; any other instance is just hidden.
    if (Ventanas::busca(typeid(VentanaPregunta)) == this) descartaVentana<VentanaPregunta>();
    else hide();
}

void VentanaPregunta::Timer1_Timer() {
    if (!alerta_) return;
    // Each tick swaps light red and dark red, but only while an alert is on.
    ponFondo(Text1, fondo(Text1) == RojoClaro ? RojoOscuro : RojoClaro);
}

void VentanaPregunta::Timer2_Timer() {
    // Frames alternate red, grey, red; llaveRoja_ is never reset, so a new animation starts from
    // the frame after the last one shown.
    Image2->setPixmap(llaveRoja_ ? Image4 : Image10);
    llaveRoja_ = !llaveRoja_;
}

void VentanaPregunta::teclaCaracter(const QString &c) {
    // With the whole answer selected, as activa leaves it, a key replaces it; otherwise the
    // character goes at the end whatever the caret. "ABC" fully selected plus "7" gives "7"; with
    // nothing selected it gives "ABC7".
    if (Text2->selectedText().size() == Text2->text().size()) Text2->setText(c);
    else Text2->setText(Text2->text() + c);
}

void VentanaPregunta::acepta() {
    // Tag is set before terminaUso can wipe a hidden answer from the box, and it is the value
    // Pregunta returns.
    Tag = Text2->text();
    ponFondo(Text1, Azul);
    alerta_ = false;
    // A visible window is hidden, and its hideEvent runs terminaUso; a window that is not shown
    // runs terminaUso here, so the cleanup runs once either way.
    if (isVisible()) hide();
    else terminaUso();
}

void VentanaPregunta::cancela() {
    // An empty Tag is the cancel result that Pregunta returns.
    Tag.clear();
    ponFondo(Text1, Azul);
    alerta_ = false;
    if (isVisible()) hide();
    else terminaUso();
}

// Handles keys before the focused widget: Esc cancels, Return and the pad's Enter both accept, and
// a plain F1 opens help; returning false passes the key on.
bool VentanaPregunta::teclaPrevia(QKeyEvent *k) {
    // The keypad flag is removed so keypad keys compare as if they had no modifier.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    switch (k->key()) {
    case Qt::Key_Escape: cancela(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: acepta(); return true;
    case Qt::Key_F1:
        if (mods != Qt::NoModifier) return false;
        // Help in front resets the window as a deactivation does; hidden typing stays on.
        desactiva();
        abreAyuda();
        // The window is set up again only if it is still shown after the help call returns.
        if (isVisible()) activa();
        return true;
    default: break;
    }
    QWidget *foco = focusWidget();
    // Control+Insert with the question focused copies its selection; other modifiers held with
    // Control still match.
    if (foco == Text1 && k->key() == Qt::Key_Insert && (mods & Qt::ControlModifier)) {
        QGuiApplication::clipboard()->setText(tomaSeleccion(Text1));
        return true;
    }
    return false;
}

// Fills the shared window and runs it modally; returns the typed answer, or an empty string after
// a cancel.
QString Pregunta(const QString &pregunta, const QString &maximo, const QString &defecto, const OpcionesPregunta &o) {
    VentanaPregunta *v = &ventana<VentanaPregunta>();
    // CR LF becomes LF, and the question is cut to 1000 characters.
    v->Text1->setPlainText(QString(pregunta).replace("\r\n", "\n").left(1000));
    ponTag(v->Text1, maximo);
    // With defectoAnterior, the Tag left by the previous call stays as the default answer.
    if (!o.defectoAnterior) v->Tag = defecto;
    if (o.alerta) ponFondo(v->Text1, VentanaPregunta::colorAlerta());
    if (o.oculta) v->ponCaracterClave("*");
    if (o.pare) {
        // Image1 is stored in Picture so that activa recognises the stop marker by its cache key.
        v->Picture1->Picture = v->Image1;
        v->Picture1->show();
    }
    if (!o.insignia.isNull()) {
        v->Image2->setPixmap(o.insignia);
        v->Picture1->show();
        if (o.llaveAnimada) ponTag(v->Image2, "SI");
    }
    // The guard becomes null if the window is deleted while it is shown modally.
    QPointer<VentanaPregunta> p = v;
    v->muestraModal();
    // If the window was deleted or replaced while shown, the answer comes from the window ventana
    // now gives, which closeEvent arranges.
    if (!p || Ventanas::busca(typeid(VentanaPregunta)) != p.data()) return ventana<VentanaPregunta>().Tag;
    // A dialog answered without being shown still drops its options.
    if (!v->isVisible()) v->terminaUso();
    const QString respuesta = v->Tag;
    if (o.oculta) v->Tag.clear(); // a hidden answer never becomes the next default answer
    return respuesta;
}

// Each returns a picture held by the shared window, creating it through ventana if needed.
QPixmap insigniaCaraSonriente() { return ventana<VentanaPregunta>().Image8; }
QPixmap insigniaLlave() { return ventana<VentanaPregunta>().Image4; }
