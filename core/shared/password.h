#pragma once
// Entry passwords are kept only as a salted slow hash: PBKDF2-HMAC-SHA256 (OpenSSL's libcrypto),
// written as one text "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (no commas, quotes or blanks).
#include <QByteArray>
#include <QString>

constexpr int IteracionesClave = 200000;
// A stored hash is taken only with an iteration count in this range: fewer would be a weak or forged
// hash, more would hold the login for minutes.
constexpr int IteracionesMinimas = 100000;
constexpr int IteracionesMaximas = 2000000;

// A new random salt each time. Error 57 when the system gives no random bytes.
QString hashClave(const QString &clave, int iteraciones = IteracionesClave);
// Whether a text is such a hash: the prefix, an iteration count in range, a salt and a 32-byte key
// in lower- or upper-case hex. Anything else (a damaged line, a plain password) verifies nothing.
bool hashValido(const QString &hash);
// Constant-time comparison of the derived key; false for a text that is not a valid hash.
bool verificaClave(const QString &clave, const QString &hash);

QByteArray sha256(const QByteArray &datos);
QByteArray pbkdf2Sha256(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo = 32);
