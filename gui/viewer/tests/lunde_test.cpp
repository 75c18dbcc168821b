// The viewer's main window driven as an operator would, headless.
#include "base/geometry.h"
#include "base/termina.h"
#include "base/window.h"
#include "reservations/controls.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "support/fixture.h"
#include "viewer/listing.h"
#include "viewer/form2.h"
#include "viewer/lunde.h"
#include "visor_prueba.h"
#include "support/capturas.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScrollBar>
#include <QFontMetricsF>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {
struct FinPrograma {
    int codigo;
};

class LundePrueba : public VisorPrueba {
protected:
    void SetUp() override {
        VisorPrueba::SetUp();
        fijaTerminaPrograma([](int c) { throw FinPrograma{c}; });
    }
    void TearDown() override {
        VisorPrueba::TearDown();
        fijaTerminaPrograma({});
    }
    void texto(const QByteArray &b) {
        QFile f(intercambio.filePath("texto"));
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
    QByteArray respuesta(const char *nombre) {
        QFile f(intercambio.filePath(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<falta>");
    }
    Lunde &abre(const QString &linea = {}) {
        Lunde &w = ventana<Lunde>();
        w.LineaComandos = linea;
        w.resize(800, 600);
        w.show();
        w.activa();
        return w;
    }
    static void tecla(QWidget *w, Qt::Key k, const QString &t = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, t);
        QApplication::sendEvent(w, &e);
        QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier, t);
        QApplication::sendEvent(w, &r);
    }
};
} // namespace

TEST_F(LundePrueba, CargaVaciaYGrande) {
    texto("");
    Lunde &w = abre();
    EXPECT_EQ(w.Modelo->rowCount(), 0);
    EXPECT_EQ(w.Text2->text(), " 1");
    EXPECT_TRUE(mensajes.empty());
    Ventanas::descartaTodas();

    QByteArray b;
    for (int i = 0; i < 32700; ++i) b += "renglon " + QByteArray::number(i) + "\r\n";
    b += QByteArray(127, 'x') + "\r\n";
    texto(b);
    Lunde &g = abre();
    EXPECT_EQ(g.Modelo->rowCount(), 32701);
    EXPECT_EQ(g.Modelo->listado().size(), 32701);
    EXPECT_EQ(g.Modelo->texto(32699), " renglon 32699");
    EXPECT_EQ(g.Text2->text().size(), 129);
    EXPECT_EQ(g.LargoMaximo, 127);
    // The ruler and the list share one font, so the columns line up.
    EXPECT_EQ(g.Text2->font().family(), g.List1->font().family());
    EXPECT_EQ(g.Text2->font().pointSize(), g.List1->font().pointSize());
}

// In a window shorter than the screen (a panel, a title bar) the ruler still stands clear of the second
// row of buttons and the list stays inside the window; a full-height window keeps its proportions.
TEST_F(LundePrueba, ReglaYListaLibresDeLosBotones) {
    texto("uno\r\ndos\r\n");
    Lunde &w = abre();
    for (int alto : {600, 560, 480, 400}) {
        w.resize(800, alto);
        w.Form_Resize();
        const QRect regla = w.Text2->geometry(), lista = w.List1->geometry();
        for (QWidget *b : std::initializer_list<QWidget *>{w.Label1, w.Command4, w.Combo1, w.Command14, w.Command3D2,
                                                           w.Command7, w.Command9, w.Label2})
            EXPECT_FALSE(b->geometry().intersects(regla)) << alto << " " << b->objectName().toStdString();
        EXPECT_GE(lista.top(), regla.bottom()) << alto;
        EXPECT_LE(lista.bottom(), alto) << alto;
        if (alto == 600) {
            EXPECT_NEAR(regla.top(), 0.14 * 600, 1);
        }
        w.HScroll1->setValue(w.HScroll1->value() == 12 ? 11 : 12); // the font step keeps the place
        EXPECT_EQ(w.Text2->geometry().top(), regla.top()) << alto;
        EXPECT_LE(w.List1->geometry().bottom(), alto) << alto;
    }
}

TEST_F(LundePrueba, TextoQueFaltaMuestra1340YTermina) {
    try {
        ventana<Lunde>();
        FAIL() << "the viewer went on without texto";
    } catch (const FinPrograma &) {
    }
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].second, -1);
    EXPECT_EQ(mensajes[0].first, LeeDiccionario(1340, 1));
    EXPECT_FALSE(QFile::exists(raiz.host("c/kev/lunde-r")));
}

TEST_F(LundePrueba, ModoPorLineaDeComandos) {
    texto("a\r\n");
    struct Caso {
        QString linea;
        bool boton;
        QString caption;
        int color;
    } casos[] = {
        {"", false, "", 0},
        {"ver", true, "Elegir Línea", 0x00FF00},
        {"Borrar Marcadas,Las reservas marcadas", true, "Borrar Marcadas", 0x0000FF},
        {"Borrar Marcadas,se ver\u00e1n", true, "Elegir Línea", 0x00FF00},
    };
    for (const Caso &c : casos) {
        Lunde &w = abre(c.linea);
        EXPECT_EQ(!w.Command2->isHidden(), c.boton) << c.linea.toStdString();
        EXPECT_EQ(!w.Label2->isHidden(), c.boton);
        if (c.boton) {
            EXPECT_EQ(w.Command2->text(), c.caption);
            EXPECT_EQ(w.colorModo(), c.color);
        }
        Ventanas::descartaTodas();
    }
}

TEST_F(LundePrueba, MasYMenosDentroDe6A16) {
    texto("a\r\nb\r\n");
    Lunde &w = abre();
    EXPECT_EQ(w.HScroll1->value(), 10);
    EXPECT_EQ(w.List1->font().pointSize(), 10);
    for (int i = 0; i < 7; ++i) tecla(w.List1, Qt::Key_Plus, "+");
    EXPECT_EQ(w.HScroll1->value(), 16);
    EXPECT_EQ(w.List1->font().pointSize(), 16);
    EXPECT_EQ(w.Text2->font().pointSize(), 16);
    for (int i = 0; i < 12; ++i) tecla(w.List1, Qt::Key_Minus, "-");
    EXPECT_EQ(w.HScroll1->value(), 6);
    EXPECT_EQ(w.List1->font().pointSize(), 6);
    // Typed into the search box, "+" also enlarges the list.
    w.Combo1->setFocus();
    QTest::keyClick(w.Combo1, '+');
    EXPECT_EQ(w.HScroll1->value(), 7);
    EXPECT_TRUE(w.Combo1->currentText().contains('+'));
}

TEST_F(LundePrueba, EtiquetaDeLinea) {
    texto("uno\r\ndos\r\ntres\r\n");
    Lunde &w = abre();
    EXPECT_EQ(w.Label1->text(), "Línea:  1");
    w.List1->setCurrentIndex(w.Modelo->index(2));
    EXPECT_EQ(w.Label1->text(), "Línea:  3");
    // A key that does not move the cursor leaves the window's form; a move brings the list's.
    // Read after the event loop ran: what the list's own step posted has run too.
    for (Qt::Key k : {Qt::Key_F5, Qt::Key_Shift, Qt::Key_Control, Qt::Key_F7}) {
        w.Label1->clear();
        tecla(w.List1, k);
        QApplication::processEvents();
        EXPECT_EQ(w.Label1->text(), "Línea: 3") << k;
    }
    tecla(w.List1, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(w.Label1->text(), "Línea:  2");
    // A character typed in the list: the list's form.
    tecla(w.List1, Qt::Key_F5);
    tecla(w.List1, Qt::Key_X, "x");
    QApplication::processEvents();
    EXPECT_EQ(w.Label1->text(), "Línea:  2");
}

// Started maximised as the reservation program starts it: a first layout at the first size, another at
// the screen's. On every screen the list is at 10 points after that, with the bar and the ruler, and
// each ruler character stands over the list's character of the same position.
TEST_F(LundePrueba, ArranqueMaximizadoReglaSobreSusColumnas) {
    const QString regla = TextoRegla.mid(1, 100);
    for (QSize pantalla : {QSize(640, 480), QSize(800, 600), QSize(1024, 768), QSize(1280, 1024), QSize(1600, 1200)}) {
        SCOPED_TRACE(pantalla.width());
        Pantalla::fija(QSizeF(pantalla) * TwipsPorPixel);
        texto("cabecera\r\n" + regla.toLatin1() + "\r\n");
        Lunde &w = ventana<Lunde>();
        w.resize(800, 600);
        w.show();
        w.resize(pantalla); // the maximised window
        QApplication::processEvents();
        w.activa();
        EXPECT_EQ(w.HScroll1->value(), 10);
        EXPECT_EQ(w.List1->font().pointSize(), 10);
        EXPECT_EQ(w.Text2->font().pointSize(), 10);
        const QFontMetricsF lista(w.List1->font()), enRegla(w.Text2->font());
        const double x0 = w.Text2->x() + w.Text2->textMargins().left() + 2;
        for (int p = 1; p <= regla.size(); p += 11) {
            const double l = w.origenTexto() + lista.horizontalAdvance(w.Modelo->texto(1).left(p));
            const double r = x0 + enRegla.horizontalAdvance(w.Text2->text().left(p));
            EXPECT_NEAR(l, r, 1.0) << "position " << p;
        }
        // The first "+" makes the text bigger.
        const double antes = lista.horizontalAdvance(regla);
        tecla(w.List1, Qt::Key_Plus, "+");
        EXPECT_GT(QFontMetricsF(w.List1->font()).horizontalAdvance(regla), antes);
        EXPECT_EQ(w.Text2->font().pointSize(), w.List1->font().pointSize());
        Ventanas::descartaTodas();
    }
}

// The hover label of a button hides as soon as the mouse moves over the list.
TEST_F(LundePrueba, EtiquetaFlotanteSeOcultaSobreLaLista) {
    texto("uno\r\ndos\r\n");
    Lunde &w = abre();
    // The operator's mouse reaches the window once it is drawn and its backdrop has gone.
    QDeadlineTimer limite(10000);
    while (ventana<Form2>().isVisible() && !limite.hasExpired()) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    QTest::mouseMove(w.Command15, QPoint(5, 5));
    ASSERT_TRUE(w.Label3->isVisible());
    EXPECT_EQ(w.Label3->text(), " " + LeeDiccionario(1308, 1) + " ");
    QTest::mouseMove(w.List1->viewport(), QPoint(40, 8));
    EXPECT_FALSE(w.Label3->isVisible());
    QTest::mouseMove(w.Command1, QPoint(5, 5));
    EXPECT_TRUE(w.Label3->isVisible());
    QTest::mouseMove(w.List1->viewport(), QPoint(60, 30));
    EXPECT_FALSE(w.Label3->isVisible());
}

TEST_F(LundePrueba, EscTerminaSinRespuesta) {
    texto("a\r\n");
    Lunde &w = abre("ver");
    tecla(w.List1, Qt::Key_Escape);
    EXPECT_TRUE(w.Terminado);
    EXPECT_EQ(respuesta("ver"), "<falta>");
    EXPECT_EQ(raiz.lee("c/kev/lunde-r"), "\r\n");
}

TEST_F(LundePrueba, ElegirEscribeLaPrimeraMarcada) {
    texto("cabeza\r\nlinea| 7\r\nlinea| 9\r\n");
    Lunde &w = abre("ver");
    marca(w, {2, 1});
    w.Command2->click();
    EXPECT_TRUE(w.Terminado);
    EXPECT_EQ(respuesta("ver"), " linea| 7\r\n");
}

TEST_F(LundePrueba, FinEnModoElegirEscribeNada) {
    texto("a\r\n");
    struct Caso {
        QString linea;
        QByteArray antes, despues;
    } casos[] = {{"ver", "", "nada\r\n"}, {"ver", " a\r\n", " a\r\n"}, {"", "", ""}, {"ver", "<falta>", "nada\r\n"}};
    for (const Caso &c : casos) {
        QFile::remove(intercambio.filePath("ver"));
        if (c.antes != "<falta>") {
            QFile f(intercambio.filePath("ver"));
            f.open(QIODevice::WriteOnly);
            f.write(c.antes);
        }
        Lunde &w = abre(c.linea);
        w.Command3->click();
        EXPECT_TRUE(w.Terminado);
        EXPECT_EQ(respuesta("ver"), c.despues) << c.linea.toStdString() << " " << c.antes.toStdString();
        Ventanas::descartaTodas();
    }
}

TEST_F(LundePrueba, BorrarEscribeLasMarcadasUnaVez) {
    texto("titulo\r\nr1\r\nr2\r\nr3\r\n");
    Lunde &w = abre("Borrar Marcadas,Las reservas marcadas");
    w.Command2->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].first, LeeDiccionario(248, 1));
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_EQ(respuesta("borra"), "<falta>");

    marca(w, {3, 1});
    w.Command2->click();
    EXPECT_EQ(respuesta("borra"), " r1\r\n r3\r\n");
    EXPECT_EQ(respuesta(ArchivoFilasBorra), "2\r\n4\r\n"); // the rows' places in texto, line by line
    ASSERT_EQ(mensajes.size(), 2u);
    // The viewer only hands the lines over: what the main window frees is its own to tell.
    EXPECT_EQ(mensajes[1].first,
              "Las reservas marcadas " + LeeDiccionario(3280, 1) + "\r\n\r\n" + LeeDiccionario(1310, 1));
    EXPECT_FALSE(mensajes[1].first.contains(LeeDiccionario(1309, 1)));
    EXPECT_EQ(mensajes[1].second, MensajeAdvertencia);
    EXPECT_FALSE(w.Terminado);
    EXPECT_EQ(w.Modelo->rowCount(), 4);
    // One answer only: the button is off, also after the window is activated again.
    EXPECT_FALSE(w.Command2->isEnabled());
    w.activa();
    EXPECT_FALSE(w.Command2->isEnabled());

    guardaCaptura(&w, "i12_lunde_borrar");
}

TEST_F(LundePrueba, BorrarSinPoderDarLosLugaresNoEntregaNada) {
    // A folder stands where the places go: no borra, a red message that nothing was handed over, and
    // the button stays on for another try, which hands both over once the places can be written.
    texto("titulo\r\nr1\r\nr2\r\n");
    ASSERT_TRUE(QDir().mkdir(intercambio.filePath(ArchivoFilasBorra)));
    Lunde &w = abre("Borrar Marcadas,Las reservas marcadas");
    marca(w, {2});
    w.Command2->click();
    EXPECT_EQ(respuesta("borra"), "<falta>");
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].second, MensajeError);
    EXPECT_TRUE(mensajes[0].first.endsWith("\r\n\r\n" + LeeDiccionario(TextoNadaEntregado, 1)));
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_FALSE(w.Terminado);

    ASSERT_TRUE(QDir().rmdir(intercambio.filePath(ArchivoFilasBorra)));
    w.Command2->click();
    EXPECT_EQ(respuesta("borra"), " r2\r\n");
    EXPECT_EQ(respuesta(ArchivoFilasBorra), "3\r\n");
    EXPECT_FALSE(w.Command2->isEnabled());
}

TEST_F(LundePrueba, BorrarTrasOrdenarDaLosLugaresDelListadoCargado) {
    // Equal lines, sorted by their second character: the marked rows are told by where they stand in
    // texto, not where the sorted view shows them.
    texto("titulo\r\nc\r\na\r\nb\r\na\r\n");
    Lunde &w = abre("Borrar Marcadas,Las reservas marcadas");
    w.Text2->setSelection(1, 1);
    w.Command7->click();
    ASSERT_EQ(w.Modelo->texto(0), " a");
    ASSERT_EQ(w.Modelo->texto(1), " a");
    ASSERT_EQ(w.Modelo->texto(3), " c");
    marca(w, {3, 1});
    w.Command2->click();
    EXPECT_EQ(respuesta("borra"), " a\r\n c\r\n");
    EXPECT_EQ(respuesta(ArchivoFilasBorra), "5\r\n2\r\n");
}

// A row's name for a screen reader is the line as the list draws it: a NUL or another control
// character an older record left is read as the box drawn for it, a tab as the gap drawn for it, and the
// text after them is read too.
TEST_F(LundePrueba, NombreAccesibleDeUnaFilaConControl) {
    texto(QByteArray("ABC\0DEF\x1bGH\x7f\tI", 13) + "\r\nuno\r\n");
    Lunde &w = abre();
    ASSERT_EQ(w.Modelo->rowCount(), 2);
    const QString caja(QChar(0x25AF));
    // A tab is drawn as a gap: read as a blank.
    const QString esperado = " ABC" + caja + "DEF" + caja + "GH" + caja + " I";
    EXPECT_EQ(w.Modelo->data(w.Modelo->index(0), Qt::AccessibleTextRole).toString(), esperado);
    EXPECT_EQ(w.Modelo->data(w.Modelo->index(1), Qt::AccessibleTextRole).toString(), " uno");
    // As the accessibility layer hands it to a screen reader.
    QAccessibleInterface *lista = QAccessible::queryAccessibleInterface(w.List1);
    ASSERT_NE(lista, nullptr);
    QStringList nombres;
    for (int i = 0; i < lista->childCount(); ++i)
        if (QAccessibleInterface *c = lista->child(i)) nombres << c->text(QAccessible::Name);
    EXPECT_TRUE(nombres.contains(esperado)) << nombres.join('|').toStdString();
}

// The five bytes Windows-1252 leaves undefined come in as C1 controls: read as the box the list draws, as
// every other C1 control is; the characters around them, and the signs of 0x80..0x9F, read as they stand.
TEST_F(LundePrueba, NombreAccesibleConControlesC1) {
    const QString caja(QChar(0x25AF));
    struct Caso {
        char byte;
        QString leido;
    };
    const Caso casos[] = {
        {'\x81', caja}, {'\x8d', caja}, {'\x8f', caja}, {'\x90', caja}, {'\x9d', caja},
        {'\x80', QString(QChar(0x20AC))}, {'\x9f', QString(QChar(0x0178))}, {'\xa0', QString(QChar(0x00A0))},
    };
    QByteArray listado;
    for (const Caso &c : casos) listado += QByteArray("a") + c.byte + "b\r\n";
    texto(listado);
    Lunde &w = abre();
    ASSERT_EQ(w.Modelo->rowCount(), int(std::size(casos)));
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(QByteArray(1, casos[i].byte).toHex().toStdString());
        EXPECT_EQ(w.Modelo->data(w.Modelo->index(i), Qt::AccessibleTextRole).toString(), " a" + casos[i].leido + "b");
    }
    // Every C1 control, whatever brought it, and the characters beside the range.
    for (char16_t u = 0x7E; u <= 0xA1; ++u) {
        const bool control = u >= 0x7F && u <= 0x9F;
        EXPECT_EQ(TextoAccesible(QString(QChar(u))), control ? caja : QString(QChar(u))) << int(u);
    }
}
