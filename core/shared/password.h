#pragma once
// Entry passwords are kept only as a salted slow hash: PBKDF2-HMAC-SHA256, written as one text
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (no commas, quotes or blanks).
#include <QByteArray>
#include <QString>

constexpr int IteracionesClave = 200000;

QString hashClave(const QString &clave, int iteraciones = IteracionesClave);
// Constant-time comparison of the derived key; false for a text that is not such a hash.
bool verificaClave(const QString &clave, const QString &hash);

QByteArray sha256(const QByteArray &datos);
QByteArray pbkdf2Sha256(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo = 32);
