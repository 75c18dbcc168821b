/*
 * Stores one payment card per customer in fixed 59-byte records and does the locked read and save.
 * CodificaTarjeta, DecodificaTarjeta and ClienteDeTarjeta convert between a record and its fields.
 * LeeTarjeta and GrabaTarjeta both open the file privately, take one lock from record 1 to far
 * past the end, and find the customer with buscaRegistro. A save therefore decides between update
 * and append on the same contents it then writes to.
 */
#include "tarjetas.h"

#include "platform/codec.h"
#include "platform/errors.h"
#include "platform/recordfile.h"

#include <QtEndian>

#include <cstring>

namespace {
// Far past any card file: one lock that also covers the record an append adds.
constexpr int UltimoBloqueado = 1 << 24;

// The first record of the customer among 'cantidad' records, 0 when none.
int buscaRegistro(ArchivoRegistros &f, int cliente, int cantidad, QByteArray &registro) {
    if (cantidad <= 0) return 0;
    // All records are read in one call; records are numbered from 1, so record r + 1 starts at
    // byte r * 59 of the buffer.
    QByteArray todo(qsizetype(cantidad) * LargoTarjeta, Qt::Uninitialized);
    f.leeVarios(1, cantidad, todo.data());
    for (int r = 0; r < cantidad; ++r) {
        const QByteArray reg = todo.mid(qsizetype(r) * LargoTarjeta, LargoTarjeta);
        // The number is compared in its stored float form; every number up to 32700 is exact as a
        // float.
        if (ClienteDeTarjeta(reg) == float(cliente)) {
            registro = reg;
            return r + 1;
        }
    }
    return 0;
}
} // namespace

bool ClienteTarjetaValido(double cliente) { return cliente > 0 && cliente <= 32700; }

QByteArray CodificaTarjeta(float cliente, const Tarjeta &t) {
    QByteArray r(LargoTarjeta, ' ');
    // The float's bits go in little-endian, so customer 5 is stored as the IEEE bytes of 5.0f in
    // bytes 0 to 3.
    const quint32 u = std::bit_cast<quint32>(cliente);
    qToLittleEndian(u, r.data());
    grabaCampo(r.data() + 4, 29, t.titular);
    grabaCampo(r.data() + 33, 16, t.numero);
    grabaCampo(r.data() + 49, 5, t.vence);
    return r; // 54..58, the verification code, stay blank
}

float ClienteDeTarjeta(const QByteArray &registro) {
    if (registro.size() < 4) return 0;
    return std::bit_cast<float>(qFromLittleEndian<quint32>(registro.constData()));
}

Tarjeta DecodificaTarjeta(const QByteArray &registro) {
    // A short record is padded with NULs and a long one cut to 59, so each field read stays inside
    // the buffer.
    QByteArray r = registro.leftJustified(LargoTarjeta, '\0', true);
    auto campo = [&](int desde, int ancho) {
        QString s = leeCampo(r.constData() + desde, ancho);
        while (s.endsWith(' ')) s.chop(1);
        return s;
    };
    return {campo(4, 29), campo(33, 16), campo(49, 5)};
}

std::optional<Tarjeta> LeeTarjeta(int cliente) {
    ArchivoRegistros f(ArchivoTarjetas, LargoTarjeta, ArchivoRegistros::Acceso::Privado);
    RegistroBloqueado b(f, 1, UltimoBloqueado);
    QByteArray reg;
    if (!buscaRegistro(f, cliente, f.cantidadRegistros(), reg)) return std::nullopt;
    return DecodificaTarjeta(reg);
}

int GrabaTarjeta(int cliente, const QString &titular, const std::optional<QString> &numero, const QString &vence) {
    // The range is checked before the file is opened or locked.
    if (!ClienteTarjetaValido(cliente)) throw ErrorSistema(ErrDesborde, ArchivoTarjetas);
    ArchivoRegistros f(ArchivoTarjetas, LargoTarjeta, ArchivoRegistros::Acceso::Privado);
    RegistroBloqueado b(f, 1, UltimoBloqueado);
    const int cantidad = f.cantidadRegistros();
    QByteArray actual;
    int r = buscaRegistro(f, cliente, cantidad, actual);
    Tarjeta t{titular, numero ? *numero : QString(), vence};
    // With no number given and no stored record, the new record gets an empty number.
    if (!numero && r) t.numero = DecodificaTarjeta(actual).numero;
    if (r) {
        // The customer field is written back as it was.
        QByteArray nuevo = CodificaTarjeta(ClienteDeTarjeta(actual), t);
        f.graba(r, nuevo);
    } else {
        r = cantidad + 1; // after the whole records (a torn tail is overwritten)
        f.graba(r, CodificaTarjeta(float(cliente), t));
    }
    return r;
}

QString NumeroEnmascarado(const QString &numero) {
    // A 16-digit number shows as twelve '*' followed by its last four digits; four characters or
    // fewer are shown whole.
    if (numero.size() <= 4) return numero;
    return QString(numero.size() - 4, '*') + numero.right(4);
}
