#include "base/geometry.h"
#include "base/window.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/clock.h"

namespace {
class VentanaPrueba : public Ventana {
public:
    int cargas = 0, activaciones = 0;
    QStringList teclas;
    QLineEdit *Text1 = nullptr;
    VentanaPrueba() {
        Text1 = new QLineEdit(this);
        Text1->setObjectName("Text1");
    }
    void carga() override { ++cargas; }
    void activa() override { ++activaciones; }
    bool teclaPrevia(QKeyEvent *k) override {
        teclas << QKeySequence(k->key()).toString();
        return k->key() == Qt::Key_Escape;
    }
};

// A window whose load step fails while the test says so, after part of its work.
class VentanaQueFalla : public Ventana {
public:
    static inline int fallos = 0;
    static inline int creadas = 0;
    int cargas = 0;
    bool listo = false;
    VentanaQueFalla() { ++creadas; }
    void carga() override {
        ++cargas;
        if (fallos > 0) {
            --fallos;
            throw ErrorSistema(ErrNoEncontrado, "cl4$.dat");
        }
        listo = true;
    }
};

struct PantallaFija {
    explicit PantallaFija(QSizeF t) { Pantalla::fija(t); }
    ~PantallaFija() { Pantalla::fija({}); }
};
} // namespace

TEST(Ventana, SeCreaYCargaUnaSolaVez) {
    RaizTemporal raiz;
    VentanaPrueba &a = ventana<VentanaPrueba>();
    VentanaPrueba &b = ventana<VentanaPrueba>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.cargas, 1);
    EXPECT_EQ(a.Idioma, 1);
    Ventanas::descartaTodas();
    EXPECT_FALSE(ventanaExiste<VentanaPrueba>());
}

TEST(Ventana, UnaCargaQueFallaNoDejaLaVentanaMediaCargada) {
    RaizTemporal raiz;
    // Through the registry: the failed window is forgotten, the next use creates and loads a new one.
    VentanaQueFalla::fallos = 2;
    VentanaQueFalla::creadas = 0;
    EXPECT_EQ(numeroDeError([] { ventana<VentanaQueFalla>(); }), ErrNoEncontrado);
    EXPECT_FALSE(ventanaExiste<VentanaQueFalla>());
    EXPECT_EQ(numeroDeError([] { ventana<VentanaQueFalla>(); }), ErrNoEncontrado);
    VentanaQueFalla &v = ventana<VentanaQueFalla>();
    EXPECT_TRUE(v.cargada());
    EXPECT_TRUE(v.listo);
    EXPECT_EQ(v.cargas, 1);
    EXPECT_EQ(VentanaQueFalla::creadas, 3);
    EXPECT_EQ(&ventana<VentanaQueFalla>(), &v);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Ventanas::descartaTodas();

    // A window of its own: its load step runs again at the next use until it returns.
    VentanaQueFalla::fallos = 1;
    VentanaQueFalla propia;
    EXPECT_EQ(numeroDeError([&] { propia.asegurarCarga(); }), ErrNoEncontrado);
    EXPECT_FALSE(propia.cargada());
    propia.asegurarCarga();
    propia.asegurarCarga();
    EXPECT_TRUE(propia.cargada());
    EXPECT_EQ(propia.cargas, 2);
}

TEST(Ventana, VeLasTeclasAntesQueSusControlesYF1AbreLaAyuda) {
    RaizTemporal raiz;
    int ayudas = 0;
    fijaAbreAyuda([&] { ++ayudas; });
    VentanaPrueba &v = ventana<VentanaPrueba>();
    v.show();
    QTest::keyClicks(v.Text1, "abb");
    QTest::keyClick(v.Text1, Qt::Key_Escape);
    QTest::keyClick(v.Text1, Qt::Key_F1);
    QTest::keyClick(v.Text1, Qt::Key_F1);
    EXPECT_EQ(v.Text1->text(), "abb");
    EXPECT_EQ(v.teclas, QStringList({"A", "B", "B", "Esc", "F1", "F1"})); // each key seen once, repeats too
    EXPECT_EQ(ayudas, 2);
    EXPECT_TRUE(v.isVisible()); // Esc consumed by the window's preview, the dialog did not close
    fijaAbreAyuda({});
    Ventanas::descartaTodas();
}

TEST(Ventana, ElManejadorModalContestaPorElOperador) {
    RaizTemporal raiz;
    VentanaPrueba &v = ventana<VentanaPrueba>();
    fijaManejadorModal([](QDialog *d) {
        static_cast<VentanaPrueba *>(d)->Tag = "Aprueba";
        return 1;
    });
    EXPECT_EQ(v.muestraModal(), 1);
    EXPECT_EQ(v.Tag, "Aprueba");
    fijaManejadorModal({});
    Ventanas::descartaTodas();
}

TEST(Escala, FactoresYReglaComun) {
    struct Caso {
        QSizeF pantalla;
        float fx, fy;
    };
    const Caso casos[] = {{{15360, 11520}, 1.28f, 1.28f}, {{19200, 15360}, 1.6f, 15360.0f / 9000}, {{12000, 9000}, 1, 1}};
    for (const Caso &c : casos) {
        PantallaFija p(c.pantalla);
        Escala e = Escala::actual();
        EXPECT_FLOAT_EQ(e.fx, c.fx);
        EXPECT_FLOAT_EQ(e.fy, c.fy);
    }
    PantallaFija p({15360, 11520});
    const Escala e = Escala::actual();
    QWidget ventana9000, ventana12500;
    ponTwips(&ventana9000, 0, 0, 9000, 5000);
    escalaVentana(&ventana9000, e);
    EXPECT_DOUBLE_EQ(twips(&ventana9000).width(), 11520);
    EXPECT_DOUBLE_EQ(twips(&ventana9000).left(), (15360 - 11520) / 2.0);
    ponTwips(&ventana12500, 0, 0, 12500, 12000);
    escalaVentana(&ventana12500, e);
    EXPECT_DOUBLE_EQ(twips(&ventana12500).width(), 15360); // 16000 capped at the screen
    EXPECT_DOUBLE_EQ(twips(&ventana12500).height(), 11520);

    QWidget padre;
    auto *l = new QLabel(&padre);
    auto *c = new QComboBox(&padre);
    ponTwips(l, 1000, 2000, 300, 150);
    ponTwips(c, 1000, 2000, 300, 315);
    escalaControl(l, e);
    escalaControl(c, e);
    auto cerca = [](QRectF a, QRectF b) {
        return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01 &&
               std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
    };
    EXPECT_TRUE(cerca(twips(l), QRectF(1280, 2560, 384, 192)));
    EXPECT_TRUE(cerca(twips(c), QRectF(1280, 2560, 384, 315))); // a combo box keeps its height
    EXPECT_EQ(l->geometry(), QRect(85, 171, 26, 13));
}

TEST(Fuentes, SustitucionDeLasDelSistema) {
    EXPECT_EQ(familiaFuente("Courier New"), "Liberation Mono");
    EXPECT_EQ(familiaFuente("Lucida Console"), "DejaVu Sans Mono");
    EXPECT_EQ(familiaFuente("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(familiaFuente("Arial"), "Liberation Sans");
    QFont f = fuenteSistema("Courier New", 9.75, true);
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 9.75);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(QFontInfo(f).fixedPitch());
}

TEST(EsperaSegundos, DejaCorrerLasVentanas) {
    bool corrio = false;
    QTimer::singleShot(0, [&] { corrio = true; });
    EsperaSegundos(1);
    EXPECT_TRUE(corrio);
    EsperaSegundos(0);
    EsperaSegundos(-3);
}

// Every window shows its whole title: a message box lays itself out wider; a window of placed controls
// widens around its content, which stays centred, and keeps its place; a title that fits changes nothing.
TEST(TituloEntero, CadaVentanaTanAnchaComoSuTitulo) {
    Pantalla::fija(QSizeF(12000, 9000));
    VentanaPrueba base; // the first window sets up the program's windows
    {
        QMessageBox caja(QMessageBox::Question, "Rozedizs Pelmar", "?", QMessageBox::Yes | QMessageBox::No);
        caja.show();
        QApplication::processEvents();
        EXPECT_GE(caja.width(), anchoParaTitulo(&caja));
        caja.hide();
    }
    const struct {
        QString titulo;
        bool ensancha;
    } casos[] = {{"Grabar y Recibir Archivos de Informacion", true}, {"Abrir", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        Ventana v;
        v.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        v.setWindowTitle(c.titulo);
        ponTamanoTwips(&v, 3000, 3000);
        centraVentana(&v);
        v.setFixedSize(v.size());
        auto *marco = new QLabel(&v);
        ponTwips(marco, 0, 0, 3000, 3000);
        auto *boton = new QPushButton("&Aceptar", &v);
        ponTwips(boton, 600, 2400, 1800, 400);
        v.show();
        QApplication::processEvents();
        const int izquierda = v.x();
        EXPECT_GE(v.width(), anchoParaTitulo(&v));
        EXPECT_EQ(v.width() > 200, c.ensancha);
        EXPECT_EQ(v.minimumWidth(), v.maximumWidth()); // a fixed window stays fixed
        EXPECT_NEAR(boton->geometry().center().x(), v.width() / 2, 1);
        EXPECT_EQ(marco->width(), v.width());
        EXPECT_EQ(v.x(), izquierda); // it keeps its place
        // A longer title while it shows widens it again.
        v.setWindowTitle(c.titulo + " (2)");
        QApplication::processEvents();
        EXPECT_GE(v.width(), anchoParaTitulo(&v));
        EXPECT_NEAR(boton->geometry().center().x(), v.width() / 2, 1);
        v.hide();
    }
    Pantalla::fija({});
}

// Every window stays on the screen: one widened to its title past the right edge, one that its own show
// step places near an edge, one placed above or left of the screen are moved back inside the work area
// with their frames; a window larger than the area keeps its top-left corner on it; a maximised one is
// the window system's. On the design screen and on a larger one.
namespace {
class VentanaQueSeUbica : public Ventana {
public:
    QPoint lugar;
    void showEvent(QShowEvent *e) override {
        move(lugar);
        Ventana::showEvent(e);
    }
};
} // namespace

TEST(EnPantalla, CadaVentanaDentroDelAreaDeTrabajo) {
    VentanaPrueba base; // the first window sets up the program's windows
    for (const QSize pantalla : {QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(QDebug::toString(pantalla).toStdString());
        PantallaFija fija(QSizeF(pantalla) * TwipsPorPixel);
        const QRect area = Pantalla::areaTrabajo();
        EXPECT_EQ(area, QRect(QPoint(0, 0), pantalla));
        const auto dentro = [&](QWidget *v) {
            const QRect m = marcoVentana(v);
            EXPECT_GT(m.height(), v->height()); // with its title bar
            if (m.width() <= area.width()) {
                EXPECT_TRUE(area.contains(m)) << QDebug::toString(m).toStdString();
            } else {
                EXPECT_EQ(m.topLeft(), area.topLeft());
            }
        };
        const struct {
            const char *caso;
            QString titulo;
            QPoint lugar;
            QSize tamano;
        } casos[] = {
            {"widened past the right edge", "Calculadora de Escritorio del Sistema de Reservas", {pantalla.width() - 260, 40}, {240, 300}},
            {"near the bottom right corner", "Abrir", {pantalla.width() - 100, pantalla.height() - 50}, {300, 200}},
            {"above and left of the screen", "Abrir", {-50, -30}, {300, 200}},
            {"larger than the screen", "Abrir", {30, 30}, pantalla + QSize(40, 40)},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.caso);
            Ventana v;
            v.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
            v.setWindowTitle(c.titulo);
            v.resize(c.tamano);
            v.move(c.lugar);
            v.show();
            QApplication::processEvents();
            EXPECT_GE(v.width(), std::min(anchoParaTitulo(&v), area.width() - 8));
            dentro(&v);
            // Only as far as needed: a window that fits keeps its place on the axis that was in.
            if (c.lugar.y() >= 0 && c.lugar.y() + marcoVentana(&v).height() <= area.height()) {
                EXPECT_EQ(v.y(), c.lugar.y());
            }
            EXPECT_EQ(twips(&v).topLeft(), QPointF(v.pos()) * TwipsPorPixel);
            v.hide();
        }
        {
            // A longer title while it shows at the right edge.
            Ventana v;
            v.setWindowTitle("Abrir");
            v.resize(200, 150);
            v.move(pantalla.width() - 210, 100);
            v.show();
            QApplication::processEvents();
            dentro(&v);
            v.setWindowTitle("Grabar y Recibir Archivos de Informacion del Sistema");
            QApplication::processEvents();
            EXPECT_GE(v.width(), anchoParaTitulo(&v));
            dentro(&v);
            v.hide();
        }
        {
            VentanaQueSeUbica v;
            v.setWindowTitle("Abrir");
            v.resize(300, 200);
            v.lugar = QPoint(pantalla.width() - 50, pantalla.height() - 20);
            v.show();
            QApplication::processEvents();
            dentro(&v);
            v.hide();
        }
        {
            Ventana v;
            v.setWindowTitle("Abrir");
            v.setGeometry(QRect(QPoint(0, 0), pantalla));
            v.setWindowState(Qt::WindowMaximized);
            const QPoint antes = v.pos();
            mantieneEnPantalla(&v);
            EXPECT_EQ(v.pos(), antes);
        }
    }
}

// A window names its nameless boxes as it shows, by the label that stands for each on the screen: not
// by a framed value label, nor by a label that already names the box on its own right.
TEST(Ventana, NombraCadaCajaPorSuRotulo) {
    Ventana v;
    v.resize(400, 300);
    auto rotulo = [&](const QString &t, QRect r, bool marco = false) {
        auto *l = new QLabel(t, &v);
        l->setGeometry(r);
        if (marco) l->setFrameShape(QFrame::Box);
        return l;
    };
    auto caja = [&](QRect r) {
        auto *c = new QLineEdit(&v);
        c->setGeometry(r);
        return c;
    };
    rotulo("&Nombre:", {10, 12, 60, 20});
    QLineEdit *nombre = caja({80, 10, 100, 24});
    rotulo("Teléfonos:", {10, 42, 60, 20});
    QLineEdit *telefono = caja({80, 40, 100, 24});
    // Below the phone's label: that label names the phone, not the list under it.
    auto *lista = new QListWidget(&v);
    lista->setGeometry(10, 66, 170, 60);
    rotulo("Observaciones", {200, 10, 120, 20});
    QLineEdit *nota = caja({200, 32, 120, 24});
    rotulo("CLIENTE 7 - ACOSTA", {200, 140, 190, 20}, true);
    QLineEdit *bajoTitulo = caja({200, 162, 190, 24});
    QLineEdit *conAyuda = caja({10, 200, 100, 24});
    conAyuda->setToolTip("Importe de la seña");
    QLineEdit *propia = caja({10, 240, 100, 24});
    propia->setAccessibleName("Nota");
    v.show();
    const std::pair<QWidget *, QString> casos[] = {
        {nombre, "Nombre"}, {telefono, "Teléfonos"},       {lista, ""},    {nota, "Observaciones"},
        {bajoTitulo, ""},   {conAyuda, "Importe de la seña"}, {propia, "Nota"},
    };
    for (const auto &[c, esperado] : casos) EXPECT_EQ(c->accessibleName(), esperado) << esperado.toStdString();
}

// A message box shows its text as written, whoever made it: a name with signs of markup stays whole.
TEST(Ventana, LaCajaDeMensajeMuestraElTextoComoSeEscribio) {
    const QString nombre = QStringLiteral("A:B\\C/D*E?F\"G<H>I|J <b>K</b>");
    QMessageBox caja(QMessageBox::Warning, "t", nombre, QMessageBox::Ok);
    Qt::TextFormat formato = Qt::AutoText;
    QString vista;
    fijaManejadorModal([&](QDialog *d) {
        auto *c = qobject_cast<QMessageBox *>(d);
        formato = c->textFormat();
        if (auto *l = c->findChild<QLabel *>("qt_msgbox_label")) vista = l->textFormat() == Qt::PlainText ? l->text() : QString();
        return int(QMessageBox::Ok);
    });
    ejecutaModal(&caja);
    fijaManejadorModal({});
    EXPECT_EQ(formato, Qt::PlainText);
    EXPECT_EQ(vista, nombre);
}

// Enter in a box answers only the button the window names as its default: with none named, no button
// (Qt would take the first push button of the dialog, also after the operator tabbed through another);
// a button with the focus still answers Enter, as it answers Space; one the window keeps from Enter
// (setAutoDefault(false), the calculator's keys) passes it to the default.
namespace {
// Three buttons in a row of the window; each click adds its number to 'pulsados'.
void tresBotones(QWidget *v, QPushButton *(&botones)[3], QList<int> &pulsados) {
    for (int i = 0; i < 3; ++i) {
        botones[i] = new QPushButton(QString("Boton %1").arg(i), v);
        botones[i]->move(10 + 90 * i, 60);
        QObject::connect(botones[i], &QPushButton::clicked, v, [&pulsados, i] { pulsados << i; });
    }
}
} // namespace

TEST(Ventana, EnterEnUnaCajaSoloPulsaElPredeterminadoQueLaVentanaNombra) {
    RaizTemporal raiz;
    struct Caso {
        const char *nombre;
        int predeterminado;  // -1: none named
        int conFoco;         // -1: the focus in the box
        bool sinEnterPropio; // the focused button is one the window keeps from Enter
        int pulsado;         // -1: none
    } casos[] = {
        {"ningunoNombrado", -1, -1, false, -1},
        {"ningunoTrasPasarPorUnBoton", -1, -1, false, -1},
        {"elNombrado", 1, -1, false, 1},
        {"elQueTieneElFoco", 1, 2, false, 2},
        {"elQueTieneElFocoSinNombrado", -1, 0, false, 0},
        {"unoSinEnterPasaAlNombrado", 1, 2, true, 1},
        {"elNombradoConFoco", 1, 1, false, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto *v = new VentanaPrueba;
        auto *caja = new QCheckBox("Casilla", v);
        QPushButton *botones[3];
        QList<int> pulsados;
        tresBotones(v, botones, pulsados);
        caja->move(10, 30);
        if (c.predeterminado >= 0) botones[c.predeterminado]->setDefault(true);
        if (c.sinEnterPropio) botones[c.conFoco]->setAutoDefault(false);
        v->show();
        QApplication::setActiveWindow(v);
        if (QString(c.nombre) == "ningunoTrasPasarPorUnBoton") {
            botones[2]->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        QWidget *foco = c.conFoco >= 0 ? static_cast<QWidget *>(botones[c.conFoco]) : v->Text1;
        foco->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(foco, Qt::Key_Return);
        if (c.conFoco < 0) QTest::keyClick(caja, Qt::Key_Enter, Qt::KeypadModifier);
        const QList<int> esperados = c.pulsado < 0 ? QList<int>{} : c.conFoco < 0 ? QList<int>{c.pulsado, c.pulsado}
                                                                                   : QList<int>{c.pulsado};
        EXPECT_EQ(pulsados, esperados);
        // The default's frame marks what Enter presses: the focused button while it has the focus, then
        // the named default again (or none).
        if (c.conFoco >= 0) {
            EXPECT_EQ(botones[c.conFoco]->isDefault(), !c.sinEnterPropio);
        }
        v->Text1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(botones[i]->isDefault(), i == c.predeterminado) << i;
        delete v;
    }
}

// A focused button that stands in for the named default and is then destroyed (at once, or later as a
// window drops it): the named default takes Enter back. A named default destroyed with the focus leaves
// no other button default.
TEST(Ventana, ElPredeterminadoVuelveCuandoSeDestruyeElBotonConFoco) {
    RaizTemporal raiz;
    const struct {
        const char *nombre;
        int destruido;
        bool despues; // deleteLater
        int pulsado;  // by Enter in the box afterwards; -1: none
    } casos[] = {
        {"otroAlMomento", 2, false, 1},
        {"otroDespues", 2, true, 1},
        {"elNombrado", 1, false, -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto *v = new VentanaPrueba;
        QPushButton *botones[3];
        QList<int> pulsados;
        tresBotones(v, botones, pulsados);
        botones[1]->setDefault(true);
        v->show();
        QApplication::setActiveWindow(v);
        botones[c.destruido]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(botones[c.destruido]->isDefault());
        if (c.destruido != 1) {
            ASSERT_FALSE(botones[1]->isDefault());
        }
        if (c.despues) {
            botones[c.destruido]->deleteLater();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            delete botones[c.destruido];
        }
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            if (i != c.destruido) {
                EXPECT_EQ(botones[i]->isDefault(), i == c.pulsado) << i;
            }
        }
        v->Text1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(v->Text1, Qt::Key_Return);
        EXPECT_EQ(pulsados, c.pulsado < 0 ? QList<int>{} : QList<int>{c.pulsado});
        delete v;
    }
}
