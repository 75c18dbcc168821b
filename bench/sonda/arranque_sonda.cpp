// Start-up probe: "vacia" shows an empty Qt Widgets window, "tarvell" runs the start-up of the
// reservation program on $TARVELL_ROOT; either ends as soon as its first window has been shown and
// has had one pass of the event loop (its first paint), so launch to window is what a run costs.
#include "reservations/program.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <unistd.h>

namespace {
class AlMostrarse : public QObject {
public:
    explicit AlMostrarse(const char *nombre) : nombre_(nombre) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && !visto_) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w->isWindow() && w->objectName() == nombre_) {
                visto_ = true;
                // The start-up's wait for the next whole second lets events run: the first pass ends it.
                QTimer::singleShot(0, [] { ::_exit(0); });
            }
        }
        return false;
    }

private:
    QString nombre_;
    bool visto_ = false;
};
} // namespace

int main(int argc, char **argv) {
    const bool tarvell = argc > 1 && std::strcmp(argv[1], "tarvell") == 0;
    QApplication app(argc, argv);
    AlMostrarse filtro(tarvell ? "Tarvell" : "Vacia");
    app.installEventFilter(&filtro);
    if (tarvell) {
        IniciaTarvell();
        return QApplication::exec();
    }
    QWidget w;
    w.setObjectName("Vacia");
    w.resize(800, 600);
    w.show();
    return QApplication::exec();
}
