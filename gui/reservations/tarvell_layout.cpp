#include "tarvell.h"
#include "listados.h"
#include "tarvell_internal.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

using namespace tarvell;

namespace {
// The badge of the entry-password prompt: a key.
QPixmap pixmapLlave() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(230, 190, 40));
    QPainterPath llave;
    llave.addEllipse(QRectF(3, 9, 13, 13));
    llave.addRect(QRectF(14, 14, 15, 4));
    llave.addRect(QRectF(23, 18, 3, 5));
    llave.addRect(QRectF(27, 18, 2, 4));
    p.drawPath(llave.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7, 13, 5, 5));
    return pm;
}
} // namespace
void VentanaTarvell::creaControles() {
    using R = ReglaEscala;
    auto etiqueta = [this](const QString &nombre) {
        auto *l = new Etiqueta(this);
        l->setObjectName(nombre);
        return l;
    };
    auto boton = [this](const QString &nombre, const QString &caption = {}) {
        auto *b = new Boton(this);
        b->setObjectName(nombre);
        b->setText(caption);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    auto icono = [this](Boton *b, QStyle::StandardPixmap sp) {
        b->setIcon(style()->standardIcon(sp));
        b->setIconSize(QSize(20, 20));
    };

    // Frames first: they lie under every other control.
    const double formas[3][4] = {{120, 3960, 6495, 3405}, {0, 840, 11835, 3015}, {6840, 3960, 4695, 3255}};
    for (int i = 0; i < 3; ++i) {
        Shape1[i] = new Forma(this);
        Shape1[i]->setObjectName(nombreControl("Shape1", i));
        disenoControl(Shape1[i], formas[i][0], formas[i][1], formas[i][2], formas[i][3], R::SinFuente);
    }
    Shape1[2]->anchoBorde = 2;
    Shape1[2]->relleno = true;

    Label8 = etiqueta("Label8");
    Label8->setText("Label8");
    ponTransparente(Label8);
    ponColorTexto(Label8, 0xFFFF);
    disenoControl(Label8, 120, 285, 2895, 375, R::NoEscala);

    for (int i = 0; i < 2; ++i) {
        Label7[i] = etiqueta(nombreControl("Label7", i));
        Label7[i]->setText("Hora");
        Label7[i]->setAlignment(Qt::AlignCenter);
    }
    ponColorFondo(Label7[1], 0x80C0FF);
    disenoControl(Label7[1], 3120, 285, 855, 300, R::Comun, "Arial", 9.75);
    disenoControl(Label7[0], 3720, 0, 255, 300, R::Comun, "Arial", 9.75);
    Label7[0]->hide();

    Label5 = etiqueta("Label5");
    Label5->setText("Enero");
    Label5->setAlignment(Qt::AlignCenter);
    disenoControl(Label5, 4200, 200, 3615, 540, R::Comun, "MS Sans Serif", 18, true);

    Command1 = boton("Command1", "&Definir Rubros");
    disenoControl(Command1, 8040, 240, 780, 495, R::Comun, "MS Sans Serif", 8.25);
    Command14 = boton("Command14");
    icono(Command14, QStyle::SP_FileIcon);
    disenoControl(Command14, 8970, 240, 570, 495, R::Comun);
    Command3D1 = boton("Command3D1");
    icono(Command3D1, QStyle::SP_DriveFDIcon);
    disenoControl(Command3D1, 9705, 240, 570, 495, R::SinFuente);
    Command15 = boton("Command15");
    icono(Command15, QStyle::SP_ComputerIcon);
    disenoControl(Command15, 10425, 240, 570, 495, R::Comun, "MS Sans Serif", 8.25);
    Command7 = boton("Command7");
    icono(Command7, QStyle::SP_MessageBoxInformation);
    disenoControl(Command7, 11160, 240, 495, 495, R::Comun, "MS Sans Serif", 8.25);

    for (int i = 0; i < 23; ++i) {
        Label1[i] = etiqueta(nombreControl("Label1", i));
        Label1[i]->setFocusPolicy(Qt::NoFocus);
    }
    const double titulos[4] = {540, 3300, 6060, 8820};
    for (int c = 0; c < 4; ++c) {
        ponColorFondo(Label1[c], ColorNormal);
        Label1[c]->setAlignment(Qt::AlignCenter);
        disenoControl(Label1[c], titulos[c], 960, 2535, 375, R::Comun, "Verdana", 11.25, true);
    }
    for (int m = 0; m < 4; ++m)
        for (int d = 0; d < 7; ++d) {
            auto *l = Label3[7 * m + d] = etiqueta(nombreControl("Label3", 7 * m + d));
            static const char *cabezas[7] = {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"};
            l->setText(QString::fromUtf8(cabezas[d]));
            ponTransparente(l);
            ponColorTexto(l, Blanco);
            disenoControl(l, 540 + 2760 * m + 360 * d, 1365, 330, 255, R::Comun, "Verdana", 8.25);
        }
    const double celda0[4][2] = {{540, 1635}, {3285, 1635}, {6060, 1620}, {8805, 1605}};
    for (int k = 0; k <= UltimaCelda; ++k) {
        const int m = k / 42, w = (k % 42) / 7, d = k % 7;
        auto *l = Label11[k] = etiqueta(nombreControl("Label11", k));
        ponColorFondo(l, 0xFFFFC0);
        disenoControl(l, celda0[m][0] + 360 * d, celda0[m][1] + 285 * w, 330, 255, R::Comun, "Courier New", 9.75);
        connect(l, &Etiqueta::click, this, [this, k] { Label11_Click(k); });
        connect(l, &Etiqueta::movimiento, this, [this, k] { Label11_MouseMove(k); });
    }
    for (int i = 0; i < 2; ++i) {
        Command5[i] = boton(nombreControl("Command5", i), i == 0 ? "<<" : ">>");
        disenoControl(Command5[i], i == 0 ? 150 : 11430, 1800, 315, 765, R::Comun);
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
        connect(Command5[i], &Boton::movimiento, this, [this, i] { Command5_MouseMove(i); });
        Label2[i] = etiqueta(nombreControl("Label2", i));
        ponColorFondo(Label2[i], 0x80C0FF);
        disenoControl(Label2[i], i == 0 ? 225 : 11475, 2640, 195, 105, R::SinFuente);
        connect(Label2[i], &Etiqueta::click, this, [this, i] { Label2_Click(i); });
    }
    const double todo[4] = {1200, 3960, 6360, 9120}, unir[4] = {1920, 4680, 7080, 9840};
    for (int i = 0; i < 4; ++i) {
        Command8[i] = boton(nombreControl("Command8", i), "Todo");
        disenoControl(Command8[i], todo[i], 3390, 615, 375, R::Comun);
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        connect(Command8[i], &Boton::movimiento, this, [this, i] { AyudaFlotante(Command8[i], texto(2997)); });
        Command9[i] = boton(nombreControl("Command9", i), "Unir");
        disenoControl(Command9[i], unir[i], 3390, 615, 375, R::Comun);
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
        connect(Command9[i], &Boton::movimiento, this, [this, i] { AyudaFlotante(Command9[i], texto(2998)); });
    }
    Command10 = boton("Command10");
    icono(Command10, QStyle::SP_DialogApplyButton);
    disenoControl(Command10, 2760, 3390, 375, 375, R::SinFuente);
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });

    const int filasReserva[6] = {4, 5, 6, 7, 21, 22};
    const double topesReserva[6] = {4140, 4680, 5220, 5760, 6360, 6840};
    const char *captionsReserva[6] = {"Fecha Inicio: ", "Fecha Final: ", "Cliente: ", "Importe Operación:",
                                      "Importe Seña: ", "No.Habit/No.Mesa"};
    for (int j = 0; j < 6; ++j) {
        auto *l = Label1[filasReserva[j]];
        l->setText(QString::fromUtf8(captionsReserva[j]));
        l->setWordWrap(true);
        ponTransparente(l);
        const int i = filasReserva[j];
        disenoControl(l, i == 22 ? 405 : 435, topesReserva[j], i == 22 ? 1575 : 1695, i == 7 ? 615 : 375, R::Comun);
    }
    const double topesTexto[7] = {4080, 4635, 5190, 5730, 6285, 4680, 6840};
    for (int i = 0; i < 7; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(nombreControl("Text1", i));
        ponColorFondo(Text1[i], Blanco);
        Text1[i]->installEventFilter(this);
        if (i == 5) {
            ponColorTexto(Text1[i], 0x404040);
            Text1[i]->setMaxLength(40);
            disenoControl(Text1[i], 3840, topesTexto[i], 2415, 420, R::Comun, "Verdana", 8.25);
        } else {
            disenoControl(Text1[i], 2100, topesTexto[i], 1515, 420, R::Comun, "Verdana", 9.75, true);
        }
        if (i == 3 || i == 4 || i == 6) Text1[i]->setText("0");
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }
    Command3 = boton("Command3");
    icono(Command3, QStyle::SP_FileDialogContentsView);
    disenoControl(Command3, 1320, 5190, 495, 420, R::Comun);

    Frame1 = new QGroupBox("Tipo de Reserva", this);
    Frame1->setObjectName("Frame1");
    ponColorFondo(Frame1, 0xFFB0B7);
    disenoControl(Frame1, 3840, 4080, 2415, 495, R::SinFuente);
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(i == 0 ? "Restaurante" : "Hotel", Frame1);
        Option1[i]->setObjectName(nombreControl("Option1", i));
        disenoControl(Option1[i], i == 0 ? 120 : 1440, 180, i == 0 ? 1335 : 855, 350, R::Comun, "MS Sans Serif", 8.25);
        connect(Option1[i], &QRadioButton::clicked, this, [this] { Option1_Click(); });
    }
    Option1[1]->setChecked(true);

    for (int i = 0; i < 2; ++i) {
        SSCheck1[i] = new QCheckBox(this);
        SSCheck1[i]->setObjectName(nombreControl("SSCheck1", i));
        disenoControl(SSCheck1[i], 3840, i == 0 ? 5190 : 5730, 2415, 375, R::Comun);
        connect(SSCheck1[i], &QCheckBox::clicked, this, [this] { SSCheck1_Click(); });
    }

    Label6 = etiqueta("Label6");
    Label6->setFrameShape(QFrame::Box);
    Label6->setAlignment(Qt::AlignCenter);
    ponColorFondo(Label6, 0xC0FFC0);
    disenoControl(Label6, 3840, 6480, 975, 495, R::Comun, "MS Sans Serif", 12, true);
    connect(Label6, &Etiqueta::movimiento, this, [this] { Label6_MouseMove(); });

    ponColorFondo(Label1[20], 0xFF);
    disenoControl(Label1[20], 4920, 6240, 1335, 975, R::Comun);
    Label1[20]->hide();
    Command4 = boton("Command4", "&Aprueba Operación");
    disenoControl(Command4, 5040, 6360, 1095, 735, R::Comun);

    const double topesEtiquetas[12] = {4035, 4290, 4515, 4755, 4995, 5235, 5475, 5715, 5955, 6210, 6465, 6720};
    const double topesFicha[12] = {4050, 4275, 4515, 4755, 4995, 5235, 5475, 5715, 5955, 6210, 6465, 6720};
    const char *captionsFicha[12] = {"Codigo",    "Nombre Cliente", "Direccion",    "Localidad",
                                     "Provincia", "Telefonos",      "No. de CUIT:", "Cumpleaños",
                                     "Sector",    "Respons. IVA",   "Fecha de Alta", "Observ/CodBarra"};
    for (int i = 0; i < 12; ++i) {
        auto *l = Label1[8 + i];
        l->setText(QString::fromUtf8(captionsFicha[i]));
        ponTransparente(l);
        ponColorTexto(l, 0x404040);
        disenoControl(l, 6945, topesEtiquetas[i], 1605, 255, R::Comun);
        Text2[i] = new QLineEdit(this);
        Text2[i]->setObjectName(nombreControl("Text2", i));
        ponColorFondo(Text2[i], Blanco);
        if (i > 0) Text2[i]->setMaxLength(25);
        disenoControl(Text2[i], 8520, topesFicha[i], i == 0 ? 2805 : 2800, 285, R::Comun);
        connect(Text2[i], &QLineEdit::textChanged, this, [this, i] { Text2_Change(i); });
    }

    Image4 = new QLabel(this);
    Image4->setObjectName("Image4");
    Image4->setPixmap(pixmapLlave());
    disenoControl(Image4, 11520, 4080, 480, 480, R::NoEscala);
    Image4->hide();

    for (int i = 0; i < 2; ++i) {
        List1[i] = new QListWidget(this);
        List1[i]->setObjectName(nombreControl("List1", i));
        ponColorFondo(List1[i], Blanco);
        disenoControl(List1[i], i == 0 ? 180 : 3300, 7440, i == 0 ? 3135 : 3255, 1110, R::Listas, "Courier New", 8.25);
        connect(List1[i], &QListWidget::itemClicked, this, [this, i] { List1_Click(i); });
        connect(List1[i], &QListWidget::currentRowChanged, this, [this, i](int fila) {
            if (fila >= 0 && List1[i]->hasFocus()) List1_Click(i);
        });
    }

    Command6 = boton("Command6", "&Nueva Reserva");
    disenoControl(Command6, 7080, 7440, 780, 495, R::Comun, "MS Sans Serif", 8.25);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    Command13 = boton("Command13");
    icono(Command13, QStyle::SP_ArrowForward);
    disenoControl(Command13, 8040, 7440, 660, 495, R::Comun, "MS Sans Serif", 8.25);
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    Command11 = boton("Command11");
    icono(Command11, QStyle::SP_FileDialogDetailedView);
    disenoControl(Command11, 8880, 7440, 660, 495, R::Comun, "MS Sans Serif", 8.25);
    Command12 = boton("Command12");
    icono(Command12, QStyle::SP_FileDialogListView);
    disenoControl(Command12, 9720, 7440, 660, 495, R::Comun, "MS Sans Serif", 8.25);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setRange(0, 32767);
    disenoControl(HScroll1, 10560, 7440, 855, 495, R::SinFuente);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    Command16 = boton("Command16", "Borrar");
    disenoControl(Command16, 7080, 8130, 780, 440, R::Comun, "MS Sans Serif", 8.25);
    Command17 = boton("Command17", "&Editar");
    disenoControl(Command17, 8040, 8130, 660, 440, R::Comun, "MS Sans Serif", 8.25);
    Command18 = boton("Command18");
    icono(Command18, QStyle::SP_DialogSaveButton);
    disenoControl(Command18, 8880, 8130, 660, 440, R::Comun, "MS Sans Serif", 8.25);
    Command19 = boton("Command19");
    icono(Command19, QStyle::SP_FileDialogInfoView);
    disenoControl(Command19, 9720, 8130, 660, 440, R::Comun, "MS Sans Serif", 8.25);
    Command2 = boton("Command2", "&Fin");
    disenoControl(Command2, 10560, 8130, 900, 440, R::Comun, "MS Sans Serif", 9.75, true);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    const std::pair<Boton *, void (VentanaTarvell::*)()> ordenes[] = {
        {Command4, &VentanaTarvell::Command4_Click},   {Command17, &VentanaTarvell::Command17_Click},
        {Command1, &VentanaTarvell::Command1_Click},   {Command14, &VentanaTarvell::Command14_Click},
        {Command15, &VentanaTarvell::Command15_Click}, {Command18, &VentanaTarvell::Command18_Click},
        {Command19, &VentanaTarvell::Command19_Click}, {Command3, &VentanaTarvell::Command3_Click},
        {Command3D1, &VentanaTarvell::Command3D1_Click}, {Command7, &VentanaTarvell::Command7_Click}};
    for (auto [b, f] : ordenes) {
        auto orden = f;
        connect(b, &QPushButton::clicked, this, [this, orden] { (this->*orden)(); });
    }
    connect(Command11, &QPushButton::clicked, this, [this] { ListaDia(*this); });
    connect(Command12, &QPushButton::clicked, this, [this] { ListaPeriodo(*this); });
    connect(Command16, &QPushButton::clicked, this, [this] { BorraReservas(*this); });

    List2 = new QListWidget(this);
    List2->setObjectName("List2");
    List2->setSortingEnabled(true);
    disenoControl(List2, 11400, 8280, 615, 255, R::NoEscala, "MS Sans Serif", 8.25);
    List2->hide();

    Label4 = etiqueta("Label4");
    Label4->setText("Label4");
    ponColorFondo(Label4, 0xFFFF);
    disenoControl(Label4, 11400, 8160, 480, 195, R::NoEscala, "MS Sans Serif", 8.25);
    Label4->hide();

    // Hover help of the buttons.
    const std::pair<Boton *, int> ayudas[] = {
        {Command6, 2990},  {Command10, 2999}, {Command11, 2994}, {Command12, 2216}, {Command13, 2991},
        {Command14, 2295}, {Command15, 2063}, {Command16, 3008}, {Command17, 3015}, {Command18, 3017},
        {Command19, 3020}, {Command2, 2741},  {Command3, 2995},  {Command3D1, 2996}, {Command7, 506}};
    for (auto [b, t] : ayudas) {
        Boton *boton = b;
        const int n = t;
        connect(boton, &Boton::movimiento, this, [this, boton, n] { AyudaFlotante(boton, texto(n)); });
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(2500);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });

    // Stacking: the frames under everything, the approve button over its red backdrop, the hover
    // label over everything.
    for (auto *s : Shape1) s->lower();
    Command4->raise();
    Label4->raise();
}
