/*
 * Shows one customer's consumption lines in a window and prints, copies, charts or regroups them.
 * MuestraConsumos sets the heading and the customer code in Tag and shows the window modally, and
 * activa reads the consumptions for Tag once per showing into List1 and appends a summary to the
 * heading. List2 holds an article view built from List1 and takes its place while shown, and the
 * hidden, sorted List3 collects the chart's article totals. Printing runs through imprimeConsumos
 * and imprime, which pick a font, break lines to the paper width with ImprimeLinea, stop on Esc
 * through CancelaImpresion and show List1 again afterwards. Errors go to the shift file and to a
 * message through RegistraErrorConsumos.
 */
#include "estadcli.h"

#include "avisos.h"
#include "base/geometry.h"
#include "customers/consumos.h"
#include "customers/turno.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/ajusta_fuente.h"
#include "shared/dialogs.h"
#include "shared/printing.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

namespace {
// Ends each line in messages and in the copied text.
const char *CRLF = "\r\n";

// A separator line (only "-") shows as a rule as wide as its list, however wide the file wrote it, so that
// it is neither cut nor the cause of a sideways bar; the line's text stays as read.
class DelegadoRaya : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A list line spans the list's width (or its widest line): the rule is sized when it is painted.
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &i) const override {
        QStyleOptionViewItem o = opcion;
        initStyleOption(&o, i);
        const QWidget *w = o.widget;
        QStyle *s = w ? w->style() : QApplication::style();
        if (o.text == QLatin1String("-")) {
            // As many dashes as the text's place in the line holds, inside the margins the style keeps.
            const int margen = 2 * (s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1);
            // For example, with a text area 306 px wide, a focus margin of 2 and dashes 6 px wide,
            // margen is 6 and the rule is (306 - 6) / 6 = 50 dashes. Both the divisor and the
            // count are kept at least 1.
            const int ancho = s->subElementRect(QStyle::SE_ItemViewItemText, &o, w).width() - margen;
            o.text = QString(std::max(1, ancho / std::max(1, o.fontMetrics.horizontalAdvance('-'))), '-');
            // Without eliding, the rule is never cut short with an ellipsis.
            o.textElideMode = Qt::ElideNone;
        }
        s->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }

protected:
    // Measured as one dash, a rule never widens the list's content.
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // Any line of two or more dashes is measured as one dash. paint calls this too, so it then
        // sees "-" and widens it to the list.
        if (o->text.size() >= 2 && o->text.count('-') == o->text.size()) o->text = QStringLiteral("-");
    }
};

// Several lines can be selected, for Parcial and copying. The fixed-width font keeps the file's
// columns aligned, and each list gets its own rule delegate.
QListWidget *lista(QWidget *padre, const char *nombre, bool ordenada) {
    auto *l = new QListWidget(padre);
    l->setObjectName(nombre);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setFont(fuenteSistema("Courier New", 10.5));
    l->setSortingEnabled(ordenada);
    l->setItemDelegate(new DelegadoRaya(l));
    return l;
}

// The heading shows whole: from the list's font, smaller steps while the customer's line or the
// summary, with a blank to spare at its end, is wider than the label, or its lines taller.
void ajustaEncabezado(QLabel *l, const QFont &lista) {
    const QRect r = l->contentsRect();
    QStringList lineas = l->text().remove('\r').split('\n');
    // The trailing blank added to each line leaves the spare space the comment above asks for.
    for (QString &t : lineas) t += ' ';
    l->setFont(fuenteQueCabe(lista, lineas, r.width(), r.height() + 2, std::nextafter(5.0, 6.0)));
}

int preguntaSiNo(const QString &texto, const QString &titulo) {
    QMessageBox caja(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No);
    caja.setObjectName("CajaMensaje");
    // No is the default, so Enter at the stop question in imprime ends the print.
    caja.setDefaultButton(QMessageBox::No);
    return ejecutaModal(&caja);
}
} // namespace

// List2 covers List1's area, and List3 stays hidden. The buttons are not auto-default, so Enter in
// a list presses none of them.
EstadCli::EstadCli() {
    setObjectName("EstadCli");
    setWindowTitle("Estadisticas de Consumo de Clientes");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponTwips(this, 3000, 1335, 5505, 7140);
    List1 = lista(this, "List1", false);
    ponTwips(List1, 195, 90, 5205, 5385);
    List2 = lista(this, "List2", false);
    ponTwips(List2, 195, 120, 5205, 5385);
    List2->hide();
    List3 = lista(this, "List3", true);
    ponTwips(List3, 4680, 4920, 615, 225);
    List3->hide();
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    Label1->setAutoFillBackground(true);
    Label1->setFrameShape(QFrame::Box);
    QPalette pl = Label1->palette();
    pl.setColor(QPalette::Window, QColor(0, 0xC0, 0));
    pl.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(pl);
    ponTwips(Label1, 120, 5640, 5280, 495);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    QPalette pt = Text1->palette();
    pt.setColor(QPalette::Base, QColor(0xFF, 0xE0, 0xC0));
    Text1->setPalette(pt);
    ponTwips(Text1, 120, 6120, 5295, 375);
    auto boton = [this](const char *n, const QString &caption, double l) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(n);
        b->setFont(fuenteSistema("Small Fonts", 6.75));
        b->setAutoDefault(false);
        ponTwips(b, l, 6600, 700, 400);
        return b;
    };
    Command7 = boton("Command7", "&Grafico", 120);
    Command2 = boton("Command2", "&Articulos", 870);
    Command1 = boton("Command1", "&Imprime", 1635);
    Command4 = boton("Command4", "&Parcial", 2400);
    Command5 = boton("Command5", "Pg&Up", 3165);
    Command6 = boton("Command6", "Pg&Dn", 3930);
    Command3 = boton("Command3", "&Continuar", 4695);
    connect(Command7, &QPushButton::clicked, this, &EstadCli::GraficaConsumos);
    connect(Command2, &QPushButton::clicked, this, &EstadCli::Articulos);
    connect(Command1, &QPushButton::clicked, this, &EstadCli::ImprimeConsumos);
    connect(Command4, &QPushButton::clicked, this, &EstadCli::Parcial);
    connect(Command5, &QPushButton::clicked, this, &EstadCli::PgUp);
    connect(Command6, &QPushButton::clicked, this, &EstadCli::PgDn);
    connect(Command3, &QPushButton::clicked, this, &EstadCli::Continuar);
    setTabOrder(List1, Command2);
}

void EstadCli::carga() {
    const Escala e = Escala::actual();
    List1->setAccessibleName(textoPropio("Consumos del cliente", "Customer's consumptions"));
    List2->setAccessibleName(textoPropio("Artículos consumidos", "Consumed articles"));
    Text1->setAccessibleName(textoPropio("Nota para imprimir", "Note to print"));
    try {
        // If the printer or form settings cannot be read, the error is logged and the window is
        // still laid out.
        DispositivoImpresora = LeeDispositivoImpresora(ajustes().DirDatos);
        MedidasFormulario = LeeMedidasFormulario();
    } catch (const ErrorSistema &err) {
        LugarError = texto(256) + " " + Mayusculas(windowTitle());
        RegistraErrorConsumos(err.numero(), err.descripcion());
    }
    escalaVentana(this, e);
    setWindowTitle(texto(2091));
    escalaControl(List1, e);
    QFont f = List1->font();
    f.setPointSizeF(f.pointSizeF() * e.fy);
    List1->setFont(f);
    List2->setFont(f);
    const QRectF r1 = twips(List1);
    escalaControl(Label1, e);
    Label1->setFont(f);
    // List1 is stretched down to the scaled Label1's top, and List2 then takes List1's rectangle.
    ponTwips(List1, r1.left(), r1.top(), r1.width(), twips(Label1).top() - r1.top());
    ponTwips(List2, twips(List1));
    escalaControl(Text1, e);
    escalaControl(Command1, e);
    const QSizeF b = twips(Command1).size();
    // Every button gets Command1's scaled size, so they all come out the same size.
    for (QPushButton *c : {Command2, Command3, Command4, Command5, Command6, Command7}) {
        escalaControl(c, e);
        ponTwips(c, twips(c).left(), twips(c).top(), b.width(), b.height());
    }
    Command1->setText(texto(2093));
    Command2->setText(texto(2094));
    Command3->setText(texto(1929));
    Command4->setText(texto(2092));
    Command7->setText(texto(2095));
}

void EstadCli::activa() {
    // Help, the chart or a message closing over the window activates it again: the list of this
    // showing stays as it is and the heading gets no second summary.
    if (cargadaEnEstaMuestra_) return;
    cargadaEnEstaMuestra_ = true;
    // The heading is fitted before the read, so it shows whole even when the read fails.
    ajustaEncabezado(Label1, List1->font());
    CodigoCliente = Tag;
    List1->clear();
    MarcaTotal = texto(165) + " ";
    Consumos c;
    try {
        c = LeeConsumos(CodigoCliente, MarcaTotal);
    } catch (const ErrorSistema &err) {
        // An unknown customer leaves the list empty without any message.
        if (err.numero() == ErrNoEncontrado) return;
        LugarError = texto(255);
        RegistraErrorConsumos(err.numero(), err.descripcion());
        return;
    }
    // With no consumptions, the single line of text 253 is shown and the heading gets no summary.
    if (c.vacio) {
        List1->addItem(texto(253));
        return;
    }
    List1->addItems(c.lineas);
    Label1->setText(Label1->text() + ResumenConsumos(MarcaTotal, c.cantidad, c.total, texto(254)));
    ajustaEncabezado(Label1, List1->font());
    // The last entry header above the last line, then one line down: that line current and alone selected.
    List1->setCurrentRow(List1->count() - 1, QItemSelectionModel::ClearAndSelect);
    // For example, with 20 lines and the last entry header on row 15, row 19 is made current, PgUp
    // moves to 15, and row 16 ends up current and alone selected.
    PgUp();
    const int i = List1->currentRow();
    if (i >= 0 && i < List1->count() - 1) List1->setCurrentRow(i + 1, QItemSelectionModel::ClearAndSelect);
    List1->setFocus();
}

// The two steps are guarded apart, so a failed write to the shift file still shows the message.
void EstadCli::RegistraErrorConsumos(int numero, const QString &descripcion) {
    try {
        // This window's entry names the error with text 70 where RegistraError writes "Error:".
        QByteArray b = EntradaTurno(Reloj::ahora(), NombreCajero(), numero, descripcion, LugarError, Idioma);
        const qsizetype i = b.indexOf("\r\nError:");
        // Only the first "Error:" after a line break is replaced: its 6 characters give way to
        // text 70 in CP1252.
        if (i >= 0) b.replace(i + 2, 6, aCp1252(texto(70)));
        AgregaEnUnaEscritura(ArchivoTurno, b);
    } catch (...) {
        // The message still tells the operator.
    }
    try {
        MuestraMensaje(texto(243) + CRLF + CRLF + Str(numero) + " - " + descripcion + texto(244) + " " + LugarError,
                       MensajeError);
    } catch (...) {
    }
}

void EstadCli::PgUp() {
    // While the article view shows, the key goes to List2 as a PageUp.
    if (List1->isHidden()) {
        List2->setFocus();
        QKeyEvent k(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QCoreApplication::sendEvent(List2, &k);
        return;
    }
    const int i = List1->currentRow();
    if (i <= 0) return;
    List1->setUpdatesEnabled(false);
    List1->item(i)->setSelected(false);
    // The current row moves back to the nearest earlier line containing text 251, or to row 0 if
    // none does. Only the old row is deselected, and updates are held off while the row changes.
    int destino = 0;
    const QString marca = texto(251);
    for (int j = i - 1; j >= 0; --j)
        if (List1->item(j)->text().contains(marca, Qt::CaseSensitive)) {
            destino = j;
            break;
        }
    List1->setCurrentRow(destino, QItemSelectionModel::Select);
    List1->setUpdatesEnabled(true);
}

void EstadCli::PgDn() {
    if (List1->isHidden()) {
        List2->setFocus();
        QKeyEvent k(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(List2, &k);
        return;
    }
    List1->setFocus();
    const int n = List1->count();
    const int i = List1->currentRow();
    // With no current row, i is -1, so the search starts at row 0. With no marker ahead, the last
    // row becomes current.
    if (i >= n - 1) return;
    if (i >= 0) List1->item(i)->setSelected(false);
    int destino = n - 1;
    const QString marca = texto(251);
    for (int j = i + 1; j < n; ++j)
        if (List1->item(j)->text().contains(marca, Qt::CaseSensitive)) {
            destino = j;
            break;
        }
    List1->setCurrentRow(destino, QItemSelectionModel::Select);
}

void EstadCli::Articulos() {
    // The view toggles: a second press shows List1 again. Each showing rebuilds List2 from all of
    // List1's lines.
    if (List1->isHidden()) {
        List1->show();
        List2->hide();
        return;
    }
    List1->hide();
    List2->clear();
    QStringList lineas;
    for (int i = 0; i < List1->count(); ++i) lineas << List1->item(i)->text();
    List2->addItems(VistaArticulos(lineas));
    List2->show();
}

void EstadCli::Continuar() {
    List1->show();
    List2->hide();
    // The next showing reads the consumptions again.
    cargadaEnEstaMuestra_ = false;
    hide();
}

void EstadCli::CopiaSeleccion() {
    if (List1->count() == 0) return;
    // The clipboard is emptied even when nothing is selected. Copied lines keep their list order
    // and are then deselected.
    QApplication::clipboard()->clear();
    QString t;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) {
            t += List1->item(i)->text() + CRLF;
            List1->item(i)->setSelected(false);
        }
    if (!t.isEmpty()) QApplication::clipboard()->setText(t);
}

bool EstadCli::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        // Esc during a print only raises CancelaImpresion, which imprime's loop reads after each
        // line. Ctrl+Q closes even then.
        if (Imprimiendo) CancelaImpresion = true;
        else Continuar();
        return true;
    }
    if (k->key() == Qt::Key_Q && (k->modifiers() & Qt::ControlModifier)) {
        Continuar();
        return true;
    }
    if (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier) && List1->hasFocus()) {
        CopiaSeleccion();
        return true;
    }
    return false;
}

void EstadCli::Parcial() {
    ImpresionEnCurso enCurso;
    // When enCurso refuses, nothing prints. ImprimeParcial is read by imprime and cleared by
    // imprimeConsumos on every path.
    if (enCurso.refusada()) return;
    ImprimeParcial = true;
    imprimeConsumos();
}

void EstadCli::ImprimeLinea(const QString &t) {
    Impresora &p = impresora();
    // A line is split into parts that fit LimiteImpresion by measured width. A new page starts
    // when a part would pass the bottom, unless the page is still at its top, so an oversized part
    // still prints.
    for (const QString &parte : PartesQueCaben(t, LimiteImpresion, [&p](const QString &x) { return p.TextWidth(x); })) {
        try {
            if (p.CurrentY > 0 && p.CurrentY + p.TextHeight(parte) > p.ScaleHeight()) p.NewPage();
            p.Print(parte);
        } catch (const ErrorImpresora &) {
            // Other system errors lose only that part, and the print goes on.
            throw; // no printer, or it refused the job: the operator was told, the print stops
        } catch (const ErrorSistema &) {
        }
    }
}

void EstadCli::ImprimeConsumos() {
    ImpresionEnCurso enCurso;
    if (enCurso.refusada()) return;
    imprimeConsumos();
}

void EstadCli::imprimeConsumos() {
    // An empty list only gives a warning.
    if (List1->count() == 0) {
        CajaMensaje(texto(245), QMessageBox::Warning);
        ImprimeParcial = false;
        return;
    }
    try {
        imprime();
    } catch (const ErrorImpresora &) {
        terminaImpresion();
    } catch (const ErrorSistema &err) {
        if (err.numero() == ErrDispositivo) AvisoDispositivo(Idioma);
        else
            CajaMensaje(texto(184) + " " + err.descripcion() + CRLF + texto(249) + CRLF + CRLF + texto(250),
                        QMessageBox::Warning);
    }
    // Runs after success and after any caught error, because imprime hides List1 and may throw
    // before showing it again.
    Imprimiendo = false;
    List1->show();
    ImprimeParcial = false;
}

void EstadCli::imprime() {
    static const int OrdenFuentes[5] = {0, 2, 1, 0, 3};
    PosicionFuente = 0;
    if (!DispositivoImpresora.isEmpty()) GrabaWinIni("Windows", "device", DispositivoImpresora);
    nombraTrabajo(windowTitle() + " - " + Label1->text().section('\n', 0, 0));
    Impresora &p = impresora();
    // fuente(pos) picks the printer font at index OrdenFuentes[pos]. It changes nothing if the
    // printer lists fewer fonts.
    auto fuente = [&p](int pos) {
        const QStringList f = p.Fonts();
        if (OrdenFuentes[pos] < f.size()) p.FontName = f[OrdenFuentes[pos]];
    };
    // Devices containing "TM-" start at position 1 and step on while the longest line is wider
    // than the limit, up to position 4. Other printers use the list's font, and PosicionFuente 0
    // skips the stepping.
    if (DispositivoImpresora.contains("TM-")) {
        PosicionFuente = 1;
        fuente(1);
    } else {
        p.FontName = List1->font().family();
        p.FontSize = List1->font().pointSizeF();
    }
    List1->hide();
    QStringList lineas;
    for (int i = 0; i < List1->count(); ++i) lineas << List1->item(i)->text();
    QString ancha = RenglonMasLargo(lineas);
    const double limite = LimiteRenglon(MedidasFormulario.value(8), p.ScaleWidth());
    while (PosicionFuente >= 1 && PosicionFuente <= 3 && p.TextWidth(ancha) > limite) fuente(++PosicionFuente);
    // Lines break by their measure in the font, not by a count of characters: with a font whose letters
    // differ in width, a line no longer than the widest could still run past the paper.
    LimiteImpresion = limite;

    CancelaImpresion = false;
    Imprimiendo = true;
    bool impresoUno = false;
    const QString nota = Text1->text();
    // A partial print puts nothing on paper until its first selected line: one that selects nothing
    // leaves no document behind.
    // The box keeps the note until the job that carries it is handed over: a print that fails leaves it
    // for the print again.
    bool notaPendiente = !nota.isEmpty(), notaImpresa = false;
    auto imprimeNota = [&] {
        if (!notaPendiente) return;
        notaPendiente = false;
        ImprimeLinea(nota);
        ImprimeLinea("");
        notaImpresa = true;
    };
    // A full print puts the note first. A partial print puts it just before the first selected
    // line.
    if (!ImprimeParcial) imprimeNota();
    bool detenida = false;
    for (int i = 0; i < List1->count(); ++i) {
        // Letting events run here is what lets Esc set CancelaImpresion mid-print. Answering Yes
        // clears it and resumes, and No stops.
        dejaCorrerVentanasConEntrada(); // Esc asks to stop
        if (!ImprimeParcial) {
            ImprimeLinea(List1->item(i)->text());
        } else if (List1->item(i)->isSelected()) {
            imprimeNota();
            ImprimeLinea(List1->item(i)->text());
            impresoUno = true;
        }
        if (CancelaImpresion) {
            if (preguntaSiNo(texto(246), ajustes().TituloRozediz) == QMessageBox::No) {
                detenida = true;
                break;
            }
            CancelaImpresion = false;
        }
    }
    // For example, a partial print with nothing selected prints nothing and never calls
    // terminaImpresion, and it ends with the warning of text 248.
    const bool documento = !ImprimeParcial || impresoUno;
    if (documento) {
        if (detenida) {
            // A stopped print ends with a blank line and the notice of text 247.
            ImprimeLinea("");
            ImprimeLinea(texto(247));
        }
        for (int i = 0; i < 6; ++i) ImprimeLinea(" ");
        // The note is cleared only if the job was handed over, the note was printed, and the box
        // was not edited during the print.
        if (terminaImpresion() && notaImpresa && Text1->text() == nota) Text1->clear();
    }
    // Row 0 becomes current without changing the selection.
    if (List1->count() > 0) List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    Imprimiendo = false;
    List1->show();
    if (!documento) CajaMensaje(texto(248), QMessageBox::Warning);
}

void EstadCli::GraficaConsumos() {
    // The chart always reads List1, so the article view is closed first.
    if (List1->isHidden()) {
        List1->show();
        List2->hide();
    }
    QStringList lineas;
    for (int i = 0; i < List1->count(); ++i) lineas << List1->item(i)->text();
    qsizetype fuera = 0;
    const QList<ArticuloGrafico> a = ArticulosGrafico(lineas, &fuera);
    List3->clear();
    // Each article's total, formatted to width 10, goes before its label in the sorted List3.
    // fuera counts the articles left out.
    for (const ArticuloGrafico &x : a) List3->addItem(FormatoAncho(x.total, "0.00\\ ", 10) + x.etiqueta);
    // Fewer than two articles give a message instead of a chart.
    if (a.size() < 2) {
        CajaMensaje(texto(252));
        return;
    }
    QList<FilaGrafico> filas;
    for (const ArticuloGrafico &x : a) filas.push_back({x.etiqueta, x.total});
    // The chart's note says how many articles of smaller totals it leaves out.
    MuestraGrafico(filas, TituloGrafico(Label1->text()), false, fuera, Omitidos::Articulos);
}

void MuestraConsumos(const QString &encabezado, const QString &codigoCliente) {
    // The heading and the code must be set before muestraModal, because activa reads Tag.
    EstadCli &v = ventana<EstadCli>();
    v.Label1->setText(encabezado);
    v.Tag = codigoCliente;
    v.muestraModal();
}
