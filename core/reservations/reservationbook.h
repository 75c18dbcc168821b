#pragma once
// The reservation book reservas.dat: 86-byte records; record 1 holds the slot count N in its first
// float; slot k is record k + 1. A slot is free when FechaIni, FechaFin and Cliente are all 0.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

inline const char *ArchivoReservas = "reservas.dat"; // in the current (data) directory
constexpr int LargoRegReserva = 86;

struct RegReserva {
    float FechaIni = 0;      // 0: yymmdd start date (in record 1: the slot count)
    float FechaFin = 0;      // 4: yymmdd end date, inclusive
    float Cliente = 0;       // 8: customer number
    float Importe = 0;       // 12
    float Sena = 0;          // 16: deposit
    qint16 Tipo = 0;         // 20: 1 first type, 2 second type
    qint16 Producto = 0;     // 22: product code, 0 none
    qint16 Comprobante = 0;  // 24: voucher asked for
    qint16 ReciboSena = 0;   // 26: deposit receipt asked for
    QString Nota;            // 28: 40 characters, blank-padded
    float HabMesa = 0;       // 68: room or table number
    QByteArray Libre1;       // 72: 4 bytes kept as read
    QByteArray Libre2;       // 76: 10 bytes kept as read

    bool libre() const { return FechaIni == 0 && FechaFin == 0 && Cliente == 0; }
    bool viva() const { return FechaIni > 0 && FechaFin > 0; } // what the live count counts
};

QByteArray codificaReserva(const RegReserva &r);            // 86 bytes
RegReserva decodificaReserva(const QByteArray &bytes);        // shorter input reads as zeros
RegReserva decodificaReserva(const char *p);                  // 86 bytes at p

// Whether two records hold the same in every field, as they read (a NUL in the note reads as a blank,
// and a number is the same when its bytes are).
bool MismaReserva(const RegReserva &a, const RegReserva &b);
// A 64-bit digest of a slot's 86 bytes, that stands for them where a listing cannot keep every slot
// it lists: a record that changes changes its digest.
quint64 HuellaReserva(const char *registro);

// QuitaBlancos: removes trailing blanks and NUL characters.
QString QuitaBlancos(const QString &texto);

// The slot count N from record 1 (read under its lock), checked against the file as escaneo::cantidad
// says. A missing file is created empty: N = 0.
int CantidadCasillas();

// LeeReserva data side: slot min(k, N) read under its lock.
struct LecturaReserva {
    int casillas = 0;     // N as read; 0 or less: nothing is shown (hide the ready frame and stop)
    int casilla = 0;      // the slot shown (ReservaMostrada); 0 when N <= 0
    RegReserva reserva;
    // The start date is a real date: the calendar may move to it and its days may be marked.
    // A start date of 0 or with a month outside 1..12 neither moves the calendar nor marks days.
    bool fechaValida = false;
    QString fechaIni, fechaFin; // dd/mm/yy
    int cliente = 0;            // Cliente rounded ("0" for a free slot)
};
LecturaReserva LeeReserva(int k);

// Cant_Reservas: N and the slots whose FechaIni and FechaFin are both above 0.
struct CuentaReservas {
    int casillas = 0; // CantCasillas
    int vivas = 0;    // CantReservas
};
CuentaReservas Cant_Reservas();

// The day hover count: slots whose FechaIni <= dia <= FechaFin (dia as yymmdd); N as read too.
struct CuentaDia {
    int casillas = 0;
    int cantidad = 0;
};
CuentaDia CuentaReservasDia(float diaYymmdd);

// The next reservation of the customer (Command13): from the scan position (0 read as 1) to N, the
// first slot whose Cliente equals the customer. Returns that slot and moves the position past it (0
// after slot N); returns 0 when there is none and sets the position to 0. A customer below 1 returns
// -1 and leaves the position alone (the caller shows its notice).
int SiguienteReservaCliente(double cliente, int &posicion);

// The slots 1..N that the file holds, in one scan (one lock over the range); index 0 is slot 1. Slots
// past the end of the file are never-written (all zero) slots and are left out; a last record cut
// short is there, as its bytes followed by zeros.
std::vector<RegReserva> LeeCasillas();
