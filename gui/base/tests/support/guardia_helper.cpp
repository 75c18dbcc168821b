// A program under the event guard: guardia_helper <root>. A click handler and a timer handler of its
// window fail; every red message is printed instead of shown; afterwards a last handler prints
// "sigue" and the program ends normally. Each step is posted when the message of the one before has
// been shown, so the order holds however slow the machine is.
#include "base/aplicacion.h"
#include "base/colors.h"
#include "base/window.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/message_window.h"
#include "shared/settings.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
class Prueba : public Ventana {
public:
    QPushButton *Command1;
    QTimer *Timer1;
    int clics = 0;
    Prueba() {
        setObjectName("Prueba");
        Command1 = new QPushButton("Falla", this);
        Command1->setObjectName("Command1");
        Command1->setGeometry(10, 10, 120, 30);
        connect(Command1, &QPushButton::clicked, this, [this] {
            ++clics;
            throw ErrorSistema(ErrDiscoLleno, "num.dat");
        });
        Timer1 = new QTimer(this);
        Timer1->setObjectName("Timer1");
        Timer1->setSingleShot(true);
        connect(Timer1, &QTimer::timeout, this, [] { throw ErrorSistema(ErrRutaNoEncontrada, "CL4$.DAT"); });
    }
};

void clic(QWidget *w) {
    const QPointF p(5, 5);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    if (argc < 2) return 2;
    Rutas::fijaRaiz(QString::fromLocal8Bit(argv[1]));
    ajustes();
    Prueba &v = ventana<Prueba>();
    // The steps after the first click, one for each red message shown.
    const std::vector<std::function<void()>> pasos = {
        [&] { v.Timer1->start(0); },
        [&] { clic(v.Command1); },
        [&] {
            std::printf("sigue %d\n", v.clics);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
    };
    std::size_t mostrados = 0;
    fijaManejadorModal([&](QDialog *d) {
        if (auto *m = qobject_cast<MensUsu *>(d))
            std::printf("[%s]\n%s\n", fondo(m->Text1) == MensUsu::colorDe(MensajeError) ? "rojo" : "otro",
                        qPrintable(m->mensaje()));
        std::fflush(stdout);
        // The next step runs once the failed handler has returned to the event loop.
        if (mostrados < pasos.size()) QTimer::singleShot(0, qApp, pasos[mostrados++]);
        return 0;
    });
    v.show();
    clic(v.Command1);
    return QApplication::exec();
}
