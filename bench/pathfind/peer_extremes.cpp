#include "peer_extremes.h"

#include <emmintrin.h>

#include <algorithm>
#include <limits>

// Four vectors of two lanes for each extreme, free of branches and of long
// chains of dependent steps, so that the pass runs as fast as the vector unit
// allows. A blocked lane (0, negative or NaN) is raised to the largest double
// before the minimum; a NaN cell never wins either comparison.
PeerExtremes peerExtremes(const double* cells, size_t n) {
    const __m128d zero = _mm_setzero_pd();
    const __m128d huge = _mm_set1_pd(std::numeric_limits<double>::max());
    const __m128d none = _mm_set1_pd(-1.0);
    __m128d l0 = none, l1 = none, l2 = none, l3 = none;
    __m128d c0 = huge, c1 = huge, c2 = huge, c3 = huge;
    auto openOrHuge = [&](__m128d v) { return _mm_max_pd(v, _mm_and_pd(_mm_cmpngt_pd(v, zero), huge)); };
    const double* p = cells;
    const double* const end = cells + n;
    for (; end - p >= 8; p += 8) {
        const __m128d a = _mm_loadu_pd(p);
        const __m128d b = _mm_loadu_pd(p + 2);
        const __m128d c = _mm_loadu_pd(p + 4);
        const __m128d d = _mm_loadu_pd(p + 6);
        l0 = _mm_max_pd(a, l0);
        l1 = _mm_max_pd(b, l1);
        l2 = _mm_max_pd(c, l2);
        l3 = _mm_max_pd(d, l3);
        c0 = _mm_min_pd(openOrHuge(a), c0);
        c1 = _mm_min_pd(openOrHuge(b), c1);
        c2 = _mm_min_pd(openOrHuge(c), c2);
        c3 = _mm_min_pd(openOrHuge(d), c3);
    }
    for (; p < end; ++p) {
        const __m128d a = _mm_set1_pd(*p);
        l0 = _mm_max_pd(a, l0);
        c0 = _mm_min_pd(openOrHuge(a), c0);
    }
    double largest[2], cheapest[2];
    _mm_storeu_pd(largest, _mm_max_pd(_mm_max_pd(l0, l1), _mm_max_pd(l2, l3)));
    _mm_storeu_pd(cheapest, _mm_min_pd(_mm_min_pd(c0, c1), _mm_min_pd(c2, c3)));
    return {float(std::max(largest[0], largest[1])), float(std::min(cheapest[0], cheapest[1]))};
}
