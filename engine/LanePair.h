#pragma once

#include "InlineIIRFilter.h"

#if JUCE_INTEL
 #include <emmintrin.h>
 #define TARNIX_LANE_PAIRS 1
#else
 #define TARNIX_LANE_PAIRS 0
#endif

#if TARNIX_LANE_PAIRS

/** Two channels in the two lanes of SSE2 registers, the first channel in the
    low lane, for the engine's fast loops: in each lane the very IEEE
    operation the scalar code performs. std::min and std::max keep their
    meaning for NaN and signed zeros (minpd and maxpd return their second
    operand then); a select of two outcomes that are each computed exactly
    as the scalar code would changes no bit. */
namespace LanePair
{
using Double2 = __m128d;

inline Double2 both (double x) noexcept { return _mm_set1_pd (x); }
inline Double2 pair (double first, double second) noexcept { return _mm_set_pd (second, first); }
inline double first (Double2 x) noexcept { return _mm_cvtsd_f64 (x); }
inline double second (Double2 x) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (x, x)); }
inline void split (Double2 x, double& toFirst, double& toSecond) noexcept
{
    toFirst = first (x);
    toSecond = second (x);
}

// + - * / on Double2 are the compiler's own lane-wise addpd, subpd, mulpd and divpd

// std::min (a, b) is (b < a) ? b : a, std::max (a, b) is (a < b) ? b : a
inline Double2 minOf (Double2 a, Double2 b) noexcept { return _mm_min_pd (b, a); }
inline Double2 maxOf (Double2 a, Double2 b) noexcept { return _mm_max_pd (b, a); }
inline Double2 clampOf (Double2 x, Double2 lo, Double2 hi) noexcept { return minOf (maxOf (x, lo), hi); }

inline Double2 negated (Double2 x) noexcept { return _mm_xor_pd (x, both (-0.0)); }
inline Double2 magnitude (Double2 x) noexcept { return _mm_andnot_pd (both (-0.0), x); }
inline Double2 select (Double2 mask, Double2 ifTrue, Double2 ifFalse) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, ifTrue), _mm_andnot_pd (mask, ifFalse));
}

/** InlineIIRFilter::Step of two channels, in the low two float lanes. */
struct FilterPair
{
    __m128 c0, c1, c2, c3, c4, v1, v2;

    static __m128 lanes (float a, float b) noexcept { return _mm_set_ps (0.0f, 0.0f, b, a); }

    FilterPair() = default;
    FilterPair (const InlineIIRFilter::Step& a, const InlineIIRFilter::Step& b) noexcept
        : c0 (lanes (a.c0, b.c0)), c1 (lanes (a.c1, b.c1)), c2 (lanes (a.c2, b.c2)),
          c3 (lanes (a.c3, b.c3)), c4 (lanes (a.c4, b.c4)), v1 (lanes (a.v1, b.v1)), v2 (lanes (a.v2, b.v2))
    {
    }

    void keep (InlineIIRFilter& a, InlineIIRFilter& b) const noexcept
    {
        InlineIIRFilter::Step stepA = a.takeStep(), stepB = b.takeStep();
        keep (stepA, stepB);
        a.keepStep (stepA);
        b.keepStep (stepB);
    }

    void keep (InlineIIRFilter::Step& a, InlineIIRFilter::Step& b) const noexcept
    {
        alignas (16) float x[4], y[4];
        _mm_store_ps (x, v1);
        _mm_store_ps (y, v2);
        a.v1 = x[0];
        b.v1 = x[1];
        a.v2 = y[0];
        b.v2 = y[1];
    }

    /** IIRFilter::processSamples' step: no snap to zero, which snapState makes at the end of its block. */
    __m128 processUnsnapped (__m128 in) noexcept
    {
        const __m128 out = _mm_add_ps (_mm_mul_ps (c0, in), v1);
        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c1, in), _mm_mul_ps (c3, out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c2, in), _mm_mul_ps (c4, out));
        return out;
    }

    static __m128 snapped (__m128 x) noexcept
    {
        return _mm_and_ps (x, _mm_or_ps (_mm_cmplt_ps (x, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (x, _mm_set1_ps (1.0e-8f))));
    }

    void snapState() noexcept
    {
        v1 = snapped (v1);
        v2 = snapped (v2);
    }

    __m128 process (__m128 in) noexcept
    {
        const __m128 out = snapped (_mm_add_ps (_mm_mul_ps (c0, in), v1)); // JUCE_SNAP_TO_ZERO

        v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (c1, in), _mm_mul_ps (c3, out)), v2);
        v2 = _mm_sub_ps (_mm_mul_ps (c2, in), _mm_mul_ps (c4, out));
        return out;
    }
};

inline Double2 toDouble (__m128 x) noexcept { return _mm_cvtps_pd (x); }
inline __m128 toFloat (Double2 x) noexcept { return _mm_cvtpd_ps (x); }
} // namespace LanePair

#endif
