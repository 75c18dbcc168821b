/*
 * Builds the author box: a coloured dialog holding a framed emblem, a raised panel whose Tag keeps
 * the author's name, and a default button that hides the box. carga centres the box at its design
 * size, loads the translated title, caption and button text, and then fixes its size. MuestraAutor
 * takes the box from ventana<Autor>, applies only the options that are set, and shows it modally.
 */
#include "author_box.h"

#include "base/geometry.h"
#include "pictures.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Autor::Autor() {
    setObjectName("Autor");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Autor");
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponFondo(this, QColor(0, 192, 192));
    ponTamanoTwips(this, 3465, 1995);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    ponFondo(Label1, QColor(255, 255, 128));
    ponTwips(Label1, 60, 190, 1620, 1605);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(Dibujos::emblema(100));
    ponTwips(Image2, 120, 240, 1500, 1500);

    Panel3D2 = new QLabel(this);
    Panel3D2->setTextFormat(Qt::PlainText);
    Panel3D2->setObjectName("Panel3D2");
    Panel3D2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D2->setLineWidth(2);
    Panel3D2->setAlignment(Qt::AlignCenter);
    Panel3D2->setWordWrap(true);
    ponTag(Panel3D2, "Equipo Tarvell");
    ponTwips(Panel3D2, 1710, 195, 1635, 1140);

    Command1 = new QPushButton("&Continuar", this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    ponTwips(Command1, 1755, 1440, 1575, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { hide(); });
}

void Autor::carga() {
    // Not scaled to the screen: centred at its design size.
    centraVentana(this);
    setWindowTitle(texto(506));
    // The caption is the Tag, a blank, then text 2062; the Tag itself stays unchanged, so
    // nombreAutor reads the name alone.
    Panel3D2->setText(tag(Panel3D2) + " " + texto(2062));
    Command1->setText(texto(299));
    // Fixed only after the texts are in, so no translation can resize the box.
    setFixedSize(size());
}

bool Autor::teclaPrevia(QKeyEvent *k) {
    if (k->key() != Qt::Key_Escape) return false;
    hide();
    return true;
}

void Autor::closeEvent(QCloseEvent *e) {
    // The close box discards the box: the next showing loads it again, centred, in its design colours.
    e->accept();
    // Only the box registered for the Autor type is discarded; any other instance is only hidden.
    if (Ventanas::busca(typeid(Autor)) == this) descartaVentana<Autor>();
    else hide();
}

void MuestraAutor(const OpcionesAutor &o) {
    Autor &a = ventana<Autor>();
    // Each unset option leaves the box as it is, so colours or a position from an earlier call
    // carry over.
    if (o.linea) a.Panel3D2->setText(*o.linea);
    if (o.lugar) a.move(*o.lugar);
    if (o.fondo) ponFondo(&a, *o.fondo);
    if (o.fondoRetrato) ponFondo(a.Label1, *o.fondoRetrato);
    a.muestraModal();
}

QString nombreAutor() { return tag(ventana<Autor>().Panel3D2); }

void MuestraAutorBajoTecla(QWidget *tecla, const QColor &fondo, const QColor &fondoRetrato) {
    const QPoint bajoTecla = tecla->mapToGlobal(QPoint(0, tecla->height()));
    // No author line is passed, so the caption stays. The left edge is the calculator's outer
    // frame and the top is the key's lower edge, both in screen pixels.
    MuestraAutor({{}, QPoint(tecla->window()->frameGeometry().left(), bajoTecla.y()), fondo, fondoRetrato});
}
