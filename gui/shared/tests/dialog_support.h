#pragma once
// What the tests of the shared dialogs have in common: a temporary data root with the delivered
// dictionary, a fixed 800 x 600 screen, a recording help and message window, and a way to act on a
// modal window once it is on the screen.
#include "base/geometry.h"
#include "platform/paths.h"
#include "base/window.h"
#include "shared/dialog_base.h"
#include "shared/dictionary.h"
#include "shared/message_window.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

// Runs 'accion' on the modal window that the next modal call shows, once it is shown. A window that
// the action leaves open fails the test and is hidden, so that the modal call returns.
inline void alMostrarse(std::function<void(QWidget *)> accion) {
    QTimer::singleShot(0, [accion] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window is shown";
            return;
        }
        accion(w);
        if (w->isVisible()) {
            ADD_FAILURE() << "the window " << w->objectName().toStdString() << " is still open";
            w->hide();
        }
    });
}

class PruebaDialogos : public ::testing::Test {
protected:
    struct Mensaje {
        QString texto;
        QColor color;
    };

    RaizTemporal raiz;
    int ayudas = 0;
    std::vector<Mensaje> mensajes;
    // When set, messages are recorded instead of shown; other modal windows run as usual.
    bool registraMensajes = true;

    void SetUp() override {
        Pantalla::fija(QSizeF(12000, 9000));
        ajustes();
        fijaAbreAyuda([this] { ++ayudas; });
        fijaManejadorModal([this](QDialog *d) -> int {
            if (auto *m = qobject_cast<MensUsu *>(d); m && registraMensajes) {
                mensajes.push_back({m->mensaje(), fondo(m->Text1)});
                return 0;
            }
            return d->exec();
        });
    }
    void TearDown() override {
        Ventanas::descartaTodas();
        fijaManejadorModal({});
        fijaAbreAyuda({});
        Pantalla::fija({});
    }
    QString texto(int n) const { return LeeDiccionario(n, 1); }
};

// Colours of the message kinds.
inline const QColor Verde(0, 255, 0), Amarillo(255, 255, 0), Rojo(255, 0, 0), AzulOscuro(0, 0, 192);

// The pickers' tests: the program's drive and directory, and the process's, stay as they were.
class PruebaSelector : public PruebaDialogos {
protected:
    void SetUp() override {
        PruebaDialogos::SetUp();
        directorioAntes = Rutas::directorioActual();
        actualAntes = QDir::currentPath();
    }
    QString directorioAntes, actualAntes;

    void procesoSinCambios() {
        EXPECT_EQ(Rutas::unidadActual(), "C:");
        EXPECT_EQ(Rutas::directorioActual(), directorioAntes);
        EXPECT_EQ(QDir::currentPath(), actualAntes);
    }
};

// The entry of a list whose text, without blanks around it, is the name.
inline QListWidgetItem *busca(QListWidget *l, const QString &nombre) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().trimmed() == nombre) return l->item(i);
    ADD_FAILURE() << "no entry " << nombre.toStdString();
    return nullptr;
}
