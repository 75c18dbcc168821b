// The start-up sequence on fixture files: dictionary check, flags, password file, reservation types,
// live count, product lists, and the start-up's error handler.
#include "support/rutas_prueba.h"
#include "platform/numbers.h"
#include "products/compinfo.h"
#include "products/confrese.h"
#include "customers/datoscliente.h"
#include "reservations/startup.h"
#include "shared/dictionary.h"
#include "shared/file_picker.h"
#include "tarvell_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <ostream>

struct CasoDiccionario {
    qint64 largo; // -1: no dictionary at all
    bool pasa;
};

void PrintTo(const CasoDiccionario &c, std::ostream *os) { *os << c.largo; }

class Diccionario : public TarvellPrueba, public ::testing::WithParamInterface<CasoDiccionario> {};

TEST_P(Diccionario, ElProgramaTerminaSinDiccionarioEntero) {
    const CasoDiccionario c = GetParam();
    QFile::remove(raiz.host("c/kev/dicterus.dat"));
    if (c.largo >= 0) {
        QFile f(QString::fromUtf8(TARVELL_DATA_OUT) + "/dicterus.dat");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray entero = f.readAll();
        ASSERT_GE(entero.size(), c.largo);
        raiz.escribe("c/kev/dicterus.dat", entero.left(c.largo));
    }
    if (c.pasa) {
        VentanaTarvell &w = abre();
        EXPECT_TRUE(mensajes.empty());
        EXPECT_TRUE(w.cargada());
        return;
    }
    try {
        abre();
        FAIL() << "the program went on";
    } catch (const FinPrograma &) {
    }
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, MensajeDiccionarioFaltante());
    EXPECT_TRUE(mensajes[0].texto.startsWith("The File DICTERUS.DAT does not exist"));
    EXPECT_EQ(mensajes[0].tipo, MensajeError);
    EXPECT_EQ(mensajes[0].boton, "&Continuar");
    // A missing dictionary is created empty first.
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/dicterus.dat")));
}

INSTANTIATE_TEST_SUITE_P(Largos, Diccionario,
                         ::testing::Values(CasoDiccionario{999999, false}, CasoDiccionario{1000000, true},
                                           CasoDiccionario{-1, false}, CasoDiccionario{0, false}),
                         [](const auto &i) {
                             return i.param.largo < 0 ? std::string("falta") : "b" + std::to_string(i.param.largo);
                         });

TEST_F(TarvellPrueba, PideClaveFueraDeRangoVuelveACero) {
    grabaValores("cfgreser.dat", {0, 7});
    VentanaTarvell &w = abre();
    EXPECT_EQ(w.PideClave, 0);
    EXPECT_FLOAT_EQ(leeValor("cfgreser.dat", 2), 0);
    // Until the login has decided, the window takes no command.
    EXPECT_FALSE(w.isEnabled());
    EXPECT_FALSE(w.aceptaOrdenes());
}

TEST_F(TarvellPrueba, SinPedirClaveNoSeCargaLaConfiguracion) {
    VentanaTarvell &w = abreSinClave();
    EXPECT_EQ(w.PideClave, 1);
    EXPECT_TRUE(preguntas.empty());
    EXPECT_FALSE(ventanaExiste<VentanaConfRese>());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.aceptaOrdenes());
    // The windows the start-up loads, and the customer window's sector list hidden.
    EXPECT_TRUE(ventanaExiste<VentanaDatosCliente>());
    EXPECT_TRUE(ventanaExiste<VentanaCompInfo>());
    EXPECT_TRUE(ventana<VentanaDatosCliente>().Combo1->isHidden());
    EXPECT_TRUE(ventana<VentanaDatosCliente>().isHidden());
    EXPECT_EQ(ventana<VentanaCompInfo>().DirMenu(), "c:\\kev\\");
    EXPECT_EQ(ventana<VentanaDatosCliente>().windowTitle(), LeeDiccionario(2420, 1));
    // menu.dat is created empty.
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/menu.dat")));
    EXPECT_EQ(QFileInfo(raiz.host("c/kev/menu.dat")).size(), 0);
}

struct CasoClaves {
    const char *nombre;
    const char *otroArchivo; // a file present before the start-up
    bool conCl3;
    bool copia;   // CL4$.DAT ends as a copy of cl3$.dat
    bool termina; // the red message naming cl3$.dat, then the end
};

void PrintTo(const CasoClaves &c, std::ostream *os) { *os << c.nombre; }

class CopiaClaves : public TarvellPrueba, public ::testing::WithParamInterface<CasoClaves> {};

TEST_P(CopiaClaves, CopiaDeCl3) {
    const CasoClaves c = GetParam();
    if (!c.conCl3) QFile::remove(raiz.host("c/kev/cl3$.dat"));
    const QByteArray propio = "propio\r\n";
    if (*c.otroArchivo) raiz.escribe(QString("c/kev/") + c.otroArchivo, propio);
    if (c.termina) {
        EXPECT_THROW(abre(), FinPrograma);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].tipo, MensajeError);
        EXPECT_EQ(mensajes[0].texto, MensajeErrorArranque("cl3$.dat", 1, "Rozedizs Pelmar"));
        return;
    }
    abre();
    EXPECT_TRUE(mensajes.empty());
    const QStringList cl4 = QDir(raiz.host("c/kev")).entryList({"cl4$.dat", "CL4$.DAT"}, QDir::Files);
    ASSERT_EQ(cl4.size(), 1);
    const QByteArray contenido = raiz.lee("c/kev/" + cl4[0]);
    if (c.copia) EXPECT_EQ(contenido, raiz.lee("c/kev/cl3$.dat"));
    else EXPECT_EQ(contenido, propio);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CopiaClaves,
    ::testing::Values(CasoClaves{"sinCl4", "", true, true, false},
                      // A stray cl4$.bak does not leave the program without its password file.
                      CasoClaves{"cl4bak", "cl4$.bak", true, true, false},
                      CasoClaves{"cl4Propio", "CL4$.DAT", true, false, false},
                      CasoClaves{"ningunoTermina", "", false, false, true}),
    [](const auto &i) { return std::string(i.param.nombre); });

struct CasoNombres {
    const char *nombre;
    const char *contenido; // nullptr: no norehor.txt
    const char *tipo1;     // nullptr: the dictionary caption stays
    const char *tipo2;
};

void PrintTo(const CasoNombres &c, std::ostream *os) { *os << c.nombre; }

class NombresReservas : public TarvellPrueba, public ::testing::WithParamInterface<CasoNombres> {};

TEST_P(NombresReservas, NorehorEnLaActivacion) {
    const CasoNombres c = GetParam();
    if (c.contenido) raiz.escribe("c/kev/norehor.txt", c.contenido);
    VentanaTarvell &w = abreSinClave();
    EXPECT_EQ(w.Option1[0]->text(), c.tipo1 ? QString(c.tipo1) : LeeDiccionario(2968, 1));
    EXPECT_EQ(w.Option1[1]->text(), c.tipo2 ? QString(c.tipo2) : LeeDiccionario(2969, 1));
    EXPECT_TRUE(QFile::exists(raiz.host("c/kev/norehor.txt")));
    // The listing names stay those of the dictionary.
    EXPECT_EQ(w.Leyenda[1], LeeDiccionario(2968, 1));
}

INSTANTIATE_TEST_SUITE_P(Casos, NombresReservas,
                         ::testing::Values(CasoNombres{"falta", nullptr, nullptr, nullptr},
                                           CasoNombres{"diezBytes", "Mesa\r\nHabi", nullptr, nullptr},
                                           CasoNombres{"onceBytes", "Mesas\r\nHabs", "Mesas", "Habs"},
                                           CasoNombres{"unaLinea", "Comedor 1\r\n", "Comedor 1", nullptr},
                                           CasoNombres{"tresLineas", "Salon\r\nSuite\r\nOtro\r\n", "Salon", "Suite"}),
                         [](const auto &i) { return std::string(i.param.nombre); });

// A type name holding "&" shows as typed: no access key on the option (Alt+S leaves it unchosen), read
// whole by a screen reader and written whole into what the booking prints.
TEST_F(TarvellPrueba, NombreDeTipoConAmpersandSeMuestraComoSeEscribio) {
    raiz.escribe("c/kev/norehor.txt", "Rest & Bar\r\nHotel &S\r\n");
    VentanaTarvell &w = abreSinClave();
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(w.Option1[0]->text(), "Rest && Bar");
    EXPECT_EQ(w.Option1[1]->text(), "Hotel &&S");
    EXPECT_TRUE(QKeySequence::mnemonic(w.Option1[1]->text()).isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.Option1[1])->text(QAccessible::Name), "Hotel &S");
    const TextosReserva t = w.textosReserva();
    EXPECT_EQ(t.nombreTipo[0], "Rest & Bar");
    EXPECT_EQ(t.nombreTipo[1], "Hotel &S");
    w.Option1[0]->click();
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(w.Option1[0]->isChecked());
    EXPECT_FALSE(w.Option1[1]->isChecked());
    // A dictionary caption keeps its access key.
    EXPECT_FALSE(QKeySequence::mnemonic(w.Command6->text()).isEmpty());
    EXPECT_EQ(QKeySequence::mnemonic(w.Command6->text()), QKeySequence::mnemonic(LeeDiccionario(2990, 1)));
    w.hide();
}

TEST_F(TarvellPrueba, CuentaDeReservasVivas) {
    grabaLibro(3, {reserva(240320, 240322, 1), reserva(0, 0, 0), reserva(240401, 240405, 2)});
    VentanaTarvell &w = abreSinClave();
    EXPECT_EQ(w.Label6->text(), "2");
    EXPECT_EQ(w.CantReservas, 2);
    EXPECT_EQ(w.CantCasillas, 3);
}

TEST_F(TarvellPrueba, ListasDeProductosPorRubro) {
    grabaValores("tlaf.dat", {0, 75});
    grabaMenu({{1, producto("PIZZA", 1, 12.5f)},
               {2, producto("SOPA", 2, 3)},
               {3, producto("ASADO", 1, 123456.78f)},
               {4, producto("POSTRE", 1, 2)}},
              3);
    VentanaTarvell &w = abreSinClave();
    // RubroTipo1 = 0 lists Rubro 1; 75 is out of range: written back as -1, no products.
    EXPECT_FLOAT_EQ(leeValor("tlaf.dat", 2), -1);
    ASSERT_EQ(w.List1[0]->count(), 3); // a count short of product 4 is not taken: it is listed
    EXPECT_TRUE(w.List1[0]->item(2)->text().startsWith("   4 POSTRE"));
    EXPECT_EQ(w.List1[0]->item(0)->text(), RenglonProducto(1, QString("PIZZA").leftJustified(15), 12.5f, "0.00"));
    EXPECT_EQ(w.List1[0]->item(0)->text(), "   1 " + QString("PIZZA").leftJustified(15) + "    12.50");
    EXPECT_EQ(w.List1[1]->count(), 0);
    // Type 2 starts selected: its list is shown, the other hidden.
    EXPECT_TRUE(w.Option1[1]->isChecked());
    EXPECT_FALSE(w.List1[1]->isHidden());
    EXPECT_TRUE(w.List1[0]->isHidden());

    // The first type and a product line: days times the line's own price.
    w.Option1[0]->click();
    EXPECT_FALSE(w.List1[0]->isHidden());
    EXPECT_TRUE(w.List1[1]->isHidden());
    for (int d : {20, 21, 22}) w.Label11_Click(CeldaDeFecha(w.Columnas, d, 3, 2024));
    w.List1[0]->setCurrentRow(1);
    w.List1_Click(0);
    EXPECT_EQ(w.CantDias, 3);
    EXPECT_EQ(w.Text1[0]->text(), "20/03/24");
    EXPECT_EQ(w.Text1[1]->text(), "22/03/24");
    EXPECT_EQ(w.Text1[3]->text(), FormatoAncho(3 * 123456.78f, w.MascaraImporte, 10));
    EXPECT_NEAR(Val(w.Text1[3]->text()), 370370.34, 0.05);
    EXPECT_EQ(fondo(w.List1[0]), VentanaTarvell::ColorElegido);
    // Without a chosen line the amount stays empty; a hidden list does nothing.
    w.Text1[3]->setText("5");
    w.List1_Click(1);
    EXPECT_EQ(w.Text1[3]->text(), "5");
    w.List1[0]->clearSelection();
    w.List1_Click(0);
    EXPECT_TRUE(w.Text1[3]->text().isEmpty());
}

TEST_F(TarvellPrueba, ErrorDeArchivoEnElArranque) {
    // cfgreser.dat cannot be opened as a file: the red message names it and the program ends.
    QDir(raiz.host("c/kev")).mkdir("cfgreser.dat");
    try {
        abre();
        FAIL() << "the program went on";
    } catch (const FinPrograma &f) {
        EXPECT_NE(f.codigo, 0);
    }
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].tipo, MensajeError);
    EXPECT_TRUE(mensajes[0].texto.contains("cfgreser.dat")) << mensajes[0].texto.toStdString();
    EXPECT_TRUE(mensajes[0].texto.startsWith(LeeDiccionario(1293, 1) + " "));
    EXPECT_TRUE(mensajes[0].texto.endsWith(LeeDiccionario(1294, 1) + " Rozedizs Pelmar"));
}

TEST_F(TarvellPrueba, AjustesDeMasDeCuatroLineas) {
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n\r\n1\r\nquinta\r\n");
    VentanaTarvell &w = abre();
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(w.DirTrabajo.toLower(), "c:\\kev");
}

TEST_F(TarvellPrueba, RegistroBloqueadoEnElArranqueSeEspera) {
    grabaLibro(2, {reserva(240320, 240322, 1), reserva(240401, 240405, 2)});
    const QString listo = raiz.host("listo");
    QProcess otra;
    otra.start(QString::fromUtf8(TARVELL_BIN_DIR) + "/helper_proc",
               {"hold", raiz.dir.path(), "C:\\Kev\\reservas.dat", "86", "1", listo});
    ASSERT_TRUE(otra.waitForStarted());
    ASSERT_TRUE(esperaHasta([&] { return QFile::exists(listo); }));
    // The other station lets go while the start-up waits for it; the start-up goes on.
    int pausas = 0;
    fijaPausaBloqueo([&] {
        if (++pausas == 3) {
            otra.kill();
            otra.waitForFinished();
        }
        QThread::msleep(1);
    });
    VentanaTarvell &w = abre();
    fijaPausaBloqueo({});
    otra.waitForFinished();
    EXPECT_GE(pausas, 3);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(w.Label6->text(), "2");
}

TEST_F(TarvellPrueba, ProductosDelDirectorioDeMenu) {
    // The product directory is another folder: menu.dat, tlaf.dat and the count are all read there.
    raiz.escribe("c/kev/compdato.dat", "C:\\Kev\\menus\r\n");
    QDir(raiz.host("c/kev")).mkdir("menus");
    auto valores = [](std::initializer_list<float> v) {
        QByteArray b;
        for (float f : v) b.append(reinterpret_cast<const char *>(&f), 4);
        return b;
    };
    raiz.escribe("c/kev/menus/tlaf.dat", valores({4, 4}));
    raiz.escribe("c/kev/menus/constant.dat", valores({0, 0, 2}));
    raiz.escribe("c/kev/menus/menu.dat", codificaProducto(producto("CAFE", 5, 1.5f)) + codificaProducto(producto("TE", 5, 1)));
    grabaMenu({{1, producto("OTRO", 5, 9)}}, 1); // the data folder's own menu.dat is not the product file
    VentanaTarvell &w = abreSinClave();
    ASSERT_EQ(w.List1[1]->count(), 2);
    EXPECT_TRUE(w.List1[1]->item(0)->text().contains("CAFE"));
    EXPECT_TRUE(w.List1[1]->item(1)->text().contains("TE"));
    EXPECT_EQ(w.List1[0]->count(), 2); // both types on the same category
}

TEST_F(TarvellPrueba, ElSelectorDeArchivosQuedaConDatos) {
    abreSinClave();
    ASSERT_TRUE(ventanaExiste<SelArchivo>());
    SelArchivo &s = ventana<SelArchivo>();
    EXPECT_EQ(s.File1->Pattern(), "*.dat");
    // A caller that names no pattern of its own gets the data files of the folder.
    s.File1->ponPath("C:\\Kev");
    const QStringList archivos = s.File1->archivos();
    EXPECT_TRUE(archivos.contains("reservas.dat", Qt::CaseInsensitive)) << archivos.join(' ').toStdString();
    EXPECT_FALSE(archivos.contains("norehor.txt", Qt::CaseInsensitive));
}
