// pathfind: the one pass over a map that finds its largest cost. Standard C++,
// with SSE2 vectors where the machine has them.
#include "runtime/pathfind/cell_cost.h"

#if defined(__SSE2__)
#include <emmintrin.h>  // Required for: the pass's vector maxima
#endif

namespace cell_cost {

namespace {

// The larger of a value and a running maximum; NaN never compares above it,
// and with skipInfinity neither does an infinity.
template <bool skipInfinity>
double keepLarger(double v, double maximum) {
    if constexpr (skipInfinity) {
        return v > maximum && v != std::numeric_limits<double>::infinity() ? v : maximum;
    } else {
        return v > maximum ? v : maximum;
    }
}

// Four running maxima keep the comparisons independent, and pointer steps
// rather than 32-bit indices let the pairs load as vectors.
template <bool skipInfinity>
double largestValue(const double* cells, uint32_t n) {
    constexpr double kLowest = -std::numeric_limits<double>::infinity();
    double m0 = kLowest, m1 = kLowest, m2 = kLowest, m3 = kLowest;
    const double* p = cells;
    const double* const end = cells + n;
    for (; end - p >= 4; p += 4) {
        m0 = keepLarger<skipInfinity>(p[0], m0);
        m1 = keepLarger<skipInfinity>(p[1], m1);
        m2 = keepLarger<skipInfinity>(p[2], m2);
        m3 = keepLarger<skipInfinity>(p[3], m3);
    }
    for (; p < end; ++p) {
        m0 = keepLarger<skipInfinity>(*p, m0);
    }
    return keepLarger<false>(keepLarger<false>(m0, m1), keepLarger<false>(m2, m3));
}

#if defined(__SSE2__)
// The pass every call makes, eight cells a step in four vectors of running
// maxima: the pass then runs at the speed of memory. maxpd keeps its second
// operand unless the first is larger, exactly as keepLarger does, NaN included.
double largestValueOfAll(const double* cells, uint32_t n) {
    const __m128d lowest = _mm_set1_pd(-std::numeric_limits<double>::infinity());
    __m128d m0 = lowest, m1 = lowest, m2 = lowest, m3 = lowest;
    const double* p = cells;
    const double* const end = cells + n;
    for (; end - p >= 8; p += 8) {
        m0 = _mm_max_pd(_mm_loadu_pd(p), m0);
        m1 = _mm_max_pd(_mm_loadu_pd(p + 2), m1);
        m2 = _mm_max_pd(_mm_loadu_pd(p + 4), m2);
        m3 = _mm_max_pd(_mm_loadu_pd(p + 6), m3);
    }
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_max_pd(_mm_max_pd(m0, m1), _mm_max_pd(m2, m3)));
    double value = keepLarger<false>(lanes[1], lanes[0]);
    for (; p < end; ++p) {
        value = keepLarger<false>(*p, value);
    }
    return value;
}
#else
double largestValueOfAll(const double* cells, uint32_t n) { return largestValue<false>(cells, n); }
#endif

}  // namespace

float largest(const double* cells, uint32_t n) {
    double value = largestValueOfAll(cells, n);
    // Infinite cells are walls: look again without them, which is rare.
    if (value == std::numeric_limits<double>::infinity()) {
        value = largestValue<true>(cells, n);
    }
    return narrow(value);
}

}  // namespace cell_cost
