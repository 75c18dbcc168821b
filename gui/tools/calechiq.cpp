/*
 * Runs the small modal day picker behind EligeDia. The constructor lays out 42 day cells in a
 * six-row, seven-column grid, seven weekday heads, two month arrows and a today patch. carga
 * scales the window, loads the month and day names and resets the shown month to today. activa
 * marks the date held in Tag, and MuestraMes redraws the shown month after each change. A click on
 * a day writes that date to Tag and hides the window; Esc or a click on a weekday head clears Tag
 * instead, so EligeDia returns an empty string for a cancel.
 */
#include "calechiq.h"

#include "shared/ajusta_fuente.h"
#include "base/geometry.h"
#include "base/nombres_accesibles.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "shared/servicios.h"
#include "tools/calendario_chico.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

void EtiquetaClic::mouseReleaseEvent(QMouseEvent *e) {
    QLabel::mouseReleaseEvent(e);
    // A release outside the label counts as no click, so pressing on a cell and dragging off it
    // picks nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit click();
}

namespace {
// Tops of the six rows of day cells and lefts of the seven columns and heads, in the units
// ponTwips takes.
constexpr double TopesFila[6] = {720, 1005, 1290, 1575, 1860, 2145};
constexpr double IzqColumna[7] = {80, 435, 795, 1155, 1515, 1875, 2235};
constexpr double IzqCabeza[7] = {75, 435, 795, 1155, 1515, 1875, 2235};
const char *CabezasDiseno[7] = {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"};
} // namespace

CaleChiq::CaleChiq() {
    setObjectName("CaleChiq");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Elija el día");
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponFondo(this, QColor(0, 192, 192));
    ponTamanoTwips(this, 2640, 2535);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName("Label1");
    // The title stands at the top, so the today patch below it covers none of its letters.
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ponFondo(Label1, QColor(0, 128, 128));
    ponColorLetra(Label1, Qt::white);
    Label1->setAutoFillBackground(true);
    ponTwips(Label1, 0, 0, 2655, 375);

    const char *flechas[2] = {"<<", ">>"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(flechas[i], this);
        Command1[i]->setObjectName(QString("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        // The arrows never take focus and never fire on Enter, so the keys stay with the window.
        Command1[i]->setFocusPolicy(Qt::NoFocus);
        ponTwips(Command1[i], i == 0 ? 0 : 2280, 0, 375, 350);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    Label4 = new EtiquetaClic(this);
    Label4->setObjectName("Label4");
    ponFondo(Label4, ColorHoy);
    Label4->setAutoFillBackground(true);
    ponTwips(Label4, 1200, 240, 195, 105);
    connect(Label4, &EtiquetaClic::click, this, [this] { Label4_Click(); });

    for (int i = 0; i < 49; ++i) {
        auto *l = new EtiquetaClic(this);
        l->setObjectName(QString("Label3_%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        if (i < 42) {
            l->setFont(fuenteSistema("Courier New", 9.75));
            ponFondo(l, ColorDia);
            l->setAutoFillBackground(true);
            // Cell i sits at column i % 7 and row i / 7; for example, i = 15 lands in column 1,
            // row 2, at 435 across and 1290 down.
            ponTwips(l, IzqColumna[i % 7], TopesFila[i / 7], 330, 255);
        } else {
            l->setFont(fuenteSistema("Arial", 7.5));
            l->setText(QString::fromUtf8(CabezasDiseno[i - 42]));
            ponTwips(l, IzqCabeza[i - 42], 405, 330, 255);
        }
        Label3[i] = l;
        connect(l, &EtiquetaClic::click, this, [this, i] { Label3_Click(i); });
    }
    // The last widget raised is drawn on top, so the today patch, which overlaps the title, is
    // raised after it.
    Label1->raise();
    for (QPushButton *b : Command1) b->raise();
    Label4->raise();
}

void CaleChiq::carga() {
    const Escala e = Escala::actual();
    escalaVentana(this, e);
    setFixedSize(size());
    QList<QWidget *> conFuente = {Label1, Command1[0], Command1[1]};
    for (EtiquetaClic *l : Label3) conFuente << l;
    for (QWidget *w : conFuente) {
        escalaControl(w, e);
        escalaFuente(w, e.fy);
    }
    // The patch only gets its size scaled: it shows no text.
    escalaControl(Label4, e);
    setWindowTitle(texto(2064));
    for (int m = 1; m <= 12; ++m) NombresMes[m] = texto(206 + m);
    for (int d = 1; d <= 7; ++d) {
        NombresDia[d] = texto(218 + d);
        Label3[41 + d]->setText(NombresDia[d].left(3));
        // Each head shows the first three letters of its day name, with the font shrunk until they
        // fit the cell.
        ajustaFuenteAlAncho(Label3[41 + d]);
    }
    Uniones = texto(206);
    // The day cells read as buttons with the month's title ("15 Marzo 2024"), and so does the patch back
    // to this month.
    for (int i = 0; i < 42; ++i) leeComoBoton(Label3[i], Label1);
    Label4->setAccessibleName(textoPropio("Volver al mes de hoy", "Back to this month"));
    leeComoBoton(Label4);
    Command1[0]->setAccessibleName(textoPropio("Mes anterior", "Previous month"));
    Command1[1]->setAccessibleName(textoPropio("Mes siguiente", "Next month"));
    const QDate hoy = Reloj::hoy();
    DiaHoy = hoy.day();
    MesHoy = hoy.month();
    AnioHoy = hoy.year();
    MesMostrado = MesHoy;
    AnioMostrado = AnioHoy;
    MarcaDia = false;
    MuestraMes();
}

// Hides every cell first, then shows only this month's days at CeldaDelDia, so cells outside the
// month stay hidden and cannot be clicked.
void CaleChiq::MuestraMes() {
    const int m = MesMostrado, y = AnioMostrado;
    Label1->setText(TituloMesChico(NombresMes[m], Uniones, y, Idioma));
    for (int i = 0; i < 42; ++i) Label3[i]->hide();
    for (int s = 1; s <= DiasDelMes(m, y); ++s) {
        EtiquetaClic *c = Label3[CeldaDelDia(s, m, y)];
        c->show();
        // Days are zero-padded to two digits: day 5 shows as "05".
        c->setText(FormatoAncho(s, "0", 2));
        ponFondo(c, s == DiaHoy && m == MesHoy && y == AnioHoy ? ColorHoy : ColorDia);
        // The chosen-day colour overrides the today colour when both fall on the same cell.
        if (MarcaDia && s == DiaElegido) ponFondo(c, ColorDado);
    }
    // The patch shows only while another month is on screen.
    Label4->setVisible(!(m == MesHoy && y == AnioHoy));
}

void CaleChiq::activa() {
    // An empty Tag leaves the month that is already on screen.
    if (Tag.isEmpty()) return;
    // A Tag that is no date dd/mm/yy counts as none.
    const auto f = LeeFechaDada(Tag);
    if (!f) {
        Tag.clear();
        return;
    }
    Tag = f->tag;
    DiaElegido = f->dia;
    MarcaDia = true;
    MesMostrado = f->mes;
    AnioMostrado = f->anio;
    MuestraMes();
}

bool CaleChiq::teclaPrevia(QKeyEvent *k) {
    if (k->key() != Qt::Key_Escape) return false;
    Tag.clear();
    hide();
    return true;
}

void CaleChiq::Command1_Click(int indice) {
    // Moves the shown month and year back or forward. The mark is dropped, so going back to the
    // chosen month does not bring it back.
    indice == 0 ? RetrocedeMes(MesMostrado, AnioMostrado) : AvanzaMes(MesMostrado, AnioMostrado);
    MarcaDia = false;
    MuestraMes();
}

void CaleChiq::Label4_Click() {
    MesMostrado = MesHoy;
    AnioMostrado = AnioHoy;
    MarcaDia = false;
    MuestraMes();
}

void CaleChiq::Label3_Click(int indice) {
    // A click on a weekday head cancels the pick, just as Esc does.
    if (indice >= 42) {
        Tag.clear();
        hide();
        return;
    }
    // The cell's text is its day number, so "05" gives day 5 of the shown month.
    Tag = FechaElegida(Label3[indice]->text().trimmed().toInt(), MesMostrado, AnioMostrado);
    hide();
}

QString EligeDia(const std::optional<QString> &fecha, const std::optional<QString> &titulo) {
    CaleChiq &c = ventana<CaleChiq>();
    // Without a date, Tag keeps the value left by the previous call, for example the day picked
    // last time.
    if (fecha) c.Tag = *fecha;
    if (titulo) c.setWindowTitle(*titulo);
    c.muestraModal();
    // The result is empty when the pick was cancelled.
    return c.Tag;
}
