// Every caption readable: each built window opened offscreen at its design size (the 800 x 600 design
// screen), and each visible label's, button's and frame's text measured with its own font against its
// control. Hover labels show captions without the access-key "&". Windows are a table of factories:
// a new window is one line.
#include "customers/busqcoin.h"
#include "customers/datoscliente.h"
#include "customers/estadcli.h"
#include "customers/opcclien.h"
#include "customers/seleccli.h"
#include "customers/tarjcred.h"
#include "customers/tests/clientes_prueba.h"
#include "imports/impclien.h"
#include "help/helpwindow.h"
#include "products/compinfo.h"
#include "products/confrese.h"
#include "products/form17.h"
#include "shared/servicios.h"
#include "tools/calculator.h"
#include "tools/graficar.h"
#include "viewer/listing.h"
#include "viewer/lunde.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/author_box.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/directory_picker.h"
#include "shared/file_picker.h"
#include "shared/prompt_dialog.h"
#include "shared/text_editor.h"
#include "support/capturas.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// Known faults, by "window/control" ("*" ends a prefix) and language (0: any): each names what is
// pending. A fault that no longer shows fails the test too, so that its line is removed when its fix lands.
struct Excepcion {
    int idioma;
    QString clave, por;
};
const std::vector<Excepcion> Excepciones = {};

std::set<QString> excepcionesVistas;

bool exceptuado(int idioma, const QString &clave) {
    for (const Excepcion &e : Excepciones) {
        if (e.idioma != 0 && e.idioma != idioma) continue;
        const bool prefijo = e.clave.endsWith('*');
        if (prefijo ? clave.startsWith(e.clave.chopped(1)) : clave == e.clave) {
            excepcionesVistas.insert(e.clave);
            return true;
        }
    }
    return false;
}

// The text as a control shows it: buttons and labels with a buddy take "&" as the access-key mark.
QString comoSeMuestra(const QString &t, bool marcaAcceso) {
    if (!marcaAcceso) return t;
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size()) ++i;
        r += t[i];
    }
    return r;
}

int anchoMayor(const QFontMetrics &fm, const QString &t) {
    int w = 0;
    for (const QString &l : t.split('\n')) w = std::max(w, fm.horizontalAdvance(l));
    return w;
}

// What does not fit, one line per control, "window/control: why".
QStringList revisa(QWidget *ventana, int idioma) {
    QStringList faltas;
    const QString nombreVentana = ventana->objectName();
    auto falta = [&](QWidget *c, const QString &por) {
        const QString clave = nombreVentana + "/" + c->objectName();
        if (!exceptuado(idioma, clave)) faltas << clave + ": " + por;
    };
    for (QWidget *c : ventana->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(ventana) || c->width() <= 0) continue;
        const QFontMetrics fm(c->font());
        if (auto *l = qobject_cast<QLabel *>(c)) {
            QString t = l->text();
            t.replace("\r\n", "\n");
            if (t.trimmed().isEmpty() || l->textFormat() == Qt::RichText) continue;
            if (!l->buddy() && QRegularExpression("&[^&\\s]").match(t).hasMatch())
                falta(c, "shows the access-key mark: [" + t + "]");
            const QRect r = l->contentsRect().adjusted(l->margin() + std::max(0, l->indent()), l->margin(),
                                                       -l->margin(), -l->margin());
            const QRect necesita = fm.boundingRect(QRect(0, 0, r.width(), 100000),
                                                   int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), t);
            if ((!l->wordWrap() && anchoMayor(fm, t) > r.width()) || necesita.height() > r.height() + 2)
                falta(c, QString("[%1] needs %2 x %3 px, has %4 x %5 (%6 %7 pt)")
                             .arg(t)
                             .arg(l->wordWrap() ? necesita.width() : anchoMayor(fm, t))
                             .arg(necesita.height())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(c->font().family())
                             .arg(c->font().pointSizeF()));
        } else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            const QString t = comoSeMuestra(b->text(), true);
            if (t.trimmed().isEmpty()) continue;
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            QStyle::SubElement parte = QStyle::SE_PushButtonContents;
            int icono = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            if (qobject_cast<QCheckBox *>(b)) parte = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton *>(b)) parte = QStyle::SE_RadioButtonContents;
            QRect r = b->style()->subElementRect(parte, &o, b);
            int ancho = anchoMayor(fm, t) + icono;
            int alto = fm.height() * int(t.count('\n') + 1);
            // Captions that wrap over several lines, word by word, inside the margins their painting keeps.
            const bool boton = b->inherits("Boton");
            if (boton || b->inherits("BotonRenglones")) {
                const int mx = boton ? 3 : 4, my = boton ? 2 : 3;
                r = b->rect().adjusted(mx, my, -mx, -my);
                const QRect n = fm.boundingRect(r, Qt::AlignCenter | Qt::TextWordWrap, t);
                ancho = n.width() + icono;
                alto = n.height();
            }
            if (ancho > r.width() || alto > r.height() + 2)
                falta(c, QString("[%1] needs %2 x %3 px, has %4 x %5 (%6 %7 pt)")
                             .arg(t)
                             .arg(ancho)
                             .arg(alto)
                             .arg(r.width())
                             .arg(r.height())
                             .arg(c->font().family())
                             .arg(c->font().pointSizeF()));
        } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
            const QString t = comoSeMuestra(g->title(), true);
            if (!t.trimmed().isEmpty() && fm.horizontalAdvance(t) > g->width() - 12)
                falta(c, QString("title [%1] needs %2 px, has %3").arg(t).arg(fm.horizontalAdvance(t)).arg(g->width() - 12));
        }
    }
    return faltas;
}

// Each window in each delivered language (1 Spanish, 2 English).
class Captions : public TarvellPrueba, public ::testing::WithParamInterface<int> {
protected:
    std::map<QString, QStringList> vistas; // window -> what does not fit

    void SetUp() override {
        TarvellPrueba::SetUp();
        excepcionesVistas.clear();
        if (GetParam() != 1) {
            grabaValores("idamostr.dat", {float(GetParam())});
            reiniciaAjustes();
        }
        grabaValores("cfgreser.dat", {0, 1});
        for (const char *n : {"ayuda.rsv", "ayuda.rsi", "ayuda.cal"}) raiz.entrega(n);
        // A modal window is checked as it shows, with the inputs of its caller, then answered.
        fijaManejadorModal([this](QDialog *d) -> int {
            // A maximised window fills the design screen, whatever the offscreen screen's size.
            if (d->windowState() & Qt::WindowMaximized) {
                d->setWindowState(Qt::WindowNoState);
                d->setGeometry(0, 0, 800, 600);
            }
            d->show();
            if (auto *v = qobject_cast<Ventana *>(d)) v->activa();
            QApplication::processEvents();
            anota(d);
            if (luego) std::exchange(luego, {})(d);
            d->hide();
            return 0;
        });
    }
    void TearDown() override {
        fijaManejadorModal({});
        TarvellPrueba::TearDown();
    }
public:
    using TarvellPrueba::abreSinClave;
    std::function<void(QDialog *)> luego; // a further state of the next modal window, checked too
    // The picture of each state, to be looked at ('estado' tells the states apart).
    void anota(QWidget *w, const QString &estado = {}) {
        guardaCaptura(w, QString("captions-%1-").arg(GetParam()) + w->objectName() + estado);
        vistas[w->objectName()] += revisa(w, GetParam());
    }
    void anotaMostrada(QWidget *w, const QString &estado = {}) {
        w->show();
        if (auto *v = qobject_cast<Ventana *>(w)) v->activa();
        QApplication::processEvents();
        anota(w, estado);
    }
};

struct Fabrica {
    const char *nombre;
    std::function<void(Captions &)> abre;
};

} // namespace

TEST_P(Captions, CadaCaptionCabeEnSuControl) {
    const int idioma = GetParam();
    raiz.escribe("c/kev/rub_men2.dat", "Entradas\r\nPostres\r\n");
    grabaMenu({{1, producto("FLAN CASERO", 2, 12.5f)}}, 1);
    escribeClientes(raiz, 40, 40);
    grabaValores("constant.dat", {40, 0, 1});
    QTemporaryDir intercambio;
    qputenv(VariableIntercambio, intercambio.path().toLocal8Bit());
    {
        QFile f(intercambio.filePath("texto"));
        f.open(QIODevice::WriteOnly);
        f.write("Hotel y Restaurante La Posada\r\n 15/03/24  18/03/24  ACOSTA 25    Hotel        |2\r\n");
    }
    const std::vector<Fabrica> ventanas = {
        {"Tarvell",
         [](Captions &p) {
             VentanaTarvell &w = p.abreSinClave();
             p.anotaMostrada(&w);
             // The hover label over a button with an access key, and over a day.
             for (QPushButton *b : {w.Command4, w.Command6}) {
                 mueveSobre(b);
                 p.anota(&w, "-" + b->objectName());
             }
             mueveSobre(w.Label11[20]);
             p.anota(&w, "-dia");
         }},
        {"AyuForm",
         [](Captions &) {
             instalaAyuda();
             ajustes().ExtAyuda = "rsv";
             ajustes().TemaAyuda = "1";
             MuestraAyuda();
         }},
        {"MensUsu", [](Captions &) { MuestraMensaje("La reserva fue grabada.", MensajeAviso, "&Continuar"); }},
        {"Calculadora",
         [](Captions &) {
             OpcionesPregunta o;
             o.alerta = true;
             o.pare = true;
             Pregunta(LeeDiccionario(3027, ajustes().idiomaNumero()), "5", QString(), o);
         }},
        {"SelArchivo",
         [](Captions &) {
             PedidoArchivo p;
             p.patron = "*.dat";
             EligeArchivo(p);
         }},
        {"Agenda2", [](Captions &) { EligeDirectorio("Elija el directorio de la copia de seguridad:"); }},
        {"Editor", [](Captions &) { EditaArchivo("rub_men2.dat", "rub_men2.dat"); }},
        {"Autor", [](Captions &) { MuestraAutor({"Tarvell"}); }},
        // The customer options as the main window's customer button shows them, then the customer window
        // on a customer as the lookup by code shows it.
        {"OpcClien", [](Captions &) { BuscaCliente(""); }},
        {"DatosCliente", [](Captions &) { BuscaCliente("7"); }},
        {"SelecCli",
         [](Captions &p) {
             SelecCli &s = ventana<SelecCli>();
             s.List1Tag = "40";
             s.Command1Tag = "CALLE 1";
             p.anotaMostrada(&s);
         }},
        {"FichProd", [](Captions &) { EditaProducto("1"); }},
        {"SeleRubr", [](Captions &) { EligeRubros(); }},
        {"Form17", [](Captions &p) { p.anotaMostrada(&ventana<VentanaForm17>()); }},
        // The calculator with a value to re-enter (from the clipboard) and a long one in memory.
        {"Calculator",
         [](Captions &p) {
             QGuiApplication::clipboard()->setText("98765.43");
             MuestraCalculator();
             Calculator &c = ventana<Calculator>();
             p.anotaMostrada(&c);
             for (int d : {9, 8, 7, 6, 5, 4, 3, 2}) c.Number[d]->click();
             c.Command3D5->click();
             c.Operator[4]->click();
             p.anota(&c, "-memoria");
             QGuiApplication::clipboard()->clear();
         }},
        // The chart viewer, then its legend panel open.
        {"Graficar",
         [](Captions &p) {
             p.luego = [&p](QDialog *d) {
                 auto *g = qobject_cast<Graficar *>(d);
                 g->Command4_Click();
                 QApplication::processEvents();
                 p.anota(g, "-leyendas");
                 g->Command6_Click();
             };
             MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}, {"Marzo", std::nullopt}}, QString("Consumo"));
         }},
        {"CaleChiq", [idioma](Captions &) { EligeDia("15/03/24", LeeDiccionario(2963, idioma)); }},
        // The viewer in its three modes: plain, choose a line, delete the marked lines.
        {"Lunde",
         [idioma](Captions &p) {
             const QString lineas[] = {QString(), QString("ver"),
                                       LeeDiccionario(2081, idioma) + "," + LeeDiccionario(3010, idioma)};
             for (int modo = 0; modo < 3; ++modo) {
                 Lunde &w = ventana<Lunde>();
                 w.LineaComandos = lineas[modo];
                 w.resize(800, 600);
                 p.anotaMostrada(&w, QString::number(modo));
             }
         }},
        {"EstadCli", [](Captions &p) { p.anotaMostrada(&ventana<EstadCli>()); }},
        {"TarjCred", [](Captions &p) { p.anotaMostrada(&ventana<TarjCred>()); }},
        {"BusqCoin", [](Captions &p) { p.anotaMostrada(&ventana<BusqCoin>()); }},
        {"ConfRese", [](Captions &p) { p.anotaMostrada(&ventana<VentanaConfRese>()); }},
        {"CompInfo", [](Captions &p) { p.anotaMostrada(&ventana<VentanaCompInfo>()); }},
        {"ImpClien", [](Captions &p) { p.anotaMostrada(&ventana<VentanaImpClien>()); }},
        {"ImpMenu", [](Captions &p) { p.anotaMostrada(&ventana<VentanaImpMenu>()); }},
    };
    for (const Fabrica &f : ventanas) {
        SCOPED_TRACE(f.nombre);
        f.abre(*this);
    }
    for (const Fabrica &f : ventanas) EXPECT_TRUE(vistas.count(f.nombre)) << f.nombre << " was not checked";
    for (const auto &[ventana, faltas] : vistas)
        for (const QString &f : faltas) ADD_FAILURE() << f.toStdString();
    qunsetenv(VariableIntercambio);
    for (const Excepcion &e : Excepciones) {
        if (e.idioma != 0 && e.idioma != idioma) continue;
        EXPECT_TRUE(excepcionesVistas.count(e.clave))
            << e.clave.toStdString() << " (" << e.por.toStdString() << ") fits now: remove its exception";
    }
}

INSTANTIATE_TEST_SUITE_P(Idiomas, Captions, ::testing::Values(1, 2));
