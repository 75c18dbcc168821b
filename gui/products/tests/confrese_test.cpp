// The configuration dialog: options, names of the reservation types, language change, the entry
// password turned off, the import launchers and the password change when a write fails.
#include "productos_support.h"
#include "products/confrese.h"
#include "shared/file_picker.h"
#include "shared/servicios.h"

#include <QFile>
#include <QRadioButton>

// Every test here starts with cl4$.dat copied from cl3$.dat and with the dialog's wait hook made a
// no-op.
class ConfiguracionVentana : public PruebaProductos {
protected:
    void SetUp() override {
        PruebaProductos::SetUp();
        raiz.entrega("cl3$.dat");
        QFile::copy(raiz.host("c/kev/cl3$.dat"), raiz.host("c/kev/cl4$.dat"));
        VentanaConfRese::espera = [](int) {};
    }
    void TearDown() override {
        VentanaConfRese::espera = {};
        PruebaProductos::TearDown();
    }
    QByteArray claves() const { return raiz.lee("c/kev/cl4$.dat"); }
};

TEST_F(ConfiguracionVentana, OpcionesLeidasYReparadas) {
    // Two floats, 1 and 2; the second is out of range, so the dialog shows it as 0 and writes 0
    // back.
    raiz.escribe("c/kev/cfgreser.dat", valores({1, 2}));
    // CRLF-separated names with the n-tilde in Latin-1, shown in the box as "Cabañas".
    raiz.escribe("c/kev/norehor.txt", "Parrilla\r\nCaba\xf1""as\r\n");
    VentanaConfRese &c = ventana<VentanaConfRese>();
    c.show();
    EXPECT_TRUE(c.Option1[1]->isChecked());
    EXPECT_TRUE(c.Option2[0]->isChecked());
    // Simply opening the dialog already wrote the repaired value back.
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({1, 0}));
    EXPECT_EQ(c.Text1[0]->text(), "Parrilla");
    EXPECT_EQ(c.Text1[1]->text(), QString::fromUtf8("Cabañas"));
    // Continuar drops a change: the next opening shows the stored options again.
    c.Option2[1]->setChecked(true);
    c.Command3->click();
    EXPECT_FALSE(c.isVisible());
    c.show();
    EXPECT_TRUE(c.Option2[0]->isChecked());
    c.hide();
}

TEST_F(ConfiguracionVentana, NombresDeLosTiposYSinCambioDeIdioma) {
    VentanaConfRese &c = ventana<VentanaConfRese>();
    c.show(); // norehor.txt of 10 bytes or less: the dictionary's names
    EXPECT_EQ(c.Text1[0]->text(), texto(2968));
    c.Text1[1]->clear();
    c.Command4->click();
    EXPECT_FALSE(c.isVisible());
    // With no language change, Tag stays empty and no message comes up.
    EXPECT_EQ(c.Tag, "");
    EXPECT_TRUE(mensajes.empty());
    // The emptied second box is written as an empty line after the first name.
    EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), (texto(2968) + "\r\n\r\n").toLatin1());
    // Saving also writes both options, 0 and 0 here.
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({0, 0}));
    c.show();
    c.Text1[0]->clear();
    c.Text1[1]->clear();
    c.Command4->click(); // both empty: the file stays
    EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), (texto(2968) + "\r\n\r\n").toLatin1());
}

TEST_F(ConfiguracionVentana, NombresMasLargosQueSuCajaSeMuestranYGrabanEnteros) {
    const QByteArray guardado = "Restaurante Central\r\nHotel y Caba\xf1""as del Lago\r\n";
    raiz.escribe("c/kev/norehor.txt", guardado);
    VentanaConfRese &c = ventana<VentanaConfRese>();
    c.show();
    // Names longer than the boxes' typing limit still load in full.
    EXPECT_EQ(c.Text1[0]->text(), "Restaurante Central");
    EXPECT_EQ(c.Text1[1]->text(), QString::fromUtf8("Hotel y Cabañas del Lago"));
    c.Command4->click(); // the names are written back whole
    EXPECT_FALSE(c.isVisible());
    // Untouched names go back byte for byte, the Latin-1 n-tilde included.
    EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), guardado);
    c.show();
    c.Text1[0]->setFocus();
    c.Text1[0]->selectAll();
    QTest::keyClicks(c.Text1[0], "Parrilla del Puerto");
    // Typing stops at twelve characters: "Parrilla del" is 12 long.
    EXPECT_EQ(c.Text1[0]->text(), "Parrilla del");
    c.Command3->click();
}

TEST_F(ConfiguracionVentana, CambioDeIdiomaTerminaConTodoEscrito) {
    // Stands in for the operator in every modal dialog: it sets language and names in the
    // configuration dialog and records the notice with its colour.
    fijaManejadorModal([this](QDialog *d) -> int {
        if (auto *m = qobject_cast<MensUsu *>(d)) {
            // Everything is on disk when the operator reads the notice.
            EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), "Bar\r\nSuites\r\n");
            EXPECT_EQ(raiz.lee("c/kev/idamostr.dat"), valores({2}));
            mensajes.push_back({m->mensaje(), fondo(m->Text1)});
            return 0;
        }
        if (auto *c = qobject_cast<VentanaConfRese *>(d)) {
            c->show();
            // Option1[1] is saved as 1 in cfgreser.dat and as 2 in idamostr.dat, as the checks in
            // the notice branch and at the end show.
            c->Option1[1]->setChecked(true);
            c->Text1[0]->setText("Bar");
            c->Text1[1]->setText("Suites");
            c->Command4->click();
            return 0;
        }
        return d->exec();
    });
    // The language change makes EditaConfiguracion return "cambio" and set help topic 18.
    EXPECT_EQ(EditaConfiguracion(), "cambio");
    EXPECT_EQ(ajustes().TemaAyuda, "18");
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, texto(1926));
    EXPECT_EQ(mensajes[0].color, Amarillo);
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({1, 0}));
}

TEST_F(ConfiguracionVentana, QuitarLaClavePideLaActual) {
    VentanaConfRese &c = ventana<VentanaConfRese>();
    c.show();
    {
        // Cancelled: nothing written, the dialog stays.
        Operador o({""});
        // Option2[1] turns the entry password off, and saving that first asks for the current
        // password.
        c.Option2[1]->setChecked(true);
        c.Command4->click();
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(o.preguntas, QStringList{texto(3027)});
        // An empty read here means nothing was written to either file.
        EXPECT_EQ(raiz.lee("c/kev/norehor.txt"), "");
        EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), "");
    }
    // The first prompt asks with text 3027; after "TAR" the next one asks with 55, after "TARVX"
    // with 56, and "TARVE" is accepted.
    Operador o({"TAR", "TARVX", "TARVE"});
    c.Command4->click();
    EXPECT_EQ(o.preguntas, (QStringList{texto(3027), texto(55), texto(56)}));
    EXPECT_FALSE(c.isVisible());
    // The second option is now 1, so the entry password is off.
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({0, 1}));
    // Turning it on again asks nothing.
    c.show();
    EXPECT_TRUE(c.Option2[1]->isChecked());
    c.Option2[0]->setChecked(true);
    c.Command4->click();
    EXPECT_EQ(raiz.lee("c/kev/cfgreser.dat"), valores({0, 0}));
}

TEST_F(ConfiguracionVentana, ImportacionSoloConSiYUnArchivo) {
    raiz.escribe("c/kev/menu.txt", "0001 PIZZA\r\n");
    int elegidos = 0;
    // Answers the file picker with MENU.TXT and then cancels; the counter shows how many times the
    // picker opened.
    fijaManejadorModal([&](QDialog *d) -> int {
        if (auto *s = qobject_cast<SelArchivo *>(d)) {
            ++elegidos;
            EXPECT_EQ(s->Label1->text(), texto(161));
            EXPECT_EQ(s->largoMaximo(), 25);
            s->Text1->setText("MENU.TXT");
            s->cancela();
            return 0;
        }
        return d->exec();
    });
    VentanaConfRese &c = ventana<VentanaConfRese>();
    // Both "N" and an empty answer to the import question stop before the picker.
    for (const char *respuesta : {"N", ""}) {
        Operador o({respuesta});
        c.Command1->click();
        EXPECT_EQ(o.preguntas, QStringList{texto(418) + "\n\n" + texto(58)});
    }
    EXPECT_EQ(elegidos, 0);
    // Answered with text 990, the second launcher opens the picker once.
    Operador o({texto(990)});
    c.Command2->click();
    EXPECT_EQ(o.preguntas, QStringList{texto(159) + "\n\n" + texto(160)});
    EXPECT_EQ(elegidos, 1); // "Anula": nothing more
}

// A failing write at each step of the password change: a red message, never a crash; when line 5
// was written, the operator is told that the password changed and the new one is the one in force.
TEST_F(ConfiguracionVentana, CambioDeClaveConEscriturasQueFallan) {
    // Each case breaks the files in one way before the change; cambiada says whether the fifth
    // line was written before the write that fails.
    struct Caso {
        const char *nombre;
        std::function<void(RaizTemporal &)> prepara;
        bool cambiada;
    };
    const Caso casos[] = {
        {"CL4$.DAT falta", [](RaizTemporal &r) { QFile::remove(r.host("c/kev/cl4$.dat")); }, false},
        {"CL4$.DAT corto", [](RaizTemporal &r) { r.escribe("c/kev/cl4$.dat", r.lee("c/kev/cl4$.dat").left(20)); }, false},
        {"num.dat es carpeta", [](RaizTemporal &r) { QDir(r.host("c/kev")).mkdir("num.dat"); }, true},
        {"carpeta de solo lectura",
         [](RaizTemporal &r) { QFile::setPermissions(r.host("c/kev"), QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
         false},
    };
    // Each case starts with fresh windows, no messages, a new copy of the password file and no
    // num.dat folder.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        Ventanas::descartaTodas();
        mensajes.clear();
        raiz.entrega("cl3$.dat");
        QFile::remove(raiz.host("c/kev/cl4$.dat"));
        QFile::copy(raiz.host("c/kev/cl3$.dat"), raiz.host("c/kev/cl4$.dat"));
        QDir(raiz.host("c/kev/num.dat")).removeRecursively();
        VentanaConfRese &c = ventana<VentanaConfRese>();
        const QByteArray antes = claves();
        k.prepara(raiz);
        // The file as it stands once broken; it is compared at the end when the change did not go
        // through.
        const QByteArray preparado = claves();
        {
            // Without the file-override capabilities, even root is stopped by the read-only
            // folder, so that case fails here too.
            SinPrivilegiosDeArchivo sin;
            Operador o({"TARVE", "NUEVA", "NUEVA", "X"});
            c.Command5->click();
            // The three password prompts are the same in every case; a fourth prompt comes only
            // when the fifth line was written.
            EXPECT_EQ(o.preguntas.mid(0, 3), (QStringList{texto(3027), " " + texto(473), texto(465)}));
            EXPECT_EQ(o.preguntas.mid(3), k.cambiada ? QStringList{texto(736)} : QStringList{});
        }
        // Gives write permission back before the checks, so later cases and cleanup can change the
        // folder.
        QFile::setPermissions(raiz.host("c/kev"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].color, Rojo);
        // The red message starts with text 184 and names the step CambiaClave.
        EXPECT_TRUE(mensajes[0].texto.startsWith(texto(184))) << mensajes[0].texto.toStdString();
        EXPECT_TRUE(mensajes[0].texto.contains("CambiaClave"));
        EXPECT_EQ(c.claveCorrecta("NUEVA"), k.cambiada);
        EXPECT_EQ(c.claveCorrecta("TARVE"), !k.cambiada);
        if (k.cambiada) {
            const QList<QByteArray> a = antes.split('\n'), d = claves().split('\n');
            ASSERT_EQ(a.size(), d.size());
            for (int i = 0; i < a.size(); ++i)
                if (i != 4) {
                    EXPECT_EQ(a[i], d[i]) << i;
                }
            EXPECT_NE(a[4], d[4]);
            // The Tag holds the line without its CR, while the file line split on LF still ends in
            // CR.
            EXPECT_EQ(c.Command5->property("Tag").toString().toLatin1() + "\r", d[4]);
        } else {
            EXPECT_EQ(claves(), preparado);
        }
        // The dialog goes on: a further change works once the fault is gone.
        EXPECT_TRUE(c.Command5->isEnabled());
    }
}
