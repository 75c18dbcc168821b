/*
 * Builds and checks the stored password hash text. hashClave draws a 16-byte salt and derives 32
 * bytes with PBKDF2-HMAC-SHA256 from the password's Windows-1252 bytes. It joins prefix, count,
 * salt and key with "$". verificaClave parses that text with lee, derives again with the stored
 * salt and count, and compares in constant time. An OpenSSL failure becomes an ErrorSistema with
 * ErrES.
 */
#include "password.h"

#include "platform/codec.h"
#include "platform/errors.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int LargoSalMinimo = 8, LargoSalMaximo = 64;
constexpr const char *Prefijo = "pbkdf2-sha256";

const unsigned char *bytes(const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); }

// Strict hex: an even count of hex digits and nothing else (QByteArray::fromHex skips what it cannot read).
bool hexEstricto(const QString &t, int minimo, int maximo, QByteArray &salida) {
    // Limits are in bytes. The 16-byte salt hashClave writes is 32 hex digits, inside the 8 to 64
    // bytes allowed.
    if (t.size() % 2 != 0 || t.size() / 2 < minimo || t.size() / 2 > maximo) return false;
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && !((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    salida = QByteArray::fromHex(t.toLatin1());
    return true;
}

struct HashLeido {
    int iteraciones = 0;
    QByteArray sal, clave;
};

bool lee(const QString &hash, HashLeido &h) {
    const QStringList p = hash.trimmed().split('$');
    if (p.size() != 4 || p[0] != Prefijo) return false;
    for (QChar c : p[1])
        if (!(c.isDigit() && c.unicode() < 128)) return false;
    bool ok = false;
    h.iteraciones = p[1].toInt(&ok);
    // The seven-digit limit keeps toInt on short texts. IteracionesMaximas, 2000000, itself has
    // seven digits.
    if (!ok || p[1].size() > 7 || h.iteraciones < IteracionesMinimas || h.iteraciones > IteracionesMaximas) return false;
    return hexEstricto(p[2], LargoSalMinimo, LargoSalMaximo, h.sal) && hexEstricto(p[3], 32, 32, h.clave);
}
} // namespace

QByteArray sha256(const QByteArray &datos) {
    QByteArray out(32, '\0');
    unsigned int largo = 0;
    if (!EVP_Digest(datos.constData(), size_t(datos.size()), reinterpret_cast<unsigned char *>(out.data()), &largo,
                    EVP_sha256(), nullptr))
        throw ErrorSistema(ErrES, "sha256");
    return out;
}

QByteArray pbkdf2Sha256(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo) {
    QByteArray out(largo, '\0');
    if (!PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()), bytes(sal), int(sal.size()), iteraciones,
                           EVP_sha256(), largo, reinterpret_cast<unsigned char *>(out.data())))
        throw ErrorSistema(ErrES, "pbkdf2");
    return out;
}

QString hashClave(const QString &clave, int iteraciones) {
    QByteArray sal(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), int(sal.size())) != 1)
        throw ErrorSistema(ErrES, "RAND_bytes");
    // verificaClave encodes the password the same way, so a password gives the same key in both.
    const QByteArray dk = pbkdf2Sha256(aCp1252(clave), sal, iteraciones);
    return QString("%1$%2$%3$%4").arg(Prefijo).arg(iteraciones).arg(QString::fromLatin1(sal.toHex()),
                                                                    QString::fromLatin1(dk.toHex()));
}

bool hashValido(const QString &hash) {
    HashLeido h;
    return lee(hash, h);
}

bool verificaClave(const QString &clave, const QString &hash) {
    HashLeido h;
    if (!lee(hash, h)) return false;
    const QByteArray dk = pbkdf2Sha256(aCp1252(clave), h.sal, h.iteraciones);
    // Both keys are 32 bytes: lee accepts only a 32-byte key, and pbkdf2Sha256 defaults to 32.
    return CRYPTO_memcmp(dk.constData(), h.clave.constData(), 32) == 0;
}
