/*
 * Turns an exception that escapes the delivery of an event into the general error message, and
 * sets the language of Qt's own dialogs. notify passes each delivery through entregaGuardada. That
 * function catches ErrorSistema, out of memory and any other standard exception, and calls
 * informa, which builds the place with lugarDelError and paso and shows mensajeErrorGeneral.
 * fijaIdiomaQt keeps the installed translators in statics and replaces them only when the wanted
 * language changes.
 */
#include "aplicacion.h"

#include "aviso_espera.h"
#include "aviso_inicio.h"
#include "platform/errors.h"
#include "shared/dialogs.h"
#include "shared/dictionary.h"
#include "shared/settings.h"

#include <QLibraryInfo>
#include <QMetaEnum>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <new>

namespace {
constexpr int ErrInterno = 51;
// True while informa shows a message, so an error raised while that message is up is written to
// stderr instead of opening a second message.
bool informando = false;

// The step's name: fixed words for the common event types, otherwise the QEvent::Type key, or the
// bare number when the type has no key (a custom event type, for instance).
QString paso(QEvent *evento) {
    switch (evento->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonPress: return "Click";
    case QEvent::MouseButtonDblClick: return "DblClick";
    case QEvent::MouseMove: return "MouseMove";
    case QEvent::KeyPress: return "KeyPress";
    case QEvent::KeyRelease: return "KeyUp";
    case QEvent::Timer: return "Timer";
    case QEvent::WindowActivate: return "Activate";
    case QEvent::WindowDeactivate: return "Deactivate";
    case QEvent::FocusIn: return "GotFocus";
    case QEvent::FocusOut: return "LostFocus";
    case QEvent::Show: return "Show";
    case QEvent::Close: return "Unload";
    case QEvent::Resize: return "Resize";
    case QEvent::Paint: return "Paint";
    default: break;
    }
    const char *clave = QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type());
    return clave ? QString::fromLatin1(clave) : QString::number(int(evento->type()));
}

QString nombreDe(const QObject *o) {
    // The object's name, or its class name when it has none.
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

void informa(int numero, const QString &descripcion, QObject *receptor, QEvent *evento) {
    const QString lugar = lugarDelError(receptor, evento);
    if (informando) {
        // An error while the red message of another is up: that message is still to be closed.
        std::fprintf(stderr, "%d - %s (%s)\n", numero, qPrintable(descripcion), qPrintable(lugar));
        return;
    }
    informando = true;
    try {
        // Language 1 is used when the settings are not loaded yet.
        const int idioma = ajustesCargados() ? ajustes().idiomaNumero() : 1;
        MuestraMensaje(mensajeErrorGeneral(numero, descripcion, lugar, idioma), MensajeError);
    } catch (...) {
        // The flag is cleared before the exception goes on, so that a message that itself failed
        // does not silence every later error.
        informando = false;
        throw;
    }
    informando = false;
}
} // namespace

namespace {
// The texts of the print dialog (Qt 6.4) that Qt's Spanish translation lacks.
struct TextoQt {
    const char *contexto, *fuente, *espanol;
};
const TextoQt TextosQtPropios[] = {
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    {"QPrintSettingsOutput", "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
                             "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indique páginas o intervalos separados por comas. Un intervalo son dos números separados por un guion. "
     "Por ejemplo, 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
    {"QPrintSettingsOutput", "Off", "Desactivada"},
    {"QPrintSettingsOutput", "Long side binding", "Encuadernación por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", "Encuadernación por el lado corto"},
    {"QPrintPropertiesWidget", "Advanced", "Avanzadas"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Algunas opciones están en conflicto. Corríjalas."},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
};

// Installed after Qt's own, so asked first: it answers only the texts above.
class TraductorPropio : public QTranslator {
public:
    // An empty string tells Qt there is no translation here, so it goes on to the next translator.
    QString translate(const char *contexto, const char *fuente, const char *desambiguacion, int) const override {
        return traduccionPropiaQt(contexto, fuente, desambiguacion);
    }
    // It loads no file, so it says it is not empty to be treated as a translator that holds texts.
    bool isEmpty() const override { return false; }
};
} // namespace

QString traduccionPropiaQt(const char *contexto, const char *fuente, const char *) {
    // A null context or source gives an empty string, which means "no translation".
    if (!contexto || !fuente) return {};
    for (const TextoQt &t : TextosQtPropios)
        if (qstrcmp(t.contexto, contexto) == 0 && qstrcmp(t.fuente, fuente) == 0) return QString::fromUtf8(t.espanol);
    return {};
}

void fijaIdiomaQt(int idioma) {
    static QTranslator *traductor = nullptr;
    static QTranslator *propio = nullptr;
    static int instalado = 0;
    // Every language other than 2 is treated as Spanish.
    const int quiere = idioma == 2 ? 2 : 1;
    // Without an application nothing is done and instalado is left unchanged, so a later call made
    // once the application exists still installs the translators.
    if (!QCoreApplication::instance() || instalado == quiere) return;
    // Both translators are removed and deleted before any new one is made; after an English switch
    // both stay null.
    for (QTranslator **t : {&propio, &traductor}) {
        if (!*t) continue;
        QCoreApplication::removeTranslator(*t);
        delete *t;
        *t = nullptr;
    }
    instalado = quiere;
    // English needs no translator: Qt's own texts are in English.
    if (quiere == 2) return;
    traductor = new QTranslator;
    // Without the translations package the dialogs stay in English but for the texts of our own.
    if (traductor->load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traductor);
    // Installed last, so Qt asks it first; anything it does not answer falls through to qtbase's
    // translation.
    propio = new TraductorPropio;
    QCoreApplication::installTranslator(propio);
}

Aplicacion::Aplicacion(int &argc, char **argv) : QApplication(argc, argv) {
    instalaAvisoEspera();
    instalaAvisoReescritura();
    registraTiempoUsuario();
}

bool Aplicacion::notify(QObject *receptor, QEvent *evento) {
    return entregaGuardada(receptor, evento, [&] { return QApplication::notify(receptor, evento); });
}

bool entregaGuardada(QObject *receptor, QEvent *evento, const std::function<bool()> &entrega) {
    try {
        // The specific cases are caught first: std::bad_alloc is itself a std::exception, so its
        // catch must come before the general one.
        return entrega();
    } catch (const ErrorSistema &e) {
        informa(e.numero(), e.descripcion(), receptor, evento);
    } catch (const std::bad_alloc &) {
        informa(ErrSinMemoria, descripcionError(ErrSinMemoria), receptor, evento);
    } catch (const std::exception &) {
        informa(ErrInterno, descripcionError(ErrInterno), receptor, evento);
    }
    // Reached only after an error has been reported; returning true tells Qt that the event was
    // handled.
    return true;
}

QString lugarDelError(QObject *receptor, QEvent *evento) {
    // With no receiver, only the step: for example "Timer".
    if (!receptor) return paso(evento);
    // The window: the receiver's own window, or that of the first widget among its parents (a timer).
    QObject *o = receptor;
    while (o && !o->isWidgetType()) o = o->parent();
    // A button "Aceptar" in the window "Principal" that fails on a press gives "Principal -
    // Aceptar_Click". A timer object under that window gives its own name before the step.
    const QString control = nombreDe(receptor) + "_" + paso(evento);
    // No widget among the receiver's parents: only "Name_Step".
    if (!o) return control;
    QWidget *ventana = static_cast<QWidget *>(o)->window();
    // An event on the window itself names it only once: "Principal - Resize".
    if (ventana == receptor) return nombreDe(ventana) + " - " + paso(evento);
    return nombreDe(ventana) + " - " + control;
}

QString mensajeErrorGeneral(int numero, const QString &descripcion, const QString &lugar, int idioma) {
    return LeeDiccionario(184, idioma) + " \r\n\r\n" + QString::number(numero) + " - " + descripcion + "\r\n" +
           LeeDiccionario(244, idioma) + " " + lugar + "\r\n\r\n" + LeeDiccionario(250, idioma);
}
