#include "renglones.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

qsizetype renglones::fin(const char *p, qsizetype desde, qsizetype n) {
    qsizetype i = desde;
#ifdef __SSE2__
    // Sixteen bytes at a time: both ends compared at once, the first hit taken from the mask.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (m != 0) return i + __builtin_ctz(unsigned(m));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return n;
}
