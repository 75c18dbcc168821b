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

namespace {
ManejadorModal manejadorModal;
std::function<void()> abreAyudaInstalada;
std::map<std::type_index, Ventana *> &registro() {
    static std::map<std::type_index, Ventana *> r;
    return r;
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
    // Sent before the window maps: its title bar gets the boxes that its flags name.
    if (e->type() == QEvent::Show && isWindow()) ponCajasNativas(this);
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

void dejaCorrerVentanas() { QCoreApplication::processEvents(); }
