/*
 * Runs the desk calculator as a state machine over the display string Readout, steered by
 * UltimaEntrada (the kind of the last key), CantOperandos and OperadorPendiente. Keys arrive
 * through Digito, PuntoDecimal, Caracter, OperadorTeclado or Operador. Each operator key writes
 * the current entry on the tape. Once two operands exist, it applies the pending operator and puts
 * the rounded result back into Readout. Memory and re-entry values are replayed as typed
 * characters through ReingresaTexto, so they follow the same entry rules as the keyboard.
 */
#include "calculadora.h"

#include "platform/codec.h"
#include "platform/numbers.h"

#include <cfloat>
#include <cmath>

double Redondea6(double x) {
    const double y = x * 1000000.0;
    if (!std::isfinite(y)) return x; // no decimals left to round at that size
    return std::floor(y + 0.5) / 1000000.0;
}

QString FormatoCinta(float x) {
    if (!std::isfinite(x)) return QStringLiteral("       Error ");
    QString mascara;
    // The mask loses decimals as the magnitude grows so the number fits the 12-character field:
    // 500 keeps six decimals, 5000 five, 50000 four. The negative bands are one digit narrower to
    // leave room for the sign.
    if (x >= -100 && x <= 999) mascara = "0.000000 ";
    else if ((x > 999 && x <= 9999) || (x >= -1000 && x < -100)) mascara = "0.00000\\ ";
    else if ((x > 9999 && x <= 99999) || (x >= -10000 && x < -1000)) mascara = "0.0000\\ ";
    else mascara = "0.000\\ ";
    return FormatoAncho(double(x), mascara, 12);
}

QString FormaGeneral(double x) {
    if (x == 0) return QStringLiteral("0");
    const QString g = QString::number(x, 'g', 15);
    const qsizetype e = g.indexOf(QLatin1String("e-"));
    if (e < 0) return Mayusculas(g);
    // A small magnitude is written out in decimals, with the same significant digits: as many
    // decimals as the exponent plus the mantissa's own.
    const qsizetype punto = g.indexOf('.');
    // Decimals needed are the exponent plus the mantissa's own: 1.5e-05 has the point at 1 and
    // "e-" at 3, so 1 + 5 = 6 decimals give "0.000015"; 5e-05 has no point and gives "0.00005".
    const int decimalesMantisa = punto < 0 || punto > e ? 0 : int(e - punto - 1);
    return QString::number(x, 'f', g.mid(e + 2).toInt() + decimalesMantisa);
}

namespace {
// The display narrowed to a 4-byte float, as the tape keeps it; a value beyond that range stays
// infinite so the tape says "Error".
float aFloat(double v) {
    if (std::fabs(v) > double(FLT_MAX)) return v < 0 ? -INFINITY : INFINITY;
    return float(v);
}
} // namespace

void MotorCalculadora::agrega(const QString &linea) { Cinta << linea; }

void MotorCalculadora::encabezaSiVacia() {
    // The heading goes on only before the first line of an empty tape.
    if (Cinta.isEmpty()) agrega(EncabezadoCinta);
}

void MotorCalculadora::Digito(int d) {
    // Any key other than a digit ends the previous number, so the next digit starts a fresh one
    // from "." alone.
    if (UltimaEntrada != "NUMS") {
        Readout = ".";
        HayPunto = false;
    }
    // Backspace may have removed the point, so it is put back before a digit is placed.
    if (!Readout.contains('.')) Readout += '.';
    const QString digito = QString::number(d);
    if (HayPunto) Readout += digito;
    else {
        const qsizetype p = Readout.indexOf('.');
        // Before the point, each digit is inserted ahead of it: typing 1 then 2 gives "1." then
        // "12.".
        Readout = Readout.left(p) + digito + Readout.mid(p);
    }
    // The reset above dropped the sign of a pending negative, so it is put back here.
    if (UltimaEntrada == "NEG") Readout.prepend('-');
    UltimaEntrada = "NUMS";
}

void MotorCalculadora::PuntoDecimal() {
    // A point typed as a number's first key starts it at "0.", or at "-0." after a minus sign.
    if (UltimaEntrada == "NEG") Readout = "-0.";
    else if (UltimaEntrada != "NUMS") Readout = "0.";
    HayPunto = true;
    UltimaEntrada = "NUMS";
}

void MotorCalculadora::BorraEntrada() {
    // Only the entry goes; the operands and the pending operator stay.
    Readout = "0.";
    HayPunto = false;
    UltimaEntrada = "CE";
}

void MotorCalculadora::Borra() {
    Readout = "0.";
    encabezaSiVacia();
    agrega("============");
    agrega("Clear");
    Operando1 = 0;
    Operando2 = 0;
    // A full clear: the entry and the pending operation go too, so the next number starts afresh.
    HayPunto = false;
    UltimaEntrada = "CE";
    CantOperandos = 0;
    OperadorPendiente.clear();
    // The window's callback runs only when one was set.
    if (alBorrar) alBorrar();
}

void MotorCalculadora::Operador(int i) {
    const QString o = Operadores[i];
    encabezaSiVacia();
    // Every operator key first logs the displayed value, narrowed to a float, with the operator
    // after it.
    agrega(FormatoCinta(aFloat(Val(Readout))) + o);
    // Only a key that follows digits counts a new operand, so repeated operator keys do not add
    // one.
    if (UltimaEntrada == "NUMS") ++CantOperandos;
    if (CantOperandos == 0) {
        // With no number yet, '-' makes the coming number negative instead of subtracting.
        if (o == "-" && UltimaEntrada != "NEG") {
            Readout.prepend('-');
            UltimaEntrada = "NEG";
        }
    } else if (CantOperandos == 1) {
        Operando1 = Val(Readout);
        // A '-' right after another operator, but not after '=', signs the next number.
        if (o == "-" && UltimaEntrada != "NUMS" && OperadorPendiente != "=") {
            Readout = "-";
            UltimaEntrada = "NEG";
        }
    } else {
        // Second operand: the pending operator is applied. With 7 + 5 then X, the display shows 12
        // and X becomes pending.
        Operando2 = Val(Readout);
        double r = Operando1;
        bool error = false;
        if (OperadorPendiente == "+") r = Operando1 + Operando2;
        else if (OperadorPendiente == "-") r = Operando1 - Operando2;
        else if (OperadorPendiente == "X") r = Operando1 * Operando2;
        else if (OperadorPendiente == "/") {
            if (Operando2 != 0) r = Operando1 / Operando2;
            else error = true;
        } else if (OperadorPendiente == "=") r = Operando2;
        // Overflow and not-a-number keep the last good value, as a division by zero does.
        if (!error && !std::isfinite(r)) error = true;
        // On error Operando1 keeps its earlier value, and the display shows that value.
        if (error) agrega("Error");
        else Operando1 = r;
        Readout = FormaGeneral(Redondea6(Operando1));
        if (o == "=") {
            Indicador = " =";
            agrega("============");
            agrega(FormatoCinta(aFloat(Val(Readout))));
            agrega(QString());
        }
        // The result counts as the first operand, so operations chain.
        CantOperandos = 1;
    }
    // When '-' became a sign, the earlier operator stays pending: 5 X - 3 = gives -15.
    if (UltimaEntrada != "NEG") {
        UltimaEntrada = "OPS";
        OperadorPendiente = o;
    }
}

void MotorCalculadora::ponMemoria(double valor) {
    Memoria = valor;
    // The caption holds the value with two decimals in 9 characters.
    CaptionMemoria = FormatoAncho(Memoria, "0.00", 9);
}

void MotorCalculadora::ponReingreso(double valor) { CaptionReingreso = FormatoAncho(valor, "0.00", 8); }

void MotorCalculadora::MemoriaSuma() { ponMemoria(Memoria + Val(Readout)); }
void MotorCalculadora::MemoriaResta() { ponMemoria(Memoria - Val(Readout)); }
void MotorCalculadora::MemoriaBorra() { ponMemoria(0); }

void MotorCalculadora::MemoriaRecupera() {
    // The caption is replayed, so only its two decimals are recalled; a zero memory recalls
    // nothing.
    if (Memoria != 0) ReingresaTexto(CaptionMemoria);
}

void MotorCalculadora::Reingresa() {
    if (Val(CaptionReingreso) != 0) ReingresaTexto(CaptionReingreso);
}

void MotorCalculadora::ReingresaTexto(const QString &texto) {
    BorraEntrada();
    // The character handler has no minus: a negative value starts as a negative number instead.
    if (Val(texto) < 0) UltimaEntrada = "NEG";
    // Characters that Caracter does not handle, such as the minus and blanks, are skipped.
    for (QChar c : texto) Caracter(c);
    if (UltimaEntrada == "NEG") UltimaEntrada = "CE"; // no digit came
}

bool MotorCalculadora::Caracter(QChar c) {
    // A comma counts as the decimal point.
    if (c >= '0' && c <= '9') Digito(c.unicode() - '0');
    else if (c == '.' || c == ',') PuntoDecimal();
    else if (c == 'c' || c == 'C') {
        Borra();
        Indicador = " C";
    } else if (c == 'e' || c == 'E') {
        BorraEntrada();
        Indicador = " E";
    } else return false;
    return true;
}

void MotorCalculadora::OperadorTeclado(QChar c) {
    switch (c.unicode()) {
    // Keys map to indexes of Operadores; '*' gives "X", and the keypad has no '='.
    case '+': Indicador = " +"; Operador(1); break;
    case '-': Indicador = " -"; Operador(3); break;
    case '*': Indicador = " *"; Operador(2); break;
    case '/': Indicador = " /"; Operador(0); break;
    default: break;
    }
}

void MotorCalculadora::Retroceso() {
    if (Readout.isEmpty()) return;
    if (Readout.endsWith('.')) HayPunto = false; // the point is gone with it
    Readout.chop(1);
    // An emptied display goes back to "0." and is marked "CE", so the next digit starts a new
    // number.
    if (Readout.isEmpty()) BorraEntrada();
}
