// The compositor's inner loops, written once and built twice: for SSE2, which every
// processor the program runs on has, and for AVX2, chosen at run time. A sample's four
// channels travel together in one vector of four doubles; each lane performs exactly
// the operations of the plain formula
//     top = TL + (TR - TL) * fx, bottom = BL + (BR - BL) * fx,
//     value = trunc(top + (bottom - top) * fy),
// so both builds, and the scalar statement of the rules, give the same bytes.
//
// Shortcuts that keep every byte:
// - fy = 0 makes value = top exactly (top + (bottom - top) * 0 is top), so the lower
//   row is not read; fx = 0 makes top = TL exactly.
// - An unturned picture keeps v, and so its rows and fy, along the whole line.
// - Whole-numbered u and du stay whole and exact while accumulated, so fx is 0 at
//   every pixel and the run's length follows from integer arithmetic.
// - The colour blend is integer: every product and sum fits in 16 bits.
//
// This header is compiled once per instruction set, by compositor_spans.cpp (SSE2)
// and compositor_spans_avx2.cpp (AVX2). Everything here has internal linkage, so no
// code built for AVX2 can be picked by the linker for the other build.
#pragma once
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/compositor_spans.h"

namespace {

#define ALWAYS_INLINE inline __attribute__((always_inline))

typedef int32_t Ints __attribute__((vector_size(16)));

// One pixel's four bytes as four doubles, and back: the AVX2 build holds them in one
// register, the SSE2 build in two.
#ifdef __AVX2__
typedef __m256d Doubles;

ALWAYS_INLINE Doubles channels(const uint8_t* pixel) {
    int32_t word;
    std::memcpy(&word, pixel, 4);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)));
}

ALWAYS_INLINE Ints truncated(Doubles value) { return reinterpret_cast<Ints>(_mm256_cvttpd_epi32(value)); }
#else
struct Doubles {
    __m128d low, high;
};

ALWAYS_INLINE Doubles operator+(Doubles a, Doubles b) { return {a.low + b.low, a.high + b.high}; }
ALWAYS_INLINE Doubles operator-(Doubles a, Doubles b) { return {a.low - b.low, a.high - b.high}; }
ALWAYS_INLINE Doubles operator*(Doubles a, double f) {
    const __m128d both = _mm_set1_pd(f);
    return {a.low * both, a.high * both};
}

ALWAYS_INLINE Doubles channels(const uint8_t* pixel) {
    int32_t word;
    std::memcpy(&word, pixel, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return {_mm_cvtepi32_pd(ints), _mm_cvtepi32_pd(_mm_shuffle_epi32(ints, 0xEE))};
}

ALWAYS_INLINE Ints truncated(Doubles value) {
    return reinterpret_cast<Ints>(_mm_unpacklo_epi64(_mm_cvttpd_epi32(value.low), _mm_cvttpd_epi32(value.high)));
}
#endif

// The four source pixels of a sample and its weights. Rows are addressed in memory
// order: the display row j = height - 1 - t, clamped into the picture, lies in memory
// row t (or the last one), and the row stepY below it in memory row t - stepY (or 0).
struct Taps {
    const uint8_t* top;
    const uint8_t* bottom;
    int32_t left, right;  // byte offsets of the two columns
    double fx, fy;
};

ALWAYS_INLINE void rowsFor(const SourceView& s, double v, Taps& taps) {
    const int32_t t = static_cast<int32_t>(s.height - v);
    const int32_t topRow = t < s.height - 1 ? t : s.height - 1;
    const int32_t bottomRow = t - s.stepY > 0 ? t - s.stepY : 0;
    taps.top = s.rows + static_cast<intptr_t>(topRow) * s.rowBytes;
    taps.bottom = s.rows + static_cast<intptr_t>(bottomRow) * s.rowBytes;
    taps.fy = v - static_cast<int32_t>(v);
}

ALWAYS_INLINE void columnsFor(const SourceView& s, double u, Taps& taps) {
    const int32_t i = static_cast<int32_t>(u);
    const int32_t i2 = i + s.stepX < s.width ? i + s.stepX : s.width - 1;
    taps.left = i * 4;
    taps.right = i2 * 4;
    taps.fx = u - i;
}

// The bilinear value of all four channels; Across and Down say whether fx and fy can
// be other than 0.
template <bool Across, bool Down>
ALWAYS_INLINE Ints sample(const Taps& t) {
    const Doubles topLeft = channels(t.top + t.left);
    Doubles top = topLeft;
    if (Across) top = topLeft + (channels(t.top + t.right) - topLeft) * t.fx;
    if (!Down) return truncated(top);
    const Doubles bottomLeft = channels(t.bottom + t.left);
    Doubles bottom = bottomLeft;
    if (Across) bottom = bottomLeft + (channels(t.bottom + t.right) - bottomLeft) * t.fx;
    return truncated(top + (bottom - top) * t.fy);
}

// The same for the alpha channel alone.
template <bool Across, bool Down>
ALWAYS_INLINE uint8_t sampleAlpha(const Taps& t) {
    const double topLeft = t.top[t.left + 3];
    double top = topLeft;
    if (Across) top = topLeft + (t.top[t.right + 3] - t.top[t.left + 3]) * t.fx;
    if (!Down) return static_cast<uint8_t>(static_cast<int32_t>(top));
    const double bottomLeft = t.bottom[t.left + 3];
    double bottom = bottomLeft;
    if (Across) bottom = bottomLeft + (t.bottom[t.right + 3] - t.bottom[t.left + 3]) * t.fx;
    return static_cast<uint8_t>(static_cast<int32_t>(top + (bottom - top) * t.fy));
}

// The normal blend of samples (blue, green, red, alpha as 16-bit lanes, one or two
// pixels) over the destination: weight = (a x (255 - amount)) >> 8, each colour
// (S x weight + D x (255 - weight)) >> 8, alpha 255.
ALWAYS_INLINE __m128i blendPixels(__m128i samples, __m128i destination, __m128i keep) {
    __m128i alpha = _mm_shufflelo_epi16(samples, 0xFF);
    alpha = _mm_shufflehi_epi16(alpha, 0xFF);
    const __m128i weight = _mm_srli_epi16(_mm_mullo_epi16(alpha, keep), 8);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), weight);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(samples, weight), _mm_mullo_epi16(destination, inverse));
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    return _mm_or_si128(_mm_packus_epi16(_mm_srli_epi16(sum, 8), _mm_srli_epi16(sum, 8)), opaque);
}

ALWAYS_INLINE void blendTwo(uint8_t* pixels, Ints first, Ints second, __m128i keep) {
    const __m128i samples = _mm_packs_epi32(reinterpret_cast<__m128i>(first), reinterpret_cast<__m128i>(second));
    const __m128i destination = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)),
                                                  _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), blendPixels(samples, destination, keep));
}

ALWAYS_INLINE void blendOne(uint8_t* pixels, Ints sampled, __m128i keep) {
    const __m128i samples = _mm_packs_epi32(reinterpret_cast<__m128i>(sampled), reinterpret_cast<__m128i>(sampled));
    int32_t word;
    std::memcpy(&word, pixels, 4);
    const __m128i destination = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
    word = _mm_cvtsi128_si32(blendPixels(samples, destination, keep));
    std::memcpy(pixels, &word, 4);
}

// Four source pixels blended as they are (fx = fy = 0): sources and destinations as
// bytes, four pixels at a time.
ALWAYS_INLINE void blendFourAsTheyAre(uint8_t* pixels, __m128i sources, __m128i keep) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i low = blendPixels(_mm_unpacklo_epi8(sources, zero), _mm_unpacklo_epi8(destination, zero), keep);
    const __m128i high = blendPixels(_mm_unpackhi_epi8(sources, zero), _mm_unpackhi_epi8(destination, zero), keep);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_unpacklo_epi64(low, high));
}

// A whole-numbered u stepping by a whole du stays exact: the pixels inside follow
// from integers. Returns false when the line is not of that kind.
ALWAYS_INLINE bool wholeSteps(const LineWalk& w, int32_t count, int32_t& inside, int32_t& first, int32_t& step) {
    if (!(w.du >= -65536 && w.du <= 65536) || w.du != static_cast<int32_t>(w.du)) return false;
    if (w.u != static_cast<int32_t>(w.u)) return false;  // inside the picture: 0 <= u <= 8192
    first = static_cast<int32_t>(w.u);
    step = static_cast<int32_t>(w.du);
    const int32_t last = static_cast<int32_t>(w.uMax);
    int32_t n = count;
    if (step > 0 && (last - first) / step + 1 < n) n = (last - first) / step + 1;
    if (step < 0 && first / -step + 1 < n) n = first / -step + 1;
    inside = n;
    return true;
}

ALWAYS_INLINE void advance(LineWalk& w, int32_t first, int32_t step, int32_t n) {
    w.u = static_cast<double>(first) + static_cast<double>(step) * n;  // exact, as accumulated
}

// Pixels in batches: first the taps of up to eight pixels, then their samples and
// blends, so that the processor overlaps the long chains of neighbouring pixels.
// Turned: every pixel finds its own rows; otherwise rows and fy are those of `level`.
template <bool Turned, bool Down>
ALWAYS_INLINE int32_t blendBatches(const SourceView& s, LineWalk& w, const Taps& level, uint8_t* pixels,
                                   int32_t count, __m128i keep) {
    constexpr int32_t batchSize = 8;
    Taps batch[batchSize];
    int32_t n = 0;
    while (n < count) {
        const int32_t limit = count - n < batchSize ? count - n : batchSize;
        int32_t k = 0;
        for (; k < limit && (Turned ? w.inside() : w.u >= 0 && w.u <= w.uMax); ++k, w.step()) {
            if (Turned)
                rowsFor(s, w.v, batch[k]);
            else
                batch[k] = level;
            columnsFor(s, w.u, batch[k]);
        }
        uint8_t* out = pixels + 4 * n;
        int32_t m = 0;
        for (; m + 1 < k; m += 2)
            blendTwo(out + 4 * m, sample<true, Down>(batch[m]), sample<true, Down>(batch[m + 1]), keep);
        if (m < k) blendOne(out + 4 * m, sample<true, Down>(batch[m]), keep);
        n += k;
        if (k < limit) break;
    }
    return n;
}

#ifdef __AVX2__
// The pixels at four byte offsets from base.
ALWAYS_INLINE __m128i fourPixels(const uint8_t* base, __m128i offsets) {
    int32_t words[4];
    std::memcpy(&words[0], base + _mm_cvtsi128_si32(offsets), 4);
    std::memcpy(&words[1], base + _mm_extract_epi32(offsets, 1), 4);
    std::memcpy(&words[2], base + _mm_extract_epi32(offsets, 2), 4);
    std::memcpy(&words[3], base + _mm_extract_epi32(offsets, 3), 4);
    return _mm_setr_epi32(words[0], words[1], words[2], words[3]);
}

// The pixels at four byte offsets and their right-hand neighbours, eight bytes each.
ALWAYS_INLINE void pixelPairs(const uint8_t* base, __m128i offsets, __m128i& lefts, __m128i& rights) {
    auto pair = [base](int32_t offset) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + offset)); };
    const __m128i first = _mm_unpacklo_epi64(pair(_mm_cvtsi128_si32(offsets)), pair(_mm_extract_epi32(offsets, 1)));
    const __m128i second = _mm_unpacklo_epi64(pair(_mm_extract_epi32(offsets, 2)), pair(_mm_extract_epi32(offsets, 3)));
    const __m128 a = _mm_castsi128_ps(first), b = _mm_castsi128_ps(second);
    lefts = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    rights = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Four pixels of a turned line at once, one lane per pixel: the same operations on
// each lane as the one-pixel sample, channel after channel. Returns the four samples
// as four pixels of bytes. Adjacent (stepX 1): the right-hand column is read as the
// left one's neighbour without the clamp to the last column; they differ only for
// u = width - 1 exactly, where that column's weight fx is 0, and the pixel read then
// lies within the row's padding or the 4 spare bytes every Image has after its block.
// The four taps and weights of four pixels, gathered before any arithmetic on them.
struct FourTaps {
    __m128i topLeft, topRight, bottomLeft, bottomRight;
    __m256d fx, fy;
};

template <bool Adjacent>
ALWAYS_INLINE void gatherFour(const SourceView& s, __m256d u, __m256d v, FourTaps& f) {
    const __m128i i = _mm256_cvttpd_epi32(u);
    f.fx = u - _mm256_cvtepi32_pd(i);
    const __m128i t = _mm256_cvttpd_epi32(_mm256_set1_pd(s.height) - v);
    f.fy = v - _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(v));
    const __m128i topRow = _mm_min_epi32(t, _mm_set1_epi32(s.height - 1));
    const __m128i bottomRow = _mm_max_epi32(_mm_sub_epi32(t, _mm_set1_epi32(s.stepY)), _mm_setzero_si128());
    const __m128i rowBytes = _mm_set1_epi32(s.rowBytes);
    const __m128i top = _mm_mullo_epi32(topRow, rowBytes), bottom = _mm_mullo_epi32(bottomRow, rowBytes);
    const __m128i left = _mm_slli_epi32(i, 2);
    if (Adjacent) {
        pixelPairs(s.rows, _mm_add_epi32(top, left), f.topLeft, f.topRight);
        pixelPairs(s.rows, _mm_add_epi32(bottom, left), f.bottomLeft, f.bottomRight);
    } else {
        const __m128i i2 = _mm_min_epi32(_mm_add_epi32(i, _mm_set1_epi32(s.stepX)), _mm_set1_epi32(s.width - 1));
        const __m128i right = _mm_slli_epi32(i2, 2);
        f.topLeft = fourPixels(s.rows, _mm_add_epi32(top, left));
        f.topRight = fourPixels(s.rows, _mm_add_epi32(top, right));
        f.bottomLeft = fourPixels(s.rows, _mm_add_epi32(bottom, left));
        f.bottomRight = fourPixels(s.rows, _mm_add_epi32(bottom, right));
    }
}

// The bilinear values of four gathered pixels, channel after channel, as four pixels
// of bytes.
ALWAYS_INLINE __m128i channelOfFour(const FourTaps& f, int k) {
    const __m128i pick = _mm_setr_epi8(k, -1, -1, -1, 4 + k, -1, -1, -1, 8 + k, -1, -1, -1, 12 + k, -1, -1, -1);
    const __m256d tl = _mm256_cvtepi32_pd(_mm_shuffle_epi8(f.topLeft, pick));
    const __m256d tr = _mm256_cvtepi32_pd(_mm_shuffle_epi8(f.topRight, pick));
    const __m256d bl = _mm256_cvtepi32_pd(_mm_shuffle_epi8(f.bottomLeft, pick));
    const __m256d br = _mm256_cvtepi32_pd(_mm_shuffle_epi8(f.bottomRight, pick));
    const __m256d upper = tl + (tr - tl) * f.fx;
    const __m256d lower = bl + (br - bl) * f.fx;
    return _mm256_cvttpd_epi32(upper + (lower - upper) * f.fy);
}

ALWAYS_INLINE __m128i combineFour(const FourTaps& f) {
    __m128i result = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) result = _mm_or_si128(result, _mm_slli_epi32(channelOfFour(f, k), 8 * k));
    return result;
}

// Four positions from (u0, v0) on, accumulated one after the other as the scan does,
// as numbers and as vectors; returns which lie inside the picture as a mask of lanes
// (always the first ones, the run being one piece).
ALWAYS_INLINE int fourInside(const LineWalk& w, double u0, double v0, double* us, double* vs, __m256d& u,
                             __m256d& v) {
    us[0] = u0, us[1] = u0 + w.du, us[2] = us[1] + w.du, us[3] = us[2] + w.du;
    vs[0] = v0, vs[1] = v0 + w.dv, vs[2] = vs[1] + w.dv, vs[3] = vs[2] + w.dv;
    const __m256d zero = _mm256_setzero_pd();
    u = _mm256_setr_pd(us[0], us[1], us[2], us[3]);
    v = _mm256_setr_pd(vs[0], vs[1], vs[2], vs[3]);
    const __m256d inside = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(u, zero, _CMP_GE_OQ), _mm256_cmp_pd(u, _mm256_set1_pd(w.uMax), _CMP_LE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_GE_OQ), _mm256_cmp_pd(v, _mm256_set1_pd(w.vMax), _CMP_LE_OQ)));
    return _mm256_movemask_pd(inside);
}

// The run ends among four positions: `one` takes the first ones inside one by one,
// then the walk stands at the first outside. Returns how many were inside.
template <typename One>
ALWAYS_INLINE int32_t finishFour(const SourceView& s, LineWalk& w, const double* us, const double* vs, int mask,
                                 One one) {
    const int32_t last = __builtin_ctz(~mask);
    Taps t;
    for (int32_t m = 0; m < last; ++m) {
        rowsFor(s, vs[m], t);
        columnsFor(s, us[m], t);
        one(m, t);
    }
    w.u = us[last];
    w.v = vs[last];
    return last;
}

// The mask alpha along a turned line, four pixels at a time.
template <bool Adjacent>
ALWAYS_INLINE int32_t alphaTurnedFours(const SourceView& s, LineWalk& w, uint8_t* alphas, int32_t count) {
    int32_t n = 0;
    for (; n + 4 <= count; n += 4) {
        double us[4], vs[4];
        __m256d u, v;
        const int mask = fourInside(w, w.u, w.v, us, vs, u, v);
        if (mask != 15)
            return n + finishFour(s, w, us, vs, mask, [&](int32_t m, const Taps& t) {
                       alphas[n + m] = sampleAlpha<true, true>(t);
                   });
        FourTaps taps;
        gatherFour<Adjacent>(s, u, v, taps);
        const __m128i values = channelOfFour(taps, 3);
        const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(values, values), values));
        std::memcpy(alphas + n, &bytes, 4);
        w.u = us[3] + w.du;
        w.v = vs[3] + w.dv;
    }
    Taps t;
    for (; n < count && w.inside(); ++n, w.step()) {
        rowsFor(s, w.v, t);
        columnsFor(s, w.u, t);
        alphas[n] = sampleAlpha<true, true>(t);
    }
    return n;
}

// A turned line, four pixels at a time. The four positions are accumulated one after
// the other, as the scan does, and tested together; the run's last few pixels go one
// by one. The taps of the next four are gathered before the arithmetic of the
// current four, so that the processor overlaps the two.
template <bool Adjacent>
ALWAYS_INLINE int32_t blendTurnedFours(const SourceView& s, LineWalk& w, uint8_t* pixels, int32_t count,
                                       __m128i keep) {
    double u0 = w.u, v0 = w.v;
    FourTaps current, next;
    int32_t n = 0;  // pixels blended
    int32_t gathered = 0;  // pixels gathered in `current`, 0 or 4
    for (;;) {
        const bool room = n + gathered + 4 <= count;
        int mask = 0;
        double us[4], vs[4];
        if (room) {
            __m256d u, v;
            mask = fourInside(w, u0, v0, us, vs, u, v);
            if (mask == 15) {
                gatherFour<Adjacent>(s, u, v, next);
                u0 = us[3] + w.du;
                v0 = vs[3] + w.dv;
            }
        }
        if (gathered) {
            blendFourAsTheyAre(pixels + 4 * n, combineFour(current), keep);
            n += 4;
            gathered = 0;
        }
        if (!room) break;
        if (mask != 15)
            return n + finishFour(s, w, us, vs, mask, [&](int32_t m, const Taps& t) {
                       blendOne(pixels + 4 * (n + m), sample<true, true>(t), keep);
                   });
        current = next;
        gathered = 4;
    }
    w.u = u0;
    w.v = v0;
    return n + blendBatches<true, true>(s, w, Taps{}, pixels + 4 * n, count - n, keep);
}
#endif

ALWAYS_INLINE int32_t blendRunBody(const SourceView& s, LineWalk& w, uint8_t* pixels, int32_t count,
                                   int32_t amountByte) {
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - amountByte));
    if (count <= 0 || !w.inside()) return 0;
    if (w.dv == 0) {  // v, and with it the rows and fy, stay as they are
        Taps t;
        rowsFor(s, w.v, t);
        int32_t inside, first, step;
        if (t.fy == 0 && wholeSteps(w, count, inside, first, step)) {
            const uint8_t* row = t.top;
            int32_t n = 0;
            if (step == 1)
                for (; n + 4 <= inside; n += 4)
                    blendFourAsTheyAre(pixels + 4 * n,
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * (first + n))), keep);
            for (; n + 4 <= inside; n += 4) {
                int32_t words[4];
                for (int k = 0; k < 4; ++k) std::memcpy(&words[k], row + 4 * (first + (n + k) * step), 4);
                blendFourAsTheyAre(pixels + 4 * n, _mm_setr_epi32(words[0], words[1], words[2], words[3]), keep);
            }
            for (; n < inside; ++n) {
                int32_t word;
                std::memcpy(&word, row + 4 * (first + n * step), 4);
                const __m128i zero = _mm_setzero_si128();
                int32_t target;
                std::memcpy(&target, pixels + 4 * n, 4);
                const __m128i out = blendPixels(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero),
                                                _mm_unpacklo_epi8(_mm_cvtsi32_si128(target), zero), keep);
                target = _mm_cvtsi128_si32(out);
                std::memcpy(pixels + 4 * n, &target, 4);
            }
            advance(w, first, step, inside);
            return inside;
        }
        return t.fy == 0 ? blendBatches<false, false>(s, w, t, pixels, count, keep)
                         : blendBatches<false, true>(s, w, t, pixels, count, keep);
    }
    // A turned line: every pixel finds its own rows.
#ifdef __AVX2__
    return s.stepX == 1 ? blendTurnedFours<true>(s, w, pixels, count, keep)
                        : blendTurnedFours<false>(s, w, pixels, count, keep);
#else
    return blendBatches<true, true>(s, w, Taps{}, pixels, count, keep);
#endif
}

template <bool Down>
ALWAYS_INLINE int32_t alphaLevel(const SourceView& s, LineWalk& w, Taps& t, uint8_t* alphas, int32_t count) {
    int32_t n = 0;
    for (; n < count && w.u >= 0 && w.u <= w.uMax; ++n, w.step()) {
        columnsFor(s, w.u, t);
        alphas[n] = sampleAlpha<true, Down>(t);
    }
    return n;
}

ALWAYS_INLINE int32_t sampleAlphaRunBody(const SourceView& s, LineWalk& w, uint8_t* alphas, int32_t count) {
    if (count <= 0 || !w.inside()) return 0;
    if (w.dv == 0) {
        Taps t;
        rowsFor(s, w.v, t);
        int32_t inside, first, step;
        if (t.fy == 0 && wholeSteps(w, count, inside, first, step)) {
            const uint8_t* alpha = t.top + 3;
            for (int32_t n = 0; n < inside; ++n) alphas[n] = alpha[4 * (first + n * step)];
            advance(w, first, step, inside);
            return inside;
        }
        return t.fy == 0 ? alphaLevel<false>(s, w, t, alphas, count) : alphaLevel<true>(s, w, t, alphas, count);
    }
#ifdef __AVX2__
    return s.stepX == 1 ? alphaTurnedFours<true>(s, w, alphas, count) : alphaTurnedFours<false>(s, w, alphas, count);
#else
    Taps t;
    int32_t n = 0;
    for (; n < count && w.inside(); ++n, w.step()) {
        rowsFor(s, w.v, t);
        columnsFor(s, w.u, t);
        alphas[n] = sampleAlpha<true, true>(t);
    }
    return n;
#endif
}

// Both loops work on local copies of the source and the walk, which stores to the
// pixels could otherwise alias.
ALWAYS_INLINE int32_t blendRunLocal(const SourceView& source, LineWalk& walk, uint8_t* pixels, int32_t count,
                                    int32_t amountByte) {
    const SourceView s = source;
    LineWalk w = walk;
    const int32_t n = blendRunBody(s, w, pixels, count, amountByte);
    walk = w;
    return n;
}

ALWAYS_INLINE int32_t sampleAlphaRunLocal(const SourceView& source, LineWalk& walk, uint8_t* alphas, int32_t count) {
    const SourceView s = source;
    LineWalk w = walk;
    const int32_t n = sampleAlphaRunBody(s, w, alphas, count);
    walk = w;
    return n;
}

}  // namespace
