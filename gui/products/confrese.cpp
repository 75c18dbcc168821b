#include "confrese.h"

#include "base/geometry.h"
#include "comunes.h"
#include "platform/clock.h"
#include "products/configuracion.h"
#include "shared/dialogs.h"
#include "shared/file_picker.h"
#include "shared/servicios.h"
#include "shared/settings.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }


// The prompt dialog as the password store asks its questions.
QString preguntaClave(const QString &q, const OpcionesClave &o) {
    OpcionesPregunta p;
    p.alerta = o.alerta;
    p.oculta = o.oculta;
    p.pare = o.pare && !o.aviso;
    if (o.aviso) p.insignia = insigniaCaraSonriente();
    return Pregunta(q, o.maximo, QString(), p);
}

OpcionesClave opcionesAviso() {
    OpcionesClave o;
    o.maximo = "1";
    o.alerta = false;
    o.oculta = false;
    o.pare = false;
    o.aviso = true;
    return o;
}
} // namespace

VentanaConfRese::VentanaConfRese() {
    setObjectName("ConfRese");
    setWindowTitle(QString::fromUtf8("Opciones de Configuración"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 9.75));
    ponTwips(this, 0, 0, 5280, 5370);
    Command1 = botonComando(this, "Command1", "Importar el Menu desde un archivo ASCII", 120, 240, 2295, 1215, true);
    Command2 = botonComando(this, "Command2", "Importar los Clientes desde un archivo ASCII", 120, 1680, 2295, 1215, true);
    Command5 = botonComando(this, "Command5", "Cambiar Palabra Clave", 120, 3120, 2295, 1215, true);
    const QFont negrita = fuenteSistema("MS Sans Serif", 9.75, true);
    Command4 = botonComando(this, "Command4", "&Aprueba", 1800, 4560, 1575, 615);
    Command3 = botonComando(this, "Command3", "&Continuar", 3480, 4560, 1575, 615);
    Command4->setFont(negrita);
    Command3->setFont(negrita);
    QGroupBox **marcos[3] = {&Frame1, &Frame2, &Frame3};
    const char *titulos[3] = {"Seleccionar Idioma:", "Clave de Ingreso?", "Nombre de Reservas"};
    for (int i = 0; i < 3; ++i) {
        *marcos[i] = new QGroupBox(titulos[i], this);
        (*marcos[i])->setObjectName(nombre("Frame", i + 1).remove('_'));
        ponTwips(*marcos[i], 2760, 120 + 1440 * i, 2295, 1335);
    }
    const char *idiomas[2] = {"Español", "English"}, *siNo[2] = {"Si", "No"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(idiomas[i]), Frame1);
        Option1[i]->setObjectName(nombre("Option1", i));
        Option2[i] = new QRadioButton(siNo[i], Frame2);
        Option2[i]->setObjectName(nombre("Option2", i));
        Text1[i] = new QLineEdit("Text1", Frame3);
        Text1[i]->setObjectName(nombre("Text1", i));
        limitaTecleo(Text1[i], 12);
        Text1[i]->installEventFilter(this);
        for (QWidget *w : {static_cast<QWidget *>(Option1[i]), static_cast<QWidget *>(Option2[i])}) {
            w->setFont(negrita);
            ponTwips(w, 240, 240 + 480 * i, 1815, 495);
        }
        Text1[i]->setFont(negrita);
        ponTwips(Text1[i], 120, 360 + 480 * i, 2055, 375);
    }
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { IniciaImportacion(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { IniciaImportacion(false); });
}

void VentanaConfRese::carga() {
    // 1 to 4: caption, scaled and centred, controls scaled (fonts keep their size), captions.
    setWindowTitle(texto(3020));
    const Escala e = Escala::actual();
    escalaVentana(this, e);
    for (QWidget *w : std::initializer_list<QWidget *>{Frame1, Frame2, Frame3, Option1[0], Option1[1], Option2[0],
                                                         Option2[1], Text1[0], Text1[1], Command1, Command2,
                                                         Command5, Command4, Command3})
        escalaControl(w, e);
    Frame1->setTitle(texto(3021));
    Frame2->setTitle(texto(3022));
    Frame3->setTitle(texto(3040));
    Option1[0]->setText(texto(3023));
    Option1[1]->setText(texto(3024));
    // Text 785 is the answer that a typed reply is compared with ("Y" in English): the caption is a word.
    Option2[0]->setText(texto(3330));
    Option2[1]->setText(texto(786));
    Text1[0]->setText(texto(2968));
    Text1[1]->setText(texto(2969));
    // The frame's one caption names both boxes: each is told by its type.
    for (int i = 0; i < 2; ++i)
        Text1[i]->setAccessibleName(textoPropio("Nombre del tipo de reserva %1", "Name of booking type %1").arg(i + 1));
    Command1->setText(texto(3025));
    Command2->setText(texto(3026));
    Command5->setText(texto(3028));
    Command4->setText(texto(1928));
    Command3->setText(texto(299));
    // CargaClaves. Only the stored hash of the entry password is held.
    claves_ = CargaClaves();
    Command5->setProperty("Tag", claves_.hash());
}

void VentanaConfRese::activa() {
    if (!cargada()) return;
    try {
        // 1, 2. The stored options, repaired.
        const Configuracion c = LeeConfiguracion();
        Option1[c.OpcionIdioma]->setChecked(true);
        IdiomaActual = c.OpcionIdioma;
        Option2[c.PideClave]->setChecked(true);
        PideClaveActual = c.PideClave;
        // 3, 4. The names of the types, when the file holds them.
        const QStringList nombres = LeeNombresTipos();
        for (int i = 0; i < 2 && i < nombres.size(); ++i) Text1[i]->setText(nombres[i]);
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "LeeConfiguracion", e);
    }
}

bool VentanaConfRese::claveCorrecta(const QString &respuesta) const { return claves_.verifica(respuesta); }

bool VentanaConfRese::confirmaClaveActual() {
    // As the first step of the password change: five characters that verify, any number of tries.
    const OpcionesClave o;
    QString q = texto(3027);
    for (;;) {
        const QString r = preguntaClave(q, o);
        if (espera) espera(1);
        else EsperaSegundos(1);
        if (r.isEmpty()) return false;
        if (claves_.verifica(r)) return true;
        q = texto(r.size() == LargoClave ? 56 : 55);
    }
}

void VentanaConfRese::Command4_Click() {
    Configuracion c;
    c.OpcionIdioma = Option1[0]->isChecked() ? 0 : 1;
    c.PideClave = Option2[0]->isChecked() ? 0 : 1;
    // Only who knows the password may stop it being asked.
    if (c.PideClave == 1 && PideClaveActual == 0 && !confirmaClaveActual()) return;
    bool cambio = false;
    try {
        // Every file is written before the dialog hides: a language change ends the program.
        cambio = GrabaConfiguracion(c, IdiomaActual, Text1[0]->text(), Text1[1]->text());
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "GrabaConfiguracion", e);
        return;
    }
    PideClaveActual = c.PideClave;
    if (cambio) {
        MuestraMensaje(texto(1926), MensajeAdvertencia);
        Tag = "cambio";
    }
    hide();
}

void VentanaConfRese::Command3_Click() { hide(); }

void VentanaConfRese::reject() {
    // The dialog has no cancel key.
}

void VentanaConfRese::closeEvent(QCloseEvent *e) {
    // The close box discards the dialog; the next touch creates it again (and reads the password file).
    e->accept();
    descartaVentana<VentanaConfRese>();
}

bool VentanaConfRese::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn)
        for (QLineEdit *t : Text1)
            if (o == t)
                QTimer::singleShot(0, t, [t] {
                    if (t->hasFocus()) t->selectAll();
                });
    return VentanaDialogo::eventFilter(o, e);
}

void VentanaConfRese::IniciaImportacion(bool menu) {
    // 1, 2.
    OpcionesPregunta o;
    o.alerta = true;
    const QString q = texto(menu ? 418 : 159) + "\r\n\r\n" + texto(menu ? 58 : 160);
    if (Pregunta(q, "1", texto(1074), o) != texto(990)) return;
    // 3, 4. An existing file, taken by a click.
    PedidoArchivo p;
    p.titulo = texto(161);
    p.nombreEditable = false;
    p.largoMaximo = 25;
    p.patron = "*";
    const ResultadoArchivo r = EligeArchivo(p);
    if (!r.aprobado() || r.nombre.isEmpty()) return;
    // 5.
    if (menu) ImportaMenu(r.ruta());
    else ImportaClientes(r.ruta());
}

void VentanaConfRese::Command5_Click() {
    if (claves_.danada()) {
        MuestraMensaje(texto(TextoClavesDanadas), MensajeError);
        return;
    }
    const QString antes = claves_.hash();
    const auto pausa = [] {
        if (espera) espera(1);
        else EsperaSegundos(1);
    };
    try {
        if (CambiaClave(claves_, preguntaClave, Idioma, pausa)) Command5->setProperty("Tag", claves_.hash());
    } catch (const ErrorSistema &e) {
        MuestraErrorPaso(*this, "CambiaClave", e);
        // Line 5 was written before the failure: the new password is the one in force.
        if (claves_.hash() != antes) {
            Command5->setProperty("Tag", claves_.hash());
            preguntaClave(texto(736), opcionesAviso());
        }
    }
}

QString EditaConfiguracion() {
    ajustes().TemaAyuda = "18";
    try {
        ventana<VentanaConfRese>();
    } catch (const ErrorSistema &e) {
        // The password file could not be loaded: the next opening tries again.
        descartaVentana<VentanaConfRese>();
        MuestraErrorPaso("ConfRese", ajustes().idiomaNumero(), "CargaClaves", e);
        return {};
    }
    ventana<VentanaConfRese>().muestraModal();
    return ventanaExiste<VentanaConfRese>() ? ventana<VentanaConfRese>().Tag : QString();
}
