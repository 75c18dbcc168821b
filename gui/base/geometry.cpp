#include "geometry.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
QSizeF pantallaFija;
const char *PropTwips = "tarvellTwips";
} // namespace

namespace Pantalla {
QSizeF twips() {
    if (!pantallaFija.isEmpty()) return pantallaFija;
    QScreen *s = QGuiApplication::primaryScreen();
    QSize px = s ? s->geometry().size() : QSize(800, 600);
    return QSizeF(px.width() * TwipsPorPixel, px.height() * TwipsPorPixel);
}
void fija(QSizeF t) { pantallaFija = t; }

QRect areaTrabajo(const QWidget *ventana) {
    if (!pantallaFija.isEmpty()) return QRect(0, 0, aPixeles(pantallaFija.width()), aPixeles(pantallaFija.height()));
    const QScreen *s = ventana && ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}
} // namespace Pantalla

Escala Escala::actual() {
    QSizeF s = Pantalla::twips();
    return {float(s.width() / 12000.0f), float(s.height() / 9000.0f)};
}

void ponTwips(QWidget *w, const QRectF &r) {
    w->setProperty(PropTwips, r);
    if (w->isWindow()) w->resize(aPixeles(r.width()), aPixeles(r.height()));
    else w->setGeometry(aPixeles(r.left()), aPixeles(r.top()), aPixeles(r.width()), aPixeles(r.height()));
}

void ponTwips(QWidget *w, double izq, double arriba, double ancho, double alto) {
    ponTwips(w, QRectF(izq, arriba, ancho, alto));
}

QRectF twips(QWidget *w) {
    QVariant v = w->property(PropTwips);
    if (v.isValid()) return v.toRectF();
    QRect g = w->geometry();
    return QRectF(g.x() * TwipsPorPixel, g.y() * TwipsPorPixel, g.width() * TwipsPorPixel, g.height() * TwipsPorPixel);
}

void ponTamanoTwips(QWidget *ventana, double ancho, double alto) {
    QRectF r = twips(ventana);
    ponTwips(ventana, QRectF(r.left(), r.top(), ancho, alto));
}

void escalaControl(QWidget *w, const Escala &e) {
    QRectF r = twips(w);
    const bool combo = qobject_cast<QComboBox *>(w) != nullptr;
    ponTwips(w, QRectF(float(r.left() * e.fx), float(r.top() * e.fy), float(r.width() * e.fx),
                       combo ? r.height() : float(r.height() * e.fy)));
}

void escalaVentana(QWidget *ventana, const Escala &e) {
    QRectF r = twips(ventana);
    QSizeF s = Pantalla::twips();
    double ancho = qMin<double>(float(r.width() * e.fx), s.width());
    double alto = qMin<double>(float(r.height() * e.fy), s.height());
    ponTwips(ventana, QRectF(r.left(), r.top(), ancho, alto));
    centraVentana(ventana);
}

void centraVentana(QWidget *ventana) {
    QRectF r = twips(ventana);
    QSizeF s = Pantalla::twips();
    QRectF n((s.width() - r.width()) / 2, (s.height() - r.height()) / 2, r.width(), r.height());
    ventana->setProperty(PropTwips, n);
    ventana->move(aPixeles(n.left()), aPixeles(n.top()));
}

namespace {
// The height of a title bar, and about the width of one of its boxes.
int altoBarraTitulo(const QWidget *ventana) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    return std::max(QFontMetrics(f).height() + 8, ventana->style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

bool conMarco(const QWidget *ventana) {
    const Qt::WindowFlags tipo = ventana->windowFlags() & Qt::WindowType_Mask;
    return (tipo == Qt::Window || tipo == Qt::Dialog) && !(ventana->windowFlags() & Qt::FramelessWindowHint);
}

QMargins margenesMarco(const QWidget *ventana) {
    if (!conMarco(ventana)) return {};
    const QRect f = ventana->frameGeometry(), g = ventana->geometry();
    if (f != g) return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    constexpr int Borde = 4;
    return QMargins(Borde, altoBarraTitulo(ventana) + Borde, Borde, Borde);
}
} // namespace

QRect marcoVentana(const QWidget *ventana) {
    const QMargins m = margenesMarco(ventana);
    // A window is placed by its frame's top-left corner.
    return QRect(ventana->pos(), ventana->size().grownBy(m));
}

void mantieneEnPantalla(QWidget *ventana) {
    if (!ventana->isWindow() ||
        (ventana->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const Qt::WindowFlags tipo = ventana->windowFlags() & Qt::WindowType_Mask;
    if (tipo != Qt::Window && tipo != Qt::Dialog) return;
    // A window that no one placed is placed by Qt (a dialog over its parent, inside the screen) or by the
    // window manager: moving it here would take that from them.
    if (!ventana->testAttribute(Qt::WA_Moved)) return;
    const QRect area = Pantalla::areaTrabajo(ventana);
    const QRect m = marcoVentana(ventana);
    int dx = 0, dy = 0;
    if (m.right() > area.right()) dx = area.right() - m.right();
    if (m.left() + dx < area.left()) dx = area.left() - m.left();
    if (m.bottom() > area.bottom()) dy = area.bottom() - m.bottom();
    if (m.top() + dy < area.top()) dy = area.top() - m.top();
    if (dx == 0 && dy == 0) return;
    const QPoint nuevo = ventana->pos() + QPoint(dx, dy);
    QRectF r = twips(ventana);
    r.moveTopLeft(QPointF(nuevo) * TwipsPorPixel);
    ventana->setProperty(PropTwips, r);
    ventana->move(nuevo);
}

int anchoParaTitulo(const QWidget *ventana) {
    const QString titulo = ventana->windowTitle().remove(QStringLiteral("[*]"));
    if (titulo.isEmpty()) return 0;
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    const QFontMetrics fm(f);
    // A title-bar box is about as wide as the bar is high.
    const int caja = altoBarraTitulo(ventana);
    const Qt::WindowFlags fl = ventana->windowFlags();
    int cajas = 0;
    if (fl & Qt::CustomizeWindowHint) {
        for (Qt::WindowType b : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                 Qt::WindowContextHelpButtonHint})
            if (fl & b) ++cajas;
        // A window manager may draw boxes that the flags do not ask for (openbox draws minimise, maximise and
        // close on every window): at least one is counted, and the title font, larger than most managers'
        // (openbox's is 8 points), leaves room for the others.
        cajas = std::max(cajas, 1);
    } else {
        cajas = (fl & Qt::WindowType_Mask) == Qt::Dialog ? 2 : 3; // dialogs: close and maybe help
    }
    // The icon, the boxes and the bar's margins at both ends.
    return fm.horizontalAdvance(titulo) + caja * (cajas + 2);
}

void ajustaAnchoAlTitulo(QWidget *ventana) {
    if (!ventana->isWindow() || (ventana->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const Qt::WindowFlags tipo = ventana->windowFlags() & Qt::WindowType_Mask;
    if (tipo != Qt::Window && tipo != Qt::Dialog) return;
    if (ventana->windowFlags() & Qt::FramelessWindowHint) return;
    // At most as wide as the work area holds with the window's frame.
    const QMargins m = margenesMarco(ventana);
    const int pantalla = Pantalla::areaTrabajo(ventana).width() - m.left() - m.right();
    const int quiere = std::min(anchoParaTitulo(ventana), pantalla);
    if (auto *caja = qobject_cast<QMessageBox *>(ventana)) {
        // The box fixes its own size from its layout as it shows: a spacer as wide as the title holds it.
        auto *g = qobject_cast<QGridLayout *>(caja->layout());
        if (!g) return;
        auto *espacio = static_cast<QSpacerItem *>(caja->property("tarvellEspacioTitulo").value<void *>());
        if (!espacio) {
            espacio = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            g->addItem(espacio, g->rowCount(), 0, 1, g->columnCount());
            caja->setProperty("tarvellEspacioTitulo", QVariant::fromValue<void *>(espacio));
        }
        const QMargins mg = g->contentsMargins();
        espacio->changeSize(std::max(0, quiere - mg.left() - mg.right()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        g->invalidate();
        return;
    }
    const int antes = ventana->width();
    if (quiere <= antes) {
        mantieneEnPantalla(ventana);
        return;
    }
    const int extra = quiere - antes;
    // A window laid out by a layout lets the layout place its controls.
    for (QObject *o : ventana->layout() ? QObjectList() : ventana->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (!c || c->isWindow()) continue;
        QRectF r = twips(c);
        if (c->x() <= 0 && c->width() >= antes) r.setWidth(r.width() + extra * TwipsPorPixel);
        else r.translate(extra * TwipsPorPixel / 2, 0);
        ponTwips(c, r);
    }
    // The window keeps its place (a saved one included): it grows to the right.
    const bool fija = ventana->minimumWidth() == ventana->maximumWidth();
    QRectF r = twips(ventana);
    r.setWidth(quiere * TwipsPorPixel);
    ventana->setProperty(PropTwips, r);
    if (fija) ventana->setFixedWidth(quiere);
    else ventana->resize(quiere, ventana->height());
    // Grown to the right past the screen's edge: moved back inside.
    mantieneEnPantalla(ventana);
}

QString familiaFuente(const QString &n) {
    const QString b = n.trimmed().toLower();
    if (b == "courier new" || b == "courier" || b == "draft 10cpi") return "Liberation Mono";
    if (b == "lucida console" || b == "terminal" || b == "fixedsys") return "DejaVu Sans Mono";
    if (b == "times new roman") return "Liberation Serif";
    if (b == "ms sans serif" || b == "arial" || b == "verdana" || b == "tahoma" || b == "small fonts" || b.isEmpty())
        return "Liberation Sans";
    return n;
}

QFont fuenteSistema(const QString &nombre, double puntos, bool negrita, bool cursiva) {
    QFont f(familiaFuente(nombre));
    f.setPointSizeF(puntos > 0 ? puntos : 8.25);
    f.setBold(negrita);
    f.setItalic(cursiva);
    const QString fam = f.family().toLower();
    if (fam.contains("mono")) f.setStyleHint(QFont::Monospace);
    return f;
}
