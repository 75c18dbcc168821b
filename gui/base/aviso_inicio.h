#pragma once
// The operator's action handed to a program this one starts, as the desktop's startup notification
// has it: a window manager that keeps new windows from taking the focus (focus-stealing prevention)
// brings the started program's window to the front when it was started by the operator's last click
// or key. On X11 the start is announced on the root window with an id that ends in "_TIME" and the X
// server time of that action; the started program gets the id in DESKTOP_STARTUP_ID, and Qt puts it
// on its windows (_NET_STARTUP_ID) and ends the start as its first window shows. Elsewhere (offscreen,
// before any action) nothing is announced.
#include <QByteArray>
#include <QString>

class QProcessEnvironment;
class QWidget;

// Installs, once, the record of the X server time of the operator's last key or button press in this
// program's windows. Both programs install it as they start.
void registraTiempoUsuario();
// That time; 0 when none was seen (or the program does not run on X11).
quint32 tiempoUltimaAccion();

// The environment of a program this one starts for the operator's last action: the start id or
// activation token this program was itself started with is not passed on; on X11 a start is announced
// and its id put in DESKTOP_STARTUP_ID. The id, or empty when none was announced.
QByteArray preparaInicio(QProcessEnvironment &entorno, const QString &programa);
// Ends an announced start whose program did not start (the desktop's busy pointer goes).
void cancelaInicio(const QByteArray &id);

// The started program's side. Takes the start id this program was started with out of the environment;
// called before the application object exists, so that the toolkit does not spend it on the first window
// that shows (a short-lived one, with the window manager's record of the start ending before the main
// window maps and that window then kept behind).
void guardaIdInicio();
// Puts the kept id (and the launch time in it as the window's user time) on the main window, before it
// shows: the window manager gives the focus to the window of that start.
void marcaVentanaInicio(QWidget &ventana);
// After the main window has shown: the start has ended.
void terminaInicio();

