#include "renglones.h"

#include <immintrin.h>

namespace {
// A block of bytes is searched for both ends with one comparison: LF (0x0A) and CR (0x0D) are among
// the bytes 0x08..0x0F that become 0x0F with their low three bits set; a candidate that is neither (a
// TAB, say) is passed over.
inline bool esFin(char c) { return c == '\n' || c == '\r'; }

inline qsizetype restoUnoAUno(const char *p, qsizetype i, qsizetype n) {
    for (; i < n; ++i)
        if (esFin(p[i])) return i;
    return n;
}

inline qsizetype finSse2(const char *p, qsizetype i, qsizetype n) {
    const __m128i siete = _mm_set1_epi8(7), quince = _mm_set1_epi8(15);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        for (unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, siete), quince))); m != 0; m &= m - 1)
            if (esFin(p[i + __builtin_ctz(m)])) return i + __builtin_ctz(m);
    }
    return restoUnoAUno(p, i, n);
}

__attribute__((target("avx2"))) inline qsizetype finAvx2(const char *p, qsizetype i, qsizetype n) {
    const __m256i siete = _mm256_set1_epi8(7), quince = _mm256_set1_epi8(15);
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        for (unsigned m = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(v, siete), quince))); m != 0;
             m &= m - 1)
            if (esFin(p[i + __builtin_ctz(m)])) return i + __builtin_ctz(m);
    }
    return finSse2(p, i, n);
}

// A line found: its start and where its text stops.
inline void agrega(renglones::Particion &r, qsizetype ini, qsizetype fin) {
    if (fin - ini > r.largoMaximo) {
        r.largoMaximo = fin - ini;
        r.masLarga = qsizetype(r.inicios.size());
    }
    r.inicios.push_back(ini);
    r.finUltima = fin;
}

// Where the next line starts after a line whose text stops at fin (past its CR LF, LF or CR).
inline qsizetype siguiente(const char *p, qsizetype fin, qsizetype n) {
    return fin + (fin + 1 < n && p[fin] == '\r' && p[fin + 1] == '\n' ? 2 : 1);
}

// The walk, with the search of each processor kind inlined (the same three lines).
void parteSse2(const char *p, qsizetype n, renglones::Particion &r) {
    for (qsizetype ini = 0, fin; ini < n; ini = siguiente(p, fin, n)) agrega(r, ini, fin = finSse2(p, ini, n));
}
__attribute__((target("avx2"))) void parteAvx2(const char *p, qsizetype n, renglones::Particion &r) {
    for (qsizetype ini = 0, fin; ini < n; ini = siguiente(p, fin, n)) agrega(r, ini, fin = finAvx2(p, ini, n));
}

// 32 bytes at a time where the processor has them, 16 otherwise; chosen once.
const auto parteAqui = __builtin_cpu_supports("avx2") ? parteAvx2 : parteSse2;
} // namespace

renglones::Particion renglones::parte(QByteArrayView b, size_t reserva) {
    Particion r;
    r.inicios.reserve(reserva);
    parteAqui(b.data(), b.size(), r);
    return r;
}
