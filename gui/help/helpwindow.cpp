/*
 * Shows the help file in a window with two lists: an index of topics on the left and the chosen
 * topic's page on the right, wrapped so each line fits the list. instalaAyuda registers a settings
 * loader and the help opener; MuestraAyuda calls Abre, which reads the file, fills the index,
 * picks the requested topic and goes through AbreEntrada to CargaPagina, which reads the file
 * again and wraps the page with paginaQueCabe. ListaActiva records which list is active, and
 * search, printing and the two on/off pictures all follow it. Timer1's one-second tick hides the
 * yellow hover label, and disena must run after the session sets the language, because it sets
 * texts and scaled fonts.
 */
#include "helpwindow.h"

#include "base/aplicacion.h"
#include "base/geometry.h"
#include "help/helpfile.h"
#include "help/helpsearch.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "shared/dialogs.h"
#include "shared/printing.h"
#include "shared/sesion.h"
#include "shared/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {
// The separator line placed before and after the topic entries in the index.
const QString Rayas(80, '-');

enum class Dibujo { Encendido, Apagado, Impresora, Letra, Lupa };

// The window's pictures, drawn in code.
QPixmap dibujo(Dibujo d, int lado) {
    // A square of side lado, transparent so that only the drawn shapes show.
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, lado, lado);
    switch (d) {
    case Dibujo::Encendido:
    case Dibujo::Apagado: {
        // Both lamps share one ball, green when on and grey when off, with its highlight shifted
        // lado/8 up and to the left.
        const bool luz = d == Dibujo::Encendido;
        QRadialGradient grad(r.center() - QPointF(lado / 8.0, lado / 8.0), lado / 2.0);
        grad.setColorAt(0, luz ? QColor(200, 255, 200) : QColor(220, 220, 220));
        grad.setColorAt(1, luz ? QColor(0, 160, 0) : QColor(110, 110, 110));
        g.setBrush(grad);
        g.setPen(QPen(Qt::black, 1));
        // Inset by a fifth on each side: for lado 32 a circle of diameter 19.2 starting at 6.4.
        g.drawEllipse(r.adjusted(lado * 0.2, lado * 0.2, -lado * 0.2, -lado * 0.2));
        break;
    }
    case Dibujo::Impresora: {
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(lado * 0.3, lado * 0.1, lado * 0.4, lado * 0.35));
        g.setBrush(QColor(128, 128, 128));
        g.drawRoundedRect(QRectF(lado * 0.1, lado * 0.4, lado * 0.8, lado * 0.35), 2, 2);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(lado * 0.3, lado * 0.65, lado * 0.4, lado * 0.25));
        break;
    }
    case Dibujo::Letra: {
        QFont f = fuenteSistema("Times New Roman", 1, true);
        // Text 60% of the side high: 19 pixels for lado 32.
        f.setPixelSize(int(lado * 0.6));
        g.setFont(f);
        g.setPen(Qt::darkBlue);
        g.drawText(r, Qt::AlignCenter, "Aa");
        break;
    }
    case Dibujo::Lupa: {
        g.setPen(QPen(QColor(90, 60, 20), lado / 8.0, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(lado * 0.6, lado * 0.6), QPointF(lado * 0.88, lado * 0.88));
        g.setPen(QPen(Qt::black, lado / 14.0));
        g.setBrush(QColor(200, 230, 255));
        g.drawEllipse(QRectF(lado * 0.12, lado * 0.12, lado * 0.5, lado * 0.5));
        break;
    }
    }
    return p;
}

} // namespace

// Builds the controls without placing or sizing them; disena does that once the language is known.
AyuForm::AyuForm() {
    setObjectName("AyuForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    List1 = new QListWidget(this);
    List2 = new QListWidget(this);
    for (QListWidget *l : {List1, List2}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setUniformItemSizes(true);
        // The filter sees both lists' focus and keys, which drive ActivaLista, Enter and
        // Ctrl+Insert.
        l->installEventFilter(this);
    }
    List1->setObjectName("List1");
    List2->setObjectName("List2");

    const auto etiqueta = [this](const char *nombre, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(nombre);
        return l;
    };
    Label1 = etiqueta("Label1", " Linea: ");
    Label2 = etiqueta("Label2", " Linea: ");
    Label3 = etiqueta("Label3", QString());
    // Image1 and Image2 keep the on and off pictures out of sight; Image3 and Image4 show copies
    // of them.
    Image1 = etiqueta("Image1", QString());
    Image2 = etiqueta("Image2", QString());
    Image3 = etiqueta("Image3", QString());
    Image4 = etiqueta("Image4", QString());
    for (QLabel *l : {Label1, Label2}) {
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAutoFillBackground(true);
    }
    Image1->setPixmap(dibujo(Dibujo::Encendido, 32));
    Image2->setPixmap(dibujo(Dibujo::Apagado, 32));
    Image1->hide();
    Image2->hide();
    for (QLabel *l : {Image3, Image4}) {
        l->setAlignment(Qt::AlignCenter);
        // Mouse tracking makes MouseMove reach the filter, which shows the hover label.
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    Label3->setAutoFillBackground(true);
    {
        QPalette p = Label3->palette();
        p.setColor(QPalette::Window, QColor(255, 255, 0));
        p.setColor(QPalette::WindowText, Qt::black);
        Label3->setPalette(p);
    }
    Label3->hide();

    const auto boton = [this](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        // Without auto-default and click focus, pressing a button leaves the focus in a list and
        // Enter goes to the filter.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        return b;
    };
    Command2 = boton("Command2", "<<  F1");
    Command1 = boton("Command1", "F2  >>");
    Command14 = boton("Command14", "PgUp");
    Command15 = boton("Command15", "PgDn");
    Command3D3 = boton("Command3D3", QString());
    Command3D9 = boton("Command3D9", QString());
    Command3D4 = boton("Command3D4", QString());
    Command3 = boton("Command3", "F3");
    Command3D2 = boton("Command3D2", QString());

    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    Combo1->installEventFilter(this); // the box has the focus and passes keys on to its line

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // One tick a second, counted by Timer1_Timer to hide the hover label.
    Timer1->setInterval(1000);

    connect(Command1, &QPushButton::clicked, this, &AyuForm::TemaSiguiente);
    connect(Command2, &QPushButton::clicked, this, &AyuForm::TemaAnterior);
    connect(Command14, &QPushButton::clicked, this, &AyuForm::PaginaArriba);
    connect(Command15, &QPushButton::clicked, this, &AyuForm::PaginaAbajo);
    connect(Command3, &QPushButton::clicked, this, &AyuForm::BuscaSiguiente);
    connect(Command3D2, &QPushButton::clicked, this, &AyuForm::Cierra);
    connect(Command3D3, &QPushButton::clicked, this, &AyuForm::Imprime);
    connect(Command3D9, &QPushButton::clicked, this, &AyuForm::CambiaLetra);
    connect(Command3D4, &QPushButton::clicked, this, [this] { Combo1->setFocus(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { AbreEntrada(); });
    // Clicks update the line label under each list.
    connect(List1, &QListWidget::clicked, this, [this] { etiquetaLista(List1); });
    connect(List2, &QListWidget::clicked, this, [this] { etiquetaLista(List2); });
    connect(Timer1, &QTimer::timeout, this, &AyuForm::Timer1_Timer);
}

void AyuForm::carga() {
    IniciaSesion();
    // The session has just read the language: this window loads before any other.
    const bool ingles = ajustes().idiomaNumero() == 2;
    List1->setAccessibleName(ingles ? "Topics" : "Temas");
    List2->setAccessibleName(ingles ? "Help page" : "Página de ayuda");
    Combo1->setAccessibleName(ingles ? "Search" : "Buscar");
}

// The language is fixed before disena because the layout sets translated texts.
void AyuForm::IniciaSesion() {
    const QString fallo = iniciaSesion();
    Idioma = ajustes().idiomaNumero();
    fijaIdiomaQt(Idioma);
    // Read by instalaAyuda's callback, so a later reload runs this step again only after the first
    // one ended.
    sesionIniciada_ = true;
    disena();
    // The window is laid out even when the settings failed, so that help can still open.
    if (!fallo.isEmpty()) MuestraMensaje(fallo, MensajeError);
}

void AyuForm::disena() {
    const Escala e = Escala::actual();
    setWindowTitle(texto(1940));
    Command3D2->setText(texto(2894));

    // Design places in twips for the 12000 x 9000 design screen.
    struct Lugar {
        QWidget *w;
        double izq, arriba, ancho, alto;
    };
    // Left, top, width and height of each control in twips.
    const Lugar lugares[] = {
        {List1, 120, 60, 4470, 4125},     {List2, 4680, 60, 5535, 4125},    {Label1, 120, 4400, 1185, 300},
        {Image3, 1515, 4400, 480, 480},   {Command2, 2040, 4400, 450, 400}, {Command1, 2550, 4400, 450, 400},
        {Command14, 3060, 4400, 450, 400}, {Command15, 3570, 4400, 450, 400}, {Command3D3, 4080, 4400, 450, 400},
        {Command3D9, 4590, 4400, 480, 400}, {Command3D4, 5130, 4400, 450, 400}, {Command3, 7320, 4400, 450, 400},
        {Command3D2, 7830, 4400, 450, 400}, {Image4, 8370, 4400, 480, 480},  {Label2, 8880, 4400, 1335, 300},
    };
    // Lifts the earlier fixed size, so a second layout after a settings reload can size the window
    // again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ponTamanoTwips(this, 10335, 4920);
    escalaVentana(this, e);
    for (const Lugar &l : lugares) {
        ponTwips(l.w, l.izq, l.arriba, l.ancho, l.alto);
        escalaControl(l.w, e);
    }
    Combo1->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    // Its height comes from the combo's own size hint, turned into twips.
    ponTwips(Combo1, 5655, 4400, 1605, Combo1->sizeHint().height() * TwipsPorPixel);
    escalaControl(Combo1, e);
    ponTwips(Image1, 1560, 3720, 480, 480);
    ponTwips(Image2, 2160, 3720, 480, 480);
    // Lowered behind the lists so the two source pictures stay out of sight.
    Image1->lower();
    Image2->lower();

    // 8.25 points scaled by the vertical factor and rounded through float: a factor of 1.2 gives
    // 9.9.
    tamanoLista_ = double(float(8.25f * e.fy));
    List1->setFont(fuenteSistema("Verdana", tamanoLista_));
    // Sets the page font again at the new size.
    ponLetraPagina(LetraPagina);
    for (QLabel *l : {Label1, Label2, Label3}) l->setFont(fuenteSistema("MS Sans Serif", 8.25));
    for (QPushButton *b : {Command1, Command2, Command3}) b->setFont(fuenteSistema("Small Fonts", 6.75));
    for (QPushButton *b : {Command14, Command15}) b->setFont(fuenteSistema("Small Fonts", 6));
    Command3D2->setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    for (QPushButton *b : {Command3D3, Command3D4, Command3D9}) {
        // The button's shorter side less 8, at least 8: a 30 by 27 button gets a 19-pixel icon.
        const int lado = qMax(8, qMin(b->width(), b->height()) - 8);
        b->setIconSize(QSize(lado, lado));
        // Screen readers name the picture buttons by their hover labels.
        b->setAccessibleName(leyendaDe(b).trimmed());
    }

    // Colours: the window in the active title bar's colour, the index and its label in the
    // scroll bars' colour, the page white.
    QPalette p = palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    setPalette(p);
    setAutoFillBackground(true);
    const QColor barra = QApplication::palette().color(QPalette::Button);
    QPalette p1 = List1->palette();
    p1.setColor(QPalette::Base, barra);
    p1.setColor(QPalette::Text, Qt::black);
    List1->setPalette(p1);
    QPalette l1 = Label1->palette();
    l1.setColor(QPalette::Window, barra);
    l1.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(l1);
    QPalette p2 = List2->palette();
    p2.setColor(QPalette::Base, Qt::white);
    p2.setColor(QPalette::Text, Qt::black);
    List2->setPalette(p2);
    QPalette l2 = Label2->palette();
    l2.setColor(QPalette::Window, Qt::white);
    l2.setColor(QPalette::WindowText, Qt::black);
    Label2->setPalette(l2);

    // Fixed at the size just laid out, so the user cannot resize the twips layout.
    setFixedSize(size());
    centraVentana(this);
}

void AyuForm::ponLetraPagina(const QString &letra) {
    LetraPagina = letra;
    // Only Verdana counts as proportional; any other font gets the fixed width.
    AnchoRenglon = letra == "Verdana" ? Ayuda::AnchoProporcional : Ayuda::AnchoFijo;
    List2->setFont(fuenteSistema(letra, tamanoLista_));
}

void AyuForm::showEvent(QShowEvent *e) {
    // The buttons' pictures are drawn for the first showing: the start-up loads this window hidden.
    if (Command3D3->icon().isNull()) {
        Command3D3->setIcon(dibujo(Dibujo::Impresora, 32));
        Command3D9->setIcon(dibujo(Dibujo::Letra, 32));
        Command3D4->setIcon(dibujo(Dibujo::Lupa, 32));
    }
    Ventana::showEvent(e);
}

void AyuForm::activa() {
    // The timer runs only while the window is shown.
    if (isVisible()) Timer1->start();
}

void AyuForm::desactiva() { Timer1->stop(); }

void AyuForm::Cierra() { hide(); }

void AyuForm::cierraPorFalta() {
    // Tells Abre that the window closed for a missing file, so Abre returns false.
    oculta_ = true;
    Cierra();
}

QStringList AyuForm::lineasDe(const QListWidget *lista) const {
    QStringList out;
    out.reserve(lista->count());
    for (int i = 0; i < lista->count(); ++i) out << lista->item(i)->text();
    return out;
}

bool AyuForm::Abre() {
    oculta_ = false;
    List1->clear();
    // Two header rows and a separator come first, so topic n lands on row n + 2.
    List1->addItems({texto(196), texto(197), Rayas});
    CantTemas = 0;
    const QString ext = ajustes().ExtAyuda;
    QStringList lineas;
    try {
        lineas = Ayuda::leeArchivo(ext);
    } catch (const ErrorSistema &e) {
        // A missing file warns with the upper-case extension and the current folder, closes the
        // window and returns false.
        if (e.numero() == ErrNoEncontrado) {
            MuestraMensaje(texto(198) + Mayusculas(ext) + texto(199) + " " + Rutas::directorioActual() + texto(200) +
                               "\r\n\r\n" + texto(201),
                           MensajeAdvertencia);
            cierraPorFalta();
            return false;
        }
        // A help file that cannot be read: the message, and the window shows what it has.
        MuestraMensaje(texto(184) + "\r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\n" +
                           texto(202),
                       MensajeAdvertencia);
        // The index stays with its header rows only, and the window still opens.
        return true;
    }
    const Ayuda::Indice indice = Ayuda::leeIndice(lineas);
    CantTemas = indice.cantidad();
    List1->addItems(indice.entradas());
    // The file's index can ask for the fixed-width font.
    if (indice.letraFija) ponLetraPagina("Lucida Console");
    List1->addItem(Rayas);
    Timer1->start();

    const int tema = Ayuda::temaPedido(ajustes().TemaAyuda, CantTemas);
    TemaActual = QString::number(tema);
    // With no topics List2 is cleared here, because AbreEntrada below changes nothing for a header
    // row.
    if (CantTemas == 0) List2->clear(); // no topic: no page of another file stays shown
    // NoUpdate makes the row current without selecting it.
    List1->setCurrentRow(tema + 2, QItemSelectionModel::NoUpdate);
    AbreEntrada();
    // False when CargaPagina closed the window for a missing file.
    return !oculta_;
}

void AyuForm::AbreEntrada() {
    etiquetaLista(List1);
    const QListWidgetItem *actual = List1->currentItem();
    const auto tema = Ayuda::temaDeEntrada(actual ? actual->text() : QString());
    // Header and separator rows yield no topic; the page shown stays as it was.
    if (!tema) return;
    TemaActual = *tema;
    CargaPagina();
}

void AyuForm::CargaPagina() {
    // The file is read again for every page, so a missing or unreadable file is reported at each
    // topic change.
    List2->clear();
    // Row 0 stays blank and the page text starts at row 1, which is also where its title is.
    List2->addItem(" ");
    QStringList lineas;
    try {
        lineas = Ayuda::leeArchivo(ajustes().ExtAyuda);
    } catch (const ErrorSistema &e) {
        if (e.numero() == ErrNoEncontrado) {
            MuestraMensaje(texto(182) + texto(183) + " " + Rutas::directorioActual(), MensajeError);
            cierraPorFalta();
        } else {
            MuestraMensaje(texto(184) + " \r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\n" +
                               texto(185),
                           MensajeError);
        }
        return;
    }
    List2->addItems(paginaQueCabe(lineas));

    List1->clearSelection();
    const QString titulo = List2->count() > 1 ? List2->item(1)->text() : QString();
    // Selects the index entries that belong to the page's title.
    for (int i : Ayuda::entradasDelTitulo(lineasDe(List1), titulo)) List1->item(i)->setSelected(true);

    if (List2->count() > 1) {
        List2->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        List2->scrollToTop();
        List2->setVisible(true);
        enfoca(List2);
    }
    // A new page restarts the search from the top.
    InicioBusqueda = 0;
}

// The topic wrapped at AnchoRenglon columns, or at fewer when the scaled font would not fit that many
// in the page list (a screen whose height scales the font more than its width scales the list, or a
// font wider than the one designed for): no line is ever cut at the list's edge.
QStringList AyuForm::paginaQueCabe(const QStringList &lineas) const {
    const QFontMetrics fm(List2->font());
    const QStyle *s = List2->style();
    // Focus margins on both sides plus one pixel each.
    const int margen = 2 * (s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List2) + 1);
    const int lugar = List2->width() - 2 * List2->frameWidth() -
                      s->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List2) - margen;
    constexpr int AnchoMinimo = 20;
    QStringList pagina;
    // Tries one column narrower at a time: with 80 columns and 78 fitting it wraps three times. At
    // 20 the page is kept whether or not it fits.
    for (int ancho = AnchoRenglon;; --ancho) {
        pagina = Ayuda::pagina(lineas, TemaActual, ancho);
        if (ancho <= AnchoMinimo) break;
        const bool cabe = std::all_of(pagina.begin(), pagina.end(),
                                      [&](const QString &l) { return fm.horizontalAdvance(l) <= lugar; });
        if (cabe) break;
    }
    return pagina;
}

void AyuForm::TemaSiguiente() {
    const double v = Val(TemaActual);
    // Moves on while below the topic count; at the last topic it only disables Command1. Command2
    // is enabled either way.
    if (v < CantTemas) {
        TemaActual = CStr(v + 1);
        CargaPagina();
    } else {
        Command1->setEnabled(false);
    }
    Command2->setEnabled(true);
}

void AyuForm::TemaAnterior() {
    const double v = Val(TemaActual);
    // Goes back while above topic 1; at topic 1 it disables Command2 instead.
    if (v > 1) {
        TemaActual = CStr(v - 1);
        CargaPagina();
    } else {
        Command2->setEnabled(false);
    }
    Command1->setEnabled(true);
}

void AyuForm::PaginaArriba() {
    enfoca(List2);
    // A PageUp key sent to the list scrolls it exactly as typing it would.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(List2, &k);
}

void AyuForm::PaginaAbajo() {
    enfoca(List2);
    QKeyEvent k(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(List2, &k);
}

void AyuForm::CambiaLetra() {
    // Switches between Verdana and Lucida Console; any other font goes to Verdana.
    ponLetraPagina(LetraPagina != "Verdana" ? "Verdana" : "Lucida Console");
    CargaPagina();
}

void AyuForm::enfoca(QListWidget *lista) {
    lista->setFocus(Qt::OtherFocusReason);
    // Focusing a list also switches the on/off pictures to it.
    ActivaLista(lista == List1 ? Indice : Pagina);
}

void AyuForm::ActivaLista(Lista l) {
    ListaActiva = l;
    // The active list's picture is on and the other's off.
    Image3->setPixmap(l == Indice ? Image1->pixmap() : Image2->pixmap());
    Image4->setPixmap(l == Pagina ? Image1->pixmap() : Image2->pixmap());
}

void AyuForm::BuscaEnter() {
    const QString texto = Combo1->currentText();
    if (!texto.isEmpty()) {
        QStringList historia;
        for (int i = 0; i < Combo1->count(); ++i) historia << Combo1->itemText(i);
        // agregaHistoria gives the row for the new entry, or a negative number to leave the
        // history as it is.
        const int pos = Ayuda::agregaHistoria(historia, texto);
        if (pos >= 0) Combo1->insertItem(pos, texto);
        Combo1->setEditText(texto);
    }
    // Enter on an empty box is a search for nothing: it only ends a find-next run.
    BuscaTexto();
}

void AyuForm::BuscaTexto() {
    // Without a find-next run the search starts again from the top.
    if (!SigueBusqueda) InicioBusqueda = 0;
    const QString buscado = Combo1->currentText();
    if (buscado.isEmpty()) {
        SigueBusqueda = false;
        return;
    }
    QListWidget *lista = ListaActiva == Indice ? List1 : List2;
    // Row 0 keeps its selection; every other row is unselected first.
    for (int i = 1; i < lista->count(); ++i) lista->item(i)->setSelected(false);
    const int hallado = Ayuda::busca(lineasDe(lista), buscado, InicioBusqueda);
    if (hallado >= 0) {
        lista->item(hallado)->setSelected(true);
        lista->scrollToItem(lista->item(hallado));
    }
}

void AyuForm::BuscaSiguiente() {
    SigueBusqueda = true;
    BuscaTexto();
}

void AyuForm::Imprime() {
    ImpresionEnCurso enCurso;
    // Another print in progress refuses this one.
    if (enCurso.refusada()) return;
    int copias = 1;
    bool sigue = false;
    // Prints the page when it is the active list, otherwise the index.
    QListWidget *lista = ListaActiva == Pagina ? List2 : List1;
    try {
        nombraTrabajo(lista);
        sigue = dialogoImprimir(copias);
    } catch (const ErrorSistema &e) {
        MuestraMensaje(texto(184) + "\r\n\r\n" + QString::number(e.numero()) + " - " + e.descripcion() + "\r\n" +
                           texto(192),
                       MensajeError);
        return;
    }
    if (!sigue) return;
    // From here on a failing step is skipped and the printing goes on.
    for (int i = 0; i < lista->count(); ++i) {
        lista->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        // Other windows run between lines and the list may shrink meanwhile, hence the count
        // check.
        dejaCorrerVentanas();
        if (i >= lista->count()) break;
        QString linea = lista->item(i)->text();
        // The page's blank first row prints with " ||".
        if (lista == List2 && i == 0) linea += " ||";
        try {
            Impresora &p = impresora();
            // The printer starts a new page by itself when a line no longer fits.
            for (const QString &parte : PartesEnElPapel(linea)) {
                // A new page only after something was printed on this one, so a tall first part
                // never leaves a blank page.
                if (p.CurrentY > 0 && p.CurrentY + p.TextHeight(parte) > p.ScaleHeight()) p.NewPage();
                p.Print(parte);
            }
        } catch (const ErrorImpresora &) {
            break; // no printer, or it refused the job: the operator was told
        } catch (const ErrorSistema &) {
        }
    }
    try {
        // Errors while ending the job are not reported.
        terminaImpresion();
    } catch (const ErrorSistema &) {
    }
}

void AyuForm::Copia() {
    if (List2->count() == 0) return;
    QClipboard *portapapeles = QGuiApplication::clipboard();
    // Cleared first, so with no row selected the clipboard ends up empty.
    portapapeles->clear();
    QString juntas;
    for (int i = 0; i < List2->count(); ++i) {
        QListWidgetItem *item = List2->item(i);
        if (!item->isSelected()) continue;
        // Each selected row is copied with CRLF and then unselected.
        juntas += item->text() + "\r\n";
        item->setSelected(false);
    }
    if (!juntas.isEmpty()) portapapeles->setText(juntas);
}

void AyuForm::etiquetasTecla() {
    Label1->setText(" Linea: " + Str(List1->currentRow() + 1));
    // Rows count from 1; with no current row the label shows 0.
    Label2->setText(" Linea: " + Str(List2->currentRow() + 1));
}

void AyuForm::etiquetaLista(QListWidget *lista) {
    (lista == List1 ? Label1 : Label2)->setText(texto(205) + " " + Str(lista->currentRow() + 1));
}

// Returning true consumes the key. Escape or Ctrl+Q closes; B moves to the search box and goes on;
// F1 and F2 change topic; F3 searches again and, like any other key, goes on to the control after
// the line labels are updated.
bool AyuForm::teclaPrevia(QKeyEvent *k) {
    const int tecla = k->key();
    const bool control = k->modifiers() & Qt::ControlModifier;
    if (tecla == Qt::Key_Escape || (tecla == Qt::Key_Q && control)) {
        Cierra();
        return true;
    }
    if (tecla == Qt::Key_B) {
        Combo1->setFocus(Qt::ShortcutFocusReason);
        return false;
    }
    if (tecla == Qt::Key_F1) {
        TemaAnterior();
        return true;
    }
    if (tecla == Qt::Key_F2) {
        TemaSiguiente();
        return true;
    }
    if (tecla == Qt::Key_F3) BuscaSiguiente();
    etiquetasTecla();
    // The typed character goes on to the control too ("+" and "-" are typed in the search box).
    if (k->text() == "+") TemaSiguiente();
    else if (k->text() == "-") TemaAnterior();
    return false;
}

QString AyuForm::leyendaDe(QWidget *control) const {
    static const std::pair<const char *, int> textos[] = {
        {"Command1", 186},   {"Command14", 187},  {"Command15", 188},  {"Command2", 189},  {"Command3", 190},
        {"Command3D2", 191}, {"Command3D3", 193}, {"Command3D4", 194}, {"Command3D9", 195},
    };
    // The pictures say text 203 when their list is active and text 204 otherwise; buttons go by
    // object name; any other control has no label.
    if (control == Image3 || control == Image4) {
        const bool encendido = ListaActiva == (control == Image3 ? Indice : Pagina);
        return encendido ? texto(203) + " " : texto(204);
    }
    for (const auto &[nombre, numero] : textos)
        if (control->objectName() == nombre) return texto(numero) + " ";
    return {};
}

void AyuForm::muestraEtiqueta(QWidget *control) {
    const QString leyenda = leyendaDe(control);
    if (leyenda.isEmpty()) return;
    Label3->setText(leyenda);
    Label3->adjustSize();
    // Placed just above the control, at its left edge.
    Label3->move(control->x(), control->y() - Label3->height());
    Label3->raise();
    Label3->show();
    // Restarted on every mouse move over the control.
    CuentaEtiqueta = 1;
}

void AyuForm::Timer1_Timer() {
    // Shown at 1, 2 after one tick, 3 after the second: the label goes away one to two seconds
    // after the last move.
    if (CuentaEtiqueta > 0 && ++CuentaEtiqueta > 2) {
        Label3->hide();
        CuentaEtiqueta = 0;
    }
}

bool AyuForm::eventFilter(QObject *o, QEvent *e) {
    auto *w = qobject_cast<QWidget *>(o);
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (w && (qobject_cast<QPushButton *>(w) || w == Image3 || w == Image4)) muestraEtiqueta(w);
        break;
    case QEvent::MouseButtonPress:
        if (w == Image3 || w == Image4) {
            ActivaLista(w == Image3 ? Indice : Pagina);
            // Clicking a picture makes its list active and restarts the search from the top.
            InicioBusqueda = 0;
        }
        break;
    case QEvent::FocusIn:
        if (w == List1) ActivaLista(Indice);
        else if (w == List2) ActivaLista(Pagina);
        else if (w == Combo1) QTimer::singleShot(0, Combo1->lineEdit(), &QLineEdit::selectAll);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (w == Combo1 && enter) {
            BuscaEnter();
            return true;
        }
        if (w == List1 && enter) {
            AbreEntrada();
            return true;
        }
        if (w == List2 && k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier)) {
            Copia();
            return true;
        }
        // Printable keys update the line label of the list typed into.
        if ((w == List1 || w == List2) && !k->text().isEmpty() && k->text()[0].isPrint())
            etiquetaLista(static_cast<QListWidget *>(w));
        break;
    }
    default:
        break;
    }
    return Ventana::eventFilter(o, e);
}

void MuestraAyuda() {
    AyuForm &ayuda = ventana<AyuForm>();
    // Help already shown: a second request does nothing.
    if (ayuda.isVisible()) return; // F1 in a window shown over the help
    if (!ayuda.Abre()) return;
    ayuda.muestraModal();
}

void AyudaDesdeLineaComandos(const QString &lineaComandos) {
    const auto pedido = Ayuda::pedidoDeLinea(lineaComandos);
    if (!pedido) return;
    // Empty parts of the request keep the settings as they were.
    if (!pedido->extension.isEmpty()) ajustes().ExtAyuda = pedido->extension;
    if (!pedido->tema.isEmpty()) ajustes().TemaAyuda = pedido->tema;
    MuestraAyuda();
}

void instalaAyuda() {
    fijaCargaAjustes([] {
        if (!ventanaExiste<AyuForm>()) {
            // Creating the window runs its load step, which loads the settings.
            ventana<AyuForm>(); // its load step sets the settings
            return;
        }
        // Settings forgotten while the window lives: its load step runs again. (While the window
        // is being created, its load step is still to come.)
        AyuForm &ayuda = ventana<AyuForm>();
        // Before the first load step ends the flag is false, so nothing runs twice.
        if (ayuda.sesionIniciada()) ayuda.IniciaSesion();
    });
    fijaAbreAyuda(MuestraAyuda);
}
