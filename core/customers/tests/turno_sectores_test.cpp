// The error log and the delivery sectors.
#include "customers/sectores.h"
#include "customers/turno.h"
#include "platform/clock.h"
#include "shared/dictionary.h"
#include "support/fixture.h"

// The clock is fixed so the entry's first line is known: 5 March 2026 at 14:07:31 prints as
// "05-03-26 14:07", with the seconds dropped. No turno.log exists yet, so this also checks that
// the first append creates it.
TEST(Turno, EntradaDeCincoLineasAgregadaYCreadaSiFalta) {
    RaizTemporal raiz;
    ajustes();
    Reloj::fija([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 31)); });
    AgregaTurno(61, "Disco lleno", "Al cargar la ventana DATOS DEL CLIENTE", 1);
    // A negative number shows how Str pads. 61 prints as "Error: 61", with a blank where a sign
    // would go, while -3 prints as "Error:-3".
    AgregaTurno(-3, "Raro", "X", 1);
    const QByteArray esperado = "05-03-26 14:07\r\nCPU: Ingrese su Nombre\r\nError: 61 - Disco lleno\r\n" +
                                (LeeDiccionario(242, 1) + " Al cargar la ventana DATOS DEL CLIENTE").toLatin1() +
                                "\r\n" + QByteArray(39, '-') + "\r\n";
    const QByteArray log = raiz.lee("c/kev/turno.log");
    EXPECT_TRUE(log.startsWith(esperado));
    EXPECT_TRUE(log.mid(esperado.size()).contains("\r\nError:-3 - Raro\r\n"));
    // Two entries of five lines each leave exactly ten CR LF pairs in the log.
    EXPECT_EQ(log.count("\r\n"), 10);
    const QString m = MensajeRegistraError(61, "Disco lleno", "LUGAR", 1);
    EXPECT_TRUE(m.startsWith(LeeDiccionario(184, 1) + "\r\n\r\n61 - Disco lleno\r\n")) << m.toStdString();
    EXPECT_TRUE(m.endsWith("LUGAR\r\n\r\n" + LeeDiccionario(250, 1)));
    EXPECT_EQ(MensajeAvisoDispositivo(1), LeeDiccionario(240, 1) + "\r\n\r\n" + LeeDiccionario(241, 1));
}

TEST(Sectores, AsignacionPorCalleYNumero) {
    // OrdenaSectores lowercases each entry. The avenue's entry comes first although its code 05 is
    // above 03, so the order is not by the leading code.
    const QStringList lista = OrdenaSectores({EntradaSector("03-CALLE NUEVA 400-499"), EntradaSector("04-CALLE NUEVA 500-599"),
                                              EntradaSector("05-AVENIDA SUR 1-900"), EntradaSector("09-SIN RANGO")});
    EXPECT_EQ(lista.first(), "05-avenida sur 1-900");
    struct Caso {
        const char *direccion, *sector;
    } casos[] = {
        {"Calle Nueva 450", "03-CALLE NUEVA 400-499"},
        {"calle nueva 550", "04-CALLE NUEVA 500-599"},
        {"Calle Nueva 1200", "00- "},  // "1" sorts before "4": compared as text
        {"Calle Nueva 400", "00- "},   // bounds excluded
        {"CALLE NUEVA", "00- "},       // no number
        {"C 45", "00- "},              // 4 characters or fewer
        {"AVENIDA SUR 35", "05-AVENIDA SUR 1-900"},
        {"SIN RANGO 5", "00- "},       // an entry without a range never matches
    };
    // A match is returned upper-cased, and no match gives "00- ". For "Calle Nueva 450", the
    // number lies strictly between 400 and 499, which puts it in sector 03.
    for (const Caso &c : casos) EXPECT_EQ(AsignaSector(c.direccion, lista), c.sector) << c.direccion;
    // Only the first ten entries holding the street part are compared.
    QStringList muchas;
    // The codes run "00" to "09" because the pattern prefixes a 0. The 11th and 12th entries hold
    // the same street but sit past the first ten, so "RUTA A 550" finds no sector.
    for (int i = 0; i < 10; ++i) muchas << QString("0%1-ruta a %2-%3").arg(i).arg(i * 10 + 100).arg(i * 10 + 109);
    muchas << "11-ruta a 500-599" << "12-ruta a 600-699";
    EXPECT_EQ(AsignaSector("RUTA A 105", muchas), "00-RUTA A 100-109");
    EXPECT_EQ(AsignaSector("RUTA A 550", muchas), "00- ");
}

// The first field of kevw.ini's second line switches the list on, even with text after a comma.
// Also, ctrltf.dat values of 2 or 1,5 turn the mode on, as does an empresa.txt name when ctrltf
// holds 3.
TEST(Sectores, InterruptoresYListaDeLaCarga) {
    struct Caso {
        const char *linea2, *ctrltf, *empresa;
        bool lista, modo;
    } casos[] = {
        {"0", nullptr, nullptr, false, false},
        {"1,x", "2", nullptr, true, true},
        {"1", "3", nullptr, true, false},
        {"1", "1,5", nullptr, true, true},
        {"0", "3", "Pizzeria Morvan", false, true},
    };
    for (const Caso &c : casos) {
        RaizTemporal raiz;
        raiz.escribe("c/kevw.ini", QByteArray("C:\\Kev\r\n") + c.linea2 + "\r\n1\r\n1\r\n");
        // The blank line is dropped and trailing blanks are trimmed. Entries keep the file's
        // order, 03 before 01, and are lowercased.
        raiz.escribe("c/kev/sect2.dat", "03-CALLE NUEVA 400-499   \r\n\r\n01-ZETA 1-9\r\n");
        if (c.ctrltf) raiz.escribe("c/kev/ctrltf.dat", QByteArray(c.ctrltf) + "\r\n");
        if (c.empresa) raiz.escribe("c/kev/empresa.txt", QByteArray(c.empresa) + "\r\n");
        ajustes();
        const ConfiguracionSectores s = CargaSectores();
        EXPECT_EQ(s.listaSectores, c.lista) << c.linea2;
        EXPECT_EQ(s.modo(), c.modo) << c.linea2;
        if (c.lista) EXPECT_EQ(s.lista, (QStringList{"03-calle nueva 400-499", "01-zeta 1-9"}));
        else EXPECT_TRUE(s.lista.isEmpty());
    }
    RaizTemporal raiz;
    raiz.escribe("c/kevw.ini", "C:\\Kev\r\n1\r\n1\r\n1\r\n");
    ajustes();
    EXPECT_TRUE(CargaSectores().lista.isEmpty()); // no sect2.dat: empty, no error
}

TEST(Sectores, ChequeoYRegistroDeEleccionManual) {
    // 0 means the pair is accepted. The unassigned sector "00- " gives 1436, an address with no
    // number gives 1435, and a sector without the "NN-" form is not checked.
    EXPECT_EQ(ChequeaSector("03-CALLE", "CALLE 1"), 0);
    EXPECT_EQ(ChequeaSector("00- ", "CALLE 1"), 1436);
    EXPECT_EQ(ChequeaSector("03-CALLE", "CALLE"), 1435);
    EXPECT_EQ(ChequeaSector("7 a mano", "CALLE 12"), 0);

    RaizTemporal raiz;
    ajustes();
    // Each record holds the cashier's first two letters, the address cut or padded to 20
    // characters, and the sector. "Calle Nueva 450 depto 3 B" is cut to "Calle Nueva 450 dept",
    // and "Sur 1" gets 15 blanks of padding plus one separator. The header line and the 50 dashes
    // are written once, when the first call creates the file.
    RegistraAsignacion("Ingrese su Nombre", "Calle Nueva 450 depto 3 B", "03-calle nueva 400-499", 1);
    RegistraAsignacion("Ana", "Sur 1", "05-sur 1-9", 1);
    const QByteArray esperado = (LeeDiccionario(1434, 1).toLatin1() + "\r\n" + QByteArray(50, '-') + "\r\n") +
                                "In Calle Nueva 450 dept 03-calle nueva 400-499\r\n"
                                "An Sur 1                05-sur 1-9\r\n";
    EXPECT_EQ(raiz.lee("c/kev/asiglocl.dat"), esperado);
}
