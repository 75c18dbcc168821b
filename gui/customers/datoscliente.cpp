#include "datoscliente.h"

#include "base/geometry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }
}

VentanaDatosCliente::VentanaDatosCliente() {
    setObjectName("DatosCliente");
    setWindowTitle("Datos del Cliente");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    setBackgroundRole(QPalette::Button);
    ponTwips(this, 0, 0, 6930, 5550);
    const char *etiquetas[12] = {"Nombre",      "Dirección",  "Localidad", "Provincia",   "Teléfonos",     "CUIT",
                                 "Cumpleaños", "Sector",     "Resp. IVA", "Fecha Alta", "Observaciones", "Cliente"};
    for (int i = 0; i < 12; ++i) {
        const double arriba = i == 11 ? 120 : 600 + 330 * i;
        Label1[i] = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        Label1[i]->setObjectName(nombre("Label1", i));
        ponTwips(Label1[i], 120, arriba, 1560, 300);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(nombre("Text1", i));
        const bool negrita = i == 0 || i == 4 || i == 11;
        Text1[i]->setFont(fuenteSistema("MS Sans Serif", i == 11 ? 13.5 : 9.75, negrita));
        if (i < 11) Text1[i]->setMaxLength(25);
        ponTwips(Text1[i], 1800, arriba, i == 11 ? 1500 : 3300, i == 11 ? 420 : 315);
    }
    auto boton = [this](const char *n, const QString &caption, double l, double t) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(n);
        ponTwips(b, l, t, 1200, 420);
        return b;
    };
    Command7 = boton("Command7", "&Buscar", 3420, 120);
    Command1 = boton("Command1", "&Aprueba", 120, 4800);
    Command2 = boton("Command2", "&Cancela", 1440, 4800);
    Command3 = boton("Command3", "&Fecha Alta", 2760, 4800);
    Command4 = boton("Command4", "&Estadistica", 4080, 4800);
    Command5 = boton("Command5", "&Tarjeta", 5400, 4800);
    Command1->setDefault(true);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setMinimum(1);
    HScroll1->setPageStep(50);
    ponTwips(HScroll1, 4800, 120, 1980, 300);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    ponTwips(Image1, 5220, 600 + 330 * 6, 360, 315);
    Image1->hide();
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    ponTwips(Combo1, 5220, 600 + 330 * 7, 1560, 315);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSortingEnabled(true);
    List1->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(300);
}

void VentanaDatosCliente::carga() {
    setWindowTitle(texto(2420));
    for (int i = 0; i <= 4; ++i) Label1[i]->setText(texto(2421 + i));
    Label1[5]->setText(texto(2459));
    for (int i = 6; i <= 11; ++i) Label1[i]->setText(texto(2426 + i - 6));
    Command7->setText(texto(2212));
    Command4->setText(texto(2433));
    Command5->setText(texto(2432));
    Command3->setText(texto(2434));
    Command1->setText(texto(1928));
    Command2->setText(texto(1929));
    // Centred at its design size: this window is not scaled.
    centraVentana(this);
}
