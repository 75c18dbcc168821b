// Every caption readable: each built window opened offscreen on an 800 x 600 screen (the design screen)
// and on a 1280 x 1024 one, in each delivered language, and each visible label's, button's and frame's
// text measured with its own font against its control; every control a person can use named for screen
// readers (not by its value, nor by the name of another), every window as wide as its title and on the
// screen with its frame. Hover labels show captions without the access-key "&". Windows are a table of
// factories: a new window is one line. With TARVELL_CAPTURAS naming a folder, the picture of each state
// checked is saved there to be looked at; with TARVELL_ATSPI naming the AT-SPI walker, each state is also
// read as a screen reader reads it (scripts/atspi-names.sh).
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
#include "platform/codec.h"
#include "tools/calculator.h"
#include "tools/graficar.h"
#include "tools/grafico.h"
#include "viewer/listing.h"
#include "viewer/buscando.h"
#include "viewer/editalunde.h"
#include "viewer/lunde.h"
#include "reservations/tests/tarvell_fixture.h"
#include "shared/author_box.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/directory_picker.h"
#include "shared/file_picker.h"
#include "shared/printing.h"
#include "shared/prompt_dialog.h"
#include "shared/text_editor.h"
#include "support/capturas.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <optional>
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

using Falta = std::function<void(QWidget *, const QString &)>;

// Where a label's text, or an option's or check box's mark and text, is painted, in its parent's pixels.
std::optional<QRect> trazo(QWidget *c) {
    const QFontMetrics fm(c->font());
    if (auto *l = qobject_cast<QLabel *>(c)) {
        if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText || l->wordWrap()) return {};
        const QRect r = l->contentsRect().adjusted(l->margin() + std::max(0, l->indent()), l->margin(),
                                                   -l->margin(), -l->margin());
        const QString t = l->buddy() ? comoSeMuestra(l->text(), true) : l->text();
        QRect b = fm.boundingRect(r, int(l->alignment()), t);
        b.setWidth(anchoMayor(fm, t)); // the advance, not the box, decides where the next text may start
        if (l->alignment() & Qt::AlignRight) b.moveRight(r.right());
        else if (l->alignment() & Qt::AlignHCenter) b.moveLeft(r.left() + (r.width() - b.width()) / 2);
        return b.translated(c->pos());
    }
    if (qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)) {
        auto *b = static_cast<QAbstractButton *>(c);
        const QString t = comoSeMuestra(b->text(), true);
        if (t.trimmed().isEmpty()) return {};
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const QRect r = b->style()->subElementRect(qobject_cast<QCheckBox *>(c) ? QStyle::SE_CheckBoxContents
                                                                                : QStyle::SE_RadioButtonContents,
                                                   &o, b);
        const int alto = fm.height() * int(t.count('\n') + 1);
        return QRect(0, r.top() + (r.height() - alto) / 2, r.left() + anchoMayor(fm, t), alto).translated(c->pos());
    }
    return {};
}

// Texts side by side in a row keep at least a blank's width between them ("DomLun" reads as one word).
void vecinosQueSeTocan(QWidget *ventana, const Falta &falta) {
    struct Texto {
        QWidget *c;
        QRect r;
    };
    std::map<QWidget *, std::vector<Texto>> porPadre;
    for (QWidget *c : ventana->findChildren<QWidget *>())
        if (c->isVisibleTo(ventana) && c->width() > 0)
            if (const auto r = trazo(c)) porPadre[c->parentWidget()].push_back({c, *r});
    for (auto &[padre, textos] : porPadre) {
        std::sort(textos.begin(), textos.end(), [](const Texto &a, const Texto &b) { return a.r.left() < b.r.left(); });
        for (size_t i = 0; i < textos.size(); ++i) {
            const Texto &a = textos[i];
            const bool cajaA = a.c->autoFillBackground();
            const int blanco = std::max(2, QFontMetrics(a.c->font()).horizontalAdvance(' '));
            // The nearest text to the right in the same row.
            for (size_t j = i + 1; j < textos.size(); ++j) {
                const Texto &b = textos[j];
                const int comun = std::min(a.r.bottom(), b.r.bottom()) - std::max(a.r.top(), b.r.top());
                if (comun < std::min(a.r.height(), b.r.height()) / 2) continue;
                // Two texts each on a box of its own colour are kept apart by their boxes.
                if (cajaA && b.c->autoFillBackground()) break;
                if (b.r.left() - (a.r.right() + 1) < blanco)
                    falta(a.c, QString("its text touches that of %1 (%2 px apart, a blank is %3)")
                                   .arg(b.c->objectName())
                                   .arg(b.r.left() - (a.r.right() + 1))
                                   .arg(blanco));
                break;
            }
        }
    }
}

// An option's or check box's text ends before the next control to its right in its row (a control
// drawn over it, "Restaurante" under "Hotel"'s mark, cuts it however wide the option itself is).
void opcionesCortadas(QWidget *ventana, const Falta &falta) {
    for (QWidget *c : ventana->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(ventana) || c->width() <= 0) continue;
        if (!qobject_cast<QCheckBox *>(c) && !qobject_cast<QRadioButton *>(c)) continue;
        const auto r = trazo(c);
        if (!r) continue;
        for (QObject *o : c->parentWidget()->children()) {
            auto *v = qobject_cast<QWidget *>(o);
            if (!v || v == c || !v->isVisibleTo(ventana) || v->width() <= 0 || v->isWindow()) continue;
            const QRect g = v->geometry();
            const int comun = std::min(r->bottom(), g.bottom()) - std::max(r->top(), g.top());
            if (g.left() <= c->x() || comun <= 0 || g.contains(c->geometry())) continue;
            if (r->right() >= g.left())
                falta(c, QString("its text [%1] ends at %2 px, %3 begins at %4")
                             .arg(comoSeMuestra(static_cast<QAbstractButton *>(c)->text(), true))
                             .arg(r->right())
                             .arg(v->objectName())
                             .arg(g.left()));
        }
    }
}

// A control placed in a drawn frame lies wholly inside it.
bool esMarco(const QWidget *w) { return w->inherits("MarcoForma") || w->inherits("Forma"); }
void fueraDeSuMarco(QWidget *ventana, const Falta &falta) {
    for (QWidget *m : ventana->findChildren<QWidget *>()) {
        if (!m->isVisibleTo(ventana) || !esMarco(m)) continue;
        for (QObject *o : m->parentWidget()->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c == m || !c->isVisibleTo(ventana) || esMarco(c)) continue;
            // Frames may overlap: a control belongs to the topmost frame under its middle.
            QWidget *suyo = nullptr;
            for (QObject *h : m->parentWidget()->children())
                if (auto *f = qobject_cast<QWidget *>(h); f && esMarco(f) && f->isVisibleTo(ventana) &&
                                                          f->geometry().contains(c->geometry().center()))
                    suyo = f;
            if (suyo == m && !m->geometry().contains(c->geometry()))
                falta(c, QString("sticks out of the frame %1 (%2 against %3)")
                             .arg(m->objectName())
                             .arg(QDebug::toString(c->geometry()))
                             .arg(QDebug::toString(m->geometry())));
        }
    }
}

// A control a person can use (a button, a box, a list, a bar, a label read as a button); the text box
// of a combo box and the scroll bars of a list or a text are read on their own too, the parts of a spin
// box are not.
bool esControl(QWidget *c) {
    QWidget *padre = c->parentWidget();
    if (padre && qobject_cast<QAbstractSpinBox *>(padre)) return false;
    if (padre && qobject_cast<QComboBox *>(padre) && !qobject_cast<QLineEdit *>(c)) return false;
    if (padre && padre->objectName().startsWith("qt_scrollarea") && !qobject_cast<QScrollBar *>(c)) return false;
    if (qobject_cast<QLabel *>(c)) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c);
        return i && i->role() == QAccessible::Button;
    }
    return qobject_cast<QAbstractButton *>(c) || qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) ||
           qobject_cast<QAbstractItemView *>(c) || qobject_cast<QAbstractSlider *>(c) ||
           qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QTextEdit *>(c) || qobject_cast<QPlainTextEdit *>(c);
}

// The name a screen reader reads for a control: its caption, or its accessible name.
QString nombreAccesible(QWidget *c) {
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c);
    return i ? i->text(QAccessible::Name).trimmed() : QString();
}

// What a box shows, where a name could be taken for it.
QString valorDe(QWidget *c) {
    if (auto *b = qobject_cast<QComboBox *>(c)) return b->currentText().trimmed();
    if (auto *e = qobject_cast<QLineEdit *>(c)) return e->text().trimmed();
    return {};
}

// Usable controls of a window that read alike (same role and name), each shown and enabled: which is
// which cannot be told by ear ("Todo" of four months, two boxes of one frame).
void nombresRepetidos(QWidget *ventana, const std::function<void(QWidget *, const QString &)> &falta) {
    std::map<std::pair<int, QString>, std::vector<QWidget *>> porNombre;
    for (QWidget *c : ventana->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(ventana) || c->width() <= 0 || !c->isEnabled() || !esControl(c) ||
            qobject_cast<QScrollBar *>(c))
            continue;
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c);
        if (const QString n = nombreAccesible(c); i && !n.isEmpty()) porNombre[{int(i->role()), n}].push_back(c);
    }
    for (const auto &[clave, controles] : porNombre)
        if (controles.size() > 1)
            for (QWidget *c : controles)
                falta(c, QString("reads [%1] as %2 other controls do").arg(clave.second).arg(controles.size() - 1));
}

// What does not fit, one line per control, "window/control: why".
QStringList revisa(QWidget *ventana, int idioma) {
    QStringList faltas;
    const QString nombreVentana = ventana->objectName();
    auto falta = [&](QWidget *c, const QString &por) {
        const QString clave = nombreVentana + "/" + c->objectName();
        if (!exceptuado(idioma, clave)) faltas << clave + ": " + por;
    };
    // The whole title shows in the title bar.
    if (ventana->isWindow() && !(ventana->windowState() & Qt::WindowMaximized) &&
        ventana->width() < anchoParaTitulo(ventana))
        falta(ventana, QString("the title [%1] needs %2 px, the window is %3")
                           .arg(ventana->windowTitle())
                           .arg(anchoParaTitulo(ventana))
                           .arg(ventana->width()));
    // Measured on its own too: the title in the application's font, bold, standing in for the title bar's
    // (the window manager's font is not known here), beside the window's icon, at most the window's width.
    if (ventana->isWindow() && !(ventana->windowState() & Qt::WindowMaximized) && !ventana->windowTitle().isEmpty()) {
        QFont f = QApplication::font();
        f.setBold(true);
        const QFontMetrics fm(f);
        const int necesita = fm.horizontalAdvance(ventana->windowTitle().remove("[*]")) + 2 * fm.height();
        if (ventana->width() < necesita)
            falta(ventana, QString("the title [%1] needs %2 px at %3 %4 pt, the window is %5")
                               .arg(ventana->windowTitle())
                               .arg(necesita)
                               .arg(f.family())
                               .arg(f.pointSizeF())
                               .arg(ventana->width()));
    }
    // The whole window with its frame on the screen's work area (its top-left corner, when it is larger).
    // Only offscreen, where the screen is the one the case sets: on a real display (the screen-reader
    // walk) Qt places unplaced dialogs on the display's own screen.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && ventana->isWindow() &&
        !ventana->property("maximizadaEnLaPrueba").toBool() &&
        !(ventana->windowState() & Qt::WindowMaximized)) {
        const QRect area = Pantalla::areaTrabajo(ventana), m = marcoVentana(ventana);
        const bool cabe = (m.width() > area.width() ? m.left() == area.left()
                                                    : m.left() >= area.left() && m.right() <= area.right()) &&
                          (m.height() > area.height() ? m.top() == area.top()
                                                      : m.top() >= area.top() && m.bottom() <= area.bottom());
        if (!cabe)
            falta(ventana, QString("its frame %1 leaves the work area %2")
                               .arg(QDebug::toString(m), QDebug::toString(area)));
    }
    for (QWidget *c : ventana->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(ventana) || c->width() <= 0) continue;
        if (esControl(c)) {
            const QString n = nombreAccesible(c);
            if (n.isEmpty()) falta(c, "a control without an accessible name");
            else if (n == valorDe(c)) falta(c, "named by its value [" + n + "]");
        }
        const QFontMetrics fm(c->font());
        if (auto *l = qobject_cast<QLabel *>(c)) {
            QString t = l->text();
            t.replace("\r\n", "\n");
            // A stored or typed text shows as written: no label reads its text as markup.
            if (!t.trimmed().isEmpty() && l->textFormat() != Qt::PlainText) falta(c, "reads [" + t + "] as markup");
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
        } else if (auto *lista = qobject_cast<QListWidget *>(c)) {
            // The product lists show every line whole: nothing under the vertical scroll bar, no
            // horizontal bar (other lists scroll sideways by design).
            static const QStringList enteras = {"Tarvell/List1_0", "Tarvell/List1_1"};
            const bool entera = enteras.contains(nombreVentana + "/" + c->objectName());
            if (entera && lista->horizontalScrollBar()->isVisible())
                falta(c, "shows a horizontal scroll bar");
            const QFontMetrics fl(lista->font());
            const int ancho = lista->viewport()->width();
            for (int i = 0; i < lista->count(); ++i) {
                const QString t = lista->item(i)->text();
                const QRect r = lista->visualItemRect(lista->item(i));
                if (entera && fl.horizontalAdvance(t) + 2 * lista->spacing() > ancho) {
                    falta(c, QString("line [%1] needs %2 px, has %3").arg(t).arg(fl.horizontalAdvance(t)).arg(ancho));
                    break;
                }
                // Marks above capitals (Ñ, É) inside the line: its ink as painted, centred in the line.
                const QRect tinta = fl.tightBoundingRect(t);
                const int base = r.top() + (r.height() - fl.height()) / 2 + fl.ascent();
                if (r.height() > 0 && (fl.height() > r.height() || base + tinta.top() < r.top() ||
                                       base + tinta.bottom() > r.bottom())) {
                    falta(c, QString("line [%1] is %2 px high, its ink %3 px from %4 above the baseline, "
                                     "the font %5 px high")
                                 .arg(t)
                                 .arg(r.height())
                                 .arg(tinta.height())
                                 .arg(-tinta.top())
                                 .arg(fl.height()));
                    break;
                }
            }
        } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
            const QString t = comoSeMuestra(g->title(), true);
            if (!t.trimmed().isEmpty() && fm.horizontalAdvance(t) > g->width() - 12)
                falta(c, QString("title [%1] needs %2 px, has %3").arg(t).arg(fm.horizontalAdvance(t)).arg(g->width() - 12));
        }
    }
    // A caption inside a panel shows only as much as the panel does.
    for (QWidget *c : ventana->findChildren<QWidget *>()) {
        QWidget *padre = c->parentWidget();
        if (padre == ventana || !c->isVisibleTo(ventana) || c->width() <= 0) continue;
        if (!qobject_cast<QLabel *>(c) && !qobject_cast<QAbstractButton *>(c)) continue;
        const QRect r = trazo(c).value_or(c->geometry());
        if (!padre->rect().contains(r))
            falta(c, QString("is cut by %1 (%2 inside %3)")
                         .arg(padre->objectName())
                         .arg(QDebug::toString(r))
                         .arg(QDebug::toString(padre->rect())));
    }
    vecinosQueSeTocan(ventana, falta);
    opcionesCortadas(ventana, falta);
    fueraDeSuMarco(ventana, falta);
    nombresRepetidos(ventana, falta);
    return faltas;
}

// Each window in each delivered language (1 Spanish, 2 English) on each screen size (pixels).
struct Caso {
    int idioma;
    QSize pantalla;
};
void PrintTo(const Caso &c, std::ostream *os) {
    *os << (c.idioma == 1 ? "es" : "en") << "_" << c.pantalla.width() << "x" << c.pantalla.height();
}

class Captions : public TarvellPrueba, public ::testing::WithParamInterface<Caso> {
protected:
    std::map<QString, QStringList> vistas; // window -> what does not fit

    void SetUp() override {
        TarvellPrueba::SetUp();
        Pantalla::fija(QSizeF(GetParam().pantalla) * TwipsPorPixel);
        excepcionesVistas.clear();
        if (GetParam().idioma != 1) {
            grabaValores("idamostr.dat", {float(GetParam().idioma)});
            reiniciaAjustes();
        }
        grabaValores("cfgreser.dat", {0, 1});
        for (const char *n : {"ayuda.rsv", "ayuda.rsi", "ayuda.cal"}) raiz.entrega(n);
        // A modal window is checked as it shows, with the inputs of its caller, then answered.
        fijaManejadorModal([this](QDialog *d) -> int {
            muestra(d);
            if (auto *v = qobject_cast<Ventana *>(d)) v->activa();
            QApplication::processEvents();
            anota(d, std::exchange(estadoSiguiente, {}));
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
    QString estadoSiguiente;               // the name of the next modal window's state, for its picture
    // Checks a state of a window ('estado' tells the pictures of its states apart).
    void anota(QWidget *w, const QString &estado = {}) {
        guardaCaptura(w, QString("%1-%2x%3-%4%5")
                             .arg(GetParam().idioma == 1 ? "es" : "en")
                             .arg(GetParam().pantalla.width())
                             .arg(GetParam().pantalla.height())
                             .arg(w->objectName(), estado));
        vistas[w->objectName()] += revisa(w, GetParam().idioma);
        if (!qEnvironmentVariableIsEmpty("TARVELL_ATSPI")) vistas[w->objectName()] += comoLoLeeUnLector(w, estado);
    }
    // The window as a screen reader reads it: the walker named by TARVELL_ATSPI reads this process's
    // accessibility tree over AT-SPI while the windows run, and tells every control it finds badly
    // named (scripts/atspi-names.sh sets it up). A fault seen in an earlier state is told once.
    QStringList comoLoLeeUnLector(QWidget *w, const QString &estado) {
        QStringList argumentos = {QString::number(QCoreApplication::applicationPid()), w->windowTitle()};
        if (const QString carpeta = qEnvironmentVariable("TARVELL_ATSPI_VOLCADO"); !carpeta.isEmpty()) {
            QDir().mkpath(carpeta);
            argumentos << QString("%1/%2-%3x%4-%5%6.txt")
                              .arg(carpeta, GetParam().idioma == 1 ? "es" : "en")
                              .arg(GetParam().pantalla.width())
                              .arg(GetParam().pantalla.height())
                              .arg(w->objectName(), estado);
        }
        // The program registers on the accessibility bus as its first window shows: a walker that does
        // not find it yet (exit 3) is started again, a bounded number of times.
        for (int intento = 0;; ++intento) {
            QProcess lector;
            lector.start(qEnvironmentVariable("TARVELL_ATSPI"), argumentos);
            // The program answers the walker's questions from its event loop: the windows run meanwhile.
            QDeadlineTimer plazo(std::chrono::seconds(60));
            while (lector.state() != QProcess::NotRunning && !plazo.hasExpired()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                lector.waitForFinished(5);
            }
            if (lector.state() != QProcess::NotRunning) {
                lector.kill();
                lector.waitForFinished(5000);
                return {w->objectName() + ": the AT-SPI walker did not end within a minute"};
            }
            if (lector.exitStatus() == QProcess::NormalExit && lector.exitCode() == 3 && intento < 50) continue;
            if (lector.exitStatus() != QProcess::NormalExit || lector.exitCode() != 0)
                return {w->objectName() + ": the AT-SPI walker failed: " +
                        QString::fromUtf8(lector.readAllStandardError()).trimmed()};
            QStringList nuevas;
            for (const QString &l : QString::fromUtf8(lector.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
                if (vistasPorAtspi.insert(l).second) nuevas << "AT-SPI: " + l;
            return nuevas;
        }
    }
    std::set<QString> vistasPorAtspi;
    // The offscreen screen is not the screen of the case: a window keeps the size it had before it was
    // shown instead of being cut to the offscreen screen's, and a maximised one fills the case's screen.
    void muestra(QWidget *w) {
        const QSize antes = w->size();
        if (w->windowState() & Qt::WindowMaximized) {
            w->setProperty("maximizadaEnLaPrueba", true);
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(QRect(QPoint(0, 0), GetParam().pantalla));
        } else {
            w->show();
            if (w->size() != antes) w->resize(antes);
            ajustaAnchoAlTitulo(w); // as the program does when the window shows (and keeps it on the screen)
        }
        w->show();
    }
    // Pictures of the chart in each type, of one row, of seven (the consumption chart: a title and no
    // legend), of 31 (the viewer's chart) and of values below zero.
    void graficosDeMuestra(Graficar *g) {
        const bool es = GetParam().idioma == 1;
        const QStringList articulos =
            es ? QStringList{"AGUA MINERAL", "VINO TINTO", "SUITE PRESIDENC", "CAFE", "FLAN CASERO", "MEDIALUNAS", "CERVEZA"}
               : QStringList{"MINERAL WATER", "RED WINE", "PRESIDENT SUITE", "COFFEE", "HOME FLAN", "CROISSANTS", "BEER"};
        QList<FilaGrafico> siete, treintaYUna, negativos;
        for (int i = 0; i < articulos.size(); ++i) siete.push_back({articulos[i], 300.0 / (i + 1)});
        for (int i = 0; i < 31; ++i)
            treintaYUna.push_back({QString(es ? "producto %1" : "product %1").arg(i + 1, 2, 10, QChar('0')),
                                   double((i * 37) % 23 + (i == 4 ? 60 : 1))});
        // 21 rows, some below zero, under a title of a customer's name with signs that markup would take.
        QList<FilaGrafico> veintiUna;
        for (int i = 0; i < 21; ++i)
            veintiUna.push_back({QString(es ? "producto %1" : "product %1").arg(i + 1, 2, 10, QChar('0')),
                                 double((i * 37) % 23 + 1) * (i % 5 == 3 ? -1 : 1)});
        const double valores[] = {120, -30, 45, -80, 60, 0, -10, 90};
        for (int i = 0; i < 8; ++i) negativos.push_back({QLocale(es ? "es" : "en").monthName(i + 1), valores[i]});
        const struct {
            const char *nombre;
            QList<FilaGrafico> filas;
            QString titulo;
            bool leyenda;
        } casos[] = {
            {"1", {{es ? "Total" : "Total", 150}}, {}, true},
            {"7", siete, es ? "Consumos de FERNANDEZ" : "FERNANDEZ's consumption", false},
            {"21", veintiUna, QStringLiteral("A:B\\C/D*E?F\"G<H>I|J"), true},
            {"31", treintaYUna, {}, true},
            {"negativos", negativos, {}, true},
        };
        for (const auto &k : casos) {
            g->MSChart1->datos = k.filas;
            g->MSChart1->titulo = k.titulo;
            g->MSChart1->leyenda = k.leyenda;
            for (int posicion = 1; posicion <= CantTiposGrafico; ++posicion) {
                g->MSChart1->tipo = TiposGrafico[posicion];
                g->MSChart1->redibuja();
                QApplication::processEvents();
                guardaCaptura(g, QString("%1-%2x%3-Graficar-filas%4-tipo%5")
                                     .arg(es ? "es" : "en")
                                     .arg(GetParam().pantalla.width())
                                     .arg(GetParam().pantalla.height())
                                     .arg(k.nombre)
                                     .arg(posicion, 2, 10, QChar('0')));
            }
        }
    }
    void anotaMostrada(QWidget *w, const QString &estado = {}) {
        muestra(w);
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
    const int idioma = GetParam().idioma;
    raiz.escribe("c/kev/rub_men2.dat", "Entradas\r\nPostres\r\n");
    // Enough products for a scroll bar, with prices of five digits and more.
    std::vector<std::pair<int, RegProducto>> productos;
    for (int k = 1; k <= 12; ++k)
        productos.push_back({k, producto(k == 1 ? "FLAN CASERO" : QString("SUITE %1").arg(k), 2, k * 9876.54f)});
    grabaMenu(productos, 12);
    grabaValores("tlaf.dat", {1, 1}); // both lists show category 2
    escribeClientes(raiz, 40, 40);
    grabaValores("constant.dat", {40, 0, 12});
    raiz.escribe("c/kev/acentos.txt", aCp1252("   12 MUÑOZ ÉDGAR        ESPAÑA\r\n   13 NÚÑEZ ÁNGEL       CÓRDOBA\r\n"));
    QTemporaryDir intercambio;
    qputenv(VariableIntercambio, intercambio.path().toLocal8Bit());
    {
        QFile f(intercambio.filePath("texto"));
        f.open(QIODevice::WriteOnly);
        f.write("Hotel y Restaurante La Posada\r\n 15/03/24  18/03/24  ACOSTA 25    Hotel        |2\r\n" +
                QByteArray(" ").append(QByteArray::number(1234567890).repeated(13)) + "\r\n");
    }
    const std::vector<Fabrica> ventanas = {
        {"Tarvell",
         [&raiz = raiz](Captions &p) {
             // No type names configured: the options show the dictionary's.
             raiz.escribe("c/kev/norehor.txt", "");
             VentanaTarvell &w = p.abreSinClave();
             p.anotaMostrada(&w, "-sin-tipos");
             // Reservation-type names of the most characters the configuration takes.
             raiz.escribe("c/kev/norehor.txt", "Restaurantes\r\nHabitaciones\r\n");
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
        // A print that failed, on a file of a long name.
        {"MensUsu-impresora",
         [](Captions &p) {
             p.estadoSiguiente = "-impresora";
             MuestraMensaje(mensajeImpresion(FalloImpresora::Rechazada,
                                             QString::fromUtf8("/home/operador/Documentos/LISTADO DE RESERVAS del "
                                                               "período 01-01-27 - 31-01-27.pdf")),
                            MensajeError);
             p.estadoSiguiente = "-sin-impresora";
             MuestraMensaje(mensajeImpresion(FalloImpresora::SinImpresora, {}), MensajeError);
         }},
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
        // The spreadsheet folder question of the viewer's export.
        {"Agenda2-planilla",
         [idioma](Captions &p) {
             p.estadoSiguiente = "-planilla";
             EligeDirectorio(LeeDiccionario(1297, idioma) + "\r\n" + LeeDiccionario(1298, idioma));
         }},
        {"Editor", [](Captions &) { EditaArchivo("rub_men2.dat", "rub_men2.dat"); }},
        {"Autor", [](Captions &) { MuestraAutor({"Tarvell"}); }},
        // The customer options as the main window's customer button shows them, then the customer window
        // on a customer as the lookup by code shows it.
        {"OpcClien", [](Captions &) { BuscaCliente("", {"15-03-26", colorDe(0x808000), [](int) {}}); }},
        {"DatosCliente", [](Captions &) { BuscaCliente("7", {"15-03-26", colorDe(0x808000), [](int) {}}); }},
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
                 // The day picker the chart's calendar button opens, under its own title.
                 p.estadoSiguiente = "-graficar";
                 g->Command18->click();
                 if (!qEnvironmentVariableIsEmpty("TARVELL_CAPTURAS")) p.graficosDeMuestra(g);
             };
             // Labels that repeat and an empty one: each under its own value.
             MuestraGrafico({{"Enero", 120.5}, {"Febrero", 80}, {"", 80}, {"Enero", 95}, {"Marzo", std::nullopt}},
                            QString("Consumo"));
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
                 w.resize(p.GetParam().pantalla);
                 p.anotaMostrada(&w, QString::number(modo));
             }
             // Scrolled sideways to the end of its widest line: the ruler moves with the lines.
             Lunde &w = ventana<Lunde>();
             w.List1->horizontalScrollBar()->setValue(w.List1->horizontalScrollBar()->maximum());
             QApplication::processEvents();
             p.anota(&w, "-corrida");
         }},
        // The viewer's edit dialog with the lines chosen to edit.
        {"EditaLunde",
         [](Captions &p) {
             EditaLunde &e = ventana<EditaLunde>();
             e.ponTexto(" 15/03/24  18/03/24  ACOSTA 25    Hotel\r\n 16/03/24  17/03/24  BARRIOS 3    Hotel",
                        QFont("Liberation Mono", 9));
             p.anotaMostrada(&e);
             e.hide();
         }},
        {"Buscando",
         [](Captions &p) {
             Buscando &b = ventana<Buscando>();
             p.anotaMostrada(&b);
             b.ponBarra(b.anchoTotal() / 2);
             p.anota(&b, "-mitad");
             b.hide();
         }},
        // The heading as the customer window sets it, with fields of the most characters a record
        // holds, and a summary of many consumptions of a large total.
        {"EstadCli",
         [&raiz = raiz](Captions &) {
             QByteArray b;
             for (int i = 1; i <= 120; ++i)
                 b += QString("Fecha: %1/02/26\r\n    2 SUITE PRESIDENCIAL        %2\r\nCaja 1 Total:  98765.43\r\n%3\r\n")
                          .arg(i % 28 + 1, 2, 10, QChar('0'))
                          .arg(i)
                          .arg(QString(39, '-'))
                          .toLatin1();
             raiz.escribe("c/kev/evc7.dat", b);
             MuestraConsumos(" 7 - FERNANDEZ DE LA PENA MARIA  Tel: 4555-1234 / 15-5555-6789", "7");
         }},
        {"TarjCred", [](Captions &p) { p.anotaMostrada(&ventana<TarjCred>()); }},
        {"BusqCoin", [](Captions &p) { p.anotaMostrada(&ventana<BusqCoin>()); }},
        {"ConfRese", [](Captions &p) { p.anotaMostrada(&ventana<VentanaConfRese>()); }},
        {"CompInfo", [](Captions &p) { p.anotaMostrada(&ventana<VentanaCompInfo>()); }},
        // The import previews of a file with marks above capitals.
        {"ImpClien", [](Captions &) { ImportaClientes("C:\\Kev\\acentos.txt"); }},
        {"ImpMenu", [](Captions &) { ImportaMenu("C:\\Kev\\acentos.txt"); }},
    };
    for (const Fabrica &f : ventanas) {
        SCOPED_TRACE(f.nombre);
        f.abre(*this);
    }
    for (const Fabrica &f : ventanas)
        EXPECT_TRUE(vistas.count(QString(f.nombre).section('-', 0, 0))) << f.nombre << " was not checked";
    for (const auto &[ventana, faltas] : vistas)
        for (const QString &f : faltas) ADD_FAILURE() << f.toStdString();
    qunsetenv(VariableIntercambio);
    for (const Excepcion &e : Excepciones) {
        if (e.idioma != 0 && e.idioma != idioma) continue;
        EXPECT_TRUE(excepcionesVistas.count(e.clave))
            << e.clave.toStdString() << " (" << e.por.toStdString() << ") fits now: remove its exception";
    }
}

INSTANTIATE_TEST_SUITE_P(IdiomasYPantallas, Captions,
                         ::testing::Values(Caso{1, {800, 600}}, Caso{2, {800, 600}}, Caso{1, {1280, 1024}},
                                           Caso{2, {1280, 1024}}),
                         [](const ::testing::TestParamInfo<Caso> &i) {
                             return std::string(i.param.idioma == 1 ? "es_" : "en_") +
                                    std::to_string(i.param.pantalla.width()) + "x" +
                                    std::to_string(i.param.pantalla.height());
                         });
