#pragma once
// Base of every window of both programs: created and loaded at first use, then kept until the program
// ends; load, activation and deactivation steps; key preview; F1 opens the help at the current topic.
#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

class QKeyEvent;

class Ventana : public QDialog {
    Q_OBJECT
public:
    explicit Ventana(QWidget *padre = nullptr);
    ~Ventana() override;

    // Runs the load step once (the first use of the window does it). The window counts as loaded only
    // when its load step returned: one that threw runs again, whole, at the next use.
    void asegurarCarga();
    bool cargada() const { return cargada_; }

    // Steps the window's events call; tests may call them directly.
    virtual void carga() {}
    virtual void activa() {}
    virtual void desactiva() {}
    // Key preview: the window sees every key before its controls; true consumes it.
    virtual bool teclaPrevia(QKeyEvent *) { return false; }
    // Whether F1 opens the help (some windows handle F1 themselves in teclaPrevia).
    virtual bool ayudaConF1() const { return true; }

    // Modal show through the dialog seam; returns when the window has hidden itself.
    int muestraModal();

    // The window's copy of the program-wide language, fixed at its load.
    int Idioma = 0;
    QString Tag;
    // Dictionary text n in the window's language.
    QString texto(int n) const;
    // A text of the program's own that the dictionary does not hold (an accessible name, a key's
    // caption): English for language 2, Spanish for the others.
    QString textoPropio(const QString &espanol, const QString &ingles) const { return Idioma == 2 ? ingles : espanol; }

protected:
    bool event(QEvent *e) override;

private:
    bool cargada_ = false;
    bool cargando_ = false;
};

// Registry of the program's windows: one object per class, loaded at its first use.
namespace Ventanas {
Ventana *busca(std::type_index tipo);
void registra(std::type_index tipo, Ventana *v);
// Forgets a window whose load step failed (when it is still the registered one); it is deleted later.
void olvida(std::type_index tipo, Ventana *v);
void descarta(std::type_index tipo); // the close box that discards a window
void descartaTodas();                // end of the program, and between tests
} // namespace Ventanas

template <class T> T &ventana() {
    if (Ventana *v = Ventanas::busca(typeid(T))) return static_cast<T &>(*v);
    T *v = new T();
    Ventanas::registra(typeid(T), v);
    try {
        v->asegurarCarga();
    } catch (...) {
        // A half-loaded window is never handed out: the next use creates and loads it anew.
        Ventanas::olvida(typeid(T), v);
        throw;
    }
    return *v;
}
template <class T> bool ventanaExiste() { return Ventanas::busca(typeid(T)) != nullptr; }
template <class T> void descartaVentana() { Ventanas::descarta(typeid(T)); }

// Seams: modal dialogs, and the help that F1 opens (the help viewer installs it).
using ManejadorModal = std::function<int(QDialog *)>;
void fijaManejadorModal(ManejadorModal m); // a test answers modal dialogs; empty restores exec()
int ejecutaModal(QDialog *d);
void fijaAbreAyuda(std::function<void()> abre);
void abreAyuda();

// Lets the windows run once (pending events), as the waits of the system do: they repaint and timers fire,
// but what the operator types or clicks waits until the wait is over, so no command starts inside it.
void dejaCorrerVentanas();
// The same, with the operator's keys and clicks let in: for a wait the operator may stop (a print's Esc or
// stop button), whose commands that could start meanwhile refuse to (ImpresionEnCurso).
void dejaCorrerVentanasConEntrada();
