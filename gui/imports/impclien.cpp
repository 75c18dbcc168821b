#include "impclien.h"

#include "base/geometry.h"
#include "customers/avisos.h"
#include "platform/errors.h"
#include "customers/clientes.h"
#include "imports/importacion.h"
#include "products/product.h"
#include "shared/ajusta_fuente.h"
#include "shared/dialogs.h"
#include "shared/servicios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int TextoSaltados = 3250, TextoSaltadoUno = 3282; // %1 lines skipped; one line
constexpr int TextoNadaLegible = 3400;                      // nothing readable: nothing written
constexpr int TextoMitadSaltada = 3401;                     // more than half of the lines skipped
constexpr int TextoCuentas = 3402;                          // %1 to write, %2 skipped, %3 the highest number
constexpr int TextoIlegibles = 3403, TextoIlegibleUno = 3404; // %1 lines with unreadable characters
constexpr int TextoNoEsTexto = 3405;                          // the file holds NULs in no encoding's pattern
constexpr int TextoAlgunoSaltado = 3406; // some lines would be skipped or stored with "?"
constexpr int TextoAdivinados = 3408, TextoAdivinadoUno = 3409; // %1 lines read by a guess; the first ones as stored
constexpr int TextoSoloAdivinados = 3410; // some lines admit more than one reading
constexpr int TextoContinua = 160, TextoSi = 990, TextoNo = 1074;

void fondoVentana(QWidget *w, const QColor &c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The import step of both windows. The lines are prepared once; before anything is written, an
// import with no readable line is refused (a file that is no text too) and one that would skip a line
// holding something or store a "?" for a character of the file asks, both with the counts (the window
// stays open: the operator may place the columns again). A failure is logged and shown in red naming
// the file, and the window stays open; skipped lines are told in yellow after the write, then the
// window hides.
template <class P>
void importa(VentanaGrilla &v, const char *paso, int maximo, P &&prepara) {
    if (v.grilla().mapa().cantColumnas == 0) {
        // A file with no line or only empty ones can never be built into columns: say why nothing happens.
        if (!v.grilla().esTexto()) MuestraMensaje(v.texto(TextoNadaLegible) + "\r\n" + v.texto(TextoNoEsTexto), MensajeAdvertencia);
        else if (v.grilla().crudos().isEmpty()) MuestraMensaje(MensajeControl(v, {}, maximo), MensajeAdvertencia);
        else if (v.grilla().largoMaximo() == 0) MuestraMensaje(MensajeSoloFinesDeLinea(v), MensajeAdvertencia);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportacionPreparada plan = prepara(v.grilla().cortados(), v.grilla().mapa());
    QApplication::restoreOverrideCursor();
    const ResultadoImportacion &c = plan.cuenta;
    bool ilegiblesDichos = false;
    switch (ControlDe(c)) {
    case ControlImportacion::Rechaza:
        MuestraMensaje(MensajeControl(v, c, maximo), MensajeAdvertencia);
        return;
    case ControlImportacion::Pregunta: {
        OpcionesPregunta o;
        o.alerta = true;
        const QString q = MensajeControl(v, c, maximo) + "\r\n\r\n" + v.texto(TextoContinua);
        if (Pregunta(q, "1", v.texto(TextoNo), o) != v.texto(TextoSi)) return;
        ilegiblesDichos = true;
        break;
    }
    case ControlImportacion::Sigue: break;
    }
    ResultadoImportacion r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = EscribeImportacion(plan);
    } catch (const ErrorSistema &e) {
        QApplication::restoreOverrideCursor();
        RegistraError(e.numero(), e.descripcion(), v.objectName() + " - " + paso + " - " + e.detalle(), v.Idioma);
        return;
    }
    QApplication::restoreOverrideCursor();
    QStringList aviso{MensajeSaltados(v, r.saltados, maximo)};
    if (!ilegiblesDichos) aviso << MensajeIlegibles(v, r.ilegibles);
    aviso.removeAll(QString());
    if (!aviso.isEmpty()) MuestraMensaje(aviso.join("\r\n\r\n"), MensajeAdvertencia);
    v.hide();
}
} // namespace

QString MensajeSaltados(const Ventana &v, int saltados, int maximo) {
    if (saltados == 0) return {};
    return v.texto(saltados == 1 ? TextoSaltadoUno : TextoSaltados).arg(saltados).arg(maximo);
}

QString MensajeIlegibles(const Ventana &v, int ilegibles) {
    if (ilegibles == 0) return {};
    return v.texto(ilegibles == 1 ? TextoIlegibleUno : TextoIlegibles).arg(ilegibles);
}

QString MensajeControl(const Ventana &v, const ResultadoImportacion &c, int maximo) {
    const int causa = ControlDe(c) == ControlImportacion::Rechaza  ? TextoNadaLegible
                      : MasDeLaMitad(c)                            ? TextoMitadSaltada
                      : c.saltados == 0 && c.ilegibles == 0 && c.adivinados > 0 ? TextoSoloAdivinados
                                                                   : TextoAlgunoSaltado;
    QStringList t{v.texto(causa),
                  v.texto(TextoCuentas).arg(c.escritos).arg(c.saltados).arg(maximo), MensajeIlegibles(v, c.ilegibles)};
    // The lines read by a guess, and the first of them as they will be stored.
    if (c.adivinados > 0) {
        t << v.texto(c.adivinados == 1 ? TextoAdivinadoUno : TextoAdivinados).arg(c.adivinados);
        for (const QString &m : c.muestras) t << "   " + m;
    }
    t.removeAll(QString());
    return t.join("\r\n");
}

VentanaImpClien::VentanaImpClien() : VentanaGrilla("ImpClien", CantCajas) {
    fondoVentana(this, QColor(255, 192, 128));
    ponTamanoTwips(this, 11880, 5115);
    ponTwips(List1, 120, 120, 11730, 2730);
    for (int i = 0; i < CantSeparadores; ++i) ponTwips(Command12[i], 2835 - 240 * i, 4260, 120, 400);
    const char *disenio[CantCajas] = {"1- Codigo:", "2- Nombre Cliente", "3- Direccion:", "4- Localidad:",
                                      "5- Provincia:", "6- Telefonos:", "7- No. de CUIT:", "8- Cumpleaños:",
                                      "9- Sector:", "10- Respons. IVA", "11- Fecha de Alta:", "12-Observ/Cod.Barra:"};
    for (int i = 0; i < CantCajas; ++i) {
        Label1[i]->setText(disenio[i]);
        ponTwips(Label1[i], 3345 + 1425 * (i / 3), 3840 + 375 * (i % 3), 1395, 360);
        ponTwips(Label3[i], 585 + 900 * i, 3360, 870, 360);
    }
    ponTwips(Label2, 585, 3840, 2535, 1095);
    ponTwips(Command3D3, 9240, 3960, 1125, 405);
    ponTwips(Command3D5, 10440, 3960, 1125, 405);
    ponTwips(Command3D1, 9240, 4440, 1125, 405);
    ponTwips(Command3D2, 10440, 4440, 1125, 405);
    ponTwips(Command3D4, 10920, 240, 500, 495);
    Command3D4->raise();
    for (QPushButton *s : Command12) s->raise();
}

void VentanaImpClien::carga() {
    // Width and height by the screen's factors, each at most the screen's; the controls stay put.
    const Escala e = Escala::actual();
    const QSizeF s = Pantalla::twips();
    ponTamanoTwips(this, qMin<double>(float(11880 * e.fx), s.width()), qMin<double>(float(5115 * e.fy), s.height()));
    setWindowTitle(texto(2096));
    Label2->setText(texto(2097));
    for (int i = 0; i < CantCajas; ++i) {
        Label1[i]->setText(QString::number(i + 1) + "-" + texto(301 + i));
        ajustaFuenteAlAncho(Label1[i]);
    }
    Command3D3->setText(texto(2098));
    Command3D5->setText(texto(2099));
    nombraControles();
    Command3D1->setText(texto(1928));
    Command3D2->setText(texto(1929));
}

void VentanaImpClien::GrabaImportacion() { importa(*this, "GrabaImportacion", MaximoNumeroCliente, PreparaClientes); }

void VentanaImpClien::closeEvent(QCloseEvent *e) {
    e->accept();
    hide();
}

VentanaImpMenu::VentanaImpMenu() : VentanaGrilla("ImpMenu", 11) {
    fondoVentana(this, QColor(255, 192, 128));
    ponTamanoTwips(this, 11190, 5115);
    List1->setFont(fuenteSistema("Courier New", 8.25));
    ponTwips(List1, 120, 120, 10935, 3180);
    for (int i = 0; i < CantSeparadores; ++i) ponTwips(Command12[i], 2370 - 240 * i, 4260, 120, 400);
    const char *disenio[11] = {"1- Codigo",        "2- Nombre  Ticket:", "3- Nombre Factura:", "4- Rubro:",
                               "5- Comanda: [0-5]", "6- P.Venta Salon:",  "7- P.Mostrador",     "8- P.Venta Vereda",
                               "9- P.  Domicilio:", "10- % de IVA:",      "11-Código Barras"};
    for (int i = 0; i < 11; ++i) {
        Label1[i]->setText(disenio[i]);
        ponTwips(Label1[i], 2760 + 1440 * (i / 3), 3840 + 375 * (i % 3), 1410, 360);
    }
    for (int j = 0; j < CantCajas; ++j) ponTwips(Label3[j], 120 + 900 * j, 3360, 870, 360);
    ponTwips(Label2, 120, 3840, 2535, 1095);
    ponTwips(Command3D3, 8640, 4080, 1125, 405);
    ponTwips(Command3D5, 9840, 4080, 1125, 405);
    ponTwips(Command3D1, 8640, 4560, 1125, 405);
    ponTwips(Command3D2, 9840, 4560, 1125, 405);
    ponTwips(Command3D4, 10080, 240, 500, 495);
    Command3D4->raise();
    for (QPushButton *s : Command12) s->raise();
}

void VentanaImpMenu::carga() {
    // Design place and size; nothing is scaled.
    move(aPixeles(375), aPixeles(2085));
    setWindowTitle(texto(2148));
    Label2->setText(texto(2097));
    for (int i = 0; i < 11; ++i) {
        Label1[i]->setText(QString::number(i + 1) + "-" + texto(2130 + i));
        ajustaFuenteAlAncho(Label1[i]);
    }
    Command3D3->setText(texto(2098));
    Command3D5->setText(texto(2099));
    nombraControles();
    Command3D1->setText(texto(1928));
    Command3D2->setText(texto(1929));
}

void VentanaImpMenu::GrabaImportacion() { importa(*this, "GrabaMenu", MaximoProductos, PreparaMenu); }

void VentanaImpMenu::closeEvent(QCloseEvent *e) {
    // The close box discards the window with its grid.
    e->accept();
    descartaVentana<VentanaImpMenu>();
}

void ImportaClientes(const QString &ruta) {
    VentanaImpClien &v = ventana<VentanaImpClien>();
    v.Tag = ruta;
    v.muestraModal();
}

void ImportaMenu(const QString &ruta) {
    VentanaImpMenu &v = ventana<VentanaImpMenu>();
    v.Tag = ruta;
    v.muestraModal();
}
