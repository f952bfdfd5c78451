// The program's own sine and cosine, correctly rounded to the nearest double.
//
// Two paths:
// - quick: for |x| <= 2^20, a Cody-Waite reduction by a four-part pi/2 into a
//   double-double r with |r| <= pi/4, then sin/cos of r from a table of
//   sin(j/256), cos(j/256) and short polynomials in the remainder. The result
//   is an unevaluated sum high + low with a proven error bound; when every
//   value inside that bound rounds to the same double, that double is the
//   answer. This settles all but about one call in a few thousand.
// - careful: Payne-Hanek reduction with 352 bits of 2/pi for any finite x,
//   then Taylor series in 288-bit fixed point (32-bit words, so the code is the
//   same on 32- and 64-bit targets), then one correct rounding. Its error,
//   below 2^-200 relative even at the double closest to a multiple of pi/2,
//   is far below what any double needs to be rounded correctly.
//
// Only IEEE double operations (add, subtract, multiply) and integer arithmetic
// are used: no C runtime maths, no fused multiply-add, no long double (the x87
// precision is set by whoever owns the thread, so it is not ours to trust).
#include "engine/exact_trig.h"

#include "engine/exact_trig_tables.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

// Doubles must round as IEEE doubles on every target (SSE2 on 32-bit x86).
static_assert(FLT_EVAL_METHOD == 0, "build with SSE2 double arithmetic (-msse2 -mfpmath=sse)");

namespace {

using namespace exact_trig_tables;

// ---------------------------------------------------------------------------
// Double-double building blocks (exact error terms without fused multiply-add)

inline void twoSum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double bPart = sum - a;
    error = (a - (sum - bPart)) + (b - bPart);
}

// Veltkamp split into two 26-bit halves; fine for the small values used here.
inline void split(double a, double& high, double& low)
{
    const double c = 134217729.0 * a;  // 2^27 + 1
    high = c - (c - a);
    low = a - high;
}

// product + error == a * b exactly (Dekker).
inline void twoProd(double a, double b, double& product, double& error)
{
    product = a * b;
    double aHigh, aLow, bHigh, bLow;
    split(a, aHigh, aLow);
    split(b, bHigh, bLow);
    error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

inline double absolute(double x) { return x < 0 ? -x : x; }

inline std::uint64_t doubleBits(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double bitsDouble(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Below these magnitudes the answer is exact: sin x = x and cos x = 1 round
// correctly because x^3/6 (or x^2/2) is below half the spacing of doubles there.
constexpr double kSinIsX = 0x1p-26;
constexpr double kCosIsOne = 0x1p-27;

// ---------------------------------------------------------------------------
// Quick path

constexpr double kQuickLimit = 0x1p20;  // quotients below 2^20: k * Part is exact
constexpr double kShifter = 0x1.8p52;   // adding it rounds to an integer
// Relative error bound of the table-and-polynomial stage. The analysis gives
// about 2^-68 in the worst case (the cos(b) - 1 and sin(b) - b terms computed in
// plain double); the bound keeps a factor of eight in hand.
constexpr double kQuickRelativeError = 0x1p-65;

// Reduced argument r = high + low (signed) with absolute error below error,
// and the quadrant k mod 4 such that |x| = k * pi/2 + r.
struct Reduced {
    double high, low, error;
    int quadrant;
};

// |x| <= 2^20. Cody-Waite: every product k * Part1..3 is exact and the
// subtractions are exact or carried as error terms, so the only rounding is
// in the last, tiny part.
Reduced reduceQuick(double ax)
{
    Reduced r{ax, 0.0, 0.0, 0};
    if (ax <= kPio4)
        return r;
    const double k = (ax * kTwoOverPi + kShifter) - kShifter;
    const double y = ax - k * kPio2Part1;  // exact (Sterbenz)
    double h1, l1, h2, l2;
    twoSum(y, -(k * kPio2Part2), h1, l1);
    twoSum(h1, -(k * kPio2Part3), h2, l2);
    const double rest = (l2 + l1) - k * kPio2Part4;
    twoSum(h2, rest, r.high, r.low);
    // Roundings in rest and the tail of pi/2 beyond the four parts.
    r.error = absolute(r.high) * 0x1p-103 + 0x1p-130;
    r.quadrant = static_cast<int>(k) & 3;
    return r;
}

constexpr double kS3 = -1.0 / 6.0, kS5 = 1.0 / 120.0, kS7 = -1.0 / 5040.0;
constexpr double kC2 = -0.5, kC4 = 1.0 / 24.0, kC6 = -1.0 / 720.0;

// sin (or cos) of rh + rl, 0 <= rh <= pi/4 + tiny, as high + low. With a = j/256
// the nearest table angle and b = r - a (|b| <= 1/512):
//   sin r = S cos b + C sin b,  cos r = C cos b - S sin b.
// The exact products carry the leading terms; the small corrections are
// added smallest first so that their roundings stay small.
bool sinCosQuick(double rh, double rl, bool cosine, double& high, double& low)
{
    const int j = static_cast<int>(rh * 256.0 + 0.5);
    if (j < 0 || j >= static_cast<int>(sizeof kSinCosTable / sizeof kSinCosTable[0]))
        return false;
    const SinCosEntry& t = kSinCosTable[j];
    const double d = rh - j * (1.0 / 256.0);  // exact (Sterbenz, or j = 0)
    const double b = d + rl;
    const double b2 = b * b;
    const double sinMinusB = b * b2 * (kS3 + b2 * (kS5 + b2 * kS7));
    const double cosMinusOne = b2 * (kC2 + b2 * (kC4 + b2 * kC6));
    double p, pe, h, e;
    if (!cosine) {
        twoProd(t.cosHigh, d, p, pe);
        twoSum(t.sinHigh, p, h, e);
        low = (((e + pe) + (t.sinLow + t.cosHigh * rl + t.cosLow * b)) + t.cosHigh * sinMinusB)
            + t.sinHigh * cosMinusOne;
    } else {
        twoProd(t.sinHigh, d, p, pe);
        twoSum(t.cosHigh, -p, h, e);
        low = (((e - pe) + (t.cosLow - t.sinHigh * rl - t.sinLow * b)) - t.sinHigh * sinMinusB)
            + t.cosHigh * cosMinusOne;
    }
    twoSum(h, low, high, low);
    return true;
}

// True when every value in [high + low - bound, high + low + bound] rounds to
// high; rounding is monotonic, so the two ends decide.
inline bool roundingSettled(double high, double low, double bound)
{
    return high + (low + bound) == high && high + (low - bound) == high;
}

// ---------------------------------------------------------------------------
// Careful path: fixed point with one integer word and 9 fraction words

constexpr int kFracWords = 9;
constexpr int kWords = kFracWords + 1;
constexpr int kFracBits = 32 * kFracWords;

struct Fixed {
    std::uint32_t w[kWords];  // least significant first; w[kFracWords] is the integer part
};

bool isZero(const Fixed& a)
{
    for (std::uint32_t word : a.w)
        if (word != 0)
            return false;
    return true;
}

// product[0 .. aCount + bCount) = a * b, schoolbook on 32-bit words.
void multiplyWords(const std::uint32_t* a, int aCount, const std::uint32_t* b, int bCount, std::uint32_t* product)
{
    for (int i = 0; i < aCount + bCount; ++i)
        product[i] = 0;
    for (int i = 0; i < aCount; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < bCount; ++j) {
            const std::uint64_t t = static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + bCount] = static_cast<std::uint32_t>(carry);
    }
}

// Truncated product; both operands below 2.
Fixed multiply(const Fixed& a, const Fixed& b)
{
    std::uint32_t product[2 * kWords];
    multiplyWords(a.w, kWords, b.w, kWords, product);
    Fixed out;
    for (int q = 0; q < kWords; ++q)
        out.w[q] = product[q + kFracWords];
    return out;
}

void divideSmall(Fixed& a, std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    for (int i = kWords - 1; i >= 0; --i) {
        const std::uint64_t current = (remainder << 32) | a.w[i];
        a.w[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
}

void add(Fixed& a, const Fixed& b)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < kWords; ++i) {
        const std::uint64_t t = static_cast<std::uint64_t>(a.w[i]) + b.w[i] + carry;
        a.w[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

// a -= b, with a >= b.
void subtract(Fixed& a, const Fixed& b)
{
    std::uint32_t borrow = 0;
    for (int i = 0; i < kWords; ++i) {
        const std::uint64_t t = static_cast<std::uint64_t>(a.w[i]) - b.w[i] - borrow;
        a.w[i] = static_cast<std::uint32_t>(t);
        borrow = static_cast<std::uint32_t>(t >> 63);
    }
}

// Taylor series of sin r (odd) or cos r (even) for 0 <= r < 1: the terms fall
// fast and alternate, so every partial sum stays positive.
Fixed taylor(const Fixed& r, bool cosine)
{
    const Fixed r2 = multiply(r, r);
    Fixed term = {};
    if (cosine)
        term.w[kFracWords] = 1;
    else
        term = r;
    Fixed sum = term;
    bool subtractNext = true;
    for (std::uint32_t n = cosine ? 1 : 2; !isZero(term); n += 2, subtractNext = !subtractNext) {
        term = multiply(term, r2);
        divideSmall(term, n * (n + 1));
        if (subtractNext)
            subtract(sum, term);
        else
            add(sum, term);
    }
    return sum;
}

// 32 bits of a little-endian word array starting at bit position, zeros beyond its ends.
std::uint32_t wordAt(const std::uint32_t* words, int count, int position)
{
    const int index = position >> 5, offset = position & 31;
    const std::uint32_t lowWord = (index >= 0 && index < count) ? words[index] : 0;
    const std::uint32_t highWord = (index + 1 >= 0 && index + 1 < count) ? words[index + 1] : 0;
    return offset ? (lowWord >> offset) | (highWord << (32 - offset)) : lowWord;
}

bool bitAt(const std::uint32_t* words, int count, int position)
{
    return position >= 0 && position < 32 * count && ((words[position >> 5] >> (position & 31)) & 1);
}

// Nearest double to a positive fixed-point value.
double roundToDouble(const Fixed& v)
{
    int top = 32 * kWords - 1;
    while (top >= 0 && !bitAt(v.w, kWords, top))
        --top;
    if (top < 0)
        return 0.0;
    // The 53 bits from top down, the rounding bit below them and a sticky bit for the rest.
    const int lowest = top - 52;
    std::uint64_t mantissa = (static_cast<std::uint64_t>(wordAt(v.w, kWords, lowest + 32) & 0x1FFFFF) << 32)
        | wordAt(v.w, kWords, lowest);
    const bool roundBit = bitAt(v.w, kWords, lowest - 1);
    bool sticky = false;
    for (int bit = lowest - 2; bit >= 0 && !sticky; --bit)
        sticky = bitAt(v.w, kWords, bit);
    int exponent = top - kFracBits;
    if (roundBit && (sticky || (mantissa & 1))) {
        if (++mantissa == (std::uint64_t{1} << 53)) {
            mantissa >>= 1;
            ++exponent;
        }
    }
    // Results here are never subnormal: the careful path's values are above 2^-70.
    return bitsDouble((static_cast<std::uint64_t>(exponent + 1023) << 52) | (mantissa & 0xFFFFFFFFFFFFFull));
}

// |x| as a fixed-point value; exact for pi/4 >= |x| >= 2^-200.
Fixed fixedFromDouble(double ax)
{
    const std::uint64_t bits = doubleBits(ax);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFull) | (std::uint64_t{1} << 52);
    const int position = biased - 1075 + kFracBits;  // bit position of the mantissa's lowest bit
    Fixed f = {};
    for (int bit = 0; bit < 53; ++bit) {
        const int at = position + bit;
        if (((mantissa >> bit) & 1) && at >= 0 && at < 32 * kWords)
            f.w[at >> 5] |= std::uint32_t{1} << (at & 31);
    }
    return f;
}

constexpr int kWindowWords = 11;  // 352 bits of 2/pi beyond the ones that only add multiples of 4
constexpr int kWindowBits = 32 * kWindowWords;
constexpr int kProductWords = kWindowWords + 2;

// Payne-Hanek: |x| = k * pi/2 + r for any finite |x| > pi/4. With |x| = m * 2^e
// (m a 53-bit integer), bits of 2/pi before position e - 1 only add multiples
// of 4 to x * 2/pi, so the product of m with the next 352 bits holds k mod 4 and
// the fraction to about 2^-297.
void reduceAccurate(double ax, Fixed& r, bool& negative, int& quadrant)
{
    const std::uint64_t bits = doubleBits(ax);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const std::uint64_t m = (bits & 0xFFFFFFFFFFFFFull) | (std::uint64_t{1} << 52);
    const int start = e - 1 > 1 ? e - 1 : 1;  // first bit of 2/pi used (bit 1 is 2^-1)
    const int shift = start + kWindowBits - 1 - e;  // fraction bits in the product

    std::uint32_t window[kWindowWords];
    const int first = (start - 1) >> 5, offset = (start - 1) & 31;
    constexpr int kTableWords = static_cast<int>(sizeof kTwoOverPiBits / sizeof kTwoOverPiBits[0]);
    static_assert((1023 - 52 - 2) / 32 + kWindowWords < kTableWords, "2/pi table too short");
    for (int i = 0; i < kWindowWords; ++i) {
        const std::uint32_t hi = kTwoOverPiBits[first + i], lo = kTwoOverPiBits[first + i + 1];
        window[kWindowWords - 1 - i] = offset ? (hi << offset) | (lo >> (32 - offset)) : hi;
    }

    std::uint32_t product[kProductWords];
    const std::uint32_t mWords[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    multiplyWords(mWords, 2, window, kWindowWords, product);

    quadrant = (bitAt(product, kProductWords, shift) ? 1 : 0) | (bitAt(product, kProductWords, shift + 1) ? 2 : 0);
    Fixed fraction = {};
    for (int i = 0; i < kFracWords; ++i)
        fraction.w[i] = wordAt(product, kProductWords, shift - kFracBits + 32 * i);
    negative = bitAt(product, kProductWords, shift - 1);
    if (negative) {
        // Fraction >= 1/2: round k up and take r = (fraction - 1) * pi/2.
        quadrant = (quadrant + 1) & 3;
        Fixed one = {};
        one.w[kFracWords] = 1;
        subtract(one, fraction);
        fraction = one;
    }
    Fixed pio2;
    std::memcpy(pio2.w, kPio2Fixed, sizeof pio2.w);
    r = multiply(fraction, pio2);
}

// sin (cosine == false) or cos of any finite x through the careful path.
double accurate(double x, bool cosine)
{
    const double ax = absolute(x);
    if (!(ax <= DBL_MAX))
        return x - x;
    if (!cosine && ax < kSinIsX)
        return x;
    if (cosine && ax < kCosIsOne)
        return 1.0;
    Fixed r;
    bool rNegative = false;
    int quadrant = 0;
    if (ax <= kPio4)
        r = fixedFromDouble(ax);
    else
        reduceAccurate(ax, r, rNegative, quadrant);
    // sin|x| and cos|x| by quadrant: sin, cos, -sin, -cos (and cos, -sin, -cos, sin).
    if (cosine)
        quadrant = (quadrant + 1) & 3;
    const bool useCos = quadrant & 1;
    bool negative = quadrant >= 2;
    if (rNegative && !useCos)
        negative = !negative;
    if (!cosine && x < 0)
        negative = !negative;
    const double magnitude = roundToDouble(taylor(r, useCos));
    return negative ? -magnitude : magnitude;
}

}  // namespace

namespace exact_trig_detail {

bool quickEstimate(double radians, bool cosine, double& high, double& low, double& bound)
{
    const double ax = absolute(radians);
    if (!(ax <= kQuickLimit))
        return false;
    Reduced r = reduceQuick(ax);
    // Same quadrant rule as the careful path.
    int quadrant = cosine ? (r.quadrant + 1) & 3 : r.quadrant;
    const bool useCos = quadrant & 1;
    bool negative = quadrant >= 2;
    if (r.high < 0) {
        r.high = -r.high;
        r.low = -r.low;
        if (!useCos)
            negative = !negative;
    }
    if (!cosine && radians < 0)
        negative = !negative;
    if (!sinCosQuick(r.high, r.low, useCos, high, low))
        return false;
    bound = absolute(high) * kQuickRelativeError + r.error;  // |d sin/dr| <= 1
    if (negative) {
        high = -high;
        low = -low;
    }
    return true;
}

double accurateSin(double radians) { return accurate(radians, false); }
double accurateCos(double radians) { return accurate(radians, true); }

}  // namespace exact_trig_detail

double exactSin(double radians)
{
    const double ax = absolute(radians);
    if (ax < kSinIsX)
        return radians;  // also keeps the sign of -0
    double high, low, bound;
    if (exact_trig_detail::quickEstimate(radians, false, high, low, bound) && roundingSettled(high, low, bound))
        return high;
    return accurate(radians, false);
}

double exactCos(double radians)
{
    if (absolute(radians) < kCosIsOne)
        return 1.0;
    double high, low, bound;
    if (exact_trig_detail::quickEstimate(radians, true, high, low, bound) && roundingSettled(high, low, bound))
        return high;
    return accurate(radians, true);
}
