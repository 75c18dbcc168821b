#pragma once
// The desk calculator's engine: typed entry, the four operators and "=", memory and re-entry, the
// rounding of results and the lines it writes on its paper tape. The window only forwards keys and
// clicks and shows the state.
#include <QString>
#include <QStringList>

#include <functional>

// A result rounded to six decimals, halves up (toward plus infinity).
double Redondea6(double x);
// The tape form of a number (narrowed to 4 bytes): a mask by size, blanks on the left to 12 characters,
// one blank after the number. A value beyond the 4-byte range gives "Error" in the number's place.
QString FormatoCinta(float x);
// The general number form of the display and of the saved tape: at most 15 significant digits, no
// trailing zeros, exponent form ("1E+15") only for very large magnitudes; small ones in decimals
// ("0.00005").
QString FormaGeneral(double x);

class MotorCalculadora {
public:
    // The state as the window shows it.
    QString Readout = "0.";       // the display
    QString Indicador;            // the indicator label: the last operation key used from the keyboard
    QString CaptionMemoria;       // the memory key's caption
    QString CaptionReingreso;     // the re-entry key's caption
    QStringList Cinta;            // the tape, first to last
    QString EncabezadoCinta;      // the heading put on an empty tape

    double Operando1 = 0, Operando2 = 0;
    int CantOperandos = 0;
    QString UltimaEntrada;        // "NUMS", "NEG", "OPS", "CE" or empty
    QString OperadorPendiente;    // "+", "-", "X", "/", "=" or empty
    bool HayPunto = false;
    double Memoria = 0;

    // What the window does after C (its activation step); may be empty.
    std::function<void()> alBorrar;

    static constexpr const char *Operadores[5] = {"/", "+", "X", "-", "="};

    void Digito(int d);
    void PuntoDecimal();
    void BorraEntrada();          // "E"
    void Borra();                 // "C"
    void Operador(int i);         // 0 "/", 1 "+", 2 "X", 3 "-", 4 "="
    void MemoriaSuma();
    void MemoriaResta();
    void MemoriaBorra();
    void MemoriaRecupera();
    void Reingresa();             // the re-entry key
    void ReingresaTexto(const QString &texto);
    void ponMemoria(double valor);   // the memory and its caption (a restored tape)
    void ponReingreso(double valor); // the re-entry caption
    // The character handler: digits, "." and "," enter; c/C and e/E clear; true when it acted.
    bool Caracter(QChar c);
    // The keypad operators: '+', '-', '*', '/'.
    void OperadorTeclado(QChar c);
    void Retroceso();             // Backspace

private:
    void agrega(const QString &linea);
    void encabezaSiVacia();
};
