/*
 * Builds and drives the fixed-width import window. The constructor creates the preview list with a
 * DelegadoVista, the column boxes, cantRotulos draggable field labels, the draggable separator
 * buttons and the command buttons, each wired to a grid operation. Each command changes grilla_
 * and then calls pintaVista to refill the list and hand the widest line's width to the delegate.
 * An event filter on the labels and separators turns mouse press, move and release into drags: a
 * released separator reports its place to the grid through izquierdaEnTexto, and a label dropped
 * on a box assigns that field. activa loads the file named by Tag and records the separators' home
 * rectangles, which aCasa restores after a build or reset.
 */
#include "grilla_ventana.h"

#include "delegado_vista.h"
#include "medida_fuente.h"

#include "base/colors.h"
#include "base/nombres_accesibles.h"
#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
// Gives object names such as nombre("Label3", 4) = "Label3_4".
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }
const QColor VerdeClaro(128, 255, 128);
const QColor AmarilloClaro(255, 255, 224);
const QColor VerdeVivo(0, 255, 0);

// Sets both Window and Button so labels and buttons alike take the colour; without auto-fill a
// label would not paint its Window colour.
void fondo(QWidget *w, const QColor &c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}
} // namespace

VentanaGrilla::VentanaGrilla(const char *nombreVentana, int cantRotulos) {
    setObjectName(nombreVentana);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setUniformItemSizes(true);
    List1->setFont(fuenteSistema("Courier New", 7.5));
    // Parented to List1, which owns it; the pointer is kept only to set anchoRenglon before each
    // refill.
    delegado_ = new DelegadoVista(List1);
    List1->setItemDelegate(delegado_);

    for (int j = 0; j < CantCajas; ++j) {
        Label3[j] = new QLabel(this);
        Label3[j]->setTextFormat(Qt::PlainText);
        Label3[j]->setObjectName(nombre("Label3", j));
        Label3[j]->setFrameStyle(QFrame::Box | QFrame::Plain);
        Label3[j]->setAlignment(Qt::AlignCenter);
        Label3[j]->setWordWrap(true);
        Label3[j]->setFont(fuenteSistema("MS Sans Serif", 6.75));
        fondo(Label3[j], AmarilloClaro);
    }
    for (int i = 0; i < cantRotulos; ++i) {
        QLabel *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(nombre("Label1", i));
        l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        l->setCursor(Qt::OpenHandCursor);
        l->setFont(fuenteSistema("MS Sans Serif", 7.5));
        fondo(l, VerdeClaro);
        // Routes the label's mouse events to eventFilter, which runs the drag and drop.
        l->installEventFilter(this);
        Label1.append(l);
    }
    for (int i = 0; i < CantSeparadores; ++i) {
        Command12[i] = new QPushButton(this);
        Command12[i]->setObjectName(nombre("Command12", i));
        Command12[i]->setFocusPolicy(Qt::NoFocus);
        Command12[i]->setCursor(Qt::SizeHorCursor);
        fondo(Command12[i], VerdeClaro);
        Command12[i]->setStyleSheet("background-color: rgb(128,255,128); border: 1px solid rgb(0,128,0);");
        // The filter consumes this button's mouse events, so the drag is handled there.
        Command12[i]->installEventFilter(this);
    }
    Label2 = new QLabel("Arrastre y ubique", this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setObjectName("Label2");
    Label2->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop); // the separators rest below its text
    Label2->setWordWrap(true);
    auto boton = [this](const char *n, const QString &t) {
        QPushButton *b = new QPushButton(t, this);
        b->setObjectName(n);
        b->setAutoDefault(false);
        return b;
    };
    Command3D3 = boton("Command3D3", "&Columnas");
    Command3D5 = boton("Command3D5", "&Rehacer");
    Command3D1 = boton("Command3D1", "&Aprueba");
    Command3D2 = boton("Command3D2", "&Cancela");
    Command3D4 = boton("Command3D4", "");
    Command3D4->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Command3D4->setIconSize(QSize(22, 22));
    connect(Command3D3, &QPushButton::clicked, this, [this] { ArmaColumnas(); });
    connect(Command3D5, &QPushButton::clicked, this, [this] { RehaceGrilla(); });
    connect(Command3D1, &QPushButton::clicked, this, [this] { GrabaImportacion(); });
    connect(Command3D2, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(Command3D4, &QPushButton::clicked, this, [this] { BorraRenglones(); });
}

void VentanaGrilla::pintaVista() {
    const QStringList lineas = grilla_.textosVista();
    MedidaFuente medida(List1->font());
    double ancho = 0;
    // Widths are summed in twips, asking each character's width at the running position w; the
    // delegate works in pixels, hence the division by TwipsPorPixel below.
    for (const QString &l : lineas) {
        double w = 0;
        for (QChar c : l) w += medida(c, w);
        ancho = std::max(ancho, w);
    }
    // Updates stay off while clearing and refilling, so the list repaints once. anchoRenglon is
    // set before addItems so the uniform row size is taken from the new width.
    List1->setUpdatesEnabled(false);
    List1->clear();
    delegado_->anchoRenglon = ancho / TwipsPorPixel;
    List1->addItems(lineas);
    // Makes row 0 current without selecting it.
    if (List1->count() > 0) List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    List1->setUpdatesEnabled(true);
}

QString MensajeSoloFinesDeLinea(const Ventana &v) {
    return v.texto(3400) + "\r\n" + v.texto(3407); // nothing can be imported; the lines are all empty
}

void VentanaGrilla::aCasa() {
    for (int i = 0; i < CantSeparadores; ++i) ponTwips(Command12[i], casa_[i]);
}

void VentanaGrilla::activa() {
    // A file that cannot be read leaves an empty preview: nothing can be built from it.
    try {
        // A read failure (ErrorSistema) is swallowed and leaves an empty grid and preview.
        grilla_.cargaArchivo(Tag);
    } catch (const ErrorSistema &) {
        grilla_.carga(QStringList());
    }
    pintaVista();
    // Home positions are recorded only here; aCasa puts the separators back to them.
    for (int i = 0; i < CantSeparadores; ++i) casa_[i] = twips(Command12[i]);
}

double VentanaGrilla::izquierdaEnTexto(int i) const {
    // The bar's middle, against where the preview's text starts (its margin, scrolled).
    const QPushButton *s = Command12[i];
    // Worked example: a bar at x=200, width 8, has its middle at 204; with the viewport at x=10, a
    // margin of 3 and a scroll of 50 the result is 204-10-3+50 = 241 pixels, then converted to
    // twips.
    const double medio = s->x() + s->width() / 2.0;
    const QPoint origen = List1->viewport()->mapTo(this, QPoint(0, 0));
    // Same margin as margenTexto in the delegate; the two must stay in step, or separators and
    // painted text disagree.
    const int margen = List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List1) + 1;
    const double x = medio - origen.x() - margen + List1->horizontalScrollBar()->value();
    return x * TwipsPorPixel;
}

void VentanaGrilla::ArmaColumnas() {
    MedidaFuente medida(List1->font());
    // The grid measures characters with the preview's own font, so its columns match what the
    // operator saw.
    grilla_.arma([&medida](QChar c, double x) { return medida(c, x); });
    pintaVista();
    aCasa();
    // Lines that are all empty give no column: said here, and again by the import button.
    if (!grilla_.crudos().isEmpty() && grilla_.largoMaximo() == 0) MuestraMensaje(MensajeSoloFinesDeLinea(*this), MensajeAdvertencia);
}

void VentanaGrilla::BorraRenglones() {
    QList<int> filas;
    // With nothing selected, the method returns before touching the grid.
    for (const QModelIndex &i : List1->selectionModel()->selectedRows()) filas.append(i.row());
    if (filas.isEmpty()) return;
    grilla_.borra(filas);
    pintaVista();
}

void VentanaGrilla::RehaceGrilla() {
    grilla_.rehace();
    pintaVista();
    aCasa();
    // Resetting drops every assignment, so each box goes back to empty and yellow.
    for (QLabel *c : Label3) {
        c->clear();
        fondo(c, AmarilloClaro);
    }
}

void VentanaGrilla::AsignaCampo(int caja, int rotulo) {
    const QString t = Label1[rotulo]->text();
    grilla_.asignaCampo(caja, t);
    Label3[caja]->setText(t);
    // The box's tag keeps the index of the label dropped on it.
    ponTag(Label3[caja], QString::number(rotulo));
    fondo(Label3[caja], VerdeVivo);
}

bool VentanaGrilla::eventFilter(QObject *o, QEvent *e) {
    const auto tipo = e->type();
    // Only the three mouse event types are handled here; everything else goes to the base filter.
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseMove && tipo != QEvent::MouseButtonRelease)
        return VentanaDialogo::eventFilter(o, e);
    auto *m = static_cast<QMouseEvent *>(e);
    for (int i = 0; i < CantSeparadores; ++i) {
        if (o != Command12[i]) continue;
        QPushButton *s = Command12[i];
        if (tipo == QEvent::MouseButtonPress) {
            // A press asks the grid to start dragging separator i; move and release act only while
            // the grid reports it as Arrastrando.
            grilla_.arrastra(i);
        } else if (tipo == QEvent::MouseMove && grilla_.estado(i) == EstadoSeparador::Arrastrando) {
            // A bar across the lines whose middle follows the pointer.
            const double x = s->x() + m->position().x() - s->width() / 2.0;
            // The bar is stretched to the list's top and full height while dragged, and raised
            // above it.
            s->setGeometry(int(x), List1->y(), s->width(), List1->height());
            s->raise();
        } else if (tipo == QEvent::MouseButtonRelease && grilla_.estado(i) == EstadoSeparador::Arrastrando) {
            // The dropped geometry is stored in twips before the grid is told the new place.
            ponTwips(s, s->x() * TwipsPorPixel, s->y() * TwipsPorPixel, s->width() * TwipsPorPixel,
                     s->height() * TwipsPorPixel);
            grilla_.coloca(i, izquierdaEnTexto(i));
        }
        // Returning true consumes the event, so the separator button never reacts to it as a
        // click.
        return true;
    }
    for (int i = 0; i < Label1.size(); ++i) {
        if (o != Label1[i]) continue;
        if (tipo == QEvent::MouseButtonPress) {
            // Remembered so that only a release on the same label counts as a drop.
            rotuloArrastrado_ = i;
            const QString icono = Rutas::aHost("drag1pg.ico");
            // The custom drag cursor is used only if its icon file exists; otherwise a closed
            // hand.
            if (QFile::exists(icono)) Label1[i]->setCursor(QCursor(QIcon(icono).pixmap(32, 32)));
            else Label1[i]->setCursor(Qt::ClosedHandCursor);
        } else if (tipo == QEvent::MouseButtonRelease && rotuloArrastrado_ == i) {
            rotuloArrastrado_ = -1;
            Label1[i]->setCursor(Qt::OpenHandCursor);
            // Boxes are children of this window, so the global pointer is mapped into window
            // coordinates to test against their geometry.
            const QPoint p = mapFromGlobal(m->globalPosition().toPoint());
            // Every box whose rectangle holds the drop point receives the field.
            for (int j = 0; j < CantCajas; ++j)
                if (Label3[j]->geometry().contains(p)) AsignaCampo(j, i);
        }
        return true;
    }
    return VentanaDialogo::eventFilter(o, e);
}

void VentanaGrilla::nombraControles() {
    Command3D4->setAccessibleName(texto(2081)); // the picture button deletes the marked lines
    List1->setAccessibleName(textoPropio("Renglones del archivo", "Lines of the file"));
    for (int i = 0; i < CantSeparadores; ++i)
        Command12[i]->setAccessibleName(textoPropio("Separador de columnas %1", "Column separator %1").arg(i + 1));
    // A column box reads by its number and then the field dropped on it.
    for (int j = 0; j < CantCajas; ++j) {
        Label3[j]->setAccessibleName(textoPropio("Columna %1", "Column %1").arg(j + 1));
        nombraJuntoA(Label3[j], Label3[j]);
    }
}
