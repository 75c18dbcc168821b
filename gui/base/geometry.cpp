#include "geometry.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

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
