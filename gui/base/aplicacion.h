#pragma once
// The application object of both programs. Its event dispatch is the one guard against errors that a
// handler leaves unhandled: such an error becomes the red message of the general error handler
// (number, description, the window and step where it happened) and the program goes on. It also
// installs the notice of the long lock waits.
#include <QApplication>

#include <functional>

class ErrorSistema;

class Aplicacion : public QApplication {
    Q_OBJECT
public:
    Aplicacion(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};

// The guard itself: runs the delivery of an event; an ErrorSistema (or a standard exception: out of
// memory is 7, anything else 51) that escapes it is shown and the delivery counts as handled. Any
// other exception passes on untouched.
bool entregaGuardada(QObject *receptor, QEvent *evento, const std::function<bool()> &entrega);

// Where an escaped error happened: the window's name and the step, as "Window - Control_Step".
QString lugarDelError(QObject *receptor, QEvent *evento);
// The general error message: text 184, a blank, two line breaks, the number, " - ", the description,
// a line break, text 244, a blank and the place, two line breaks and text 250.
QString mensajeErrorGeneral(int numero, const QString &descripcion, const QString &lugar, int idioma);

// Qt's own dialogs (the print dialog, the page set-up, the buttons of standard boxes) in the program's
// language: Qt's Spanish translations for languages 1, 3 and 4, its own English for 2. Runs again
// whenever the settings are read anew. The few texts of the print dialog that Qt's translation lacks
// come from a translator of our own, installed after Qt's.
void fijaIdiomaQt(int idioma);
// Those texts in Spanish; empty for any other context and source.
QString traduccionPropiaQt(const char *contexto, const char *fuente, const char *desambiguacion = nullptr);
