// Pictures of the shared dialogs as they show, written to the folder named by TARVELL_CAPTURAS
// (skipped without it), to look at after a change of their layout.
#include "dialog_support.h"
#include "shared/author_box.h"
#include "shared/dialogs.h"
#include "shared/directory_picker.h"
#include "shared/file_picker.h"
#include "shared/prompt_dialog.h"
#include "shared/text_editor.h"
#include "base/aplicacion.h"
#include "shared/settings.h"

#include <QDir>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// Fixture that saves a PNG of each window as it shows. It skips the whole test when
// TARVELL_CAPTURAS is empty.
class Capturas : public PruebaDialogos {
protected:
    QString carpeta;
    void SetUp() override {
        carpeta = qEnvironmentVariable("TARVELL_CAPTURAS");
        // The skip comes before the base SetUp, so nothing is prepared when no folder is named.
        if (carpeta.isEmpty()) GTEST_SKIP() << "TARVELL_CAPTURAS names no folder";
        PruebaDialogos::SetUp();
        // registraMensajes is switched off for these tests, and the message calls below rely on
        // their windows showing.
        registraMensajes = false;
        QDir().mkpath(carpeta);
    }
    // The image is named after the capture and written into the chosen folder, replacing any
    // earlier file of that name.
    void captura(QWidget *w, const QString &nombre) { w->grab().save(carpeta + "/" + nombre + ".png"); }
};
} // namespace

TEST_F(Capturas, Dialogos) {
    alMostrarse([&](QWidget *w) {
        captura(w, "mensusu-aviso");
        // Hiding each window once it is captured ends its dialog, so the call that opened it
        // returns and the next one can run.
        w->hide();
    });
    MuestraMensaje("La reserva fue grabada.\r\nPuede imprimir el comprobante.");
    alMostrarse([&](QWidget *w) {
        captura(w, "mensusu-informacion");
        w->hide();
    });
    MuestraMensaje(texto(284), MensajeInformacion);

    alMostrarse([&](QWidget *w) {
        auto *v = qobject_cast<VentanaPregunta *>(w);
        // Typing before the capture puts the masked characters in the picture.
        QTest::keyClicks(v->Text2, "abc");
        captura(w, "calculadora-clave");
        w->hide();
    });
    OpcionesPregunta o;
    o.alerta = true;
    o.oculta = true;
    o.pare = true;
    Pregunta("Escriba la clave de acceso (5 caracteres):", " 5", "", o);
    alMostrarse([&](QWidget *w) {
        captura(w, "calculadora-pregunta");
        w->hide();
    });
    OpcionesPregunta cara;
    cara.insignia = insigniaCaraSonriente();
    Pregunta("¿Da de ALTA al telefono: 4555-1234?  [S/N]", " 1", "S", cara);

    alMostrarse([&](QWidget *w) {
        captura(w, "autor");
        w->hide();
    });
    MuestraAutor({nombreAutor() + " " + texto(507)});

    // Two .asc files and two folders give the file picker entries to list.
    raiz.escribe("c/kev/ventas.asc", "x");
    raiz.escribe("c/kev/clientes.asc", "x");
    QDir().mkpath(raiz.host("c/kev/copias"));
    QDir().mkpath(raiz.host("d"));
    alMostrarse([&](QWidget *w) {
        auto *s = qobject_cast<SelArchivo *>(w);
        QTest::keyClicks(s->Text1, "ventas");
        captura(w, "selarchivo");
        w->hide();
    });
    PedidoArchivo p;
    p.patron = "*.asc";
    p.modoDirectorio = true;
    EligeArchivo(p);

    alMostrarse([&](QWidget *w) {
        captura(w, "agenda2");
        w->hide();
    });
    EligeDirectorio("Elija el directorio de la copia de seguridad:");

    // The lines the editor picture will show.
    raiz.escribe("c/kev/rub_men2.dat", "Entradas\r\nPlatos principales\r\nPostres\r\nBebidas\r\n");
    alMostrarse([&](QWidget *w) {
        captura(w, "editor");
        w->hide();
    });
    EditaArchivo("rub_men2.dat", texto(154) + " rub_men2.dat");
}

// Qt's own dialogs as the Spanish program shows them: the print dialog, the page set-up and a question.
TEST_F(Capturas, DialogosDeQtEnCastellano) {
    // The Spanish Qt translations are switched on here, and language 2 is restored at the end of
    // the test.
    fijaIdiomaQt(1);
    QPrinter impresora;
    QPrintDialog imprimir(&impresora);
    QPageSetupDialog pagina(&impresora);
    QMessageBox pregunta(QMessageBox::Question, ajustes().TituloRozediz, texto(521), QMessageBox::Yes | QMessageBox::No);
    pregunta.setDefaultButton(QMessageBox::No);
    for (auto [w, nombre] : {std::pair<QWidget *, const char *>{&imprimir, "qt-imprimir"},
                             {&pagina, "qt-pagina"},
                             {&pregunta, "qt-pregunta"}}) {
        // Each Qt dialog is shown without running it modally, and processing events lets it lay
        // out and paint before grab.
        w->show();
        QApplication::processEvents();
        captura(w, nombre);
        w->hide();
    }
    fijaIdiomaQt(2);
}
