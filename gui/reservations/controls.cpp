/*
 * Creates the main window's controls from a layout table and keeps, per control, its design
 * rectangle in twips, design font size and scaling rule, so they can later be rescaled.
 * construyeControles makes each row's widget, and disenoControl sets its font, records it and
 * places it. escalaControles then resizes every recorded child of a root from those design values.
 * An entry is dropped when its widget is destroyed, so the table only holds live controls.
 */
#include "controls.h"

#include "base/geometry.h"
#include "shared/printing.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

namespace {
// One control's design values, as recorded by disenoControl and read by escalaControles and
// disenoDe.
struct Diseno {
    ReglaEscala regla;
    QRectF lugar;  // twips
    double puntos; // the design font size
};
// The design of every registered control, by control. A table of our own: a dynamic property per
// value cost more than placing the control.
QHash<const QWidget *, Diseno> &disenos() {
    // A function-local static, built on first use and shared by every window.
    static QHash<const QWidget *, Diseno> d;
    return d;
}
} // namespace

Etiqueta::Etiqueta(QWidget *padre) : QLabel(padre) { setMouseTracking(true); }

void Etiqueta::mousePressEvent(QMouseEvent *e) {
    // Only a left-button press arms the click; the flag is what pairs it with the release.
    if (e->button() == Qt::LeftButton) presionada_ = true;
    QLabel::mousePressEvent(e);
    e->accept(); // a click on a label is the label's, never a click on the window's own surface
}

void Etiqueta::mouseReleaseEvent(QMouseEvent *e) {
    // The flag is cleared on every release, so a later release without a press never clicks.
    const bool era = presionada_;
    presionada_ = false;
    QLabel::mouseReleaseEvent(e);
    // Pressing inside, dragging out and releasing gives no click.
    if (era && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit click();
}

void Etiqueta::mouseMoveEvent(QMouseEvent *e) {
    QLabel::mouseMoveEvent(e);
    e->accept(); // the window's own mouse move is only for its background
    emit movimiento();
}

void Etiqueta::enterEvent(QEnterEvent *e) {
    QLabel::enterEvent(e);
    emit movimiento();
}

Boton::Boton(QWidget *padre) : BotonRenglones(padre) {
    setMouseTracking(true);
    margenes = {3, 2, 3, 2};
}

void Boton::mouseMoveEvent(QMouseEvent *e) {
    BotonRenglones::mouseMoveEvent(e);
    e->accept(); // the window's own mouse move is only for its background
    emit movimiento();
}

void Boton::enterEvent(QEnterEvent *e) {
    BotonRenglones::enterEvent(e);
    emit movimiento();
}

Forma::Forma(QWidget *padre) : QFrame(padre) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Forma::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colorDe(colorBorde));
    pen.setWidth(anchoBorde);
    p.setPen(pen);
    if (relleno) p.setBrush(colorDe(colorRelleno));
    // Insets the stroke by half the pen width plus half a pixel so it stays inside the widget;
    // width 1 gives an inset of 1.0.
    const double m = anchoBorde / 2.0 + 0.5;
    const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
    // Corner radius is an eighth of the shorter side: an 80 by 40 rectangle gets 5.
    const double radio = qMin(r.width(), r.height()) / 8;
    p.drawRoundedRect(r, radio, radio);
}

void disenoControl(QWidget *w, double izq, double arriba, double ancho, double alto, ReglaEscala regla,
                   const QString &fuente, double puntos, bool negrita) {
    // The font is replaced only when a family or a size is given; otherwise the inherited font's
    // size is what gets recorded.
    if (!fuente.isEmpty() || puntos > 0) {
        QFont f = fuenteSistema(fuente.isEmpty() ? "MS Sans Serif" : fuente, puntos, negrita);
        w->setFont(f);
    }
    const bool nuevo = !disenos().contains(w);
    disenos().insert(w, Diseno{regla, QRectF(izq, arriba, ancho, alto), w->font().pointSizeF()});
    // Connected only on first registration, so registering again adds no second removal handler.
    if (nuevo) QObject::connect(w, &QObject::destroyed, [w] { disenos().remove(w); });
    ponTwips(w, izq, arriba, ancho, alto);
}

// An unregistered widget yields a default entry, hence an empty rectangle.
QRectF disenoDe(const QWidget *w) { return disenos().value(w).lugar; }

QHash<QString, QWidget *> construyeControles(QWidget *ventana, const std::vector<FilaControl> &tabla) {
    QHash<QString, QWidget *> hechos;
    hechos.reserve(qsizetype(tabla.size()));
    for (const FilaControl &f : tabla) {
        // A parent name not yet created, because it is unknown or comes in a later row, falls back
        // to the window, so parents must precede their children.
        QWidget *padre = f.padre.isEmpty() ? ventana : hechos.value(f.padre, ventana);
        QWidget *w = nullptr;
        switch (f.tipo) {
        case TipoControl::Etiqueta: {
            auto *l = new Etiqueta(padre);
            l->setTextFormat(Qt::PlainText);
            l->setText(f.caption);
            w = l;
            break;
        }
        case TipoControl::Boton: {
            auto *b = new Boton(padre);
            b->setText(f.caption);
            b->setFocusPolicy(Qt::TabFocus);
            w = b;
            break;
        }
        case TipoControl::Forma: w = new Forma(padre); break;
        case TipoControl::Texto: w = new QLineEdit(f.caption, padre); break;
        case TipoControl::Marco: w = new QGroupBox(f.caption, padre); break;
        case TipoControl::Opcion: w = new QRadioButton(f.caption, padre); break;
        case TipoControl::Casilla: w = new QCheckBox(f.caption, padre); break;
        case TipoControl::Imagen: w = new QLabel(padre); break;
        case TipoControl::Lista: w = new QListWidget(padre); break;
        case TipoControl::BarraH: w = new QScrollBar(Qt::Horizontal, padre); break;
        }
        w->setObjectName(f.nombre);
        disenoControl(w, f.izq, f.arriba, f.ancho, f.alto, f.regla, f.fuente, f.puntos, f.negrita);
        // With a repeated name, both widgets exist but only the later one is returned.
        hechos.insert(f.nombre, w);
    }
    return hechos;
}

void escalaControles(QWidget *raiz, float fx, float fy) {
    const QList<QWidget *> hijos = raiz->findChildren<QWidget *>();
    for (QWidget *w : hijos) {
        const auto it = disenos().constFind(w);
        // Each call starts from the design values, so repeated calls do not compound.
        if (it == disenos().cend() || it->regla == ReglaEscala::NoEscala) continue;
        const Diseno d = *it; // a copy: placing the control may register others
        const ReglaEscala regla = d.regla;
        const QRectF &r = d.lugar;
        // Design width 1000 with fx 1.2 and fy 1.5 becomes 1500 under Comun and 1200 under Listas.
        const float fAncho = regla == ReglaEscala::Listas ? fx : fy;
        ponTwips(w, QRectF(float(r.left() * fx), float(r.top() * fy), float(r.width() * fAncho),
                           float(r.height() * fy)));
        if (regla == ReglaEscala::SinFuente) continue;
        const double puntos = d.puntos;
        // A control without a recorded size keeps its font.
        if (puntos <= 0) continue;
        QFont f = w->font();
        f.setPointSizeF(float(puntos * (regla == ReglaEscala::Listas ? fy : fx)));
        w->setFont(f);
    }
}
