// Each title whole in a real window manager's title bar: small windows of both programs shown on an X
// display under openbox (which draws its minimise, maximise and close boxes whatever a window's hints say,
// and elides a title its bar cannot hold). The title's ink in the bar as the window shows is compared with
// its ink once the window is far wider; a title cut short ("Esc … salir") has less. Runs only on the
// display scripts/bajo-openbox.sh sets up (TARVELL_OPENBOX); skipped anywhere else.
#include "base/geometry.h"
#include "customers/estadcli.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/dictionary.h"
#include "shared/directory_picker.h"
#include "shared/settings.h"
#include "support/capturas.h"
#include "support/x11_prueba.h"
#include "tools/calculator.h"
#include "tools/calechiq.h"
#include "tools/graficar.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {
bool enOpenbox() { return QGuiApplication::platformName() == "xcb" && !qEnvironmentVariableIsEmpty("TARVELL_OPENBOX"); }

// The title bar as the screen shows it: the frame's strip above the window, as the window manager keeps it.
QImage barra(QWidget *w) {
    const MarcoX m = marcoX(w);
    if (!m.valido()) return {};
    const QRect b = m.barra();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, b.x(), b.y(), b.width(), b.height())
        .toImage()
        .convertToFormat(QImage::Format_Grayscale8);
}

// How far the bar's pixels stand from each row's commonest shade (its background).
double tinta(const QImage &b) {
    double total = 0;
    for (int y = 0; y < b.height(); ++y) {
        const uchar *fila = b.constScanLine(y);
        int cuenta[256] = {};
        for (int x = 0; x < b.width(); ++x) ++cuenta[fila[x]];
        const int fondo = int(std::max_element(cuenta, cuenta + 256) - cuenta);
        for (int x = 0; x < b.width(); ++x) total += std::abs(int(fila[x]) - fondo);
    }
    return total;
}

// The bar once the window manager has drawn what was just changed: first a bar other than 'antes' (and,
// when 'completa' is given, one it accepts), then the same bar three grabs running.
QImage barraNueva(QWidget *w, const QImage &antes, const char *paso,
                  const std::function<bool(const QImage &)> &completa = {}) {
    QImage ultima;
    int iguales = 0;
    const bool listo = esperaCorriendo(
        [&] {
            const QImage b = barra(w);
            if (b.isNull() || b == antes || (completa && !completa(b))) return false;
            iguales = b == ultima ? iguales + 1 : 0;
            ultima = b;
            return iguales >= 2;
        },
        20000);
    EXPECT_TRUE(listo) << w->windowTitle().toStdString() << ", " << paso
                       << ": the window manager did not redraw the title bar"
                       << (ultima == antes ? " (it is as it was)" : " (it keeps changing)");
    return ultima;
}

// Active, as a taskbar makes it (the window manager need not give the focus to a window that no one's
// action brought up; clicks on the bar might be taken for a double click). Its bar is measured in one
// state throughout.
bool activa(QWidget *w) {
    QProcess x;
    x.start("xdotool", {"windowactivate", "--sync", QString::number(w->winId())});
    esperaCorriendo([&] { return x.state() == QProcess::NotRunning; });
    if (esperaCorriendo([&] { return w->isActiveWindow(); }, 20000)) return true;
    ADD_FAILURE() << w->windowTitle().toStdString() << ": the window never became active";
    return false;
}

struct Tintas {
    double angosta = 0, ancha = 0; // the title's own ink, at the window's width and far wider
};

// The title's ink at the window's own width and once far wider, each less the ink of the bar without a
// title (the icon and the boxes).
Tintas mideTitulo(QWidget *w) {
    Tintas t;
    if (!esperaCorriendo([&] { return marcoX(w).valido(); }, 20000)) {
        ADD_FAILURE() << w->windowTitle().toStdString() << ": the window never got its frame";
        return t;
    }
    if (!activa(w)) return t;
    const QString titulo = w->windowTitle();
    const QImage con = barraNueva(w, {}, "shown");
    // The screen as the operator sees the window, with TARVELL_CAPTURAS naming a folder.
    if (!qEnvironmentVariableIsEmpty("TARVELL_CAPTURAS")) {
        const QSize p = w->screen()->size();
        guardaCaptura(w->screen()->grabWindow(0).toImage(),
                      QString("openbox-%1x%2-%3")
                          .arg(p.width())
                          .arg(p.height())
                          .arg(QString(titulo).replace(QRegularExpression("\\W+"), "_")));
    }
    w->setWindowTitle(" ");
    const QImage sin = barraNueva(w, con, "without its title");
    t.angosta = tinta(con) - tinta(sin);
    // Far wider, its frame still on the screen; as it was once measured (the program keeps its windows).
    // It is shown anew at that width: a frame that grows on the screen keeps, in its new strip, what lay
    // under it until the window manager paints it, which a loaded machine put off for longer than any
    // wait here; a window mapped anew gets its frame drawn whole, as it first showed.
    const QRect lugar = w->geometry();
    const QSize minimo = w->minimumSize(), maximo = w->maximumSize();
    const MarcoX m = marcoX(w);
    const QRect pantalla = w->screen()->geometry();
    const int ancho = std::min(w->width() + 400, pantalla.width() - m.izquierda - m.derecha - 20);
    w->hide();
    if (!esperaCorriendo([&] { return !marcoX(w).valido(); }, 20000))
        ADD_FAILURE() << titulo.toStdString() << ": the window did not hide";
    w->setMinimumWidth(0);
    w->setMaximumWidth(QWIDGETSIZE_MAX);
    w->setFixedWidth(ancho);
    w->move(8, w->y()); // whether the frame or the window lands there is the window manager's say
    w->show();
    if (!esperaCorriendo([&] { return marcoX(w).ventana.width() == ancho && pantalla.contains(marcoX(w).marco()); },
                         20000))
        ADD_FAILURE() << titulo.toStdString() << ": the window did not show wider on the screen";
    if (!activa(w)) return t;
    // Without a title, the bar holds the icon and the boxes alone: the same ink as at the window's own
    // width, once it is drawn whole.
    const double soloCajas = tinta(sin);
    const QImage sinAncha = barraNueva(w, {}, "wider", [&](const QImage &b) {
        return std::abs(tinta(b) - soloCajas) <= soloCajas * 0.03;
    });
    w->setWindowTitle(titulo);
    const QImage conAncha = barraNueva(w, sinAncha, "wider with its title");
    t.ancha = tinta(conAncha) - tinta(sinAncha);
    w->setMinimumSize(minimo);
    w->setMaximumSize(maximo);
    w->setGeometry(lugar);
    return t;
}

class TituloBajoOpenbox : public TarvellPrueba, public ::testing::WithParamInterface<int> {
protected:
    std::map<QString, Tintas> medidas;
    // What a modal window does before it is measured (false: it is not measured).
    std::function<bool(QDialog *)> antes;

    void SetUp() override {
        if (!enOpenbox()) GTEST_SKIP() << "needs the display of scripts/bajo-openbox.sh";
        TarvellPrueba::SetUp();
        Pantalla::fija({});
        if (GetParam() != 1) {
            grabaValores("idamostr.dat", {float(GetParam())});
            reiniciaAjustes();
        }
        fijaManejadorModal([this](QDialog *d) -> int {
            d->show();
            d->raise();
            d->activateWindow();
            if (!antes || antes(d)) medidas[d->windowTitle()] = mideTitulo(d);
            d->hide();
            return 0;
        });
    }
    void TearDown() override {
        if (!enOpenbox()) return;
        fijaManejadorModal({});
        TarvellPrueba::TearDown();
    }
};
} // namespace

TEST_P(TituloBajoOpenbox, CadaTituloEntero) {
    VentanaTarvell &w = abreSinClave();
    w.show();
    w.activateWindow();
    // The day picker under its own title, and as the chart's calendar button opens it.
    EligeDia();
    antes = [](QDialog *d) {
        auto *g = qobject_cast<Graficar *>(d);
        if (!g) return true;
        g->Command18->click();
        return false;
    };
    MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}});
    antes = {};
    EligeDirectorio(LeeDiccionario(1297, GetParam()));
    // The customer's consumption statistics, over a few days of consumption.
    QByteArray consumo;
    for (int dia = 1; dia <= 3; ++dia)
        consumo +=
            QString("Fecha: %1/02/26\r\n    2 SUITE PRESIDENCIAL        %1\r\n").arg(dia, 2, 10, QChar('0')).toLatin1();
    raiz.escribe("c/kev/evc7.dat", consumo);
    MuestraConsumos(" 7 - FERNANDEZ DE LA PENA MARIA", "7");
    // The calculator, a window of its own.
    Calculator &c = ventana<Calculator>();
    c.show();
    c.activateWindow();
    medidas[c.windowTitle()] = mideTitulo(&c);
    c.hide();

    EXPECT_TRUE(medidas.count("Esc para salir"));
    EXPECT_TRUE(medidas.count(LeeDiccionario(2064, GetParam())));
    EXPECT_EQ(medidas.size(), 5u) << "a window was not measured";
    for (const auto &[titulo, t] : medidas) {
        SCOPED_TRACE(titulo.toStdString());
        EXPECT_GT(t.ancha, 1000) << "no title measured in the bar";
        EXPECT_NEAR(t.angosta, t.ancha, t.ancha * 0.03) << "the title bar does not show the whole title";
    }
}

INSTANTIATE_TEST_SUITE_P(Idiomas, TituloBajoOpenbox, ::testing::Values(1, 2),
                         [](const auto &i) { return i.param == 1 ? std::string("es") : std::string("en"); });
