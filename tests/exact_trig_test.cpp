// The program's own sine and cosine: exact special values, hard cases that
// need the careful path, a sweep against a 113-bit reference (natively, through
// libquadmath when it is installed) and a digest of the sweep's bits that both
// targets must reproduce.
#include "engine/exact_trig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <dlfcn.h>
#endif
#if defined(_WIN32)
#include <float.h>
#endif

namespace {

std::uint64_t bitsOf(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double fromBits(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

std::string hex(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// Bit-exact comparison that prints both values in hexadecimal.
#define EXPECT_SAME_BITS(actual, expected, what) \
    EXPECT_EQ(bitsOf(actual), bitsOf(expected)) << (what) << ": got " << hex(actual) << ", want " << hex(expected)

// Deterministic generator: the same numbers on every target.
struct XorShift {
    std::uint64_t state;
    std::uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }  // [0, 1)
};

// Every angle of the sweep, in a fixed order, built with plain double
// arithmetic so that both targets see the same inputs.
template <typename Visit>
void forEachSweepAngle(Visit visit)
{
    // Whole and hundredth degrees the way the renderer turns them into radians.
    for (int i = -360000; i <= 360000; ++i)
        visit((i / 100.0) * 0.0174532);
    XorShift random{0x9E3779B97F4A7C15ull};
    for (int i = 0; i < 200000; ++i)
        visit(-1e4 + 2e4 * random.unit());
    // Near multiples of pi/2, where the reduced angle is tiny; a few ulps either side.
    const double halfPi = 0x1.921fb54442d18p+0;
    for (int k = 1; k <= 30000; ++k) {
        const double centre = (k <= 20000 ? k : (k - 20000) * 97.0) * halfPi;
        const std::uint64_t bits = bitsOf(centre);
        for (int step = -3; step <= 3; ++step)
            visit((k & 1 ? 1 : -1) * fromBits(bits + step));
    }
    // Every exponent from 2^-30 up to the largest finite doubles.
    for (int i = 0; i < 60000; ++i) {
        const std::uint64_t exponent = 993 + random.next() % (2047 - 993);
        const std::uint64_t bits = (exponent << 52) | (random.next() & 0xFFFFFFFFFFFFFull);
        visit(i & 1 ? -fromBits(bits) : fromBits(bits));
    }
}

// ---------------------------------------------------------------------------

TEST(ExactTrig, ZeroTinyAndNonFiniteAngles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double denormal = std::numeric_limits<double>::denorm_min();
    struct Case {
        double x, sine, cosine;
    } cases[] = {
        {0.0, 0.0, 1.0},
        {-0.0, -0.0, 1.0},
        {denormal, denormal, 1.0},
        {-denormal, -denormal, 1.0},
        {1e-300, 1e-300, 1.0},
        {0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27, 0x1.fffffffffffffp-1},  // largest sin x = x
        {-0x1.fffffffffffffp-28, -0x1.fffffffffffffp-28, 1.0},                 // largest cos x = 1 below the cut
        {0x1p-26, 0x1p-26, 0x1.fffffffffffffp-1},                              // first angle through the series
    };
    for (const Case& c : cases) {
        EXPECT_SAME_BITS(exactSin(c.x), c.sine, "sin " + hex(c.x));
        EXPECT_SAME_BITS(exactCos(c.x), c.cosine, "cos " + hex(c.x));
    }
    for (double x : {nan, inf, -inf}) {
        EXPECT_NE(exactSin(x), exactSin(x)) << "sin " << x << " is NaN";
        EXPECT_NE(exactCos(x), exactCos(x)) << "cos " << x << " is NaN";
        EXPECT_NE(exact_trig_detail::accurateSin(x), exact_trig_detail::accurateSin(x)) << x;
        double high, low, bound;
        EXPECT_FALSE(exact_trig_detail::quickEstimate(x, false, high, low, bound)) << x;
    }
}

// Results so close to half-way between two doubles that the quick estimate
// cannot decide them, and angles that need the full 2/pi table. Each expected
// value was confirmed with two independent references of 113 and 2000 bits.
TEST(ExactTrig, HardCasesRoundCorrectly)
{
    struct Case {
        double x;
        bool cosine;
        double expected;
    } cases[] = {
        // sin x = x - x^3/6 with x^3/6 about half an ulp of x
        {0x1.7137449123ef6p-26, false, 0x1.7137449123ef6p-26},
        {0x1.7137449123ef7p-26, false, 0x1.7137449123ef6p-26},
        {0x1.8db9cb7511e9ep-25, false, 0x1.8db9cb7511e9bp-25},
        // cos x = 1 - x^2/2 with x^2/2 about half an ulp below 1: neighbours round apart
        {0x1.6a09e667f3bccp-27, true, 1.0},
        {0x1.6a09e667f3bcdp-27, true, 0x1.fffffffffffffp-1},
        {0x1.3988e1409212ep-26, true, 0x1.fffffffffffffp-1},
        {0x1.3988e1409212fp-26, true, 0x1.ffffffffffffep-1},
        // ordinary angles on which the quick estimate alone rounds the wrong
        // way; the first two are 2913.89 and 2584.34 degrees as the renderer makes them
        {0x1.96da881fafd9dp+5, false, 0x1.1d607151d2095p-1},
        {0x1.68d70bc10f908p+5, false, 0x1.cd740bdd4c7b1p-1},
        {0x1.000d232b47e1ep+12, false, 0x1.773ea163a6f55p-3},
        {-0x1.dfad0cbfc8913p+12, true, -0x1.fdadfe306816dp-1},
        {0x1.13f8a9b4bbe88p+12, true, 0x1.0df0639885bb7p-5},
        {0x1.617f235862afp+10, true, 0x1.ed7908ce15793p-1},
        {0x1.bdf7ca97878p+8, true, 0x1.fb1de90aff815p-1},
        // the double closest to a multiple of pi/2, and the largest doubles
        {0x1.6ac5b262ca1ffp+849, false, 1.0},
        {0x1.6ac5b262ca1ffp+849, true, -0x1.14ae72e6ba22fp-61},
        {0x1p+1000, false, -0x1.460b8ae1c886ep-3},
        {0x1p+1000, true, 0x1.f9785160c8815p-1},
        {0x1.fffffffffffffp+1023, false, 0x1.452fc98b34e97p-8},
        {0x1.fffffffffffffp+1023, true, -0x1.fffe62ecfab75p-1},
        {1.0, false, 0x1.aed548f090ceep-1},
        {1.0, true, 0x1.14a280fb5068cp-1},
    };
    bool reachedCarefulPath = false;
    for (const Case& c : cases) {
        const std::string what = std::string(c.cosine ? "cos " : "sin ") + hex(c.x);
        for (double sign : {1.0, -1.0}) {
            const double x = sign * c.x;
            const double want = c.cosine ? c.expected : sign * c.expected;
            EXPECT_SAME_BITS(c.cosine ? exactCos(x) : exactSin(x), want, what);
            EXPECT_SAME_BITS(c.cosine ? exact_trig_detail::accurateCos(x) : exact_trig_detail::accurateSin(x), want,
                             "careful path, " + what);
        }
        double high, low, bound;
        if (exact_trig_detail::quickEstimate(c.x, c.cosine, high, low, bound)
            && (high + (low + bound) != high || high + (low - bound) != high))
            reachedCarefulPath = true;
    }
    EXPECT_TRUE(reachedCarefulPath) << "the table no longer reaches the careful path";
}

// FNV-1a over the bits of every sine and cosine of the sweep. The value is a
// property of the correctly rounded results alone, so the Linux and the
// Windows build must both produce it.
constexpr std::uint64_t kSweepDigest = 0x3265889254CAEF8Full;

std::uint64_t sweepDigest()
{
    std::uint64_t digest = 0xCBF29CE484222325ull;
    auto mix = [&digest](double value) {
        std::uint64_t bits = bitsOf(value);
        for (int i = 0; i < 8; ++i, bits >>= 8) {
            digest ^= bits & 0xFF;
            digest *= 0x100000001B3ull;
        }
    };
    forEachSweepAngle([&](double x) {
        mix(exactSin(x));
        mix(exactCos(x));
    });
    return digest;
}

std::string digestText(std::uint64_t digest)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(digest));
    return text;
}

TEST(ExactTrig, SweepDigestIsTheSameOnEveryTarget)
{
    const std::uint64_t digest = sweepDigest();
    EXPECT_EQ(digest, kSweepDigest) << "sweep digest " << digestText(digest);
}

#if defined(_WIN32) && defined(__i386__)
// Hosts built with Microsoft's compiler run their threads with the x87 unit set
// to 53-bit precision; the results must not depend on it.
TEST(ExactTrig, SweepDigestUnderTheHostsX87Precision)
{
    const unsigned int previous = _controlfp(0, 0);
    _controlfp(_PC_53, _MCW_PC);
    const std::uint64_t digest = sweepDigest();
    _controlfp(previous, _MCW_PC);
    EXPECT_EQ(digest, kSweepDigest) << "sweep digest " << digestText(digest);
}
#endif

// ---------------------------------------------------------------------------
// 113-bit reference

#if defined(__linux__) && defined(__SIZEOF_FLOAT128__)
using Quad = __float128;
using QuadFunction = Quad (*)(Quad);

struct QuadReference {
    QuadFunction sine = nullptr, cosine = nullptr;
    QuadReference()
    {
        void* library = dlopen("libquadmath.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library) {
            sine = reinterpret_cast<QuadFunction>(dlsym(library, "sinq"));
            cosine = reinterpret_cast<QuadFunction>(dlsym(library, "cosq"));
        }
    }
    bool available() const { return sine && cosine; }
};

Quad quadAbs(Quad q) { return q < 0 ? -q : q; }

// The reference rounded to double, or false when it lies so near half-way
// between two doubles that its own error (about 2^-112) could decide the rounding.
bool roundReference(Quad q, double& rounded)
{
    rounded = static_cast<double>(q);
    if (rounded == 0)
        return q == 0;  // sin 0, exact
    const double up = fromBits(bitsOf(rounded) + 1), down = fromBits(bitsOf(rounded) - 1);
    const Quad ulp = quadAbs(static_cast<Quad>(up) - rounded);
    const Quad fromUp = quadAbs(q - (static_cast<Quad>(rounded) + up) / 2);
    const Quad fromDown = quadAbs(q - (static_cast<Quad>(rounded) + down) / 2);
    const Quad nearest = fromUp < fromDown ? fromUp : fromDown;
    return nearest > ulp * static_cast<Quad>(0x1p-56);
}

class ExactTrigReference : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!reference.available())
            GTEST_SKIP() << "libquadmath.so.0 (sinq, cosq) is not installed";
    }
    QuadReference reference;
};

TEST_F(ExactTrigReference, SweepIsCorrectlyRounded)
{
    long mismatches = 0, undecided = 0, boundBroken = 0;
    double worstShare = 0;  // largest (quick error / its bound)
    forEachSweepAngle([&](double x) {
        for (bool cosine : {false, true}) {
            const Quad q = cosine ? reference.cosine(x) : reference.sine(x);
            double want;
            if (!roundReference(q, want)) {
                std::printf("reference undecided at %s %s\n", cosine ? "cos" : "sin", hex(x).c_str());
                ++undecided;
                continue;
            }
            const double got = cosine ? exactCos(x) : exactSin(x);
            if (bitsOf(got) != bitsOf(want) && ++mismatches <= 10)
                ADD_FAILURE() << (cosine ? "cos " : "sin ") << hex(x) << ": got " << hex(got) << ", want "
                              << hex(want);
            double high, low, bound;
            if (exact_trig_detail::quickEstimate(x, cosine, high, low, bound)) {
                const Quad error = quadAbs(static_cast<Quad>(high) + low - q);
                const double share = static_cast<double>(error / bound);
                if (share > worstShare)
                    worstShare = share;
                if (share > 1 && ++boundBroken <= 10)
                    ADD_FAILURE() << "quick estimate outside its bound at " << (cosine ? "cos " : "sin ") << hex(x);
            }
        }
    });
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(boundBroken, 0);
    EXPECT_EQ(undecided, 0) << "angles the reference itself cannot decide";
    std::printf("quick estimate: largest error %.3g of its bound\n", worstShare);
}

// The careful path alone, over the angles where reduction is hardest.
TEST_F(ExactTrigReference, CarefulPathIsCorrectlyRounded)
{
    long mismatches = 0, index = 0;
    forEachSweepAngle([&](double x) {
        // Skip the first 720001 degree angles: cheap for the quick path, slow here.
        if (index++ < 720001)
            return;
        for (bool cosine : {false, true}) {
            double want;
            if (!roundReference(cosine ? reference.cosine(x) : reference.sine(x), want))
                continue;
            const double got = cosine ? exact_trig_detail::accurateCos(x) : exact_trig_detail::accurateSin(x);
            if (bitsOf(got) != bitsOf(want) && ++mismatches <= 10)
                ADD_FAILURE() << (cosine ? "cos " : "sin ") << hex(x) << ": got " << hex(got) << ", want "
                              << hex(want);
        }
    });
    EXPECT_EQ(mismatches, 0);
}
#else
TEST(ExactTrigReference, SweepIsCorrectlyRounded)
{
    GTEST_SKIP() << "no 113-bit reference on this target; the sweep digest checks its bits";
}
#endif

}  // namespace
