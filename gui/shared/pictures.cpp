/*
 * Draws the shared dialogs' small pictures with QPainter onto transparent pixmaps, in fixed
 * coordinates with antialiasing on. Every picture except emblema starts from a 32 x 32 canvas made
 * by lienzo, and the two octagon signs share the corners from octogono. No state is kept between
 * calls: each call paints and returns a new pixmap, in any order.
 */
#include "pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {
// A non-positive alto gives a square, so lienzo(32) is 32 x 32. The transparent fill lets the
// dialog show through wherever no shape is painted.
QPixmap lienzo(int ancho, int alto = 0) {
    QPixmap p(ancho, alto > 0 ? alto : ancho);
    p.fill(Qt::transparent);
    return p;
}

QPolygonF octogono(QPointF c, double r) {
    QPolygonF o;
    for (int i = 0; i < 8; ++i) {
        // Corners at 22.5 + 45·i degrees put flat edges at top, bottom, left and right, as on a
        // stop sign. With r = 15 around (16, 16), cos 22.5° ≈ 0.924 puts them about 13.9 pixels
        // out, inside the 32-pixel canvas.
        const double a = qDegreesToRadians(22.5 + 45.0 * i);
        o << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return o;
}
} // namespace

namespace Dibujos {

QPixmap semaforo(int encendida) {
    QPixmap p = lienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(20, 20, 20), 1));
    g.setBrush(QColor(45, 45, 45));
    g.drawRoundedRect(QRectF(9.5, 0.5, 13, 31), 3, 3);
    const QColor lit[3] = {QColor(0, 230, 0), QColor(255, 220, 0), QColor(255, 30, 30)};
    const QColor dark[3] = {QColor(0, 70, 0), QColor(80, 70, 0), QColor(80, 0, 0)};
    // Red on top, yellow in the middle, green at the bottom.
    const double ys[3] = {25.5, 16, 6.5};
    // The index i chooses the colour pair and the height together: i = 0 is green at y 25.5, and i
    // = 2 is red at y 6.5. Any encendida outside 0..2, such as -1, matches no lamp, so all three
    // stay dark.
    for (int i = 0; i < 3; ++i) {
        g.setPen(Qt::NoPen);
        g.setBrush(i == encendida ? lit[i] : dark[i]);
        g.drawEllipse(QPointF(16, ys[i]), 4.2, 4.2);
        // Only the lit lamp gets a small translucent white dot up and to the left of its centre,
        // as a glint.
        if (i == encendida) {
            g.setBrush(QColor(255, 255, 255, 150));
            g.drawEllipse(QPointF(14.8, ys[i] - 1.3), 1.3, 1.3);
        }
    }
    return p;
}

QPixmap senalInformacion() {
    QPixmap p = lienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::white, 1.5));
    g.setBrush(QColor(0, 60, 200));
    g.drawPolygon(octogono(QPointF(16, 16), 15));
    QFont f("Liberation Sans");
    f.setPixelSize(12);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    // The word is centred in the whole 32 x 32 box, so it sits in the middle of the octagon.
    g.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "info");
    return p;
}

QPixmap llave(bool roja) {
    QPixmap p = lienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor c = roja ? QColor(220, 20, 20) : QColor(150, 150, 150);
    const QColor borde = roja ? QColor(110, 0, 0) : QColor(80, 80, 80);
    g.setPen(QPen(borde, 1));
    g.setBrush(c);
    // Bow with a hole, shaft and two teeth, lying diagonally.
    g.translate(16, 16);
    // The key is laid out along its own horizontal axis about the canvas centre. rotate(-45) then
    // turns it so the shaft runs up and to the right.
    g.rotate(-45);
    QPainterPath llave;
    llave.addEllipse(QPointF(-8, 0), 6.5, 6.5);
    llave.addRect(QRectF(-2, -1.8, 15, 3.6));
    llave.addRect(QRectF(8, 1.8, 2.5, 4));
    llave.addRect(QRectF(11.5, 1.8, 2, 3));
    QPainterPath agujero;
    agujero.addEllipse(QPointF(-9, 0), 2.3, 2.3);
    // simplified merges the overlapping bow, shaft and teeth into one outline, so no inner seams
    // are stroked. Subtracting the hole lets the background show through the bow.
    g.drawPath(llave.simplified().subtracted(agujero));
    return p;
}

QPixmap caraSonriente() {
    QPixmap p = lienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(120, 90, 0), 1.2));
    g.setBrush(QColor(255, 220, 0));
    g.drawEllipse(QPointF(16, 16), 14.5, 14.5);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    g.drawEllipse(QPointF(11, 12), 2, 2.6);
    g.drawEllipse(QPointF(21, 12), 2, 2.6);
    g.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, and a negative span runs clockwise. From -20°
    // the 140° sweep passes the bottom and ends at -160°, tracing the smile.
    g.drawArc(QRectF(8, 8, 16, 16), -20 * 16, -140 * 16);
    return p;
}

QPixmap teclado() {
    QPixmap p = lienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 40), 1));
    g.setBrush(QColor(200, 200, 200));
    g.drawRoundedRect(QRectF(1.5, 7.5, 29, 17), 2, 2);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(60, 60, 60));
    for (int fila = 0; fila < 3; ++fila)
        for (int k = 0; k < 8; ++k) g.drawRect(QRectF(3.5 + k * 3.3 + (fila == 1 ? 1 : 0), 10 + fila * 3.6, 2.4, 2.4));
    g.drawRect(QRectF(9, 21, 14, 2));
    return p;
}

QPixmap marcaPare() {
    QPixmap p = lienzo(32);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::white, 1.5));
    g.setBrush(QColor(220, 0, 0));
    g.drawPolygon(octogono(QPointF(16, 16), 15));
    return p;
}

// The canvas size comes from lado, not the 32 of the others. The drawing is laid out on a 100-unit
// square and scaled: lado 64 gives 0.64 pixels per unit.
QPixmap emblema(int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(lado / 100.0, lado / 100.0);
    // A page of the reservation book: a calendar leaf with rings and booked days.
    g.setPen(QPen(QColor(40, 60, 90), 2));
    g.setBrush(Qt::white);
    g.drawRoundedRect(QRectF(12, 14, 76, 72), 6, 6);
    g.setBrush(QColor(0, 128, 128));
    g.drawRoundedRect(QRectF(12, 14, 76, 18), 6, 6);
    // This plain rectangle covers the lower rounded corners of the teal header, so only its top
    // corners stay round.
    g.drawRect(QRectF(12, 24, 76, 8));
    g.setBrush(QColor(200, 200, 200));
    for (int i = 0; i < 4; ++i) g.drawRoundedRect(QRectF(22 + i * 16, 7, 6, 14), 3, 3);
    g.setPen(Qt::NoPen);
    for (int fila = 0; fila < 4; ++fila)
        for (int col = 0; col < 6; ++col) {
            // Booked days follow a fixed pattern. Cells numbered 3, 10 and 17 (index mod 7 = 3)
            // are booked, plus the first three cells of the third row (12, 13, 14).
            const bool reservado = (fila * 6 + col) % 7 == 3 || (fila == 2 && col < 3);
            g.setBrush(reservado ? QColor(230, 120, 30) : QColor(215, 225, 235));
            g.drawRect(QRectF(18 + col * 11, 38 + fila * 11, 8, 8));
        }
    // A desk bell in front of the page.
    g.setPen(QPen(QColor(90, 60, 0), 1.5));
    g.setBrush(QColor(240, 190, 40));
    QPainterPath campana;
    campana.moveTo(52, 92);
    // The dome rises from (52, 92) to its top and back down to (92, 92). closeSubpath shuts it
    // along the base, which the bar below then underlines.
    campana.cubicTo(52, 66, 92, 66, 92, 92);
    campana.closeSubpath();
    g.drawPath(campana);
    g.drawRect(QRectF(48, 92, 48, 4));
    g.drawEllipse(QPointF(72, 69), 3, 3);
    return p;
}

} // namespace Dibujos
