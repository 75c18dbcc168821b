#pragma once
// Payment cards per customer: tarjxcli.dat in the data directory, 59-byte records (customer number as
// a 4-byte float, holder 29, number 16, expiry 5, verification code 5), in no order, never removed.
// The verification code is never stored: its bytes are written blank. The file holds secrets, so it
// is created with no access for other users.
#include <QByteArray>
#include <QString>

#include <optional>

inline const char *ArchivoTarjetas = "tarjxcli.dat";
constexpr int LargoTarjeta = 59;

struct Tarjeta {
    QString titular, numero, vence;
};

// A customer number that may hold a card: 1 to 32700.
bool ClienteTarjetaValido(double cliente);

QByteArray CodificaTarjeta(float cliente, const Tarjeta &t);
Tarjeta DecodificaTarjeta(const QByteArray &registro); // trailing blanks removed
float ClienteDeTarjeta(const QByteArray &registro);

// The stored card of the customer: the first record with its number (trailing blanks removed); empty
// when it has none. Creates a missing file (0660).
std::optional<Tarjeta> LeeTarjeta(int cliente);

// Saves the card: updates the customer's first record in place, or appends one. The scan and the write
// run under one lock over the file, so two stations never append two records for one customer.
// 'numero' empty keeps the stored number (the box only showed it masked). Returns the record written.
int GrabaTarjeta(int cliente, const QString &titular, const std::optional<QString> &numero, const QString &vence);

// A stored card number as shown: all but its last four characters hidden.
QString NumeroEnmascarado(const QString &numero);
