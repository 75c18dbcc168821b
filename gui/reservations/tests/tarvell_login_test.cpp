// The entry login at the end of the start-up: the window takes no command until the password is
// accepted; a wrong answer brings the same prompt back; an empty one ends the program.
#include "products/confrese.h"
#include "products/passwordstore.h"
#include "shared/dictionary.h"
#include "tarvell_fixture.h"

#include <map>

class Ingreso : public TarvellPrueba {
protected:
    QString preguntaIngreso() const { return LeeDiccionario(3027, 1) + "\r\n\r\n" + LeeDiccionario(1476, 1); }
    QByteArray archivoClaves() const { return raiz.lee("c/kev/cl4$.dat"); }
};

TEST_F(Ingreso, ClaveCorrectaAlTercerIntento) {
    respuestas = {"TARVX", "TARV", "TARVE"};
    VentanaTarvell &w = abre();
    ASSERT_EQ(w.PideClave, 0);
    w.arranca();
    ASSERT_EQ(preguntas.size(), 3u);
    for (const PreguntaVista &p : preguntas) {
        // The prompt simply comes back, the same each time.
        EXPECT_EQ(p.pregunta, preguntaIngreso());
        EXPECT_EQ(p.maximo, "5");
        EXPECT_TRUE(p.defecto.isEmpty());
        EXPECT_TRUE(p.opciones.oculta);
        EXPECT_FALSE(p.opciones.pare);
        EXPECT_FALSE(p.opciones.insignia.isNull());
        EXPECT_TRUE(p.opciones.llaveAnimada);
        // The window takes no command while the password is asked.
        EXPECT_FALSE(p.ventanaHabilitada);
    }
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.aceptaOrdenes());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(mensajes.empty());
    // Only the hash of the password is held.
    const QString tag = ventana<VentanaConfRese>().Command5->property("Tag").toString();
    EXPECT_TRUE(tag.startsWith("pbkdf2-sha256$"));
    EXPECT_EQ(tag, QString::fromLatin1(archivoClaves().split('\n').value(4).trimmed()));
}

TEST_F(Ingreso, NingunaOrdenAntesDeLaClave) {
    VentanaTarvell &w = abre();
    bool terminada = false;
    int probadas = 0;
    VentanaTarvell::pregunta = [&](const QString &, const QString &, const QString &, const OpcionesPregunta &) {
        if (probadas++ == 0) {
            // While the prompt is up: "&Fin" and "&Nueva Reserva" do nothing, a day cell stays as it is.
            try {
                w.Command2->click();
            } catch (const FinPrograma &) {
                terminada = true;
            }
            w.Text1[0]->setText("X");
            w.Command6->click();
            return QString("TARVE");
        }
        return QString();
    };
    w.arranca();
    EXPECT_FALSE(terminada);
    EXPECT_EQ(w.Text1[0]->text(), "X"); // "&Nueva Reserva" would have emptied it
    EXPECT_EQ(probadas, 1);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(Ingreso, CancelarTerminaSinEscribir) {
    VentanaTarvell &w = abre();
    const QByteArray antes = archivoClaves();
    ASSERT_FALSE(antes.isEmpty());
    auto contenidos = [this] {
        std::map<QString, QByteArray> r;
        for (const QString &n : QDir(raiz.host("c/kev")).entryList(QDir::Files))
            if (n != "norehor.txt") r[n] = raiz.lee("c/kev/" + n); // the activation creates it empty
        return r;
    };
    const auto archivos = contenidos();
    respuestas = {"TARVX", ""};
    try {
        w.arranca();
        FAIL() << "the program went on";
    } catch (const FinPrograma &f) {
        EXPECT_EQ(f.codigo, 0);
    }
    EXPECT_EQ(preguntas.size(), 2u);
    EXPECT_EQ(archivoClaves(), antes);
    EXPECT_TRUE(contenidos() == archivos);
}

TEST_F(Ingreso, MinusculasNoCoinciden) {
    // The prompt returns capitals; a stored password is compared exactly.
    VentanaTarvell &w = abre();
    respuestas = {"tarve", ""};
    EXPECT_THROW(w.arranca(), FinPrograma);
    EXPECT_EQ(preguntas.size(), 2u);
}

TEST_F(Ingreso, ArchivoDeClavesFaltanteEsErrorDeArranque) {
    VentanaTarvell &w = abre();
    QFile::remove(raiz.host("c/kev/cl4$.dat"));
    EXPECT_THROW(w.arranca(), FinPrograma);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].tipo, MensajeError);
    EXPECT_TRUE(mensajes[0].texto.contains("CL4$.DAT", Qt::CaseInsensitive)) << mensajes[0].texto.toStdString();
    EXPECT_TRUE(preguntas.empty());
}
