#include "tarvell.h"
#include "tarvell_internal.h"

#include "base/caption_literal.h"
#include "base/geometry.h"
#include "customers/datoscliente.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/recordfile.h"
#include "products/compinfo.h"
#include "products/configuracion.h"
#include "products/confrese.h"
#include "base/termina.h"
#include "reservations/startup.h"
#include "shared/ajusta_fuente.h"
#include "shared/company.h"
#include "shared/dictionary.h"
#include "shared/file_picker.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

#include <optional>

using namespace tarvell;

void VentanaTarvell::pausa(int segundos) {
    if (espera) espera(segundos);
    else EsperaSegundos(segundos);
}

void VentanaTarvell::muestraMensaje(const QString &texto, TipoMensaje tipo, const QString &boton) {
    if (mensaje) mensaje(texto, tipo, boton);
    else MuestraMensaje(texto, tipo, boton);
}

QString VentanaTarvell::pide(const QString &q, const QString &maximo, const QString &defecto,
                             const OpcionesPregunta &o) {
    return pregunta ? pregunta(q, maximo, defecto, o) : Pregunta(q, maximo, defecto, o);
}

bool VentanaTarvell::visible(const QWidget *w) { return !w->isHidden(); }

VentanaTarvell::VentanaTarvell() {
    setObjectName("Tarvell");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 8.25, true));
    ponColorFondo(this, 0x808000);
    setMouseTracking(true);
    ponTwips(this, 0, 0, 11880, 8625);
    creaControles();
    // Nothing of the window answers the operator until the start-up has decided on the login.
    setEnabled(false);
}

// ---- Start-up ----

template <class F> void VentanaTarvell::pasoArranque(const QString &archivo, F &&paso) {
    ArchivoActual = archivo;
    std::optional<EsperaBloqueo> espera; // a long wait is told to the operator, naming the file
    for (;;) {
        try {
            paso();
            return;
        } catch (const ErrorSistema &e) {
            if (e.numero() == ErrPermiso) {
                if (!espera) espera.emplace(e.detalle().isEmpty() ? archivo : e.detalle());
                espera->pausa(); // Pausa: then the same step again
                continue;
            }
            if (e.numero() == ErrDesborde) return; // the step that overflowed is skipped
            falloArranque(e.detalle().isEmpty() ? archivo : e.detalle());
        }
    }
}

void VentanaTarvell::falloArranque(const QString &archivo) {
    muestraMensaje(MensajeErrorArranque(archivo, Idioma, TituloRozediz), MensajeError);
    TerminaPrograma(1);
}

void VentanaTarvell::carga() {
    // 1. Screen factors.
    const Escala e = Escala::actual();
    FactorX = e.fx;
    FactorY = e.fy;
    // 3. The program-wide settings (the help window's load step runs at their first read).
    Ajustes &a = ajustes();
    // 5. The file picker lists data files until a caller asks for another pattern.
    ventana<SelArchivo>().File1->ponPattern("*.dat");
    // 4, 6. The dictionary must be there and whole; without it nothing can be said in any language.
    const EstadoDiccionario diccionario = examinaDiccionario();
    if (diccionario.tipo != EstadoDiccionario::Completo) {
        muestraMensaje(diccionario.tipo == EstadoDiccionario::Inaccesible ? MensajeDiccionarioInaccesible(diccionario)
                                                                          : MensajeDiccionarioFaltante(),
                       MensajeError, "&Continuar");
        TerminaPrograma(1);
    }
    // 7 to 9. Language, brand, caption, help.
    Idioma = a.idiomaNumero();
    TituloRozediz = a.TituloRozediz;
    TituloVentana = TituloRozediz + " - " + texto(2959) + " - " + texto(3006);
    setWindowTitle(TituloVentana);
    a.ExtAyuda = Idioma == 1 ? "rsv" : "rsi";
    a.TemaAyuda = "1";
    a.SiglaPrograma = "TL";
    // 10. Window size, centred vertically.
    {
        const QSizeF s = Pantalla::twips();
        const double ancho = qMin<double>(float(11880 * FactorX), s.width());
        const double alto = qMin<double>(float(8625 * FactorY), s.height());
        ponTwips(this, QRectF(0, (s.height() - alto) / 2, ancho, alto));
        move(0, aPixeles((s.height() - alto) / 2));
    }
    // 11.
    Sangria = QString(5, ' ');

    // 13, 14. The settings re-read; line 1 is the working directory.
    ArchivoActual = RutaKevwIni;
    const RelecturaAjustes r = ReleeAjustes();
    if (!r.ok) falloArranque(r.archivo.isEmpty() ? QString(RutaKevwIni) : r.archivo);
    DirTrabajo = r.DirTrabajo;

    // 15, 16. Layout, captions, calendar.
    pasoArranque("dicterus.dat", [this] { escalaYCaptions(); });
    pasoArranque("dicterus.dat", [this] { tablasCalendario(); });
    // 17. Company data and banner; it must come before the prices are formatted.
    pasoArranque("datos.dat", [this] {
        const DatosEmpresa &d = datosEmpresa();
        MascaraImporte = d.MascaraImporte;
        SimboloMoneda = d.SimboloMoneda;
        Label8->setText(texto(1291) + " " + d.LineasEmpresa.value(0) + "\n" + d.LineasEmpresa.value(1));
        ajustaFuenteAlTexto(Label8); // the banner keeps its design size: its font gives way
    });
    // 18, 19. Product file and lists.
    pasoArranque("menu.dat", [] { CreaArchivoMenu(); });
    pasoArranque("menu.dat", [this] { CargaRubros(); });
    // 20. Customer window, without its sector list.
    pasoArranque("clientes.d2", [] { ventana<VentanaDatosCliente>().Combo1->hide(); });
    // 21, 22.
    pasoArranque("dicterus.dat", [this] { llenaLeyenda(); });
    pasoArranque(ArchivoReservas, [this] { Cant_Reservas(); });
    // 23, 24. Password file and the ask-password flag.
    pasoArranque(ArchivoClavesInicial, [] { CopiaArchivoClaves(); });
    pasoArranque("cfgreser.dat", [this] { PideClave = LeePideClave(); });

    // The clock shows its design caption until the first tick.
    Timer1->start();
    Timer2->start();
}

void VentanaTarvell::arranca() {
    asegurarCarga();
    // 25. Shown; the activation step runs at the first showing.
    showMaximized();
    activa();
    // The window takes commands only when no password is asked, or once it has been accepted.
    habilita(PideClave != 0);
    // 26.
    pausa(1);
    // 27.
    if (PideClave == 0) {
        pasoArranque(ArchivoClaves, [this] { SolicitaClave(); });
        habilita(true);
    }
}

void VentanaTarvell::habilita(bool si) {
    habilitada_ = si;
    setEnabled(si);
}

void VentanaTarvell::SolicitaClave() {
    // 1. The configuration window's load step reads the password store.
    VentanaConfRese &conf = ventana<VentanaConfRese>();
    if (conf.clavesDanadas()) {
        // Damaged or replaced by hand: nobody could ever get in, so say so instead of asking.
        muestraMensaje(texto(TextoClavesDanadas), MensajeError);
        TerminaPrograma(0);
    }
    for (;;) {
        // 2, 3. Hidden typing, the key badge, no default answer.
        const QString q = texto(3027) + "\r\n\r\n" + texto(1476);
        OpcionesPregunta o;
        o.oculta = true;
        o.insignia = Image4->pixmap();
        o.llaveAnimada = true;
        QString respuesta = pide(q, "5", QString(), o);
        // 4.
        pausa(1);
        // 5 to 7.
        if (respuesta.isEmpty()) TerminaPrograma(0);
        const bool correcta = respuesta.size() == LargoClave && conf.claveCorrecta(respuesta);
        respuesta.fill(QChar(0));
        if (correcta) return;
    }
}

void VentanaTarvell::activa() {
    if (!cargada()) return;
    // No handling of its own: a directory that cannot be entered or a file held elsewhere leaves
    // things as they are until the next activation.
    try {
        Rutas::cambiaUnidad(DirTrabajo.left(2));
        Rutas::cambiaDirectorio(DirTrabajo);
    } catch (const ErrorSistema &) {
    }
    ajustes().ExtAyuda = Idioma == 1 ? "rsv" : "rsi";
    try {
        const QStringList nombres = LeeNombresTipos();
        for (int i = 0; i < 2 && i < nombres.size(); ++i) Option1[i]->setText(captionLiteral(nombres[i]));
        ajustaNombresTipos();
    } catch (const ErrorSistema &) {
    }
}

// Each type's name (up to 12 characters) within its option, which ends a blank before the next one;
// both in one size, the smaller.
void VentanaTarvell::ajustaNombresTipos() {
    for (QRadioButton *o : Option1) {
        // Each fit starts from the scaled design size: a short name set later is not left small.
        if (const QVariant f = o->property("fuenteEscalada"); f.isValid()) o->setFont(f.value<QFont>());
        else o->setProperty("fuenteEscalada", o->font());
        ajustaFuenteAlAncho(o);
    }
    const int menor = Option1[0]->font().pointSizeF() <= Option1[1]->font().pointSizeF() ? 0 : 1;
    Option1[1 - menor]->setFont(Option1[menor]->font());
}

void VentanaTarvell::escalaYCaptions() {
    escalaControles(this, FactorX, FactorY);
    // Widths follow the vertical factor and lefts the horizontal one: on a screen taller than 4:3 the
    // first reservation type would reach under the second's mark. It ends a blank before it.
    {
        QRadioButton *a = Option1[0];
        const int blanco = QFontMetrics(a->font()).horizontalAdvance(' ');
        const int ancho = std::min(a->width(), Option1[1]->x() - a->x() - blanco);
        const QRectF t = twips(a);
        ponTwips(a, t.left(), t.top(), ancho * TwipsPorPixel, t.height());
    }
    // One font for the 28 weekday heads: each head within its label, and with a blank after it within
    // the step to the next head, so that neighbouring heads never read as one word ("DomLun").
    QStringList cabezas, conBlanco;
    for (int d = 0; d < 7; ++d) {
        cabezas << texto(219 + d).left(3);
        conBlanco << cabezas.back() + " ";
    }
    int paso = Label3[1]->x() - Label3[0]->x();
    for (int d = 1; d < 6; ++d) paso = std::min(paso, Label3[d + 1]->x() - Label3[d]->x());
    const QRect area = Label3[0]->contentsRect();
    const double minimo = std::nextafter(5.0, 6.0);
    QFont fuente = fuenteQueCabe(Label3[0]->font(), conBlanco, paso, -1, minimo);
    fuente = fuenteQueCabe(fuente, cabezas, area.width(), -1, minimo);
    fuente = fuenteQueCabe(fuente, {cabezas[0]}, area.width(), area.height() + 2, minimo);
    for (int k = 0; k < 28; ++k) {
        Label3[k]->setText(cabezas[k % 7]);
        Label3[k]->setFont(fuente);
    }
    SSCheck1[0]->setText(texto(2975));
    SSCheck1[1]->setText(texto(2976));
    const std::pair<int, int> etiquetas[] = {{4, 2963}, {5, 2964}, {6, 1412}, {7, 2965}, {21, 2966}, {22, 3030}};
    for (auto [i, t] : etiquetas) Label1[i]->setText(texto(t));
    for (int i = 0; i < 12; ++i) Label1[8 + i]->setText(texto(301 + i));
    Command1->setText(texto(2962));
    Command2->setText(texto(2894));
    for (int i = 0; i < 4; ++i) {
        Command8[i]->setText(texto(2960));
        Command9[i]->setText(texto(2961));
    }
    Command4->setText(texto(2970));
    Command6->setText(texto(2990));
    Command16->setText(texto(3007));
    Command17->setText(texto(2182));
    Frame1->setTitle(texto(2967));
    Option1[0]->setText(texto(2968));
    Option1[1]->setText(texto(2969));
    ajustaNombresTipos(); // the dictionary's names stand when no names are configured
    // Screen readers name the picture buttons by their hover labels.
    for (auto [b, n] : AyudasBotones)
        if (b->text().isEmpty()) b->setAccessibleName(sinTeclaAcceso(texto(n)));
    // Controls that no label names on the screen.
    for (int i = 0; i < 2; ++i)
        List1[i]->setAccessibleName(textoPropio("Productos del tipo %1", "Products of type %1").arg(i + 1));
    Text1[5]->setAccessibleName(textoPropio("Nota de la reserva", "Booking note"));
    HScroll1->setAccessibleName(textoPropio("Recorrer las reservas", "Browse the bookings"));
    // The calendar: each month's "Todo" and "Unir" and each day cell read with the month's heading
    // ("Todo Marzo de 2024", "15 Marzo de 2024"); the cells and the patches back to this month read as
    // buttons.
    for (int i = 0; i < 4; ++i) {
        nombraJuntoA(Command8[i], Label1[i]);
        nombraJuntoA(Command9[i], Label1[i]);
    }
    for (int k = 0; k <= UltimaCelda; ++k) leeComoBoton(Label11[k], Label1[k / 42]);
    for (Etiqueta *l : Label2) {
        l->setAccessibleName(textoPropio("Volver al mes de hoy", "Back to this month"));
        leeComoBoton(l);
    }
    Command5[0]->setAccessibleName(textoPropio("Mes anterior", "Previous month"));
    Command5[1]->setAccessibleName(textoPropio("Mes siguiente", "Next month"));
}

void VentanaTarvell::tablasCalendario() {
    for (int d = 1; d <= 7; ++d) NombreDia[d] = texto(218 + d);
    for (int m = 1; m <= 12; ++m) NombreMes[m] = texto(206 + m);
    const int dias[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::copy(std::begin(dias), std::end(dias), DiasMes);

    const QDate hoy = Reloj::hoy();
    DiaCal = hoy.day();
    MesCal = hoy.month();
    AnioCal = hoy.year();
    DiaHoy = DiaCal;
    MesHoy = MesCal;
    AnioHoy = AnioCal;
    FechaHoyTexto = FechaGuiones(DiaCal, MesCal, AnioCal);
    NumeroDia = NumeroDiaFecha(DiaCal, MesCal, AnioCal);
    const int w = DiaSemanaDe(NumeroDia);
    Label7[0]->setText(FechaLarga(NombreDia[w], DiaCal, NombreMes[MesCal], AnioCal, Idioma));
    BorraSeleccion();
    CambiaMes(MesCal - 1);
    FechaHoy = FechaNumero(DiaHoy, MesHoy, AnioHoy);
    DiaCal = DiaHoy;
    MesCal = MesHoy;
    AnioCal = AnioHoy;
    DibujaMeses();
}

void VentanaTarvell::llenaLeyenda() {
    const std::pair<int, int> tabla[] = {{1, 2968},  {2, 2969},  {3, 595},   {4, 3012},  {5, 2984},
                                         {6, 596},   {21, 2376}, {22, 2377}, {23, 2378}, {24, 2379},
                                         {25, 2380}, {26, 2381}, {27, 2375}, {28, 3004}};
    for (auto [i, t] : tabla) Leyenda[i] = texto(t);
}

// ---- Hover help, clock ----

void VentanaTarvell::AyudaFlotante(QWidget *boton, const QString &caption) {
    if (!Timer2->isActive()) Timer2->start();
    Label4->show();
    Label4->raise();
    const QRectF b = twips(boton);
    const double arriba = b.top() - 1.1 * twips(Label4).height();
    Label4->setText(sinTeclaAcceso(caption));
    Label4->adjustSize();
    ponTwips(Label4, b.left(), arriba, Label4->width() * TwipsPorPixel, Label4->height() * TwipsPorPixel);
}

void VentanaTarvell::Command5_MouseMove(int i) {
    const QString tag = tagDe(Label1[i == 0 ? 0 : 3]);
    int mes = int(Val(tag.mid(0, 2))), anio = int(Val(tag.mid(3, 2)));
    if (i == 1) {
        if (++mes > 12) {
            mes = 1;
            ++anio;
        }
    } else if (--mes < 1) {
        mes = 12;
        --anio;
    }
    AyudaFlotante(Command5[i], Formato(mes, "00") + "/" + Formato(anio, "00"));
}

void VentanaTarvell::Label11_MouseMove(int i) {
    if (contandoDia_) return;
    ajustes().TemaAyuda = "7";
    if (!visible(Label11[i])) return;
    const float dia = FechaDeTexto(FechaCelda(i));
    contandoDia_ = true;
    struct Libera {
        bool &f;
        ~Libera() { f = false; }
    } libera{contandoDia_};
    AyudaFlotante(Label11[i], Label4->text());
    try {
        const CuentaDia c = CuentaReservasDia(dia);
        CantCasillas = c.casillas;
        Label4->setText(c.cantidad > 0 ? QString::number(c.cantidad) + " " + Leyenda[28] : QString(" "));
        Label4->adjustSize();
        const QRectF r = twips(Label4);
        ponTwips(Label4, r.left(), r.top(), Label4->width() * TwipsPorPixel, Label4->height() * TwipsPorPixel);
    } catch (const ErrorSistema &) {
        // A file that cannot be read leaves the label as it was.
    }
}

void VentanaTarvell::Label6_MouseMove() {
    if (Label6->text().contains('/')) return;
    AyudaFlotante(Label6, texto(1424));
}

void VentanaTarvell::Timer1_Timer() { Label7[1]->setText(Reloj::ahora().time().toString("hh:mm:ss")); }

void VentanaTarvell::Timer2_Timer() { Label4->hide(); }

void VentanaTarvell::mouseMoveEvent(QMouseEvent *e) {
    // Only the window's own surface (the rounded frames are drawn on it); a move over a control that
    // passed the event on is that control's.
    if (!childAt(e->position().toPoint())) Label4->hide();
    Ventana::mouseMoveEvent(e);
}

void VentanaTarvell::mousePressEvent(QMouseEvent *e) {
    if (!childAt(e->position().toPoint())) ajustes().TemaAyuda = "1";
    Ventana::mousePressEvent(e);
}

bool VentanaTarvell::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 7; ++i)
            if (o == Text1[i]) {
                if (e->type() == QEvent::FocusIn) {
                    // After the box's own handling, which would undo the selection.
                    QTimer::singleShot(0, this, [this, i] {
                        if (Text1[i]->hasFocus()) Text1_GotFocus(i);
                    });
                } else {
                    Text1_LostFocus(i);
                }
            }
    }
    return Ventana::eventFilter(o, e);
}

void VentanaTarvell::closeEvent(QCloseEvent *e) {
    // The close box ends the program as "&Fin" does.
    e->ignore();
    Command2_Click();
}

void VentanaTarvell::reject() {
    // Esc does not close the main window.
}
