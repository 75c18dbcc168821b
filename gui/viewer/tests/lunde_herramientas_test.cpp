// The viewer's tools driven through its main window as an operator would, headless: search and its
// history, the ruler over the list, the column markers, sort and copy, the chart, printing, saving
// and the export.
#include "base/geometry.h"
#include "base/termina.h"
#include "base/window.h"
#include "reservations/controls.h"
#include "shared/dictionary.h"
#include "shared/file_picker.h"
#include "shared/message_window.h"
#include "shared/printing.h"
#include "shared/prompt_dialog.h"
#include "support/fixture.h"
#include "tools/graficar.h"
#include "visor_prueba.h"
#include "viewer/columnas.h"
#include "viewer/export.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"
#include "support/capturas.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QTest>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QTextEdit>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <algorithm>
#include <iostream>
#include <iterator>
#include <set>

namespace {

class Herramientas : public VisorPrueba {
protected:
    QString dicho(int n) const { return LeeDiccionario(n, 1); }

    void TearDown() override {
        VisorPrueba::TearDown();
        fijaImpresora({});
        fijaDialogoImprimir({});
        fijaLanzador({});
        fijaCarpetaLibros({});
    }
    void texto(const QStringList &lineas) {
        QFile f(intercambio.filePath("texto"));
        f.open(QIODevice::WriteOnly);
        for (const QString &l : lineas) f.write(l.toLatin1() + "\r\n");
    }
    Lunde &abre() {
        Lunde &w = ventana<Lunde>();
        w.resize(900, 600);
        w.show();
        w.activa();
        return w;
    }
    static QStringList lineas(Lunde &w) { return w.Modelo->lineas(); }
    static void tecla(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(w, &e);
        QKeyEvent r(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(w, &r);
    }
    static void buscaConEnter(Lunde &w, const QString &t) {
        w.Combo1->setEditText(t);
        tecla(w.Combo1, Qt::Key_Return); // the box has the focus; its edit field gets the key from it
    }
    // Drags marker i by the mouse so that its left edge stands over the middle of character 'c'
    // (from 1) of the list lines.
    static void arrastra(Lunde &w, int i, int c) {
        Boton *m = w.Command12[i];
        const QFontMetricsF fm(w.List1->font());
        const double medio = fm.horizontalAdvance(QString(c - 1, 'x')) + fm.horizontalAdvance("x") / 2;
        // Grabbed at its middle, the marker follows the pointer centred under it: its left edge moves
        // by the pointer's move.
        const int destino = int(std::lround(w.origenTexto() + medio));
        const QPoint agarre(m->width() / 2, 5);
        QTest::mousePress(m, Qt::LeftButton, {}, agarre);
        QTest::mouseMove(m, agarre + QPoint(destino - m->x(), 0));
        QTest::mouseRelease(m, Qt::LeftButton, {}, agarre + QPoint(destino - m->x(), 0));
        // mouseMove takes widget coordinates at the time of the call; the move centred the marker.
        ASSERT_EQ(w.EstadoMarca[i], 2);
    }
    static bool marcada(Lunde &w, int f) { return w.List1->selectionModel()->isSelected(w.Modelo->index(f)); }
};

// --- Search ---

TEST_F(Herramientas, SecuenciaDeF3SobreLasLineas5Y9) {
    QStringList l;
    for (int i = 1; i <= 12; ++i) l << (i == 5 || i == 9 ? QString("linea %1 PAGADO").arg(i) : QString("linea %1").arg(i));
    texto(l);
    Lunde &w = abre();
    w.Combo1->setEditText("pagado");
    w.Combo1_GotFocus();
    // F3 right after the box got the focus has no search text.
    tecla(w.List1, Qt::Key_F3);
    EXPECT_EQ(w.lineaActual(), 0);
    EXPECT_EQ(w.Label6->text(), "0");
    w.Command14->click(); // the button takes the box's text at once
    struct Paso {
        int linea;       // the cursor line from 1
        bool marcada;    // that line is selected
        const char *cuenta;
    };
    const Paso pasos[] = {{5, true, " 1"}, {9, true, " 2"}, {12, false, " 2"}, {5, true, " 1"}};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) tecla(w.List1, Qt::Key_F3);
        SCOPED_TRACE(i);
        EXPECT_EQ(w.lineaActual() + 1, pasos[i].linea);
        EXPECT_EQ(marcada(w, pasos[i].linea - 1), pasos[i].marcada);
        EXPECT_EQ(w.Label6->text(), pasos[i].cuenta);
        EXPECT_EQ(w.marcadas().size(), pasos[i].marcada ? 1 : 0);
    }
}

TEST_F(Herramientas, EnterDosVecesAntesDeF3YLaEñe) {
    texto({"uno", "MUÑOZ pagado", "dos", "Muñoz otra vez"});
    Lunde &w = abre();
    buscaConEnter(w, "muñoz");
    EXPECT_EQ(w.lineaActual(), 1);
    buscaConEnter(w, "muñoz");
    EXPECT_EQ(w.lineaActual(), 1); // before any F3 every Enter starts at the first line
    EXPECT_EQ(w.Label6->text(), " 1");
    tecla(w.List1, Qt::Key_F3);
    EXPECT_EQ(w.lineaActual(), 3);
    buscaConEnter(w, "muñoz"); // after F3, Enter goes on: nothing more below
    EXPECT_EQ(w.lineaActual(), 3);
    EXPECT_TRUE(w.marcadas().isEmpty());
    EXPECT_EQ(w.Label6->text(), " 2");
    buscaConEnter(w, "muñoz"); // and then from the first line again
    EXPECT_EQ(w.lineaActual(), 1);
    EXPECT_EQ(w.Label6->text(), " 1");
    EXPECT_EQ(w.Combo1->currentText(), "muñoz"); // as typed
}

// A text found far along a line is brought into view sideways, and back again for one near the start;
// a hit already in view leaves the list where it is.
TEST_F(Herramientas, ElHallazgoSeVeAunqueEsteLejosEnLaLinea) {
    texto({"cabecera", QString(300, '-') + "HALLAZGO" + QString(20, '-'), "fin de la lista", "x hallazgo"});
    Lunde &w = abre();
    QApplication::processEvents();
    QScrollBar *h = w.List1->horizontalScrollBar();
    const double ancho = w.Delegado->anchoCaracter(w.List1->font());
    ASSERT_GT(301 * ancho, w.List1->viewport()->width()); // the hit lies beyond the list's width
    // Pixels of characters a..b of line f (as shown, from 0) inside the viewport.
    auto enVista = [&](int f, int a, int b) {
        const int margen = w.List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.List1) + 1;
        const double x = w.List1->visualRect(w.Modelo->index(f)).x() + margen;
        return x + a * ancho >= 0 && x + b * ancho <= w.List1->viewport()->width();
    };
    buscaConEnter(w, "hallazgo");
    EXPECT_EQ(w.lineaActual(), 1);
    EXPECT_GT(h->value(), 0);
    EXPECT_TRUE(enVista(1, 301, 309));
    // Its line shows ink: the characters over the viewport are painted there.
    const QImage imagen = w.List1->viewport()->grab().toImage();
    const QRect fila = w.List1->visualRect(w.Modelo->index(1));
    int tinta = 0;
    for (int x = 0; x < imagen.width(); ++x)
        for (int y = fila.top() + 2; y <= fila.bottom() - 2; ++y) tinta += qGray(imagen.pixel(x, y)) < 128;
    EXPECT_GT(tinta, 20);

    buscaConEnter(w, "fin");
    EXPECT_EQ(w.lineaActual(), 2);
    EXPECT_TRUE(enVista(2, 1, 4));
    EXPECT_EQ(h->value(), 0);
    // "x hallazgo" is in view as the list stands: nothing moves.
    h->setValue(2);
    buscaConEnter(w, "x hallazgo");
    EXPECT_EQ(w.lineaActual(), 3);
    EXPECT_EQ(h->value(), 2);
}

// Left and Right move the lines sideways a character at a time; the cursor line stays.
TEST_F(Herramientas, IzquierdaYDerechaCorrenLaLista) {
    texto({"uno " + QString(400, 'x'), "dos", "tres"});
    Lunde &w = abre();
    QApplication::processEvents();
    w.List1->setCurrentIndex(w.Modelo->index(1));
    QScrollBar *h = w.List1->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    const int paso = int(std::lround(w.Delegado->anchoCaracter(w.List1->font())));
    for (int i = 0; i < 3; ++i) tecla(w.List1, Qt::Key_Right);
    EXPECT_EQ(h->value(), 3 * paso);
    tecla(w.List1, Qt::Key_Left);
    EXPECT_EQ(h->value(), 2 * paso);
    EXPECT_EQ(w.lineaActual(), 1);
    for (int i = 0; i < 5; ++i) tecla(w.List1, Qt::Key_Left);
    EXPECT_EQ(h->value(), 0);
    h->setValue(h->maximum());
    tecla(w.List1, Qt::Key_Right);
    EXPECT_EQ(h->value(), h->maximum());
    EXPECT_EQ(w.lineaActual(), 1);
}

TEST_F(Herramientas, HistorialSinRepetidosGrabadoYLeido) {
    raiz.escribe("c/kev/lundecombo.dat", "Pagado\r\nzeta\r\n");
    texto({"uno PAGADO", "dos", "abono"});
    Lunde &w = abre();
    ASSERT_EQ(w.Combo1->count(), 2);
    buscaConEnter(w, "PAGADO"); // held in other capitals: not added
    EXPECT_EQ(w.Combo1->count(), 2);
    EXPECT_FALSE(w.HistorialCambiado);
    buscaConEnter(w, "abono");
    buscaConEnter(w, "ABONO");
    ASSERT_EQ(w.Combo1->count(), 3);
    EXPECT_EQ(w.Combo1->itemText(0), "abono");
    EXPECT_EQ(w.lineaActual(), 2);
    w.Descarga();
    EXPECT_EQ(raiz.lee("c/kev/lundecombo.dat"), "abono\r\nPagado\r\nzeta\r\n");
    Ventanas::descartaTodas();
    Lunde &otra = abre();
    EXPECT_EQ(otra.Combo1->count(), 3);
    EXPECT_EQ(otra.Combo1->currentText(), "abono");
}

TEST_F(Herramientas, BusquedaTrasOrdenarEmpiezaDeNuevo) {
    texto({"b x", "a x", "c x", "d"});
    Lunde &w = abre();
    buscaConEnter(w, "x");
    tecla(w.List1, Qt::Key_F3);
    tecla(w.List1, Qt::Key_F3);
    EXPECT_EQ(w.lineaActual(), 2);
    w.Text2->setSelection(1, 1);
    w.Command7->click();
    // The view now holds the same lines in another order: the next pass starts at the first line.
    tecla(w.List1, Qt::Key_F3);
    EXPECT_EQ(w.lineaActual(), 0);
    EXPECT_EQ(lineas(w)[0], " a x");
    EXPECT_EQ(w.Label6->text(), " 1");
}

// --- Ruler ---

// Columns of the window's picture that hold dark pixels within the rows of a rectangle.
std::set<int> columnasOscuras(const QImage &img, const QRect &r) {
    std::set<int> c;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) c.insert(x);
    return c;
}

// The ruler's glyphs against those of list line 'fila' (which repeats the ruler) in the window's
// picture, over the part of the line on show: every dark column of one is a dark column of the other.
void reglaSobreLinea(Lunde &w, int fila, const QString &captura = {}, int tolerancia = 0) {
    QApplication::processEvents();
    const QImage img = w.grab().toImage();
    const QRect item = w.List1->visualRect(w.Modelo->index(fila));
    const QRect vista(w.List1->viewport()->mapTo(&w, QPoint(0, 0)), w.List1->viewport()->size());
    // Up to the end of the line's text (the ruler runs one character further), within the list.
    const int fin = std::min(int(w.origenTexto() + w.anchoTexto(w.Modelo->texto(fila))), vista.right());
    QRect enLista(w.List1->viewport()->mapTo(&w, item.topLeft()), item.size());
    enLista.setLeft(std::max(enLista.left(), vista.left()));
    enLista.setRight(fin);
    QRect enRegla = w.Text2->geometry();
    enRegla.setLeft(enLista.left());
    enRegla.setRight(fin);
    const std::set<int> a = columnasOscuras(img, enLista.adjusted(2, 1, -2, -1));
    const std::set<int> b = columnasOscuras(img, enRegla.adjusted(2, 1, -2, -1));
    ASSERT_GT(a.size(), 50u);
    std::vector<int> soloA, soloB;
    if (tolerancia == 0) {
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(soloA));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(soloB));
    } else {
        // A scrolled line is drawn from the first character on show, at a whole pixel: its glyphs may
        // stand a pixel off those of the ruler; a character off would be several pixels. The glyphs cut
        // by the list's edges are left out.
        const int letra = int(std::ceil(w.Delegado->anchoCaracter(w.List1->font())));
        const int desde = enLista.left() + letra + tolerancia, hasta = fin - letra - tolerancia;
        const auto sinPar = [&](const std::set<int> &x, const std::set<int> &y, std::vector<int> &fuera) {
            for (int c : x)
                if (c > desde && c < hasta && y.lower_bound(c - tolerancia) == y.upper_bound(c + tolerancia))
                    fuera.push_back(c);
        };
        sinPar(a, b, soloA);
        sinPar(b, a, soloB);
    }
    EXPECT_TRUE(soloA.empty() && soloB.empty())
        << ::testing::PrintToString(soloA) << " / " << ::testing::PrintToString(soloB) << " list " << enLista.x()
        << "+" << enLista.width() << " ruler " << enRegla.x() << "+" << enRegla.width();
    if (!captura.isEmpty()) guardaCaptura(img, captura);
}

TEST_F(Herramientas, LaReglaCaeSobreLasColumnasEnAmbasFuentes) {
    // The second line repeats the ruler, so each ruler glyph must lie over the same glyph of the line.
    const QString regla = Columnas::TextoRegla.mid(1, 60);
    texto({"cabecera", regla});
    Lunde &w = abre();
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        SCOPED_TRACE(vuelta);
        if (vuelta == 1 || vuelta == 3) {
            w.Command3D10->click(); // the other font; the ruler takes its name at the next layout
            w.resize(w.width() + 10, w.height());
        }
        if (vuelta == 2) w.Command10->click(); // bold
        reglaSobreLinea(w, 1, vuelta == 3 ? "lunde_regla" : "");
    }
}

// A line wider than the list, the list scrolled sideways at two font sizes (by its scroll bar, by a
// search, by the keys): the ruler moves with the lines, so its character p stays over character p of
// every line as shown, and a ruler selection made by the mouse after the scroll names the columns under it.
TEST_F(Herramientas, LaReglaSigueALaListaCorridaDeLado) {
    QStringList l = {"cabecera", Columnas::TextoRegla.mid(1)}; // 130 characters
    // Numbers at the shown characters 109-111, 112-114 (the sort key below) and 115-117.
    const char *numeros[3][3] = {{"905", "300", "100"}, {"807", "100", "300"}, {"702", "200", "200"}};
    for (auto &n : numeros) l << QString(107, '-') + n[0] + n[1] + n[2] + QString(14, '-');
    texto(l);
    Lunde &w = abre();
    ASSERT_EQ(w.Text2->text(), Columnas::TextoRegla.left(130));
    for (int tamano : {10, 16}) {
        SCOPED_TRACE(tamano);
        w.HScroll1->setValue(tamano);
        QApplication::processEvents(); // the list lays its lines out anew: the scroll bar's range
        QScrollBar *h = w.List1->horizontalScrollBar();
        ASSERT_GT(h->maximum(), 0);
        for (int valor : {h->maximum() / 3, h->maximum()}) {
            SCOPED_TRACE(valor);
            h->setValue(valor); // the scroll bar, as the operator drags it
            reglaSobreLinea(w, 1, tamano == 16 && valor == h->maximum() ? "lunde_regla_corrida" : "", 1);
        }
        h->setValue(0);
        for (int i = 0; i < 30; ++i) h->triggerAction(QAbstractSlider::SliderSingleStepAdd); // its arrows, its keys
        EXPECT_GT(h->value(), 0);
        reglaSobreLinea(w, 1, {}, 1);
        h->setValue(h->maximum() / 2);
        buscaConEnter(w, "300"); // a search finds a line and the list brings it into view
        reglaSobreLinea(w, 1, {}, 1);

        // After the scroll, a mouse selection over the list's characters 112 to 114 selects them.
        h->setValue(h->maximum());
        const double ancho = w.Delegado->anchoCaracter(w.List1->font());
        const auto borde = [&](int p) { return int(std::lround(w.origenTexto() + (p - 1) * ancho)) - w.Text2->x(); };
        const int y = w.Text2->height() / 2;
        QTest::mousePress(w.Text2, Qt::LeftButton, {}, QPoint(borde(112) + 1, y));
        QTest::mouseMove(w.Text2, QPoint(borde(115) + 1, y));
        QTest::mouseRelease(w.Text2, Qt::LeftButton, {}, QPoint(borde(115) + 1, y));
        EXPECT_EQ(w.Text2->selectionStart(), 111);
        EXPECT_EQ(w.Text2->selectedText(), Columnas::TextoRegla.mid(111, 3)); // "..1"
        EXPECT_EQ(w.Modelo->tramo(2, 111, 3), "300");
        w.Command7->click(); // sorted by those columns; the heading is too short for a key
        const QStringList vista = lineas(w);
        QStringList claves;
        for (const QString &v : vista) claves << v.mid(111, 3);
        EXPECT_EQ(claves, (QStringList{"..1", "100", "200", "300"}));
        w.Command8->click();
        w.Text2->deselect();
    }
}

// --- Markers ---

TEST_F(Herramientas, MarcasArrastradasConElRaton) {
    texto({"12345678901234567890 nombre 12.5"});
    Lunde &w = abre();
    Boton *m = w.Command12[3];
    const QRect antes = m->geometry();
    // Marker mode off: pressing and dragging does nothing.
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseMove(m, QPoint(60, 5));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(m->geometry(), antes);
    EXPECT_EQ(w.EstadoMarca[3], 0);
    EXPECT_FALSE(w.MarcasUsadas);

    w.Command11->click();
    ASSERT_TRUE(w.modoMarcas());
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(2, 5));
    EXPECT_EQ(w.EstadoMarca[3], 1);
    QTest::mouseMove(m, QPoint(2 + 100, 5));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(2 + 100, 5));
    EXPECT_EQ(w.EstadoMarca[3], 2);
    EXPECT_TRUE(w.MarcasUsadas);
    // A bar over the whole list, centred under the pointer.
    EXPECT_EQ(m->y(), w.List1->y());
    EXPECT_EQ(m->height(), w.List1->height());
    EXPECT_EQ(m->x(), antes.x() + 102 - antes.width() / 2);

    // In marker mode a click on the ruler brings the marker pressed last to the pointer.
    QTest::mouseClick(w.Text2, Qt::LeftButton, {}, QPoint(40, 3));
    EXPECT_EQ(m->x(), w.Text2->x() + 40);
    EXPECT_EQ(m->y(), w.List1->y());
    // Marker mode off again: the ruler moves nothing.
    w.Command11->click();
    EXPECT_FALSE(w.modoMarcas());
    QTest::mouseClick(w.Text2, Qt::LeftButton, {}, QPoint(80, 3));
    EXPECT_EQ(m->x(), w.Text2->x() + 40);
    guardaCaptura(&w, "lunde_marcas");
}

TEST_F(Herramientas, UnaMarcaLlevadaPorLaReglaNuncaQuedaBajoUnBoton) {
    texto({"12345678901234567890 nombre 12.5"});
    Lunde &w = abre();
    w.Command11->click();
    ASSERT_TRUE(w.modoMarcas());
    // Marker 0 stays in the row of buttons: a ruler click carries it over every button of that row.
    Boton *m = w.Command12[0];
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(2, 5));
    ASSERT_LT(m->y(), w.Text2->y());
    // Every place of the ruler that shows in the window.
    const int fin = std::min(w.Text2->width(), w.width() - w.Text2->x() - m->width());
    for (int x = 2; x < fin; x += 7) {
        QTest::mouseClick(w.Text2, Qt::LeftButton, {}, QPoint(x, 3));
        ASSERT_EQ(m->x(), w.Text2->x() + x);
        const QPoint centro = m->geometry().center();
        EXPECT_EQ(w.childAt(centro), m) << "x " << x << " under "
                                        << (w.childAt(centro) ? w.childAt(centro)->objectName().toStdString() : "");
    }
}

// --- Sort, remove, restore, copy ---

TEST_F(Herramientas, OrdenaQuitaYRestaura) {
    QStringList l;
    for (int i = 0; i < 11; ++i) l << QString("%1 k%2").arg(i, 2).arg(i % 3);
    l[9] = " 9 KQ";
    l[10] = "10 kq"; // a key equal to line 9's but for letter case
    l[2] = "x";      // shorter than the key: left out
    texto(l);
    Lunde &w = abre();
    // Nothing selected on the ruler: the notice, nothing changes.
    w.Command7->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].first, dicho(1336) + "\r\n\r\n" + dicho(1323));
    EXPECT_FALSE(w.Command8->isEnabled());

    w.Text2->setSelection(4, 3); // characters 5 to 7 of each line as shown: " kN"
    w.Command7->click();
    const QStringList v = lineas(w);
    ASSERT_EQ(v.size(), 10);
    // Equal keys follow the text of their positions: 10 before 9, 3 before 6 before 9.
    const QStringList esperado = {"  0 k0", "  3 k0", "  6 k0", "  1 k1", "  4 k1", "  7 k1",
                                  "  5 k2", "  8 k2", " 10 kq", "  9 KQ"};
    EXPECT_EQ(v, esperado);
    EXPECT_TRUE(w.Command8->isEnabled());
    EXPECT_TRUE(w.Command9->isEnabled());

    marca(w, {0, 1});
    w.Command9->click();
    EXPECT_EQ(lineas(w).size(), 8);
    EXPECT_EQ(lineas(w)[0], "  6 k0");
    EXPECT_EQ(w.Modelo->listado().size(), 11);

    w.Command8->click();
    EXPECT_EQ(lineas(w), w.Modelo->listado().textos());
    EXPECT_EQ(lineas(w)[2], " x");
    EXPECT_FALSE(w.Command8->isEnabled());
    EXPECT_FALSE(w.Command9->isEnabled());
    EXPECT_EQ(w.lineaActual(), 0);
}

TEST_F(Herramientas, CopiasConBlancosYCrLf) {
    texto({"  uno", "dos", "  tres"});
    Lunde &w = abre();
    QGuiApplication::clipboard()->setText("antes");
    w.Command3D16->click(); // nothing selected: the clipboard is left empty
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    marca(w, {2, 0});
    tecla(w.List1, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "   uno\r\n   tres\r\n");
    EXPECT_EQ(w.marcadas(), (QList<int>{0, 2})); // the keyboard copy keeps the selection
    EXPECT_EQ(w.lineaActual(), 0);

    QGuiApplication::clipboard()->clear();
    w.Command3D16->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "   uno\r\n   tres\r\n");
    EXPECT_TRUE(w.marcadas().isEmpty()); // the button clears it
}

// --- Chart ---

TEST_F(Herramientas, GraficoDeUnaColumna) {
    QStringList l;
    // Line 5's cell is blank.
    for (int i = 0; i < 40; ++i)
        l << QString("fila%1 %2").arg(i, 2, 10, QChar('0')).arg(i == 5 ? QString() : QString::number(i < 35 ? i + 1 : 0), 4);
    l << "total %    9";
    texto(l);
    Lunde &w = abre();
    QList<FilaGrafico> graficadas;
    QString nota;
    int graficos = 0;
    responde = [&](QDialog *d) {
        if (auto *g = qobject_cast<Graficar *>(d)) {
            graficadas = g->MSChart1->datos;
            nota = g->MSChart1->nota()->isHidden() ? QString() : g->MSChart1->nota()->text();
            ++graficos;
            return 0;
        }
        return -1;
    };
    w.Text2->setSelection(8, 4);
    // Not adjacent: the block is the first selected line alone... which is one line of two selected.
    marca(w, {3, 7});
    w.Command3D5->click();
    ASSERT_EQ(graficos, 1);
    ASSERT_EQ(graficadas.size(), 1);
    EXPECT_EQ(graficadas[0].etiqueta, "   4");
    EXPECT_EQ(graficadas[0].valor, 4.0);
    EXPECT_FALSE(w.Text2->hasSelectedText()); // the ruler is set again after the chart
    EXPECT_EQ(nota, "");

    // 40 lines of which 34 positive: 31 rows, and the note says how many were left out; the blank cell
    // has no value (not 0).
    w.List1->clearSelection();
    w.List1->selectionModel()->select(QItemSelection(w.Modelo->index(0), w.Modelo->index(39)),
                                      QItemSelectionModel::Select);
    w.Text2->setSelection(8, 4);
    w.Command3D5->click();
    ASSERT_EQ(graficadas.size(), 31);
    EXPECT_EQ(graficadas[30].valor, 31.0);
    EXPECT_EQ(graficadas[5].valor, std::nullopt);
    EXPECT_EQ(graficadas[6].valor, 7.0);
    EXPECT_EQ(nota, dicho(3524).arg(9).arg(31));
    EXPECT_EQ(w.lineaActual(), 30);

    // A "%" in a cell: the yellow message naming it.
    w.List1->clearSelection();
    marca(w, {39, 40});
    w.Text2->setSelection(5, 3);
    w.Command3D5->click();
    EXPECT_EQ(graficos, 2);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].second, MensajeAdvertencia);
    EXPECT_EQ(mensajes[0].first, dicho(1324) + "\r\n\r\n" + "l %" + "\r\n\r\n" + dicho(1325));

    // Two markers on the list around the name column, the higher number on the left: they change
    // places and the labels are the characters between them in small letters.
    w.Command11->click();
    arrastra(w, 4, 3);
    arrastra(w, 1, 7);
    w.List1->clearSelection();
    marca(w, {0, 1});
    w.Text2->setSelection(8, 4);
    w.Command3D5->click();
    ASSERT_EQ(graficadas.size(), 2);
    EXPECT_EQ(graficadas[0].etiqueta, "la0"); // " fila00": markers over characters 3 and 7
    EXPECT_EQ(graficadas[1].valor, 2.0);
    EXPECT_LT(w.Command12[1]->x(), w.Command12[4]->x());

    // One line: the green notice.
    w.List1->clearSelection();
    marca(w, {2});
    w.Command3D5->click();
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[1].second, MensajeAviso);
    EXPECT_EQ(mensajes[1].first, dicho(1319) + " " + dicho(1320) + "\r\n\r\n" + dicho(1321));
}

// --- Printing ---

// A recording printer that tells the test about each line it draws.
class ImpresoraEspia : public ImpresoraRegistro {
public:
    std::function<void(const QString &)> alDibujar;

protected:
    void dibujaTexto(double x, double y, const QString &t) override {
        ImpresoraRegistro::dibujaTexto(x, y, t);
        if (alDibujar) alDibujar(t);
    }
};

class ImprimeVentana : public Herramientas {
protected:
    ImpresoraEspia *espia = nullptr;
    std::function<void(const QString &)> alDibujar;
    QStringList impreso; // the texts of the job, kept after the printer is gone
    void SetUp() override {
        Herramientas::SetUp();
        fijaDialogoImprimir([](int &) { return true; });
        fijaImpresora([this] {
            auto p = std::make_unique<ImpresoraEspia>();
            p->alDibujar = [this](const QString &t) {
                impreso << t;
                if (alDibujar) alDibujar(t);
            };
            espia = p.get();
            return p;
        });
    }
    QStringList lineasImpresas() const {
        QStringList r;
        for (const QString &t : impreso)
            if (t.startsWith("  ")) r << t;
        return r;
    }
};

TEST_F(ImprimeVentana, TresDeDiezMarcadas) {
    QStringList l;
    for (int i = 0; i < 10; ++i) l << QString("renglon %1").arg(i);
    texto(l);
    Lunde &w = abre();
    w.Command3D1->click(); // nothing selected: the green notice alone
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].first, dicho(248));
    EXPECT_TRUE(impreso.isEmpty());

    marca(w, {1, 4, 8});
    w.Command3D1->click();
    EXPECT_EQ(lineasImpresas(), (QStringList{"  renglon 1", "  renglon 4", "  renglon 8"}));
    EXPECT_TRUE(w.marcadas().isEmpty());
    EXPECT_FALSE(w.Impresion.imprimiendo);
    EXPECT_TRUE(w.List1->isVisible());
    EXPECT_FALSE(w.Command6->isVisible());
    EXPECT_TRUE(w.ListadoImpreso.isEmpty());
}

// Both prints show the list while the print dialog is open; it is hidden, with the stop button on
// show, only once the dialog was accepted and the lines print. A cancelled dialog leaves it on show.
TEST_F(ImprimeVentana, LaListaSeVeConElDialogo) {
    texto({"a", "b", "c"});
    Lunde &w = abre();
    QStringList visto;
    bool acepta = true;
    fijaDialogoImprimir([&](int &) {
        visto << QString("dialogo lista %1 parar %2").arg(w.List1->isVisible()).arg(w.Command6->isVisible());
        return acepta;
    });
    alDibujar = [&](const QString &t) {
        if (t == "  a") visto << QString("imprime lista %1 parar %2").arg(w.List1->isVisible()).arg(w.Command6->isVisible());
    };
    for (bool a : {true, false}) {
        acepta = a;
        marca(w, {0, 1});
        w.Command3D1->click();
        w.Command3D3->click();
        EXPECT_TRUE(w.List1->isVisible());
        EXPECT_FALSE(w.Command6->isVisible());
    }
    EXPECT_EQ(visto, (QStringList{"dialogo lista 1 parar 0", "imprime lista 0 parar 1", "dialogo lista 1 parar 0",
                                  "imprime lista 0 parar 1", "dialogo lista 1 parar 0", "dialogo lista 1 parar 0"}));
}

TEST_F(ImprimeVentana, PararConNoTrasLaSegundaDeCinco) {
    texto({"a", "b", "c", "d", "e"});
    Lunde &w = abre();
    marca(w, {0, 1, 2, 3, 4});
    int preguntas = 0;
    bool bloqueados = false;
    responde = [&](QDialog *d) {
        if (auto *b = qobject_cast<QMessageBox *>(d)) {
            ++preguntas;
            EXPECT_EQ(b->text(), dicho(521));
            EXPECT_EQ(b->defaultButton(), b->button(QMessageBox::No));
            return int(QMessageBox::No);
        }
        return -1;
    };
    alDibujar = [&](const QString &t) {
        if (t != "  b") return;
        // While printing every command but the stop is disabled, and the close box asks to stop.
        bloqueados = !w.Command7->isEnabled() && !w.Command3D2->isEnabled() && !w.Combo1->isEnabled() &&
                     w.Command6->isEnabled() && w.Command6->isVisible();
        guardaCaptura(&w, "lunde_imprimiendo");
        w.close();
    };
    w.Command3D1->click();
    EXPECT_TRUE(bloqueados);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(lineasImpresas(), (QStringList{"  a", "  b"}));
    EXPECT_EQ(w.marcadas(), (QList<int>{2, 3, 4}));
    EXPECT_TRUE(w.isVisible()); // the close box did not end the viewer
    EXPECT_FALSE(w.Terminado);
    EXPECT_TRUE(w.Command7->isEnabled());
    EXPECT_FALSE(w.Command8->isEnabled()); // disabled before: stays so
}

TEST_F(ImprimeVentana, EscDuranteLaImpresionSoloPideParar) {
    texto({"a", "b", "c"});
    Lunde &w = abre();
    marca(w, {0, 1, 2});
    responde = [&](QDialog *d) {
        if (qobject_cast<QMessageBox *>(d)) return int(QMessageBox::No);
        return -1;
    };
    alDibujar = [&](const QString &t) {
        if (t == "  a") tecla(w.List1, Qt::Key_Escape);
    };
    w.Command3D1->click();
    EXPECT_EQ(lineasImpresas(), QStringList{"  a"});
    EXPECT_FALSE(w.Terminado);
}

TEST_F(ImprimeVentana, TodoVacioYLineaQueEncoge) {
    texto({});
    Lunde &w = abre();
    w.Command3D3->click();
    EXPECT_EQ(w.ListadoImpreso, "1");
    EXPECT_TRUE(lineasImpresas().isEmpty());
    Ventanas::descartaTodas();

    texto({QString(400, 'W'), "corta"});
    impreso.clear();
    Lunde &g = abre();
    const int antes = g.HScroll1->value();
    g.Command3D3->click();
    ASSERT_EQ(lineasImpresas().size(), 2);
    EXPECT_LT(g.List1->font().pointSizeF(), 10);
    EXPECT_EQ(g.Text2->font().pointSizeF(), g.List1->font().pointSizeF());
    EXPECT_EQ(g.HScroll1->value(), antes);
    EXPECT_EQ(g.ListadoImpreso, "1");
}

TEST_F(ImprimeVentana, APdfDesdeLaVentana) {
    QTemporaryDir d;
    const QString pdf = d.filePath("listado.pdf");
    fijaImpresora([&] { return impresoraPdf(pdf); });
    texto({"renglon uno", "  || BANDA", "renglon tres"});
    Lunde &w = abre();
    marca(w, {0, 1, 2});
    w.Command3D1->click();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("%PDF"));
    EXPECT_GT(b.size(), 1000);
    EXPECT_TRUE(w.marcadas().isEmpty());
}

// The period listing printed to a PDF file through the print dialog, with no printer installed: the
// dialog proposes a file named after the job that can be written (the dates' "/" would name folders),
// the file is written where the operator puts it, and the PDF keeps the job's own title.
TEST_F(Herramientas, PeriodoAPdfPorElDialogo) {
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
    const QString titulo = QString::fromUtf8("LISTADO DE RESERVAS del período 01/01/27 - 31/01/27");
    const QString archivo = QString::fromUtf8("LISTADO DE RESERVAS del período 01-01-27 - 31-01-27.pdf");
    fijaImpresorasInstaladas([] { return QStringList(); });
    fijaImpresora({});
    QTemporaryDir d;
    QString propuesto;
    int dialogos = 0;
    responde = [&](QDialog *dlg) {
        auto *pd = qobject_cast<QPrintDialog *>(dlg);
        if (!pd) return -1;
        ++dialogos;
        pd->show(); // as its own loop shows it: the dialog fills its lists as it shows
        QApplication::processEvents();
        auto *nombre = pd->findChild<QLineEdit *>("filename");
        auto *impresoras = pd->findChild<QComboBox *>("printers");
        if (!nombre || !impresoras) {
            ADD_FAILURE() << "the print dialog has no file name box";
            return int(QDialog::Rejected);
        }
        propuesto = nombre->text();
        // The operator keeps the proposed name and puts the file in a folder of the test.
        impresoras->setCurrentIndex(impresoras->count() - 1); // the PDF file
        nombre->setText(d.filePath(QFileInfo(propuesto).fileName()));
        pd->accept();
        return pd->result();
    };
    texto({titulo, " " + QString(60, '-'), " 05/01/27  08/01/27  ACOSTA 25    Hotel        |2"});
    Lunde &w = abre();
    w.Command3D3->click();
    fijaImpresorasInstaladas({});
    ASSERT_EQ(dialogos, 1);
    EXPECT_EQ(QFileInfo(propuesto).fileName(), archivo);
    EXPECT_TRUE(mensajes.empty()) << mensajes.front().first.toStdString();
    const QString pdf = d.filePath(archivo);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess p;
    p.start(pdfinfo, {pdf});
    ASSERT_TRUE(p.waitForFinished(20000));
    QString tituloPdf;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith("Title:")) tituloPdf = l.mid(6).trimmed();
    EXPECT_EQ(tituloPdf, titulo);
    EXPECT_EQ(w.ListadoImpreso, "1");
}

// --- Saving ---

class GuardaVentana : public Herramientas {
protected:
    QString confirmacion = "S";             // the answer to the first question
    QStringList nombres;                    // names typed in the picker, one per showing; then cancel
    QString carpeta = "C:\\TMP";
    QString reemplazo;                      // the answer to the replace question
    QStringList preguntas;
    int pickers = 0;
    void SetUp() override {
        Herramientas::SetUp();
        QDir().mkpath(raiz.host("c/tmp"));
        responde = [this](QDialog *d) {
            if (auto *p = qobject_cast<VentanaPregunta *>(d)) {
                preguntas << p->Text1->toPlainText();
                p->Tag = preguntas.size() == 1 ? confirmacion : reemplazo;
                return 0;
            }
            if (auto *s = qobject_cast<SelArchivo *>(d)) {
                if (pickers >= nombres.size()) {
                    s->Tag = "Anula";
                } else {
                    s->activa(); // as its showing does: the file list takes the caller's pattern
                    s->File1->ponPath(carpeta);
                    s->Text1->setText(nombres[pickers]);
                    s->Tag = "Aprueba";
                }
                ++pickers;
                return 0;
            }
            return -1;
        };
    }
};

TEST_F(GuardaVentana, BytesDelListadoGuardado) {
    texto({"uno", "", "  ñandú"});
    Lunde &w = abre();
    nombres = {"lista"};
    w.Command3D2->click();
    EXPECT_EQ(raiz.lee("c/tmp/lista.asc"), QByteArray(" uno\r\n \r\n   \xf1" "and\xfa\r\n\r\n"));
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].first, dicho(1317) + " C:\\TMP\\LISTA.ASC");
    EXPECT_EQ(pickers, 1);
}

TEST_F(GuardaVentana, OtraRespuestaNoGuardaNada) {
    texto({"uno"});
    Lunde &w = abre();
    confirmacion = "N";
    nombres = {"lista"};
    w.Command3D2->click();
    EXPECT_EQ(pickers, 0);
    EXPECT_FALSE(QFile::exists(raiz.host("c/tmp/lista.asc")));
    ASSERT_EQ(preguntas.size(), 1);
    EXPECT_EQ(preguntas[0], QString(dicho(1312) + "\n\n" + dicho(1313) + dicho(1314) + "\n\n" + dicho(1315)));
}

TEST_F(GuardaVentana, NombresRechazadosVuelvenAlSelector) {
    texto({"uno"});
    Lunde &w = abre();
    nombres = {"", "../X", "/X"};
    w.Command3D2->click();
    EXPECT_EQ(pickers, 4); // each refusal shows the picker again; the last one is cancelled
    ASSERT_EQ(mensajes.size(), 3u);
    EXPECT_EQ(mensajes[0].first, dicho(1316));
    for (int i : {1, 2}) {
        EXPECT_EQ(mensajes[size_t(i)].second, -1);
        EXPECT_TRUE(mensajes[size_t(i)].first.startsWith(dicho(70) + "  52")) << mensajes[size_t(i)].first.toStdString();
    }
    EXPECT_EQ(QDir(raiz.host("c")).entryList({"*.asc", "*.ASC"}, QDir::Files).size(), 0);
    EXPECT_EQ(QDir(raiz.host("c/tmp")).entryList(QDir::Files).size(), 0);
}

TEST_F(GuardaVentana, ReemplazoDeListaAscParaLista) {
    raiz.escribe("c/tmp/LISTA.ASC", "viejo");
    texto({"nuevo"});
    Lunde &w = abre();
    nombres = {"lista", "lista"};
    reemplazo = dicho(786); // the default answer: back to the picker
    responde = [this, inner = responde](QDialog *d) {
        if (auto *p = qobject_cast<VentanaPregunta *>(d); p && preguntas.size() == 2) reemplazo = dicho(785);
        return inner(d);
    };
    w.Command3D2->click();
    ASSERT_EQ(preguntas.size(), 3);
    EXPECT_EQ(preguntas[1], dicho(59) + " C:\\TMP\\LISTA.ASC");
    EXPECT_EQ(raiz.lee("c/tmp/LISTA.ASC"), " nuevo\r\n\r\n");
    EXPECT_EQ(QDir(raiz.host("c/tmp")).entryList(QDir::Files), QStringList{"LISTA.ASC"});
}

// The name A in a folder holding LISTA.ASC but no A.ASC: asked all the same, since LISTA.ASC holds A.ASC.
TEST_F(GuardaVentana, NombreContenidoEnOtroPreguntaIgual) {
    raiz.escribe("c/tmp/LISTA.ASC", "viejo");
    texto({"nuevo"});
    Lunde &w = abre();
    nombres = {"a"};
    reemplazo = dicho(785);
    w.Command3D2->click();
    ASSERT_EQ(preguntas.size(), 2);
    EXPECT_EQ(preguntas[1], dicho(59) + " C:\\TMP\\A.ASC");
    EXPECT_EQ(raiz.lee("c/tmp/a.asc"), " nuevo\r\n\r\n");
    EXPECT_EQ(raiz.lee("c/tmp/LISTA.ASC"), "viejo");
}

// --- Export ---

QByteArray parteLibro(const QString &xlsx, const QString &nombre) {
    QProcess u;
    u.start("unzip", {"-p", xlsx, nombre});
    u.waitForFinished(20000);
    return u.readAllStandardOutput();
}

// The cells of the first worksheet in file order: "A1#12.5" for a number, "B1$text" for a string.
QStringList celdasLibro(const QString &xlsx) {
    QStringList compartidas;
    QXmlStreamReader ss(parteLibro(xlsx, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") compartidas << ss.readElementText();
    QStringList r;
    QXmlStreamReader x(parteLibro(xlsx, "xl/worksheets/sheet1.xml"));
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            tipo = x.attributes().value("t").toString();
        } else if (x.isStartElement() && x.name() == u"f") {
            r << ref + "=formula";
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            r << (tipo == "s" ? ref + "$" + compartidas.value(v.toInt()) : ref + "#" + v);
        }
    }
    return r;
}

class ExportaVentana : public Herramientas {
protected:
    QTemporaryDir privada;
    void SetUp() override {
        Herramientas::SetUp();
        fijaCarpetaLibros(privada.path());
    }
    // A spreadsheet program that writes its arguments, one per line, beside itself.
    void programaFalso(const QString &nombre) {
        raiz.escribe("c/office/" + nombre,
                     "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/argumentos.tmp\"\n"
                     "mv \"$(dirname \"$0\")/argumentos.tmp\" \"$(dirname \"$0\")/argumentos\"\n");
        QFile::setPermissions(raiz.host("c/office/" + nombre), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(ExportaVentana, LibroCortadoEnLasMarcasYProgramaConUnArgumento) {
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    programaFalso("localc");
    texto({"12/05/26 Perez       =1+1   12.50", "-----    ----------  -----  -----", "13/05/26 Nandu        +3    -7"});
    Lunde &w = abre();
    w.List1->selectAll();
    // First use with no marker dragged: only the instructions.
    w.Command3D6->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].second, MensajeInformacion);
    EXPECT_FALSE(QFile::exists(raiz.host("c/office/argumentos")));

    w.Command11->click();
    arrastra(w, 0, 10);
    arrastra(w, 5, 30);
    arrastra(w, 2, 23);
    guardaCaptura(&w, "lunde_exporta");
    w.Command3D6->click();
    QString argumentos;
    esperaHasta([&] { return QFile::exists(raiz.host("c/office/argumentos")); });
    const QStringList a = QString::fromUtf8(raiz.lee("c/office/argumentos")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0], "1");
    EXPECT_TRUE(a[1].endsWith(".xlsx"));
    EXPECT_TRUE(a[1].startsWith(privada.path() + "/Listados exportados/listado-"));
    // The operator is told where the file stays.
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[1].second, MensajeAviso);
    EXPECT_EQ(mensajes[1].first, dicho(TextoLibroGuardado).arg(a[1]));
    // The notice as the operator reads it, a long path included, on both screens.
    for (const auto &[pantalla, nombre] : {std::pair{QSizeF(12000, 9000), "800x600"}, std::pair{QSizeF(19200, 15360), "1280x1024"}}) {
        descartaVentana<MensUsu>();
        Pantalla::fija(pantalla);
        MensUsu &m = ventana<MensUsu>();
        m.ponMensaje(mensajes[1].first);
        m.show();
        guardaCaptura(&m, QString("mensusu_exportado_") + nombre);
        m.hide();
    }
    Pantalla::fija(QSizeF(12000, 9000));
    // Each cell runs from the character a marker stands over to the one before the next marker, without
    // the column's padding; numbers that show as typed are number cells, "=1+1", "-----" and "+3" strings.
    const QStringList esperado = {"A1$12/05/26", "B1$Perez", "C1$=1+1",  "D1#12.5", "A2$-----", "B2$----------",
                                  "C2$-----",    "D2$-----", "A3$13/05/26", "B3$Nandu", "C3$+3",   "D3#-7"};
    EXPECT_EQ(celdasLibro(a[1]), esperado);

}

TEST_F(ExportaVentana, SinProgramaAvisa) {
    raiz.escribe("c/ubiexcel.dat", "C:\\Office\r\n");
    QDir().mkpath(raiz.host("c/office"));
    texto({"uno"});
    Lunde &w = abre();
    w.MarcasUsadas = true;
    marca(w, {0});
    w.Command3D6->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].second, MensajeAdvertencia);
    EXPECT_EQ(mensajes[0].first, dicho(1330) + "\r\n\r\n" + dicho(1329));
}

} // namespace
