#include "tarvell.h"

#include "base/geometry.h"
#include "customers/datoscliente.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "products/compinfo.h"
#include "products/confrese.h"
#include "base/termina.h"
#include "reservations/startup.h"
#include "shared/company.h"
#include "shared/dictionary.h"
#include "shared/file_picker.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int Blanco = 0xFFFFFF;

QString nombreControl(const char *base, int indice) { return QString("%1_%2").arg(base).arg(indice); }

void ponTag(QWidget *w, const QString &tag) { w->setProperty("Tag", tag); }
QString tagDe(const QWidget *w) { return w->property("Tag").toString(); }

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

void VentanaTarvell::pausa(int segundos) {
    if (espera) espera(segundos);
    else EsperaSegundos(segundos);
}

void VentanaTarvell::muestraMensaje(const QString &texto, TipoMensaje tipo, const QString &boton) {
    if (mensaje) mensaje(texto, tipo, boton);
    else MuestraMensaje(texto, tipo, boton);
}

QString VentanaTarvell::pide(const QString &q, const QString &maximo, const QString &defecto,
                             const OpcionesPregunta &o) {
    return pregunta ? pregunta(q, maximo, defecto, o) : Pregunta(q, maximo, defecto, o);
}

bool VentanaTarvell::visible(const QWidget *w) { return !w->isHidden(); }

VentanaTarvell::VentanaTarvell() {
    setObjectName("Tarvell");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponColorFondo(this, 0x808000);
    setMouseTracking(true);
    ponTwips(this, 0, 0, 11880, 8625);
    creaControles();
    // Nothing of the window answers the operator until the start-up has decided on the login.
    setEnabled(false);
}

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

// ---- Start-up ----

template <class F> void VentanaTarvell::pasoArranque(const QString &archivo, F &&paso) {
    ArchivoActual = archivo;
    for (;;) {
        try {
            paso();
            return;
        } catch (const ErrorSistema &e) {
            if (e.numero() == ErrPermiso) {
                pausaBloqueo(); // Pausa: then the same step again
                continue;
            }
            if (e.numero() == ErrDesborde) return; // the step that overflowed is skipped
            falloArranque(e.detalle().isEmpty() ? archivo : e.detalle());
        }
    }
}

void VentanaTarvell::falloArranque(const QString &archivo) {
    muestraMensaje(MensajeErrorArranque(archivo, Idioma, TituloRozediz), MensajeError);
    TerminaPrograma(1);
}

void VentanaTarvell::carga() {
    // 1. Screen factors.
    const Escala e = Escala::actual();
    FactorX = e.fx;
    FactorY = e.fy;
    // 3. The program-wide settings (the help window's load step runs at their first read).
    Ajustes &a = ajustes();
    // 5. The file picker lists data files until a caller asks for another pattern.
    ventana<SelArchivo>().File1->ponPattern("*.dat");
    // 4, 6. The dictionary must be there and whole; without it nothing can be said in any language.
    if (!CompruebaDiccionario()) {
        muestraMensaje(MensajeDiccionarioFaltante(), MensajeError, "&Continuar");
        TerminaPrograma(1);
    }
    // 7 to 9. Language, brand, caption, help.
    Idioma = a.idiomaNumero();
    TituloRozediz = a.TituloRozediz;
    TituloVentana = TituloRozediz + " - " + texto(2959) + " - " + texto(3006);
    setWindowTitle(TituloVentana);
    a.ExtAyuda = Idioma == 1 ? "rsv" : "rsi";
    a.TemaAyuda = "1";
    a.SiglaPrograma = "TL";
    // 10. Window size, centred vertically.
    {
        const QSizeF s = Pantalla::twips();
        const double ancho = qMin<double>(float(11880 * FactorX), s.width());
        const double alto = qMin<double>(float(8625 * FactorY), s.height());
        ponTwips(this, QRectF(0, (s.height() - alto) / 2, ancho, alto));
        move(0, aPixeles((s.height() - alto) / 2));
    }
    // 11.
    Sangria = QString(5, ' ');

    // 13, 14. The settings re-read; line 1 is the working directory.
    ArchivoActual = RutaKevwIni;
    const RelecturaAjustes r = ReleeAjustes();
    if (!r.ok) falloArranque(r.archivo.isEmpty() ? QString(RutaKevwIni) : r.archivo);
    DirTrabajo = r.DirTrabajo;

    // 15, 16. Layout, captions, calendar.
    pasoArranque("dicterus.dat", [this] { escalaYCaptions(); });
    pasoArranque("dicterus.dat", [this] { tablasCalendario(); });
    // 17. Company data and banner; it must come before the prices are formatted.
    pasoArranque("datos.dat", [this] {
        const DatosEmpresa &d = datosEmpresa();
        MascaraImporte = d.MascaraImporte;
        SimboloMoneda = d.SimboloMoneda;
        Label8->setText(texto(1291) + " " + d.LineasEmpresa.value(0) + "\n" + d.LineasEmpresa.value(1));
    });
    // 18, 19. Product file and lists.
    pasoArranque("menu.dat", [] { CreaArchivoMenu(); });
    pasoArranque("menu.dat", [this] { CargaRubros(); });
    // 20. Customer window, without its sector list.
    pasoArranque("clientes.d2", [] { ventana<VentanaDatosCliente>().Combo1->hide(); });
    // 21, 22.
    pasoArranque("dicterus.dat", [this] { llenaLeyenda(); });
    pasoArranque(ArchivoReservas, [this] { Cant_Reservas(); });
    // 23, 24. Password file and the ask-password flag.
    pasoArranque(ArchivoClavesInicial, [] { CopiaArchivoClaves(); });
    pasoArranque("cfgreser.dat", [this] { PideClave = LeePideClave(); });

    // The clock shows its design caption until the first tick.
    Timer1->start();
    Timer2->start();
}

void VentanaTarvell::arranca() {
    asegurarCarga();
    // 25. Shown; the activation step runs at the first showing.
    showMaximized();
    activa();
    // The window takes commands only when no password is asked, or once it has been accepted.
    habilita(PideClave != 0);
    // 26.
    pausa(1);
    // 27.
    if (PideClave == 0) {
        pasoArranque(ArchivoClaves, [this] { SolicitaClave(); });
        habilita(true);
    }
}

void VentanaTarvell::habilita(bool si) {
    habilitada_ = si;
    setEnabled(si);
}

void VentanaTarvell::SolicitaClave() {
    // 1. The configuration window's load step reads the password store.
    VentanaConfRese &conf = ventana<VentanaConfRese>();
    for (;;) {
        // 2, 3. Hidden typing, the key badge, no default answer.
        const QString q = texto(3027) + "\r\n\r\n" + texto(1476);
        OpcionesPregunta o;
        o.oculta = true;
        o.insignia = Image4->pixmap();
        o.llaveAnimada = true;
        QString respuesta = pide(q, "5", QString(), o);
        // 4.
        pausa(1);
        // 5 to 7.
        if (respuesta.isEmpty()) TerminaPrograma(0);
        const bool correcta = respuesta.size() == LargoClave && conf.claveCorrecta(respuesta);
        respuesta.fill(QChar(0));
        if (correcta) return;
    }
}

void VentanaTarvell::activa() {
    if (!cargada()) return;
    // No handling of its own: a directory that cannot be entered or a file held elsewhere leaves
    // things as they are until the next activation.
    try {
        Rutas::cambiaUnidad(DirTrabajo.left(2));
        Rutas::cambiaDirectorio(DirTrabajo);
    } catch (const ErrorSistema &) {
    }
    ajustes().ExtAyuda = Idioma == 1 ? "rsv" : "rsi";
    try {
        const QStringList nombres = LeeNombresReservas();
        for (int i = 0; i < 2 && i < nombres.size(); ++i) Option1[i]->setText(nombres[i]);
    } catch (const ErrorSistema &) {
    }
}

void VentanaTarvell::escalaYCaptions() {
    escalaControles(this, FactorX, FactorY);
    for (int d = 0; d < 7; ++d) {
        const QString cabeza = texto(219 + d).left(3);
        for (int m = 0; m < 4; ++m) Label3[d + 7 * m]->setText(cabeza);
    }
    SSCheck1[0]->setText(texto(2975));
    SSCheck1[1]->setText(texto(2976));
    const std::pair<int, int> etiquetas[] = {{4, 2963}, {5, 2964}, {6, 1412}, {7, 2965}, {21, 2966}, {22, 3030}};
    for (auto [i, t] : etiquetas) Label1[i]->setText(texto(t));
    for (int i = 0; i < 12; ++i) Label1[8 + i]->setText(texto(301 + i));
    Command1->setText(texto(2962));
    Command2->setText(texto(2894));
    for (int i = 0; i < 4; ++i) {
        Command8[i]->setText(texto(2960));
        Command9[i]->setText(texto(2961));
    }
    Command4->setText(texto(2970));
    Command6->setText(texto(2990));
    Command16->setText(texto(3007));
    Command17->setText(texto(2182));
    Frame1->setTitle(texto(2967));
    Option1[0]->setText(texto(2968));
    Option1[1]->setText(texto(2969));
}

void VentanaTarvell::tablasCalendario() {
    for (int d = 1; d <= 7; ++d) NombreDia[d] = texto(218 + d);
    for (int m = 1; m <= 12; ++m) NombreMes[m] = texto(206 + m);
    const int dias[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::copy(std::begin(dias), std::end(dias), DiasMes);

    const QDate hoy = Reloj::hoy();
    DiaCal = hoy.day();
    MesCal = hoy.month();
    AnioCal = hoy.year();
    DiaHoy = DiaCal;
    MesHoy = MesCal;
    AnioHoy = AnioCal;
    FechaHoyTexto = FechaGuiones(DiaCal, MesCal, AnioCal);
    NumeroDia = NumeroDiaFecha(DiaCal, MesCal, AnioCal);
    const int w = DiaSemanaDe(NumeroDia);
    Label7[0]->setText("  " + NombreDia[w] + "," + Str(DiaCal) + " de " + NombreMes[MesCal] + " de" + Str(AnioCal) +
                       "  ");
    BorraSeleccion();
    CambiaMes(MesCal - 1);
    FechaHoy = FechaNumero(DiaHoy, MesHoy, AnioHoy);
    DiaCal = DiaHoy;
    MesCal = MesHoy;
    AnioCal = AnioHoy;
    DibujaMeses();
}

void VentanaTarvell::llenaLeyenda() {
    const std::pair<int, int> tabla[] = {{1, 2968},  {2, 2969},  {3, 595},   {4, 3012},  {5, 2984},
                                         {6, 596},   {21, 2376}, {22, 2377}, {23, 2378}, {24, 2379},
                                         {25, 2380}, {26, 2381}, {27, 2375}, {28, 3004}};
    for (auto [i, t] : tabla) Leyenda[i] = texto(t);
}

// ---- Calendar ----

void VentanaTarvell::DibujaMeses() {
    PrimerMes = MesCal;
    PrimerAnio = AnioCal;
    Columnas = ColumnasDesde(MesCal, AnioCal);
    for (auto *c : Label11) c->hide();
    bool hoyMostrado = false;
    for (int c = 0; c < 4; ++c) {
        const ColumnaMes &col = Columnas[c];
        const QString titulo = TituloMes(NombreMes[col.mes], col.anio);
        Label1[c]->setText(titulo);
        ponTag(Label1[c], col.etiqueta);
        const bool esHoy = col.esMes(MesHoy, AnioHoy);
        ponColorFondo(Label1[c], esHoy ? ColorHoy : ColorNormal);
        if (c == 0) {
            Label5->setText(titulo);
            if (esHoy) ponColorFondo(Label5, ColorHoy);
        }
        if (col.mes == 2) DiasMes[2] = col.dias;
        for (int d = 1; d <= col.dias; ++d) {
            Etiqueta *celda = Label11[col.celda(d)];
            celda->setText(FormatoAncho(d, "0", 2));
            celda->show();
            if (esHoy && d == DiaHoy) ponColorFondo(celda, ColorHoy);
        }
        hoyMostrado = hoyMostrado || esHoy;
    }
    for (auto *m : Label2) m->setVisible(!hoyMostrado);
    MesCal = Columnas[3].mes;
    AnioCal = Columnas[3].anio;
    DiaCal = 1;
    NumeroDia = NumeroDiaFecha(DiaCal, MesCal, AnioCal);
}

void VentanaTarvell::BorraSeleccion() {
    for (auto *c : Label11) ponColorFondo(c, ColorNormal);
}

void VentanaTarvell::CambiaMes(int p) {
    ponColorFondo(Label5, MesHoy == p + 1 ? ColorHoy : Blanco);
    ponTag(Label5, QString::number(p + 1));
    try {
        DibujaMeses();
    } catch (const ErrorSistema &) {
    }
}

void VentanaTarvell::DiaNaranja() {
    for (int i = 0; i < 4; ++i) {
        if (colorFondo(Label1[i]) != ColorHoy) continue;
        for (int n = 42 * i; n < 42 * i + 42; ++n)
            if (visible(Label11[n]) && DiaDeCeldaMostrada(n) == DiaHoy) {
                ponColorFondo(Label11[n], ColorHoy);
                break;
            }
    }
}

int VentanaTarvell::DiaDeCeldaMostrada(int celda) const { return int(Val(Label11[celda]->text())); }

QString VentanaTarvell::FechaCelda(int celda) const {
    return FechaDeCelda(DiaDeCeldaMostrada(celda), tagDe(Label1[celda / 42]));
}

void VentanaTarvell::Command5_Click(int i) {
    ajustes().TemaAyuda = "4";
    BorraSeleccion();
    MesCal = PrimerMes;
    AnioCal = PrimerAnio;
    if (i == 1) MesSiguiente(MesCal, AnioCal);
    else MesAnterior(MesCal, AnioCal);
    CambiaMes(MesCal - 1);
    Command10_Click();
}

void VentanaTarvell::Command10_Click() {
    ajustes().TemaAyuda = "6";
    CantDias = 0;
    Text1[0]->setText("");
    Text1[1]->setText("");
    int ultima = -1;
    for (int n = 0; n <= UltimaCelda; ++n) {
        if (!visible(Label11[n])) continue;
        const int color = colorFondo(Label11[n]);
        if (ultima < 0) {
            if (color == ColorElegido) {
                Text1[0]->setText(FechaCelda(n));
                CantDias = 1;
                ultima = n;
            }
            continue;
        }
        if (color == ColorElegido) {
            ++CantDias;
            ultima = n;
        } else if (color == ColorNormal) {
            // The run ends here: a second selection and a today mark behind it are cleared.
            Text1[1]->setText(FechaCelda(ultima));
            for (int m = n; m <= UltimaCelda; ++m) ponColorFondo(Label11[m], ColorNormal);
            return;
        }
    }
    if (ultima >= 0) Text1[1]->setText(FechaCelda(ultima));
}

void VentanaTarvell::Command8_Click(int i) {
    ajustes().TemaAyuda = "5";
    Text1[1]->setText("");
    Text1[0]->setText("");
    int desde = 42 * i;
    if (colorFondo(Label1[i]) == ColorHoy) {
        // Today's month: the days before today are left as they are.
        for (int n = 42 * i; n < 42 * i + 42; ++n)
            if (visible(Label11[n]) && DiaDeCeldaMostrada(n) == DiaHoy) {
                desde = n;
                break;
            }
    }
    int ultimoColor = -1;
    for (int n = desde; n < 42 * i + 42; ++n) {
        if (!visible(Label11[n])) continue;
        ultimoColor = colorFondo(Label11[n]) == ColorElegido ? ColorNormal : ColorElegido;
        ponColorFondo(Label11[n], ultimoColor);
    }
    if (ultimoColor == ColorNormal) DiaNaranja();
    // The date fields again from the whole calendar.
    int primera = -1, ultima = -1;
    for (int n = 0; n <= UltimaCelda; ++n) {
        if (!visible(Label11[n])) continue;
        const bool elegida = colorFondo(Label11[n]) == ColorElegido;
        if (primera < 0) {
            if (elegida) primera = ultima = n;
        } else if (elegida) {
            ultima = n;
        } else {
            break;
        }
    }
    if (primera >= 0) {
        Text1[0]->setText(FechaCelda(primera));
        Text1[1]->setText(FechaCelda(ultima));
    }
}

void VentanaTarvell::Command9_Click(int i) {
    ajustes().TemaAyuda = "5";
    int primera = -1, ultima = -1, cantidad = 0;
    for (int n = 42 * i; n < 42 * i + 42; ++n) {
        if (colorFondo(Label11[n]) != ColorElegido) continue;
        if (primera < 0) primera = n;
        ultima = n;
        ++cantidad;
    }
    if (cantidad >= 2) {
        const int color = cantidad == ultima - primera + 1 ? ColorNormal : ColorElegido;
        for (int n = primera; n <= ultima; ++n) ponColorFondo(Label11[n], color);
    }
    Command10_Click();
    DiaNaranja();
}

void VentanaTarvell::Label11_Click(int i) {
    if (colorFondo(Label11[i]) == ColorElegido) {
        ponColorFondo(Label11[i], ColorNormal);
        if (colorFondo(Label1[i / 42]) == ColorHoy && DiaDeCeldaMostrada(i) == DiaHoy)
            ponColorFondo(Label11[i], ColorHoy);
    } else {
        ponColorFondo(Label11[i], ColorElegido);
    }
}

void VentanaTarvell::Label2_Click(int) {
    DiaCal = DiaHoy;
    MesCal = MesHoy;
    AnioCal = AnioHoy;
    DibujaMeses();
}

// ---- Hover help, clock ----

void VentanaTarvell::AyudaFlotante(QWidget *boton, const QString &caption) {
    if (!Timer2->isActive()) Timer2->start();
    Label4->show();
    Label4->raise();
    const QRectF b = twips(boton);
    const double arriba = b.top() - 1.1 * twips(Label4).height();
    Label4->setText(caption);
    Label4->adjustSize();
    ponTwips(Label4, b.left(), arriba, Label4->width() * TwipsPorPixel, Label4->height() * TwipsPorPixel);
}

void VentanaTarvell::Command5_MouseMove(int i) {
    const QString tag = tagDe(Label1[i == 0 ? 0 : 3]);
    int mes = int(Val(tag.mid(0, 2))), anio = int(Val(tag.mid(3, 2)));
    if (i == 1) {
        if (++mes > 12) {
            mes = 1;
            ++anio;
        }
    } else if (--mes < 1) {
        mes = 12;
        --anio;
    }
    AyudaFlotante(Command5[i], Formato(mes, "00") + "/" + Formato(anio, "00"));
}

void VentanaTarvell::Label11_MouseMove(int i) {
    if (contandoDia_) return;
    ajustes().TemaAyuda = "7";
    if (!visible(Label11[i])) return;
    const float dia = FechaDeTexto(FechaCelda(i));
    contandoDia_ = true;
    struct Libera {
        bool &f;
        ~Libera() { f = false; }
    } libera{contandoDia_};
    AyudaFlotante(Label11[i], Label4->text());
    try {
        const CuentaDia c = CuentaReservasDia(dia);
        CantCasillas = c.casillas;
        Label4->setText(c.cantidad > 0 ? QString::number(c.cantidad) + " " + Leyenda[28] : QString(" "));
        Label4->adjustSize();
        const QRectF r = twips(Label4);
        ponTwips(Label4, r.left(), r.top(), Label4->width() * TwipsPorPixel, Label4->height() * TwipsPorPixel);
    } catch (const ErrorSistema &) {
        // A file that cannot be read leaves the label as it was.
    }
}

void VentanaTarvell::Label6_MouseMove() {
    if (Label6->text().contains('/')) return;
    AyudaFlotante(Label6, texto(1424));
}

void VentanaTarvell::Timer1_Timer() { Label7[1]->setText(Reloj::ahora().time().toString("hh:mm:ss")); }

void VentanaTarvell::Timer2_Timer() { Label4->hide(); }

void VentanaTarvell::mouseMoveEvent(QMouseEvent *e) {
    // Only the window's own surface (the rounded frames are drawn on it); a move over a control that
    // passed the event on is that control's.
    if (!childAt(e->position().toPoint())) Label4->hide();
    Ventana::mouseMoveEvent(e);
}

void VentanaTarvell::mousePressEvent(QMouseEvent *e) {
    if (!childAt(e->position().toPoint())) ajustes().TemaAyuda = "1";
    Ventana::mousePressEvent(e);
}

// ---- Reservation book ----

void VentanaTarvell::Cant_Reservas() {
    const CuentaReservas c = ::Cant_Reservas();
    CantCasillas = c.casillas;
    CantReservas = qint16(c.vivas);
    Label6->setText(QString::number(CantReservas));
}

void VentanaTarvell::HScroll1_Change() {
    ajustes().TemaAyuda = "14";
    const int v = HScroll1->value();
    try {
        if (v > CantCasillas || v <= 0) {
            Command6_Click();
            Label6->setText(QString::number(CantReservas));
        } else {
            Command4->hide();
            Command3->setEnabled(false);
            BorraSeleccion();
            LeeReserva(v);
            Label6->setText(QString("%1/%2").arg(v).arg(CantReservas));
        }
    } catch (const ErrorSistema &) {
        // A reservation book that cannot be read shows nothing new.
    }
    ajustes().TemaAyuda = "14";
}

void VentanaTarvell::LeeReserva(int k) {
    BorraSeleccion();
    const LecturaReserva l = ::LeeReserva(k);
    CantCasillas = l.casillas;
    if (l.casillas <= 0) {
        Label1[20]->hide();
        return;
    }
    {
        // The bar's own value may lie beyond the new maximum: clamping it is no browse step.
        const QSignalBlocker sinCambio(HScroll1);
        HScroll1->setMaximum(l.casillas + 1);
    }
    ReservaMostrada = l.casilla;
    Reserva = l.reserva;
    // The start month into view, a month at a time as the month buttons move it. A start date that
    // is no real date moves nothing.
    if (l.fechaValida) {
        if (const auto paso = MuevePrimerMes(PrimerMes, PrimerAnio, Reserva.FechaIni)) {
            for (int n = 0; n < -paso->pasos; ++n) Command5_Click(0);
            for (int n = 0; n < paso->pasos; ++n) Command5_Click(1);
        }
    }
    Text1[0]->setText(l.fechaIni);
    Text1[1]->setText(l.fechaFin);
    Text1[2]->setText(QString::number(l.cliente));
    if (l.cliente > 0) {
        const QStringList ficha = LeeFichaCliente(l.cliente);
        for (int i = 0; i < 11; ++i) Text2[i + 1]->setText(ficha.value(i));
        Text2[0]->setText(QString::number(l.cliente));
    }
    Text1[3]->setText(FormatoAncho(Reserva.Importe, MascaraImporte, 10));
    Text1[4]->setText(FormatoAncho(Reserva.Sena, MascaraImporte, 10));
    EligeTipo(Reserva.Tipo == 2 ? 1 : 0);
    SSCheck1[0]->setChecked(Reserva.Comprobante == 1);
    SSCheck1[1]->setChecked(Reserva.ReciboSena == 1);
    Text1[5]->setText(QuitaBlancos(Reserva.Nota));
    Text1[6]->setText(FormatoAncho(Reserva.HabMesa, "0", 6));
    if (l.fechaValida)
        for (int n : CeldasDeReserva(Columnas, Reserva.FechaIni, Reserva.FechaFin))
            ponColorFondo(Label11[n], ColorElegido);
    const int lista = Reserva.Tipo == 1 ? 0 : 1;
    for (int f = 0; f < int(Productos[lista].size()); ++f)
        if (Productos[lista][f].codigo == Reserva.Producto) {
            // Showing the booked line is no product choice: the record's dates and amount stay, even
            // while the list holds the focus.
            const QSignalBlocker sinEleccion(List1[lista]);
            List1[lista]->setCurrentRow(f);
            break;
        }
    Label1[20]->hide();
}

void VentanaTarvell::Command13_Click() {
    ajustes().TemaAyuda = "11";
    const double c = Int(Val(Text1[2]->text()));
    if (c < 1) {
        muestraMensaje(texto(2992), MensajeAviso);
        return;
    }
    Command4->hide();
    Command3->setEnabled(false);
    try {
        const int s = SiguienteReservaCliente(c, PosicionCliente);
        if (s >= 1) {
            LeeReserva(s);
        } else {
            muestraMensaje(texto(2986), MensajeAviso);
            Label1[20]->hide();
        }
    } catch (const ErrorSistema &) {
    }
}

void VentanaTarvell::Command6_Click() {
    ajustes().TemaAyuda = "9";
    BorraSeleccion();
    for (auto *t : Text1) {
        t->setText("");
        ponColorFondo(t, Blanco);
    }
    for (auto *t : Text2) {
        t->setText("");
        ponColorFondo(t, Blanco);
    }
    DiaNaranja();
    for (auto *l : List1) {
        ponColorFondo(l, Blanco);
        l->clearSelection();
        l->setCurrentRow(-1);
    }
    CantDias = 0;
    Command4->show();
    Command3->setEnabled(true);
    Text1[2]->setEnabled(true);
}

void VentanaTarvell::Command2_Click() { TerminaPrograma(0); }

// ---- Product lists and booking boxes ----

void VentanaTarvell::CargaRubros() {
    for (auto *l : List1) l->clear();
    Productos = {};
    ventana<VentanaCompInfo>(); // holds DirMenu
    ListasProductos listas = ::CargaRubros(MascaraImporte);
    for (int i = 0; i < 2; ++i) {
        Productos[i] = std::move(listas.listas[i]);
        for (const LineaProducto &p : Productos[i]) List1[i]->addItem(p.texto);
    }
    Option1_Click();
}

void VentanaTarvell::EligeTipo(int i) {
    Option1[i]->setChecked(true);
    Option1_Click();
}

void VentanaTarvell::Option1_Click() {
    const int elegida = Option1[1]->isChecked() ? 1 : 0;
    QListWidget *l = List1[elegida];
    l->show();
    l->clearSelection();
    l->setCurrentRow(-1);
    ponColorFondo(l, Blanco);
    List1[1 - elegida]->hide();
}

void VentanaTarvell::List1_Click(int i) {
    if (!visible(List1[i])) return;
    Text1[3]->setText("");
    ponColorFondo(List1[i], ColorElegido);
    Command10_Click();
    const int v = visible(List1[0]) ? 0 : 1;
    const QList<QListWidgetItem *> elegidos = List1[v]->selectedItems();
    if (elegidos.isEmpty()) return;
    const int fila = List1[v]->row(elegidos.first());
    if (fila < 0 || fila >= int(Productos[v].size())) return;
    // The unit price is the line's own, never read back from its text.
    const float importe = ImporteProducto(CantDias, Productos[v][fila].precio);
    Text1[3]->setText(FormatoAncho(importe, MascaraImporte, 10));
}

void VentanaTarvell::muestraListo() {
    bool todas = true;
    for (auto *t : Text1) todas = todas && !t->text().isEmpty();
    Label1[20]->setVisible(todas && visible(Command4));
}

void VentanaTarvell::Text1_Change(int i) {
    ponColorFondo(Text1[i], Text1[i]->text().isEmpty() ? Blanco : ColorElegido);
    muestraListo();
}

void VentanaTarvell::Text1_GotFocus(int i) {
    if (i == 5 && Text1[5]->text().isEmpty()) Text1[5]->setText(Leyenda[5]);
    if (i >= 2) {
        ponColorFondo(Text1[i], ColorElegido);
        Text1[i]->selectAll();
    }
}

void VentanaTarvell::Text1_LostFocus(int i) {
    if (i < 3) return;
    Text1[i]->deselect();
    Text1[i]->setCursorPosition(0);
}

void VentanaTarvell::Text2_Change(int i) {
    ponColorFondo(Text2[i], Text2[i]->text().isEmpty() ? Blanco : ColorElegido);
}

void VentanaTarvell::SSCheck1_Click() { ajustes().TemaAyuda = "10"; }

bool VentanaTarvell::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 7; ++i)
            if (o == Text1[i]) {
                if (e->type() == QEvent::FocusIn) {
                    // After the box's own handling, which would undo the selection.
                    QTimer::singleShot(0, this, [this, i] {
                        if (Text1[i]->hasFocus()) Text1_GotFocus(i);
                    });
                } else {
                    Text1_LostFocus(i);
                }
            }
    }
    return Ventana::eventFilter(o, e);
}

void VentanaTarvell::closeEvent(QCloseEvent *e) {
    // The close box ends the program as "&Fin" does.
    e->ignore();
    Command2_Click();
}

void VentanaTarvell::reject() {
    // Esc does not close the main window.
}
