// The plain reference compositor: the same geometry and arithmetic as the rules state,
// without any of the production path's shortcuts. Kept deliberately slow and simple.
#include "tests/reference_compositor.h"

#include <cmath>
#include <initializer_list>

#include "engine/exact_trig.h"

namespace {

// Usable means a header, pixels, 32 bits a pixel and both sides from 1 to maxPictureSide. The
// caller turns a false into its return value 0.
bool sizeOf(const Image& image, int32_t& width, int32_t& height) {
    if (image.header == nullptr || image.pixels == nullptr || image.header->depth != 32) return false;
    width = image.header->width;
    height = image.header->height;
    return width > 0 && height > 0 && width <= maxPictureSide && height <= maxPictureSide;
}

// Pixel at a column and a row counted from the top as displayed.
uint8_t* at(const Image& image, int32_t column, int32_t row) {
    // Rows lie bottom first in memory: with a height of 4, displayed row 0 is memory row 3.
    // Nothing is checked here, so callers keep column and row inside the image.
    return image.pixels + static_cast<intptr_t>(image.header->height - 1 - row) * rowBytesFor(image.header->width, 32) +
           static_cast<intptr_t>(column) * 4;
}

// Bilinear sampling whose neighbours lie stepX columns and stepY rows apart, so a shrunken picture
// blends pixels further from each other.
struct Sampler {
    const Image& image;
    int32_t width, height, stepX, stepY;

    int32_t value(int32_t column, int32_t row, int k) const {
        column = column > width - 1 ? width - 1 : column;
        row = row < 0 ? 0 : (row > height - 1 ? height - 1 : row);
        return at(image, column, row)[k];
    }
    int32_t operator()(double u, double v, int k) const {
        // Counting j from the bottom makes a whole v take the row before it: for a height of 10, v
        // = 2.25 and v = 3 both give row 2, and v = 0 gives -1, which value() clamps to 0.
        const int32_t i = static_cast<int32_t>(u), j = height - 1 - static_cast<int32_t>(height - v);
        const double fx = u - i, fy = v - static_cast<int32_t>(v);
        const double top = value(i, j, k) + (value(i + stepX, j, k) - value(i, j, k)) * fx;
        const double bottom = value(i, j + stepY, k) + (value(i + stepX, j + stepY, k) - value(i, j + stepY, k)) * fx;
        return static_cast<int32_t>(top + (bottom - top) * fy) & 0xFF;
    }
};

// The weights are floats widened to double, and the sum is cut off, not rounded: white gives 254.
// Double constants could change the bytes.
int32_t grey(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<double>(0.11f) * p[0] + static_cast<double>(0.59f) * p[1] +
                                static_cast<double>(0.3f) * p[2]) &
           0xFF;
}

// Shifting by 8 divides by 256, not 255, so even weight 0 darkens a little: 200 becomes 200 * 255
// >> 8 = 199. Alpha is left alone.
void mix(uint8_t* pixel, const int32_t* target, int32_t weight) {
    for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>((target[k] * weight + pixel[k] * (255 - weight)) >> 8);
}

}  // namespace

// Returns 0 only for an unusable image; every other early exit returns 1 with the destination
// untouched.
int32_t referenceComposite(const Image& picture, Image& destination, const KeyFrame& state, int32_t effect,
                           uint32_t tintColor, int32_t lineMode, int32_t stageWidth, int32_t stageHeight) {
    int32_t srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    if (!sizeOf(picture, srcW, srcH) || !sizeOf(destination, dstW, dstH)) return 0;
    if (effect >= 7000) return 1;
    if (stageWidth <= 0 || stageHeight <= 0 || lineMode < 0 || lineMode > 999) return 1;
    // The hundreds digit of lineMode adds picture lines per stored row, a tens digit of 1 selects
    // one field, and the units digit is the parity skipped: 110 has two lines per row and draws
    // the odd ones.
    const int32_t rowFactor = lineMode / 100 + 1;
    const bool oneField = (lineMode / 10) % 10 == 1;

    const double x = state.x, y = state.y, w = state.width, h = state.height;
    const double rotation = state.rotation, amount = state.amount;
    for (double value : {x, y, w, h, rotation, amount})
        if (!std::isfinite(value)) return 1;
    const double percent = amount < 0 ? 0 : (amount > 100 ? 100 : amount);
    // 2.55f is slightly below 2.55, so 50 percent gives 127 and not 128; 100 percent gives 255.
    const int32_t amountByte = static_cast<int32_t>(percent * static_cast<double>(2.55f) + 0.5);
    const double sx = static_cast<double>(dstW) / stageWidth;
    const double sy = static_cast<double>(dstH * rowFactor) / stageHeight;
    // The short constant is part of the result: 90 degrees becomes 1.570788, just under a right
    // angle, so the cosine is not quite zero.
    const double theta = rotation * 0.0174532;
    const double cosT = exactCos(theta), sinT = exactSin(theta);

    double minXs = 0, maxXs = 0, minYs = 0, maxYs = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const double dx = (corner == 1 || corner == 2) ? w / 2 : -w / 2;
        const double dy = corner >= 2 ? h / 2 : -h / 2;
        const double px = x + cosT * dx - sinT * dy;
        const double py = y + sinT * dx + cosT * dy;
        if (corner == 0 || px < minXs) minXs = px;
        if (corner == 0 || px > maxXs) maxXs = px;
        if (corner == 0 || py < minYs) minYs = py;
        if (corner == 0 || py > maxYs) maxYs = py;
    }
    const double minX = minXs * sx, maxX = maxXs * sx, minY = minYs * sy, maxY = maxYs * sy;
    // From here on units are destination columns and lines. A negative width makes su negative,
    // which walks the source backwards and mirrors it; a zero width makes su infinite, and the
    // finite check below returns.
    const double W = w * sx, H = h * sy;
    const double L = x * sx - W / 2, T = y * sy - H / 2;
    const double su = srcW / W, sv = srcH / H;
    const double halfW = srcW / 2.0, halfH = srcH / 2.0;
    // Pictures shown with other proportions than their image's rotate as true
    // rectangles: the sine terms carry the ratio of the two scales.
    const double ratio = (static_cast<double>(srcW) * h) / (static_cast<double>(srcH) * w);
    const double sinForU = sinT * ratio, sinForV = sinT / ratio;
    const double colEnd = std::fmin(maxX + sx, static_cast<double>(dstW));
    const double lineLimit = std::fmin(maxY + sy, static_cast<double>(dstH * rowFactor));
    const double phiX = 1 - std::fabs(minX - std::trunc(minX));
    const double Xa = su * phiX - halfW + std::trunc(std::trunc(minX - L) * su);
    const double P1 = halfW + cosT * Xa;
    const double P2 = halfH - sinForV * Xa;
    const double Q = std::trunc(std::trunc(minY - T) * sv);
    double R0 = 1 - (minY - std::trunc(minY));
    // Lines cut off above the frame are skipped in the source: sv = 2 and minY = -3.5 add 7 source
    // rows.
    if (minY < 0) R0 += sv * -minY;
    const double du = su * cosT, dv = -su * sinForV;
    for (double value : {colEnd, lineLimit, su, sv, sinForU, sinForV, P1, P2, Q, R0, du, dv})
        if (!std::isfinite(value)) return 1;
    const double firstColumn = minX < 0 ? 0.0 : std::trunc(minX);
    const double firstLineD = minY < 0 ? 0.0 : std::trunc(minY);
    if (!std::isfinite(minX) || !(firstColumn < colEnd) || !(firstLineD < std::trunc(lineLimit))) return 1;
    // The cap keeps the conversion to int32_t in range. Only half of sv counts, so a reduction of
    // 3.7 both ways gives stepX 3 and stepY 1.
    const double absU = std::fmin(std::fabs(su), 1e6), absV = std::fmin(std::fabs(0.5 * sv), 1e6);
    const int32_t stepX = absU < 1 ? 1 : static_cast<int32_t>(absU);
    const int32_t stepY = absV < 1 ? 1 : static_cast<int32_t>(absV);
    if (stepX > srcW || stepY > srcH) return 1;
    const Sampler sample{picture, srcW, srcH, stepX, stepY};

    const int32_t firstCol = static_cast<int32_t>(firstColumn), firstLine = static_cast<int32_t>(firstLineD);
    const int32_t lineEnd = static_cast<int32_t>(std::trunc(lineLimit));
    // Full amount gives radius 15 and cell 22. An amountByte below 16 gives 0 for both, which
    // leaves the blur block empty and skips pixelation.
    const int32_t radius = amountByte / 16, cell = (3 * radius) / 2;
    const int32_t right = static_cast<int32_t>(colEnd) < dstW ? static_cast<int32_t>(colEnd) : dstW;
    const int32_t bottomRow = static_cast<int32_t>(lineLimit / rowFactor);
    const int32_t bottom = bottomRow < dstH ? bottomRow : dstH;
    const int32_t tints[3] = {static_cast<int32_t>((tintColor >> 16) & 0xFF),
                              static_cast<int32_t>((tintColor >> 8) & 0xFF), static_cast<int32_t>(tintColor & 0xFF)};

    for (int32_t r = firstLine; r < lineEnd; ++r) {
        if (oneField && (r & 1) == lineMode % 10) continue;
        // Y comes from the line number, so skipped field lines need no stepping. Along a line u
        // and v are accumulated instead, and their rounding is part of the expected bytes.
        const double Y = R0 + sv * (r - firstLine) - halfH + Q;
        double u = sinForU * Y + P1;
        double v = cosT * Y + P2;
        if (minX < 0) {
            u += du * -minX;
            v += dv * -minX;
        }
        const int32_t row = r / rowFactor;
        for (int32_t c = firstCol; c < colEnd; ++c, u += du, v += dv) {
            // A continue still advances u and v in the loop header. At the upper limit the second
            // sample falls one past the last column or row, and value() clamps it.
            if (!(u >= 0 && u <= srcW - stepX && v >= 0 && v <= srcH - stepY)) continue;
            uint8_t* D = at(destination, c, row);
            const int32_t a = sample(u, v, 3);
            int32_t target[3] = {D[0], D[1], D[2]};
            if (effect < 1000) {
                // Here amount is transparency: 0 gives an opaque pixel weight 254, 100 gives
                // weight 0.
                const int32_t weight = (a * (255 - amountByte)) >> 8;
                for (int k = 0; k < 3; ++k) target[k] = sample(u, v, k);
                mix(D, target, weight);
                D[3] = 255;
            } else if (effect < 2000) {
                // The block reads the destination while it is being changed, so pixels above and
                // to the left are already blurred and the scan order matters. The far edges are
                // exclusive: radius 15 covers at most 30 by 30 pixels.
                const int32_t x0 = c - radius > 0 ? c - radius : 0, y0 = row - radius > 0 ? row - radius : 0;
                const int32_t x1 = c + radius < right ? c + radius : right;
                const int32_t y1 = row + radius < bottom ? row + radius : bottom;
                if (x1 > x0 && y1 > y0) {
                    int32_t sums[3] = {0, 0, 0};
                    for (int32_t yy = y0; yy < y1; ++yy)
                        for (int32_t xx = x0; xx < x1; ++xx)
                            for (int k = 0; k < 3; ++k) sums[k] += at(destination, xx, yy)[k];
                    for (int k = 0; k < 3; ++k) target[k] = sums[k] / ((x1 - x0) * (y1 - y0));
                }
                mix(D, target, a);
            } else if (effect < 3000) {
                if (cell <= 0) continue;
                // Cells are aligned to the frame's corner, not the picture's: with cell 22, column
                // 50 copies column 44. Vertically they count lines, hence the division by
                // rowFactor afterwards.
                const uint8_t* origin = at(destination, c - c % cell, (r - r % cell) / rowFactor);
                for (int k = 0; k < 3; ++k) target[k] = origin[k];
                mix(D, target, a);
            } else if (effect < 4000) {
                const int32_t factor = 255 - ((a * amountByte) >> 8);
                for (int k = 0; k < 3; ++k) D[k] = static_cast<uint8_t>((D[k] * factor) >> 8);
            } else if (effect < 5000) {
                // The ceiling also pulls brighter bytes down: 250 gets the target 232.
                for (int k = 0; k < 3; ++k) target[k] = D[k] + amountByte < 232 ? D[k] + amountByte : 232;
                mix(D, target, a);
            } else if (effect < 6000) {
                // Grey is taken before mix changes the pixel, so all three channels use the same
                // value.
                const int32_t g = grey(D);
                for (int k = 0; k < 3; ++k) target[k] = (g * tints[k]) >> 8;
                mix(D, target, (a * amountByte) >> 8);
            } else {
                const int32_t g = grey(D);
                for (int k = 0; k < 3; ++k) target[k] = g;
                mix(D, target, (a * amountByte) >> 8);
            }
        }
    }
    return 1;
}
