#include "engine/interpolation.h"

#include <cmath>
#include <cstring>

#include "engine/exact_trig.h"

namespace {

// The program's own values of 2/pi and pi/2; the curves' shape depends on them.
constexpr double twoOverPi = 0.3183294072706437;
constexpr double halfPi = 1.5707;
constexpr double tangentScale = 0.5;
constexpr double tangentLimit = 3.0;
constexpr double speedScale = 0.01;
constexpr double degreesToRadians = 0.0174532;

constexpr int32_t recordWords = int32_t(sizeof(KeyFrame) / 4);

double wordValue(const KeyFrame& key, int32_t word) {
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&key) + 4 * word, sizeof value);
    return double(value);
}

// Size of a value change as a whole number, the measure the tangent limiter compares.
// Kept in double so that huge values cannot overflow an integer.
double changeSize(double from, double to) { return std::fabs(std::trunc(to - from)); }

int32_t defaultEaseKind(int32_t low, int32_t n, int32_t interval) {
    bool first = interval == 0;
    bool last = interval == n - 2;
    switch (low) {
    case modeCurve:
        if (n == 2) return 0;
        if (first) return 1;
        return last ? 2 : 3;
    case modeFirstEaseOnly:
        return first ? 1 : 3;
    case modeLastEaseOnly:
        return last ? 2 : 3;
    default:
        return 3;
    }
}

int32_t clampToInt32(double value) {
    if (!(value > -2147483648.0)) return INT32_MIN;  // also NaN
    if (value > 2147483647.0) return INT32_MAX;
    return int32_t(value);
}

}  // namespace

double easeCurve(double t, double a, double b) {
    double ramp1 = 2.0 * twoOverPi * a;
    double middle = ramp1 + (b - a);
    double ramp2 = 2.0 * twoOverPi * (1.0 - b);
    double d;
    if (a > t)
        d = ramp1 * (1.0 + exactSin(halfPi * t / a - halfPi));
    else if (t > b)
        d = middle + ramp2 * exactSin((t - b) / (1.0 - b) * halfPi);
    else
        d = ramp1 + (t - a);
    return d / (ramp2 + middle);
}

void hermiteSegment(int32_t kind, double p0, double p1, double p2, double previousLimiter, double limiter,
                    double& carriedSlope, double coefficients[4]) {
    double startSlope;
    double endSlope;
    if (kind == segmentFirst) {
        startSlope = previousLimiter * (p1 - p0);
        endSlope = limiter * tangentScale * (p2 - p0);
    } else if (kind == segmentMiddle) {
        startSlope = carriedSlope;
        endSlope = limiter * tangentScale * (p2 - p0);
    } else {
        startSlope = carriedSlope;
        endSlope = limiter * (p1 - p0);
    }
    double change = p1 - p0;
    coefficients[0] = p0;
    coefficients[1] = startSlope;
    coefficients[2] = 3.0 * change - 2.0 * startSlope - endSlope;
    coefficients[3] = startSlope + endSlope - 2.0 * change;
    carriedSlope = endSlope;
}

double interpolateTrack(int32_t n, const KeyFrame* keys, int32_t word, int32_t frame, bool halfFrame,
                        int32_t mode) {
    if (n < 1 || !keys || word < 0 || word >= recordWords) return 0.0;
    if (n == 1) return wordValue(keys[0], word);

    const double offset = halfFrame ? 0.5 : 0.0;
    bool linear = (mode & modeLinear) != 0;
    const int32_t low = mode & 15;
    double slope = 0.0;
    double previousLimiter = 0.0;
    double previousSpan = changeSize(wordValue(keys[0], word), wordValue(keys[1], word));
    double coefficients[4];

    for (int32_t i = 0; i <= n - 2; ++i) {
        const double p0 = wordValue(keys[i], word);
        const double p1 = wordValue(keys[i + 1], word);
        // 64 bits: frames of a damaged show may lie far apart.
        const int64_t start = keys[i].frame;
        const int64_t span = int64_t(keys[i + 1].frame) - start;

        double p2;
        double limiter;
        int32_t kind;
        if (i == n - 2) {
            limiter = 1.0;
            kind = segmentLast;
            p2 = p1;
        } else {
            p2 = wordValue(keys[i + 2], word);
            double nextSpan = changeSize(p1, p2);
            if (nextSpan == 0.0) nextSpan = 1.0;
            limiter = std::fmin(1.0, tangentLimit * std::fmin(previousSpan, nextSpan) /
                                         std::fmax(previousSpan, nextSpan));
            previousSpan = nextSpan;
            kind = i == 0 ? segmentFirst : segmentMiddle;
        }
        hermiteSegment(kind, p0, p1, p2, previousLimiter, limiter, slope, coefficients);

        if (start <= frame && frame < start + span) {
            const double t = (double(frame - start) + offset) / double(span);
            if (low == modeHold) return p0;

            double easeKind = defaultEaseKind(low, n, i);
            double speed = 0.0;
            // The word counts as a whole number: a fraction below 1 keeps the defaults.
            const double whole = std::trunc(wordValue(keys[i], wordEase));
            if (whole > 0.0) {
                // Thousands choose the kind (1000 In & Out ... 4000 None); the rest is
                // the speed, and an odd word asks for straight proportion.
                easeKind = std::trunc((whole - 900.0) * 0.001);
                speed = std::fmod(whole, 1000.0);
                linear = std::fmod(whole, 2.0) != 0.0;
            }
            const double u = speed * speedScale;
            double r;
            if (easeKind == 0.0)
                r = easeCurve(t, 0.5 - 0.5 * u, 0.5 + 0.5 * u);
            else if (easeKind == 1.0)
                r = easeCurve(t, 1.0 - u, 1.0);
            else if (easeKind == 2.0)
                r = easeCurve(t, 0.0, u);
            else
                r = t;

            if (linear) return p0 + r * (p1 - p0);
            return ((coefficients[3] * r + coefficients[2]) * r + coefficients[1]) * r + coefficients[0];
        }
        previousLimiter = limiter;
    }
    return wordValue(keys[n - 1], word);
}

void rotatePoint(int32_t& x, int32_t& y, double angleDegrees, int32_t centreX, int32_t centreY) {
    const double radians = angleDegrees * degreesToRadians;
    const double c = exactCos(radians);
    const double s = exactSin(radians);
    const double dx = double(int64_t(x) - centreX);
    const double dy = double(int64_t(y) - centreY);
    x = clampToInt32(double(centreX) + std::trunc(c * dx - s * dy + 0.5));
    y = clampToInt32(double(centreY) + std::trunc(s * dx + c * dy + 0.5));
}
