/*
 * The Editor dialog shows a text file's lines in a plain text box and, when approved, writes them
 * back in CP1252 with CR LF line ends. EditaArchivo puts the path in Tag, fills the box and shows
 * the editor modally. textoCambio marks a change only when the contents differ from the copy taken
 * in activa, so the caller's filling does not count. Command4_Click saves only a changed,
 * confirmed text and then sets Tag to "Cambio"; Command3_Click, the close box and Escape clear
 * Tag. carga scales the controls, sets their captions and resets both flags, and three hidden
 * commands summarise, recalculate through the file and print.
 */
#include "text_editor.h"

#include "base/geometry.h"
#include "dialogs.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "printing.h"
#include "shared/settings.h"
#include "shared/text_totals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <algorithm>

namespace {
// Font family of the text box, also used for printing so the print matches what was edited.
const char *FuenteTexto = "Courier New";

// Creates a child button placed in twips; a bold one gets MS Sans Serif 9.75 instead of the
// window's 8.25.
QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto, double l, double t, double w, double h,
                   bool negrita) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    if (negrita) b->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponTwips(b, l, t, w, h);
    return b;
}

// What the editor writes: the text as typed, lines joined by CR LF, followed by one CR LF. Empty lines
// at its end are the operator's and stay; a text that ends with a line end gains an empty last line.
QByteArray contenidoArchivo(QString texto) {
    // CR LF pairs are first reduced to LF so the next step does not make CR CR LF: "a\r\nb\n"
    // becomes "a\nb\n", then "a\r\nb\r\n", then "a\r\nb\r\n\r\n" with the final line end.
    texto.replace("\r\n", "\n");
    texto.replace('\n', "\r\n");
    return aCp1252(texto) + "\r\n";
}
} // namespace

Editor::Editor() {
    setObjectName("Editor");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle("Edicion de Archivos de Texto");
    setFont(fuenteSistema("MS Sans Serif", 8.25));
    ponTamanoTwips(this, 9330, 6570);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    Label1->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponTwips(Label1, 525, 30, 8355, 285);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setFont(fuenteSistema(FuenteTexto, 8.25));
    // No wrapping and both scroll bars always shown, so each file line stays one visual line.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ponTwips(Text1, 240, 270, 8910, 5505);
    connect(Text1, &QPlainTextEdit::textChanged, this, &Editor::textoCambio);

    Command14 = boton(this, "Command14", "Home", 4125, 5970, 800, 400, true);
    Command15 = boton(this, "Command15", "End", 4950, 5970, 800, 400, true);
    Command4 = boton(this, "Command4", "&Aprueba", 6540, 5970, 1185, 400, false);
    Command3 = boton(this, "Command3", "&Cancela", 7755, 5970, 1185, 400, false);
    Command1 = boton(this, "Command1", "&Total", 2250, 5970, 800, 400, true);
    Command3D1 = boton(this, "Command3D1", QString(), 5780, 5880, 735, 570, false);
    Command3D2 = boton(this, "Command3D2", QString(), 3645, 5970, 450, 400, false);
    // Hidden from the start; no code in this file shows these three again.
    for (QPushButton *b : {Command1, Command3D1, Command3D2}) b->hide();

    Label4 = new QLabel(this);
    Label4->setTextFormat(Qt::PlainText);
    Label4->setObjectName("Label4");
    ponFondo(Label4, QColor(255, 255, 0));
    ponTwips(Label4, 2160, 5880, 975, 555);
    Label4->hide();
    Label2 = new QLabel("Sin conexion", this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName("Label2");
    ponTwips(Label2, 840, 6000, 1380, 300);
    Label2->hide();
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->hide();

    connect(Command14, &QPushButton::clicked, this, [this] {
        Text1->moveCursor(QTextCursor::Start);
        Text1->setFocus();
    });
    connect(Command15, &QPushButton::clicked, this, [this] {
        Text1->moveCursor(QTextCursor::End);
        Text1->setFocus();
    });
    connect(Command4, &QPushButton::clicked, this, &Editor::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &Editor::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &Editor::Command1_Click);
    connect(Command3D1, &QPushButton::clicked, this, &Editor::Command3D1_Click);
    connect(Command3D2, &QPushButton::clicked, this, &Editor::Command3D2_Click);
}

// QPlainTextEdit separates lines with '\n': "a\nb" comes out as "a\r\nb". ponTexto1 makes the
// reverse conversion.
QString Editor::texto1() const { return Text1->toPlainText().replace('\n', "\r\n"); }

void Editor::ponTexto1(const QString &t) { Text1->setPlainText(QString(t).replace("\r\n", "\n")); }

void Editor::carga() {
    const Escala e = Escala::actual();
    titulo_ = ajustes().TituloRozediz;
    escalaVentana(this, e);
    setWindowTitle(Mayusculas(texto(2028)));
    const QPalette sis = QApplication::palette();
    ponFondo(this, sis.color(QPalette::Window));
    ponColorLetra(Text1, sis.color(QPalette::WindowText));
    const QList<QWidget *> escalados = {Label1, Text1, Command14, Command15, Command4, Command3, Command1,
                                        Command3D1, Command3D2, Label4, Label2};
    for (QWidget *w : escalados) escalaControl(w, e);
    // Fonts follow only the vertical factor; Label4 and the two unnamed buttons keep their fonts.
    for (QWidget *w : {(QWidget *)Text1, (QWidget *)Label1, (QWidget *)Label2, (QWidget *)Command1, (QWidget *)Command3,
                       (QWidget *)Command4, (QWidget *)Command14, (QWidget *)Command15})
        escalaFuente(w, e.fy);
    Command3->setText(texto(1929));
    Command4->setText(texto(1928));
    Command3D1->setText(texto(2894));
    Label2->setText(texto(2029));
    // Fixed only after scaling, so the dialog keeps its scaled size and cannot be resized.
    setFixedSize(size());
    // Reset so a change or recalculation from an earlier use does not carry over.
    cambiado_ = recalculado_ = false;
}

void Editor::ajustaAlTamano() {
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) centraVentana(this);
    QFont f = Text1->font();
    // Runs on every resize and show, so the text is drawn at 10 pt whatever font the constructor
    // or carga set.
    f.setPointSizeF(10);
    Text1->setFont(f);
}

void Editor::resizeEvent(QResizeEvent *e) {
    VentanaDialogo::resizeEvent(e);
    ajustaAlTamano();
}

void Editor::showEvent(QShowEvent *e) {
    // Set before the base handler shows the window, so the text never appears in the earlier font.
    ajustaAlTamano();
    VentanaDialogo::showEvent(e);
}

void Editor::activa() {
    // The caller's filling of the text does not count as a change. (No wait before this: a change
    // typed while the window came up would otherwise be forgotten.)
    cambiado_ = false;
    ultimoTexto_ = Text1->toPlainText();
    Text1->setFocus();
}

void Editor::textoCambio() {
    // Only a change of the text itself counts, not one of its font.
    const QString t = Text1->toPlainText();
    if (t == ultimoTexto_) return;
    ultimoTexto_ = t;
    cambiado_ = true;
    // An edit counts as a recalculation only while the recalculation button is visible, so Cancel
    // then asks before discarding.
    if (Command3D1->isVisibleTo(this)) recalculado_ = true;
}

bool Editor::grabaTexto(const QString &ruta, const QString &t) {
    try {
        grabaArchivo(ruta, contenidoArchivo(t));
        return true;
    } catch (const ErrorSistema &e) {
        // The file stays as it was (written whole or not at all); the operator is told which one.
        MuestraMensaje(texto(184) + " \r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\n" + ruta,
                       MensajeError);
        return false;
    }
}

bool Editor::teclaPrevia(QKeyEvent *k) {
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    // Escape and Ctrl+Q close without saving and without the recalculation question; unlike Cancel
    // they leave Picture1 and Command4 as they are.
    if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Q && ctrl)) {
        Tag.clear();
        hide();
        return true;
    }
    QWidget *foco = focusWidget();
    // The focus test also accepts Text1's children, such as its viewport. The selection is written
    // to a file named "text", relative to the current folder, followed by CR LF.
    if (k->key() == Qt::Key_Insert && ctrl && foco && (foco == Text1 || Text1->isAncestorOf(foco)) &&
        !Text1->toPlainText().isEmpty()) {
        const QString sel = tomaSeleccion(Text1);
        try {
            grabaArchivo("text", aCp1252(sel) + "\r\n");
        } catch (const ErrorSistema &e) {
            MuestraMensaje(texto(184) + " \r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\ntext",
                           MensajeError);
        }
        return false; // the text box handles the key as well
    }
    return false;
}

void Editor::Command4_Click() {
    // An unchanged text just closes, so Tag still holds the path.
    if (cambiado_) {
        QMessageBox pregunta(QMessageBox::Warning, windowTitle(), texto(281), QMessageBox::Ok | QMessageBox::Cancel, this);
        pregunta.setObjectName("PreguntaGraba");
        if (ejecutaModal(&pregunta) != QMessageBox::Ok) {
            // Declining the save question is treated exactly as Cancel.
            Command3_Click();
            return;
        }
        // A failed write leaves the editor open with the operator's text.
        if (!grabaTexto(Tag, texto1())) return;
        Tag = "Cambio";
    }
    Picture1->hide();
    hide();
}

void Editor::Command3_Click() {
    if (recalculado_) {
        OpcionesPregunta o;
        o.alerta = true;
        o.pare = true;
        // Any answer other than text 990 keeps the editor open with the recalculated text.
        if (Pregunta(texto(278), "1", texto(1074), o) != texto(990)) return;
        recalculado_ = false;
    }
    Tag.clear();
    Picture1->hide();
    // Shown again because the summary hides it.
    Command4->show();
    hide();
}

void Editor::reject() { Command3_Click(); }

void Editor::Command1_Click() {
    const QString encabezado = Mayusculas(Label1->text());
    // The key width comes from the heading: a heading upper-cased to "C:\KEV\CLIENTES.TXT" gives
    // 20 and the two-heading layout; PROVEED.TXT gives 27; anything else gives 0.
    const int ancho = encabezado.contains("PROVEED.TXT") ? 27 : encabezado.contains("CLIENTES.TXT") ? 20 : 0;
    TextosResumen t;
    if (ancho == 20) {
        tituloResumen_ = texto(272);
        t.encabezado1 = texto(273);
        t.encabezado2 = texto(274);
        t.unidades = texto(276);
    } else {
        t.columnas = texto(275);
        t.unidades = texto(277);
    }
    // Set only by a width-20 summary; any other summary reuses the last one fetched, which is
    // empty if none was.
    t.titulo = tituloResumen_;
    t.total = texto(165);
    const QStringList lineas = texto1().split("\r\n");
    const QStringList resumen = ResumenPorClave(lineas, ancho, t);
    ponTexto1(resumen.join("\r\n") + "\r\n");
    // ponTexto1 has just marked the text as changed through textoCambio; clearing the flag here
    // keeps the summary from being taken for the operator's edit.
    cambiado_ = false;
    Command1->hide();
    Label4->hide();
    Command4->hide();
}

void Editor::Command3D1_Click() {
    // The text is first written to Tag's file and read back, so the recalculation works on the
    // lines as stored. A failed write or read leaves the text as it is.
    if (!grabaTexto(Tag, texto1())) return;
    QStringList lineas;
    try {
        lineas = leeLineas(Tag);
    } catch (const ErrorSistema &) {
        return;
    }
    const QStringList nuevas = RecalculaLista(lineas, texto(279), texto(280));
    ponTexto1(nuevas.join("\r\n") + "\r\n");
    // Marked so that Cancel asks before the recalculated text is dropped.
    recalculado_ = true;
}

void Editor::Command3D2_Click() {
    ImpresionEnCurso enCurso;
    // A print already running refuses this one.
    if (enCurso.refusada()) return;
    try {
        int copias = 1;
        nombraTrabajo(Label1->text().isEmpty() ? windowTitle() : Label1->text());
        if (!dialogoImprimir(copias)) return;
        Impresora &p = impresora();
        const QFont f = Text1->font();
        double tamano = f.pointSizeF();
        FijaFuente(FuenteTexto, tamano, false, false, 0);
        const QStringList lineas = Text1->toPlainText().split('\n');
        QString masAncha;
        for (const QString &l : lineas)
            if (p.TextWidth(l) > p.TextWidth(masAncha)) masAncha = l;
        double margen = (p.ScaleWidth() - p.TextWidth(masAncha)) / 2;
        while (margen < 0 && tamano > 1) {
            tamano -= 1;
            p.FontSize = tamano;
            margen = (p.ScaleWidth() - p.TextWidth(masAncha)) / 2;
        }
        float tam = float(tamano);
        QString titulo = titulo_, subtitulo;
        double color = RGB(192, 255, 255);
        ImprimeTitulo(tam, titulo, subtitulo, color);
        // A line still wider than the paper at the smallest size starts at its left edge and breaks to fit.
        margen = std::max(0.0, margen);
        for (const QString &l : lineas) {
            // Lets the windows process events between lines of a long text.
            dejaCorrerVentanas();
            p.CurrentX = margen;
            for (const QString &parte : PartesEnElPapel(l)) {
                // The margin is set again before each part, so a broken line's pieces all start at
                // the same x.
                p.CurrentX = margen;
                p.Print(parte);
            }
        }
        p.NewPage();
        terminaImpresion();
    } catch (...) {
        // A failure while printing is ignored (a printer failure has told the operator); the job ends.
        try {
            // The job is ended even after a failure, and a failure of that step is swallowed too.
            terminaImpresion();
        } catch (...) {
        }
    }
}

QString EditaArchivo(const QString &ruta, const std::optional<QString> &encabezado) {
    const QStringList lineas = leeLineas(ruta);
    Editor &e = ventana<Editor>();
    e.Tag = ruta;
    // Without a heading the label keeps the last one set.
    if (encabezado) e.Label1->setText(*encabezado);
    QString t;
    // Each line gains a line end, so the box text always ends with one.
    for (const QString &l : lineas) t += l + "\r\n";
    e.ponTexto1(t);
    e.muestraModal();
    return e.Tag;
}
