// pathfind: the one pass over a map that finds its largest cost, and the check
// for a map of even costs. Standard C++, with SSE2 vectors where the machine
// has them and AVX2 ones for the check where the processor has them.
#include "runtime/pathfind/cell_cost.h"

#include <cstddef>  // Required for: ptrdiff_t

#if defined(__SSE2__)
#include <emmintrin.h>  // Required for: the pass's vector maxima
#endif
#if defined(__x86_64__)
#include <immintrin.h>  // Required for: the wide evenness check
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

// Whole blocks of cells from p on, a vector at a time, with the verdict
// looked at once a block: a cell breaks evenness when it is positive and not
// the value. Two accumulators keep the steps independent. p is left after the
// last block checked.
constexpr ptrdiff_t kEvenBlock = 64;

#if defined(__SSE2__)
bool blocksHold(const double*& p, const double* end, double value) {
    const __m128d zero = _mm_setzero_pd();
    const __m128d wanted = _mm_set1_pd(value);
    for (; end - p >= kEvenBlock; p += kEvenBlock) {
        __m128d odd0 = zero, odd1 = zero;
        for (ptrdiff_t k = 0; k < kEvenBlock; k += 4) {
            const __m128d a = _mm_loadu_pd(p + k);
            const __m128d b = _mm_loadu_pd(p + k + 2);
            odd0 = _mm_or_pd(odd0, _mm_and_pd(_mm_cmpneq_pd(a, wanted), _mm_cmpgt_pd(a, zero)));
            odd1 = _mm_or_pd(odd1, _mm_and_pd(_mm_cmpneq_pd(b, wanted), _mm_cmpgt_pd(b, zero)));
        }
        if (_mm_movemask_pd(_mm_or_pd(odd0, odd1)) != 0) {
            return false;
        }
    }
    return true;
}
#else
bool blocksHold(const double*&, const double*, double) { return true; }
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same with vectors twice as wide, where the processor has them: the
// check then costs about what the pass for the largest cost does.
#define KRV_WIDE_EVENNESS 1
__attribute__((target("avx2"))) bool blocksHoldWide(const double*& p, const double* end, double value) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d wanted = _mm256_set1_pd(value);
    for (; end - p >= kEvenBlock; p += kEvenBlock) {
        __m256d odd0 = zero, odd1 = zero;
        for (ptrdiff_t k = 0; k < kEvenBlock; k += 8) {
            const __m256d a = _mm256_loadu_pd(p + k);
            const __m256d b = _mm256_loadu_pd(p + k + 4);
            odd0 = _mm256_or_pd(odd0, _mm256_and_pd(_mm256_cmp_pd(a, wanted, _CMP_NEQ_UQ),
                                                    _mm256_cmp_pd(a, zero, _CMP_GT_OQ)));
            odd1 = _mm256_or_pd(odd1, _mm256_and_pd(_mm256_cmp_pd(b, wanted, _CMP_NEQ_UQ),
                                                    _mm256_cmp_pd(b, zero, _CMP_GT_OQ)));
        }
        if (_mm256_movemask_pd(_mm256_or_pd(odd0, odd1)) != 0) {
            return false;
        }
    }
    return true;
}
#endif

// The cells past the first open one: each must hold its value or be no
// positive number (0, negative, NaN).
bool restHold(const double* cells, uint32_t n, double value) {
    const double* p = cells;
    const double* const end = cells + n;
#if defined(KRV_WIDE_EVENNESS)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (!(wide ? blocksHoldWide(p, end, value) : blocksHold(p, end, value))) {
        return false;
    }
#else
    if (!blocksHold(p, end, value)) {
        return false;
    }
#endif
    for (; p < end; ++p) {
        if (*p > 0.0 && *p != value) {
            return false;
        }
    }
    return true;
}

}  // namespace

Evenness evenness(const double* cells, uint32_t n) {
    uint32_t first = 0;
    while (first < n && !(cells[first] > 0.0)) {
        ++first;
    }
    if (first == n) {
        return Evenness::kNoOpenCell;
    }
    const double value = cells[first];
    if (value == std::numeric_limits<double>::infinity()) {
        return Evenness::kUneven;
    }
    return restHold(cells + first + 1, n - first - 1, value) ? Evenness::kEven : Evenness::kUneven;
}

float largest(const double* cells, uint32_t n) {
    double value = largestValueOfAll(cells, n);
    // Infinite cells are walls: look again without them, which is rare.
    if (value == std::numeric_limits<double>::infinity()) {
        value = largestValue<true>(cells, n);
    }
    return narrow(value);
}

}  // namespace cell_cost
