// Enter typed in a box never opens another window: each window opened as its caller opens it, with
// Enter pressed in the control it first gives the focus to, and in every box, option, check box and
// list it shows. The only push button that may answer is the one the window names as its default; a
// window that names none answers with no button, and what shows meanwhile (through the modal seam, or
// as a new window) is counted as opened by the box.
// Boxes that take Enter for a step of their own (a search) are listed with the window.
#include "customers/busqcoin.h"
#include "customers/datoscliente.h"
#include "customers/estadcli.h"
#include "customers/opcclien.h"
#include "customers/seleccli.h"
#include "customers/tarjcred.h"
#include "customers/tests/clientes_prueba.h"
#include "help/helpwindow.h"
#include "imports/impclien.h"
#include "platform/codec.h"
#include "products/compinfo.h"
#include "products/confrese.h"
#include "products/form17.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/author_box.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/directory_picker.h"
#include "shared/file_picker.h"
#include "shared/prompt_dialog.h"
#include "shared/servicios.h"
#include "shared/settings.h"
#include "shared/text_editor.h"
#include "tools/calculator.h"
#include "tools/graficar.h"
#include "tools/grafico.h"
#include "viewer/buscando.h"
#include "viewer/editalunde.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <map>
#include <set>

namespace {

// What a window lets Enter do: the button it names as its default ("" none; "Command1_<n>" with the box's
// own row number for the customer options, whose boxes each name their row's button), and the boxes
// that handle Enter themselves.
struct Regla {
    QString predeterminado;
    QStringList cajasPropias;
};

const std::map<QString, Regla> &reglas() {
    static const std::map<QString, Regla> r = {
        {"Tarvell", {}},
        {"AyuForm", {{}, {"Combo1", "List1"}}}, // search, and opening an index entry
        {"MensUsu", {"Command1"}},
        {"Calculadora", {"Command1_11"}},
        {"SelArchivo", {"Command2", {"Text1"}}}, // Enter in the name box approves
        {"Agenda2", {}},
        {"Editor", {}},
        {"Autor", {"Command1"}},
        {"OpcClien", {"Command1_fila"}},
        {"DatosCliente", {"Command1"}},
        {"SelecCli", {"Command1"}},
        {"FichProd", {"Command2"}},
        {"SeleRubr", {}},
        {"Form17", {"Command3", {"*"}}}, // Enter in any control approves
        {"Calculator", {"Operator_4"}},
        {"Graficar", {}},
        {"CaleChiq", {}},
        {"Lunde", {{}, {"Combo1", "List1"}}}, // search, and choosing a line
        {"EditaLunde", {}},
        {"Buscando", {}},
        {"EstadCli", {}},
        {"TarjCred", {"Command2"}},
        {"BusqCoin", {{}, {"List1"}}}, // choosing the lines
        {"ConfRese", {}},
        {"CompInfo", {}},
        {"ImpClien", {}},
        {"ImpMenu", {}},
    };
    return r;
}

// A control that takes typing or a choice: boxes, combo boxes, options, check boxes, lists.
bool esCaja(QWidget *c) {
    QWidget *padre = c->parentWidget();
    if (padre && (qobject_cast<QComboBox *>(padre) || qobject_cast<QAbstractSpinBox *>(padre))) return false;
    return qobject_cast<QLineEdit *>(c) || qobject_cast<QTextEdit *>(c) || qobject_cast<QPlainTextEdit *>(c) ||
           qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QRadioButton *>(c) ||
           qobject_cast<QCheckBox *>(c) || qobject_cast<QAbstractItemView *>(c);
}

// The number after the last "_" of a control's name (its place in its array), or "".
QString filaDe(const QString &nombre) { return nombre.contains('_') ? nombre.section('_', -1) : QString(); }

class EnterEnCajas : public TarvellPrueba {
protected:
    bool probando_ = false;
    QStringList abiertas_;          // what showed while one Enter ran
    std::set<QString> revisadas_;   // windows whose boxes were tried
    std::map<QString, int> cajas_;  // boxes tried per window
    QStringList faltas_;

    void SetUp() override {
        TarvellPrueba::SetUp();
        Pantalla::fija(QSizeF(800, 600) * TwipsPorPixel);
        grabaValores("cfgreser.dat", {0, 1});
        for (const char *n : {"ayuda.rsv", "ayuda.rsi", "ayuda.cal"}) raiz.entrega(n);
        // A modal window is tried as it shows, with the inputs of its caller; one that shows while an
        // Enter runs is only noted, and answered at once.
        fijaManejadorModal([this](QDialog *d) -> int {
            if (probando_) {
                abiertas_ << d->objectName();
                return 0;
            }
            prueba(d);
            d->hide();
            return 0;
        });
    }
    void TearDown() override {
        fijaManejadorModal({});
        TarvellPrueba::TearDown();
    }

    static void muestra(QWidget *w) {
        w->show();
        QApplication::setActiveWindow(w);
        if (auto *v = qobject_cast<Ventana *>(w)) v->activa();
        QApplication::processEvents();
    }

public:
    // Enter in every box the window shows, one box at a time, the window shown again when its default
    // button hid it.
    void prueba(QWidget *w) {
        const QString nombre = w->objectName();
        const auto regla = reglas().find(nombre);
        if (regla == reglas().end()) {
            faltas_ << nombre + ": a window without a rule";
            return;
        }
        revisadas_.insert(nombre);
        muestra(w);
        QStringList pulsados;
        QList<QMetaObject::Connection> conexiones;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            conexiones << QObject::connect(b, &QPushButton::pressed, b, [b, &pulsados] { pulsados << b->objectName(); });
        // First the control that the window gives the focus to as it shows, whatever it is: Enter may come
        // before any click moves the focus (a click on a label or on a button of the main window does not).
        QPointer<QWidget> primero = w->focusWidget();
        QList<QPointer<QWidget>> cajas;
        if (primero) cajas << primero;
        for (QWidget *c : w->findChildren<QWidget *>())
            if (esCaja(c) && c->isVisibleTo(w) && c->isEnabled() && c != primero) cajas << c;
        for (const QPointer<QWidget> &c : cajas) {
            if (!c) continue;
            if (!w->isVisible()) muestra(w);
            if (!c->isVisibleTo(w) || !c->isEnabled()) continue;
            if (esCaja(c)) ++cajas_[nombre];
            if (c != primero) c->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QSet<QWidget *> antes;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible()) antes.insert(t);
            pulsados.clear();
            abiertas_.clear();
            probando_ = true;
            QTest::keyClick(c, Qt::Key_Return);
            QApplication::processEvents();
            probando_ = false;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t != w && !antes.contains(t) && t->isWindow() && !t->objectName().isEmpty())
                    abiertas_ << t->objectName();
            const QString caja = nombre + "/" + (c ? c->objectName() : QString("?"));
            QString esperado = regla->second.predeterminado;
            if (esperado.endsWith("_fila")) esperado = esperado.chopped(4) + filaDe(c ? c->objectName() : QString());
            for (const QString &p : pulsados)
                if (p != esperado)
                    faltas_ << caja + ": Enter pressed " + p + (esperado.isEmpty() ? ", the window names no default"
                                                                                   : ", the window's default is " + esperado);
            const bool propia = regla->second.cajasPropias.contains("*") || (c && regla->second.cajasPropias.contains(c->objectName()));
            if (pulsados.isEmpty() && !propia && !abiertas_.isEmpty())
                faltas_ << caja + ": Enter opened " + abiertas_.join(", ");
            // Whatever showed on the side goes away before the next box.
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t != w && t->isVisible() && !antes.contains(t)) t->hide();
        }
        for (const auto &k : conexiones) QObject::disconnect(k);
    }
};

} // namespace

TEST_F(EnterEnCajas, SoloElPredeterminadoQueLaVentanaNombraContestaEnter) {
    raiz.escribe("c/kev/rub_men2.dat", "Entradas\r\nPostres\r\n");
    std::vector<std::pair<int, RegProducto>> productos;
    for (int k = 1; k <= 12; ++k) productos.push_back({k, producto(QString("SUITE %1").arg(k), 2, k * 9876.54f)});
    grabaMenu(productos, 12);
    grabaValores("tlaf.dat", {1, 1});
    escribeClientes(raiz, 40, 40);
    grabaValores("constant.dat", {40, 0, 12});
    raiz.escribe("c/kev/acentos.txt", aCp1252("   12 MUÑOZ ÉDGAR        ESPAÑA\r\n   13 NÚÑEZ ÁNGEL       CÓRDOBA\r\n"));
    QTemporaryDir intercambio;
    qputenv(VariableIntercambio, intercambio.path().toLocal8Bit());
    {
        QFile f(intercambio.filePath("texto"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Hotel y Restaurante La Posada\r\n 15/03/24  18/03/24  ACOSTA 25    Hotel        |2\r\n");
    }
    const int idioma = ajustes().idiomaNumero();
    // Each window as its caller opens it (through the modal seam), or shown as the program shows it.
    const std::vector<std::pair<const char *, std::function<void()>>> ventanas = {
        {"Tarvell", [this] { prueba(&abreSinClave()); }},
        {"AyuForm",
         [] {
             instalaAyuda();
             ajustes().ExtAyuda = "rsv";
             ajustes().TemaAyuda = "1";
             MuestraAyuda();
         }},
        {"MensUsu", [] { MuestraMensaje("La reserva fue grabada.", MensajeAviso, "&Continuar"); }},
        {"Calculadora", [idioma] { Pregunta(LeeDiccionario(3027, idioma), "5", QString(), {}); }},
        {"SelArchivo",
         [] {
             PedidoArchivo p;
             p.patron = "*.dat";
             EligeArchivo(p);
         }},
        {"Agenda2", [] { EligeDirectorio("Elija el directorio de la copia de seguridad:"); }},
        {"Editor", [] { EditaArchivo("rub_men2.dat", "rub_men2.dat"); }},
        {"Autor", [] { MuestraAutor({"Tarvell"}); }},
        {"OpcClien", [] { BuscaCliente("", {"15-03-26", colorDe(0x808000), [](int) {}}); }},
        {"DatosCliente", [] { BuscaCliente("7", {"15-03-26", colorDe(0x808000), [](int) {}}); }},
        {"SelecCli",
         [this] {
             SelecCli &s = ventana<SelecCli>();
             s.List1Tag = "40";
             s.Command1Tag = "CALLE 1";
             prueba(&s);
         }},
        {"FichProd", [] { EditaProducto("1"); }},
        {"SeleRubr", [] { EligeRubros(); }},
        {"Form17", [this] { prueba(&ventana<VentanaForm17>()); }},
        {"Calculator",
         [this] {
             MuestraCalculator();
             prueba(&ventana<Calculator>());
         }},
        {"Graficar", [] { MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}}, QString("Consumo")); }},
        {"CaleChiq", [idioma] { EligeDia("15/03/24", LeeDiccionario(2963, idioma)); }},
        {"Lunde", [this] { prueba(&ventana<Lunde>()); }},
        {"EditaLunde",
         [this] {
             EditaLunde &e = ventana<EditaLunde>();
             e.ponTexto(" 15/03/24  18/03/24  ACOSTA 25    Hotel", QFont("Liberation Mono", 9));
             prueba(&e);
         }},
        {"Buscando", [this] { prueba(&ventana<Buscando>()); }},
        {"EstadCli",
         [this] {
             raiz.escribe("c/kev/evc7.dat", "Fecha: 01/02/26\r\n    2 SUITE PRESIDENCIAL        1\r\n");
             MuestraConsumos(" 7 - FERNANDEZ", "7");
         }},
        {"TarjCred", [this] { prueba(&ventana<TarjCred>()); }},
        {"BusqCoin", [this] { prueba(&ventana<BusqCoin>()); }},
        {"ConfRese", [this] { prueba(&ventana<VentanaConfRese>()); }},
        {"CompInfo", [this] { prueba(&ventana<VentanaCompInfo>()); }},
        {"ImpClien", [] { ImportaClientes("C:\\Kev\\acentos.txt"); }},
        {"ImpMenu", [] { ImportaMenu("C:\\Kev\\acentos.txt"); }},
    };
    for (const auto &[nombre, abre] : ventanas) {
        SCOPED_TRACE(nombre);
        abre();
        EXPECT_TRUE(revisadas_.count(QString(nombre))) << nombre << " was not tried";
        static const QStringList sinCajas = {"Autor", "Graficar", "CaleChiq", "Buscando"};
        if (!sinCajas.contains(nombre)) {
            EXPECT_GT(cajas_[QString(nombre)], 0) << nombre << " showed no box";
        }
    }
    qunsetenv(VariableIntercambio);
    for (const QString &f : faltas_) ADD_FAILURE() << f.toStdString();
}
