#pragma once
// The main window Tarvell of the reservation program: its start-up, entry login and activation, the
// four-month calendar and day selection, the product lists, the browse bar and the hover help.
#include "base/window.h"
#include "controls.h"
#include "products/product.h"
#include "reservations/calendar.h"
#include "reservations/booking.h"
#include "reservations/dayselection.h"
#include "reservations/reservationbook.h"
#include "shared/dialogs.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QScrollBar;
class QTimer;

class VentanaTarvell : public Ventana {
    Q_OBJECT
public:
    VentanaTarvell();

    // Start-up steps up to the repair of the ask-password flag (the window's load step).
    void carga() override;
    // The end of the start-up: show the window, pause, and the entry login when it is asked for.
    void arranca();
    // Entry login: returns when the right password was typed; an empty answer ends the program.
    void SolicitaClave();
    // Whether the window takes commands (only once the entry password was accepted, or not asked).
    bool aceptaOrdenes() const { return habilitada_; }
    void activa() override;

    // The pauses of the start-up and the login (up to one second, the windows running), the message
    // window and the prompt dialog: the shared ones unless a test puts its own.
    // Set before the window is first used.
    static inline std::function<void(int)> espera;
    static inline std::function<void(const QString &, TipoMensaje, const QString &)> mensaje;
    static inline std::function<QString(const QString &, const QString &, const QString &, const OpcionesPregunta &)>
        pregunta;
    static void pausa(int segundos);
    static void muestraMensaje(const QString &texto, TipoMensaje tipo, const QString &boton = {});
    static QString pide(const QString &q, const QString &maximo, const QString &defecto, const OpcionesPregunta &o);
    // The directory picker of the backup (prompt, where it opens): the shared one unless a test puts its own.
    static inline std::function<QString(const QString &, const QString &)> directorio;

    // Controls, by the system's names.
    Etiqueta *Label8, *Label7[2], *Label5, *Label1[23], *Label3[28], *Label11[168], *Label2[2], *Label6, *Label4;
    Boton *Command1, *Command14, *Command3D1, *Command15, *Command7, *Command5[2], *Command8[4], *Command9[4],
        *Command10, *Command3, *Command4, *Command6, *Command13, *Command11, *Command12, *Command16, *Command17,
        *Command18, *Command19, *Command2;
    Forma *Shape1[3];
    QLineEdit *Text1[7], *Text2[12];
    QGroupBox *Frame1;
    QRadioButton *Option1[2];
    QCheckBox *SSCheck1[2];
    QLabel *Image4;
    QListWidget *List1[2], *List2;
    QScrollBar *HScroll1;
    QTimer *Timer1, *Timer2;

    // State of the window for the run.
    float FactorX = 1, FactorY = 1;
    QString TituloRozediz, TituloVentana, DirTrabajo, Sangria, MascaraImporte, SimboloMoneda, ArchivoActual;
    static constexpr int ColorNormal = 0xC0C000, ColorHoy = 0x80C0FF, ColorElegido = 0xFFC0C0;
    QString NombreDia[8], NombreMes[13], Leyenda[30];
    int DiasMes[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int DiaHoy = 0, MesHoy = 0, AnioHoy = 0;
    float FechaHoy = 0;
    QString FechaHoyTexto;
    int DiaCal = 1, MesCal = 1, AnioCal = 2000;
    double NumeroDia = 0;
    int PrimerMes = 1, PrimerAnio = 2000;
    int CantDias = 0;
    ColumnasCalendario Columnas{}; // the four months drawn
    SeleccionDias Seleccion;       // the day selection; the cells are painted from it
    int CantCasillas = 0, CantReservas = 0, ReservaMostrada = 0, PosicionCliente = 0;
    RegReserva Reserva; // the record buffer of reservas.dat
    int PideClave = 0;
    std::array<std::vector<LineaProducto>, 2> Productos; // the lines of List1(0) and List1(1)

    // Calendar (DibujaMeses and its neighbours).
    void DibujaMeses();
    void BorraSeleccion();
    void CambiaMes(int p);
    void DiaNaranja();
    int DiaDeCeldaMostrada(int celda) const; // the number in a cell's caption
    QString FechaCelda(int celda) const;
    // Paints the cells whose state changed; puts a taken range into the date boxes.
    void pintaCeldas();
    void ponRango(const RangoElegido &r);

    // Handlers.
    void Command5_Click(int i);
    void Command8_Click(int i);
    void Command9_Click(int i);
    void Command10_Click(); // takes the calendar selection
    void Label11_Click(int i);
    void Label2_Click(int i);
    void Label11_MouseMove(int i);
    void Label6_MouseMove();
    void Command5_MouseMove(int i);
    void AyudaFlotante(QWidget *boton, const QString &texto);
    std::vector<std::pair<QAbstractButton *, int>> AyudasBotones; // each button's hover text number
    void Timer1_Timer();
    void Timer2_Timer();
    void HScroll1_Change();
    void LeeReserva(int k);
    void Command13_Click();
    void Command6_Click(); // "&Nueva Reserva"
    void Command2_Click(); // "&Fin"
    void Command4_Click();  // "&Aprueba Operación"
    void Command17_Click(); // "&Editar"
    // Commands of the window: categories, product card, desk calculator, backup, configuration,
    // customer lookup, print dialog, author box.
    void Command1_Click();
    void Command14_Click();
    void Command15_Click();
    void Command18_Click();
    void Command19_Click();
    void Command3_Click();
    void Command3D1_Click();
    void Command7_Click();
    // The booking boxes and choices, and the captions and texts the questions and documents take.
    CamposReserva camposReserva() const;
    TextosReserva textosReserva() const;
    std::array<QString, 7> ValoresAnteriores; // Text1(0..6) when "&Editar" put the window in modify mode
    void Cant_Reservas();
    void CargaRubros();
    void Option1_Click();
    void List1_Click(int i);
    void Text1_Change(int i);
    void Text1_GotFocus(int i);
    void Text1_LostFocus(int i);
    void Text2_Change(int i);
    void SSCheck1_Click();
    // A program choice of a reservation type runs its click, as the operator's does.
    void EligeTipo(int i);
    // Whether a control's Visible property is on (it may be on while the window is not shown).
    static bool visible(const QWidget *w);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void creaControles();
    void escalaYCaptions();
    void ajustaNombresTipos();
    void tablasCalendario();
    void llenaLeyenda();
    template <class F> void pasoArranque(const QString &archivo, F &&paso);
    [[noreturn]] void falloArranque(const QString &archivo);
    void habilita(bool si);
    void muestraListo();
    bool habilitada_ = false;
    bool aprobando_ = false;
    std::array<int, UltimaCelda + 1> pintadas_ = [] {
        std::array<int, UltimaCelda + 1> a{};
        a.fill(-1);
        return a;
    }();
    bool contandoDia_ = false;
};
