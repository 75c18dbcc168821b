#include "buscando.h"

#include "base/colors.h"
#include "base/geometry.h"
#include "base/pintado.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
// A page of a listing under a magnifying glass; light on white, or dark on black.
QPixmap dibujo(QSize tam, bool claro) {
    QPixmap p(tam);
    p.fill(claro ? Qt::white : Qt::black);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor tinta = claro ? QColor(90, 90, 90) : QColor(45, 45, 45);
    const int m = tam.height() / 8, paso = tam.height() / 12;
    for (int y = m, i = 0; y < tam.height() - m; y += paso, ++i) {
        const int largo = (tam.width() - 2 * m) * (5 + (i * 7) % 5) / 10;
        g.fillRect(m, y, largo, std::max(2, paso / 3), tinta);
    }
    const int r = tam.height() / 4;
    const QPointF c(tam.width() - m - 1.6 * r, tam.height() / 2.0 - r / 3.0);
    g.setPen(QPen(claro ? QColor(0, 0, 128) : QColor(0, 0, 70), r / 4.0, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(claro ? QColor(200, 225, 255, 170) : QColor(20, 25, 45, 170));
    g.drawEllipse(c, r, r);
    g.drawLine(c + QPointF(0.72 * r, 0.72 * r), c + QPointF(1.5 * r, 1.5 * r));
    return p;
}

qint64 ahoraMs() { return Reloj::ahora().toMSecsSinceEpoch(); }
} // namespace

Buscando::Buscando() {
    setObjectName("Buscando");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Not modal, and it takes the focus from no one: the load goes on behind it.
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle("Buscando informacion ...");
    ponColorFondo(this, 0x000000);
    setAutoFillBackground(true);
    ponTamanoTwips(this, 4815, 2790);
    setFixedSize(size());

    Picture2 = new QLabel(this);
    Picture2->setObjectName("Picture2");
    ponTwips(Picture2, 0, 0, 4815, 2775);
    Picture2->setPixmap(dibujo(Picture2->size(), false));
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    ponTwips(Picture1, 0, 0, 4830, 2850);
    Picture1->setPixmap(dibujo(Picture1->size(), true));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ponColorFondo(Picture1, 0xFFFFFF);
    Picture1->setAutoFillBackground(true);
}

void Buscando::carga() {
    centraVentana(this);
    setWindowTitle(texto(2065));
}

void Buscando::activa() {
    centraVentana(this);
    ponBarra(0);
}

bool Buscando::event(QEvent *e) {
    // Its activation step runs when it is shown (ProgresoCarga), not when the window system activates
    // it later, which would put a bar drawn meanwhile back to 0.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) return QDialog::event(e);
    return Ventana::event(e);
}

int Buscando::anchoTotal() const { return Picture2->width(); }

void Buscando::ponBarra(int ancho) {
    Picture1->resize(std::clamp(ancho, 0, anchoTotal()), Picture1->height());
}

ProgresoCarga::ProgresoCarga() : ventana_(ventana<Buscando>()) {
    // Shown without taking the focus, so its activation step runs here, before it maps: centred, the
    // bar at 0, black from its first frame, and drawn before the file is read.
    ventana_.activa();
    ponFondoNativo(&ventana_, Qt::black);
    muestraDibujada(&ventana_);
    barra_.empieza(ahoraMs());
}

ProgresoCarga::~ProgresoCarga() { ventana_.hide(); }

std::function<void(double)> ProgresoCarga::avance() {
    return [this](double parte) {
        const int ancho = barra_.avanza(parte, ventana_.anchoTotal(), ahoraMs());
        if (ancho < 0) return;
        ventana_.ponBarra(ancho);
        ventana_.Picture1->repaint();
        // The window system gets to draw the bar as it grows.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}
