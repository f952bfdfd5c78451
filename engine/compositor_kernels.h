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
// - On turned lines the AVX2 build first computes the samples in single precision
//   and keeps them only where a proven error bound shows they truncate as the double
//   values do (combineFourSingle below); elsewhere the double arithmetic runs.
//
// This header is compiled once per instruction set, by compositor_spans.cpp (SSE2)
// and compositor_spans_avx2.cpp (AVX2). Everything here has internal linkage, so no
// code built for AVX2 can be picked by the linker for the other build.
#pragma once
#include <immintrin.h>

#include <cmath>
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

#ifdef __AVX2__
// The same blend of four samples given as sixteen 16-bit lanes, in one wide vector.
ALWAYS_INLINE void blendFourWords(uint8_t* pixels, __m256i samples, __m256i keep) {
    const __m256i destination = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
    const __m256i eachAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                               6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i weight = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(samples, eachAlpha), keep), 8);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), weight);
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(samples, weight), _mm256_mullo_epi16(destination, inverse));
    const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(sum, 8), _mm256_srli_epi16(sum, 8));
    const __m128i four = _mm_unpacklo_epi64(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_or_si128(four, opaque));
}
#endif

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
// Four pixels of a turned line at once, one lane per pixel: the same operations on
// each lane as the one-pixel sample. Adjacent (stepX 1): the right-hand column is
// read as the left one's neighbour without the clamp to the last column; they differ
// only for u = width - 1 exactly, where that column's weight fx is 0, and the pixel
// read then lies within the row's padding or the 4 spare bytes every Image has after
// its block. The taps of four pixels and their weights, gathered before any
// arithmetic on them: each 64-bit lane of `top` and `bottom` holds a pixel's left and
// right tap.
struct FourTaps {
    __m256i top, bottom;
    __m256d fx, fy;
};

// A pixel's left and right taps in one row, as the low 64 bits: the two columns at
// byte offsets `left` and `right` (side by side when Adjacent, right then unused).
template <bool Adjacent>
ALWAYS_INLINE __m128i tapPair(const uint8_t* row, intptr_t left, intptr_t right) {
    if (Adjacent) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left));
    int32_t words[2];
    std::memcpy(&words[0], row + left, 4);
    std::memcpy(&words[1], row + right, 4);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(words[0]), _mm_cvtsi32_si128(words[1]));
}

// The four pixels' tap pairs put together, and their weights from the positions.
ALWAYS_INLINE void packTaps(const __m128i* top, const __m128i* bottom, __m256d u, __m256d v, FourTaps& f) {
    // Inside the picture u and v are at least 0 and far below 2^31, so rounding them
    // toward zero gives exactly the whole numbers their conversions to int would.
    f.fx = u - _mm256_round_pd(u, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    f.fy = v - _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    f.top = _mm256_set_m128i(_mm_unpacklo_epi64(top[2], top[3]), _mm_unpacklo_epi64(top[0], top[1]));
    f.bottom = _mm256_set_m128i(_mm_unpacklo_epi64(bottom[2], bottom[3]), _mm_unpacklo_epi64(bottom[0], bottom[1]));
}

// The rows and columns come from the positions one by one in integer registers,
// which leaves the vector units to the arithmetic; fx and fy come from the vectors.
template <bool Adjacent>
ALWAYS_INLINE void gatherFour(const SourceView& s, const double* us, const double* vs, __m256d u, __m256d v,
                              FourTaps& f) {
    __m128i top[4], bottom[4];
    for (int k = 0; k < 4; ++k) {
        const int32_t t = static_cast<int32_t>(s.height - vs[k]);
        const int32_t topRow = t < s.height - 1 ? t : s.height - 1;
        const int32_t bottomRow = t - s.stepY > 0 ? t - s.stepY : 0;
        const uint8_t* upper = s.rows + static_cast<intptr_t>(topRow) * s.rowBytes;
        const uint8_t* lower = s.rows + static_cast<intptr_t>(bottomRow) * s.rowBytes;
        const int32_t i = static_cast<int32_t>(us[k]);
        const int32_t i2 = i + s.stepX < s.width ? i + s.stepX : s.width - 1;
        top[k] = tapPair<Adjacent>(upper, 4 * intptr_t(i), 4 * intptr_t(i2));
        bottom[k] = tapPair<Adjacent>(lower, 4 * intptr_t(i), 4 * intptr_t(i2));
    }
    packTaps(top, bottom, u, v, f);
}

// The byte offset of a position's upper left tap, for a position well inside (below).
ALWAYS_INLINE intptr_t wellInsideOffset(const SourceView& s, double u, double v) {
    return static_cast<intptr_t>(s.height - v) * s.rowBytes + 4 * static_cast<intptr_t>(u);
}

// The byte offset in the source between a position and the one `steps` further along
// the walk, in whole pixels; only to ask for the taps ahead.
ALWAYS_INLINE intptr_t offsetAlong(const SourceView& s, const LineWalk& w, int32_t steps) {
    return 4 * static_cast<intptr_t>(steps * w.du) - static_cast<intptr_t>(steps * w.dv) * s.rowBytes;
}

// Asks for the cache lines of both rows of the taps at byte offset `at` of the source.
// A hint: it reads nothing and cannot fault, wherever the offset points.
ALWAYS_INLINE void prefetchTaps(const SourceView& s, intptr_t at) {
    const uintptr_t upper = reinterpret_cast<uintptr_t>(s.rows) + static_cast<uintptr_t>(at);
    __builtin_prefetch(reinterpret_cast<const void*>(upper));
    __builtin_prefetch(reinterpret_cast<const void*>(upper - static_cast<uintptr_t>(s.stepY) * s.rowBytes));
}

// The same where the four positions lie well inside (more than 2^-11 from every
// edge): then height - v lies below height, so the upper row needs no clamp, nor does
// the right column; the lower row never needs one inside the picture (v <= vMax keeps
// t >= stepY). Each pixel's taps then lie at one offset from the rows. The taps
// `ahead` bytes beyond the first pixel's are asked for, to be there when needed.
template <bool Adjacent>
ALWAYS_INLINE void gatherFourWellInside(const SourceView& s, const double* us, const double* vs, __m256d u,
                                        __m256d v, FourTaps& f, intptr_t ahead) {
    const intptr_t down = static_cast<intptr_t>(s.stepY) * s.rowBytes;
    const intptr_t across = 4 * static_cast<intptr_t>(s.stepX);
    __m128i top[4], bottom[4];
    for (int k = 0; k < 4; ++k) {
        const intptr_t at = wellInsideOffset(s, us[k], vs[k]);
        if (k == 0) prefetchTaps(s, at + ahead);
        top[k] = tapPair<Adjacent>(s.rows, at, at + across);
        bottom[k] = tapPair<Adjacent>(s.rows, at - down, at - down + across);
    }
    packTaps(top, bottom, u, v, f);
}

// The left (0) or right (1) taps of four pairs, as four pixels.
ALWAYS_INLINE __m128i tapsOf(__m256i pairs, int side) {
    const __m256i pick = _mm256_setr_epi32(side, 2 + side, 4 + side, 6 + side, 0, 0, 0, 0);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(pairs, pick));
}

// The bilinear values of channel k of four gathered pixels in double precision.
ALWAYS_INLINE __m128i channelOfFour(const FourTaps& f, int k) {
    const __m128i pick = _mm_setr_epi8(k, -1, -1, -1, 4 + k, -1, -1, -1, 8 + k, -1, -1, -1, 12 + k, -1, -1, -1);
    const __m256d tl = _mm256_cvtepi32_pd(_mm_shuffle_epi8(tapsOf(f.top, 0), pick));
    const __m256d tr = _mm256_cvtepi32_pd(_mm_shuffle_epi8(tapsOf(f.top, 1), pick));
    const __m256d bl = _mm256_cvtepi32_pd(_mm_shuffle_epi8(tapsOf(f.bottom, 0), pick));
    const __m256d br = _mm256_cvtepi32_pd(_mm_shuffle_epi8(tapsOf(f.bottom, 1), pick));
    const __m256d upper = tl + (tr - tl) * f.fx;
    const __m256d lower = bl + (br - bl) * f.fx;
    return _mm256_cvttpd_epi32(upper + (lower - upper) * f.fy);
}

// All four channels so, as four pixels of bytes.
ALWAYS_INLINE __m128i combineFour(const FourTaps& f) {
    __m128i result = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) result = _mm_or_si128(result, _mm_slli_epi32(channelOfFour(f, k), 8 * k));
    return result;
}

// The same four pixels in single precision, taken only where they provably truncate
// as the double-precision values do. The single-precision value is written as
//     value = (TL + A fx) + (D fy + E fxy),   A = TR - TL, D = BL - TL,
//     E = (BR - BL) - (TR - TL), fxy = fx fy,
// which is the bilinear value exactly in real arithmetic and takes three dependent
// operations instead of five. With the weights rounded to single precision
// (|fx' - fx| and |fy' - fy| at most 2^-24, fxy' within 3 x 2^-24 of fx fy) and every
// operation within one unit in the last place of its result (any rounding direction a
// host may leave set), |A| and |D| at most 255, |E| at most 510 and every result below
// 512 in size, the value lies within 2.8e-4 of the exact bilinear value; the
// double-precision one lies within 2e-13 of it. Where the single-precision value less
// and plus 2^-11 truncate alike, the double-precision value lies between them and
// truncates the same. Where a channel's four taps are equal, A, D and E are 0 and
// both give that tap exactly, so it needs no margin; on a level line (Level) so do a
// zero fx with equal upper and lower left taps (A fx, D and fxy are then 0), as every
// other pixel of a picture enlarged twice has them.
// Returns false, leaving the pixels to the double-precision arithmetic, when any
// value is left in doubt; otherwise `samples` holds the four pixels' channels as
// 16-bit lanes.
//
// A vector holds two channels of the four pixels, ordered as the pairs are: the low
// half pixels 0 and 1, the high half pixels 2 and 3.
template <bool Level>
ALWAYS_INLINE bool combineFourSingle(const FourTaps& f, __m256i& samples) {
    const __m256i spread = _mm256_setr_epi32(0, 1, 0, 1, 2, 3, 2, 3);
    const __m256 fx = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(f.fx)), spread);
    const __m256 fy = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(f.fy)), spread);
    const __m256 fxy = fx * fy;
    const __m256 margin = _mm256_set1_ps(1.0f / 2048);
    // Each tap fills the low bits of 2^23, whose units are whole, so the taps become
    // exact floats without a conversion, and so do their differences.
    const __m256i magic = _mm256_set1_epi32(0x4B000000);
    const __m256 twoTo23 = _mm256_set1_ps(8388608.0f);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i noAcross = Level ? _mm256_castps_si256(_mm256_cmp_ps(fx, _mm256_setzero_ps(), _CMP_EQ_OQ)) : zero;
    __m256i lows[2], highs[2];
    for (int pair = 0; pair < 2; ++pair) {
        // Channels k and k + 1 of the half's two pixels, from their left or right taps.
        const char k = static_cast<char>(2 * pair), r = static_cast<char>(2 * pair + 4);
        const __m256i lefts = _mm256_setr_epi8(k, -1, -1, -1, k + 8, -1, -1, -1, k + 1, -1, -1, -1, k + 9, -1, -1, -1,
                                               k, -1, -1, -1, k + 8, -1, -1, -1, k + 1, -1, -1, -1, k + 9, -1, -1, -1);
        const __m256i rights = _mm256_setr_epi8(r, -1, -1, -1, r + 8, -1, -1, -1, r + 1, -1, -1, -1, r + 9, -1, -1, -1,
                                                r, -1, -1, -1, r + 8, -1, -1, -1, r + 1, -1, -1, -1, r + 9, -1, -1, -1);
        auto tap = [&](__m256i pairs, __m256i pick) {
            return _mm256_castsi256_ps(_mm256_or_si256(_mm256_shuffle_epi8(pairs, pick), magic));
        };
        const __m256 tl = tap(f.top, lefts), tr = tap(f.top, rights), bl = tap(f.bottom, lefts);
        const __m256 across = tr - tl, down = bl - tl, twist = (tap(f.bottom, rights) - bl) - across;
        // Equal taps give differences of +0 (-0 only when rounding downwards, which
        // merely leaves the value to the margin).
        const __m256i zeroAcross = _mm256_cmpeq_epi32(_mm256_castps_si256(_mm256_or_ps(across, twist)), zero);
        const __m256i zeroDown = _mm256_cmpeq_epi32(_mm256_castps_si256(down), zero);
        const __m256i flat = Level ? _mm256_and_si256(zeroDown, _mm256_or_si256(zeroAcross, noAcross))
                                   : _mm256_and_si256(zeroDown, zeroAcross);
        const __m256 value = ((tl - twoTo23) + across * fx) + (down * fy + twist * fxy);
        const __m256 reach = _mm256_andnot_ps(_mm256_castsi256_ps(flat), margin);
        lows[pair] = _mm256_cvttps_epi32(value - reach);
        highs[pair] = _mm256_cvttps_epi32(value + reach);
    }
    // Both ends lie in 0..255, so they compare alike as 16-bit lanes, all at once.
    const __m256i low = _mm256_packus_epi32(lows[0], lows[1]);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(low, _mm256_packus_epi32(highs[0], highs[1]))) != -1) return false;
    // Per half: blue, green of both pixels, then red, alpha; into each pixel's order.
    const __m256i order = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15,
                                           0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    samples = _mm256_shuffle_epi8(low, order);
    return true;
}

// Four turned pixels' bilinear values blended over the destination, by the quicker
// arithmetic where it is sure to agree.
template <bool Level>
ALWAYS_INLINE void blendBilinearFour(uint8_t* pixels, const FourTaps& f, __m256i keep) {
    __m256i samples;
    if (!combineFourSingle<Level>(f, samples)) samples = _mm256_cvtepu8_epi16(combineFour(f));
    blendFourWords(pixels, samples, keep);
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

// The same four positions where they are known to lie inside.
ALWAYS_INLINE void fourPositions(const LineWalk& w, double u0, double v0, double* us, double* vs, __m256d& u,
                                 __m256d& v) {
    us[0] = u0, us[1] = u0 + w.du, us[2] = us[1] + w.du, us[3] = us[2] + w.du;
    vs[0] = v0, vs[1] = v0 + w.dv, vs[2] = vs[1] + w.dv, vs[3] = vs[2] + w.dv;
    u = _mm256_setr_pd(us[0], us[1], us[2], us[3]);
    v = _mm256_setr_pd(vs[0], vs[1], vs[2], vs[3]);
}

// How many positions from the walk's on surely lie well inside (more than 2^-11 from
// every edge), found from the straight line they follow rather than by testing each.
// Accumulating k steps strays from u + k du by at most k half units in the last place
// of values below 2^14, far less than 2^-20 for any line the frame can hold, so a
// position whose straight-line value keeps 2^-10 from the edge it moves towards is so;
// from the edge it moves away from, the start keeps 2^-10 and the accumulated values
// never turn back. One step less covers the rounding of the division.
ALWAYS_INLINE int32_t surelyInside(const LineWalk& w, int32_t count) {
    constexpr double edge = straightLineEdge;
    if (!(w.u >= edge && w.u <= w.uMax - edge && w.v >= edge && w.v <= w.vMax - edge)) return 0;
    double steps = count;
    const double reaches[2][3] = {{w.u, w.du, w.uMax}, {w.v, w.dv, w.vMax}};
    for (const auto& r : reaches) {
        if (r[1] > 0) steps = std::fmin(steps, (r[2] - edge - r[0]) / r[1]);
        if (r[1] < 0) steps = std::fmin(steps, (r[0] - edge) / -r[1]);
    }
    if (!(steps >= 1) || count > 65536) return 0;  // also when not a number
    return static_cast<int32_t>(steps);  // the position at this many steps on is the last sure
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
        gatherFour<Adjacent>(s, us, vs, u, v, taps);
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

// A turned line, four pixels at a time (or a level one, Level, whose v stays as it
// is). The four positions are accumulated one after the other, as the scan does, and
// tested together; the run's last few pixels go one by one. The taps of the next four
// are gathered before the current four are blended, so that the processor overlaps
// the loads of the one with the arithmetic of the other.
template <bool Adjacent, bool Level>
ALWAYS_INLINE int32_t blendTurnedFours(const SourceView& s, LineWalk& w, uint8_t* pixels, int32_t count,
                                       __m128i keep) {
    const __m256i wideKeep = _mm256_broadcastsi128_si256(keep);
    auto one = [&](int32_t at) {
        return [&, at](int32_t m, const Taps& t) { blendOne(pixels + 4 * (at + m), sample<true, true>(t), keep); };
    };
    double us[4], vs[4];
    __m256d u, v;
    if (count < 4) return blendBatches<true, true>(s, w, Taps{}, pixels, count, keep);
    int mask = fourInside(w, w.u, w.v, us, vs, u, v);
    if (mask != 15) return finishFour(s, w, us, vs, mask, one(0));
    FourTaps current;
    gatherFour<Adjacent>(s, us, vs, u, v, current);
    // Pixels below `sure` need no test and no clamps (those at sure and beyond do).
    const int32_t sure = surelyInside(w, count);
    // A turned line crosses the source's rows, which leaves the processor nothing to
    // foresee: each group well inside asks for the taps a prefetch distance further on
    // (about as long as a load from memory takes at this loop's pace), and the line's
    // first stretch up to there is asked for at once. Sure is at most 8192 / |du| and
    // 8192 / |dv| positions, so the offsets stay small.
    constexpr int32_t prefetchDistance = 32;
    intptr_t ahead = 0;
    if (sure >= 12) {
        ahead = offsetAlong(s, w, prefetchDistance);
        const intptr_t start = wellInsideOffset(s, w.u, w.v);
        for (int32_t k = 8; k < prefetchDistance; k += 8) prefetchTaps(s, start + offsetAlong(s, w, k));
    }
    int32_t n = 0;  // the first of the four pixels in `current`, all inside
    // Well inside, two groups a round, each gathered while the other is blended.
    for (; n + 12 <= sure; n += 8) {
        FourTaps next;
        fourPositions(w, us[3] + w.du, vs[3] + w.dv, us, vs, u, v);
        gatherFourWellInside<Adjacent>(s, us, vs, u, v, next, ahead);
        blendBilinearFour<Level>(pixels + 4 * n, current, wideKeep);
        fourPositions(w, us[3] + w.du, vs[3] + w.dv, us, vs, u, v);
        gatherFourWellInside<Adjacent>(s, us, vs, u, v, current, ahead);
        blendBilinearFour<Level>(pixels + 4 * (n + 4), next, wideKeep);
    }
    for (;;) {
        const double u0 = us[3] + w.du, v0 = vs[3] + w.dv;
        if (n + 8 > count) {
            blendBilinearFour<Level>(pixels + 4 * n, current, wideKeep);
            w.u = u0;
            w.v = v0;
            return n + 4 + blendBatches<true, true>(s, w, Taps{}, pixels + 4 * (n + 4), count - n - 4, keep);
        }
        FourTaps next;
        if (n + 8 <= sure) {
            fourPositions(w, u0, v0, us, vs, u, v);
            gatherFourWellInside<Adjacent>(s, us, vs, u, v, next, ahead);
        } else {
            mask = fourInside(w, u0, v0, us, vs, u, v);
            if (mask != 15) {
                blendBilinearFour<Level>(pixels + 4 * n, current, wideKeep);
                return n + 4 + finishFour(s, w, us, vs, mask, one(n + 4));
            }
            gatherFour<Adjacent>(s, us, vs, u, v, next);
        }
        blendBilinearFour<Level>(pixels + 4 * n, current, wideKeep);
        current = next;
        n += 4;
    }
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
        if (t.fy == 0) return blendBatches<false, false>(s, w, t, pixels, count, keep);
#ifdef __AVX2__
        // The four-pixel loop of turned lines keeps v (v + 0 is v) and needs no more.
        return s.stepX == 1 ? blendTurnedFours<true, true>(s, w, pixels, count, keep)
                            : blendTurnedFours<false, true>(s, w, pixels, count, keep);
#else
        return blendBatches<false, true>(s, w, t, pixels, count, keep);
#endif
    }
    // A turned line: every pixel finds its own rows.
#ifdef __AVX2__
    return s.stepX == 1 ? blendTurnedFours<true, false>(s, w, pixels, count, keep)
                        : blendTurnedFours<false, false>(s, w, pixels, count, keep);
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
