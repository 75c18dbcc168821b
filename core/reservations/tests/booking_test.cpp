// The booking transaction: date checks, amount, questions, documents and the approval in both modes.
#include "support/rutas_prueba.h"
#include "datos_prueba.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "reservations/booking.h"
#include "shared/dictionary.h"

#include <QFile>

namespace {
// Dictionary text n in language 1, the language every expected string in these tests is built
// from.
QString T(int n) { return LeeDiccionario(n, 1); }

// Captions come from the dictionary and the customer card from fixed fields padded to 25. The
// first card field is the customer number. The expected documents and questions depend on these
// exact widths, mask "0.00" and symbol "$".
TextosReserva textos() {
    TextosReserva t;
    t.idioma = 1;
    t.capInicio = T(2963);
    t.capFin = T(2964);
    t.capCliente = T(1412);
    t.capImporte = T(2965);
    t.capSena = T(2966);
    t.capDireccion = T(303);
    t.capLocalidad = T(304);
    t.capTelefonos = T(306);
    t.nombreTipo = {T(2968), T(2969)};
    t.ficha = {"7",
               QString("JUAN PEREZ").leftJustified(25),
               QString("SAN MARTIN 120").leftJustified(25),
               QString("ROSARIO").leftJustified(25),
               QString("SANTA FE").leftJustified(25),
               QString("555-1234").leftJustified(25)};
    t.hoy = QString::fromUtf8("  Viernes, 15 de Marzo de 2024  ");
    t.mascaraImporte = "0.00";
    t.simboloMoneda = "$";
    return t;
}

// The seven boxes in order are start, end, customer, amount, deposit, note and room; ArmaReserva
// maps them to FechaIni, FechaFin, Cliente, Importe, Sena, Nota and HabMesa. Type 2, product 2,
// its list line and three days complete a booking that every check passes.
CamposReserva campos() {
    CamposReserva c;
    c.texto = {"20/03/24", "22/03/24", "7", "    240.00", "50", QString::fromUtf8("Cuna en la habitación"), "12"};
    c.tipo = 2;
    c.producto = 2;
    c.renglon = "   2 SUITE           80.00";
    c.cantDias = 3;
    return c;
}

// A reference file that cannot be opened reads as empty, which ArchivosDeReferencia stops on
// before comparing.
QByteArray golden(const QString &nombre) {
    QFile f(QString::fromUtf8(TARVELL_SOURCE_DIR) + "/core/reservations/tests/golden/" + nombre);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// The bytes the documents take in texto.
QByteArray bytesTexto(const QStringList &lineas) {
    // The lines go through grabaLineas and back, so the comparison covers the line endings and
    // encoding the written file really has.
    grabaLineas("texto", lineas);
    return leeArchivo("texto");
}
} // namespace

// The amount is the days times the price as the product line shows it, rounded to the mask, not
// the raw price. For example, 12.345 at "0.00" shows as 12.35, and 3 × 12.35 = 37.05 rather than
// 37.035.
TEST(Reserva, ImporteEsElPrecioMostradoPorLosDias) {
    RaizDatos raiz;
    struct Caso {
        float precio;
        const char *mascara;
        int dias;
        const char *importe; // as the amount box shows it, FormatoAncho(..., 10) without its blanks
    } casos[] = {
        {12.5f, "0", 3, "39"},         // the line shows 13
        {12.345f, "0.00", 3, "37.05"}, // the line shows 12.35
        {12.5f, "0.00", 3, "37.50"},
        {99.96f, "0.0", 7, "700.0"},   // the line shows 100.0
        {2.5f, "0", 1, "3"},
        {80, "0.00", 0, "0.00"},
        {1234567.0f, "0.00", 2, "2469134.00"}, // a price wider than the line's 8 columns is not cut
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.precio);
        // The amount is padded to 10 columns by FormatoAncho and compared without its blanks.
        EXPECT_EQ(FormatoAncho(ImporteReserva(c.dias, c.precio, c.mascara), c.mascara, 10).trimmed(), c.importe);
    }
}

TEST(Reserva, TablaDeControlesDeFechas) {
    RaizDatos raiz;
    // Today as yymmdd (15/03/24). Dates are compared in that form, so year 99 lies after 24.
    const float hoy = 240315;
    struct Caso {
        const char *inicio, *fin;
        int texto; // 0 passes
    } casos[] = {
        {"20/03/24", "22/03/24", 0},
        {"20/03/24", "20/03/24", 0},   // one day
        {"31/02/30", "31/02/30", 0},   // the day is not compared with its month
        {"15/03/24", "15/03/24", 0},   // today
        {"1/05/25", "02/05/25", 2974}, // seven characters
        {"01/05/25", "2/05/25", 2974},
        {"", "", 2974},
        {"15/13/30", "16/01/31", 2974}, // month 13
        {"00/06/30", "01/07/30", 2974}, // day 0
        {"32/06/30", "01/07/30", 2974},
        {"15/06/01", "16/06/01", 2974}, // year 01
        {"21/03/24", "20/03/24", 2972}, // end one day before start
        {"14/03/24", "20/04/24", 3000}, // start before today, end in the future
        {"15/03/99", "16/03/99", 0},    // 99 lies after 24
        {"15-03/24", "16x03.24", 0},    // characters 3 and 6 are not looked at
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + " " + c.fin);
        const Aviso a = ChequeaFechas(c.inicio, c.fin, hoy);
        EXPECT_EQ(a.texto, c.texto);
        // Every refusal in the table is a warning, whichever text it carries.
        if (c.texto) {
            EXPECT_EQ(a.gravedad, Gravedad::Advertencia);
        }
    }
    // Past dates pass where today is not compared (modify mode).
    EXPECT_FALSE(ChequeaFechas("14/03/20", "20/04/20", 0));

    CamposReserva c = campos();
    c.texto[5].clear();
    EXPECT_FALSE(ChequeaNueva(c, hoy)); // six of seven boxes are enough
    // With both the note and the room empty, the check gives text 2973 at the milder Aviso
    // severity instead of a warning.
    c.texto[6].clear();
    const Aviso faltan = ChequeaNueva(c, hoy);
    EXPECT_EQ(faltan.texto, 2973);
    EXPECT_EQ(faltan.gravedad, Gravedad::Aviso);
}

TEST(Reserva, FormaGuardada) {
    RaizDatos raiz;
    CamposReserva c = campos();
    c.texto[0] = " 5/04/24"; // a blank for the leading zero: stored as checked
    c.comprobante = true;
    // Dates turn from dd/mm/yy into yymmdd: "22/03/24" gives 24·10000 + 3·100 + 22 = 240322. The
    // start is stored as given, even though it falls after the end.
    const RegReserva r = ArmaReserva(c);
    EXPECT_FLOAT_EQ(r.FechaIni, 240405);
    EXPECT_FLOAT_EQ(r.FechaFin, 240322);
    EXPECT_FLOAT_EQ(r.Cliente, 7);
    EXPECT_FLOAT_EQ(r.Importe, 240);
    EXPECT_FLOAT_EQ(r.Sena, 50);
    EXPECT_EQ(r.Tipo, 2);
    EXPECT_EQ(r.Producto, 2);
    EXPECT_EQ(r.Comprobante, 1);
    EXPECT_EQ(r.ReciboSena, 0);
    EXPECT_EQ(r.Nota, QString::fromUtf8("Cuna en la habitación").leftJustified(40));
    EXPECT_FLOAT_EQ(r.HabMesa, 12);
    c.texto[5] = QString(50, 'x');
    // The note is cut to its 40 characters, and shorter notes are padded with blanks.
    EXPECT_EQ(ArmaReserva(c).Nota, QString(40, 'x'));
    c.texto[0] = "15/03/05"; // a year below 10: five digits
    // Year 05 gives 5·10000 + 3·100 + 15 = 50315.
    EXPECT_FLOAT_EQ(ArmaReserva(c).FechaIni, 50315);
    // A typed value that a 4-byte field cannot hold is stored as 0, never as an infinite amount.
    for (int caja : {2, 3, 4, 6}) c.texto[caja] = "1e40";
    c.texto[4] = "-4E39";
    const RegReserva enorme = ArmaReserva(c);
    for (float v : {enorme.Cliente, enorme.Importe, enorme.Sena, enorme.HabMesa}) EXPECT_EQ(v, 0.0f);
    c.texto[3] = "3E38"; // still a 4-byte value
    // 3E38 is below the largest float, about 3.4E38, so it is kept.
    EXPECT_FLOAT_EQ(ArmaReserva(c).Importe, 3e38f);
}

TEST(Reserva, PreguntasDeAmbosModos) {
    RaizDatos raiz;
    const TextosReserva t = textos();
    // The question is the upper-cased title, a blank line, each caption with its box text, the
    // customer number with card fields 1 and 2, another blank line and text 24, joined with CRLF.
    // The amount keeps its leading blanks.
    const QString esperada = QStringList{Mayusculas(T(2971)),
                                         "",
                                         T(2963) + " 20/03/24",
                                         T(2964) + " 22/03/24",
                                         T(1412) + " 7 - " + t.ficha[1] + " " + t.ficha[2],
                                         T(2965) + "     240.00",
                                         T(2966) + " 50",
                                         "",
                                         T(24)}
                                 .join("\r\n");
    EXPECT_EQ(PreguntaNueva(campos(), t), esperada);
    EXPECT_TRUE(esperada.startsWith(QString::fromUtf8("CONFIRME LOS DATOS DE LA RESERVA\r\n\r\nFecha Inicio: 20/03/24")));

    std::array<QString, 7> antes = campos().texto, ahora = antes;
    ahora[1] = "23/03/24";
    ahora[5] = "cuna";
    // Only changed boxes appear, each as "before => after", between the header and text 1825.
    EXPECT_EQ(PreguntaCambios(antes, ahora, 1),
              T(3014) + " " + T(1784) + "\r\n\r\n22/03/24 => 23/03/24\r\n" + antes[5] + " => cuna\r\n\r\n" + T(1825));
    // Nothing changed: the first line, two empty lines and the last.
    EXPECT_EQ(PreguntaCambios(antes, antes, 1), T(3014) + " " + T(1784) + "\r\n\r\n\r\n" + T(1825));
}

TEST(Documentos, CentradoDelTitulo) {
    // Pairs of title length and blanks before it. A length of 49 or more gives no blanks, and 60
    // does not go negative.
    const std::pair<int, int> casos[] = {{21, 14}, {23, 14}, {22, 14}, {0, 25}, {48, 1}, {49, 0}, {50, 0}, {60, 0}};
    for (auto [largo, blancos] : casos) EXPECT_EQ(BlancosCentrado(largo), blancos) << largo;
}

TEST(Documentos, ArchivosDeReferencia) {
    RaizDatos raiz;
    const TextosReserva t = textos();
    struct Caso {
        const char *archivo;
        // Each flag pair picks which documents are written. The note flag empties box 5 when
        // false.
        bool comprobante, recibo, nota;
    } casos[] = {
        {"comprobante_con_nota.txt", true, false, true},
        {"comprobante_y_recibo_sin_nota.txt", true, true, false},
        {"recibo_con_nota.txt", false, true, true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.archivo);
        CamposReserva c = campos();
        c.comprobante = k.comprobante;
        c.recibo = k.recibo;
        if (!k.nota) c.texto[5].clear();
        const QByteArray esperado = golden(k.archivo);
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(bytesTexto(Documentos(c, t)), esperado);
    }
}

TEST(Documentos, LineasQueDependenDeLosDatos) {
    RaizDatos raiz;
    TextosReserva t = textos();
    CamposReserva c = campos();
    c.comprobante = c.recibo = true;
    // Without a note each document loses one line. Both documents together make 33 + 32 = 65
    // lines.
    EXPECT_EQ(Comprobante(c, t).size(), 34);
    EXPECT_EQ(ReciboSena(c, t).size(), 33);
    c.texto[5].clear();
    EXPECT_EQ(Comprobante(c, t).size(), 33);
    EXPECT_EQ(ReciboSena(c, t).size(), 32);
    EXPECT_EQ(Documentos(c, t).size(), 65);

    // A deposit of 0 writes no receipt even with its box ticked.
    c.comprobante = false;
    c.texto[4] = "0";
    // Both documents are off here: the voucher by its flag and the receipt by its zero deposit.
    EXPECT_TRUE(Documentos(c, t).isEmpty());
    c.texto[4] = "50";

    // No product line: the currency symbol alone, and the amount box's text as it stands.
    c.renglon.clear();
    c.texto[3].clear();
    QStringList v = Comprobante(c, t);
    // The price column holds only the symbol when no product line is selected.
    EXPECT_EQ(v[20], "     $");
    // The caption must be 18 characters for the next line to show that it is not padded to the
    // date width.
    ASSERT_EQ(T(2965).size(), 18); // not lengthened
    EXPECT_EQ(v[23], "     " + T(2965) + " $");
    EXPECT_EQ(v[15], "      " + T(2978) + " 3"); // CantDias with the place of its sign

    // Captions of 18 and 17 characters at the amount line; date captions always to 20.
    t.capImporte = QString(18, 'I');
    t.capSena = QString(17, 'S');
    t.capInicio = QString(19, 'F');
    v = Comprobante(c, t);
    EXPECT_EQ(v[23], "     " + QString(18, 'I') + " $");
    // The 17-character deposit caption is followed by four blanks and the amount right-aligned
    // with its symbol.
    EXPECT_EQ(v[25], "     " + QString(17, 'S') + "    " + "     50.00$");
    EXPECT_EQ(v[7], "     " + QString(19, 'F') + " 20/03/24");

    // A title of 60 characters stands right after the margin.
    t.nombreTipo[1] = QString(60 - T(2977).size() - 1, 'h');
    v = Comprobante(c, t);
    EXPECT_EQ(v[2], "     " + Mayusculas(T(2977)) + " " + QString(60 - T(2977).size() - 1, 'H'));
}

namespace {
// The steps of the approval answered by the test.
struct Pasos {
    PasosAprobacion p;
    QStringList preguntas, escritos;
    bool escrito = false, visorIniciado = false, visorArranca = true;
    QString respuesta = "SI";
    CamposReserva retomados;
    Pasos(const CamposReserva &r) : retomados(r) {
        // The approval rereads its fields through this callback, so retomados, not the typed
        // fields, is what gets stored and printed.
        p.retomaSeleccion = [this] { return retomados; };
        p.pregunta = [this](const QString &q, bool) {
            preguntas << q;
            return respuesta;
        };
        p.escribeTexto = [this](const QStringList &l) {
            escrito = true;
            escritos = l;
        };
        p.muestraListado = [this] {
            visorIniciado = true;
            return visorArranca;
        };
    }
};
} // namespace

TEST(Aprobacion, NuevaGuardaLoDeLaSeleccionYElProducto) {
    RaizDatos raiz;
    CamposReserva escrita = campos();
    // The typed amount 999 and the typed dates never reach the file. The stored slot holds the
    // reread 25/03 and 26/03 and 160.
    escrita.texto[3] = "999"; // a typed amount is replaced
    CamposReserva retomada = campos();
    retomada.texto[0] = "25/03/24";
    retomada.texto[1] = "26/03/24";
    retomada.texto[3] = "    160.00";
    retomada.comprobante = true;
    Pasos pasos(retomada);
    const ResultadoAprobacion r = ApruebaNueva(escrita, 240315, textos(), pasos.p);
    EXPECT_FALSE(r.aviso);
    ASSERT_TRUE(r.grabada);
    // In an empty book the new reservation takes slot 1.
    EXPECT_EQ(r.casilla.casilla, 1);
    ASSERT_EQ(pasos.preguntas.size(), 1);
    EXPECT_TRUE(pasos.preguntas[0].contains("25/03/24"));
    EXPECT_TRUE(pasos.visorIniciado);
    EXPECT_EQ(pasos.escritos, Documentos(retomada, textos()));
    const RegReserva guardada = LeeCasillas().at(0);
    EXPECT_FLOAT_EQ(guardada.FechaIni, 240325);
    EXPECT_FLOAT_EQ(guardada.Importe, 160);
}

TEST(Aprobacion, NuevaQueNoPasaNoEscribeNada) {
    struct Caso {
        const char *nombre;
        CamposReserva escrita, retomada;
        QString respuesta;
        int texto; // the message, 0 none
        bool preguntada;
    };
    CamposReserva sinDias = campos();
    sinDias.texto[0].clear();
    sinDias.texto[1].clear();
    CamposReserva pasada = campos();
    pasada.texto[0] = "10/03/24";
    CamposReserva vacia = campos();
    vacia.texto[2].clear();
    vacia.texto[3].clear();
    // Only the NO answer and the cancelled (empty) answer are asked a question. The others stop at
    // a check, either on the typed fields or on the reread ones.
    const Caso casos[] = {
        {"faltan datos", vacia, campos(), "SI", 2973, false},
        {"fecha pasada al escribir", pasada, campos(), "SI", 3000, false},
        {"ningun dia elegido en el calendario", campos(), sinDias, "SI", 2974, false},
        {"el calendario da una fecha pasada", campos(), pasada, "SI", 3000, false},
        {"respuesta NO", campos(), campos(), "NO", 0, true},
        {"pregunta cancelada", campos(), campos(), "", 0, true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        // A fresh data root per case, so each case starts from an empty reservas.dat.
        RaizDatos raiz;
        CamposReserva retomada = k.retomada;
        retomada.comprobante = true;
        Pasos pasos(retomada);
        pasos.respuesta = k.respuesta;
        const ResultadoAprobacion r = ApruebaNueva(k.escrita, 240315, textos(), pasos.p);
        EXPECT_FALSE(r.grabada);
        EXPECT_EQ(r.aviso.texto, k.texto);
        EXPECT_EQ(pasos.preguntas.size(), k.preguntada ? 1 : 0);
        EXPECT_FALSE(pasos.escrito);
        EXPECT_FALSE(pasos.visorIniciado);
        // reservas.dat stays at zero bytes: nothing, not even the slot count, is written when
        // approval fails.
        EXPECT_EQ(raiz.lee("c/kev/reservas.dat").size(), 0);
    }
}

TEST(Aprobacion, SinDocumentosTextoQuedaVacioYSinVisor) {
    RaizDatos raiz;
    CamposReserva c = campos();
    c.recibo = true;
    c.texto[4] = "0"; // the receipt box alone with no deposit writes nothing, yet is stored
    Pasos pasos(c);
    ASSERT_TRUE(ApruebaNueva(c, 240315, textos(), pasos.p).grabada);
    // The document step still runs with an empty list, yet the viewer is not started, and the
    // ticked receipt box is stored as 1.
    EXPECT_TRUE(pasos.escrito);
    EXPECT_TRUE(pasos.escritos.isEmpty());
    EXPECT_FALSE(pasos.visorIniciado);
    EXPECT_EQ(LeeCasillas().at(0).ReciboSena, 1);
}

TEST(Aprobacion, VisorQueNoArrancaNoPierdeLaReserva) {
    RaizDatos raiz;
    CamposReserva c = campos();
    c.comprobante = true;
    Pasos pasos(c);
    pasos.visorArranca = false;
    // The failed viewer turns into an error notice only after the record is stored, so the slot
    // count is already 1.
    const ResultadoAprobacion r = ApruebaNueva(c, 240315, textos(), pasos.p);
    EXPECT_TRUE(r.grabada);
    EXPECT_EQ(r.aviso.texto, TextoVisorNoIniciado);
    EXPECT_EQ(r.aviso.gravedad, Gravedad::Error);
    EXPECT_EQ(CantidadCasillas(), 1);
}

TEST(Aprobacion, CambiosSobreLaCasillaMostrada) {
    RaizDatos raiz;
    const RegReserva mostrada = reserva(240320, 240322, 7);
    grabaLibro(1, {mostrada});
    const std::array<QString, 7> antes = campos().texto;
    CamposReserva c = campos();
    c.texto[1] = "23/03/24";
    c.comprobante = true;
    Pasos pasos(c);

    // Nothing shown since start-up: refused before any question; record 1 untouched.
    ResultadoAprobacion r = ApruebaCambios(c, antes, 0, RegReserva(), textos(), pasos.p);
    EXPECT_EQ(r.aviso.texto, 3013);
    EXPECT_EQ(r.aviso.gravedad, Gravedad::Advertencia);
    EXPECT_TRUE(pasos.preguntas.isEmpty());
    EXPECT_FLOAT_EQ(LeeCasillas().at(0).FechaFin, 240322);

    // A date out of order is refused; a past one is allowed.
    CamposReserva mal = c;
    mal.texto[1] = "19/03/24";
    EXPECT_EQ(ApruebaCambios(mal, antes, 1, mostrada, textos(), pasos.p).aviso.texto, 2972);
    // A seven-character end date fails the format check (2974) before any order check.
    mal.texto[1] = "19/3/24";
    EXPECT_EQ(ApruebaCambios(mal, antes, 1, mostrada, textos(), pasos.p).aviso.texto, 2974);

    pasos.respuesta = "NO";
    r = ApruebaCambios(c, antes, 1, mostrada, textos(), pasos.p);
    EXPECT_TRUE(r.declinada);
    EXPECT_FLOAT_EQ(LeeCasillas().at(0).FechaFin, 240322);

    pasos.respuesta = "SI";
    CamposReserva pasado = c;
    pasado.texto[0] = "01/01/20";
    pasado.texto[1] = "02/01/20";
    // Change mode passes 0 for today, so dates in 2020 pass the check and are stored.
    r = ApruebaCambios(pasado, antes, 1, mostrada, textos(), pasos.p);
    ASSERT_TRUE(r.grabada);
    EXPECT_FALSE(pasos.escrito); // no document, no viewer
    EXPECT_FLOAT_EQ(LeeCasillas().at(0).FechaIni, 200101);

    // The slot no longer holds what was shown.
    r = ApruebaCambios(c, antes, 1, mostrada, textos(), pasos.p);
    EXPECT_FALSE(r.grabada);
    EXPECT_EQ(r.aviso.texto, TextoReservaCambiada);
    EXPECT_FLOAT_EQ(LeeCasillas().at(0).FechaIni, 200101);
}

TEST(Aprobacion, CambioSinLineaDeProductoConservaElDeLaReserva) {
    RaizDatos raiz;
    RegReserva mostrada = reserva(240320, 240322, 7);
    mostrada.Producto = 41;
    grabaLibro(1, {mostrada});
    const std::array<QString, 7> antes = campos().texto;
    // Only the room changes; no product line is selected.
    CamposReserva c = campos();
    c.renglon.clear();
    c.producto = 0;
    c.texto[6] = "22";
    Pasos pasos(c);
    // Product 0 from an empty line leaves the stored product 41 in place, while the room changes
    // to 22.
    ASSERT_TRUE(ApruebaCambios(c, antes, 1, mostrada, textos(), pasos.p).grabada);
    const RegReserva guardada = LeeCasillas().at(0);
    EXPECT_EQ(guardada.Producto, 41);
    EXPECT_FLOAT_EQ(guardada.HabMesa, 22);

    // A selected line gives its product.
    c = campos();
    // guardada is passed as the shown record, so it matches the slot and the selected line's
    // product 2 replaces 41.
    ASSERT_TRUE(ApruebaCambios(c, antes, 1, guardada, textos(), pasos.p).grabada);
    EXPECT_EQ(LeeCasillas().at(0).Producto, 2);
}
