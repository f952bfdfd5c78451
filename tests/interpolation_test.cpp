// Keyframe interpolation and easing: values the show's motion depends on.
#include "engine/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Key {
    int32_t frame;
    float value;
    float ease;
};

// A track whose word x carries the values; every other word is zero.
std::vector<KeyFrame> track(std::initializer_list<Key> keys) {
    std::vector<KeyFrame> out;
    for (const Key& k : keys) {
        KeyFrame f;
        std::memset(&f, 0, sizeof f);
        f.frame = k.frame;
        f.x = k.value;
        f.ease = k.ease;
        out.push_back(f);
    }
    return out;
}

double at(const std::vector<KeyFrame>& keys, int32_t frame, int32_t mode = modeCurve, bool half = false) {
    return interpolateTrack(int32_t(keys.size()), keys.data(), wordX, frame, half, mode);
}

const std::vector<KeyFrame> twoKeys = track({{0, 100, 0}, {30, 200, 0}});
const std::vector<KeyFrame> fourKeys = track({{0, 100, 0}, {30, 200, 0}, {60, 150, 0}, {90, 400, 0}});

// ---- easeCurve ----

struct EaseCase {
    double t, a, b, expected;
};

TEST(EaseCurve, ValuesAtChosenPoints) {
    const EaseCase cases[] = {
        // a = b = 0.5: sine ease in and out, symmetric about the middle.
        {0.0, 0.5, 0.5, 2.3197128662388877e-09},  // the program's pi/2 is short of the real one
        {0.25, 0.5, 0.5, 0.14646363814926117},
        {0.5, 0.5, 0.5, 0.5},
        {0.75, 0.5, 0.5, 0.8535363618507388},
        {1.0, 0.5, 0.5, 0.9999999976802871},
        // a = b = 1: accelerates over the whole interval.
        {0.25, 1.0, 1.0, 0.07614811690109125},
        {0.5, 1.0, 1.0, 0.29292727629852233},
        {1.0, 1.0, 1.0, 1.0},
        // a = b = 0: decelerates over the whole interval.
        {0.0, 0.0, 0.0, 0.0},
        {0.25, 0.0, 0.0, 0.3826611836655681},
        {0.5, 0.0, 0.0, 0.7070727237014777},
        // Constant speed between a and b, sine ramps outside.
        {0.1, 0.25, 0.75, 0.03715271689771519},
        {0.5, 0.25, 0.75, 0.5},
        {0.9, 0.25, 0.75, 0.9628472831022847},
        // a = 0, b = 1: uniform.
        {0.3, 0.0, 1.0, 0.3},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(easeCurve(c.t, c.a, c.b), c.expected, 1e-14) << "t " << c.t << " a " << c.a << " b " << c.b;
}

TEST(EaseCurve, RisesFromZeroToOneWithoutTurningBack) {
    const double bounds[][2] = {{0.5, 0.5}, {1.0, 1.0}, {0.0, 0.0}, {0.1, 0.9}, {0.45, 0.55}};
    for (const auto& ab : bounds) {
        double previous = -1.0;
        for (int i = 0; i <= 100; ++i) {
            double value = easeCurve(i / 100.0, ab[0], ab[1]);
            EXPECT_GE(value, previous) << "a " << ab[0] << " b " << ab[1] << " at " << i;
            EXPECT_GE(value, 0.0);
            EXPECT_LE(value, 1.0);
            previous = value;
        }
        EXPECT_NEAR(easeCurve(0.0, ab[0], ab[1]), 0.0, 1e-8);
        EXPECT_NEAR(easeCurve(1.0, ab[0], ab[1]), 1.0, 1e-8);
    }
}

// ---- hermiteSegment ----

struct SegmentCase {
    const char* name;
    int32_t kind;
    double p0, p1, p2, previousLimiter, limiter, slopeIn;
    double c[4];
    double slopeOut;
};

TEST(HermiteSegment, CoefficientsAndCarriedSlope) {
    const SegmentCase cases[] = {
        // First interval: leaves its key flat, tangent at the next key from its neighbours.
        {"first", segmentFirst, 100, 200, 150, 0.0, 1.0, 99.0, {100, 0, 275, -175}, 25},
        {"first, limited", segmentFirst, 100, 200, 150, 0.0, 0.5, 0.0, {100, 0, 287.5, -187.5}, 12.5},
        {"first, previous limiter", segmentFirst, 0, 10, 20, 0.5, 1.0, 0.0, {0, 5, 10, -5}, 10},
        // Middle interval: starts with the carried slope.
        {"middle", segmentMiddle, 200, 150, 400, 1.0, 1.0, 25.0, {200, 25, -300, 225}, 100},
        // Last interval: ends along the straight line through its keys.
        {"last", segmentLast, 150, 400, 400, 1.0, 1.0, 100.0, {150, 100, 300, -150}, 250},
        {"only", segmentLast, 100, 200, 200, 0.0, 1.0, 0.0, {100, 0, 200, -100}, 100},
    };
    for (const SegmentCase& c : cases) {
        double coefficients[4] = {};
        double slope = c.slopeIn;
        hermiteSegment(c.kind, c.p0, c.p1, c.p2, c.previousLimiter, c.limiter, slope, coefficients);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(coefficients[i], c.c[i]) << c.name << " c" << i;
        EXPECT_DOUBLE_EQ(slope, c.slopeOut) << c.name;
        // The cubic joins its two keys.
        double end = coefficients[0] + coefficients[1] + coefficients[2] + coefficients[3];
        EXPECT_DOUBLE_EQ(end, c.p1) << c.name;
    }
}

// ---- interpolateTrack ----

struct TrackCase {
    const char* name;
    const std::vector<KeyFrame>* keys;
    int32_t mode;
    bool half;
    int32_t frame;
    double expected;
};

TEST(InterpolateTrack, KnownValues) {
    static const std::vector<KeyFrame> lateStart = track({{10, 100, 0}, {30, 200, 0}, {50, 300, 0}});
    static const std::vector<KeyFrame> noCurves = track({{0, 100, 1001}, {30, 200, 0}});
    static const std::vector<KeyFrame> fastest = track({{0, 100, 1100}, {30, 200, 0}});
    static const std::vector<KeyFrame> smallStep = track({{0, 0, 0}, {10, 5, 0}, {20, 5.4f, 0}});
    const TrackCase cases[] = {
        {"two keys at the first key", &twoKeys, modeCurve, false, 0, 100},
        {"two keys, eased start", &twoKeys, modeCurve, false, 5, 100.8678},
        {"two keys, middle", &twoKeys, modeCurve, false, 15, 137.5},
        {"two keys, eased end", &twoKeys, modeCurve, false, 25, 192.8808},
        {"two keys at the last key", &twoKeys, modeCurve, false, 30, 200},
        {"two keys after the last key", &twoKeys, modeCurve, false, 1000, 200},
        {"four keys, curve, first interval", &fourKeys, modeCurve, false, 10, 104.5173},
        {"four keys, curve, middle interval", &fourKeys, modeCurve, false, 45, 170.625},
        {"four keys, curve, last interval", &fourKeys, modeCurve, false, 75, 315.2406},
        {"four keys, curve, at the last key", &fourKeys, modeCurve, false, 90, 400},
        {"four keys, curve, half frame", &fourKeys, modeCurve, true, 10, 105.4139},
        {"four keys, linear, first interval", &fourKeys, modeLinear, false, 10, 113.4007},
        {"four keys, linear, middle interval", &fourKeys, modeLinear, false, 45, 175.0},
        {"four keys, linear, last interval", &fourKeys, modeLinear, false, 75, 326.7682},
        {"four keys, hold, first interval", &fourKeys, modeHold, false, 10, 100},
        {"four keys, hold, middle interval", &fourKeys, modeHold, false, 45, 200},
        {"four keys, hold, last interval", &fourKeys, modeHold, false, 75, 150},
        {"four keys, hold, at the last key", &fourKeys, modeHold, false, 90, 400},
        // Before the first key the last key's value holds, not the first key's.
        {"before a late first key", &lateStart, modeCurve, false, 0, 300},
        {"just before a late first key", &lateStart, modeCurve, false, 9, 300},
        {"negative frame", &lateStart, modeHold, false, -1, 300},
        {"at a late first key", &lateStart, modeCurve, false, 10, 100},
        // "In & Out" with "No Curves" (speed read as 1): straight line, sine eased ends.
        {"no curves, eased start", &noCurves, modeCurve, false, 5, 106.7264},
        {"no curves, middle", &noCurves, modeCurve, false, 15, 150},
        // Speed 100 removes the ease from the parameter; the cubic remains.
        {"speed 100, start", &fastest, modeCurve, false, 5, 105.0926},
        {"speed 100, middle", &fastest, modeCurve, false, 15, 137.5},
        // The limiter counts a change below one as one: 3 x 1 / 5 of the tangent.
        {"change below one", &smallStep, modeNoDefaultEase, false, 5, 2.2975},
    };
    for (const TrackCase& c : cases) EXPECT_NEAR(at(*c.keys, c.frame, c.mode, c.half), c.expected, 5e-5) << c.name;
}

struct EaseWordCase {
    const char* name;
    float ease;
    int32_t mode;
    double expected;  // at frame 5 of a 0..30 interval from 100 to 200
};

TEST(InterpolateTrack, EaseWordOfTheStartingKey) {
    const EaseWordCase cases[] = {
        {"use default", 0, modeCurve, 100.8678},
        {"negative word keeps the default", -1000, modeCurve, 100.8678},
        {"in", 2000, modeCurve, 100.22852974001214},
        {"out", 3000, modeCurve, 111.66240698870406},
        {"none", 4000, modeCurve, 105.0925925925926},
        {"none, no curves", 4001, modeCurve, 116.66666666666667},
        {"speed 50 without a type eases in and out", 50, modeCurve, 101.79972468927517},
        {"in & out, speed 50", 1050, modeCurve, 101.79972468927517},
        // An even ease word asks for the curve even where the mode asks for a line.
        {"none on a linear track", 4000, modeLinear, 105.0925925925926},
        {"no curves on a linear track", 4001, modeLinear, 116.66666666666667},
        {"default on a linear track", 0, modeLinear, 106.70033534664437},
    };
    for (const EaseWordCase& c : cases) {
        std::vector<KeyFrame> keys = track({{0, 100, c.ease}, {30, 200, 0}});
        EXPECT_NEAR(at(keys, 5, c.mode), c.expected, 5e-5) << c.name;
    }
}

TEST(InterpolateTrack, EaseWordGovernsOnlyTheIntervalItStarts) {
    std::vector<KeyFrame> plain = fourKeys;
    std::vector<KeyFrame> eased = fourKeys;
    eased[1].ease = 4001;  // the interval from key 1 to key 2
    EXPECT_DOUBLE_EQ(at(eased, 10), at(plain, 10));
    EXPECT_DOUBLE_EQ(at(eased, 75), at(plain, 75));
    EXPECT_NEAR(at(eased, 45), 175.0, 1e-12);
    EXPECT_NE(at(plain, 45), 175.0);
}

TEST(InterpolateTrack, DefaultEasePlacement) {
    // The low bits of the mode choose where the defaults go; "None" on every key is
    // the uniform reference and the default two-key ease the eased one.
    std::vector<KeyFrame> uniform = fourKeys;
    for (KeyFrame& k : uniform) k.ease = 4000;
    std::vector<KeyFrame> startEased = fourKeys;
    startEased[1].ease = startEased[2].ease = 4000;
    std::vector<KeyFrame> endEased = fourKeys;
    endEased[0].ease = endEased[1].ease = 4000;
    const int32_t frames[] = {10, 45, 75};
    for (int32_t f : frames) {
        EXPECT_DOUBLE_EQ(at(fourKeys, f, modeNoDefaultEase), at(uniform, f)) << "frame " << f;
        EXPECT_DOUBLE_EQ(at(fourKeys, f, modeFirstEaseOnly), at(startEased, f)) << "frame " << f;
        EXPECT_DOUBLE_EQ(at(fourKeys, f, modeLastEaseOnly), at(endEased, f)) << "frame " << f;
        // Any other low value means no default ease.
        EXPECT_DOUBLE_EQ(at(fourKeys, f, 9), at(uniform, f)) << "frame " << f;
    }
    // By default the first interval accelerates, the inner ones are uniform and the
    // last decelerates.
    EXPECT_LT(at(fourKeys, 10), at(uniform, 10));
    EXPECT_DOUBLE_EQ(at(fourKeys, 45), at(uniform, 45));
    EXPECT_GT(at(fourKeys, 75), at(uniform, 75));
}

TEST(InterpolateTrack, OneKeyHoldsEveryWordAtEveryFrame) {
    KeyFrame key;
    std::memset(&key, 0, sizeof key);
    key.frame = 40;
    key.x = 12.25f;
    key.ease = 3071;
    key.rotation = -45;
    const int32_t frames[] = {std::numeric_limits<int32_t>::min(), -1, 0, 40, 41, 100000};
    for (int32_t f : frames) {
        EXPECT_EQ(interpolateTrack(1, &key, wordX, f, true, modeCurve), 12.25);
        EXPECT_EQ(interpolateTrack(1, &key, wordEase, f, false, modeHold), 3071.0);
        EXPECT_EQ(interpolateTrack(1, &key, wordRotation, f, false, modeLinear), -45.0);
    }
}

TEST(InterpolateTrack, EqualValuesStayConstantWhateverTheEase) {
    const float eases[] = {0, 1001, 2000, 3000, 4000, 1050, 2071};
    for (float e : eases) {
        std::vector<KeyFrame> keys = track({{0, 50, e}, {20, 50, e}, {40, 50, e}});
        for (int32_t f = -3; f <= 45; ++f)
            for (int32_t mode : {modeCurve, modeLinear}) EXPECT_EQ(at(keys, f, mode, f % 2 == 0), 50.0) << e;
    }
}

TEST(InterpolateTrack, SixtyThreeKeys) {
    // A uniform ramp: the inner intervals of the curve are exact straight lines.
    std::vector<KeyFrame> keys;
    for (int32_t i = 0; i < maxKeysPerTrack; ++i) keys.push_back(track({{i * 10, float(i * 10), 0}})[0]);
    // Eased intervals start a hair above their key: the program's pi/2 is short.
    for (int32_t i = 0; i < maxKeysPerTrack; ++i) EXPECT_NEAR(at(keys, i * 10), i * 10.0, 1e-9) << "key " << i;
    EXPECT_NEAR(at(keys, 305), 305.0, 1e-9);
    EXPECT_NEAR(at(keys, 603), 603.0, 1e-9);
    EXPECT_NEAR(at(keys, 602, modeLinear), 602.0, 1e-9);  // inner intervals have no default ease
    EXPECT_GT(at(keys, 615), 615.0);  // the last interval decelerates into its key
    EXPECT_LT(at(keys, 615), 620.0);
    EXPECT_EQ(at(keys, 620), 620.0);
    EXPECT_EQ(at(keys, 5000), 620.0);
}

TEST(InterpolateTrack, LimiterKeepsTheCurveBetweenUnevenKeys) {
    // Neighbouring changes of very different size (measured as whole numbers) shrink
    // the tangent, so the short interval does not swing past its keys.
    struct Case {
        const char* name;
        std::vector<KeyFrame> keys;
        int32_t first, last;  // frames of the interval to inspect
        double low, high;
    };
    const Case cases[] = {
        {"big change then a tiny one", track({{0, 0, 0}, {10, 100, 0}, {20, 100.5f, 0}}), 10, 20, 100, 100.5},
        {"tiny change then a big one", track({{0, 100, 0}, {10, 100.5f, 0}, {20, 200, 0}}), 0, 10, 100, 100.5},
    };
    for (const Case& c : cases)
        for (int32_t f = c.first; f < c.last; ++f)
            for (bool half : {false, true}) {
                double v = at(c.keys, f, modeNoDefaultEase, half);
                EXPECT_GE(v, c.low) << c.name << " frame " << f << (half ? ".5" : "");
                EXPECT_LE(v, c.high) << c.name << " frame " << f << (half ? ".5" : "");
            }
}

TEST(InterpolateTrack, DamagedTracksGiveFiniteValues) {
    // Keys from a damaged show: out of order, on the same frame, far apart, huge values.
    const std::vector<KeyFrame> sameFrame = track({{5, 100, 0}, {5, 200, 0}});
    EXPECT_EQ(at(sameFrame, 5), 200.0);
    const std::vector<KeyFrame> backwards = track({{30, 100, 0}, {0, 200, 0}});
    EXPECT_EQ(at(backwards, 10), 200.0);
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    const std::vector<KeyFrame> farApart = track({{lowest, 100, 0}, {highest, 200, 0}});
    EXPECT_NEAR(at(farApart, 0), 137.5, 1e-3);  // the middle of the interval
    EXPECT_EQ(at(farApart, highest), 200.0);
    const float big = 3e38f;
    const std::vector<KeyFrame> huge = track({{0, -big, 0}, {10, big, 0}, {20, -big, big}, {30, big, 0}});
    for (int32_t f : {0, 5, 15, 25, 30}) EXPECT_TRUE(std::isfinite(at(huge, f))) << f;
    // A huge ease word is even and of no known type: the plain cubic.
    std::vector<KeyFrame> hugeEase = track({{0, 100, big}, {30, 200, 0}});
    EXPECT_NEAR(at(hugeEase, 5), 105.0925925925926, 1e-9);
}

TEST(InterpolateTrack, RefusesWhatItCannotRead) {
    EXPECT_EQ(interpolateTrack(0, twoKeys.data(), wordX, 5, false, modeCurve), 0.0);
    EXPECT_EQ(interpolateTrack(-3, twoKeys.data(), wordX, 5, false, modeCurve), 0.0);
    EXPECT_EQ(interpolateTrack(2, nullptr, wordX, 5, false, modeCurve), 0.0);
    EXPECT_EQ(interpolateTrack(2, twoKeys.data(), -1, 5, false, modeCurve), 0.0);
    EXPECT_EQ(interpolateTrack(2, twoKeys.data(), 14, 5, false, modeCurve), 0.0);
}

TEST(InterpolateTrack, SameBitsOnEveryTarget) {
    // These bit patterns are what every build must produce; a difference means some
    // arithmetic on one target rounds differently (contraction, x87, a runtime sine).
    struct Case {
        const std::vector<KeyFrame>* keys;
        int32_t frame;
        int32_t mode;
        bool half;
        uint64_t bits;
    };
    const Case cases[] = {
        {&twoKeys, 5, modeCurve, false, 0x4059378a2f01b0e2},     // 100.86780905881054
        {&fourKeys, 10, modeCurve, true, 0x405a5a7d4fb53484},    // 105.41389839835944
        {&fourKeys, 75, modeLinear, false, 0x40746c4a7814fdf6},  // 326.7681809253694
    };
    for (const Case& c : cases) {
        double v = at(*c.keys, c.frame, c.mode, c.half);
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        EXPECT_EQ(bits, c.bits) << "frame " << c.frame << " mode " << c.mode;
    }
}

// ---- rotatePoint ----

TEST(RotatePoint, TurnsClockwiseOnTheScreenAndTruncates) {
    struct Case {
        int32_t x, y;
        double angle;
        int32_t cx, cy, ex, ey;
    };
    const Case cases[] = {
        {7, 9, 0, 3, 5, 7, 9},
        {10, 0, 90, 0, 0, 0, 10},  // y grows downwards: a quarter turn clockwise
        {13, 5, 90, 3, 5, 3, 15},
        {10, 0, 45, 0, 0, 7, 7},
        {110, 50, 30, 100, 50, 109, 55},
        // Truncation toward zero after adding 0.5 pulls negative offsets one pixel in.
        {10, 0, 180, 0, 0, -9, 0},
        {10, 0, -90, 0, 0, 0, -9},
        {0, -20, 270, 0, 0, -19, 0},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        rotatePoint(x, y, c.angle, c.cx, c.cy);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y << " by " << c.angle;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y << " by " << c.angle;
    }
}

TEST(RotatePoint, ExtremeCoordinatesStayInRange) {
    int32_t x = std::numeric_limits<int32_t>::max(), y = std::numeric_limits<int32_t>::min();
    rotatePoint(x, y, 180, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(y, std::numeric_limits<int32_t>::max());
}

}  // namespace
