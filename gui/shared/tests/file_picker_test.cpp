/*
 * Tests the file picker, mostly through EligeArchivo with a PedidoArchivo built per case. The fake
 * tree holds mixed-case .asc names, a .dat file, a PNG, a subfolder, a D: drive and an unreadable
 * E:. The alMostrarse callback queues the actions to run once the window is shown, and the
 * returned ResultadoArchivo is checked after it closes. Within one test, each use inherits the
 * last pattern, the last folder and the directory mode from the use before, and several checks
 * depend on that.
 */
#include "dialog_support.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "shared/file_picker.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
class SelArchivoVentana : public PruebaSelector {
protected:
    void SetUp() override {
        PruebaSelector::SetUp();
        // Menu.ASC and clientes.asc differ in the case of their extensions, which the matching
        // below must treat alike.
        raiz.escribe("c/kev/Menu.ASC", "menu\r\n");
        raiz.escribe("c/kev/clientes.asc", "clientes\r\n");
        raiz.escribe("c/kev/datos.dat", "x");
        raiz.escribe("c/kev/sub/otro.asc", "y");
        QImage foto(8, 8, QImage::Format_RGB32);
        foto.fill(Qt::blue);
        foto.save(raiz.host("c/kev/foto.png"));
        QDir().mkpath(raiz.host("d/backup"));
        // E: is a link to a missing path, so it is listed but cannot be reached.
        QFile::link("/no/such/drive", raiz.host("e"));
    }
};

SelArchivo *comoSel(QWidget *w) {
    auto *s = qobject_cast<SelArchivo *>(w);
    EXPECT_TRUE(s) << "the shown window is not the file picker";
    return s;
}


// A name that busca does not find makes the click a no-op.
void clic(QListWidget *l, const QString &nombre) {
    if (QListWidgetItem *it = busca(l, nombre))
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(it).center());
}

// The single click highlights the entry first, and the double click then opens it, as a user's
// double click would.
void dobleClic(QListWidget *l, const QString &nombre) {
    if (QListWidgetItem *it = busca(l, nombre)) {
        const QPoint p = l->visualItemRect(it).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
    }
}

// Cases vary only the pattern, the directory mode and the typed-name limit, which defaults to 8.
PedidoArchivo pedido(const QString &patron, bool directorio = false, int largo = 8) {
    PedidoArchivo p;
    p.patron = patron;
    p.modoDirectorio = directorio;
    p.largoMaximo = largo;
    return p;
}
} // namespace

TEST_F(SelArchivoVentana, ElPatronEligeLosArchivosSinDistinguirMayusculas) {
    struct Caso {
        QString patron;
        QStringList archivos;
    };
    const QStringList datos = {"datos.dat", "dicterus.dat", "idamostr.dat"};
    const QStringList asc = {"clientes.asc", "Menu.ASC"};
    // Cases run in order, so each use sees the pattern left by the one before: the third, empty,
    // keeps *.asc. Listings are sorted without regard to case. A semicolon list merges the matches
    // of each pattern, so *.dat;*.png places foto.png among the .dat names.
    const Caso casos[] = {
        {"", datos}, // the first use lists the data files
        {"*.asc", asc},
        {"", asc}, // an empty pattern keeps the previous one
        {"*.ASC", asc},
        {"*.dat;*.png", {"datos.dat", "dicterus.dat", "foto.png", "idamostr.dat"}},
        {"*.xyz", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.patron.toStdString());
        alMostrarse([&](QWidget *w) {
            SelArchivo *s = comoSel(w);
            EXPECT_EQ(s->File1->archivos(), c.archivos);
            // Esc cancels, yet the result still carries the listed files and the folder.
            QTest::keyClick(s->Text1, Qt::Key_Escape);
        });
        const ResultadoArchivo r = EligeArchivo(pedido(c.patron));
        EXPECT_EQ(r.veredicto, "Anula");
        EXPECT_EQ(r.archivos, c.archivos);
        EXPECT_EQ(r.carpeta, "C:\\Kev");
    }
}

TEST_F(SelArchivoVentana, UnClicPoneElNombreEnMayusculasSinExtensionConAsc) {
    struct Caso {
        QString patron, archivo, nombre;
    };
    // With *.asc, the clicked name loses its extension whatever its case on disk: Menu.ASC gives
    // MENU. With *.ASC or *.dat, the extension stays. Every name is upper-cased.
    const Caso casos[] = {
        {"*.asc", "Menu.ASC", "MENU"},
        {"*.ASC", "Menu.ASC", "MENU.ASC"},
        {"*.asc", "clientes.asc", "CLIENTES"},
        {"*.dat", "datos.dat", "DATOS.DAT"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo.toStdString());
        alMostrarse([&](QWidget *w) {
            SelArchivo *s = comoSel(w);
            clic(s->File1, c.archivo);
            EXPECT_EQ(s->Text1->text(), c.nombre);
            QTest::mouseClick(s->Command2, Qt::LeftButton);
        });
        // Directory mode is on, and ruta joins the folder and the name with a backslash.
        const ResultadoArchivo r = EligeArchivo(pedido(c.patron, true));
        EXPECT_TRUE(r.aprobado());
        EXPECT_EQ(r.nombre, c.nombre);
        EXPECT_EQ(r.ruta(), "C:\\Kev\\" + c.nombre);
    }
}

TEST_F(SelArchivoVentana, UnNombreTecleadoVaEnMayusculasYCoincideConElDelDisco) {
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        EXPECT_TRUE(s->Text1->isEnabled());
        s->Text1->setFocus();
        // Each typed character is upper-cased as it goes in, and the limit of 12 leaves room for
        // all eight.
        QTest::keyClicks(s->Text1, "menu.asc");
        EXPECT_EQ(s->Text1->text(), "MENU.ASC");
        QTest::keyClick(s->Text1, Qt::Key_Return);
    });
    // MENU.ASC matches Menu.ASC on disk without regard to case, so the approval raises no message.
    const ResultadoArchivo r = EligeArchivo(pedido("*.asc", false, 12));
    EXPECT_EQ(r.veredicto, "Aprueba");
    EXPECT_EQ(r.nombre, "MENU.ASC");
    EXPECT_TRUE(mensajes.empty());
    procesoSinCambios();
}

TEST_F(SelArchivoVentana, FueraDelModoDirectorioSoloSeApruebaUnArchivoListado) {
    struct Caso {
        QString patron, tecleo;
    };
    // None of these names is a listed file: otro.asc lives in sub, *.xyz lists nothing, and menu
    // lacks its extension.
    const Caso casos[] = {{"*.asc", "otro.asc"}, {"*.asc", ""}, {"*.xyz", ""}, {"*.asc", "menu"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleo.toStdString());
        mensajes.clear();
        alMostrarse([&](QWidget *w) {
            SelArchivo *s = comoSel(w);
            QTest::keyClicks(s->Text1, c.tecleo);
            QTest::mouseClick(s->Command2, Qt::LeftButton);
            ASSERT_EQ(mensajes.size(), 1u);
            EXPECT_EQ(mensajes[0].texto, texto(284));
            EXPECT_EQ(mensajes[0].color, AzulOscuro);
            EXPECT_TRUE(s->isVisible()); // the picker stays open with the name unchanged
            EXPECT_EQ(s->Text1->text(), Mayusculas(c.tecleo));
            // Command4 cancels, so each case ends with Anula.
            QTest::mouseClick(s->Command4, Qt::LeftButton);
        });
        EXPECT_EQ(EligeArchivo(pedido(c.patron, false, 12)).veredicto, "Anula");
    }
}

TEST_F(SelArchivoVentana, EnModoDirectorioSeApruebaCualquierNombreQueNoSalgaDeLaCarpeta) {
    struct Caso {
        QString tecleo;
        bool aprobado;
    };
    // The rejected names each carry a backslash, a slash, a colon or a wildcard, or are "..".
    const Caso casos[] = {
        {"", true},       {"nuevo", true},   {"..\\kev2", false}, {"a/b", false},
        {"c:x", false},   {"*", false},      {"a?b", false},      {"..", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleo.toStdString());
        mensajes.clear();
        alMostrarse([&](QWidget *w) {
            SelArchivo *s = comoSel(w);
            QTest::keyClicks(s->Text1, c.tecleo);
            QTest::keyClick(s->Text1, Qt::Key_Return);
            if (!c.aprobado) {
                ASSERT_EQ(mensajes.size(), 1u);
                EXPECT_EQ(mensajes[0].texto, texto(284));
                // After a refusal the picker stays open, so Esc closes it and the result is Anula.
                QTest::keyClick(s->Text1, Qt::Key_Escape);
            }
        });
        const ResultadoArchivo r = EligeArchivo(pedido("*.asc", true, 20));
        EXPECT_EQ(r.veredicto, c.aprobado ? "Aprueba" : "Anula");
        if (c.aprobado) {
            // The approved name is the typed one upper-cased, and an empty name stays empty.
            EXPECT_EQ(r.nombre, Mayusculas(c.tecleo));
        }
    }
    // An approval replaces the mode: the next use that does not set it again needs a listed file.
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        QTest::keyClicks(s->Text1, "nuevo");
        QTest::keyClick(s->Text1, Qt::Key_Return);
        // The picker stays open because nuevo is not a listed file, now that directory mode is
        // off.
        EXPECT_TRUE(s->isVisible());
        QTest::keyClick(s->Text1, Qt::Key_Escape);
    });
    EligeArchivo(pedido("*.asc", false, 20));
}

TEST_F(SelArchivoVentana, GuardaSuCarpetaSinTocarLaDelPrograma) {
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        // Dir1 and File1 move together. File1 then lists only otro.asc, the sole .asc file in sub.
        dobleClic(s->Dir1, "sub");
        EXPECT_EQ(s->Dir1->Path(), "C:\\Kev\\sub");
        EXPECT_EQ(s->File1->Path(), "C:\\Kev\\sub");
        EXPECT_EQ(s->File1->archivos(), QStringList({"otro.asc"}));
        clic(s->File1, "otro.asc");
        QTest::mouseClick(s->Command2, Qt::LeftButton);
    });
    ResultadoArchivo r = EligeArchivo(pedido("*.asc", true));
    EXPECT_EQ(r.carpeta, "C:\\Kev\\sub");
    // The *.asc pattern strips the extension, so OTRO is joined to the new folder.
    EXPECT_EQ(r.ruta(), "C:\\Kev\\sub\\OTRO");
    procesoSinCambios();
    // The next use opens where the last one was left, and sees what changed there meanwhile.
    raiz.escribe("c/kev/sub/nuevo.asc", "z");
    alMostrarse([&](QWidget *w) { QTest::keyClick(comoSel(w)->Text1, Qt::Key_Escape); });
    // The empty pattern keeps *.asc, and the folder is read again, so nuevo.asc, written after the
    // last use, is listed.
    r = EligeArchivo(pedido(""));
    EXPECT_EQ(r.carpeta, "C:\\Kev\\sub");
    EXPECT_EQ(r.archivos, QStringList({"nuevo.asc", "otro.asc"}));
    // Up to the root of the drive and back down.
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        // The folder takes the case of the clicked entry kev, so this use ends in C:\kev, while
        // earlier uses gave C:\Kev.
        dobleClic(s->Dir1, "C:\\");
        EXPECT_EQ(s->File1->Path(), "C:\\");
        dobleClic(s->Dir1, "kev");
        QTest::keyClick(s->Text1, Qt::Key_Escape);
    });
    EXPECT_EQ(EligeArchivo(pedido("")).carpeta, "C:\\kev");
    procesoSinCambios();
}

TEST_F(SelArchivoVentana, ElLargoMaximoLimitaSoloLoTecleado) {
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        // Of ten typed letters, only the first eight are kept.
        QTest::keyClicks(s->Text1, "abcdefghij");
        EXPECT_EQ(s->Text1->text(), "ABCDEFGH");
        clic(s->File1, "clientes.asc");
        EXPECT_EQ(s->Text1->text(), "CLIENTES.ASC"); // a clicked name goes in whole
        // Backspace edits a clicked name like a typed one and leaves 11 characters, still above
        // the limit of 8.
        QTest::keyClick(s->Text1, Qt::Key_Backspace);
        EXPECT_EQ(s->Text1->text(), "CLIENTES.AS");
        QTest::keyClick(s->Text1, Qt::Key_Escape);
    });
    EligeArchivo(pedido("*.ASC", true, 8));
}

TEST_F(SelArchivoVentana, ImportacionConNombreSoloPorClic) {
    PedidoArchivo p;
    p.titulo = texto(161);
    // With the name not editable, Text1 is disabled, so a name can come only from a click in the
    // list.
    p.nombreEditable = false;
    p.largoMaximo = 25;
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        EXPECT_TRUE(s->Label1->isVisible());
        EXPECT_EQ(s->Label1->text(), texto(161));
        EXPECT_FALSE(s->Text1->isEnabled());
        EXPECT_EQ(s->windowTitle(), texto(2073));
        EXPECT_EQ(s->Command2->text(), texto(1928));
        EXPECT_EQ(s->Command4->text(), texto(1929));
        clic(s->File1, "datos.dat");
        QTest::mouseClick(s->Command2, Qt::LeftButton);
    });
    const ResultadoArchivo r = EligeArchivo(p);
    EXPECT_TRUE(r.aprobado());
    // Without a *.asc pattern, the extension stays on the name.
    EXPECT_EQ(r.ruta(), "C:\\Kev\\DATOS.DAT");
}

TEST_F(SelArchivoVentana, CambioDeUnidadYUnidadInalcanzable) {
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        EXPECT_EQ(s->Drive1->Drive(), "C:");
        ASSERT_GE(s->Drive1->count(), 3);
        s->Drive1->setFocus();
        // Down steps to D:, which opens its root in both lists.
        QTest::keyClick(s->Drive1, Qt::Key_Down);
        EXPECT_EQ(s->Drive1->Drive(), "D:");
        EXPECT_EQ(s->Dir1->Path(), "D:\\");
        EXPECT_EQ(s->File1->Path(), "D:\\");
        QTest::keyClick(s->Drive1, Qt::Key_Down); // E: is a broken link
        // The unreachable drive is skipped without a message, and the list goes back to D:. The
        // directory picker instead warns and keeps E: shown.
        EXPECT_EQ(s->Drive1->Drive(), "D:");
        EXPECT_EQ(s->Dir1->Path(), "D:\\");
        EXPECT_TRUE(mensajes.empty());
        QTest::keyClick(s->Drive1, Qt::Key_Up);
        EXPECT_EQ(s->Dir1->Path(), "C:\\Kev"); // its own folder on C
        QTest::keyClick(s->Drive1, Qt::Key_Escape);
    });
    EligeArchivo(pedido("*.asc"));
    procesoSinCambios();
}

TEST_F(SelArchivoVentana, EscYElCuadroDeCierreCancelanYF1AbreLaAyuda) {
    const std::vector<std::pair<const char *, std::function<void(SelArchivo *)>>> formas = {
        {"Esc en la lista", [](SelArchivo *s) { QTest::keyClick(s->File1, Qt::Key_Escape); }},
        {"Esc en el nombre", [](SelArchivo *s) { QTest::keyClick(s->Text1, Qt::Key_Escape); }},
        {"cuadro de cierre", [](SelArchivo *s) { s->close(); }},
    };
    for (const auto &[nombre, forma] : formas) {
        SCOPED_TRACE(nombre);
        alMostrarse([&](QWidget *w) {
            SelArchivo *s = comoSel(w);
            // F1 opens help once per case, so three cases count three.
            QTest::keyClick(s->Dir1, Qt::Key_F1);
            QTest::keyClicks(s->Text1, "nuevo");
            forma(s);
        });
        const ResultadoArchivo r = EligeArchivo(pedido("*.asc", true));
        EXPECT_EQ(r.veredicto, "Anula");
    }
    EXPECT_EQ(ayudas, 3);
}

TEST_F(SelArchivoVentana, VistaPreviaYArchivoElegidoAlAbrir) {
    PedidoArchivo p = pedido("*.png;*.dat");
    p.vistaPrevia = true;
    // seleccionar matches foto.png without regard to case. The picker opens with that file
    // highlighted, its name in Text1 and its picture in Picture1.
    p.seleccionar = "FOTO.PNG";
    alMostrarse([&](QWidget *w) {
        SelArchivo *s = comoSel(w);
        EXPECT_EQ(s->File1->currentItem()->text(), "foto.png");
        EXPECT_EQ(s->Text1->text(), "FOTO.PNG");
        EXPECT_FALSE(s->Picture1->pixmap().isNull());
        const qint64 antes = s->Picture1->pixmap().cacheKey();
        clic(s->File1, "datos.dat"); // not a picture: the preview stays
        // An unchanged cache key shows that the earlier pixmap was kept, not replaced.
        EXPECT_EQ(s->Picture1->pixmap().cacheKey(), antes);
        QTest::mouseClick(s->Command2, Qt::LeftButton);
    });
    EXPECT_EQ(EligeArchivo(p).nombre, "DATOS.DAT");
}
