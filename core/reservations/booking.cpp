/*
 * Turns the boxes of the booking form into checks, a stored RegReserva, confirmation questions and
 * printable documents. Dates are 8-character boxes read as a yymmdd number, so ChequeaFechas
 * compares them as numbers. ApruebaNueva and ApruebaCambios run in a fixed order: check the boxes,
 * ask through the pregunta callback, and go on only on the expected answer; a new booking then
 * builds and shows its documents before TomaCasilla saves it, a change is saved with GrabaCasilla.
 * Comprobante and ReciboSena share the pieces made by partes.
 */
#include "booking.h"

#include "calendar.h"
#include "platform/codec.h"
#include "platform/numbers.h"
#include "shared/dictionary.h"

#include <cmath>

namespace {
const char *FinLinea = "\r\n";

Aviso aviso(Gravedad g, int texto) {
    Aviso a;
    a.gravedad = g;
    a.texto = texto;
    return a;
}

// A date box taken apart (characters 3 and 6 are not looked at); 0 when it is refused.
float numeroFecha(const QString &caja, bool &ok) {
    ok = false;
    if (caja.size() != 8) return 0;
    // Day from the first two characters, month from the fourth and fifth, year from the last two:
    // 31/12/99 gives 991231. The day is not checked against the month, so 31/02/24 passes; a year
    // below 2 is refused.
    const double dia = Val(caja.mid(0, 2)), mes = Val(caja.mid(3, 2)), anio = Val(caja.mid(6, 2));
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || anio < 2) return 0;
    ok = true;
    return float(Val(Formato(anio, "00") + Formato(mes, "00") + Formato(dia, "00")));
}

// capL: lengthened to 20 when shorter than 20. capA: lengthened to 20 only when shorter than 18.
QString capL(const QString &c) { return c.size() < 20 ? c.leftJustified(20) : c; }
// capA: 17 characters become 20, while 18 or 19 stay as they are.
QString capA(const QString &c) { return c.size() < 18 ? c.leftJustified(20) : c; }
} // namespace

// The price as the mask displays it, read back from the formatted text, so amounts use the shown
// figure rather than the stored float.
float PrecioMostrado(float precio, const QString &mascara) { return float(Val(Formato(precio, mascara))); }

float ImporteReserva(int cantDias, float precio, const QString &mascara) {
    return float(cantDias) * PrecioMostrado(precio, mascara);
}

Aviso ChequeaFechas(const QString &inicio, const QString &fin, float hoy) {
    bool ok1 = false, ok2 = false;
    const float a = numeroFecha(inicio, ok1);
    if (!ok1) return aviso(Gravedad::Advertencia, 2974);
    const float b = numeroFecha(fin, ok2);
    if (!ok2) return aviso(Gravedad::Advertencia, 2974);
    if (b < a) return aviso(Gravedad::Advertencia, 2972);
    // A hoy of 0 turns off the past-date check, which ApruebaCambios relies on; otherwise either
    // date before today is refused.
    if (hoy > 0 && (a < hoy || b < hoy)) return aviso(Gravedad::Advertencia, 3000);
    return {};
}

Aviso ChequeaNueva(const CamposReserva &c, float hoy) {
    int llenas = 0;
    for (const QString &t : c.texto) llenas += t.isEmpty() ? 0 : 1;
    // Fewer than six of the seven boxes filled stops here, before the dates are looked at.
    if (llenas < 6) return aviso(Gravedad::Aviso, 2973);
    return ChequeaFechas(c.texto[0], c.texto[1], hoy);
}

RegReserva ArmaReserva(const CamposReserva &c) {
    RegReserva r;
    // The number the date checks passed (" 5/03/24" is 240305, not the 2403 that joining the
    // characters would give); a box the checks would refuse as it stands.
    bool ok = false;
    r.FechaIni = numeroFecha(c.texto[0], ok);
    if (!ok) r.FechaIni = FechaDeTexto(c.texto[0]);
    r.FechaFin = numeroFecha(c.texto[1], ok);
    if (!ok) r.FechaFin = FechaDeTexto(c.texto[1]);
    r.Cliente = Simple(Val(c.texto[2]));
    r.Importe = Simple(Val(c.texto[3]));
    r.Sena = Simple(Val(c.texto[4]));
    // Any tipo other than 1 is stored as 2.
    r.Tipo = c.tipo == 1 ? 1 : 2;
    r.Producto = qint16(c.producto);
    r.Comprobante = c.comprobante ? 1 : 0;
    r.ReciboSena = c.recibo ? 1 : 0;
    // The note is padded or cut to exactly 40 characters.
    r.Nota = c.texto[5].leftJustified(40, ' ', true);
    r.HabMesa = Simple(Val(c.texto[6]));
    return r;
}

QString PreguntaNueva(const CamposReserva &c, const TextosReserva &t) {
    const QStringList l = {
        Mayusculas(LeeDiccionario(2971, t.idioma)),
        QString(),
        t.capInicio + " " + c.texto[0],
        t.capFin + " " + c.texto[1],
        t.capCliente + " " + c.texto[2] + " - " + t.ficha[1] + " " + t.ficha[2],
        t.capImporte + " " + c.texto[3],
        t.capSena + " " + c.texto[4],
        QString(),
        LeeDiccionario(24, t.idioma),
    };
    return l.join(FinLinea);
}

QString PreguntaCambios(const std::array<QString, 7> &anteriores, const std::array<QString, 7> &ahora, int idioma) {
    QStringList l = {LeeDiccionario(3014, idioma) + " " + LeeDiccionario(1784, idioma), QString()};
    // Only boxes whose text changed are listed, each as old => new, in box order.
    for (size_t i = 0; i < 7; ++i)
        if (anteriores[i] != ahora[i]) l << anteriores[i] + " => " + ahora[i];
    l << QString() << LeeDiccionario(1825, idioma);
    return l.join(FinLinea);
}

int BlancosCentrado(int largo) {
    if (largo >= 50) return 0;
    // Worked: a title of 25 gives 12.5, rounded to 12; 27 gives 11.5, also rounded to 12.
    return int(std::nearbyint((50 - largo) / 2.0)); // the default rounding: halves to even
}

namespace {
struct Partes {
    QString M, D, dias, producto, sena, nota;
    bool conNota;
};
Partes partes(const CamposReserva &c, const TextosReserva &t) {
    Partes p;
    p.M = t.sangria;
    // The separator line: the indent followed by 55 dashes.
    p.D = t.sangria + QString(55, '-');
    p.dias = Str(c.cantDias);
    p.producto = c.renglon + t.simboloMoneda;
    // The deposit box is reformatted with the amount mask, right-aligned in 10, while the amount
    // line prints box 3 as typed.
    p.sena = FormatoAncho(Val(c.texto[4]), t.mascaraImporte, 10);
    p.conNota = !c.texto[5].isEmpty();
    // Built always but printed only when conNota is set.
    p.nota = p.M + LeeDiccionario(2984, t.idioma) + " " + c.texto[5];
    return p;
}
QString centrado(const QString &M, const QString &titulo) {
    return M + QString(BlancosCentrado(int(titulo.size())), ' ') + titulo;
}
} // namespace

QStringList Comprobante(const CamposReserva &c, const TextosReserva &t) {
    const Partes p = partes(c, t);
    const auto T = [&](int n) { return LeeDiccionario(n, t.idioma); };
    const QString titulo = Mayusculas(T(2977)) + " " + Mayusculas(t.nombreTipo[c.tipo == 1 ? 0 : 1]);
    QStringList l = {
        QString(),
        QString(),
        centrado(p.M, titulo),
        p.D,
        QString(),
        p.M + T(606) + " " + t.hoy,
        QString(),
        p.M + capL(t.capInicio) + c.texto[0],
        p.M + capL(t.capFin) + c.texto[1],
        QString(),
        QString(6, ' ') + t.capCliente + " " + c.texto[2] + " " + t.ficha[1],
        p.M + t.capDireccion + " " + t.ficha[2],
        p.M + t.capLocalidad + " " + t.ficha[3],
        p.M + t.capTelefonos + " " + t.ficha[5],
        p.D,
        p.M + " " + T(2978) + p.dias,
        QString(),
        p.M + T(2979),
        p.D,
        p.M + T(2983),
        p.M + p.producto,
        p.D,
        QString(),
        p.M + capA(t.capImporte) + " " + c.texto[3] + t.simboloMoneda,
        QString(),
        p.M + capA(t.capSena) + " " + p.sena + t.simboloMoneda,
        QString(),
    };
    // The note line only when the note box has text; the comprobante then ends with a separator
    // and 5 blank lines.
    if (p.conNota) l << p.nota;
    l << p.D;
    for (int i = 0; i < 5; ++i) l << QString();
    return l;
}

QStringList ReciboSena(const CamposReserva &c, const TextosReserva &t) {
    const Partes p = partes(c, t);
    const auto T = [&](int n) { return LeeDiccionario(n, t.idioma); };
    QStringList l = {
        centrado(p.M, T(1119)),
        p.D,
        QString(),
        p.M + T(606) + " " + t.hoy,
        QString(),
        p.M + T(1120) + " " + t.capCliente + " " + t.ficha[1],
        p.M + t.capDireccion + " " + t.ficha[2],
        p.M + t.capLocalidad + " " + t.ficha[3],
        p.M + t.capTelefonos + " " + t.ficha[5],
        QString(),
        p.M + T(2980) + " " + p.sena + t.simboloMoneda,
        p.M + T(2981),
        p.D,
        p.M + T(2983),
        p.M + p.producto,
        p.D,
        p.M + " " + T(2978) + p.dias,
        QString(),
        p.M + T(2982),
        QString(),
        p.M + capL(t.capInicio) + c.texto[0],
        p.M + capL(t.capFin) + c.texto[1],
    };
    if (p.conNota) l << p.nota;
    l << p.D;
    for (int i = 0; i < 4; ++i) l << QString();
    // Signature line and its caption; a separator and two blank lines end the receipt.
    l << QString(20, ' ') + T(1121) + QString(20, '.');
    l << QString(30, ' ') + T(1122);
    l << p.D << QString() << QString();
    return l;
}

QStringList Documentos(const CamposReserva &c, const TextosReserva &t) {
    QStringList l;
    if (c.comprobante) l += Comprobante(c, t);
    // The receipt only when asked for and the deposit reads as non-zero, so a deposit of 0.00
    // prints none even with recibo set.
    if (c.recibo && Val(c.texto[4]) != 0) l += ReciboSena(c, t);
    return l;
}

ResultadoAprobacion ApruebaNueva(const CamposReserva &campos, float hoy, const TextosReserva &t, PasosAprobacion &p) {
    ResultadoAprobacion r;
    // Steps 2 to 6 on the boxes as typed.
    if ((r.aviso = ChequeaNueva(campos, hoy))) return r;
    // 7. The calendar selection and the product give the dates and the amount; what will be stored is
    // checked again, so no booking is saved with an empty or unchecked date.
    const CamposReserva c = p.retomaSeleccion ? p.retomaSeleccion() : campos;
    if ((r.aviso = ChequeaFechas(c.texto[0], c.texto[1], hoy))) return r;
    // 8.
    const QString respuesta = p.pregunta ? p.pregunta(PreguntaNueva(c, t), false) : QString();
    // Any answer other than dictionary text 785 declines: nothing is written or saved.
    if (respuesta != LeeDiccionario(785, t.idioma)) {
        r.declinada = true;
        return r;
    }
    // 9 to 11: texto is emptied even when no document follows.
    const QStringList docs = Documentos(c, t);
    if (p.escribeTexto) p.escribeTexto(docs);
    bool visor = true;
    // visor stays true when there is nothing to show or no muestraListado callback, so no error
    // follows.
    if (!docs.isEmpty() && p.muestraListado) visor = p.muestraListado();
    // 12. The booking is saved whether or not the viewer started; the operator is told when it did not.
    r.casilla = TomaCasilla(ArmaReserva(c));
    r.grabada = true;
    // The booking is already saved, so this error comes with grabada true.
    if (!visor) r.aviso = aviso(Gravedad::Error, TextoVisorNoIniciado);
    return r;
}

ResultadoAprobacion ApruebaCambios(const CamposReserva &campos, const std::array<QString, 7> &anteriores,
                                   int reservaMostrada, const RegReserva &mostrada, const TextosReserva &t,
                                   PasosAprobacion &p) {
    ResultadoAprobacion r;
    // No slot shown since start-up: slot 0 would be record 1, the slot count.
    if (reservaMostrada < 1) {
        r.aviso = aviso(Gravedad::Advertencia, 3013);
        return r;
    }
    // The dates keep their format, range and order; a past date stays allowed.
    if ((r.aviso = ChequeaFechas(campos.texto[0], campos.texto[1], 0))) return r;
    const QString respuesta = p.pregunta ? p.pregunta(PreguntaCambios(anteriores, campos.texto, t.idioma), true) : QString();
    if (respuesta != LeeDiccionario(785, t.idioma)) {
        r.declinada = true;
        return r;
    }
    RegReserva reserva = ArmaReserva(campos);
    // With no product line selected the booking keeps its product (the slot holds what was shown).
    if (campos.renglon.isEmpty()) reserva.Producto = mostrada.Producto;
    // GrabaCasilla gets the slot, the record as shown and the new one; SinCasilla gives the same
    // warning as no slot shown, Cambiada its own.
    switch (GrabaCasilla(reservaMostrada, mostrada, reserva)) {
    case ResultadoGrabacion::Grabada:
        r.grabada = true;
        break;
    case ResultadoGrabacion::SinCasilla:
        r.aviso = aviso(Gravedad::Advertencia, 3013);
        break;
    case ResultadoGrabacion::Cambiada:
        r.aviso = aviso(Gravedad::Advertencia, TextoReservaCambiada);
        break;
    }
    return r;
}
