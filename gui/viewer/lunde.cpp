#include "lunde.h"

#include "shared/ajusta_fuente.h"
#include "base/aviso_inicio.h"
#include "base/colors.h"
#include "base/geometry.h"
#include "base/termina.h"
#include "buscando.h"
#include "form2.h"
#include "help/helpwindow.h"
#include "platform/carpetas_privadas.h"
#include "platform/errors.h"
#include "platform/fin_por_senal.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "reservations/controls.h"
#include "shared/company.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int Rojo = 0x0000FF, Amarillo = 0x00FFFF, Verde = 0x00FF00;
// The end of the delete message: the marked lines were handed to the main window for deletion.
constexpr int TextoEntregadas = 3280;

// The colour of an inactive title bar.
QColor colorBarraInactiva() { return QApplication::palette().color(QPalette::Inactive, QPalette::Window).darker(110); }

// The mouse-move event of a picture (Picture5 opens the calculator on a click).
class Imagen : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> click;

protected:
    void mousePressEvent(QMouseEvent *) override {
        if (click) click();
    }
};
} // namespace

Lunde::Lunde() {
    setObjectName("Lunde");
    // A dialog's title bar has no minimise box of its own: the window may go to the task bar and
    // come back from it, its other boxes as they are.
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    creaControles();
}

void Lunde::creaControles() {
    auto boton = [this](const char *nombre, const QString &caption, double x, double y, double w, double h) {
        auto *b = new Boton(this);
        b->setObjectName(nombre);
        b->setText(caption);
        b->setFocusPolicy(Qt::TabFocus);
        ponTwips(b, x, y, w, h);
        connect(b, &Boton::movimiento, this, [this, b] { MuestraEtiqueta(b); });
        return b;
    };
    auto etiqueta = [this](const char *nombre, const QString &caption, double x, double y, double w, double h) {
        auto *l = new QLabel(caption, this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(nombre);
        ponTwips(l, x, y, w, h);
        return l;
    };

    Label5 = etiqueta("Label5", {}, 0, 120, 11460, 510);
    ponColorFondo(Label5, 0x808080);
    Label5->setAutoFillBackground(true);

    Modelo = new ModeloListado(this);
    List1 = new QListView(this);
    List1->setObjectName("List1");
    List1->setModel(Modelo);
    Delegado = new DelegadoListado(List1);
    List1->setItemDelegate(Delegado);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setUniformItemSizes(true);
    List1->setLayoutMode(QListView::SinglePass);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ponTwips(List1, 240, 1680, 19995, 6105);
    ponColorFondo(List1, 0xFFFFFF);
    // Moves of the mouse over the list reach the window without a button held: they hide the hover label.
    List1->setMouseTracking(true);
    List1->viewport()->setMouseTracking(true);
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { List1_Click(); });

    Text2 = new QLineEdit(this);
    Text2->setObjectName("Text2");
    Text2->setReadOnly(true);
    Text2->setFrame(false);
    Text2->setFocusPolicy(Qt::ClickFocus);

    Picture5 = new Imagen(this);
    Picture5->setObjectName("Picture5");
    Picture5->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(24, 24));
    Picture5->setAlignment(Qt::AlignCenter);
    ponTwips(Picture5, 9960, 120, 495, 495);
    static_cast<Imagen *>(Picture5)->click = [this] { Picture5_Click(); };

    for (int i = 0; i < 10; ++i) {
        const QByteArray n = "Command12_" + QByteArray::number(i);
        Command12[i] = boton(n.constData(), {}, 2370 - 240 * i, 180, 120, 400);
        disconnect(Command12[i], &Boton::movimiento, this, nullptr);
    }
    Image7 = boton("Image7", {}, 4800, 135, 480, 480);
    Image7->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    Command11 = boton("Command11", "Co&lumnas", 2610, 180, 900, 400);
    Command13 = boton("Command13", "&Todo", 3630, 180, 495, 400);
    Command3D6 = boton("Command3D6", {}, 5415, 180, 450, 400);
    Command3D6->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Command3D8 = boton("Command3D8", {}, 4245, 180, 450, 400);
    Command3D8->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Command3D5 = boton("Command3D5", {}, 5985, 180, 450, 400);
    Command3D5->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    Command10 = boton("Command10", "ABC", 7155, 180, 495, 400);
    Command3D10 = boton("Command3D10", "Aa", 6555, 180, 480, 405);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setRange(6, 16);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(2);
    HScroll1->setValue(9);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    ponTwips(HScroll1, 7770, 180, 975, 400);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    Command1 = boton("Command1", "PgUp", 8865, 180, 450, 400);
    Command6 = boton("Command6", "&Cancelar", 5400, 4080, 1455, 510);
    Command6->hide();
    Command15 = boton("Command15", "PgDn", 9435, 180, 450, 400);
    Command3 = boton("Command3", "Fin", 10680, 180, 495, 400);

    Label1 = etiqueta("Label1", " Linea: ", 210, 810, 1335, 375);
    Label1->setFrameShape(QFrame::Box);
    Label1->setAutoFillBackground(true);
    Command4 = boton("Command4", {}, 1920, 840, 495, 400);
    Command4->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    // The history takes a new text itself, in its sorted place (Combo1_Enter).
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->installEventFilter(this);
    Combo1->lineEdit()->installEventFilter(this);
    ponTwips(Combo1, 2475, 795, 1410, 315);
    Command14 = boton("Command14", "F3", 3960, 810, 450, 400);
    Label6 = etiqueta("Label6", "0", 4590, 900, 495, 270);
    Label6->setAlignment(Qt::AlignCenter);
    Command3D2 = boton("Command3D2", {}, 4960, 795, 450, 405);
    Command3D2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command3D3 = boton("Command3D3", {}, 5466, 795, 450, 405);
    Command3D3->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Command3D1 = boton("Command3D1", {}, 5972, 795, 450, 405);
    Command3D1->setIcon(style()->standardIcon(QStyle::SP_FileLinkIcon));
    Command3D16 = boton("Command3D16", {}, 6480, 795, 450, 405);
    Command3D16->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Command7 = boton("Command7", "&Ordenar", 7065, 795, 900, 400);
    Command8 = boton("Command8", "&Anterior", 8040, 795, 900, 400);
    Command8->setEnabled(false);
    Command9 = boton("Command9", "Bo&rrar", 9015, 795, 900, 400);
    Command9->setEnabled(false);
    Label2 = etiqueta("Label2", {}, 9990, 740, 1005, 495);
    Label2->setAutoFillBackground(true);
    ponColorFondo(Label2, Rojo);
    Label2->hide();
    // Tall enough for its caption on two lines, centred on its coloured backdrop Label2.
    Command2 = boton("Command2", "Borrar Marcadas", 10035, 770, 915, 435);
    disconnect(Command2, &Boton::movimiento, this, nullptr);
    Command2->hide();
    Command2->raise();

    Label3 = new QLabel(this);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setObjectName("Label3");
    Label3->setAutoFillBackground(true);
    ponColorFondo(Label3, 0x00FFFF);
    Label3->setFont(fuenteSistema("MS Sans Serif", 8.25));
    Label3->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command3D10, &QPushButton::clicked, this, [this] { Command3D10_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Image7, &QPushButton::clicked, this, [this] { MuestraInstrucciones(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Ordena(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Restaura(); });
    connect(Command9, &QPushButton::clicked, this, [this] { QuitaMarcados(); });
    connect(Command3D16, &QPushButton::clicked, this, [this] { CopiaMarcados(); });
    connect(Command3D5, &QPushButton::clicked, this, [this] { GraficaColumna(); });
    connect(Command3D1, &QPushButton::clicked, this, [this] { Command3D1_Click(); });
    connect(Command3D3, &QPushButton::clicked, this, [this] { Command3D3_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command3D2, &QPushButton::clicked, this, [this] { Command3D2_Click(); });
    connect(Command3D6, &QPushButton::clicked, this, [this] { Command3D6_Click(); });
    connect(Command3D8, &QPushButton::clicked, this, [this] { Command3D8_Click(); });
    for (Boton *m : Command12) m->installEventFilter(this);
    Text2->installEventFilter(this);
    // Typing or pasting into the ruler puts the ruler text back.
    connect(Text2, &QLineEdit::textEdited, this, [this] { Text2->setText(ReglaPara(LargoMaximo)); });
    connect(List1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { alineaRegla(); });

    setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    ponColorFondo(this, 0x404040);
    setAutoFillBackground(true);
    ponTamanoTwips(this, 11655, 7785);
    setMouseTracking(true);
}

QString Lunde::LeeDiccionarioVisor(int n) {
    if (Ocupado == 1) return resultado_;
    if (Idioma < 1 || Idioma > 4) return resultado_;
    resultado_ = LeeDiccionarioEn("dicterus.dat", n, Idioma);
    return resultado_;
}

void Lunde::carga() {
    const Escala e = Escala::actual();
    FactorX = e.fx;
    FactorY = e.fy;
    Ajustes &a = ajustes();
    TituloRozediz = a.TituloRozediz;
    // With no extension on the command line the help is the program's own by language.
    a.ExtAyuda = Idioma == 1 ? "rsv" : "rsi";
    setWindowTitle(LeeDiccionarioVisor(2082) + " " + TituloRozediz);
    TextosModo[1] = LeeDiccionarioVisor(205);
    TextosModo[2] = LeeDiccionarioVisor(2081);
    TextosModo[3] = LeeDiccionarioVisor(3031);

    escalaVentana(this, e);
    const QString sans = "MS Sans Serif";
    auto fuente = [&](QWidget *w, double puntos, const QString &nombre = "MS Sans Serif", bool negrita = true) {
        w->setFont(fuenteSistema(nombre, puntos * FactorY, negrita));
    };
    for (QWidget *w : std::initializer_list<QWidget *>{
             List1, Command12[0], Command12[1], Command12[2], Command12[3], Command12[4], Command12[5], Command12[6],
             Command12[7], Command12[8], Command12[9], Image7, Command11, Command13, Command3D6, Command3D8, Command3D5,
             Command10, Command3D10, HScroll1, Command1, Command6, Command15, Command3, Label1, Command4, Combo1,
             Command14, Label6, Command3D2, Command3D3, Command3D1, Command3D16, Command7, Command8, Command9,
             Command2, Label2})
        escalaControl(w, e);
    const QRectF p5 = twips(Picture5);
    ponTwips(Picture5, p5.left() * e.fx, p5.top() * e.fy, p5.width(), 510);
    ponColorFondo(Picture5, 0x808080);
    Picture5->setAutoFillBackground(true);
    const QRectF b = twips(Label5);
    ponTwips(Label5, 0, b.top() * e.fy, Pantalla::twips().width(), b.height() * e.fy);
    ponFondo(Label5, colorBarraInactiva());
    fuente(List1, 9, "Courier New", false);
    for (QWidget *w : {static_cast<QWidget *>(Command11), static_cast<QWidget *>(Command13),
                       static_cast<QWidget *>(Command10), static_cast<QWidget *>(Command6),
                       static_cast<QWidget *>(Command7), static_cast<QWidget *>(Command8),
                       static_cast<QWidget *>(Command9), static_cast<QWidget *>(Command2),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(Combo1)})
        fuente(w, 8.25);
    for (Boton *c : Command12) fuente(c, 6, "Small Fonts", false);
    fuente(Command1, 6, "Small Fonts", false);
    fuente(Command15, 6, "Small Fonts", false);
    fuente(Command14, 8.25);
    Command11->setText(LeeDiccionarioVisor(2075));
    ajustaFuenteAlAncho(Command11);
    Command13->setText(LeeDiccionarioVisor(2076));
    Command6->setText(LeeDiccionarioVisor(2080));
    Command3->setText(LeeDiccionarioVisor(2894));
    Command7->setText(LeeDiccionarioVisor(2077));
    Command8->setText(LeeDiccionarioVisor(2078));
    Command9->setText(LeeDiccionarioVisor(2079));
    Command2->setText(TextosModo[2]);
    // Screen readers name the picture buttons by their hover labels; the two pictures without one by
    // what they open.
    for (Boton *b : {Command4, Command3D1, Command3D2, Command3D3, Command3D5, Command3D6, Command3D8, Command3D16})
        b->setAccessibleName(TextoEtiqueta(b).trimmed());
    Image7->setAccessibleName(textoPropio("Instrucciones de los marcadores", "Column marker instructions"));
    Picture5->setAccessibleName(LeeDiccionarioVisor(2063));
    // The controls without a caption or hover label: names of our own.
    for (int i = 0; i < 10; ++i)
        Command12[i]->setAccessibleName(textoPropio("Marcador de columna %1", "Column marker %1").arg(i + 1));
    Combo1->setAccessibleName(LeeDiccionarioVisor(522)); // what the search button beside it does
    Text2->setAccessibleName(textoPropio("Regla de columnas", "Column ruler"));
    HScroll1->setAccessibleName(textoPropio("Tamaño de la letra", "Font size"));
    List1->setAccessibleName(textoPropio("Listado", "Listing"));

    MarcadoTotal = 0;
    Label6->setText("0");
    List1->hide();

    try {
        const QStringList &lineas = datosEmpresa().LineasEmpresa;
        EncabezadoEmpresa = ArreglaAcentos(lineas.value(0));
        EncabezadoLinea2 = lineas.value(1);
    } catch (const ErrorSistema &) {
        // Without company data the printed heading is empty.
    }

    leeTexto();
    Text2->setText(ReglaPara(LargoMaximo));
    leeHistorial();
    List1->show();
    if (Modelo->rowCount() > 0)
        List1->selectionModel()->setCurrentIndex(Modelo->index(0), QItemSelectionModel::NoUpdate);
    List1_Click();
    HScroll1_Change();
}

void Lunde::leeTexto() {
    TextoListado l;
    try {
        ProgresoCarga progreso; // Buscando on show while texto is read
        l = CargaListado(ArchivoVisor("texto"), progreso.avance());
    } catch (const ErrorSistema &e) {
        if (e.numero() == ErrNoEncontrado) {
            QMessageBox caja(QMessageBox::NoIcon, TituloRozediz, LeeDiccionarioVisor(1340), QMessageBox::Ok);
            ejecutaModal(&caja);
            TerminaPrograma(0);
        }
        MuestraMensaje(QString::number(e.numero()) + " - " + e.descripcion(), MensajeError);
        return;
    }
    LargoMaximo = l.largoMaximo();
    Modelo->carga(std::move(l));
}

void Lunde::leeHistorial() {
    try {
        Historial.lee("lundecombo.dat");
        Combo1->addItems(Historial.entradas());
        if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
    } catch (const ErrorSistema &) {
        // The window opens with what was loaded.
    }
}

void Lunde::activa() {
    const PedidoVisor p = PedidoDeLinea(LineaComandos, TextosModo[2], TextosModo[3], LeeDiccionarioVisor(2935));
    if (p.modo == ModoVisor::Ver) return;
    // The delete message is taken by the delete test alone, whatever mode wins.
    if (!TextosModo[2].isEmpty() && LineaComandos.contains(TextosModo[2])) MensajeBorrado = p.mensajeBorrado;
    Command2->setText(p.boton);
    Command2->show();
    // Delete answers are taken once: the button stays off after the first one.
    Command2->setEnabled(!respuestaBorrado_);
    ponColorFondo(Label2, p.colorEtiqueta);
    Label2->show();
}

int Lunde::colorModo() const { return colorFondo(Label2); }

QList<int> Lunde::marcadas() const {
    // By ranges: a selection of every line is one range, not 32,700 indexes.
    QList<int> filas;
    for (const QItemSelectionRange &r : List1->selectionModel()->selection())
        for (int f = r.top(); f <= r.bottom(); ++f) filas << f;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    return filas;
}

int Lunde::lineaActual() const {
    const QModelIndex i = List1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Lunde::Command2_Click() {
    if (Modelo->rowCount() == 0) return;
    const QString caption = Command2->text();
    if (!TextosModo[2].isEmpty() && caption.contains(TextosModo[2])) {
        const QList<int> filas = marcadas();
        if (filas.isEmpty()) {
            MuestraMensaje(LeeDiccionarioVisor(248), MensajeAdvertencia);
            return;
        }
        QStringList respuesta, lugares;
        Ocupado = 1;
        for (int f : filas) {
            respuesta << Modelo->texto(f);
            const qsizetype lugar = Modelo->vista().posicion(f);
            if (lugar >= 0) lugares << QString::number(lugar + 1);
        }
        Ocupado = 0;
        // Nothing is handed over unless both files were written: the button stays on for another try.
        try {
            GrabaBorrados(respuesta, lugares);
        } catch (const ErrorSistema &e) {
            MuestraMensaje(QString::number(e.numero()) + " - " + e.descripcion() + "\r\n\r\n" +
                               LeeDiccionarioVisor(TextoNadaEntregado),
                           MensajeError);
            return;
        }
        respuestaBorrado_ = true;
        Command2->setEnabled(false);
        // The main window frees what is still as listed and tells of the rest: the lines are handed
        // over here, not yet deleted.
        MuestraMensaje(MensajeBorrado + " " + LeeDiccionarioVisor(TextoEntregadas) + "\r\n\r\n" +
                           LeeDiccionarioVisor(1310),
                       MensajeAdvertencia);
        return;
    }
    if (!TextosModo[3].isEmpty() && caption.contains(TextosModo[3])) {
        EditaMarcados();
        return;
    }
    const QList<int> filas = marcadas();
    try {
        GrabaRespuesta(ArchivoVisor("ver"), filas.isEmpty() ? QStringList() : QStringList{Modelo->texto(filas.first())});
    } catch (const ErrorSistema &e) {
        MuestraMensaje(QString::number(e.numero()) + " - " + e.descripcion(), MensajeError);
    }
    Descarga();
}

void Lunde::Command3_Click() {
    const QString ver = ArchivoVisor("ver");
    try {
        CreaRespuesta(ver);
        if (LargoRespuesta(ver) < 2 && colorModo() == Verde) GrabaRespuesta(ver, {"nada"});
    } catch (const ErrorSistema &e) {
        MuestraMensaje(QString::number(e.numero()) + " - " + e.descripcion(), MensajeError);
    }
    Descarga();
}

void Lunde::Descarga() {
    if (Terminado) return;
    Terminado = true;
    // Each step runs on past its own failure.
    try {
        grabaLineas("lunde-r", {ListadoImpreso.isEmpty() ? QString() : " " + ListadoImpreso + " "});
    } catch (const ErrorSistema &) {
    }
    if (HistorialCambiado) {
        try {
            Historial.graba("lundecombo.dat");
        } catch (const ErrorSistema &) {
        }
    }
    try {
        if (Rutas::existe("centono.dat")) Rutas::borra("centono.dat");
    } catch (const ErrorSistema &) {
    }
    hide();
    QCoreApplication::exit(0);
}

void Lunde::closeEvent(QCloseEvent *e) {
    if (Impresion.imprimiendo) {
        // The close box during a print asks to stop it; the stop question comes after the line in hand.
        Impresion.cancela = true;
        e->ignore();
        return;
    }
    Descarga();
    e->accept();
}

void Lunde::resizeEvent(QResizeEvent *e) {
    Ventana::resizeEvent(e);
    if (cargada()) Form_Resize();
}

void Lunde::Form_Resize() {
    if (isMinimized()) return;
    Form2 &fondo = ventana<Form2>();
    fondo.cubre(colorBarraInactiva(), this);
    ponFondo(this, palette().color(QPalette::Button));
    W = width() * TwipsPorPixel;
    H = height() * TwipsPorPixel;
    const QRectF l = twips(List1);
    ponTwips(Text2, 0, TopeRegla(), l.width(), 0.04 * H);
    reglaBase_ = Text2->geometry();
    List1->hide();
    ponTwips(List1, 0, TopeRegla() + 0.04 * H, 0.99 * W, AltoLista());
    List1->show();
    ponColorFondo(List1, 0xFFFFFF);
    const double ancho = Pantalla::twips().width();
    QFont f = List1->font();
    f.setPointSizeF(ancho < 12000 ? 8 : ancho == 12000 ? 10 : 12);
    List1->setFont(f);
    // The font step brings the list to the bar's 10 points (and the ruler with it), also when the bar
    // already stands at 10 from an earlier layout and a change of value would not run it.
    if (HScroll1->value() != 10) HScroll1->setValue(10);
    else HScroll1_Change();
    QFont r = Text2->font();
    r.setFamily(List1->font().family());
    Text2->setFont(r);
    alineaRegla();
    Label1->setFont(fuenteSistema("MS Sans Serif", 9, true));
    ponFondo(Label1, palette().color(QPalette::Button));
    // The backdrop stays until this window has drawn its new layout: without it the screen would show the
    // window's unpainted (black) area meanwhile.
    fondo.retiraTrasPintar(this);
}

// The ruler stands at 0.14 of the window's height, but never under the second row of buttons: in a
// window shorter than the screen (a desktop's panel, a title bar) that row reaches lower than that.
double Lunde::TopeRegla() const {
    double abajo = 0;
    for (const QWidget *w : std::initializer_list<const QWidget *>{Label1, Command4, Combo1, Command14, Label6,
                                                                   Command3D2, Command3D3, Command3D1, Command3D16,
                                                                   Command7, Command8, Command9, Label2, Command2})
        abajo = std::max(abajo, double(w->geometry().bottom() + 1) * TwipsPorPixel);
    return std::max(0.14 * H, abajo);
}

// The list keeps its 0.76 of the height unless a lowered ruler would push it out of the window.
double Lunde::AltoLista() const { return std::max(0.0, std::min(0.76 * H, H - TopeRegla() - 0.04 * H)); }

void Lunde::HScroll1_Change() {
    QFont f = List1->font();
    f.setPointSize(HScroll1->value());
    List1->setFont(f);
    const QRectF l = twips(List1);
    if (H > 0) ponTwips(List1, l.left(), l.top(), l.width(), AltoLista());
    // The ruler and the list share one font, so each ruler mark stands over its column.
    QFont r = Text2->font();
    r.setPointSize(f.pointSize());
    r.setBold(f.bold());
    Text2->setFont(r);
    if (H > 0) {
        ponTwips(Text2, reglaBase_.x() * TwipsPorPixel, TopeRegla(), reglaBase_.width() * TwipsPorPixel, 0.04 * H);
        reglaBase_ = Text2->geometry();
    }
    Text2->setText(ReglaPara(LargoMaximo));
    alineaRegla();
    List1->setFocus();
}

void Lunde::Tecla(QChar c) {
    const int v = PasoLetra(HScroll1->value(), c);
    if (v != HScroll1->value()) HScroll1->setValue(v);
}

void Lunde::Command1_Click() {
    List1->setFocus();
    QKeyEvent k(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(List1, &k);
}

void Lunde::Command15_Click() {
    List1->setFocus();
    QKeyEvent k(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(List1, &k);
}

void Lunde::Command13_Click() {
    Ocupado = 1;
    List1->hide();
    if (MarcadoTotal == 0) {
        List1->selectAll();
        MarcadoTotal = 1;
    } else {
        List1->clearSelection();
        MarcadoTotal = 0;
    }
    Ocupado = 0;
    List1->show();
    if (Modelo->rowCount() > 0)
        List1->selectionModel()->setCurrentIndex(Modelo->index(0), QItemSelectionModel::NoUpdate);
    List1->setFocus();
}

void Lunde::Command10_Click() {
    QFont f = List1->font();
    f.setBold(!f.bold());
    List1->setFont(f);
    HScroll1_Change();
}

void Lunde::Command3D10_Click() {
    NombreLetra = NombreLetra == "Courier New" ? "Lucida Console" : "Courier New";
    QFont f = List1->font();
    f.setFamily(familiaFuente(NombreLetra));
    List1->setFont(f);
    HScroll1_Change();
}

void Lunde::List1_Click() {
    Label1->setText(TextosModo[1] + " " + Str(lineaActual() + 1));
}

void Lunde::EtiquetaVentana() { Label1->setText(TextosModo[1] + Str(lineaActual() + 1)); }

QString Lunde::TextoEtiqueta(QWidget *b) {
    auto marco = [](const QString &t) { return " " + t + " "; };
    QString t;
    if (b == Command1) t = marco(LeeDiccionarioVisor(1300));
    else if (b == Command15) t = marco(LeeDiccionarioVisor(1308));
    else if (b == Command10) t = marco(LeeDiccionarioVisor(List1->font().bold() ? 1302 : 1301));
    else if (b == Command13) t = marco(LeeDiccionarioVisor(MarcadoTotal == 0 ? 1305 : 1306));
    else if (b == Command3D10) t = NombreLetra == "Courier New" ? "Lucida Console" : "Courier New";
    else if (b == Command11) t = LeeDiccionarioVisor(modoMarcas() ? 1303 : 1304);
    else if (b == Command7) t = marco(LeeDiccionarioVisor(1337));
    else if (b == Command8) t = marco(LeeDiccionarioVisor(1338));
    else if (b == Command9) t = marco(LeeDiccionarioVisor(1339));
    else if (b == Command3D16) t = marco(LeeDiccionarioVisor(1149));
    else if (b == Command4) t = LeeDiccionarioVisor(522) + " ";
    else if (b == Command14) t = marco(LeeDiccionarioVisor(1307));
    else if (b == Command3D5) t = marco(LeeDiccionarioVisor(1327));
    else if (b == Command3D1) t = LeeDiccionarioVisor(525) + " ";
    else if (b == Command3D3) t = LeeDiccionarioVisor(524) + " ";
    else if (b == Command3D2) t = marco(LeeDiccionarioVisor(1318));
    else if (b == Command3D6) t = marco(LeeDiccionarioVisor(1331));
    else if (b == Command3D8) t = marco(LeeDiccionarioVisor(1335));
    else if (b == Command3) t = marco(LeeDiccionarioVisor(1332));
    return t;
}

void Lunde::MuestraEtiqueta(QWidget *b) {
    const QString t = TextoEtiqueta(b);
    if (t.isEmpty()) return;
    Label3->setText(t);
    Label3->adjustSize();
    Label3->move(b->x(), b->y() - Label3->height());
    Label3->show();
    Label3->raise();
}

// MuestraCalculator writes calc_est.dat (" 1 ") before it shows the calculator.
void Lunde::Picture5_Click() { MuestraCalculator(); }

bool Lunde::teclaPrevia(QKeyEvent *k) {
    if (k->key() == Qt::Key_Escape) {
        if (Impresion.imprimiendo) Impresion.cancela = true;
        else Descarga();
        return true;
    }
    if (k->key() == Qt::Key_F1) {
        if (!LineaComandos.isEmpty()) AyudaDesdeLineaComandos(LineaComandos);
        EtiquetaVentana();
        return true;
    }
    if (k->key() == Qt::Key_F3) {
        Buscador.sigue();
        BuscaSiguiente();
    }
    const QString t = k->text();
    if (t == "+" || t == "-") Tecla(t[0]);
    EtiquetaVentana();
    return false;
}

bool Lunde::eventFilter(QObject *o, QEvent *e) {
    if ((o == List1 || o == List1->viewport()) && (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter))
        Label3->hide();
    if (o == List1 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier)) {
            CopiaConTeclado();
            return true;
        }
        // The lines are one column: Left and Right move them sideways, never the cursor line.
        if ((k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) && !(k->modifiers() & Qt::ShiftModifier)) {
            correDeLado(k->key() == Qt::Key_Left ? -1 : 1);
            return true;
        }
        // A character typed in the list: the list form of the line label, after the list's own step.
        // Keys without a character (F5, Shift, ...) leave the window's form.
        if (!k->text().isEmpty()) QTimer::singleShot(0, this, [this] { List1_Click(); });
    }
    if ((o == Combo1 || o == Combo1->lineEdit()) && e->type() == QEvent::FocusIn) Combo1_GotFocus();
    if ((o == Combo1 || o == Combo1->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int t = static_cast<QKeyEvent *>(e)->key();
        if (t == Qt::Key_Return || t == Qt::Key_Enter) {
            Combo1_Enter();
            return true; // never the window's default button
        }
    }
    if (o == Text2 && e->type() == QEvent::MouseButtonPress && modoMarcas()) {
        // In marker mode a click on the ruler brings the marker pressed last there.
        Boton *m = Command12[UltimaMarca];
        const int x = Text2->x() + int(static_cast<QMouseEvent *>(e)->position().x());
        m->move(x, m->y());
        m->raise(); // over the buttons of its row, wherever the click put it
    }
    for (int i = 0; i < 10; ++i) {
        if (o != Command12[i]) continue;
        if (e->type() == QEvent::MouseButtonPress && modoMarcas()) {
            EstadoMarca[i] = 1;
            UltimaMarca = i;
        } else if (e->type() == QEvent::MouseMove && EstadoMarca[i] == 1) {
            // The marker becomes a bar over the whole list, centred under the pointer.
            const auto *m = static_cast<QMouseEvent *>(e);
            Boton *b = Command12[i];
            const int izq = b->x() + int(m->position().x()) - b->width() / 2;
            b->setGeometry(izq, List1->y(), b->width(), List1->height());
            b->raise();
            MarcasUsadas = true;
        } else if (e->type() == QEvent::MouseButtonRelease && modoMarcas()) {
            EstadoMarca[i] = 2;
        }
    }
    return Ventana::eventFilter(o, e);
}

Lunde &IniciaLunde() {
    borraCarpetasHuerfanas("lunde");
    instalaAyuda();
    Lunde &w = ventana<Lunde>();
    w.LineaComandos = QCoreApplication::arguments().value(1);
    marcaVentanaInicio(w);
    if (qEnvironmentVariable(VariableVentana) == "normal") w.showNormal();
    else w.showMaximized();
    terminaInicio(); // sent after the window's map: the window manager has seen the window first
    w.activa();
    const QString tecla = qEnvironmentVariable(VariableLetra);
    if (tecla == "-" || tecla == "+") QTimer::singleShot(0, &w, [&w, tecla] { w.Tecla(tecla[0]); });
    return w;
}

int EjecutaLunde() {
    Lunde &w = IniciaLunde();
    const int codigo = finPorSenalPedido() ? 0 : QApplication::exec();
    // After a signal the unload step still runs (it has already run after the close box).
    w.Descarga();
    return codigo;
}
