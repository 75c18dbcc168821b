#include "window.h"

#include "geometry.h"
#include "nombres_accesibles.h"
#include "pintado.h"
#include "shared/dictionary.h"
#include "shared/settings.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
// A push button that answers Enter only while it has the focus (soloSuPredeterminadoConEnter).
const char *PropEnterConFoco = "tarvellEnterConFoco";

ManejadorModal manejadorModal;
std::function<void()> abreAyudaInstalada;
std::map<std::type_index, Ventana *> &registro() {
    static std::map<std::type_index, Ventana *> r;
    return r;
}

// Enter answers only the button that a window names as its default (setDefault(true)): Qt makes every
// push button of a dialog an automatic default, and as the dialog shows, the first of them would take
// an Enter typed in any box (as would any one the operator tabbed through). Each such button stops
// being one, and still answers Enter while it has the focus, as it answers Space. A button the window
// itself keeps from Enter (setAutoDefault(false)) passes Enter on to the default. Every window passes
// here as it shows.
void soloSuPredeterminadoConEnter(QWidget *ventana) {
    const QList<QPushButton *> botones = ventana->findChildren<QPushButton *>();
    for (QPushButton *b : botones) {
        if (!b->autoDefault()) continue; // the window's own choice, or done at an earlier show
        b->setAutoDefault(false);
        b->setProperty(PropEnterConFoco, true);
    }
}

// A window's first focus: Qt gives it to the first control of the tab chain. When that is a button that
// Enter would press (any but the window's default), the focus goes to the first control after it that is
// no such button, where there is one: buttons of the main window take no focus from a click, so Enter
// typed after a click on the calendar would press "Definir Rubros" there. A window of buttons alone
// keeps Qt's choice.
void primerFocoSinBoton(QWidget *ventana) {
    const auto contestaEnter = [](QWidget *w) {
        auto *b = qobject_cast<QPushButton *>(w);
        return b && b->property(PropEnterConFoco).toBool() && !b->isDefault();
    };
    bool primero = true;
    for (QWidget *w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain()) {
        if (!ventana->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(ventana))
            continue;
        if (!contestaEnter(w)) {
            if (!primero) w->setFocus(Qt::OtherFocusReason);
            return;
        }
        primero = false;
    }
}

// A button that answers Enter while it has the focus shows the default's frame meanwhile, as Enter
// would press it; the window's own default (or none) takes it back when the focus leaves, also when the
// focused button is destroyed.
// Held as plain objects: either may be a button half destroyed, no longer a push button.
QPointer<QObject> suyo;           // the default the focused button stands in for (itself when it is)
const QObject *enLugar = nullptr; // the focused button that stands in for it

void devuelvePredeterminado(QWidget *ventana) {
    if (auto *b = qobject_cast<QPushButton *>(suyo.data()); b && b->window() == ventana) b->setDefault(true);
    suyo = nullptr;
    enLugar = nullptr;
}

void marcaConFoco(QPushButton *b, QFocusEvent *e) {
    if (e->reason() == Qt::PopupFocusReason) return;
    if (e->gotFocus()) {
        suyo = nullptr;
        for (QPushButton *otro : b->window()->findChildren<QPushButton *>())
            if (otro->isDefault() && otro->window() == b->window()) suyo = otro;
        enLugar = b;
        b->setDefault(true);
    } else if (b->isDefault() && suyo != b) {
        b->setDefault(false);
        devuelvePredeterminado(b->window());
    } else if (enLugar == b) {
        enLugar = nullptr;
    }
}

// The focused button loses its focus as it is destroyed, no longer a push button: the default it stood
// in for takes its place back (the window's own default went with it).
void pierdeFocoAlDestruirse(QWidget *w, QFocusEvent *e) {
    if (!e->lostFocus() || e->reason() == Qt::PopupFocusReason || enLugar != w) return;
    if (suyo.data() == w) suyo = nullptr; // the window's own default goes itself
    devuelvePredeterminado(w->window());
}

// Key preview for every window: keys reach the window before the focused control. It also widens a
// window that shows, or whose title changes, to its title (keeping it on the screen), and names its
// controls by their labels.
class FiltroTeclas : public QObject {
    const QEvent *ultimo = nullptr;
    QPointer<QWidget> ultimoReceptor;
    int ultimaTecla = 0;

public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::WindowTitleChange) && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && (e->type() == QEvent::Show || w->isVisible())) ajustaAnchoAlTitulo(w);
            if (w->isWindow() && e->type() == QEvent::Show) nombraPorEtiquetas(w);
            return false;
        }
        if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && o->property(PropEnterConFoco).toBool()) {
            // A button being destroyed loses its focus as a plain widget: no cast then.
            if (auto *b = qobject_cast<QPushButton *>(o)) marcaConFoco(b, static_cast<QFocusEvent *>(e));
            else if (o->isWidgetType()) pierdeFocoAlDestruirse(static_cast<QWidget *>(o), static_cast<QFocusEvent *>(e));
            return false;
        }
        if (e->type() == QEvent::KeyRelease) {
            ultimo = nullptr; // the next press is a new key, even at the same address
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w) return false;
        auto *v = qobject_cast<Ventana *>(w->window());
        if (!v) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // A key that a control ignores travels on to its parents: the window has seen it already.
        if (e == ultimo && ultimoReceptor && w->isAncestorOf(ultimoReceptor) && k->key() == ultimaTecla) return false;
        ultimo = e;
        ultimoReceptor = w;
        ultimaTecla = k->key();
        if (k->isAutoRepeat() && k->key() == Qt::Key_F1) return true;
        if (v->teclaPrevia(k)) return true;
        if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier && v->ayudaConF1()) {
            abreAyuda();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const auto teclado = k->modifiers() & ~Qt::KeypadModifier;
        auto *boton = qobject_cast<QPushButton *>(w);
        if (enter && teclado == Qt::NoModifier && boton && boton->property(PropEnterConFoco).toBool() &&
            boton->hasFocus() && boton->isEnabled()) {
            boton->click();
            return true;
        }
        return false;
    }
};

// Once per application: the key preview of every window, every window as wide as its title and its
// controls named (and read through our accessible interfaces), and the pictures. Buttons and lists show
// the style's own pictures on every station: looking each one up in the desktop's icon theme first (the
// theme files read and searched at the first picture) cost the start-up more than building the rest of
// the main window's controls.
void preparaAplicacion() {
    static FiltroTeclas *filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new FiltroTeclas;
    filtro->setParent(qApp);
    qApp->installEventFilter(filtro);
    instalaInterfacesAccesibles();
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName("ninguno"); // a theme found nowhere: an empty name would mean the desktop's
    QIcon::setFallbackThemeName("ninguno");
}
} // namespace

Ventana::Ventana(QWidget *padre) : QDialog(padre) { preparaAplicacion(); }

Ventana::~Ventana() = default;

void Ventana::asegurarCarga() {
    // A use of the window from inside its own load step finds it as the step has left it so far.
    if (cargada_ || cargando_) return;
    cargando_ = true;
    try {
        Idioma = ajustes().idiomaNumero();
        carga();
    } catch (...) {
        // A load step that failed has not run: the next use runs it again, whole.
        cargando_ = false;
        throw;
    }
    cargando_ = false;
    cargada_ = true;
}

int Ventana::muestraModal() {
    asegurarCarga();
    return ejecutaModal(this);
}

QString Ventana::texto(int n) const { return LeeDiccionario(n, Idioma); }

bool Ventana::event(QEvent *e) {
    // Sent before the window maps: its title bar gets the boxes that its flags name; and before the
    // dialog picks a default button of its own.
    if (e->type() == QEvent::Show && isWindow()) {
        ponCajasNativas(this);
        soloSuPredeterminadoConEnter(this);
    }
    // The first focus, as the window shows or, shown while it took no commands, as it starts to.
    if ((e->type() == QEvent::Show || e->type() == QEvent::EnabledChange) && isWindow() && isEnabled() && !focusWidget())
        primerFocoSinBoton(this);
    if (e->type() == QEvent::WindowActivate) activa();
    else if (e->type() == QEvent::WindowDeactivate) desactiva();
    const bool hecho = QDialog::event(e);
    // A window that its own show step placed (centred, at a place of its own, near an edge) stays on the
    // screen; still before it maps.
    if (e->type() == QEvent::Show && isWindow()) mantieneEnPantalla(this);
    return hecho;
}

namespace Ventanas {
Ventana *busca(std::type_index tipo) {
    auto it = registro().find(tipo);
    return it == registro().end() ? nullptr : it->second;
}
void registra(std::type_index tipo, Ventana *v) { registro()[tipo] = v; }
void olvida(std::type_index tipo, Ventana *v) {
    auto it = registro().find(tipo);
    if (it == registro().end() || it->second != v) return;
    registro().erase(it);
    v->hide();
    v->deleteLater();
}
void descarta(std::type_index tipo) {
    auto it = registro().find(tipo);
    if (it == registro().end()) return;
    Ventana *v = it->second;
    registro().erase(it);
    v->hide();
    v->deleteLater();
}
void descartaTodas() {
    std::vector<QPointer<Ventana>> vivas;
    for (auto &[t, v] : registro()) vivas.push_back(v);
    registro().clear();
    for (auto &v : vivas) delete v.data();
}
} // namespace Ventanas

void fijaManejadorModal(ManejadorModal m) { manejadorModal = std::move(m); }

int ejecutaModal(QDialog *d) {
    // A box shows its text as written: a name or a line of a listing is never read as markup.
    if (auto *caja = qobject_cast<QMessageBox *>(d)) caja->setTextFormat(Qt::PlainText);
    if (manejadorModal) return manejadorModal(d);
    return d->exec();
}

void fijaAbreAyuda(std::function<void()> abre) { abreAyudaInstalada = std::move(abre); }

void abreAyuda() {
    if (abreAyudaInstalada) abreAyudaInstalada();
}

void dejaCorrerVentanas() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void dejaCorrerVentanasConEntrada() { QCoreApplication::processEvents(); }

