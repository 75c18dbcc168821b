/*
 * Shows the notice of a long lock wait and warns about imports put back or finished.
 * instalaAvisoEspera gives core a callback. Each wait that starts pushes its file onto esperas,
 * each one that ends removes its latest entry, and the notice then names the innermost file still
 * waited on, or hides when there is none. A single AvisoEspera is created when it is first needed
 * and is tracked by a QPointer. instalaAvisoReescritura shows its message later, from the event
 * loop.
 */
#include "aviso_espera.h"

#include "base/geometry.h"
#include "imports/reescritura.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
constexpr int TextoAviso = 3045;
constexpr int TextoImportacionDeshecha = 3260, TextoImportacionTerminada = 3261, TextoImportacionYaNueva = 3443;
// A QPointer, so that it reads null if the widget is destroyed, and the next wait then makes a new
// notice.
QPointer<AvisoEspera> aviso;
// The files of the waits that show the notice now: a wait may run inside another one's window events,
// and when it ends the notice names the outer one's file again.
std::vector<QString> esperas;

// The absolute path for the text; when that fails with ErrorSistema, the path as it was given.
QString sistema(const QString &ruta) {
    try {
        return Rutas::absoluta(ruta);
    } catch (const ErrorSistema &) {
        return ruta;
    }
}
} // namespace

AvisoEspera::AvisoEspera() : QFrame(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
    setObjectName("AvisoEspera");
    // Shown without activating, so the window the operator was using keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The warning's yellow with the message window's frame along the edge.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 0));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    Text1 = new QLabel(this);
    Text1->setTextFormat(Qt::PlainText);
    Text1->setObjectName("Text1");
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setWordWrap(true);
    Text1->setFont(fuenteSistema("MS Sans Serif", 9.75, true));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(aPixeles(240), aPixeles(180), aPixeles(240), aPixeles(180));
    l->addWidget(Text1);
    setFixedWidth(aPixeles(5400));
}

void AvisoEspera::muestra(const QString &ruta) {
    const int idioma = ajustesCargados() ? ajustes().idiomaNumero() : 1;
    Text1->setText(textoAvisoEspera(ruta, idioma));
    // The size is fitted to the wrapped text before the notice is centred, so the centring uses
    // the real height. With no primary screen the notice stays where it was.
    adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    // repaint paints at once; update would wait for an event loop that a blocking wait does not
    // run.
    repaint();
}

void AvisoEspera::oculta() { hide(); }

QString textoAvisoEspera(const QString &ruta, int idioma) {
    bool ok = false;
    QString t = LeeDiccionarioSinEspera(TextoAviso, idioma, &ok);
    // The built-in wording is used when the read fails or the text is empty; English only for
    // language 2.
    if (!ok || t.isEmpty())
        t = idioma == 2 ? "Waiting for another station to release the file:"
                        : QString::fromUtf8("Esperando que otra estación libere el archivo:");
    return t + "\n" + sistema(ruta);
}

void instalaAvisoEspera() {
    fijaAvisoBloqueo([](const QString &ruta, bool visible) {
        if (visible) {
            esperas.push_back(ruta);
        } else {
            // The search runs from the back, so the innermost wait on that file is the one
            // removed. With [A, B, A], ending A leaves [A, B], and the notice names B.
            auto it = std::find(esperas.rbegin(), esperas.rend(), ruta);
            // std::next(it).base() is the forward iterator of the element that the reverse
            // iterator points at.
            if (it != esperas.rend()) esperas.erase(std::next(it).base());
        }
        if (esperas.empty()) {
            if (aviso) aviso->oculta();
            return;
        }
        if (!aviso) aviso = new AvisoEspera;
        aviso->muestra(esperas.back());
    });
}

void instalaAvisoReescritura() {
    fijaAvisoReescritura([](const QString &ruta, FinReescritura fin) {
        // Told after the access that found it has ended, never in the middle of it.
        QTimer::singleShot(0, QCoreApplication::instance(), [ruta, fin] {
            const int idioma = ajustesCargados() ? ajustes().idiomaNumero() : 1;
            // Any other ending value gets TextoMarcaAjena.
            const int numero = fin == FinReescritura::Deshecha    ? TextoImportacionDeshecha
                               : fin == FinReescritura::Terminada ? TextoImportacionTerminada
                               : fin == FinReescritura::YaNueva   ? TextoImportacionYaNueva
                                                                  : TextoMarcaAjena;
            const QString t = LeeDiccionario(numero, idioma);
            // The text is copied because it is const. %1 becomes the file and %2 becomes the same
            // path with ".imp" added, both absolute when possible.
            MuestraMensaje(QString(t).replace("%1", sistema(ruta)).replace("%2", sistema(ruta + ".imp")),
                           MensajeAdvertencia);
        });
    });
}

// Null until a wait has shown the notice, or after the notice was destroyed.
AvisoEspera *avisoEsperaInstalado() { return aviso.data(); }
