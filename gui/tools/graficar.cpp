#include "graficar.h"

#include "base/geometry.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "shared/boton_renglones.h"
#include "shared/dictionary.h"
#include "shared/printing.h"
#include "tools/grafico.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QKeyEvent>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QFontMetricsF>
#include <QPushButton>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

void LlenaEjeFilas(QCategoryAxis *eje, const EtiquetasDeFilas &etiquetas, qsizetype filas) {
    for (const QString &k : eje->categoriesLabels()) eje->remove(k);
    eje->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    eje->setStartValue(-0.5);
    // Axis labels are rich text: each line escaped, then the range's number in a comment.
    const int paso = std::max(1, etiquetas.paso);
    for (qsizetype j = 0; j < etiquetas.textos.size(); ++j) {
        QStringList lineas = etiquetas.textos[j].split('\n');
        for (QString &l : lineas) l = l.toHtmlEscaped();
        eje->append(lineas.join("<br>") + "<!--" + QString::number(j) + "-->",
                    std::min<qsizetype>((j + 1) * paso, filas) - 0.5);
    }
    eje->setRange(-0.5, std::max<qsizetype>(filas, 1) - 0.5);
    eje->setLabelsAngle(etiquetas.angulo);
}

QString EtiquetaDeEje(const QString &categoria) {
    QString t = categoria.left(categoria.lastIndexOf("<!--"));
    t.replace("<br>", "\n");
    t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    return t;
}

GraficoMS::GraficoMS(QWidget *padre) : QWidget(padre) {
    setObjectName("MSChart1");
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->setSpacing(0);
    vista_ = new QChartView(this);
    vista_->setRenderHint(QPainter::Antialiasing);
    caja->addWidget(vista_, 1);
    pie_ = new QLabel(this);
    pie_->setTextFormat(Qt::PlainText);
    pie_->setObjectName("Footnote");
    pie_->setAlignment(Qt::AlignCenter);
    pie_->setFont(fuenteSistema("Arial", 10, true));
    pie_->hide();
    caja->addWidget(pie_);
    nota_ = new QLabel(this);
    nota_->setTextFormat(Qt::PlainText);
    nota_->setObjectName("Nota");
    nota_->setWordWrap(true);
    nota_->setFont(fuenteSistema("Arial", 8, true));
    nota_->setContentsMargins(6, 2, 6, 2);
    nota_->hide();
    caja->addWidget(nota_);
    redibuja();
}

void GraficoMS::redibuja() {
    auto *g = new QChart;
    // The title is rich text to the chart: escaped, it shows as typed.
    g->setTitle(titulo.toHtmlEscaped());
    g->setAnimationOptions(QChart::NoAnimation);
    const bool tresD = tipo <= 7 && tipo % 2 == 0; // the even codes below 8 are the three-dimensional ones
    g->setDropShadowEnabled(tresD);
    // A series of the other types has no name: its legend would be a lone colour square.
    g->legend()->setVisible(false);
    ejeFilas_ = nullptr;

    const auto ejesFilas = [&](QAbstractSeries *s) {
        ejeFilas_ = new QCategoryAxis;
        QStringList etiquetas;
        for (const FilaGrafico &f : datos) etiquetas << f.etiqueta;
        // Until the plot has a width, each row its label, flat.
        dispuestas_ = DisponeEtiquetas(etiquetas, {}, 0, 0, 0);
        LlenaEjeFilas(ejeFilas_, dispuestas_, datos.size());
        auto *y = new QValueAxis;
        g->addAxis(ejeFilas_, Qt::AlignBottom);
        g->addAxis(y, Qt::AlignLeft);
        s->attachAxis(ejeFilas_);
        s->attachAxis(y);
        QList<double> valores;
        for (const FilaGrafico &f : datos)
            if (f.valor) valores << *f.valor;
        const RangoValores r = RangoDeValores(valores);
        y->setRange(r.minimo, r.maximo);
        y->applyNiceNumbers();
    };
    const QPen trazo(QColor(0, 0, 192), tresD ? 4 : 2);

    if (tipo == 0 || tipo == 1) {
        auto *conjunto = new QBarSet(QString());
        for (const FilaGrafico &f : datos) *conjunto << f.valor.value_or(0);
        if (tresD) conjunto->setBorderColor(QColor(0, 0, 96));
        auto *s = new QBarSeries;
        s->append(conjunto);
        g->addSeries(s);
        ejesFilas(s);
    } else if (tipo >= 2 && tipo <= 7) {
        auto *linea = new QLineSeries;
        linea->setPen(trazo);
        const bool escalones = tipo == 6 || tipo == 7, areas = tipo == 4 || tipo == 5;
        qsizetype conValor = 0;
        for (const FilaGrafico &f : datos) conValor += f.valor.has_value();
        for (int i = 0; i < datos.size(); ++i) {
            if (!datos[i].valor) continue;
            // A step, and the area of a lone value, span the row's range.
            if (escalones || (areas && conValor == 1)) {
                linea->append(i - 0.5, *datos[i].valor);
                linea->append(i + 0.5, *datos[i].valor);
            } else linea->append(i, *datos[i].valor);
        }
        if (areas) {
            // Filled down to 0, not to the bottom of the axis.
            auto *cero = new QLineSeries;
            for (const QPointF &p : linea->points()) cero->append(p.x(), 0);
            auto *area = new QAreaSeries(linea, cero);
            area->setPen(trazo);
            area->setBrush(QColor(96, 128, 255));
            g->addSeries(area);
            ejesFilas(area);
        } else {
            // A lone value has no line to draw: its point shows.
            if (linea->count() == 1 && !escalones) {
                linea->setPointsVisible(true);
                linea->setMarkerSize(tresD ? 12 : 9);
            }
            g->addSeries(linea);
            ejesFilas(linea);
        }
    } else if (tipo == 16) {
        auto *puntos = new QScatterSeries;
        for (int i = 0; i < datos.size(); ++i)
            if (datos[i].valor) puntos->append(i, *datos[i].valor);
        g->addSeries(puntos);
        ejesFilas(puntos);
    } else {
        auto *torta = new QPieSeries;
        QList<std::optional<double>> valores;
        for (const FilaGrafico &f : datos) valores << f.valor;
        // The legend draws its names as rich text: escaped, each shows as typed.
        for (qsizetype i : PorcionesDeTorta(valores)) torta->append(datos[i].etiqueta.toHtmlEscaped(), *datos[i].valor);
        // Labels outside, each beside its slice; the others are named by the legend or the note.
        for (QPieSlice *p : torta->slices()) p->setLabelPosition(QPieSlice::LabelOutside);
        torta->setLabelsVisible(false);
        g->addSeries(torta);
        // Colours that tell each slice from the ones beside it (the theme's are shades of one blue), set
        // once the chart's theme has dressed the series; a thin white line between slices.
        const QList<ColorRGB> colores = ColoresDeTorta(torta->count());
        for (qsizetype i = 0; i < torta->count(); ++i) {
            QPieSlice *p = torta->slices()[i];
            p->setColor(QColor(colores[i].r, colores[i].g, colores[i].b));
            p->setBorderColor(Qt::white);
        }
        QLegend *l = g->legend();
        l->setVisible(leyenda && torta->count() > 0);
        l->setAlignment(Qt::AlignRight);
        l->setShowToolTips(true);
        // As wide as its widest name needs, whichever names it holds, so that the plot (and the labels
        // beside the slices) does not change with them.
        const qreal ancho = l->effectiveSizeHint(Qt::PreferredSize).width();
        l->setMinimumWidth(ancho);
        l->setMaximumWidth(ancho);
    }
    nombres_ = {};
    altoNota_ = 0;
    nota_->setMinimumHeight(0);
    ponNota({});
    QChart *viejo = grafico_;
    grafico_ = g;
    vista_->setChart(g);
    delete viejo;
    connect(g, &QChart::plotAreaChanged, this, [this, g] {
        if (g == grafico_) ajustaEtiquetas();
    });
    ajustaEtiquetas();
    pie_->setText(pie);
    pie_->setVisible(!pie.isEmpty());
}

void GraficoMS::ajustaEtiquetas() {
    const QRectF plot = grafico_->plotArea();
    if (plot.width() <= 0 || plot.height() <= 0) return;
    if (ejeFilas_) {
        // Widths as the chart measures a label: with a pixel of margin either side, rounded up.
        const QFontMetricsF fm(ejeFilas_->labelsFont());
        const auto mide = [&fm](const QString &t) { return std::ceil(fm.horizontalAdvance(t)) + 2; };
        QStringList etiquetas;
        for (const FilaGrafico &f : datos) etiquetas << f.etiqueta;
        const EtiquetasDeFilas e =
            DisponeEtiquetas(etiquetas, mide, std::ceil(fm.height()) + 2, plot.width(), grafico_->size().height() / 4);
        if (e == dispuestas_) return;
        dispuestas_ = e;
        LlenaEjeFilas(ejeFilas_, e, datos.size());
        return;
    }
    for (QAbstractSeries *s : grafico_->series()) {
        auto *torta = qobject_cast<QPieSeries *>(s);
        if (!torta) continue;
        QList<std::optional<double>> valores;
        QStringList etiquetas;
        for (const FilaGrafico &f : datos) valores << f.valor, etiquetas << f.etiqueta;
        // Each label measured as it shows: the slice holds it escaped, and rich text shows runs of
        // blanks as one.
        const QList<qsizetype> filas = PorcionesDeTorta(valores);
        QList<double> anchos;
        double alto = 0;
        for (qsizetype i = 0; i < torta->count() && i < filas.size(); ++i) {
            const QFontMetricsF fm(torta->slices()[i]->labelFont());
            anchos << std::ceil(fm.horizontalAdvance(datos[filas[i]].etiqueta.simplified())) + 2;
            alto = std::max(alto, std::ceil(fm.height()) + 2);
        }
        // The legend's lines: its height over the height of one of its names as it draws them.
        QLegend *l = grafico_->legend();
        qsizetype lineas = 0;
        if (l->isVisible()) {
            const double altoNombre = AltoNombreDeLeyenda(l);
            lineas = altoNombre > 0 ? qsizetype(std::floor((l->geometry().height() - 2) / altoNombre)) : torta->count();
        }
        const NombresDeTorta n = NombraTorta(valores, anchos, alto, plot, lineas, torta->pieSize(),
                                             torta->slices().value(0) ? torta->slices()[0]->labelArmLengthFactor() : 0.15);
        const QList<QLegendMarker *> marcas = l->markers(torta);
        bool otraLeyenda = false;
        for (qsizetype i = 0; i < n.alLado.size() && i < torta->count(); ++i) {
            torta->slices()[i]->setLabelVisible(n.alLado[i]);
            if (i < marcas.size() && marcas[i]->isVisible() != n.enLeyenda[i]) {
                marcas[i]->setVisible(n.enLeyenda[i]);
                otraLeyenda = true;
            }
        }
        // The legend lays its names out again only when told: the shown ones close up.
        if (otraLeyenda && l->layout()) l->layout()->invalidate();
        if (n == nombres_) return;
        nombres_ = n;
        ponNota(NotaDeTorta(n, etiquetas, valores, [this](int k) { return texto(k); }));
    }
}

QString GraficoMS::texto(int numero) const {
    const auto *v = qobject_cast<const Ventana *>(window());
    return v ? v->texto(numero) : LeeDiccionario(numero, 1);
}

void GraficoMS::ponNota(const QString &deTorta) {
    QStringList partes;
    if (omitidas > 0)
        partes << NotaDeOmitidas(omitidas, datos.size(), [this](int k) { return texto(k); }, queOmitidas);
    if (!deTorta.isEmpty()) partes << deTorta;
    const QString nota = partes.join('\n');
    if (nota != nota_->text()) nota_->setText(nota);
    // The note says what this drawing leaves out, and only that; the room it takes only grows while
    // the size stays, so that a shorter note does not give the plot room that names more slices beside
    // it, which would shorten the note again: the layout cannot swing.
    if (!nota.isEmpty()) altoNota_ = std::max(altoNota_, nota_->heightForWidth(std::max(1, width())));
    nota_->setMinimumHeight(std::min(altoNota_, nota_->maximumHeight()));
    nota_->setVisible(altoNota_ > 0);
}

void GraficoMS::resizeEvent(QResizeEvent *e) {
    // A new size: the note's room is measured again.
    altoNota_ = 0;
    nota_->setMinimumHeight(0);
    // The chart keeps most of the height, however long the note.
    nota_->setMaximumHeight(std::max(1, e->size().height() / 4));
    QWidget::resizeEvent(e);
}

double AltoNombreDeLeyenda(const QLegend *leyenda) {
    // Each name is a text item in an item of the name's whole line (its colour square beside it).
    const QList<QGraphicsItem *> hijos = leyenda->childItems();
    std::vector<const QGraphicsItem *> pendientes(hijos.begin(), hijos.end());
    while (!pendientes.empty()) {
        const QGraphicsItem *i = pendientes.back();
        pendientes.pop_back();
        if (dynamic_cast<const QGraphicsTextItem *>(i) && i->parentItem() && i->parentItem() != leyenda)
            return i->parentItem()->boundingRect().height();
        for (const QGraphicsItem *h : i->childItems()) pendientes.push_back(h);
    }
    return 0;
}

namespace {
class MarcoPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter g(this);
        g.fillRect(rect(), QColor(0, 0, 192));
        g.fillRect(rect().adjusted(3, 3, -3, -3), QColor(192, 192, 192));
    }
};

QIcon iconoCalendario() {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.setBrush(Qt::white);
    g.drawRect(2, 3, 15, 15);
    g.fillRect(3, 4, 14, 4, QColor(192, 0, 0));
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c) g.fillRect(4 + c * 3, 9 + f * 3, 2, 2, Qt::darkGray);
    return QIcon(p);
}

// The chart as it shows, fitted to the page keeping its proportions, through the print dialog and the
// printer of the system's jobs.
bool imprimeEnImpresora(GraficoMS *grafico) {
    ImpresionEnCurso enCurso;
    if (enCurso.refusada()) return false;
    int copias = 1;
    nombraTrabajo(grafico->titulo.trimmed().isEmpty() ? grafico->window()->windowTitle() : grafico->titulo);
    if (!dialogoImprimir(copias)) return false;
    const QImage imagen = grafico->grab().toImage();
    Impresora &p = impresora();
    QSizeF tam = imagen.size();
    tam.scale(QSizeF(p.ScaleWidth(), p.ScaleHeight()), Qt::KeepAspectRatio);
    try {
        p.PaintPicture(imagen, 0, 0, tam.width(), tam.height());
    } catch (const ErrorImpresora &) {
        // No printer, or it refused the job: the operator was told.
    }
    terminaImpresion();
    return true;
}
} // namespace

Graficar::Graficar() {
    setObjectName("Graficar");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Graficos Diversos del Rozediz Pelmar");
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponTamanoTwips(this, 9840, 7335);

    Shape1 = new MarcoPanel(this);
    Shape1->setObjectName("Shape1");
    ponTwips(Shape1, 1095, 1395, 6720, 3855);
    const char *rotulos[3] = {"Nombre del Grafico", "Leyenda Horizontal", "Leyenda Vertical"};
    const double tops[3] = {2295, 2850, 3420};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(rotulos[i], this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        ponTransparente(Label1[i]);
        ponTwips(Label1[i], 1605, tops[i], 2445, 435);
    }
    QLineEdit **cajas[3] = {&Text1, &Text2, &Text3};
    const double topsCajas[3] = {2130, 2730, 3360};
    for (int i = 0; i < 3; ++i) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString("Text%1").arg(i + 1));
        t->setMaxLength(40);
        t->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
        ponTwips(t, 3915, topsCajas[i], 2745, 435);
        t->hide();
        *cajas[i] = t;
    }
    Command5 = botonComando(this, "Command5", "&Aprueba", 2565, 4410, 1590, 420);
    Command6 = botonComando(this, "Command6", "Ca&ncela", 5025, 4410, 1590, 420);
    Command5->hide();
    Command6->hide();

    MSChart1 = new GraficoMS(this);
    ponTwips(MSChart1, 120, 120, 9615, 6495);

    Command7 = botonComando(this, "Command7", "&Proyección", 720, 6720, 1455, 450);
    Command18 = botonComando(this, "Command18", {}, 2400, 6720, 450, 450);
    Command18->setIcon(iconoCalendario());
    Command4 = botonComando(this, "Command4", "Leyendas &On", 3120, 6750, 1455, 450);
    Command3 = botonComando(this, "Command3", "&Tipo Gráfico", 4800, 6750, 1455, 450);
    Command1 = botonComando(this, "Command1", "&Imprimir", 6480, 6750, 1455, 450);
    Command2 = botonComando(this, "Command2", "&Continuar", 8115, 6750, 1455, 450);

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    for (QWidget *w : std::initializer_list<QWidget *>{MSChart1, Command18, Command1, Command2, Command3, Command4,
                                                       Command7})
        diseno_.insert(w, twips(w));
    letraDiseno_ = Command1->font().pointSizeF();
}

void Graficar::carga() {
    const QRectF r = twips(this);
    AltoPrevio = r.height();
    AnchoPrevio = r.width();
    centraVentana(this);
    ponFondo(this, QColor(180, 180, 180)); // the active border colour of the desktop scheme
    // The calendar picture button has no hover label: screen readers name it by what it opens.
    Command18->setAccessibleName(Idioma == 2 ? "Calendar" : "Calendario");
}

void Graficar::activa() {
    try {
        TipoGrafico = LeeTipoGrafico();
    } catch (const ErrorSistema &) {
        // the file cannot be reached: the chart keeps its type
    }
    MSChart1->tipo = TiposGrafico[TipoGrafico];
    MSChart1->redibuja();
}

bool Graficar::teclaPrevia(QKeyEvent *k) {
    if (!tecladoPrevio_) {
        // The panel's boxes take the keys; Esc there closes nothing.
        return k->key() == Qt::Key_Escape;
    }
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Q && mods == Qt::ControlModifier)) {
        Command2_Click();
        return true;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = k->text().toLower();
    if (t == "c") Command2_Click();
    else if (t == "i") Command1_Click();
    else if (t == "p" || t == "b") Command3_Click();
    else if (t == "o") Command4_Click();
    else return false;
    return true;
}

void Graficar::Command3_Click() {
    TipoGrafico = SiguienteTipoGrafico(TipoGrafico);
    try {
        GrabaTipoGrafico(TipoGrafico);
    } catch (const ErrorSistema &) {
    }
    activa();
}

void Graficar::Command4_Click() {
    if (ModoLeyendas == 0) {
        MSChart1->hide();
        for (QWidget *w : {(QWidget *)Text1, (QWidget *)Text2, (QWidget *)Text3, (QWidget *)Command5, (QWidget *)Command6})
            w->show();
        teclasPrimero(false);
        Command4->setText("Leyendas &Off");
        ModoLeyendas = 1;
        Text1->setFocus();
    } else cierraPanel();
}

void Graficar::cierraPanel() {
    for (QWidget *w : {(QWidget *)Text1, (QWidget *)Text2, (QWidget *)Text3, (QWidget *)Command5, (QWidget *)Command6})
        w->hide();
    MSChart1->show();
    teclasPrimero(true);
    Command4->setText("Leyendas &On");
    ModoLeyendas = 0;
}

void Graficar::Command6_Click() { cierraPanel(); }

void Graficar::Command5_Click() {
    MSChart1->titulo = Text1->text();
    MSChart1->pie = Text2->text();
    cierraPanel();
    activa(); // draws the chart with its new texts
}

void Graficar::Command1_Click() {
    bool sigue = false;
    try {
        sigue = imprime ? imprime(MSChart1) : imprimeEnImpresora(MSChart1);
    } catch (const ErrorSistema &) {
        sigue = true; // any failure but the cancel is passed over
    }
    if (!sigue) return;
    MSChart1->imprime = 1;
    hide();
}

void Graficar::Command18_Click() { EligeDia(std::nullopt, QString("Esc para salir")); }

void Graficar::Command2_Click() { hide(); }

void Graficar::resizeEvent(QResizeEvent *e) {
    VentanaDialogo::resizeEvent(e);
    distribuye();
}

void Graficar::showEvent(QShowEvent *e) {
    VentanaDialogo::showEvent(e);
    distribuye();
}

// Each control from its design place in proportion to the window's size, whatever sizes it had before:
// a window that maximises while it maps, or resizes twice before it is drawn, ends laid out for the size
// it has.
void Graficar::distribuye() {
    if (isMinimized() || diseno_.isEmpty() || width() <= 0 || height() <= 0) return;
    const double ancho = width() * TwipsPorPixel, alto = height() * TwipsPorPixel;
    const double rw = ancho / DisenoAncho, rh = alto / DisenoAlto;
    for (auto it = diseno_.cbegin(); it != diseno_.cend(); ++it) {
        QWidget *w = it.key();
        const QRectF r = it.value();
        const bool tamano = w != Command18; // the calendar button only moves
        const QRectF n(r.left() * rw, r.top() * rh, tamano ? r.width() * rw : r.width(),
                       tamano ? r.height() * rh : r.height());
        if (twips(w) != n || w->geometry() != QRect(aPixeles(n.left()), aPixeles(n.top()), aPixeles(n.width()),
                                                      aPixeles(n.height())))
            ponTwips(w, n);
    }
    QFont f = Command1->font();
    f.setPointSizeF(qMax(1.0, letraDiseno_ * rh));
    for (QPushButton *b : {Command1, Command2, Command3, Command4, Command7})
        if (b->font() != f) b->setFont(f);
    AnchoPrevio = ancho;
    AltoPrevio = alto;
}

void MuestraGrafico(const QList<FilaGrafico> &filas, const std::optional<QString> &titulo,
                    const std::optional<bool> &leyenda, qsizetype omitidas, Omitidos que) {
    Graficar &g = ventana<Graficar>();
    g.MSChart1->datos = filas;
    g.MSChart1->omitidas = omitidas;
    g.MSChart1->queOmitidas = que;
    if (titulo) g.MSChart1->titulo = *titulo;
    if (leyenda) g.MSChart1->leyenda = *leyenda;
    g.MSChart1->redibuja();
    g.setWindowState(g.windowState() | Qt::WindowMaximized);
    g.muestraModal();
}
