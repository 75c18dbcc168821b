// Layout, scaling, captions and the tables of the main window's load step.
#include "shared/dictionary.h"
#include "shared/settings.h"
#include "tarvell_fixture.h"

#include <cmath>
#include <ostream>

namespace {
QRectF diseno(QWidget *w) { return disenoDe(w); }

void esperaCerca(double real, double esperado, const char *que) {
    EXPECT_NEAR(real, esperado, 0.01) << que;
}
} // namespace

QT_BEGIN_NAMESPACE
inline void PrintTo(const QSizeF &s, std::ostream *os) { *os << s.width() << "x" << s.height(); }
QT_END_NAMESPACE

class Escalado : public TarvellPrueba, public ::testing::WithParamInterface<QSizeF> {};

TEST_P(Escalado, ReglaYExcepciones) {
    const QSizeF pantalla = GetParam();
    Pantalla::fija(pantalla);
    VentanaTarvell &w = abre();
    const float fx = float(pantalla.width() / 12000.0f), fy = float(pantalla.height() / 9000.0f);
    EXPECT_FLOAT_EQ(w.FactorX, fx);
    EXPECT_FLOAT_EQ(w.FactorY, fy);

    // The common rule: left by FactorX; top, width and height by FactorY; font size by FactorX.
    for (QWidget *c : std::initializer_list<QWidget *>{w.Label11[0], w.Label11[167], w.Command4, w.Text1[0],
                                                       w.Label1[0], w.Label3[27], w.Command5[1], w.SSCheck1[1],
                                                       w.Command14, w.Label6, w.Text2[11], w.Option1[1]}) {
        const QRectF d = diseno(c), r = twips(c);
        SCOPED_TRACE(c->objectName().toStdString());
        esperaCerca(r.left(), float(d.left() * fx), "left");
        esperaCerca(r.top(), float(d.top() * fy), "top");
        esperaCerca(r.width(), float(d.width() * fy), "width");
        esperaCerca(r.height(), float(d.height() * fy), "height");
    }
    // Font sizes by FactorX (the day cells are Courier New 9.75, the weekday heads Verdana 8.25).
    EXPECT_NEAR(w.Label11[5]->font().pointSizeF(), 9.75 * fx, 0.01);
    // The weekday heads start from Verdana 8.25 by FactorX and step down together, a little, where a head
    // and a blank would not fit the step to the next head.
    for (Etiqueta *l : w.Label3) {
        EXPECT_LE(l->font().pointSizeF(), 8.25 * fx + 0.01);
        EXPECT_GE(l->font().pointSizeF(), 0.8 * 8.25 * fx);
        EXPECT_EQ(l->font(), w.Label3[0]->font());
    }
    EXPECT_NEAR(w.Label5->font().pointSizeF(), 18 * fx, 0.01);
    // The product lists: width by FactorX, font size by FactorY.
    for (QListWidget *l : w.List1) {
        const QRectF d = diseno(l), r = twips(l);
        esperaCerca(r.width(), float(d.width() * fx), "list width");
        esperaCerca(r.height(), float(d.height() * fy), "list height");
        esperaCerca(r.left(), float(d.left() * fx), "list left");
        EXPECT_NEAR(l->font().pointSizeF(), 8.25 * fy, 0.01);
    }
    // Place and size only: their fonts keep the design size.
    const double fuenteVentana = w.font().pointSizeF();
    for (QWidget *c : std::initializer_list<QWidget *>{w.Shape1[0], w.Shape1[2], w.Label2[0], w.Command3D1,
                                                       w.Command10, w.HScroll1, w.Frame1}) {
        const QRectF d = diseno(c), r = twips(c);
        SCOPED_TRACE(c->objectName().toStdString());
        esperaCerca(r.left(), float(d.left() * fx), "left");
        esperaCerca(r.width(), float(d.width() * fy), "width");
        EXPECT_NEAR(c->font().pointSizeF(), fuenteVentana, 0.01);
    }
    // Not scaled at all.
    for (QWidget *c : std::initializer_list<QWidget *>{w.Label4, w.Label8, w.List2, w.Image4}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_EQ(twips(c), diseno(c));
    }
    EXPECT_NEAR(w.Label4->font().pointSizeF(), 8.25, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pantallas, Escalado,
                         ::testing::Values(QSizeF(15360, 11520), QSizeF(19200, 15360), QSizeF(12000, 9000)),
                         [](const auto &i) {
                             return "p" + std::to_string(int(i.param.width())) + "x" + std::to_string(int(i.param.height()));
                         });

TEST_F(TarvellPrueba, CeldaEnPantallaAncha) {
    Pantalla::fija(QSizeF(19200, 15360));
    VentanaTarvell &w = abre();
    // A day cell about 563 twips wide, its left edge moved by 1.6.
    EXPECT_NEAR(twips(w.Label11[0]).width(), 563.2, 0.1);
    EXPECT_NEAR(twips(w.Label11[0]).left(), 540 * 1.6, 0.01);
    EXPECT_NEAR(twips(w.Label11[43]).left(), (3285 + 360) * 1.6, 0.01);
    // The window takes the screen's height at most, centred vertically.
    EXPECT_NEAR(twips(&w).height(), 8625 * (15360 / 9000.0), 0.5);
}

TEST_F(TarvellPrueba, NombresDeLosControles) {
    VentanaTarvell &w = abre();
    EXPECT_EQ(w.objectName(), "Tarvell");
    EXPECT_EQ(w.findChild<QWidget *>("Label11_42"), w.Label11[42]);
    EXPECT_EQ(w.findChild<QWidget *>("Text1_5"), w.Text1[5]);
    EXPECT_EQ(w.findChild<QWidget *>("Command4"), w.Command4);
    EXPECT_EQ(w.findChild<QWidget *>("Option1_1"), w.Option1[1]);
    EXPECT_EQ(w.findChild<QWidget *>("HScroll1"), w.HScroll1);
    // Grid: column m, row w, weekday d, 360 apart across and 285 down from the column's first cell.
    const double x0[4] = {540, 3285, 6060, 8805}, y0[4] = {1635, 1635, 1620, 1605};
    for (int k : {0, 6, 7, 41, 42, 90, 125, 167}) {
        const int m = k / 42, fila = (k % 42) / 7, d = k % 7;
        EXPECT_EQ(diseno(w.Label11[k]), QRectF(x0[m] + 360 * d, y0[m] + 285 * fila, 330, 255)) << k;
    }
}

struct CaptionEsperado {
    const char *control;
    int texto;
};

TEST_F(TarvellPrueba, CaptionsDelDiccionario) {
    VentanaTarvell &w = abre();
    const CaptionEsperado tabla[] = {
        {"SSCheck1_0", 2975}, {"SSCheck1_1", 2976}, {"Label1_4", 2963}, {"Label1_5", 2964}, {"Label1_6", 1412},
        {"Label1_7", 2965},   {"Label1_21", 2966},  {"Label1_22", 3030}, {"Label1_8", 301},  {"Label1_19", 312},
        {"Command1", 2962},   {"Command2", 2894},   {"Command8_0", 2960}, {"Command8_3", 2960}, {"Command9_2", 2961},
        {"Command4", 2970},   {"Command6", 2990},   {"Command16", 3007}, {"Command17", 2182}, {"Option1_0", 2968},
        {"Option1_1", 2969}};
    for (const auto &c : tabla) {
        QWidget *control = w.findChild<QWidget *>(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        const QString real = control->property("text").toString();
        EXPECT_EQ(real, LeeDiccionario(c.texto, 1)) << c.control;
        EXPECT_FALSE(real.isEmpty()) << c.control;
    }
    EXPECT_EQ(w.Frame1->title(), LeeDiccionario(2967, 1));
    for (int d = 0; d < 7; ++d)
        for (int m = 0; m < 4; ++m) EXPECT_EQ(w.Label3[d + 7 * m]->text(), LeeDiccionario(219 + d, 1).left(3));
    EXPECT_EQ(w.Label3[3]->text(), QString::fromUtf8("Mié"));
    EXPECT_EQ(w.windowTitle(), "Rozedizs Pelmar - " + LeeDiccionario(2959, 1) + " - " + LeeDiccionario(3006, 1));
    EXPECT_EQ(w.TituloVentana, w.windowTitle());
    // The banner: text 1291 and the first two company lines.
    EXPECT_TRUE(w.Label8->text().startsWith(LeeDiccionario(1291, 1) + " Hotel y Restaurante La Posada\n"))
        << w.Label8->text().toStdString();
    EXPECT_EQ(ajustes().ExtAyuda, "rsv");
    EXPECT_EQ(ajustes().SiglaPrograma, "TL");
    EXPECT_EQ(w.Sangria, "     ");
}

TEST_F(TarvellPrueba, CaptionsEnIngles) {
    float ingles = 2;
    raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&ingles), 4));
    reiniciaAjustes();
    VentanaTarvell &w = abre();
    EXPECT_EQ(w.Command8[0]->text(), "All");
    EXPECT_EQ(w.Label3[0]->text(), "Sun");
    EXPECT_EQ(w.Option1[0]->text(), LeeDiccionario(2968, 2));
    EXPECT_EQ(ajustes().ExtAyuda, "rsi");
    EXPECT_EQ(w.Label5->text(), "March 2024");
    EXPECT_EQ(w.Label7[0]->text(), "  Friday, March 15, 2024  ");
    EXPECT_EQ(w.Label1[3]->text(), "June 2024");
}

TEST_F(TarvellPrueba, TablasYHoy) {
    fijaHoy(2005, 1, 5);
    VentanaTarvell &w = abre();
    // The year 05 keeps no leading zero in the number.
    EXPECT_FLOAT_EQ(w.FechaHoy, 50105);
    EXPECT_EQ(w.FechaHoyTexto, "05-01-05");
    EXPECT_EQ(w.DiaHoy, 5);
    EXPECT_EQ(w.MesHoy, 1);
    EXPECT_EQ(w.AnioHoy, 2005);
    // 5 January 2005 was a Wednesday.
    EXPECT_EQ(w.Label7[0]->text(), "  " + LeeDiccionario(222, 1) + ", 5 de " + LeeDiccionario(207, 1) + " de 2005  ");
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(w.NombreMes[m], LeeDiccionario(206 + m, 1));
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(w.NombreDia[d], LeeDiccionario(218 + d, 1));
    // Leyenda: the listed entries, the others empty.
    const std::pair<int, int> leyenda[] = {{1, 2968},  {2, 2969},  {3, 595},   {4, 3012},  {5, 2984},
                                           {6, 596},   {21, 2376}, {22, 2377}, {27, 2375}, {28, 3004}};
    for (auto [i, t] : leyenda) EXPECT_EQ(w.Leyenda[i], LeeDiccionario(t, 1)) << i;
    for (int i : {0, 7, 20, 29}) EXPECT_TRUE(w.Leyenda[i].isEmpty()) << i;
}

TEST_F(TarvellPrueba, RelojYEtiquetaFlotanteOculta) {
    VentanaTarvell &w = abre();
    EXPECT_EQ(w.Label7[1]->text(), "Hora"); // until the first tick
    w.Timer1_Timer();
    EXPECT_EQ(w.Label7[1]->text(), "09:05:07");
    fijaHoy(2024, 3, 15, QTime(23, 59, 58));
    w.Timer1_Timer();
    EXPECT_EQ(w.Label7[1]->text(), "23:59:58");
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_EQ(w.Timer2->interval(), 2500);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_TRUE(w.Timer2->isActive());
    EXPECT_TRUE(w.Label4->isHidden());
}

TEST_F(TarvellPrueba, BotonesConDibujoYDisenoOlvidado) {
    VentanaTarvell &w = abre();
    // The buttons that carry a picture show one: the style's own, never left blank for want of a theme.
    for (Boton *b : {w.Command14, w.Command3D1, w.Command15, w.Command7, w.Command10, w.Command3, w.Command13,
                     w.Command11, w.Command12, w.Command18, w.Command19}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->icon().pixmap(20, 20).isNull());
    }
    // A control that goes takes its design with it: a later control at the same address starts bare.
    for (int i = 0; i < 20; ++i) {
        auto *l = new QLabel(&w);
        disenoControl(l, 10, 20, 300, 400, ReglaEscala::Comun);
        EXPECT_EQ(disenoDe(l), QRectF(10, 20, 300, 400));
        delete l;
        auto *otro = new QLabel(&w);
        EXPECT_TRUE(disenoDe(otro).isNull());
        delete otro;
    }
}
