/*
 * Tests the directory picker, through EligeDirectorio and through Agenda2 directly, on a fake
 * drive tree. Each test hands alMostrarse a callback that runs once the modal window is shown and
 * drives its widgets. After the window closes, the test checks the answer or the Tag it left.
 */
#include "dialog_support.h"
#include "platform/paths.h"
#include "shared/directory_picker.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {
class Agenda2Ventana : public PruebaSelector {
protected:
    void SetUp() override {
        PruebaSelector::SetUp();
        // Drives map to folders under the temporary root. Here e is a link to a missing path, so
        // E: is listed but cannot be read.
        QDir().mkpath(raiz.host("c/kev/copias"));
        QDir().mkpath(raiz.host("d/respaldo/2026"));
        QFile::link("/no/such/drive", raiz.host("e"));
    }
};

Agenda2 *comoAgenda(QWidget *w) {
    auto *a = qobject_cast<Agenda2 *>(w);
    EXPECT_TRUE(a) << "the shown window is not the directory picker";
    return a;
}


// Clicks the centre of the named entry. A name that busca does not find makes this a no-op. With
// doble, a single click comes first, so the entry is highlighted and then opened.
void clic(QListWidget *l, const QString &nombre, bool doble = false) {
    if (QListWidgetItem *it = busca(l, nombre)) {
        const QPoint p = l->visualItemRect(it).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
        if (doble) QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
    }
}

void aprueba(QWidget *w) { QTest::mouseClick(comoAgenda(w)->Command1, Qt::LeftButton); }
} // namespace

TEST_F(Agenda2Ventana, SinResaltarDevuelveLaCarpetaAbierta) {
    struct Caso {
        QString inicio, respuesta;
    };
    // Each case approves without touching the list, so the answer is the open folder. A trailing
    // backslash is dropped except on a drive root.
    const Caso casos[] = {
        {"", "C:\\Kev"}, // the program's current directory
        {"D:\\respaldo\\2026", "D:\\respaldo\\2026"},
        {"C:\\", "C:\\"}, // the root keeps its backslash
        {"D:\\respaldo\\", "D:\\respaldo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio.toStdString());
        alMostrarse([&](QWidget *w) {
            Agenda2 *a = comoAgenda(w);
            EXPECT_EQ(a->Label1->text(), "Elija la carpeta de la copia");
            // The drive list shows the answer's first two characters: "D:\\respaldo\\2026".left(2)
            // gives "D:".
            EXPECT_EQ(a->Drive1->Drive(), c.respuesta.left(2));
            aprueba(w);
        });
        EXPECT_EQ(EligeDirectorio("Elija la carpeta de la copia", c.inicio).toStdString(), c.respuesta.toStdString());
        procesoSinCambios();
    }
}

TEST_F(Agenda2Ventana, DevuelveLaEntradaResaltada) {
    alMostrarse([&](QWidget *w) {
        Agenda2 *a = comoAgenda(w);
        clic(a->Dir1, "copias");
        aprueba(w);
    });
    EXPECT_EQ(EligeDirectorio("?").toStdString(), "C:\\Kev\\copias");
    alMostrarse([&](QWidget *w) {
        Agenda2 *a = comoAgenda(w);
        clic(a->Dir1, "C:\\"); // an entry above the open folder
        aprueba(w);
    });
    EXPECT_EQ(EligeDirectorio("?").toStdString(), "C:\\");
}

TEST_F(Agenda2Ventana, CadaUsoVuelveALaCarpetaDeLaUnidad) {
    alMostrarse([&](QWidget *w) {
        Agenda2 *a = comoAgenda(w);
        // The double click opens copias, and Esc then cancels, giving an empty answer.
        clic(a->Dir1, "copias", true);
        EXPECT_EQ(a->Dir1->Path(), "C:\\Kev\\copias");
        QTest::keyClick(a->Dir1, Qt::Key_Escape);
    });
    EXPECT_EQ(EligeDirectorio("?"), "");
    // The second use opens at C:\Kev again, not at copias where the first use was left.
    alMostrarse([&](QWidget *w) {
        EXPECT_EQ(comoAgenda(w)->Dir1->Path().toStdString(), "C:\\Kev");
        aprueba(w);
    });
    EXPECT_EQ(EligeDirectorio("?").toStdString(), "C:\\Kev");
}

TEST_F(Agenda2Ventana, CancelarDevuelveVacioAunqueElTagTuvieraAlgo) {
    const std::vector<std::pair<const char *, std::function<void(Agenda2 *)>>> formas = {
        {"boton", [](Agenda2 *a) { QTest::mouseClick(a->Command2, Qt::LeftButton); }},
        {"Esc", [](Agenda2 *a) { QTest::keyClick(a->Drive1, Qt::Key_Escape); }},
        {"cierre", [](Agenda2 *a) { a->close(); }},
    };
    for (const auto &[nombre, forma] : formas) {
        SCOPED_TRACE(nombre);
        // Tag is set before the show, so the check inside the callback proves that showing clears
        // it.
        ventana<Agenda2>().Tag = "C:\\Kev";
        alMostrarse([&](QWidget *w) {
            Agenda2 *a = comoAgenda(w);
            EXPECT_EQ(a->Tag, "");
            clic(a->Dir1, "copias");
            QTest::keyClick(a->Dir1, Qt::Key_F1); // no help here
            forma(a);
        });
        // muestraModal is called directly so that the window's Tag can be read afterwards.
        ventana<Agenda2>().muestraModal();
        EXPECT_EQ(ventana<Agenda2>().Tag, "");
    }
    EXPECT_EQ(ayudas, 0);
}

TEST_F(Agenda2Ventana, UnaUnidadIlegibleAvisaYLaRespuestaSigueEnLaUltimaBuena) {
    alMostrarse([&](QWidget *w) {
        Agenda2 *a = comoAgenda(w);
        a->Drive1->setFocus();
        QTest::keyClick(a->Drive1, Qt::Key_Down);
        EXPECT_EQ(a->Dir1->Path(), "D:\\");
        clic(a->Dir1, "respaldo");
        QTest::keyClick(a->Drive1, Qt::Key_Down); // E: cannot be read
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].texto, texto(181));
        EXPECT_EQ(mensajes[0].color, Amarillo);
        EXPECT_EQ(a->Drive1->Drive(), "E:"); // the list keeps showing the drive that failed
        EXPECT_EQ(a->Dir1->Path(), "D:\\");
        aprueba(w);
    });
    EXPECT_EQ(EligeDirectorio("?").toStdString(), "D:\\respaldo");
    procesoSinCambios();
    // The next use starts on E: again, warns again and keeps the list as it was.
    alMostrarse([&](QWidget *w) {
        EXPECT_EQ(mensajes.size(), 2u);
        aprueba(w);
    });
    EXPECT_EQ(EligeDirectorio("?").toStdString(), "D:\\respaldo");
}

TEST_F(Agenda2Ventana, TitulosYEscala) {
    Pantalla::fija(QSizeF(15360, 11520));
    Agenda2 &a = ventana<Agenda2>();
    EXPECT_EQ(a.windowTitle(), texto(1927));
    EXPECT_EQ(a.Command1->text(), texto(1928));
    EXPECT_EQ(a.Command2->text(), texto(1929));
    EXPECT_NEAR(twips(&a).width(), 6315 * 1.28, 1);
    const QRectF d = twips(a.Dir1);
    // Drive1 sits at 1.05 times the bottom edge of Dir1, while its height stays at 315 twips.
    EXPECT_NEAR(twips(a.Drive1).top(), (d.top() + d.height()) * 1.05, 1);
    EXPECT_NEAR(twips(a.Drive1).height(), 315, 1);
}
