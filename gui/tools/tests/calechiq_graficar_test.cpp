// The day picker and the chart viewer, shown modally and driven as an operator does.
#include "herramientas_support.h"
#include "platform/clock.h"
#include "shared/servicios.h"
#include "shared/settings.h"
#include "tools/calechiq.h"
#include "tools/graficar.h"
#include "tools/grafico.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <QChart>
#include <QLineEdit>
#include <QLineSeries>
#include <QAreaSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QLegendMarker>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Runs 'accion' on the modal window the next modal call shows; a window left open is hidden.
void alMostrarse(std::function<void(QWidget *)> accion) {
    QTimer::singleShot(0, [accion] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window is shown";
            return;
        }
        accion(w);
        if (w->isVisible()) w->hide();
    });
}

class PruebaCalendario : public PruebaHerramientas {
protected:
    void SetUp() override {
        PruebaHerramientas::SetUp();
        const QDateTime t(QDate(2024, 3, 15), QTime(10, 0));
        Reloj::fija([t] { return t; });
    }
    static QList<int> celdasVisibles(CaleChiq &c) {
        QList<int> v;
        for (int i = 0; i < 42; ++i)
            if (!c.Label3[i]->isHidden()) v << i;
        return v;
    }
    static EtiquetaClic *celdaDelDia(CaleChiq &c, int dia) {
        for (int i = 0; i < 42; ++i)
            if (!c.Label3[i]->isHidden() && c.Label3[i]->text().trimmed().toInt() == dia) return c.Label3[i];
        return nullptr;
    }
};
} // namespace

TEST_F(PruebaCalendario, EnIngles) {
    Ventanas::descartaTodas();
    reiniciaAjustes();
    float ingles = 2;
    raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&ingles), 4));
    alMostrarse([](QWidget *w) {
        auto &c = *qobject_cast<CaleChiq *>(w);
        EXPECT_EQ(c.Label1->text(), "March 2024");
        EXPECT_EQ(c.Label3[42]->text(), "Sun");
        c.Command1[1]->click();
        EXPECT_EQ(c.Label1->text(), "April 2024");
    });
    EligeDia();
    Ventanas::descartaTodas();
    reiniciaAjustes();
}

TEST_F(PruebaCalendario, PrimeraVezMuestraHoy) {
    alMostrarse([](QWidget *w) {
        auto &c = *qobject_cast<CaleChiq *>(w);
        EXPECT_EQ(c.Label1->text(), "Marzo de 2024");
        EXPECT_TRUE(c.Label4->isHidden());
        EXPECT_EQ(fondo(celdaDelDia(c, 15)), CaleChiq::ColorHoy);
        EXPECT_EQ(fondo(celdaDelDia(c, 14)), CaleChiq::ColorDia);
        EXPECT_EQ(c.Label3[42]->text(), "Dom");
        EXPECT_EQ(c.Label3[48]->text(), "Sáb");
        // 1 March 2024 is a Friday: cell 5.
        EXPECT_EQ(celdasVisibles(c).first(), 5);
        EXPECT_EQ(celdaDelDia(c, 1)->text(), " 1");
        QTest::mouseClick(celdaDelDia(c, 5), Qt::LeftButton);
    });
    EXPECT_EQ(EligeDia(), "05/03/24");
    EXPECT_EQ(ventana<CaleChiq>().windowTitle(), texto(2064));
}

TEST_F(PruebaCalendario, FechaDadaMarcadaYDevuelta) {
    struct Caso {
        const char *dada;
        const char *titulo;
        int dias;
        int marcado; // 0: none
        const char *clic;
    } casos[] = {
        {"29/02/24", "Febrero de 2024", 29, 29, "29/02/24"},
        {"15/06/95", "Junio de 1995", 30, 15, "01/06/95"},
        {"10/10/90", "Octubre de 2090", 31, 10, "31/10/90"},
        {"31/04/24", "Abril de 2024", 30, 0, "30/04/24"}, // a day the month does not have: no mark
        {"15/03/24", "Marzo de 2024", 31, 15, "15/03/24"}, // today given: marked, not orange
    };
    for (const Caso &k : casos) {
        alMostrarse([&](QWidget *w) {
            auto &c = *qobject_cast<CaleChiq *>(w);
            EXPECT_EQ(c.Label1->text(), k.titulo) << k.dada;
            EXPECT_EQ(celdasVisibles(c).size(), k.dias) << k.dada;
            for (int i : celdasVisibles(c)) {
                const int dia = c.Label3[i]->text().trimmed().toInt();
                if (dia == k.marcado) EXPECT_EQ(fondo(c.Label3[i]), CaleChiq::ColorDado) << k.dada;
                else EXPECT_NE(fondo(c.Label3[i]), CaleChiq::ColorDado) << k.dada;
            }
            EXPECT_EQ(c.Label4->isHidden(), QString(k.titulo) == "Marzo de 2024") << k.dada;
            QTest::mouseClick(celdaDelDia(c, QString(k.clic).left(2).toInt()), Qt::LeftButton);
        });
        EXPECT_EQ(EligeDia(QString(k.dada)), k.clic);
    }
}

TEST_F(PruebaCalendario, NavegacionCancelYFechasQueNoSonFechas) {
    // An input that is no date counts as none: the month last shown stays.
    alMostrarse([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EligeDia(QString("15/06/95"));
    for (const char *mala : {"15/13/95", "ab/cd/ef", "1/1/2024"}) {
        alMostrarse([mala](QWidget *w) {
            auto &c = *qobject_cast<CaleChiq *>(w);
            EXPECT_EQ(c.Label1->text(), "Junio de 1995") << mala;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(EligeDia(QString(mala)), "") << mala;
    }
    // The month buttons keep the year within 1990 to 2050 and take the mark away.
    alMostrarse([](QWidget *w) {
        auto &c = *qobject_cast<CaleChiq *>(w);
        EXPECT_EQ(fondo(celdaDelDia(c, 2)), CaleChiq::ColorDado);
        c.Command1[0]->click();
        EXPECT_EQ(c.Label1->text(), "Diciembre de 1990");
        c.Command1[1]->click();
        EXPECT_EQ(c.Label1->text(), "Enero de 1991");
        EXPECT_NE(fondo(celdaDelDia(c, 2)), CaleChiq::ColorDado);
        c.MesMostrado = 1;
        c.AnioMostrado = 1990;
        c.Command1[0]->click(); // from January 1990 back to December of the same year
        EXPECT_EQ(c.Label1->text(), "Diciembre de 1990");
        c.Command1[1]->click();
        EXPECT_NE(fondo(celdaDelDia(c, 2)), CaleChiq::ColorDado);
        QTest::mouseClick(c.Label4, Qt::LeftButton); // today
        EXPECT_EQ(c.Label1->text(), "Marzo de 2024");
        EXPECT_TRUE(c.Label4->isHidden());
        QTest::mouseClick(c.Label3[44], Qt::LeftButton); // a weekday head cancels
    });
    EXPECT_EQ(EligeDia(QString("02/01/91"), QString("Esc para salir")), "");
    EXPECT_EQ(ventana<CaleChiq>().windowTitle(), "Esc para salir");
    alMostrarse([](QWidget *w) {
        auto &c = *qobject_cast<CaleChiq *>(w);
        c.MesMostrado = 12;
        c.AnioMostrado = 2050;
        c.Command1[1]->click();
        EXPECT_EQ(c.Label1->text(), "Enero de 2050");
        QTest::mouseClick(celdaDelDia(c, 31), Qt::LeftButton);
    });
    EXPECT_EQ(EligeDia(), "31/01/50");
}

namespace {
class PruebaGrafico : public PruebaHerramientas {
protected:
    // The windows opened from now on speak this language.
    void ponIdioma(int idioma) {
        Ventanas::descartaTodas();
        reiniciaAjustes();
        const float v = float(idioma);
        raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&v), 4));
    }
    QList<FilaGrafico> filas = {{"Ene", 10}, {"Feb", 25.5}, {"Mar", 7}, {"", std::nullopt}};
    float tipoGuardado() {
        const QByteArray b = raiz.lee("c/kev/tipograf.dat");
        float v = 0;
        if (b.size() >= 4) std::memcpy(&v, b.constData(), 4);
        return v;
    }
};
} // namespace

TEST_F(PruebaGrafico, FilasDeUnaColumnaYTiposDeGrafico) {
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        EXPECT_TRUE(g.isMaximized());
        EXPECT_EQ(g.windowTitle(), "Graficos Diversos del Rozediz Pelmar");
        // First chart ever: three-dimensional lines, and the file holds 3.
        EXPECT_EQ(g.TipoGrafico, 3);
        EXPECT_EQ(tipoGuardado(), 3);
        QChart *c = g.MSChart1->grafico();
        ASSERT_EQ(c->series().size(), 1);
        auto *linea = qobject_cast<QLineSeries *>(c->series()[0]);
        ASSERT_TRUE(linea);
        EXPECT_EQ(linea->points(), QList<QPointF>({{0, 10}, {1, 25.5}, {2, 7}}));
        auto *x = qobject_cast<QCategoryAxis *>(c->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(x);
        QStringList etiquetas;
        for (const QString &k : x->categoriesLabels()) etiquetas << EtiquetaDeEje(k);
        EXPECT_EQ(etiquetas, QStringList({"Ene", "Feb", "Mar", ""}));
        EXPECT_EQ(c->title(), "Consumos");
        EXPECT_FALSE(c->legend()->isVisible());

        // Next type by its button and by the keys p and b; from 10 back to 1, bars.
        g.Command3->click();
        EXPECT_EQ(tipoGuardado(), 4);
        QTest::keyClick(g.Command2, Qt::Key_P);
        QTest::keyClick(g.Command2, Qt::Key_B);
        EXPECT_EQ(g.TipoGrafico, 6);
        EXPECT_EQ(g.MSChart1->tipo, 5);
        for (int i = 0; i < 4; ++i) g.Command3->click();
        EXPECT_EQ(g.MSChart1->tipo, 14);
        EXPECT_TRUE(qobject_cast<QPieSeries *>(g.MSChart1->grafico()->series()[0]));
        g.Command3->click();
        EXPECT_EQ(g.TipoGrafico, 1);
        EXPECT_EQ(tipoGuardado(), 1);
        auto *barras = qobject_cast<QBarSeries *>(g.MSChart1->grafico()->series()[0]);
        ASSERT_TRUE(barras);
        EXPECT_EQ(barras->barSets()[0]->count(), 4); // the empty row is accepted
        g.Command7->click(); // "Proyección" does nothing
        EXPECT_TRUE(g.isVisible());
        QTest::keyClick(g.Command2, Qt::Key_C);
        EXPECT_FALSE(g.isVisible());
    });
    MuestraGrafico(filas, QString("Consumos"), false);

    // A type out of range in the file becomes the default and is written back.
    raiz.escribe("c/kev/tipograf.dat", QByteArray("\x00\x00\x40\x41", 4)); // 12
    alMostrarse([&](QWidget *w) {
        EXPECT_EQ(qobject_cast<Graficar *>(w)->TipoGrafico, 3);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    MuestraGrafico(filas);
    EXPECT_EQ(tipoGuardado(), 3);
}

namespace {
// The chart shown at a size, once its layout has settled: the labels fitted to the plot lay it out again.
void muestraAsentado(GraficoMS &g, QSize tamano) {
    g.resize(tamano);
    g.show();
    QRectF antes;
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        const QRectF ahora = g.grafico()->plotArea();
        if (!ahora.isEmpty() && ahora == antes) break;
        antes = ahora;
    }
}

// What the chart draws in text: each visible text item's plain text and place.
struct TextoDibujado {
    QString texto;
    QRectF lugar;
    bool enLeyenda;
};
QList<TextoDibujado> textosDibujados(GraficoMS &g) {
    QList<TextoDibujado> r;
    for (QGraphicsItem *i : g.grafico()->scene()->items())
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->isVisible() && !t->toPlainText().isEmpty())
            r.push_back({t->toPlainText().replace(QChar::LineSeparator, '\n'), t->sceneBoundingRect(),
                         g.grafico()->legend()->isAncestorOf(t)});
    return r;
}

QList<FilaGrafico> filasDePrueba(int n) {
    const QStringList articulos = {"AGUA MINERAL", "VINO TINTO", "SUITE PRESIDENCIAL", "CAFE", "FLAN CASERO",
                                   "MEDIALUNAS", "CERVEZA"};
    QList<FilaGrafico> filas;
    for (int i = 0; i < n; ++i) {
        const QString etiqueta = n <= articulos.size() ? articulos[i] : QString("producto %1").arg(i + 1, 3, 10, QChar('0'));
        filas.push_back({etiqueta, i % 4 == 1 ? -15.0 * i : 200.0 / (i + 1)});
    }
    return filas;
}
} // namespace

// Every row keeps its own label under its own value, in every chart type: an empty label, labels that
// repeat, 31 rows. The axis holds one range per row, centred on the row's index, where the row's point
// or bar stands; the pie keeps one slice per positive row, in order, each with its label.
TEST_F(PruebaGrafico, CadaFilaConSuEtiquetaBajoSuValor) {
    QList<FilaGrafico> treintaYUna;
    for (int i = 0; i < 31; ++i) treintaYUna.push_back({i % 3 == 0 ? QString() : QString::number(i % 4), 100 - i});
    struct Caso {
        const char *nombre;
        QList<FilaGrafico> filas;
    } casos[] = {
        {"celda vacía", {{"999", 999}, {QString(), 10}, {"10", 10}, {"20", 20}}},
        {"etiquetas iguales", {{"agua", 5}, {"vino", 5}, {"agua", 3}, {"a<b & c", 7}, {"vino", 1}}},
        {"vacía sin valor", {{"Ene", 10}, {"", std::nullopt}, {"Ene", 2}}},
        {"31 filas", treintaYUna},
    };
    GraficoMS g(nullptr);
    for (const Caso &k : casos) {
        g.datos = k.filas;
        for (int tipo : TiposGrafico) {
            if (tipo < 0) continue;
            SCOPED_TRACE(std::string(k.nombre) + ", tipo " + std::to_string(tipo));
            g.tipo = tipo;
            g.redibuja();
            muestraAsentado(g, {1260, 870}); // room for every label
            QChart *c = g.grafico();
            ASSERT_EQ(c->series().size(), 1);
            if (auto *torta = qobject_cast<QPieSeries *>(c->series()[0])) {
                QStringList esperadas, vistas;
                for (const FilaGrafico &f : k.filas)
                    if (f.valor && *f.valor > 0) esperadas << f.etiqueta;
                // The chart reads a slice's label as markup: it holds the label escaped.
                for (const QPieSlice *s : torta->slices()) vistas << s->label();
                for (QString &e : esperadas) e = e.toHtmlEscaped();
                EXPECT_EQ(vistas, esperadas);
                continue;
            }
            auto *x = qobject_cast<QCategoryAxis *>(c->axes(Qt::Horizontal).value(0));
            ASSERT_TRUE(x);
            const QStringList claves = x->categoriesLabels();
            ASSERT_EQ(claves.size(), k.filas.size());
            EXPECT_DOUBLE_EQ(x->min(), -0.5);
            EXPECT_DOUBLE_EQ(x->max(), k.filas.size() - 0.5);
            for (int i = 0; i < k.filas.size(); ++i) {
                EXPECT_EQ(EtiquetaDeEje(claves[i]), k.filas[i].etiqueta) << i;
                EXPECT_DOUBLE_EQ(x->startValue(claves[i]), i - 0.5) << i;
                EXPECT_DOUBLE_EQ(x->endValue(claves[i]), i + 0.5) << i;
            }
            // Where each value stands: row i at i.
            QList<QPointF> puntos;
            if (auto *b = qobject_cast<QBarSeries *>(c->series()[0])) {
                ASSERT_EQ(b->barSets()[0]->count(), k.filas.size());
                for (int i = 0; i < k.filas.size(); ++i)
                    EXPECT_EQ(b->barSets()[0]->at(i), k.filas[i].valor.value_or(0)) << i;
                continue;
            }
            if (auto *a = qobject_cast<QAreaSeries *>(c->series()[0])) puntos = a->upperSeries()->points();
            else puntos = qobject_cast<QXYSeries *>(c->series()[0])->points();
            // A step spans its row's range: its two ends stand half a row either side of the index.
            const int paso = tipo == 6 || tipo == 7 ? 2 : 1;
            ASSERT_EQ(puntos.size() % paso, 0);
            for (qsizetype j = 0; j < puntos.size(); j += paso) {
                const double medio = (puntos[j].x() + puntos[j + paso - 1].x()) / 2;
                const int i = int(std::lround(medio));
                ASSERT_TRUE(i >= 0 && i < k.filas.size()) << medio;
                EXPECT_DOUBLE_EQ(medio, i);
                EXPECT_EQ(puntos[j].y(), k.filas[i].valor.value_or(-1)) << i;
            }
        }
    }
}

// Room above the greatest value (and below the least, when it is negative): a line of equal values is
// not drawn on the plot's border.
TEST_F(PruebaGrafico, LugarSobreElMayorValor) {
    struct Caso {
        QList<FilaGrafico> filas;
        double menor, mayor;
    } casos[] = {
        {{{"a", 5}, {"b", 5}, {"c", 5}}, 5, 5},
        {{{"a", 0.3}, {"b", 0.3}}, 0.3, 0.3},
        {{{"a", -3}, {"b", -3}}, -3, -3},
        {{{"a", 10}, {"b", 25.5}, {"c", -7}}, -7, 25.5},
        {{{"a", 100}, {"b", 100}}, 100, 100},
    };
    GraficoMS g(nullptr);
    for (const Caso &k : casos) {
        g.datos = k.filas;
        for (int tipo : {0, 1, 2, 3, 4, 5, 6, 7, 16}) {
            g.tipo = tipo;
            g.redibuja();
            auto *y = qobject_cast<QValueAxis *>(g.grafico()->axes(Qt::Vertical).value(0));
            ASSERT_TRUE(y) << tipo;
            EXPECT_GT(y->max(), k.mayor) << tipo << " " << k.mayor;
            EXPECT_GE(y->max(), 0) << tipo;
            EXPECT_LE(y->min(), std::min(0.0, k.menor)) << tipo;
            if (k.menor < 0) {
                EXPECT_LT(y->min(), k.menor) << tipo;
            }
        }
    }
}

// In every type, with one row, a few and many, at the size of the chart on a small screen and a large
// one: each label the axis shows is drawn whole, under its own row, turned when flat it does not fit;
// the legend shows only for the pie, with the rows' labels; a lone value shows; areas fill to zero.
TEST_F(PruebaGrafico, EtiquetasLeyendaYUnaFila) {
    struct Caso {
        int filas;
        QSize tamano;
        int anguloMinimo, anguloMaximo; // what the labels may be turned by
    } casos[] = {
        {1, {780, 470}, 0, 0},       {7, {780, 470}, -90, 0},     {7, {1260, 870}, -45, 0},
        {31, {780, 470}, -90, -90},  {31, {1260, 870}, -90, -90}, {120, {780, 470}, -90, -90},
    };
    for (const Caso &k : casos) {
        const QList<FilaGrafico> filas = filasDePrueba(k.filas);
        for (bool leyenda : {true, false}) {
            for (int posicion = 1; posicion <= CantTiposGrafico; ++posicion) {
                const int tipo = TiposGrafico[posicion];
                SCOPED_TRACE(QString("%1 filas, %2x%3, tipo %4, leyenda %5")
                                 .arg(k.filas)
                                 .arg(k.tamano.width())
                                 .arg(k.tamano.height())
                                 .arg(tipo)
                                 .arg(leyenda)
                                 .toStdString());
                GraficoMS g(nullptr);
                g.datos = filas;
                g.leyenda = leyenda;
                g.tipo = tipo;
                g.redibuja();
                muestraAsentado(g, k.tamano);
                QChart *c = g.grafico();
                const QList<TextoDibujado> dibujados = textosDibujados(g);
                // Nothing the chart draws is cut by it ("..." at the end).
                for (const TextoDibujado &t : dibujados) EXPECT_FALSE(t.texto.endsWith("...")) << t.texto.toStdString();

                if (auto *torta = qobject_cast<QPieSeries *>(c->series().value(0))) {
                    QStringList positivas, marcas, rebanadas;
                    for (const FilaGrafico &f : filas)
                        if (*f.valor > 0) positivas << f.etiqueta;
                    for (const QPieSlice *p : torta->slices()) rebanadas << p->label();
                    EXPECT_EQ(rebanadas, positivas);
                    EXPECT_EQ(c->legend()->isVisible(), leyenda);
                    EXPECT_EQ(c->legend()->alignment(), Qt::AlignRight);
                    for (const QLegendMarker *m : c->legend()->markers()) marcas << m->label();
                    EXPECT_EQ(marcas, positivas);
                    // The slices' labels drawn clear of each other; the largest slice's always.
                    QList<QRectF> puestos;
                    for (const QPieSlice *p : torta->slices()) {
                        if (!p->isLabelVisible()) continue;
                        for (const TextoDibujado &t : dibujados)
                            if (!t.enLeyenda && t.texto == p->label()) puestos << t.lugar.adjusted(1, 1, -1, -1);
                    }
                    for (qsizetype i = 0; i < puestos.size(); ++i)
                        for (qsizetype j = i + 1; j < puestos.size(); ++j) EXPECT_FALSE(puestos[i].intersects(puestos[j]));
                    EXPECT_TRUE(torta->slices()[0]->isLabelVisible());
                    continue;
                }
                EXPECT_FALSE(c->legend()->isVisible());
                auto *x = qobject_cast<QCategoryAxis *>(c->axes(Qt::Horizontal).value(0));
                ASSERT_TRUE(x);
                const EtiquetasDeFilas &e = g.etiquetasDispuestas();
                EXPECT_EQ(x->labelsAngle(), e.angulo);
                EXPECT_GE(e.angulo, k.anguloMinimo);
                EXPECT_LE(e.angulo, k.anguloMaximo);
                // Each range centred on a row, showing that row's label; what shows is drawn whole.
                const QStringList claves = x->categoriesLabels();
                EXPECT_EQ(claves.size(), (k.filas + e.paso - 1) / e.paso);
                int mostradas = 0;
                for (const QString &clave : claves) {
                    const double medio = (x->startValue(clave) + x->endValue(clave)) / 2;
                    const QString texto = EtiquetaDeEje(clave);
                    if (texto.isEmpty()) continue;
                    ASSERT_EQ(medio, std::round(medio)) << clave.toStdString();
                    const QString propia = filas[int(medio)].etiqueta;
                    QString entera = texto;
                    entera.replace('\n', ' ');
                    if (entera.endsWith(QStringLiteral("…"))) EXPECT_TRUE(propia.startsWith(entera.chopped(1)));
                    else EXPECT_EQ(entera, propia);
                    ++mostradas;
                    EXPECT_TRUE(std::any_of(dibujados.begin(), dibujados.end(),
                                            [&](const TextoDibujado &t) { return t.texto == texto; }))
                        << texto.toStdString();
                }
                EXPECT_GE(mostradas, std::min(k.filas, 10)); // even of many rows a good part shows

                // One value shows: a line's point and its value; an area and a step span the row.
                QList<QPointF> puntos;
                if (auto *a = qobject_cast<QAreaSeries *>(c->series()[0])) {
                    puntos = a->upperSeries()->points();
                    ASSERT_TRUE(a->lowerSeries());
                    QList<QPointF> cero;
                    for (const QPointF &p : puntos) cero << QPointF(p.x(), 0);
                    EXPECT_EQ(a->lowerSeries()->points(), cero); // filled to 0
                } else if (auto *l = qobject_cast<QLineSeries *>(c->series()[0]); l && !qobject_cast<QScatterSeries *>(l)) {
                    puntos = l->points();
                    if (puntos.size() == 1) {
                        EXPECT_TRUE(l->pointsVisible());
                    }
                }
                if (k.filas == 1 && (tipo >= 4 && tipo <= 7)) {
                    EXPECT_EQ(puntos, QList<QPointF>({{-0.5, filas[0].valor.value()}, {0.5, filas[0].valor.value()}}));
                }
            }
        }
    }
}

TEST_F(PruebaGrafico, PanelDeLeyendasEImpresion) {
    int impresiones = 0;
    bool confirma = false;
    Graficar::imprime = [&](GraficoMS *) {
        ++impresiones;
        return confirma;
    };
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        QTest::keyClick(g.Command2, Qt::Key_O);
        EXPECT_EQ(g.ModoLeyendas, 1);
        EXPECT_TRUE(g.MSChart1->isHidden());
        EXPECT_EQ(g.Command4->text(), "Leyendas &Off");
        // Keys go into the boxes: Esc, c and i close and print nothing.
        QTest::keyClicks(g.Text1, "Ventas cic");
        QTest::keyClick(g.Text1, Qt::Key_Escape);
        EXPECT_TRUE(g.isVisible());
        EXPECT_EQ(impresiones, 0);
        QTest::keyClicks(g.Text2, "Meses");
        QTest::keyClicks(g.Text3, "Pesos");
        g.Command5->click();
        EXPECT_EQ(g.ModoLeyendas, 0);
        EXPECT_FALSE(g.MSChart1->isHidden());
        EXPECT_EQ(g.MSChart1->grafico()->title(), "Ventas cic");
        EXPECT_EQ(g.MSChart1->etiquetaPie()->text(), "Meses");
        EXPECT_EQ(g.Command4->text(), "Leyendas &On");

        // Print: cancelled stays open; confirmed sets the print property and hides.
        QTest::keyClick(g.Command2, Qt::Key_I);
        EXPECT_EQ(impresiones, 1);
        EXPECT_TRUE(g.isVisible());
        confirma = true;
        g.Command1->click();
        EXPECT_EQ(g.MSChart1->imprime, 1);
        EXPECT_FALSE(g.isVisible());
    });
    MuestraGrafico(filas);
    // The panel open at closing opens again open; the boxes keep their texts.
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        g.Command4->click();
        EXPECT_EQ(g.Text3->text(), "Pesos");
        EXPECT_EQ(g.ModoLeyendas, 1);
        g.Command2->click();
    });
    MuestraGrafico(filas);
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        EXPECT_EQ(g.ModoLeyendas, 1);
        g.Text1->clear();
        g.Text2->clear();
        g.Command5->click(); // empty boxes: empty title and footnote
        EXPECT_EQ(g.MSChart1->grafico()->title(), "");
        EXPECT_TRUE(g.MSChart1->etiquetaPie()->isHidden());
        g.Command2->click();
    });
    MuestraGrafico(filas);
    Graficar::imprime = {};
}

TEST_F(PruebaGrafico, CambioDeTamanoYCalendario) {
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        g.setWindowState(Qt::WindowNoState);
        g.resize(656, 489); // back to its design size
        QApplication::processEvents();
        const QRectF grafico = twips(g.MSChart1), boton = twips(g.Command1), calendario = twips(g.Command18);
        const double fuente = g.Command1->font().pointSizeF();
        g.resize(328, 489);
        QApplication::processEvents();
        EXPECT_NEAR(twips(g.MSChart1).width(), grafico.width() / 2, 20);
        EXPECT_NEAR(twips(g.Command1).left(), boton.left() / 2, 20);
        EXPECT_NEAR(twips(g.Command1).width(), boton.width() / 2, 20);
        EXPECT_NEAR(twips(g.Command18).width(), calendario.width(), 1); // the calendar button only moves
        EXPECT_NEAR(twips(g.Command18).left(), calendario.left() / 2, 20);
        g.resize(328, 245);
        QApplication::processEvents();
        EXPECT_NEAR(g.Command1->font().pointSizeF(), fuente / 2, 0.3);
        EXPECT_NEAR(g.Command3->font().pointSizeF(), fuente / 2, 0.3);

        // The calendar button opens the day picker with its caption, and a clicked day stays.
        alMostrarse([](QWidget *d) {
            auto &c = *qobject_cast<CaleChiq *>(d);
            EXPECT_EQ(c.windowTitle(), "Esc para salir");
            c.Command1[1]->click();
            QTest::mouseClick(c.Label3[20], Qt::LeftButton);
        });
        g.Command18->click();
        const QString elegido = ventana<CaleChiq>().Tag;
        EXPECT_EQ(elegido.size(), 8);
        alMostrarse([&](QWidget *d) {
            auto &c = *qobject_cast<CaleChiq *>(d);
            EXPECT_EQ(c.MesMostrado, elegido.mid(3, 2).toInt());
            EXPECT_TRUE(c.MarcaDia);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        g.Command18->click();
        g.Command2->click();
    });
    MuestraGrafico(filas);
}

// The chart and its buttons are laid out for the window's size at every opening and after every change
// of size, however the changes come (while hidden, twice before a paint, maximised as it maps).
TEST_F(PruebaGrafico, SeDistribuyeEnCadaAperturaYCambio) {
    const auto distribuida = [](Graficar &g, const char *paso) {
        SCOPED_TRACE(paso);
        const double rw = g.width() * TwipsPorPixel / Graficar::DisenoAncho;
        const double rh = g.height() * TwipsPorPixel / Graficar::DisenoAlto;
        const QRect grafico(aPixeles(120 * rw), aPixeles(120 * rh), aPixeles(9615 * rw), aPixeles(6495 * rh));
        EXPECT_EQ(g.MSChart1->geometry(), grafico);
        EXPECT_EQ(g.Command2->geometry(),
                  QRect(aPixeles(8115 * rw), aPixeles(6750 * rh), aPixeles(1455 * rw), aPixeles(450 * rh)));
        EXPECT_EQ(g.Command18->size(), QSize(aPixeles(450), aPixeles(450)));
        EXPECT_EQ(g.Command18->pos(), QPoint(aPixeles(2400 * rw), aPixeles(6720 * rh)));
        // The last button ends inside the window.
        EXPECT_LE(g.Command2->geometry().right(), g.width());
        EXPECT_LE(g.Command2->geometry().bottom(), g.height());
    };
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        alMostrarse([&](QWidget *w) {
            auto &g = *qobject_cast<Graficar *>(w);
            QApplication::processEvents();
            distribuida(g, "opened maximised");
            g.setWindowState(Qt::WindowNoState);
            g.resize(900, 700);
            g.resize(700, 520); // two sizes before anything is painted
            QApplication::processEvents();
            distribuida(g, "resized twice");
            g.Command2->click();
        });
        if (vez == 1) ventana<Graficar>().resize(300, 200); // a size set while it is hidden
        MuestraGrafico(filas);
    }
}

TEST_F(PruebaGrafico, Capturas) {
    if (capturas().isEmpty()) GTEST_SKIP() << "TARVELL_CAPTURAS names no folder";
    QDir().mkpath(capturas());
    Pantalla::fija(QSizeF(15360, 11520));
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        g.resize(1024, 700);
        QApplication::processEvents();
        g.grab().save(capturas() + "/graficar.png");
        g.Command4->click();
        QTest::keyClicks(g.Text1, "Consumo mensual");
        g.grab().save(capturas() + "/graficar-leyendas.png");
        g.Command6->click();
        g.Command2->click();
    });
    MuestraGrafico(filas, QString("Consumos"));
    alMostrarse([&](QWidget *w) {
        w->grab().save(capturas() + "/calechiq.png");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EligeDia(QString("15/06/95"));
}

namespace {
// The window's chart once its layout has settled.
void asienta(Graficar &g) {
    QRectF antes;
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        const QRectF ahora = g.MSChart1->grafico()->plotArea();
        if (!ahora.isEmpty() && ahora == antes) break;
        antes = ahora;
    }
}

// A customer's name with every sign a name may hold, markup among them.
const QString NombreConSignos = QStringLiteral("A:B\\C/D*E?F\"G<H>I|J & <b>K</b>");
} // namespace

// Every slice of a pie is named where the operator sees it: its label beside it, its name whole inside
// the legend, or in the note under the chart; the rows the pie leaves out are named in the note. Read
// back from what the chart draws, for few and many rows with negative ones, at the chart's size on a
// small screen and on a large one.
TEST_F(PruebaGrafico, CadaPorcionNombradaYLoQueFaltaDicho) {
    // Also 31 rows of mixed sizes: the legend then holds some late slices only, which must close up.
    QList<FilaGrafico> mezcladas;
    for (int i = 0; i < 31; ++i)
        mezcladas.push_back({QString("producto %1").arg(i + 1, 2, 10, QChar('0')), double((i * 37) % 23 + (i == 4 ? 60 : 1))});
    for (int caso : {1, 7, 21, 31, 32}) {
        const int n = std::min(caso, 31);
        for (QSize tamano : {QSize(780, 470), QSize(1260, 870)}) {
            for (bool leyenda : {true, false}) {
                SCOPED_TRACE(QString("%1 filas, %2x%3, leyenda %4").arg(caso).arg(tamano.width()).arg(tamano.height()).arg(leyenda).toStdString());
                QList<FilaGrafico> filas = caso == 32 ? mezcladas : filasDePrueba(n);
                if (n > 1) filas[n - 1] = {NombreConSignos, 3};
                if (n >= 7) filas[2].valor = 0, filas[4].valor = std::nullopt;
                GraficoMS g(nullptr);
                g.datos = filas;
                g.leyenda = leyenda;
                g.tipo = 14;
                g.redibuja();
                muestraAsentado(g, tamano);
                auto *torta = qobject_cast<QPieSeries *>(g.grafico()->series().value(0));
                ASSERT_TRUE(torta);
                const QList<TextoDibujado> dibujados = textosDibujados(g);
                const QRectF leyendaVista = g.grafico()->legend()->sceneBoundingRect();
                const QString nota = g.nota()->isVisible() ? g.nota()->text() : QString();
                EXPECT_EQ(g.nota()->textFormat(), Qt::PlainText);
                // The note shows whole.
                if (!nota.isEmpty()) {
                    const QRect r = g.nota()->contentsRect();
                    EXPECT_LE(QFontMetrics(g.nota()->font()).boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, nota).height(),
                              r.height() + 1);
                }
                // Nothing the legend draws is cut or outside it.
                for (const TextoDibujado &t : dibujados) {
                    if (!t.enLeyenda) continue;
                    EXPECT_TRUE(leyendaVista.contains(t.lugar)) << t.texto.toStdString();
                    EXPECT_FALSE(t.texto.endsWith("...")) << t.texto.toStdString();
                }
                int porcion = 0, fuera = 0;
                for (const FilaGrafico &f : filas) {
                    const QString v = QString::number(f.valor.value_or(0), 'g', 15);
                    if (!f.valor || *f.valor <= 0) {
                        ++fuera;
                        EXPECT_TRUE(nota.contains(f.valor ? f.etiqueta + " (" + v + ")" : f.etiqueta)) << f.etiqueta.toStdString();
                        continue;
                    }
                    const QPieSlice *p = torta->slices().value(porcion++);
                    ASSERT_TRUE(p);
                    EXPECT_EQ(p->value(), *f.valor);
                    const bool alLado = p->isLabelVisible() && std::any_of(dibujados.begin(), dibujados.end(), [&](const TextoDibujado &t) {
                                            return !t.enLeyenda && t.texto == f.etiqueta;
                                        });
                    const bool enLeyenda = std::any_of(dibujados.begin(), dibujados.end(), [&](const TextoDibujado &t) {
                        return t.enLeyenda && t.texto == f.etiqueta;
                    });
                    const bool enNota = nota.contains(f.etiqueta + " (" + v + ")");
                    EXPECT_TRUE(alLado || enLeyenda || enNota) << f.etiqueta.toStdString() << " is named nowhere";
                    if (!leyenda) {
                        EXPECT_FALSE(enLeyenda);
                    }
                }
                EXPECT_EQ(torta->count(), porcion);
                EXPECT_EQ(nota.contains(LeeDiccionario(3500, 1)), fuera > 0) << nota.toStdString();
                // Where the legend has room for every slice, it holds them all.
                if (leyenda && n <= 7) {
                    EXPECT_TRUE(g.nombresDeTorta().enNota.isEmpty());
                }
            }
        }
    }
}

// In the chart window as it opens on a small screen and on a large one: the legend's names lie whole
// inside it, one under another, and every slice is named beside it or there.
TEST_F(PruebaGrafico, LaLeyendaDeLaVentanaCierraFilas) {
    QList<FilaGrafico> filas;
    for (int i = 0; i < 31; ++i)
        filas.push_back({QString("producto %1").arg(i + 1, 2, 10, QChar('0')), double((i * 37) % 23 + (i == 4 ? 60 : 1))});
    for (QSize pantalla : {QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(pantalla.width());
        alMostrarse([&](QWidget *w) {
            auto &g = *qobject_cast<Graficar *>(w);
            g.MSChart1->tipo = 14;
            g.MSChart1->redibuja();
            g.setWindowState(Qt::WindowNoState);
            g.setGeometry(QRect(QPoint(0, 0), pantalla - QSize(0, 30)));
            asienta(g);
            const QList<TextoDibujado> dibujados = textosDibujados(*g.MSChart1);
            const QRectF leyenda = g.MSChart1->grafico()->legend()->sceneBoundingRect();
            QList<QRectF> lugares;
            for (const TextoDibujado &t : dibujados)
                if (t.enLeyenda) {
                    EXPECT_TRUE(leyenda.contains(t.lugar)) << t.texto.toStdString();
                    lugares << t.lugar;
                }
            // One under another, without a gap of a hidden name between them.
            std::sort(lugares.begin(), lugares.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
            for (qsizetype i = 1; i < lugares.size(); ++i) EXPECT_LT(lugares[i].top() - lugares[i - 1].top(), 2 * lugares[i].height()) << i;
            auto *torta = qobject_cast<QPieSeries *>(g.MSChart1->grafico()->series().value(0));
            ASSERT_TRUE(torta);
            for (const QPieSlice *p : torta->slices())
                EXPECT_TRUE(p->isLabelVisible() || std::any_of(dibujados.begin(), dibujados.end(), [&](const TextoDibujado &t) {
                                return t.enLeyenda && t.texto == p->label();
                            }))
                    << p->label().toStdString();
            g.Command2->click();
        });
        MuestraGrafico(filas);
    }
}

// A name shows as it was typed in the chart's title, the rows' labels under the axis, the pie's labels
// and legend, the footnote and the note: no sign is taken for markup.
TEST_F(PruebaGrafico, ElNombreSeVeComoSeEscribio) {
    alMostrarse([&](QWidget *w) {
        auto &g = *qobject_cast<Graficar *>(w);
        for (int tipo : {14, 0}) {
            g.MSChart1->tipo = tipo;
            g.MSChart1->pie = NombreConSignos;
            g.MSChart1->redibuja();
            QApplication::processEvents();
            const QList<TextoDibujado> dibujados = textosDibujados(*g.MSChart1);
            const auto cuenta = [&](const QString &t) {
                // An axis label may stand in two lines.
                return std::count_if(dibujados.begin(), dibujados.end(),
                                     [&](const TextoDibujado &d) { return QString(d.texto).replace('\n', ' ') == t; });
            };
            EXPECT_EQ(g.MSChart1->grafico()->title(), NombreConSignos.toHtmlEscaped());
            // The title, and the row's name in the legend or beside its slice, or under the axis.
            EXPECT_GE(cuenta(NombreConSignos), 2) << tipo;
            EXPECT_EQ(g.MSChart1->etiquetaPie()->text(), NombreConSignos);
            EXPECT_EQ(g.MSChart1->etiquetaPie()->textFormat(), Qt::PlainText);
            if (tipo == 14) {
                EXPECT_TRUE(g.MSChart1->nota()->text().contains(NombreConSignos + " (-4)"));
            }
        }
        g.Command2->click();
    });
    MuestraGrafico({{NombreConSignos, 10}, {"x", 5}, {NombreConSignos, -4}}, NombreConSignos);
}

namespace {
// Each slice named in exactly one place: beside it, in the legend, or in the note's line of the slices
// with no room for their name; what the note names is what this drawing leaves out.
void cadaPorcionEnUnSoloLugar(GraficoMS &g, const QString &nota, const char *paso) {
    SCOPED_TRACE(paso);
    auto *torta = qobject_cast<QPieSeries *>(g.grafico()->series().value(0));
    ASSERT_TRUE(torta);
    const QList<QLegendMarker *> marcas = g.grafico()->legend()->markers(torta);
    const QString sinLugar = LeeDiccionario(3501, 1);
    QString linea;
    for (const QString &l : nota.split('\n'))
        if (l.startsWith(sinLugar)) linea = l;
    int enNota = 0;
    for (qsizetype i = 0; i < torta->count(); ++i) {
        const QPieSlice *p = torta->slices()[i];
        const bool alLado = p->isLabelVisible();
        const bool enLeyenda = g.grafico()->legend()->isVisible() && marcas.value(i) && marcas[i]->isVisible();
        const bool nombrada = linea.contains(p->label() + " (" + QString::number(p->value(), 'g', 15) + ")");
        enNota += nombrada;
        EXPECT_EQ(alLado || enLeyenda, !nombrada) << p->label().toStdString() << (alLado ? " beside" : "")
                                                  << (enLeyenda ? " in the legend" : "") << (nombrada ? " in the note" : "");
    }
    EXPECT_EQ(enNota, g.nombresDeTorta().enNota.size());
}


QList<FilaGrafico> filasLargas(int n) {
    QList<FilaGrafico> filas;
    for (int i = 0; i < n; ++i)
        filas.push_back({QString("artículo de nombre largo %1").arg(i + 1, 2, 10, QChar('0')), double((i * 37) % 23 + 1)});
    return filas;
}
} // namespace

// The note names what the present drawing leaves out, and only that: at a small size, after a
// maximise, and back, each slice is named beside it, in the legend, or in the note, never two of them.
TEST_F(PruebaGrafico, LaNotaDiceLoQueDejaEstaDisposicion) {
    for (bool leyenda : {true, false}) {
        SCOPED_TRACE(leyenda);
        alMostrarse([&](QWidget *w) {
            auto &g = *qobject_cast<Graficar *>(w);
            g.MSChart1->tipo = 14;
            g.MSChart1->redibuja();
            g.setWindowState(Qt::WindowNoState);
            g.setGeometry(0, 0, 700, 480);
            asienta(g);
            const QString chica = g.MSChart1->nota()->text();
            cadaPorcionEnUnSoloLugar(*g.MSChart1, chica, "small");
            g.setWindowState(Qt::WindowMaximized);
            g.setGeometry(0, 0, 1280, 1000); // what the offscreen screen gives a maximised window
            asienta(g);
            cadaPorcionEnUnSoloLugar(*g.MSChart1, g.MSChart1->nota()->text(), "maximised");
            g.setWindowState(Qt::WindowNoState);
            g.setGeometry(0, 0, 700, 480);
            asienta(g);
            cadaPorcionEnUnSoloLugar(*g.MSChart1, g.MSChart1->nota()->text(), "small again");
            EXPECT_EQ(g.MSChart1->nota()->text(), chica);
            g.Command2->click();
        });
        MuestraGrafico(filasLargas(31), QString("Consumos"), leyenda);
    }
}

// Rows a caller left out (the viewer charts at most 31 of a block) are counted in the note, in every
// chart type; a blank cell is named as blank, never as "(0)".
TEST_F(PruebaGrafico, LoDejadoFueraYLasCeldasEnBlanco) {
    QList<FilaGrafico> filas = filasLargas(31);
    filas[3] = {"   ", std::nullopt}; // a blank cell as its own label
    filas[7].valor = std::nullopt;    // a blank cell under a name
    filas[9] = {"", 0};               // a cell of 0
    for (int idioma : {1, 2}) {
        ponIdioma(idioma);
        SCOPED_TRACE(idioma);
        const auto dic = [idioma](int k) { return LeeDiccionario(k, idioma); };
        alMostrarse([&](QWidget *w) {
            auto &g = *qobject_cast<Graficar *>(w);
            for (int tipo : {14, 2, 0}) {
                SCOPED_TRACE(tipo);
                g.MSChart1->tipo = tipo;
                g.MSChart1->redibuja();
                asienta(g);
                const QString nota = g.MSChart1->nota()->text();
                EXPECT_TRUE(g.MSChart1->nota()->isVisible());
                EXPECT_TRUE(nota.startsWith(dic(3524).arg(9).arg(31))) << nota.toStdString();
                if (tipo != 14) {
                    EXPECT_EQ(nota, dic(3524).arg(9).arg(31));
                    continue;
                }
                const QString fuera = nota.split('\n').value(1);
                EXPECT_TRUE(fuera.startsWith(dic(3500))) << fuera.toStdString();
                EXPECT_TRUE(fuera.contains(": " + dic(3522) + ", ")) << fuera.toStdString();
                EXPECT_TRUE(fuera.contains(filas[7].etiqueta + " " + dic(3522))) << fuera.toStdString();
                EXPECT_TRUE(fuera.endsWith(", (0)")) << fuera.toStdString(); // a 0 stays a 0
                EXPECT_EQ(fuera.count("(0)"), 1) << fuera.toStdString();
            }
            g.Command2->click();
        });
        MuestraGrafico(filas, std::nullopt, true, 9);
        // The next caller leaves nothing out: nothing said.
        alMostrarse([&](QWidget *w) {
            auto &g = *qobject_cast<Graficar *>(w);
            asienta(g);
            EXPECT_TRUE(g.MSChart1->nota()->isHidden());
            g.Command2->click();
        });
        MuestraGrafico(filasDePrueba(4).mid(0, 1) + QList<FilaGrafico>{{"b", 2}});
    }
    ponIdioma(1);
}

// Slices side by side differ clearly in colour, the last from the first too, as drawn and in the legend.
TEST_F(PruebaGrafico, PorcionesVecinasDeColoresDistintos) {
    for (int n : {2, 3, 12, 13, 25, 31}) {
        SCOPED_TRACE(n);
        GraficoMS g(nullptr);
        g.datos = filasLargas(n);
        g.tipo = 14;
        g.redibuja();
        muestraAsentado(g, {1260, 870});
        auto *torta = qobject_cast<QPieSeries *>(g.grafico()->series().value(0));
        ASSERT_TRUE(torta);
        ASSERT_EQ(torta->count(), n);
        const QList<QLegendMarker *> marcas = g.grafico()->legend()->markers(torta);
        const auto rgb = [](const QColor &c) { return ColorRGB{c.red(), c.green(), c.blue()}; };
        for (qsizetype i = 0; i < n; ++i) {
            const QColor esta = torta->slices()[i]->brush().color();
            const QColor siguiente = torta->slices()[(i + 1) % n]->brush().color();
            EXPECT_GE(DistanciaColor(rgb(esta), rgb(siguiente)), DistanciaVecinos) << i;
            ASSERT_LT(i, marcas.size());
            EXPECT_EQ(marcas[i]->brush().color(), esta) << i;
        }
    }
}

// The slices' labels are measured as they show: a name of signs that markup escapes ("&" becomes five
// characters) still gets its place beside its slice when the name as shown fits there.
TEST_F(PruebaGrafico, LaEtiquetaSeMideComoSeVe) {
    const QString signos = QString(14, '&');
    GraficoMS g(nullptr);
    g.datos = {{signos, 60}, {"b", 40}};
    g.leyenda = false;
    g.tipo = 14;
    g.redibuja();
    muestraAsentado(g, {780, 470});
    auto *torta = qobject_cast<QPieSeries *>(g.grafico()->series().value(0));
    ASSERT_TRUE(torta);
    const QFontMetricsF fm(torta->slices()[0]->labelFont());
    // Escaped it would not fit beside the slice; as shown it does.
    const double radio = std::min(g.grafico()->plotArea().width(), g.grafico()->plotArea().height()) / 2 * torta->pieSize();
    ASSERT_GT(fm.horizontalAdvance(signos.toHtmlEscaped()), g.grafico()->plotArea().width() / 2 - radio * 1.15);
    EXPECT_TRUE(torta->slices()[0]->isLabelVisible());
    EXPECT_TRUE(g.nota()->isHidden() || g.nota()->text().isEmpty()) << g.nota()->text().toStdString();
    const QList<TextoDibujado> dibujados = textosDibujados(g);
    EXPECT_TRUE(std::any_of(dibujados.begin(), dibujados.end(), [&](const TextoDibujado &t) { return t.texto == signos; }));
}

// Pictures of the pie with rows left out, blank cells and a note, in both languages, at the window's
// size on a small screen and on a large one.
TEST_F(PruebaGrafico, CapturasDeLaTorta) {
    if (capturas().isEmpty()) GTEST_SKIP() << "TARVELL_CAPTURAS names no folder";
    QDir().mkpath(capturas());
    QList<FilaGrafico> filas = filasLargas(31);
    filas[3] = {"   ", std::nullopt};
    filas[7].valor = std::nullopt;
    filas[9] = {"", 0};
    for (int idioma : {1, 2}) {
        ponIdioma(idioma);
        for (QSize pantalla : {QSize(800, 600), QSize(1280, 1024)}) {
            Pantalla::fija(QSizeF(pantalla) * TwipsPorPixel);
            for (int tipo : {14, 2}) {
                alMostrarse([&](QWidget *w) {
                    auto &g = *qobject_cast<Graficar *>(w);
                    g.MSChart1->tipo = tipo;
                    g.MSChart1->redibuja();
                    g.setWindowState(Qt::WindowNoState);
                    g.setGeometry(QRect(QPoint(0, 0), pantalla - QSize(0, 30)));
                    asienta(g);
                    g.grab().save(capturas() + QString("/graficar-%1-%2-%3x%4.png")
                                                   .arg(tipo == 14 ? "torta" : "lineas", idioma == 1 ? "es" : "en")
                                                   .arg(pantalla.width())
                                                   .arg(pantalla.height()));
                    g.Command2->click();
                });
                MuestraGrafico(filas, QString("Consumos"), true, 9);
            }
        }
    }
    ponIdioma(1);
}
