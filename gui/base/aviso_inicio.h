#pragma once
// The operator's action handed to a program this one starts, as the desktop's startup notification
// has it: a window manager that keeps new windows from taking the focus (focus-stealing prevention)
// brings the started program's window to the front when it was started by the operator's last click
// or key. On X11 the start is announced on the root window with an id that ends in "_TIME" and the X
// server time of that action; the started program gets the id in DESKTOP_STARTUP_ID, and Qt puts it
// on its windows (_NET_STARTUP_ID) and ends the start as its first window shows. Elsewhere (offscreen,
// before any action) nothing is announced.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QWindow>

#include <functional>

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


// Handing the focus to a window of a program this one started. A window manager that keeps new windows
// from taking the focus leaves the started program's window behind when the operator clicked here while it
// started; this program, which holds the operator's last action, can still hand it over.
// Whether this program runs on X11 (elsewhere no window of another program can be named).
bool enX11();
// The main window of the started program 'pid' once the window manager has taken it (its client list): the
// window that carries the start id 'id' when one was announced, else a normal top-level window of that
// process that takes the focus. 0 while there is none. 'vistas' keeps the windows already looked at that
// were not it, so that each is read once.
WId ventanaDelIniciado(qint64 pid, const QByteArray &id, QSet<quint32> &vistas);
// The process that says it owns that window (_NET_WM_PID); 0 when none says so.
qint64 procesoDeVentana(WId ventana);
// Asks the window manager to activate that window for the operator's last action here (that action's time
// and this program's active window go with the request); the window comes to the front with the focus.
// False when nothing could be asked (not X11).
bool activaVentanaAjena(WId ventana);
// The X server time of the operator's last key or button press, here or (once the manager is heard,
// vigilaGestor) anywhere on the display; 0 when none was seen.
quint32 tiempoAccionOperador();
// The window of the manager's clients that holds the keyboard focus now, as the server says (whatever the
// manager says is active); 0 when none does.
WId ventanaConFoco();
// Whether the window manager says that window is the active one.
bool ventanaActiva(WId ventana);
// The window the window manager says is active; 0 when none (or not X11).
WId ventanaActivaAhora();
// Asks the window manager to put that window above the others of its layer, the focus left where it is
// (as a pager asks: _NET_RESTACK_WINDOW where the manager supports it, a configure request elsewhere).
// Only "above" is asked for: some managers take "just below that sibling" as "below all". Above 'sobre'
// when given (windows raised in turn, each above the one before: the manager's list of the order may not
// show the last one raised yet), else above the top window.
bool elevaVentanaAjena(WId ventana, WId sobre = 0);
// The windows the window manager holds, in their stacking order, bottom first (empty when not X11).
QList<quint32> pilaVentanas();

// The window manager's changes as they come (no polling): 'cambio' runs after each change of the active
// window, of the windows the manager holds or of their order, and after each act of the operator that is
// heard (a later call replaces 'cambio'). False when there is nothing to hear (not X11).
bool vigilaGestor(std::function<void()> cambio);
// Hears too when that window takes the keyboard focus: 'cambio' runs.
void vigilaFoco(WId ventana);
// How many acts of the operator were heard since: a key or button pressed anywhere on the display (a
// title bar, the manager's keys, any program's window), a window activated through a taskbar or a pager.
quint64 actosAjenos();
