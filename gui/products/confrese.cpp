#include "confrese.h"

#include "base/geometry.h"
#include "platform/clock.h"
#include "shared/dialogs.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QString nombre(const char *base, int i) { return QString("%1_%2").arg(base).arg(i); }

QPushButton *boton(QWidget *padre, const char *nombreBoton, const QString &caption, double l, double t, double w,
                   double h) {
    auto *b = new QPushButton(caption, padre);
    b->setObjectName(nombreBoton);
    ponTwips(b, l, t, w, h);
    return b;
}
} // namespace

VentanaConfRese::VentanaConfRese() {
    setObjectName("ConfRese");
    setWindowTitle(QString::fromUtf8("Opciones de Configuración"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fuenteSistema("MS Sans Serif", 9.75));
    ponTwips(this, 0, 0, 5280, 5370);
    const QString importa = "Importar el %1 desde un archivo ASCII";
    Command1 = boton(this, "Command1", importa.arg("Menu"), 120, 240, 2295, 1215);
    Command2 = boton(this, "Command2", importa.arg("Clientes"), 120, 1680, 2295, 1215);
    Command5 = boton(this, "Command5", "Cambiar Palabra Clave", 120, 3120, 2295, 1215);
    const QFont negrita = fuenteSistema("MS Sans Serif", 9.75, true);
    Command4 = boton(this, "Command4", "&Aprueba", 1800, 4560, 1575, 615);
    Command3 = boton(this, "Command3", "&Continuar", 3480, 4560, 1575, 615);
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
        Text1[i]->setMaxLength(12);
        for (QWidget *w : {static_cast<QWidget *>(Option1[i]), static_cast<QWidget *>(Option2[i])}) {
            w->setFont(negrita);
            ponTwips(w, 240, 240 + 480 * i, 1815, 495);
        }
        Text1[i]->setFont(negrita);
        ponTwips(Text1[i], 120, 360 + 480 * i, 2055, 375);
    }
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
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
    Option2[0]->setText(texto(785));
    Option2[1]->setText(texto(786));
    Text1[0]->setText(texto(2968));
    Text1[1]->setText(texto(2969));
    Command1->setText(texto(3025));
    Command2->setText(texto(3026));
    Command5->setText(texto(3028));
    Command4->setText(texto(1928));
    Command3->setText(texto(299));
    // CargaClaves. Only the stored hash of the entry password is held.
    claves_ = CargaClaves();
    Command5->setProperty("Tag", claves_.hash());
}

bool VentanaConfRese::claveCorrecta(const QString &respuesta) const { return claves_.verifica(respuesta); }

void VentanaConfRese::Command5_Click() {
    const PreguntaFn pregunta = [](const QString &q, const OpcionesClave &o) {
        OpcionesPregunta p;
        p.alerta = o.alerta;
        p.oculta = o.oculta;
        p.pare = o.pare && !o.aviso;
        if (o.aviso) p.insignia = insigniaCaraSonriente();
        return Pregunta(q, o.maximo, QString(), p);
    };
    const auto pausa = [] {
        if (espera) espera(1);
        else EsperaSegundos(1);
    };
    if (CambiaClave(claves_, pregunta, Idioma, pausa))
        Command5->setProperty("Tag", claves_.hash());
}
