/*
 * Converts packed colours to RGB or HLS components and back, in integers with half the divisor
 * added so that divisions round. withComponent makes the whole trip: it unpacks the colour,
 * replaces one component, converts back and packs, with colourFromRgb limiting the result.
 */
#include "editor/colour_models.h"

namespace {

int32_t clampByte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

int32_t colorModelMaximum(int32_t model) { return model == colorModelRgb ? 255 : 240; }

// The hue circle is cut at 40, 120, 160 and 240: rise, high, fall, low. One turn is corrected at
// most, enough for the 80 that hlsToRgb adds or subtracts.
int32_t hueToRgb(int32_t lo, int32_t hi, int32_t hue) {
    if (hue < 0)
        hue += 240;
    else if (hue > 240)
        hue -= 240;
    if (hue < 40) return lo + ((hi - lo) * hue + 20) / 40;
    if (hue < 120) return hi;
    if (hue < 160) return lo + ((hi - lo) * (160 - hue) + 20) / 40;
    return lo;
}

void rgbToHls(int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& l, int32_t& s) {
    int32_t max = r > g ? r : g;
    if (b > max) max = b;
    int32_t min = r < g ? r : g;
    if (b < min) min = b;
    l = ((max + min) * 240 + 255) / 510;
    if (max == min) {
        h = 0;
        s = 0;
        return;
    }
    const int32_t d = max - min;
    const int32_t sum = max + min;
    // Components outside 0..255 never reach here from a colour reference; the guard
    // keeps a hand-made call from dividing by zero.
    const int32_t rest = 510 - sum;
    if (l <= 120)
        s = sum != 0 ? (d * 240 + sum / 2) / sum : 0;
    else
        s = rest != 0 ? (d * 240 + rest / 2) / rest : 0;
    // Each distance from the maximum is scaled to 0..40. Pure green gives rd = 40, gd = 0, bd =
    // 40, so its hue is 80 + 40 - 40 = 80.
    const int32_t rd = ((max - r) * 40 + d / 2) / d;
    const int32_t gd = ((max - g) * 40 + d / 2) / d;
    const int32_t bd = ((max - b) * 40 + d / 2) / d;
    if (r == max)
        h = bd - gd;
    else if (g == max)
        h = 80 + rd - bd;
    else
        h = 160 + gd - rd;
    // Magenta (255, 0, 255) takes the red case with 0 - 40 and wraps to 200.
    if (h < 0) h += 240;
    if (h > 240) h -= 240;
}

void hlsToRgb(int32_t h, int32_t l, int32_t s, int32_t& r, int32_t& g, int32_t& b) {
    const int32_t hi = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
    const int32_t lo = 2 * l - hi;
    r = (hueToRgb(lo, hi, h + 80) * 255 + 120) / 240;
    g = (hueToRgb(lo, hi, h) * 255 + 120) / 240;
    b = (hueToRgb(lo, hi, h - 80) * 255 + 120) / 240;
}

uint32_t colourFromRgb(int32_t r, int32_t g, int32_t b) {
    return uint32_t(clampByte(r)) | uint32_t(clampByte(g)) << 8 | uint32_t(clampByte(b)) << 16;
}

int32_t redOf(uint32_t colour) { return int32_t(colour & 0xFF); }
int32_t greenOf(uint32_t colour) { return int32_t(colour >> 8 & 0xFF); }
int32_t blueOf(uint32_t colour) { return int32_t(colour >> 16 & 0xFF); }

void colourComponents(uint32_t colour, int32_t model, int32_t components[3]) {
    components[0] = redOf(colour);
    components[1] = greenOf(colour);
    components[2] = blueOf(colour);
    // The inputs go by value, so the results can overwrite the same array.
    if (model != colorModelRgb)
        rgbToHls(components[0], components[1], components[2], components[0], components[1], components[2]);
}

// Nothing but the packed colour is kept between calls, so once a colour is grey its hue reads as 0
// the next time.
uint32_t withComponent(uint32_t colour, int32_t model, int32_t component, int32_t value) {
    int32_t c[3];
    colourComponents(colour, model, c);
    if (component >= 0 && component < 3) c[component] = value;
    if (model == colorModelRgb) return colourFromRgb(c[0], c[1], c[2]);
    int32_t r, g, b;
    hlsToRgb(c[0], c[1], c[2], r, g, b);
    return colourFromRgb(r, g, b);
}
