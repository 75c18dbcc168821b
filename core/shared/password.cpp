#include "password.h"

#include "platform/codec.h"

#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>

namespace {
constexpr std::array<uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98,
    0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
    0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
    0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
    0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
    0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

struct Sha256 {
    std::array<uint32_t, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char buf[64];
    size_t lenBuf = 0;
    uint64_t total = 0;

    static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void bloque(const unsigned char *p) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
            uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    void agrega(const unsigned char *p, size_t n) {
        total += n;
        while (n > 0) {
            size_t k = std::min(n, 64 - lenBuf);
            std::memcpy(buf + lenBuf, p, k);
            lenBuf += k, p += k, n -= k;
            if (lenBuf == 64) bloque(buf), lenBuf = 0;
        }
    }
    void fin(unsigned char out[32]) {
        uint64_t bits = total * 8;
        unsigned char uno = 0x80, cero = 0;
        agrega(&uno, 1);
        while (lenBuf != 56) agrega(&cero, 1);
        unsigned char l[8];
        for (int i = 0; i < 8; ++i) l[i] = (unsigned char)(bits >> (56 - 8 * i));
        agrega(l, 8);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) out[4 * i + j] = (unsigned char)(h[i] >> (24 - 8 * j));
    }
};

// HMAC with the key's inner and outer states computed once for every iteration.
struct Hmac {
    Sha256 interno, externo;
    explicit Hmac(const QByteArray &clave) {
        unsigned char k[64] = {};
        if (clave.size() > 64) {
            QByteArray d = sha256(clave);
            std::memcpy(k, d.constData(), 32);
        } else {
            std::memcpy(k, clave.constData(), size_t(clave.size()));
        }
        unsigned char ip[64], op[64];
        for (int i = 0; i < 64; ++i) ip[i] = k[i] ^ 0x36, op[i] = k[i] ^ 0x5c;
        interno.agrega(ip, 64);
        externo.agrega(op, 64);
    }
    void calcula(const unsigned char *p, size_t n, unsigned char out[32]) const {
        Sha256 i = interno, e = externo;
        unsigned char d[32];
        i.agrega(p, n);
        i.fin(d);
        e.agrega(d, 32);
        e.fin(out);
    }
};
} // namespace

QByteArray sha256(const QByteArray &datos) {
    Sha256 s;
    s.agrega(reinterpret_cast<const unsigned char *>(datos.constData()), size_t(datos.size()));
    QByteArray out(32, '\0');
    s.fin(reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

QByteArray pbkdf2Sha256(const QByteArray &clave, const QByteArray &sal, int iteraciones, int largo) {
    Hmac hmac(clave);
    QByteArray out;
    for (uint32_t bloque = 1; out.size() < largo; ++bloque) {
        QByteArray s = sal;
        s.append(char(bloque >> 24)).append(char(bloque >> 16)).append(char(bloque >> 8)).append(char(bloque));
        unsigned char u[32], t[32];
        hmac.calcula(reinterpret_cast<const unsigned char *>(s.constData()), size_t(s.size()), u);
        std::memcpy(t, u, 32);
        for (int i = 1; i < iteraciones; ++i) {
            hmac.calcula(u, 32, u);
            for (int j = 0; j < 32; ++j) t[j] ^= u[j];
        }
        out.append(reinterpret_cast<const char *>(t), 32);
    }
    return out.left(largo);
}

QString hashClave(const QString &clave, int iteraciones) {
    QByteArray sal(16, '\0');
    QRandomGenerator::system()->generate(sal.begin(), sal.end());
    QByteArray dk = pbkdf2Sha256(aCp1252(clave), sal, iteraciones);
    return QString("pbkdf2-sha256$%1$%2$%3").arg(iteraciones).arg(QString::fromLatin1(sal.toHex()),
                                                                  QString::fromLatin1(dk.toHex()));
}

bool verificaClave(const QString &clave, const QString &hash) {
    const QStringList p = hash.trimmed().split('$');
    if (p.size() != 4 || p[0] != "pbkdf2-sha256") return false;
    bool ok = false;
    int it = p[1].toInt(&ok);
    if (!ok || it < 1 || it > 10000000) return false;
    QByteArray sal = QByteArray::fromHex(p[2].toLatin1());
    QByteArray esperado = QByteArray::fromHex(p[3].toLatin1());
    if (sal.isEmpty() || esperado.size() != 32) return false;
    QByteArray dk = pbkdf2Sha256(aCp1252(clave), sal, it);
    unsigned char dif = 0;
    for (int i = 0; i < 32; ++i) dif |= (unsigned char)(dk[i] ^ esperado[i]);
    return dif == 0;
}
