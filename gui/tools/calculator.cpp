/*
 * A desk calculator window with a paper tape: it lays out its keys, readout, indicator and tape
 * list in twips, hands every key press to an engine (motor) and redraws from the engine's fields
 * after each. The constructor builds everything at design size and wires keys to the engine; carga
 * then scales the layout to the screen, names keys for screen readers, restores the window's place
 * and the stored memory, re-entry value and tape. activa runs each time the window is brought
 * back, picking a colour theme, noting whether a host program is present and taking a number from
 * the clipboard. muestra is the single path from engine state to the widgets; cierra saves tape,
 * memory, re-entry value and place, and ends the program when no host holds it.
 */
#include "calculator.h"

#include "base/geometry.h"
#include "base/termina.h"
#include "customers/consumos.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/ajusta_fuente.h"
#include "shared/author_box.h"
#include "shared/boton_renglones.h"
#include "shared/message_window.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/settings.h"
#include "tools/calculadora_archivos.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

namespace {
// The memory and re-entry values are shown whole: a value too wide for its key takes smaller font
// steps, down to a floor.
void ajustaCaptionValor(QPushButton *b) {
    // Starts from the small font every time, so a value shorter than the last one gets the full
    // size back before ajustaFuenteAlAncho shrinks it to the key's width.
    b->setFont(fuenteSistema("Small Fonts", 6.75));
    ajustaFuenteAlAncho(b, 4.5);
}

// Pictures of the tape and memory keys, drawn in code.
enum class Dibujo { Imprimir, BorrarCinta, Copiar };

QIcon icono(Dibujo d) {
    // A 24×24 transparent pixmap; every coordinate below is in that pixel grid.
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1.2));
    switch (d) {
    case Dibujo::Imprimir:
        g.setBrush(Qt::white);
        g.drawRect(7, 2, 10, 8);               // the sheet going in
        g.setBrush(QColor(160, 160, 160));
        g.drawRoundedRect(2, 9, 20, 9, 2, 2);  // the printer
        g.setBrush(Qt::white);
        g.drawRect(6, 15, 12, 7);              // the sheet coming out
        g.drawLine(8, 18, 16, 18);
        break;
    case Dibujo::BorrarCinta:
        g.setBrush(QColor(255, 255, 224));
        g.drawRect(6, 2, 12, 20);              // a strip of tape
        g.setPen(QPen(Qt::red, 2.5));
        g.drawLine(4, 5, 20, 19);
        g.drawLine(20, 5, 4, 19);
        break;
    case Dibujo::Copiar:
        g.setBrush(Qt::white);
        g.drawRect(3, 3, 11, 14);
        g.setBrush(QColor(255, 255, 224));
        g.drawRect(9, 7, 11, 14);
        g.drawLine(11, 11, 18, 11);
        g.drawLine(11, 14, 18, 14);
        g.drawLine(11, 17, 16, 17);
        break;
    }
    return QIcon(p);
}


// A boxed label that fills its own background, so the colour ponFondo gives it shows; placed in
// twips within its parent.
QLabel *etiqueta(QWidget *padre, const QString &nombre, double izq, double arriba, double ancho, double alto) {
    auto *l = new QLabel(padre);
    // Plain text, so whatever the engine puts in the readout is never read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setFont(fuenteSistema("MS Sans Serif", 13.5, true));
    l->setAutoFillBackground(true);
    ponTwips(l, izq, arriba, ancho, alto);
    return l;
}

struct Tema {
    QColor fondo, cinta;
};
// Each theme pairs a strong colour for the readout, indicator and frame with a lighter one for the
// tape; entry 0 holds two default-constructed colours. aplicaTema indexes this table directly.
const Tema Temas[6] = {{},
                       {QColor(255, 255, 0), QColor(255, 255, 224)},
                       {QColor(0, 255, 255), QColor(192, 255, 255)},
                       {QColor(255, 192, 128), QColor(255, 240, 192)},
                       {QColor(0, 255, 0), QColor(208, 255, 192)},
                       {QColor(255, 128, 255), QColor(255, 192, 255)}};
} // namespace

Calculator::Calculator() {
    setObjectName("Calculator");
    // A custom set of title-bar hints: title, system menu, minimise and close, with no maximise
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Calculadora");
    setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    // The design size, 3420×5505 twips; carga scales it and every child to the screen.
    ponTamanoTwips(this, 3420, 5505);

    // The coloured frame along the window's edges; it is lowered once every key exists so all of
    // them paint over it.
    Shape1 = new MarcoForma(this);
    Shape1->BorderWidth = 3;
    Shape1->BorderColor = Temas[1].fondo;
    ponTwips(Shape1, 0, 0, 3400, 5500);

    Command3D1 = botonComando(this, "Command3D1", "Fin", 120, 120, 660, 430);
    Command7 = botonComando(this, "Command7", "?", 140, 600, 660, 430);
    Command7->setFont(fuenteSistema("MS Sans Serif", 8.25));
    Command3D2 = botonComando(this, "Command3D2", {}, 140, 1065, 660, 430);
    Command3D2->setIcon(icono(Dibujo::Imprimir));
    Command3D3 = botonComando(this, "Command3D3", {}, 135, 1530, 660, 430);
    Command3D3->setIcon(icono(Dibujo::BorrarCinta));
    Command3D16 = botonComando(this, "Command3D16", {}, 135, 1995, 660, 430);
    Command3D16->setIcon(icono(Dibujo::Copiar));

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setFont(fuenteSistema("Lucida Console", 9));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ponFondo(List1, Temas[1].cinta);
    ponColorLetra(List1, Qt::black);
    ponTwips(List1, 820, 120, 1740, 2190);

    // The memory keys' pictures are their usual marks.
    Command3D7 = botonComando(this, "Command3D7", "MC", 2600, 135, 660, 430);
    Command3D4 = botonComando(this, "Command3D4", "M-", 2600, 600, 660, 430);
    Command3D5 = botonComando(this, "Command3D5", "M+", 2600, 1065, 660, 430);
    Command1 = botonComando(this, "Command1", {}, 2600, 1530, 660, 435);
    Command2 = botonComando(this, "Command2", {}, 2600, 1995, 660, 435);
    // These two keys show the memory and re-entry values, which muestra puts in their captions.
    for (QPushButton *b : {Command1, Command2}) b->setFont(fuenteSistema("Small Fonts", 6.75));

    Label1 = etiqueta(this, "Label1", 160, 2475, 600, 495);
    Label1->setAlignment(Qt::AlignCenter);
    Readout = etiqueta(this, "Readout", 795, 2475, 2430, 495);
    Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Readout->setText("0.");
    ponColorLetra(Readout, Qt::black);

    const double izqs[3] = {180, 795, 1410};
    const double arribas[3] = {4215, 3615, 3015}; // rows of 1-3, 4-6, 7-9
    // Digit d goes to column (d-1)%3 and row (d-1)/3: 5 lands at left 795, top 3615, and 9 at left
    // 1410, top 3015.
    for (int d = 1; d <= 9; ++d)
        Number[d] = botonComando(this, QString("Number_%1").arg(d), QString::number(d), izqs[(d - 1) % 3],
                          arribas[(d - 1) / 3], 600, 600);
    Number[0] = botonComando(this, "Number_0", "0", 180, 4815, 1215, 600);
    Deciml = botonComando(this, "Deciml", ".", 1410, 4815, 600, 600);
    Cancel = botonComando(this, "Cancel", "C", 2025, 3015, 600, 600);
    CancelEntry = botonComando(this, "CancelEntry", "E", 2640, 3000, 600, 600);
    // The index is what motor.Operador receives: 0 divide, 1 add, 2 multiply, 3 subtract, 4
    // equals, whatever their places on screen.
    Operator[1] = botonComando(this, "Operator_1", "+", 2025, 3615, 600, 600);
    Operator[3] = botonComando(this, "Operator_3", "-", 2640, 3615, 600, 600);
    Operator[2] = botonComando(this, "Operator_2", "X", 2025, 4215, 600, 600);
    Operator[0] = botonComando(this, "Operator_0", "/", 2640, 4215, 600, 600);
    Operator[4] = botonComando(this, "Operator_4", "=", 2025, 4815, 600, 600);
    // The default button, so Enter presses equals.
    Operator[4]->setDefault(true);
    Percent = botonComando(this, "Percent", "%", 2640, 4815, 600, 600);
    Percent->setFont(fuenteSistema("Verdana", 9.75, true));
    Shape1->lower();

    for (int d = 0; d <= 9; ++d)
        connect(Number[d], &QPushButton::clicked, this, [this, d] { accion([this, d] { motor.Digito(d); }); });
    connect(Deciml, &QPushButton::clicked, this, [this] { accion([this] { motor.PuntoDecimal(); }); });
    connect(CancelEntry, &QPushButton::clicked, this, [this] { accion([this] { motor.BorraEntrada(); }); });
    connect(Cancel, &QPushButton::clicked, this, [this] { accion([this] { motor.Borra(); }, false); });
    for (int i = 0; i < 5; ++i)
        connect(Operator[i], &QPushButton::clicked, this, [this, i] { accion([this, i] { motor.Operador(i); }); });
    connect(Command3D5, &QPushButton::clicked, this, [this] { accion([this] { motor.MemoriaSuma(); }, false); });
    connect(Command3D4, &QPushButton::clicked, this, [this] { accion([this] { motor.MemoriaResta(); }, false); });
    connect(Command3D7, &QPushButton::clicked, this, [this] { accion([this] { motor.MemoriaBorra(); }, false); });
    connect(Command1, &QPushButton::clicked, this, [this] { accion([this] { motor.MemoriaRecupera(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { accion([this] { motor.Reingresa(); }); });
    connect(Command3D1, &QPushButton::clicked, this, [this] { Command3D1_Click(); });
    connect(Command3D2, &QPushButton::clicked, this, [this] { Command3D2_Click(); });
    connect(Command3D3, &QPushButton::clicked, this, [this] { Command3D3_Click(); });
    connect(Command3D16, &QPushButton::clicked, this, [this] { Command3D16_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(Command7, &QPushButton::clicked, this,
            [this] { MuestraAutorBajoTecla(Command7, fondo(List1), fondo(Readout)); });

    // A clear in the engine redraws and runs activa again, so it picks a new theme and rereads the
    // clipboard.
    motor.alBorrar = [this] {
        muestra();
        activa();
    };
    // Back to this window from another window of the same program runs the activation step; coming
    // from another program (no window of ours had the focus) does not.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
        // Focus coming from another window of this program runs activa; a change from no window
        // (another program) does not, nor does the first focus after a show, which showEvent
        // flags.
        if (w && w == windowHandle() && anterior_ && anterior_ != w && !recienMostrada_) activa();
        if (w == windowHandle()) recienMostrada_ = false;
        anterior_ = w;
    });
}

void Calculator::carga() {
    // The horizontal and vertical scale factors (fx, fy) for this screen.
    const Escala e = Escala::actual();
    motor.EncabezadoCinta = texto(352);
    setWindowTitle(ajustes().TituloRozediz + " " + texto(2063));
    // The picture buttons have no hover label: screen readers name them by what they do.
    Command3D2->setAccessibleName(textoPropio("Imprimir la cinta", "Print the tape"));
    Command3D3->setAccessibleName(textoPropio("Borrar la cinta", "Clear the tape"));
    Command3D16->setAccessibleName(textoPropio("Copiar la línea de la cinta", "Copy the tape line"));
    List1->setAccessibleName(textoPropio("Cinta", "Tape"));
    // Keys whose caption is a sign or a letter read by what they do.
    const std::pair<QPushButton *, std::pair<const char *, const char *>> teclas[] = {
        {Cancel, {"Borrar todo", "Clear"}},
        {CancelEntry, {"Borrar la entrada", "Clear entry"}},
        {Operator[0], {"Dividir", "Divide"}},
        {Operator[1], {"Sumar", "Add"}},
        {Operator[2], {"Multiplicar", "Multiply"}},
        {Operator[3], {"Restar", "Subtract"}},
        {Operator[4], {"Igual", "Equals"}},
        {Percent, {"Porcentaje", "Percent"}},
        {Deciml, {"Punto decimal", "Decimal point"}},
        {Command3D7, {"Borrar la memoria", "Memory clear"}},
        {Command3D4, {"Restar de la memoria", "Memory minus"}},
        {Command3D5, {"Sumar a la memoria", "Memory plus"}},
        {Command7, {"Acerca de la calculadora", "About the calculator"}},
    };
    for (const auto &[tecla, nombre] : teclas)
        tecla->setAccessibleName(textoPropio(QString::fromUtf8(nombre.first), QString::fromUtf8(nombre.second)));

    const QSizeF pantalla = Pantalla::twips();
    const QRectF r = twips(this);
    // Width scaled by fx and capped at the screen's width in twips: 3420 with fx 1.25 gives 4275;
    // the float cast rounds to single precision.
    const double ancho = qMin<double>(float(r.width() * e.fx), pantalla.width());
    const double alto = qMin<double>(float(r.height() * e.fy), pantalla.height());
    ponTamanoTwips(this, ancho, alto);
    setFixedSize(size());
    ponFondo(this, QApplication::palette().color(QPalette::Dark));

    // Left and width by the horizontal factor, top by the vertical one; heights by the smaller of the
    // two, so that on a screen of another shape than 4:3 the square keys neither overlap the next row nor
    // leave the frame. The frame runs along the window's edges, so it takes the window's height.
    const float alturas = std::min(e.fx, e.fy);
    // Every direct child scaled from its current twips: a 600×600 key with fx 1.25 and fy 1.0
    // becomes 750 wide and 600 high.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRectF c = twips(w);
        const float h = w == Shape1 ? e.fy : alturas;
        ponTwips(w, float(c.left() * e.fx), float(c.top() * e.fy), float(c.width() * e.fx), float(c.height() * h));
    }
    QRectF l = twips(List1);
    // The tape takes 40% of the window's height, replacing its scaled height.
    ponTwips(List1, l.left(), l.top(), l.width(), float(0.4 * alto));
    QList<QWidget *> fuentes = {Label1, Readout};
    for (QPushButton *b : Number) fuentes << b;
    for (QPushButton *b : Operator) fuentes << b;
    // The readout, indicator, digit and operator fonts grow with the vertical factor only.
    for (QWidget *w : fuentes) escalaFuente(w, e.fy);

    Command3D1->setText(texto(2894));
    ajustes().TemaAyuda = "1";

    // The stored place, kept on the screen; with none, centred and stored.
    QPointF lugar;
    // A stored place is moved as needed to keep this window on the screen; with none, a window
    // 3420 wide on a screen 19200 twips wide starts at left 7890.
    if (auto guardado = LeeUbicacion()) lugar = AcotaUbicacion(*guardado, {ancho, alto}, pantalla);
    else {
        lugar = QPointF(float((pantalla.width() - ancho) / 2), float((pantalla.height() - alto) / 2));
        GrabaUbicacion(lugar);
    }
    move(aPixeles(lugar.x()), aPixeles(lugar.y()));

    // Memory reset and its caption cleared first, so a stored tape without a memory leaves it at
    // 0.
    motor.ponMemoria(0);
    motor.CaptionMemoria.clear();
    const CintaGuardada cinta = LeeCinta();
    if (cinta.memoria) motor.ponMemoria(*cinta.memoria);
    if (cinta.reingreso) motor.ponReingreso(*cinta.reingreso);
    motor.Cinta = cinta.lineas;
    muestra();
}

// t must be an index of Temas (0 to 5); the frame is repainted at once since it draws its own
// border colour.
void Calculator::aplicaTema(int t) {
    tema = t;
    ponFondo(Label1, Temas[t].fondo);
    ponFondo(Readout, Temas[t].fondo);
    Shape1->BorderColor = Temas[t].fondo;
    Shape1->update();
    ponFondo(List1, Temas[t].cinta);
}

void Calculator::activa() {
    // HayAnfitrion is rebuilt on each activation: 1 when the host file reads or the host opened
    // the window; cierra ends the program only while it is 0.
    HayAnfitrion = 0;
    aplicaTema(TemaDe(Rnd()));
    try {
        if (LeeAnfitrion()) HayAnfitrion = 1;
    } catch (const ErrorSistema &) {
        // an unreadable host file is no host file
    }
    if (abiertaPorAnfitrion) HayAnfitrion = 1;
    // Any clipboard text that reads as a non-zero number becomes the re-entry value; text that
    // reads as 0 leaves the value as it was.
    const double v = Val(QGuiApplication::clipboard()->text());
    if (v != 0) {
        motor.ponReingreso(v);
        muestra();
    }
    ajustes().ExtAyuda = "cal";
    enfocaIgual();
}

void Calculator::showEvent(QShowEvent *e) {
    // Flags the coming focus change as the showing itself, for the focus handler in the
    // constructor.
    recienMostrada_ = true;
    VentanaDialogo::showEvent(e);
}

void Calculator::enfocaIgual() { Operator[4]->setFocus(); }

void Calculator::accion(const std::function<void()> &f, bool enfoca) {
    f();
    muestra();
    if (enfoca) enfocaIgual();
}

void Calculator::muestra() {
    Readout->setText(motor.Readout);
    Label1->setText(motor.Indicador);
    Command1->setText(motor.CaptionMemoria);
    Command2->setText(motor.CaptionReingreso);
    // With no value for a caption, the two keys are named by what they do.
    Command1->setAccessibleName(motor.CaptionMemoria.trimmed().isEmpty()
                                    ? textoPropio("Recuperar la memoria", "Memory recall")
                                    : QString());
    Command2->setAccessibleName(motor.CaptionReingreso.trimmed().isEmpty()
                                    ? textoPropio("Reingresar el valor", "Re-enter the value")
                                    : QString());
    ajustaCaptionValor(Command1);
    ajustaCaptionValor(Command2);
    const int antes = List1->count();
    if (motor.Cinta.size() < antes) List1->clear();
    if (motor.Cinta.size() != antes) {
        List1->addItems(motor.Cinta.mid(List1->count()));
        // The newest line becomes current, so it is in view and the copy key takes it.
        if (List1->count() > 0) List1->setCurrentRow(List1->count() - 1);
    }
}

// true swallows the key; false lets it go on to the focused widget even after the engine has acted
// on it.
bool Calculator::teclaPrevia(QKeyEvent *k) {
    const int tecla = k->key();
    if (tecla == Qt::Key_Escape) {
        // The window menu's minimise, as the system's Esc reaches it.
        showMinimized();
        return true;
    }
    if (tecla == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier)) {
        if (focusWidget() != List1) return false;
        copiaRenglon();
        return true; // the list's own copy would put the line there without its line end
    }
    if (k->modifiers() & Qt::KeypadModifier) {
        // Only the keypad's operator keys reach the engine here; other keys fall through to the
        // checks below.
        const QChar op = tecla == Qt::Key_Plus ? '+' : tecla == Qt::Key_Minus ? '-' : tecla == Qt::Key_Asterisk ? '*'
                         : tecla == Qt::Key_Slash                             ? '/'
                                                                              : QChar();
        if (!op.isNull()) {
            accion([this, op] { motor.OperadorTeclado(op); });
            return false;
        }
    }
    if (tecla == Qt::Key_Backspace) {
        accion([this] { motor.Retroceso(); }, false);
        return false;
    }
    const QString t = k->text();
    if (t.size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = t[0];
        // A clear by keyboard, like the Clear key, leaves the focus where it is.
        const bool clear = c == 'c' || c == 'C';
        // Digits, both decimal separators, c/C and e/E go to motor.Caracter; any other character,
        // or one typed with Ctrl or Alt, is ignored.
        if (c.isDigit() || c == '.' || c == ',' || clear || c == 'e' || c == 'E')
            accion([this, c] { motor.Caracter(c); }, !clear);
    }
    return false;
}

void Calculator::Command3D16_Click() {
    QListWidgetItem *it = List1->currentItem();
    // Needs a current, selected line; a line that reads as 0 (such as the heading or a rule)
    // copies nothing.
    if (!it || !it->isSelected()) return;
    const double v = Val(it->text());
    if (v == 0) return;
    QClipboard *p = QGuiApplication::clipboard();
    p->clear();
    // The clipboard gets the value in FormaGeneral, not the line's text, and the same value
    // becomes the re-entry value.
    p->setText(FormaGeneral(v));
    motor.ponReingreso(v);
    muestra();
}

void Calculator::List1_DblClick() {
    QListWidgetItem *it = List1->currentItem();
    if (!it || Val(it->text()) == 0) return;
    // The line's text is captured by value for the engine step.
    accion([this, t = it->text()] { motor.ReingresaTexto(t); });
}

void Calculator::copiaRenglon() {
    QListWidgetItem *it = List1->currentItem();
    if (List1->count() == 0 || !it) return;
    QClipboard *p = QGuiApplication::clipboard();
    p->clear();
    // The line end "\n\r" goes after the text, which the list's own copy leaves out.
    p->setText(it->text() + "\n\r");
}

void Calculator::Command3D2_Click() {
    ImpresionEnCurso enCurso;
    // When ImpresionEnCurso refuses, nothing is printed and no message is shown here.
    if (enCurso.refusada()) return;
    if (List1->count() == 0) {
        QMessageBox caja(QMessageBox::NoIcon, windowTitle(), texto(353), QMessageBox::Ok, this);
        ejecutaModal(&caja);
        return;
    }
    int copias = 1;
    nombraTrabajo(windowTitle());
    if (!dialogoImprimir(copias)) return;
    // The tape is hidden while printing and shown again on every way out below.
    List1->hide();
    try {
        FuenteImpresora();
        Impresora &p = impresora();
        // Three blanks before each line, where every line fits with them: on a roll narrower than that
        // (58 mm) the lines start at the printer's own margin, and the signs at their ends stay on the paper.
        // A number wider than the paper prints whole, in a smaller size; a line that still does not fit
        // breaks between the number and its sign.
        QString sangria = "   ";
        const double ancho = p.ScaleWidth();
        const auto mide = [&p](const QString &t) { return p.TextWidth(t); };
        for (const QString &l : motor.Cinta)
            while (p.FontSize > 4 && PalabraMasAncha(l, mide) > ancho) p.FontSize -= 0.5;
        for (const QString &l : motor.Cinta)
            if (p.TextWidth(sangria + l) > ancho) sangria.clear();
        const QString raya = sangria + QString(20, '-');
        p.Print(raya);
        for (const QString &l : motor.Cinta) {
            for (const QString &parte : PartesQueCaben(sangria + l, ancho, mide)) p.Print(parte);
            // Events run between lines, so the windows keep repainting during a long tape.
            dejaCorrerVentanas();
        }
        p.Print(raya);
        terminaImpresion();
    } catch (const ErrorSistema &e) {
        // A printer that fails fails on every line: the job ends and the operator is told once.
        try {
            impresora().KillDoc();
            terminaImpresion();
        } catch (const ErrorSistema &) {
        }
        // No printer, or one that refused the job: the printing told the operator already.
        if (dynamic_cast<const ErrorImpresora *>(&e)) {
            List1->show();
            return;
        }
        QMessageBox caja(QMessageBox::Warning, windowTitle(),
                         texto(354) + " " + e.descripcion() + "\r\n" + texto(355) + "\r\n\r\n" + texto(250),
                         QMessageBox::Ok, this);
        ejecutaModal(&caja);
    }
    List1->show();
}

void Calculator::Command3D3_Click() {
    if (List1->count() == 0) return;
    QMessageBox caja(QMessageBox::Warning, windowTitle(), texto(356), QMessageBox::Ok | QMessageBox::Cancel, this);
    // Cancel is the default, so Enter does not clear the tape.
    caja.setDefaultButton(QMessageBox::Cancel);
    if (ejecutaModal(&caja) != QMessageBox::Ok) return;
    motor.Cinta.clear();
    muestra();
}

void Calculator::cierra() {
    GrabaCinta(motor.Cinta, motor.Memoria, Val(motor.CaptionReingreso));
    // The place is stored in twips, pixels times TwipsPorPixel, as carga reads it back.
    GrabaUbicacion(QPointF(x() * TwipsPorPixel, y() * TwipsPorPixel));
    BorraAnfitrion();
    // With no host program present, closing the calculator ends the whole program with code 0.
    if (HayAnfitrion == 0) TerminaPrograma(0);
}

void Calculator::Command3D1_Click() {
    cierra();
    hide(); // stays loaded, with its engine state, for the next opening
}

void Calculator::closeEvent(QCloseEvent *e) {
    cierra();
    // The close box unloads the calculator: the next opening loads it again.
    e->accept();
    // The window is discarded only while it is the one registered for Calculator.
    if (Ventanas::busca(typeid(Calculator)) == this) descartaVentana<Calculator>();
}

void MuestraCalculator() {
    try {
        // Records a host before the window opens; a failure to write it is ignored.
        GrabaAnfitrion();
    } catch (const ErrorSistema &) {
        // the host flag is held by this program anyway
    }
    Calculator &c = ventana<Calculator>();
    c.abiertaPorAnfitrion = true;
    // A window already shown is restored, raised and activated, running activa directly; a hidden
    // one is only shown and raised here.
    if (c.isVisible()) {
        c.showNormal();
        c.raise();
        c.activateWindow();
        c.activa();
    } else {
        c.show();
        c.raise();
        c.activateWindow();
    }
}
