// The four-month calendar: drawing, today, month buttons, day selection, "Todo", "Unir".
#include "tarvell_fixture.h"

#include <QApplication>
#include <QMouseEvent>

namespace {
constexpr int Normal = VentanaTarvell::ColorNormal, Hoy = VentanaTarvell::ColorHoy, Elegido = VentanaTarvell::ColorElegido;

// A click of the operator: press and release of the left button at the widget's centre.
void clic(QWidget *w) {
    const QPointF p = QPointF(w->rect().center());
    const QPointF g = QPointF(w->mapToGlobal(p.toPoint()));
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

int visibles(const VentanaTarvell &w, int columna) {
    int n = 0;
    for (int k = 42 * columna; k < 42 * columna + 42; ++k) n += !w.Label11[k]->isHidden();
    return n;
}
} // namespace

class Calendario : public TarvellPrueba {
protected:
    VentanaTarvell *w = nullptr;
    void SetUp() override {
        TarvellPrueba::SetUp();
        fijaHoy(2024, 3, 15);
    }
    VentanaTarvell &abreHoy() {
        w = &abreSinClave();
        return *w;
    }
    int celda(int d, int m, int a) const { return CeldaDeFecha(w->Columnas, d, m, a); }
    void elige(std::initializer_list<int> celdas) {
        for (int c : celdas) clic(w->Label11[c]);
    }
    int color(int c) const { return fondo(w->Label11[c]); }
};

TEST_F(Calendario, CuatroColumnasAlCambioDeAnio) {
    fijaHoy(2024, 11, 20);
    VentanaTarvell &v = abreHoy();
    const char *tags[4] = {"11/24", "12/24", "01/25", "02/25"};
    const int meses[4] = {11, 12, 1, 2}, anios[4] = {2024, 2024, 2025, 2025}, dias[4] = {30, 31, 31, 28};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(v.Label1[c]->property("Tag").toString(), tags[c]);
        EXPECT_EQ(v.Label1[c]->text(), v.NombreMes[meses[c]] + " de " + QString::number(anios[c]));
        EXPECT_EQ(fondo(v.Label1[c]), c == 0 ? Hoy : Normal);
        EXPECT_EQ(visibles(v, c), dias[c]) << c;
    }
    EXPECT_EQ(v.Label1[0]->text(), "Noviembre de 2024");
    EXPECT_EQ(v.Label5->text(), v.Label1[0]->text());
    EXPECT_EQ(fondo(v.Label5), Hoy);
    EXPECT_EQ(v.DiasMes[2], 28);
    // Today marked; the markers hidden while today's month is shown.
    const int hoy = celda(20, 11, 2024);
    EXPECT_EQ(color(hoy), Hoy);
    EXPECT_EQ(v.Label11[hoy]->text(), "20");
    EXPECT_TRUE(v.Label2[0]->isHidden());
    EXPECT_TRUE(v.Label2[1]->isHidden());
    EXPECT_EQ(v.PrimerMes, 11);
    EXPECT_EQ(v.PrimerAnio, 2024);
    // The working month is left at the fourth column.
    EXPECT_EQ(v.MesCal, 2);
    EXPECT_EQ(v.AnioCal, 2025);
}

// Day d of column c is cell 42c + (w - 1) + (d - 1), w the weekday of the 1st (1 = Sunday); only the
// month's days are visible, with their number in two characters.
TEST_F(Calendario, CeldasDeCadaMes) {
    VentanaTarvell &v = abreHoy();
    for (int anio : {2000, 2023, 2024, 2025, 2100}) {
        for (int mes = 1; mes <= 12; mes += 4) {
            v.MesCal = mes;
            v.AnioCal = anio;
            v.DibujaMeses();
            int m = mes, a = anio;
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(QString("%1/%2").arg(m).arg(a).toStdString());
                const int diasReales = m == 2 ? (a % 4 == 0 ? 29 : 28) : QDate(a, m, 1).daysInMonth();
                // Weekday by the calendar's own rule; it agrees with the Gregorian calendar here.
                const int semana = QDate(a, m, 1).dayOfWeek() % 7 + 1;
                const int primera = 42 * c + semana - 1;
                EXPECT_EQ(visibles(v, c), diasReales);
                EXPECT_TRUE(primera == 42 * c || v.Label11[primera - 1]->isHidden());
                for (int d = 1; d <= diasReales; ++d) {
                    ASSERT_FALSE(v.Label11[primera + d - 1]->isHidden()) << d;
                    EXPECT_EQ(v.Label11[primera + d - 1]->text(), QString("%1").arg(d, 2));
                }
                // No day lies in the last five cells of a column.
                for (int k = 42 * c + 37; k < 42 * c + 42; ++k) EXPECT_TRUE(v.Label11[k]->isHidden());
                MesSiguiente(m, a);
            }
        }
    }
    // A 31-day month whose 1st is a Saturday: cells 6 to 36. February 2015 starts on a Sunday: 0 to 27.
    v.MesCal = 3;
    v.AnioCal = 2025;
    v.DibujaMeses();
    EXPECT_TRUE(v.Label11[5]->isHidden());
    EXPECT_EQ(v.Label11[6]->text(), " 1");
    EXPECT_EQ(v.Label11[36]->text(), "31");
    v.MesCal = 2;
    v.AnioCal = 2015;
    v.DibujaMeses();
    EXPECT_EQ(v.Label11[0]->text(), " 1");
    EXPECT_EQ(v.Label11[27]->text(), "28");
    EXPECT_TRUE(v.Label11[28]->isHidden());
}

TEST_F(Calendario, SeleccionQueCruzaElFinDeMes) {
    abreHoy();
    elige({celda(30, 3, 2024), celda(31, 3, 2024), celda(1, 4, 2024), celda(2, 4, 2024)});
    w->Command10->click();
    EXPECT_EQ(w->Text1[0]->text(), "30/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "02/04/24");
    EXPECT_EQ(w->CantDias, 4);
}

TEST_F(Calendario, SeleccionTomaSoloLaPrimeraTirada) {
    abreHoy();
    const int d5 = celda(5, 4, 2024), d6 = celda(6, 4, 2024), d9 = celda(9, 4, 2024);
    elige({d5, d6, d9});
    w->Command10->click();
    EXPECT_EQ(w->Text1[0]->text(), "05/04/24");
    EXPECT_EQ(w->Text1[1]->text(), "06/04/24");
    EXPECT_EQ(w->CantDias, 2);
    EXPECT_EQ(color(d9), Normal);
    EXPECT_EQ(color(d5), Elegido);
}

TEST_F(Calendario, SeleccionHastaElUltimoDiaDelCuartoMes) {
    abreHoy();
    elige({celda(29, 6, 2024), celda(30, 6, 2024)});
    w->Command10->click();
    EXPECT_EQ(w->Text1[0]->text(), "29/06/24");
    EXPECT_EQ(w->Text1[1]->text(), "30/06/24");
    EXPECT_EQ(w->CantDias, 2);
}

TEST_F(Calendario, HoyDentroDeLaTiradaNoCuentaNiLaCorta) {
    abreHoy();
    const int hoy = celda(15, 3, 2024);
    ASSERT_EQ(color(hoy), Hoy);
    elige({celda(14, 3, 2024), celda(16, 3, 2024), celda(17, 3, 2024)});
    w->Command10->click();
    EXPECT_EQ(w->Text1[0]->text(), "14/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "17/03/24");
    EXPECT_EQ(w->CantDias, 3);
    EXPECT_EQ(color(hoy), Hoy);
}

TEST_F(Calendario, SinSeleccionNadaCambia) {
    abreHoy();
    w->Command10->click();
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    EXPECT_TRUE(w->Text1[1]->text().isEmpty());
    EXPECT_EQ(w->CantDias, 0);
    EXPECT_EQ(color(celda(15, 3, 2024)), Hoy);
    EXPECT_EQ(ajustes().TemaAyuda, "6");
}

TEST_F(Calendario, ClicEnElDiaDeHoy) {
    abreHoy();
    const int hoy = celda(15, 3, 2024);
    clic(w->Label11[hoy]);
    EXPECT_EQ(color(hoy), Elegido);
    clic(w->Label11[hoy]);
    EXPECT_EQ(color(hoy), Hoy);
    // The same day number in another month's column goes back to normal.
    const int otro = celda(15, 4, 2024);
    clic(w->Label11[otro]);
    clic(w->Label11[otro]);
    EXPECT_EQ(color(otro), Normal);
    // A click does not take the selection.
    clic(w->Label11[otro]);
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
}

TEST_F(Calendario, TodoEnElMesDeHoy) {
    abreHoy();
    w->Command8[0]->click();
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(color(celda(d, 3, 2024)), d < 15 ? Normal : Elegido) << d;
    EXPECT_EQ(w->Text1[0]->text(), "15/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "31/03/24");
    EXPECT_EQ(w->CantDias, 0); // "Todo" does not count the days
    EXPECT_EQ(ajustes().TemaAyuda, "5");
    w->Command8[0]->click();
    for (int d = 16; d <= 31; ++d) EXPECT_EQ(color(celda(d, 3, 2024)), Normal) << d;
    EXPECT_EQ(color(celda(15, 3, 2024)), Hoy);
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    EXPECT_TRUE(w->Text1[1]->text().isEmpty());
}

TEST_F(Calendario, TodoEnOtroMesYFechasDeTodoElCalendario) {
    abreHoy();
    const int d3 = celda(3, 4, 2024);
    clic(w->Label11[d3]);
    w->Command8[2]->click(); // May: every day
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(color(celda(d, 5, 2024)), Elegido) << d;
    // The dates come from the first selected run of the whole calendar: 3 April alone.
    EXPECT_EQ(w->Text1[0]->text(), "03/04/24");
    EXPECT_EQ(w->Text1[1]->text(), "03/04/24");
}

TEST_F(Calendario, Unir) {
    abreHoy();
    const int d3 = celda(3, 4, 2024), d7 = celda(7, 4, 2024);
    elige({d3, d7});
    w->Command9[1]->click();
    for (int d = 3; d <= 7; ++d) EXPECT_EQ(color(celda(d, 4, 2024)), Elegido) << d;
    EXPECT_EQ(w->Text1[0]->text(), "03/04/24");
    EXPECT_EQ(w->Text1[1]->text(), "07/04/24");
    EXPECT_EQ(w->CantDias, 5);
    w->Command9[1]->click();
    for (int d = 3; d <= 7; ++d) EXPECT_EQ(color(celda(d, 4, 2024)), Normal) << d;
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    // A single selected day changes nothing.
    clic(w->Label11[d3]);
    w->Command9[1]->click();
    EXPECT_EQ(color(d3), Elegido);
    EXPECT_EQ(color(celda(4, 4, 2024)), Normal);
}

TEST_F(Calendario, UnirEnElMesDeHoyVuelveAMarcarHoy) {
    abreHoy();
    elige({celda(10, 3, 2024), celda(20, 3, 2024)});
    w->Command9[0]->click();
    // The run covers today: today is taken into it, then marked again.
    EXPECT_EQ(color(celda(15, 3, 2024)), Hoy);
    EXPECT_EQ(color(celda(14, 3, 2024)), Elegido);
    EXPECT_EQ(w->Text1[0]->text(), "10/03/24");
    EXPECT_EQ(w->Text1[1]->text(), "20/03/24");
}

TEST_F(Calendario, BotonesDeMesAlCambioDeAnio) {
    fijaHoy(2024, 12, 10);
    abreHoy();
    clic(w->Label11[celda(12, 12, 2024)]);
    w->Command5[1]->click();
    EXPECT_EQ(w->PrimerMes, 1);
    EXPECT_EQ(w->PrimerAnio, 2025);
    EXPECT_EQ(w->Label1[0]->property("Tag").toString(), "01/25");
    EXPECT_EQ(w->Label1[3]->property("Tag").toString(), "04/25");
    // The selection is cleared and taken: no dates, no days.
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    EXPECT_EQ(w->CantDias, 0);
    EXPECT_EQ(ajustes().TemaAyuda, "6");
    // Today's month is not shown: the markers appear; one of them brings today back.
    EXPECT_FALSE(w->Label2[0]->isHidden());
    EXPECT_FALSE(w->Label2[1]->isHidden());
    w->Command5[0]->click();
    w->Command5[0]->click();
    EXPECT_EQ(w->Label1[0]->property("Tag").toString(), "11/24");
    w->MesCal = 1;
    w->AnioCal = 2025;
    w->DibujaMeses();
    w->Command5[0]->click();
    EXPECT_EQ(w->PrimerMes, 12);
    EXPECT_EQ(w->PrimerAnio, 2024);
    w->Command5[1]->click();
    w->Command5[1]->click();
    clic(w->Label2[1]);
    EXPECT_EQ(w->PrimerMes, 12);
    EXPECT_EQ(w->PrimerAnio, 2024);
    EXPECT_TRUE(w->Label2[0]->isHidden());
    EXPECT_EQ(color(celda(10, 12, 2024)), Hoy);
}

TEST_F(Calendario, TituloGrandeConElMesDeHoyDeOtroAnio) {
    abreHoy(); // March 2024
    // Twelve months forward: March 2025 is first; its number is today's month, its year is not.
    for (int i = 0; i < 12; ++i) w->Command5[1]->click();
    EXPECT_EQ(w->Label1[0]->property("Tag").toString(), "03/25");
    EXPECT_EQ(fondo(w->Label5), Hoy);
    EXPECT_EQ(fondo(w->Label1[0]), Normal);
    w->Command5[1]->click();
    EXPECT_EQ(fondo(w->Label5), 0xFFFFFF);
}

TEST_F(Calendario, ClicEnUnaCeldaNoEsClicEnLaVentana) {
    abreHoy();
    // The hover over a day sets its help topic; clicking the day keeps it.
    ajustes().TemaAyuda = "7";
    const int dia = celda(20, 3, 2024);
    clic(w->Label11[dia]);
    EXPECT_EQ(color(dia), Elegido);
    EXPECT_EQ(ajustes().TemaAyuda, "7");
    clic(w->Label6);
    EXPECT_EQ(ajustes().TemaAyuda, "7");
    clic(w->Frame1); // the type frame, beside its two options
    EXPECT_EQ(ajustes().TemaAyuda, "7");
    // A click on the window's own surface sets the general topic.
    const QPointF p(2, w->height() - 2);
    ASSERT_EQ(w->childAt(p.toPoint()), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, p, QPointF(w->mapToGlobal(p.toPoint())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    EXPECT_EQ(ajustes().TemaAyuda, "1");
}
