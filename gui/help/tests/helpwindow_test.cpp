// The help window driven as an operator does: opening, index and pages, next and previous, the page
// font, a missing help file, search, printing, copying, keys and hover texts.
#include "help/helpwindow.h"

#include "base/geometry.h"
#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/dialog_base.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "shared/printing.h"
#include "shared/settings.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A key as the keyboard sends it: press and release, to the widget that has the focus. Each press is
// a new event object (the key preview tells a key passed on to the parents by its identity).
void tecla(QWidget *w, int codigo, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString &texto = {}) {
    static std::unique_ptr<QKeyEvent> anterior;
    auto p = std::make_unique<QKeyEvent>(QEvent::KeyPress, codigo, mod, texto);
    QApplication::sendEvent(w, p.get());
    anterior = std::move(p);
    QKeyEvent r(QEvent::KeyRelease, codigo, mod, texto);
    QApplication::sendEvent(w, &r);
}
// Typed characters (Latin letters, digits, blank, "+" and "-").
void teclea(QWidget *w, const QString &texto) {
    for (QChar c : texto) tecla(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}
void pulsaEnter(QWidget *w) { tecla(w, Qt::Key_Return, Qt::NoModifier, "\r"); }

void dobleClic(QListWidget *lista, int fila) {
    const QPoint p = lista->visualItemRect(lista->item(fila)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        QMouseEvent m(t, p, lista->viewport()->mapToGlobal(p), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lista->viewport(), &m);
    }
}

void clic(QWidget *w) {
    const QPoint p = w->rect().center();
    QMouseEvent m(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &m);
}

QStringList lineas(const QListWidget *l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}
QList<int> elegidas(const QListWidget *l) {
    QList<int> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out << i;
    return out;
}

QString t(int n, int idioma = 1) { return LeeDiccionario(n, idioma); }

// The help window under test, with the message window answered and every message kept.
class AyuFormPrueba : public ::testing::Test {
protected:
    struct Mensaje {
        QString texto;
        QColor color;
    };
    RaizTemporal raiz;
    QList<Mensaje> mensajes; // the messages shown, in order
    int ayudasModales = 0;   // modal shows of the help window

    void SetUp() override {
        Pantalla::fija(QSizeF(12000, 9000));
        for (const char *ext : {"rsv", "rsi", "cal"}) raiz.entrega(QString("ayuda.") + ext);
        instalaAyuda();
        // The help window is shown without a loop of its own so that the test can drive it; the
        // message window is read and answered at once.
        fijaManejadorModal([this](QDialog *d) -> int {
            if (qobject_cast<AyuForm *>(d)) {
                ++ayudasModales;
                d->show();
            } else if (auto *m = qobject_cast<MensUsu *>(d)) {
                mensajes << Mensaje{m->mensaje(), fondo(m->Text1)};
            } else {
                ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
            }
            return 0;
        });
        ajustes(); // the first read of a setting loads the help window
    }
    void TearDown() override {
        Ventanas::descartaTodas();
        fijaManejadorModal({});
        fijaCargaAjustes({});
        fijaAbreAyuda({});
        fijaImpresora({});
        fijaDialogoImprimir({});
        Pantalla::fija({});
        QGuiApplication::clipboard()->clear();
    }

    AyuForm &ayuda() { return ventana<AyuForm>(); }
    AyuForm &abre(const QString &ext, const QString &tema) {
        ajustes().ExtAyuda = ext;
        ajustes().TemaAyuda = tema;
        MuestraAyuda();
        return ayuda();
    }
    // A help file of our own, written as delivered (Windows-1252, CR LF).
    void archivo(const QString &ext, const QString &texto) {
        QString t = texto;
        raiz.escribe("c/kev/ayuda." + ext, aCp1252(t.replace("\n", "\r\n")));
    }
    // Message i, with its kind.
    ::testing::AssertionResult mostrado(int i, const QString &esperado, TipoMensaje tipo) const {
        if (i >= mensajes.size()) return ::testing::AssertionFailure() << "no message " << i;
        const Mensaje &m = mensajes[i];
        if (m.texto.trimmed() != esperado.trimmed())
            return ::testing::AssertionFailure() << "message [" << m.texto.toStdString() << "]";
        if (m.color != MensUsu::colorDe(tipo))
            return ::testing::AssertionFailure() << "colour " << m.color.name().toStdString();
        return ::testing::AssertionSuccess();
    }
    // Title of topic n as the index gives it.
    QString titulo(const AyuForm &a, int n) const { return a.List1->item(n + 2)->text().section(" - ", 1); }
};

// Five topics; topic 3 ends at the end of a text line and topic 5 at the end of the file.
const char *Cinco = "'Ayuda 1\nUno\n\nPrimer tema.\n\n"
                    "'Ayuda 2\nDos\n\nSegundo tema con la palabra Clave.\n\n"
                    "'Ayuda 3\nTres\n\nTercer tema, clave otra vez.\n"
                    "'Ayuda 4\nCuatro\n\n* - una viñeta\n* - otra viñeta\n\n"
                    "'Ayuda 5\nCinco\n\nÚltimo tema, sin línea vacía al final: CLAVE";

} // namespace

TEST_F(AyuFormPrueba, CargaEstableceLosAjustesYSeDisena) {
    EXPECT_TRUE(ventanaExiste<AyuForm>());
    AyuForm &a = ayuda();
    EXPECT_TRUE(a.sesionIniciada());
    EXPECT_EQ(ajustes().DirDatos, "C:\\Kev");
    EXPECT_EQ(ajustes().Idioma, " 1");
    EXPECT_EQ(ajustes().TituloRozediz, "Rozedizs Pelmar");
    EXPECT_EQ(Rutas::directorioActual(), "C:\\Kev");
    EXPECT_EQ(a.Idioma, 1);
    EXPECT_EQ(a.windowTitle(), t(1940));
    EXPECT_EQ(a.Command3D2->text(), t(2894));
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.ListaActiva, AyuForm::Ninguna);
    EXPECT_TRUE(a.Image3->pixmap().isNull());
    EXPECT_FALSE(a.Label3->isVisible());
    EXPECT_TRUE(mensajes.isEmpty());
    // Settings forgotten while the window lives: the next read runs its load step again.
    reiniciaAjustes();
    EXPECT_EQ(ajustes().DirDatos, "C:\\Kev");
    EXPECT_EQ(&ayuda(), &a);

    // Scaled by the screen: 800 x 600 keeps the design, 1024 x 768 multiplies by 1.28.
    struct Caso {
        QSizeF pantalla;
        double f;
    };
    for (const Caso &c : {Caso{{12000, 9000}, 1.0}, Caso{{15360, 11520}, 1.28}}) {
        Pantalla::fija(c.pantalla);
        a.IniciaSesion();
        EXPECT_NEAR(twips(&a).width(), 10335 * c.f, 1);
        EXPECT_NEAR(twips(&a).height(), 4920 * c.f, 1);
        EXPECT_NEAR(twips(&a).left(), (c.pantalla.width() - 10335 * c.f) / 2, 1);
        EXPECT_NEAR(twips(a.List2).left(), 4680 * c.f, 1);
        EXPECT_NEAR(twips(a.Command3).top(), 4400 * c.f, 1);
        EXPECT_NEAR(a.List1->font().pointSizeF(), 8.25 * c.f, 0.01);
        EXPECT_EQ(a.List2->font().pointSizeF(), a.List1->font().pointSizeF());
        EXPECT_EQ(a.width(), aPixeles(10335 * c.f));
    }
}

TEST_F(AyuFormPrueba, CargaConAjustesQueFallanMuestraElMensajeRojoYSeDisenaIgual) {
    Ventanas::descartaTodas();
    reiniciaAjustes();
    raiz.escribe("c/kevw.ini", "C:\\NoExiste\r\n1\r\n1\r\n1\r\n");
    ajustes();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].texto.contains("76 - ")) << mensajes[0].texto.toStdString();
    EXPECT_EQ(mensajes[0].color, MensUsu::colorDe(MensajeError));
    EXPECT_TRUE(ayuda().sesionIniciada());
    EXPECT_EQ(ayuda().width(), aPixeles(10335));
}

TEST_F(AyuFormPrueba, OtroIdiomaDaOtrosTextos) {
    Ventanas::descartaTodas();
    reiniciaAjustes();
    float dos = 2;
    raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&dos), 4));
    EXPECT_EQ(ajustes().Idioma, " 2");
    AyuForm &a = abre("rsi", "1");
    EXPECT_EQ(a.windowTitle(), t(1940, 2));
    EXPECT_EQ(a.List1->item(0)->text(), t(196, 2));
}

// Qt's own boxes speak the language of the settings, and change with it when the settings are read anew.
TEST_F(AyuFormPrueba, LasCajasDeQtHablanElIdiomaDeLosAjustes) {
    const struct {
        float idioma;
        const char *si, *no, *cancela;
    } casos[] = {{2, "&Yes", "&No", "Cancel"}, {1, "&Sí", "&No", "Cancelar"}, {4, "&Sí", "&No", "Cancelar"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.idioma);
        Ventanas::descartaTodas();
        reiniciaAjustes();
        raiz.escribe("c/kev/idamostr.dat", QByteArray(reinterpret_cast<const char *>(&c.idioma), 4));
        ajustes();
        QMessageBox pregunta(QMessageBox::Question, "Tarvell", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(pregunta.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.si));
        EXPECT_EQ(pregunta.button(QMessageBox::No)->text(), c.no);
        EXPECT_EQ(pregunta.button(QMessageBox::Cancel)->text(), c.cancela);
    }
}

TEST_F(AyuFormPrueba, AbreElTemaPedido) {
    archivo("tst", Cinco);
    struct Caso {
        QString pedido;
        int tema;
    };
    const Caso casos[] = {{"3", 3}, {"5", 5}, {"", 1}, {"0", 1}, {"x", 1}, {"6", 1}, {"7", 1}, {"2.5", 2}, {"ver", 1}};
    for (const Caso &c : casos) {
        AyuForm &a = abre("tst", c.pedido);
        const std::string que = "requested '" + c.pedido.toStdString() + "'";
        ASSERT_TRUE(a.isVisible()) << que;
        EXPECT_EQ(a.TemaActual, QString::number(c.tema)) << que;
        EXPECT_EQ(a.CantTemas, 5);
        EXPECT_EQ(a.List1->count(), 5 + 4);
        EXPECT_EQ(a.List1->item(0)->text(), t(196));
        EXPECT_EQ(a.List1->item(1)->text(), t(197));
        EXPECT_EQ(a.List1->item(2)->text(), QString(80, '-'));
        EXPECT_EQ(a.List1->item(8)->text(), QString(80, '-'));
        EXPECT_EQ(a.List1->currentRow(), c.tema + 2) << que;
        EXPECT_EQ(a.List2->item(0)->text(), " ");
        EXPECT_EQ(a.List2->item(1)->text(), " " + Mayusculas(titulo(a, c.tema))) << que;
        EXPECT_EQ(elegidas(a.List1), QList<int>({c.tema + 2})) << que;
        EXPECT_EQ(a.List2->currentRow(), 1);
        EXPECT_EQ(elegidas(a.List2), QList<int>({1}));
        EXPECT_EQ(a.ListaActiva, AyuForm::Pagina);
        EXPECT_EQ(a.Image4->pixmap().cacheKey(), a.Image1->pixmap().cacheKey());
        EXPECT_EQ(a.Image3->pixmap().cacheKey(), a.Image2->pixmap().cacheKey());
        EXPECT_EQ(a.Label1->text(), t(205) + "  " + QString::number(c.tema + 3));
        tecla(a.List2, Qt::Key_Escape);
        EXPECT_FALSE(a.isVisible());
    }
    EXPECT_EQ(ayudasModales, int(std::size(casos)));
    // Text still pending at the next marker or the end of the file is shown.
    AyuForm &a = abre("tst", "3");
    EXPECT_TRUE(lineas(a.List2).contains(" Tercer tema, clave otra vez.")) << lineas(a.List2).join('|').toStdString();
    tecla(a.List2, Qt::Key_F2, Qt::NoModifier);
    tecla(a.List2, Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(a.TemaActual, "5");
    EXPECT_EQ(lineas(a.List2).last(), " Último tema, sin línea vacía al final: CLAVE");
    EXPECT_TRUE(mensajes.isEmpty());
}

TEST_F(AyuFormPrueba, AbreLaEntradaDelIndiceConDobleClicOEnter) {
    archivo("tst", Cinco);
    AyuForm &a = abre("tst", "1");
    dobleClic(a.List1, 4 + 2);
    EXPECT_EQ(a.TemaActual, "4");
    EXPECT_EQ(lineas(a.List2), QStringList({" ", " CUATRO", "", " - una viñeta", " - otra viñeta", ""}));
    EXPECT_EQ(a.Label1->text(), t(205) + "  7");

    a.List1->setCurrentRow(3 + 2);
    tecla(a.List1, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(a.TemaActual, "3");
    EXPECT_EQ(a.List2->item(1)->text(), " TRES");
    // A heading opens nothing.
    a.List1->setCurrentRow(0);
    tecla(a.List1, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(a.TemaActual, "3");
    EXPECT_EQ(a.List2->item(1)->text(), " TRES");
    EXPECT_TRUE(a.isVisible());
}

TEST_F(AyuFormPrueba, SiguienteYAnteriorConSuHabilitacion) {
    archivo("tst", Cinco);
    AyuForm &a = abre("tst", "4");
    a.Command1->click();
    EXPECT_EQ(a.TemaActual, "5");
    EXPECT_EQ(a.List2->item(1)->text(), " CINCO");
    EXPECT_TRUE(a.Command1->isEnabled());
    a.Command1->click(); // at the last topic: nothing loads, the button goes off
    EXPECT_EQ(a.TemaActual, "5");
    EXPECT_FALSE(a.Command1->isEnabled());
    EXPECT_TRUE(a.Command2->isEnabled());
    a.List2->setCurrentRow(3);
    tecla(a.List2, Qt::Key_F2); // the key acts while the button is off
    EXPECT_EQ(a.List2->currentRow(), 3); // nothing was loaded
    a.Command2->click();
    EXPECT_EQ(a.TemaActual, "4");
    EXPECT_TRUE(a.Command1->isEnabled());
    for (int i = 0; i < 3; ++i) a.Command2->click();
    EXPECT_EQ(a.TemaActual, "1");
    EXPECT_TRUE(a.Command2->isEnabled());
    a.Command2->click(); // at topic 1
    EXPECT_EQ(a.TemaActual, "1");
    EXPECT_FALSE(a.Command2->isEnabled());
    EXPECT_TRUE(a.Command1->isEnabled());
    tecla(a.List2, Qt::Key_F2);
    EXPECT_EQ(a.TemaActual, "2");
    EXPECT_TRUE(a.Command2->isEnabled());
    // The buttons keep their state from one opening to the next.
    a.Command1->click();
    a.Command1->click();
    a.Command1->click();
    a.Command1->click();
    EXPECT_FALSE(a.Command1->isEnabled());
    tecla(a.List2, Qt::Key_Escape);
    abre("tst", "1");
    EXPECT_FALSE(a.Command1->isEnabled());
}

TEST_F(AyuFormPrueba, MapaDeTeclas) {
    archivo("tst", Cinco);
    AyuForm &a = abre("tst", "3");
    struct Paso {
        const char *nombre;
        int codigo;
        Qt::KeyboardModifiers mod;
        QString texto;
        QString tema;
    };
    const Paso pasos[] = {
        {"F1: previous", Qt::Key_F1, Qt::NoModifier, {}, "2"},
        {"F2: next", Qt::Key_F2, Qt::NoModifier, {}, "3"},
        {"+: next", Qt::Key_Plus, Qt::NoModifier, "+", "4"},
        {"-: previous", Qt::Key_Minus, Qt::NoModifier, "-", "3"},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, "+", "4"},
        {"another key: nothing", Qt::Key_Down, Qt::NoModifier, {}, "4"},
    };
    for (const Paso &p : pasos) {
        tecla(a.List2, p.codigo, p.mod, p.texto);
        EXPECT_EQ(a.TemaActual, p.tema) << p.nombre;
        EXPECT_TRUE(a.isVisible()) << p.nombre;
    }
    // Every other key sets the line labels as they stood when it went down.
    a.List1->setCurrentRow(5, QItemSelectionModel::NoUpdate);
    a.List2->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    tecla(a.List2, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(a.Label1->text(), " Linea:  6");
    EXPECT_EQ(a.Label2->text(), " Linea:  3");

    // B goes to the search box; "+" and "-" typed there change the topic and are typed as well.
    tecla(a.List2, Qt::Key_B, Qt::ShiftModifier, "B");
    EXPECT_EQ(a.focusWidget(), a.Combo1);
    teclea(a.Combo1, "a+b-c");
    EXPECT_EQ(a.Combo1->currentText(), "a+b-c");
    EXPECT_EQ(a.TemaActual, "4");

    tecla(a.List2, Qt::Key_Escape);
    EXPECT_FALSE(a.isVisible());
    abre("tst", "1");
    tecla(a.Combo1, Qt::Key_Q, Qt::ControlModifier, QString(QChar(17)));
    EXPECT_FALSE(a.isVisible());
    abre("tst", "1");
    tecla(a.List1, Qt::Key_Q, Qt::NoModifier, "q"); // without Ctrl it is a typed letter
    EXPECT_TRUE(a.isVisible());
    tecla(a.List1, Qt::Key_Escape);
    EXPECT_EQ(ayudasModales, 3);
}

TEST_F(AyuFormPrueba, F1EnOtraVentanaAbreLaAyudaEnElTemaActual) {
    archivo("tst", Cinco);
    ajustes().ExtAyuda = "tst";
    ajustes().TemaAyuda = "4";
    struct OtraVentana : Ventana {};
    OtraVentana otra;
    otra.show();
    tecla(&otra, Qt::Key_F1);
    EXPECT_EQ(ayudasModales, 1);
    EXPECT_TRUE(ayuda().isVisible());
    EXPECT_EQ(ayuda().TemaActual, "4");
    // F1 in a window shown over the help does not open it a second time.
    tecla(&otra, Qt::Key_F1);
    EXPECT_EQ(ayudasModales, 1);
}

TEST_F(AyuFormPrueba, MuestraAyudaEsModalHastaQueLaVentanaSeOculta) {
    archivo("tst", Cinco);
    fijaManejadorModal({});
    bool visibleDentro = false;
    QTimer::singleShot(0, [&] {
        visibleDentro = ayuda().isVisible() && ayuda().isModal();
        tecla(ayuda().List2, Qt::Key_Escape);
    });
    ajustes().ExtAyuda = "tst";
    ajustes().TemaAyuda = "2";
    MuestraAyuda();
    EXPECT_TRUE(visibleDentro);
    EXPECT_FALSE(ayuda().isVisible());
    EXPECT_EQ(ayuda().TemaActual, "2");
}

TEST_F(AyuFormPrueba, PaginaArribaYAbajo) {
    AyuForm &a = abre("rsv", "1");
    ASSERT_GT(a.List2->count(), 30);
    clic(a.Image3);
    a.Command15->click();
    EXPECT_EQ(a.ListaActiva, AyuForm::Pagina); // the page took the focus
    const int abajo = a.List2->currentRow();
    EXPECT_GT(abajo, 5);
    EXPECT_EQ(a.Label2->text(), " Linea:  2"); // where the page stood when the key went down
    a.Command14->click();
    EXPECT_LT(a.List2->currentRow(), abajo);
}

TEST_F(AyuFormPrueba, BotonesConDibujoAlMostrarse) {
    AyuForm &a = abre("rsv", "1");
    for (QPushButton *b : {a.Command3D3, a.Command3D9, a.Command3D4})
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
}

TEST_F(AyuFormPrueba, LetraDeLaPagina) {
    AyuForm &a = abre("rsv", "1");
    EXPECT_EQ(a.LetraPagina, "Lucida Console");
    EXPECT_EQ(a.AnchoRenglon, 50);
    const int fijas = a.List2->count();
    a.Command3D9->click();
    EXPECT_EQ(a.LetraPagina, "Verdana");
    EXPECT_EQ(a.AnchoRenglon, 55);
    EXPECT_EQ(a.List2->font().family(), fuenteSistema("Verdana", 8).family());
    EXPECT_EQ(a.TemaActual, "1");
    EXPECT_LT(a.List2->count(), fijas); // the same page, in longer lines
    int mas = 0;
    for (const QString &l : lineas(a.List2)) {
        EXPECT_LE(l.size(), 56);
        mas += l.size() > 51;
    }
    EXPECT_GT(mas, 0);
    // The choice stays for the next opening of a file without a ten-dash line ...
    tecla(a.List2, Qt::Key_Escape);
    abre("rsv", "2");
    EXPECT_EQ(a.LetraPagina, "Verdana");
    // ... and a file with one opens in the fixed-pitch font.
    tecla(a.List2, Qt::Key_Escape);
    archivo("tst", "'Ayuda 1\nTabla\n\nCol  Col\n----------\n1    2\n\n");
    abre("tst", "1");
    EXPECT_EQ(a.LetraPagina, "Lucida Console");
    EXPECT_EQ(a.AnchoRenglon, 50);
    EXPECT_EQ(a.List2->font().family(), fuenteSistema("Lucida Console", 8).family());
    a.Command3D9->click();
    a.Command3D9->click();
    EXPECT_EQ(a.LetraPagina, "Lucida Console");
}

TEST_F(AyuFormPrueba, ArchivoFaltanteAvisaYSeOcultaYLaProximaVezAbre) {
    AyuForm &a = abre("tst", "3");
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(ayudasModales, 0);
    EXPECT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mostrado(0, t(198) + "TST" + t(199) + " C:\\Kev" + t(200) + "\r\n\r\n" + t(201), MensajeAdvertencia));

    // With the file in place, the next F1 shows the requested topic.
    archivo("tst", Cinco);
    abre("tst", "3");
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.TemaActual, "3");
    EXPECT_EQ(a.List2->item(1)->text(), " TRES");
    EXPECT_EQ(mensajes.size(), 1);

    // The file gone while the window is open: the page loader says so and the window hides.
    QFile::remove(raiz.host("c/kev/ayuda.tst"));
    a.Command1->click();
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(mensajes.size(), 2);
    EXPECT_TRUE(mostrado(1, t(182) + t(183) + " C:\\Kev", MensajeError));
}

TEST_F(AyuFormPrueba, ArchivoIlegibleAvisaYLaVentanaQuedaAbierta) {
    QDir().mkpath(raiz.host("c/kev/ayuda.dir")); // a folder where the file should be
    AyuForm &a = abre("dir", "1");
    EXPECT_TRUE(a.isVisible());
    EXPECT_TRUE(mostrado(0, t(184) + "\r\n\r\n75 - " + ErrorSistema(75).descripcion() + "\r\n" + t(202),
                         MensajeAdvertencia));
    EXPECT_EQ(lineas(a.List1), QStringList({t(196), t(197), QString(80, '-')}));
}

TEST_F(AyuFormPrueba, Busqueda) {
    archivo("tst", "'Ayuda 1\nUno\n\nalfa\n\nbeta ABC\n\ngamma\n\nabc delta\n\nfinal Abc\n\n"
                   "'Ayuda 2\nOtro ABC\n\nx\n\n");
    AyuForm &a = abre("tst", "1");
    // Page: " ", " UNO", "", " alfa", "", " beta ABC", "", " gamma", "", " abc delta", "", " final Abc", ""
    ASSERT_EQ(a.List2->count(), 13);
    QComboBox *caja = a.Combo1;
    tecla(a.List2, Qt::Key_B, Qt::NoModifier, "b");
    caja->clearEditText();
    teclea(caja, "abc");
    pulsaEnter(caja);
    EXPECT_EQ(elegidas(a.List2), QList<int>({5})); // letter case ignored; line 1's selection cleared
    EXPECT_EQ(a.InicioBusqueda, 6);
    pulsaEnter(caja); // Enter starts at the top again
    EXPECT_EQ(elegidas(a.List2), QList<int>({5}));
    a.Command3->click(); // find next
    EXPECT_EQ(elegidas(a.List2), QList<int>({9}));
    tecla(caja, Qt::Key_F3);
    EXPECT_EQ(elegidas(a.List2), QList<int>({11})); // the last line that holds it
    tecla(caja, Qt::Key_F3); // past the end: one more pass from the top
    EXPECT_EQ(elegidas(a.List2), QList<int>({5}));
    EXPECT_EQ(a.Label2->text(), " Linea:  2");
    // After a find-next, Enter also continues.
    pulsaEnter(caja);
    EXPECT_EQ(elegidas(a.List2), QList<int>({9}));
    // Text found nowhere: nothing selected.
    caja->clearEditText();
    teclea(caja, "zzz");
    pulsaEnter(caja);
    EXPECT_EQ(elegidas(a.List2), QList<int>());
    // An empty box ends the find-next run.
    caja->clearEditText();
    pulsaEnter(caja);
    EXPECT_FALSE(a.SigueBusqueda);

    // History: sorted, each text once whatever its letter case, as first entered.
    for (const QString s : {"Gamma", "GAMMA", "alfa", "gamma"}) {
        caja->clearEditText();
        teclea(caja, s);
        pulsaEnter(caja);
    }
    QStringList historia;
    for (int i = 0; i < a.Combo1->count(); ++i) historia << a.Combo1->itemText(i);
    EXPECT_EQ(historia, QStringList({"abc", "alfa", "Gamma", "zzz"}));
    EXPECT_EQ(a.Combo1->currentText(), "gamma");
    EXPECT_EQ(elegidas(a.List2), QList<int>({7}));

    // A click on the index's indicator: the search acts on the index.
    clic(a.Image3);
    EXPECT_EQ(a.ListaActiva, AyuForm::Indice);
    EXPECT_EQ(a.InicioBusqueda, 0);
    caja->clearEditText();
    teclea(caja, "abc");
    pulsaEnter(caja);
    EXPECT_EQ(elegidas(a.List1), QList<int>({4})); // " 2 - Otro ABC"
    clic(a.Image4);
    EXPECT_EQ(a.ListaActiva, AyuForm::Pagina);
    // The history stays for the next opening.
    tecla(caja, Qt::Key_Escape);
    abre("tst", "2");
    EXPECT_EQ(a.Combo1->count(), 4);
}

TEST_F(AyuFormPrueba, ImprimeLaPaginaOElIndice) {
    archivo("tst", Cinco);
    ImpresoraRegistro *reg = nullptr;
    fijaImpresora([&] {
        auto p = std::make_unique<ImpresoraRegistro>();
        reg = p.get();
        return p;
    });
    int dialogos = 0;
    bool acepta = true;
    fijaDialogoImprimir([&](int &copias) {
        ++dialogos;
        EXPECT_EQ(copias, 1);
        return acepta;
    });
    // The texts of each finished job.
    const auto trabajos = [&] {
        QList<QStringList> out{{}};
        if (reg)
            for (const auto &o : reg->operaciones) {
                if (o.tipo == OperacionImpresa::Texto) out.last() << o.texto;
                if (o.tipo == OperacionImpresa::Fin) out << QStringList();
            }
        out.removeLast();
        return out;
    };
    AyuForm &a = abre("tst", "4");
    a.Command3D3->click();
    QStringList pagina;
    for (const QString &l : lineas(a.List2))
        if (!l.isEmpty()) pagina << l; // an empty line moves down without text
    pagina[0] = "  ||";                // the page's blank top line, with the marker
    ASSERT_EQ(trabajos().size(), 1);
    EXPECT_EQ(trabajos()[0], pagina);
    EXPECT_EQ(reg->trabajos, QStringList{pagina[1].simplified()}); // named after the page's title
    EXPECT_EQ(reg->operaciones.front().fuente, "Arial"); // the printer's current font
    EXPECT_EQ(a.List2->currentRow(), a.List2->count() - 1); // the progress went down the list

    // The index, without the marker.
    clic(a.Image3);
    a.Command3D3->click();
    ASSERT_EQ(trabajos().size(), 2);
    EXPECT_EQ(trabajos()[1], lineas(a.List1));

    // Cancelled in the dialog: nothing printed.
    acepta = false;
    a.Command3D3->click();
    EXPECT_EQ(dialogos, 3);
    EXPECT_EQ(trabajos().size(), 2);
}

TEST_F(AyuFormPrueba, UnaPaginaLargaPasaDeHojaSola) {
    QString largo = "'Ayuda 1\nLargo\n\n";
    for (int i = 0; i < 60; ++i) largo += "renglon " + QString::number(i) + "\n\n";
    archivo("tst", largo);
    ImpresoraRegistro *reg = nullptr;
    fijaImpresora([&] {
        auto p = std::make_unique<ImpresoraRegistro>("Registro", 11000, 3000);
        reg = p.get();
        return p;
    });
    fijaDialogoImprimir([](int &) { return true; });
    AyuForm &a = abre("tst", "1");
    a.Command3D3->click();
    ASSERT_TRUE(reg);
    int hojas = 1;
    for (const auto &o : reg->operaciones) {
        if (o.tipo == OperacionImpresa::Pagina) ++hojas;
        if (o.tipo == OperacionImpresa::Texto) {
            EXPECT_LE(o.y + reg->TextHeight(o.texto), 3000);
        }
    }
    EXPECT_GT(hojas, 2);
    EXPECT_EQ(reg->textos().size(), 62);
}

TEST_F(AyuFormPrueba, CopiaLasLineasElegidasDeLaPagina) {
    archivo("tst", Cinco);
    AyuForm &a = abre("tst", "4");
    QClipboard *cb = QGuiApplication::clipboard();
    cb->setText("antes");
    a.List2->clearSelection();
    a.List2->item(3)->setSelected(true);
    a.List2->item(1)->setSelected(true);
    tecla(a.List2, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(cb->text(), " CUATRO\r\n - una viñeta\r\n");
    EXPECT_EQ(elegidas(a.List2), QList<int>());
    // Nothing selected: the clipboard is left empty.
    tecla(a.List2, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(cb->text(), "");
    EXPECT_TRUE(a.isVisible());
}

TEST_F(AyuFormPrueba, EtiquetaFlotanteSobreLosBotones) {
    archivo("tst", Cinco);
    AyuForm &a = abre("tst", "1");
    QEvent entra(QEvent::Enter);
    QApplication::sendEvent(a.Command1, &entra);
    EXPECT_TRUE(a.Label3->isVisible());
    EXPECT_EQ(a.Label3->text(), t(186) + " ");
    EXPECT_EQ(a.Label3->x(), a.Command1->x());
    EXPECT_EQ(a.Label3->geometry().bottom() + 1, a.Command1->y());
    QApplication::sendEvent(a.Image4, &entra); // the lit indicator
    EXPECT_EQ(a.Label3->text(), t(203) + " ");
    QApplication::sendEvent(a.Image3, &entra);
    EXPECT_EQ(a.Label3->text(), t(204));
    a.Timer1_Timer();
    EXPECT_TRUE(a.Label3->isVisible());
    a.Timer1_Timer();
    EXPECT_FALSE(a.Label3->isVisible());
    EXPECT_EQ(a.CuentaEtiqueta, 0);
}

TEST_F(AyuFormPrueba, F1DelVisorTomaExtensionYTemaDeSuLineaDeComandos) {
    ajustes().ExtAyuda = "rsv";
    struct Caso {
        QString linea;
        QString extension;
        QString tema;
        bool abre;
    };
    const Caso casos[] = {
        {"cal,3", "cal", "3", true},
        {"rsi,12", "rsi", "12", true},
        {"../../etc/x,2", "rsi", "2", true},
        // A topic that is not a number is ignored: the topic in force stays.
        {"Borrar Marcadas,Las reservas marcadas", "rsi", "2", true},
        {"ver", "rsi", "2", true},
        {"", "rsi", "", false},
    };
    int abiertas = 0;
    for (const Caso &c : casos) {
        AyudaDesdeLineaComandos(c.linea);
        abiertas += c.abre;
        EXPECT_EQ(ajustes().ExtAyuda, c.extension) << c.linea.toStdString();
        EXPECT_EQ(ayudasModales, abiertas) << c.linea.toStdString();
        if (c.abre) {
            EXPECT_EQ(ayuda().TemaActual, c.tema) << c.linea.toStdString();
            tecla(ayuda().List2, Qt::Key_Escape);
        }
    }
    EXPECT_TRUE(mensajes.isEmpty());
}

// Every topic that the programs set opens its own page in the delivered help files.
TEST_F(AyuFormPrueba, LosArchivosEntregadosAbrenEnCadaTemaQueFijaElSistema) {
    struct Caso {
        QString ext;
        QList<int> temas;
    };
    QList<int> reservas;
    for (int n = 1; n <= 18; ++n) reservas << n;
    const Caso casos[] = {{"rsv", reservas}, {"rsi", reservas}, {"cal", {1}}};
    for (const Caso &c : casos) {
        for (int n : c.temas) {
            AyuForm &a = abre(c.ext, QString::number(n));
            const std::string que = c.ext.toStdString() + " " + std::to_string(n);
            ASSERT_TRUE(a.isVisible()) << que;
            EXPECT_EQ(a.TemaActual, QString::number(n)) << que;
            EXPECT_EQ(a.List2->item(1)->text(), " " + Mayusculas(titulo(a, n))) << que;
            EXPECT_EQ(elegidas(a.List1), QList<int>({n + 2})) << que;
            EXPECT_GT(a.List2->count(), 4) << que;
            tecla(a.List2, Qt::Key_Escape);
        }
    }
    EXPECT_TRUE(mensajes.isEmpty());
}

// Every page line fits the page list in both fonts, on the design screen and on one whose height
// scales the font more than the width scales the list: the wrap narrows only as far as it must.
TEST_F(AyuFormPrueba, LaPaginaCabeEnSuListaConAmbasLetras) {
    for (const QSizeF pantalla : {QSizeF(12000, 9000), QSizeF(12000, 13500), QSizeF(18000, 9000)}) {
        Ventanas::descartaTodas();
        Pantalla::fija(pantalla);
        ajustes();
        for (const QString tema : {"1", "5", "12"}) {
            AyuForm &a = abre("rsv", tema);
            for (int letra = 0; letra < 2; ++letra) {
                const QFontMetrics fm(a.List2->font());
                const int lugar = a.List2->viewport()->width() - 6; // the item's text margins
                int masLarga = 0, masAncha = 0;
                for (const QString &l : lineas(a.List2)) {
                    EXPECT_LE(fm.horizontalAdvance(l), lugar)
                        << pantalla.height() << " " << a.LetraPagina.toStdString() << " [" << l.toStdString() << "]";
                    EXPECT_LE(l.size(), a.AnchoRenglon + 1);
                    masLarga = std::max(masLarga, int(l.size()));
                    masAncha = std::max(masAncha, fm.horizontalAdvance(l));
                }
                // Not narrower than it must be: the full width of columns, or lines that reach near the edge.
                EXPECT_TRUE(masLarga >= a.AnchoRenglon - 5 || masAncha > lugar - 12 * fm.averageCharWidth())
                    << pantalla.height() << " " << a.LetraPagina.toStdString() << " " << masLarga;
                a.Command3D9->click();
            }
            tecla(a.List2, Qt::Key_Escape);
        }
    }
}
