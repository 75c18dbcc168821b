// The viewer's edit mode (EditaLunde, txt), its progress window Buscando and its backdrop Form2: in
// the window, headless, and with the viewer program and a scripted operator.
#include "support/rutas_prueba.h"
#include "base/colors.h"
#include "base/geometry.h"
#include "base/pintado.h"
#include "customers/datoscliente.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "reservations/controls.h"
#include "shared/dictionary.h"
#include "tools/graficar.h"
#include "viewer/buscando.h"
#include "viewer/editalunde.h"
#include "viewer/form2.h"
#include "support/x11_prueba.h"
#include "visor_prueba.h"

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {
QString dicho(int n) { return LeeDiccionario(n, 1); }

class Edicion : public VisorPrueba {
protected:
    std::vector<QString> editados; // Text3 as the dialog came up
    QString accion = "cancela";    // what the operator does in EditaLunde: aprueba, cancela, cierra
    QString nuevoTexto;            // typed over Text3 before approving, when not empty
    QFont letraDialogo;

    void SetUp() override {
        VisorPrueba::SetUp();
        responde = [this](QDialog *d) {
            auto *e = qobject_cast<EditaLunde *>(d);
            if (!e) return -1;
            editados.push_back(e->Text3->toPlainText());
            letraDialogo = e->Text3->font();
            e->show();
            if (!nuevoTexto.isEmpty()) e->Text3->setPlainText(nuevoTexto);
            if (accion == "aprueba") e->Command1->click();
            else if (accion == "cierra") e->close();
            else e->Command2->click();
            return 0;
        };
    }
    void texto(const QByteArray &b) {
        QFile f(intercambio.filePath("texto"));
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
    Lunde &abre(const QString &linea) {
        Lunde &w = ventana<Lunde>();
        w.LineaComandos = linea;
        w.resize(900, 600);
        w.show();
        w.activa();
        return w;
    }
};
} // namespace

TEST_F(Edicion, DialogoCargadoYSusTresSalidas) {
    Pantalla::fija(QSizeF(14400, 10800)); // 1.2 times the design screen each way
    EditaLunde &e = ventana<EditaLunde>();
    EXPECT_EQ(e.windowTitle(), dicho(2914));
    EXPECT_EQ(e.Command1->text(), dicho(1928));
    EXPECT_EQ(e.Command2->text(), dicho(1929));
    EXPECT_EQ(colorFondo(&e), 0x8080FF);
    EXPECT_EQ(e.size(), QSize(aPixeles(11880 * 1.2), aPixeles(7770 * 1.2)));
    EXPECT_EQ(e.Text3->geometry(), QRect(aPixeles(120 * 1.2), aPixeles(120 * 1.2), aPixeles(11655 * 1.2),
                                         aPixeles(6855 * 1.2)));
    EXPECT_EQ(e.Command2->geometry().topLeft(), QPoint(aPixeles(10680 * 1.2), aPixeles(7080 * 1.2)));
    EXPECT_NEAR(e.Command1->font().pointSizeF(), 8.25 * 1.2, 0.01);

    const QString txt = intercambio.filePath("txt");
    struct Caso {
        const char *accion;
        QString tag;
        QByteArray archivo;
    } casos[] = {
        {"cancela", "", "<falta>"},
        {"cierra", "", "<falta>"}, // the close box cancels
        {"aprueba", "Aprueba", " uno\r\n dos\r\n\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.accion);
        e.Tag = "previo";
        e.ponTexto(" uno\r\n dos\r\n", QFont());
        e.show();
        const QString a = c.accion;
        if (a == "aprueba") e.Command1->click();
        else if (a == "cierra") e.close();
        else e.Command2->click();
        EXPECT_TRUE(e.isHidden());
        EXPECT_EQ(e.Tag, c.tag);
        EXPECT_EQ(QFile::exists(txt) ? leeRutaHost(txt) : QByteArray("<falta>"), c.archivo);
    }
    EXPECT_TRUE(ventanaExiste<EditaLunde>()); // hidden, not closed
}

// The mode button in edit mode: the selected lines joined, the message, restore and remove offered,
// then the listing on show is the text as approved; the untouched copy keeps the listing.
TEST_F(Edicion, BotonDeEdicionEnLaVentana) {
    texto("uno\r\ndos\r\ntres\r\ncuatro\r\n");
    struct Caso {
        const char *accion;
        QString nuevo;
        QStringList lista;
    } casos[] = {
        {"aprueba", "", {" dos", " cuatro", ""}}, // unchanged: one more, empty, line
        {"aprueba", "Total\n  2\n", {"Total", "  2", ""}},
        {"cancela", "", {" uno", " dos", " tres", " cuatro"}},
        {"cierra", "", {" uno", " dos", " tres", " cuatro"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.accion + c.nuevo.toStdString());
        Ventanas::descartaTodas();
        mensajes.clear();
        editados.clear();
        accion = c.accion;
        nuevoTexto = c.nuevo;
        Lunde &w = abre(dicho(3031));
        EXPECT_EQ(w.Command2->text(), dicho(3031));
        EXPECT_EQ(w.colorModo(), 0x00FFFF);
        w.Command10_Click(); // bold: the dialog takes the list's font as it is
        marca(w, {1, 3});
        w.Command2->click();
        ASSERT_EQ(editados.size(), 1u);
        EXPECT_EQ(editados[0], " dos\n cuatro\n");
        EXPECT_EQ(letraDialogo.family(), w.List1->font().family());
        EXPECT_EQ(letraDialogo.pointSizeF(), w.List1->font().pointSizeF());
        EXPECT_TRUE(letraDialogo.bold());
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].first, dicho(2915));
        EXPECT_EQ(w.Modelo->lineas(), c.lista);
        EXPECT_EQ(w.Modelo->listado().textos(), QStringList({" uno", " dos", " tres", " cuatro"}));
        EXPECT_TRUE(w.Command8->isEnabled());
        EXPECT_TRUE(w.Command9->isEnabled());
        EXPECT_FALSE(w.Terminado);
        w.Command8->click(); // restore: the listing as loaded
        EXPECT_EQ(w.Modelo->lineas(), w.Modelo->listado().textos());
    }
}

TEST_F(Edicion, BotonDeEdicionConListaVaciaNoHaceNada) {
    texto("");
    Lunde &w = abre(dicho(3031));
    w.Command2->click();
    EXPECT_TRUE(mensajes.empty());
    EXPECT_TRUE(editados.empty());
    EXPECT_FALSE(w.Command8->isEnabled());
}

// Buscando: on show with the bar at 0 while texto is read, the bar following the share read at
// most every 100 ms, hidden at the end.
TEST_F(Edicion, BuscandoDuranteLaCarga) {
    QByteArray b;
    for (int i = 0; i < 20480; ++i) b += "renglon " + QByteArray::number(i % 10) + "........\r\n";
    texto(b);
    // Each reading of the clock lies 12 ms after the one before.
    qint64 ms = 0;
    Reloj::fija([&ms] { return QDateTime::fromMSecsSinceEpoch(1700000000000 + (ms += 12)); });
    struct Visto : QObject {
        QStringList pasos;
        QPoint centro;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (o->objectName() == "Buscando" && e->type() == QEvent::Show) {
                auto *v = static_cast<Buscando *>(o);
                pasos << "muestra " + QString::number(v->Picture1->width()) + (v->isModal() ? " modal" : "");
                // Centred before it maps (the design screen of 800 x 600 pixels here).
                centro = v->geometry().center();
            } else if (o->objectName() == "Buscando" && e->type() == QEvent::Hide) {
                pasos << "oculta";
            } else if (o->objectName() == "Picture1" && e->type() == QEvent::Resize &&
                       static_cast<QWidget *>(o)->isVisible()) {
                pasos << "ancho " + QString::number(static_cast<QWidget *>(o)->width());
            }
            return false;
        }
    } visto;
    qApp->installEventFilter(&visto);
    Lunde &w = abre({});
    qApp->removeEventFilter(&visto);
    EXPECT_EQ(w.Modelo->rowCount(), 20480);

    Buscando &v = ventana<Buscando>();
    EXPECT_EQ(v.windowTitle(), dicho(2065));
    EXPECT_TRUE(v.isHidden());
    ASSERT_GE(visto.pasos.size(), 3);
    EXPECT_EQ(visto.pasos.first(), "muestra 0");
    EXPECT_EQ(visto.pasos.last(), "oculta");
    EXPECT_NEAR(visto.centro.x(), 400, 2);
    EXPECT_NEAR(visto.centro.y(), 300, 2);
    // Six reports of the load (one per 64 KB read and the whole), each reading of the clock 12 ms after
    // the one before: the bar is redrawn at most every 20 ms, growing, never past its whole width.
    const int total = v.Picture2->width();
    int ultimo = 0, dibujos = 0;
    for (const QString &p : visto.pasos.mid(1, visto.pasos.size() - 2)) {
        ASSERT_TRUE(p.startsWith("ancho ")) << p.toStdString();
        const int ancho = p.mid(6).toInt();
        EXPECT_GT(ancho, ultimo);
        EXPECT_LE(ancho, total);
        ultimo = ancho;
        ++dibujos;
    }
    EXPECT_GE(dibujos, 2);
    EXPECT_LT(dibujos, 6);
}

TEST_F(Edicion, BuscandoSeMuestraCentradoYNegro) {
    Buscando &v = ventana<Buscando>();
    v.show();
    v.Picture1->resize(50, v.Picture1->height());
    v.activa();
    EXPECT_EQ(v.Picture1->width(), 0); // the activation puts the bar back to 0
    EXPECT_FALSE(v.isModal());
    EXPECT_EQ(colorFondo(&v), 0x000000);
    EXPECT_EQ(colorFondo(v.Picture1), 0xFFFFFF);
    EXPECT_EQ(v.size(), QSize(aPixeles(4815), aPixeles(2790)));
    EXPECT_EQ(v.Picture2->geometry(), QRect(0, 0, aPixeles(4815), aPixeles(2775)));
    EXPECT_EQ(v.Picture1->pos(), QPoint(0, 0));
    v.ponBarra(10000);
    EXPECT_EQ(v.Picture1->width(), v.Picture2->width()); // the whole white picture, no more
    // Centred on the screen (the design screen of 800 x 600 pixels here).
    EXPECT_NEAR(v.x(), (800 - v.width()) / 2.0, 1);
    EXPECT_NEAR(v.y(), (600 - v.height()) / 2.0, 1);
}

// Form2 covers the screen in the inactive title bar's colour during each layout step, and stays until the
// main window has painted its new layout (the screen never shows the window unpainted).
TEST_F(Edicion, Form2SoloDuranteLaDistribucion) {
    texto("uno\r\n");
    Lunde &w = abre({});
    const auto esperaQueSeVaya = [] {
        QDeadlineTimer limite(10000);
        while (ventana<Form2>().isVisible() && !limite.hasExpired()) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
    };
    esperaQueSeVaya(); // the backdrop of the first layout
    ASSERT_TRUE(ventana<Form2>().isHidden());
    struct Visto : QObject {
        QStringList pasos;
        QRect geometria;
        QColor color;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (o->objectName() == "Lunde" && e->type() == QEvent::Paint && !pasos.isEmpty() &&
                pasos.last() != "pinta")
                pasos << "pinta";
            if (o->objectName() != "Form2") return false;
            auto *f = static_cast<QWidget *>(o);
            if (e->type() == QEvent::Show) {
                pasos << QString("muestra%1").arg(f->windowState() & Qt::WindowMaximized ? " maximizada" : "");
                // Over the screen and in its colour before it maps.
                geometria = f->geometry();
                color = fondo(f);
            }
            if (e->type() == QEvent::Hide) pasos << "oculta";
            return false;
        }
    } visto;
    qApp->installEventFilter(&visto);
    w.resize(700, 500);
    w.Form_Resize();
    EXPECT_TRUE(ventana<Form2>().isVisible()); // the new layout is not painted yet
    esperaQueSeVaya();
    qApp->removeEventFilter(&visto);
    // (the window paints again once the backdrop is gone)
    EXPECT_EQ(visto.pasos.mid(0, 3), QStringList({"muestra maximizada", "pinta", "oculta"}));
    EXPECT_TRUE(ventana<Form2>().isHidden());
    EXPECT_EQ(fondo(&ventana<Form2>()), fondo(w.Label5));
    EXPECT_EQ(visto.geometria, w.screen()->availableGeometry());
    EXPECT_EQ(visto.color, fondo(w.Label5));
}

// A window that is never painted (hidden meanwhile) does not keep the backdrop: it goes at once, or after
// its bound.
TEST_F(Edicion, Form2NoEsperaAUnaVentanaOculta) {
    texto("uno\r\n");
    Lunde &w = abre({});
    Form2 &f = ventana<Form2>();
    f.cubre(Qt::gray, &w);
    w.hide();
    f.retiraTrasPintar(&w);
    EXPECT_TRUE(f.isHidden());
    w.show();
    f.cubre(Qt::gray, &w);
    f.retiraTrasPintar(&w, 50);
    w.hide(); // hidden before it paints: the bound ends the wait
    QDeadlineTimer limite(10000);
    while (f.isVisible() && !limite.hasExpired()) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_TRUE(f.isHidden());
}

// The windows whose title bar carries no minimise, maximise or close box: the window manager is told
// that they can only be moved (their size is fixed). The chart viewer keeps its maximise and close boxes.
TEST_F(Edicion, CajasDeLaBarraDeTitulo) {
    Buscando &b = ventana<Buscando>();
    VentanaDatosCliente d;
    for (QWidget *v : std::initializer_list<QWidget *>{&b, &d}) {
        SCOPED_TRACE(v->objectName().toStdString());
        EXPECT_FALSE(v->windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
        const auto p = PistasMotif(v);
        ASSERT_TRUE(p);
        EXPECT_EQ((*p)[0], 3u); // functions and decorations given
        EXPECT_EQ((*p)[1], 4u); // move only
        EXPECT_EQ((*p)[2], 2u | 8u); // border and title
    }
    Graficar g;
    EXPECT_FALSE(PistasMotif(&g));
    EXPECT_FALSE(g.windowFlags() & Qt::WindowMinimizeButtonHint);
}

// --- With the viewer program ---

namespace {
class EdicionPrograma : public VisorPrueba {
protected:
    QByteArray lee(const char *nombre) { return leeRutaHost(intercambio.filePath(nombre)); }
    QStringList lineas(const char *nombre) { return LeeRespuesta(intercambio.filePath(nombre)); }
    // Runs the viewer with a scripted operator on this command line until it ends.
    void corre(const QString &linea, const QString &guion) {
        QProcess p;
        p.setProgram(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde_operador");
        p.setArguments({linea});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVELL_ROOT", Rutas::raiz());
        env.insert(VariableIntercambio, intercambio.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LUNDE_VENTANA", "normal");
        env.insert("LUNDE_GUION", guion);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(intercambio.path());
        p.start();
        ASSERT_TRUE(p.waitForStarted(60000));
        ASSERT_TRUE(p.waitForFinished(120000)) << "the viewer did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
    void texto(const QByteArray &b) {
        QFile f(intercambio.filePath("texto"));
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
};
} // namespace

TEST_F(EdicionPrograma, ModoEdicionConElVisor) {
    texto("uno\r\ndos\r\ntres\r\ncuatro\r\n");
    struct Caso {
        const char *edita;
        QStringList lista;
        QByteArray txt;
    } casos[] = {
        {"aprueba", {" dos", " cuatro", ""}, " dos\r\n cuatro\r\n\r\n"},
        {"aprueba:Total~  2", {"Total", "  2"}, "Total\r\n  2\r\n"},
        {"cancela", {" uno", " dos", " tres", " cuatro"}, "<falta>"},
        {"cierra", {" uno", " dos", " tres", " cuatro"}, "<falta>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.edita);
        QFile::remove(intercambio.filePath("txt"));
        corre(dicho(3031), QString("marca:dos;marca:cuatro;edita:%1;boton;vuelca;fin").arg(c.edita));
        EXPECT_EQ(lineas("lista"), c.lista);
        EXPECT_EQ(QFile::exists(intercambio.filePath("txt")) ? lee("txt") : QByteArray("<falta>"), c.txt);
        const QStringList ventanas = lineas("ventanas");
        ASSERT_EQ(ventanas.size(), 2);
        EXPECT_EQ(ventanas[0], QString("QMessageBox|%1|%2|%3")
                                   .arg(int(QMessageBox::Warning))
                                   .arg(ajustes().TituloRozediz, dicho(2915)));
        EXPECT_EQ(ventanas[1], "EditaLunde|" + dicho(2914) + "| dos~ cuatro~");
        EXPECT_EQ(lineas("estado"), QStringList({"boton " + dicho(3031), "color ffff", "anterior 1", "borrar 1",
                                                 "copia 4"}));
        EXPECT_EQ(lee("ver"), ""); // "Fin" outside choose mode leaves an empty ver
    }
}

// The viewer program on a long listing: Buscando shown with the bar at 0, the bar only growing within
// its width, hidden before the list is used.
TEST_F(EdicionPrograma, BuscandoConElVisor) {
    QByteArray b;
    for (int i = 0; i < 32000; ++i) b += "renglon " + QByteArray::number(i) + " ......................\r\n";
    texto(b);
    corre({}, "vuelca;esc");
    EXPECT_EQ(lineas("lista").size(), 32000);
    const QStringList pasos = lineas("buscando");
    ASSERT_GE(pasos.size(), 2);
    EXPECT_EQ(pasos.first(), "muestra 0");
    EXPECT_EQ(pasos.last(), "oculta");
    int anterior = 0;
    for (qsizetype i = 1; i + 1 < pasos.size(); ++i) {
        ASSERT_TRUE(pasos[i].startsWith("ancho ")) << pasos[i].toStdString();
        const int ancho = pasos[i].mid(6).toInt();
        EXPECT_GE(ancho, anterior);
        EXPECT_LE(ancho, aPixeles(4815));
        anterior = ancho;
    }
}

// The viewer's main window on an X server of its own (a private Xvfb with its cookie; skipped where there is none):
// the hints it gives the window manager let the operator minimise it and bring it back from the task
// bar, and still let it close, move and resize, with its title, border and menu.
TEST_F(EdicionPrograma, LaVentanaPrincipalSePuedeMinimizar) {
    if (const QString f = ServidorX::falta(); !f.isEmpty()) GTEST_SKIP() << f.toStdString();
    ServidorX servidor;
    ASSERT_TRUE(servidor.enMarcha()) << servidor.error().toStdString();

    texto("uno\r\ndos\r\n");
    QProcess visor;
    visor.setProgram(QString::fromUtf8(TARVELL_BIN_DIR) + "/lunde");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVELL_ROOT", Rutas::raiz());
    env.insert(VariableIntercambio, intercambio.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    servidor.entorno(env);
    env.insert("LUNDE_VENTANA", "normal");
    visor.setProcessEnvironment(env);
    visor.setWorkingDirectory(intercambio.path());
    visor.start();
    ASSERT_TRUE(visor.waitForStarted(60000));

    xcb_connection_t *c = servidor.conecta();
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t raizX = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static const char nombre[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof nombre - 1, nombre), nullptr);
    ASSERT_TRUE(a);
    const xcb_atom_t motif = a->atom;
    free(a);
    // The hints of the wide mapped window with a title bar (the backdrop shown while the window lays
    // itself out has none), once the program has shown it.
    std::optional<std::array<uint32_t, 5>> pistas;
    for (QDeadlineTimer plazo(60000); !pistas && !plazo.hasExpired() && visor.state() == QProcess::Running;) {
        xcb_query_tree_reply_t *arbol = xcb_query_tree_reply(c, xcb_query_tree(c, raizX), nullptr);
        if (arbol) {
            const xcb_window_t *hijos = xcb_query_tree_children(arbol);
            for (int i = 0; i < xcb_query_tree_children_length(arbol) && !pistas; ++i) {
                xcb_get_window_attributes_reply_t *at =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, hijos[i]), nullptr);
                const bool mapeada = at && at->map_state == XCB_MAP_STATE_VIEWABLE;
                free(at);
                if (!mapeada) continue;
                // The main window, not the progress window of the load (about 320 pixels wide).
                xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, hijos[i]), nullptr);
                const bool grande = g && g->width > 500;
                free(g);
                if (!grande) continue;
                xcb_get_property_reply_t *p =
                    xcb_get_property_reply(c, xcb_get_property(c, 0, hijos[i], motif, motif, 0, 5), nullptr);
                if (p && xcb_get_property_value_length(p) == 20) {
                    std::array<uint32_t, 5> v;
                    std::memcpy(v.data(), xcb_get_property_value(p), 20);
                    if ((v[0] & 2) && (v[2] & 8)) pistas = v; // decorations given, with a title
                }
                free(p);
            }
            free(arbol);
        }
        if (!pistas) QThread::msleep(20);
    }
    xcb_disconnect(c);
    visor.terminate();
    EXPECT_TRUE(visor.waitForFinished(30000));
    ASSERT_TRUE(pistas) << "the viewer showed no window with a title bar";
    // Motif: flags (1 functions, 2 decorations), functions (1 all but those named, 2 resize, 4 move,
    // 8 minimise, 32 close), decorations (2 border, 8 title, 16 menu, 32 minimise box).
    const uint32_t banderas = (*pistas)[0], funciones = (*pistas)[1], decoraciones = (*pistas)[2];
    auto permite = [&](uint32_t x) { return !(banderas & 1) || ((funciones & 1) ? !(funciones & x) : (funciones & x) != 0); };
    for (uint32_t x : {8u, 32u, 4u, 2u}) EXPECT_TRUE(permite(x)) << x;
    for (uint32_t d : {2u, 8u, 16u, 32u}) EXPECT_TRUE(decoraciones & d) << d;
}
