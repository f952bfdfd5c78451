// The picture compositor. The scan visits the bounding box of the rotated picture and
// steps the source position incrementally along each line; pixels whose source
// position falls outside the picture's image are left alone.
//
// Geometry is computed in double precision from the key's single-precision values and
// truncated toward zero where pixels are addressed. Any value that is not finite, and
// any size that would need an out-of-range conversion, draws nothing.
#include "engine/compositor.h"

#include <cmath>

#include "engine/brushes.h"
#include "engine/compositor_spans.h"
#include "engine/exact_trig.h"

int32_t LineWalk::surelyOutside(int32_t limit) const {
    constexpr double edge = straightLineEdge;
    double steps = 0;
    const double reaches[2][3] = {{u, du, uMax}, {v, dv, vMax}};
    for (const auto& r : reaches) {
        const double at = r[0], d = r[1], far = r[2];
        // Outside on this axis for as long as the straight line stays beyond the edge;
        // moving away from the picture, or along it, for good.
        if (at < -edge) {
            if (!(d > 0)) return limit;
            steps = std::fmax(steps, (-edge - at) / d);
        }
        if (at > far + edge) {
            if (!(d < 0)) return limit;
            steps = std::fmax(steps, (at - far - edge) / -d);
        }
    }
    // One step less covers the rounding of the division; also 0 when not a number.
    if (!(steps >= 2)) return 0;
    return steps - 1 >= limit ? limit : static_cast<int32_t>(steps - 1);
}

namespace {

// A 32-bit Image with pixels: its size, or false.
bool pixelSize(const Image& image, int32_t& width, int32_t& height) {
    if (image.header == nullptr || image.pixels == nullptr || image.header->depth != 32) return false;
    width = image.header->width;
    height = image.header->height;
    return width > 0 && height > 0 && width <= maxPictureSide && height <= maxPictureSide;
}


// The scan's lines: which ones, where each starts in the source, and its bounds.
struct Lines {
    uint8_t* rows;
    int32_t rowBytes, height, rowFactor;
    bool oneField;
    int32_t skippedParity;
    int32_t firstCol, endCol, firstLine, lineEnd;
    double R0, sv, halfH, Q, sinForU, cosT, P1, P2, du, dv, uMax, vMax, leftShift;
    bool shiftLeft;
    const Image* upcoming;
};

// The picture drawn next, asked for from memory a slice for each pair of lines drawn
// (a hint: prefetches read nothing and cannot fault). From its last row back: the top
// as displayed, which the scan down the next picture usually meets first.
struct UpcomingSlices {
    const uint8_t* start = nullptr;
    size_t left = 0, slice = 0;

    UpcomingSlices(const Lines& l) {
        int32_t width = 0, height = 0;
        if (l.upcoming == nullptr || !pixelSize(*l.upcoming, width, height)) return;
        start = l.upcoming->pixels;
        left = static_cast<size_t>(rowBytesFor(width, 32)) * static_cast<size_t>(height);
        const size_t pairs = static_cast<size_t>(l.lineEnd - l.firstLine) / (l.oneField ? 4 : 2) + 1;
        slice = (left / pairs + 63) & ~static_cast<size_t>(63);
    }
    void askNext() {
        for (size_t k = 0; k < slice && left > 0; k += 64) {
            left = left > 64 ? left - 64 : 0;
            __builtin_prefetch(start + left);
        }
    }
};

// A line's walk at the scanned region's first column.
LineWalk walkFor(const Lines& l, int32_t r) {
    const double Y = l.R0 + l.sv * (r - l.firstLine) - l.halfH + l.Q;
    LineWalk walk{l.sinForU * Y + l.P1, l.cosT * Y + l.P2, l.du, l.dv, l.uMax, l.vMax};
    if (l.shiftLeft) {
        walk.u += l.du * l.leftShift;
        walk.v += l.dv * l.leftShift;
    }
    return walk;
}

// The positions along a line move steadily one way, so the pixels inside the picture
// are one run: its first is found by stepping from the first column, each step
// waiting on the one before. Two lines step side by side, which takes little longer
// than one; then each goes on alone. Returns the columns of the two first pixels
// inside (or the end), with the walks there.
void firstInside(LineWalk& a, int32_t& ca, LineWalk& b, int32_t& cb, int32_t firstCol, int32_t endCol) {
    int32_t c = firstCol;
    // The steps before either line can reach the picture go untested.
    const int32_t skipA = a.surelyOutside(endCol - c), skipB = b.surelyOutside(endCol - c);
    for (const int32_t skip = c + (skipA < skipB ? skipA : skipB); c < skip; ++c) {
        a.step();
        b.step();
    }
    while (c < endCol && !a.inside() && !b.inside()) {
        a.step();
        b.step();
        ++c;
    }
    auto alone = [&](LineWalk& w, int32_t& col) {
        for (const int32_t skip = c + w.surelyOutside(endCol - c); col < skip; ++col) w.step();
        for (; col < endCol && !w.inside(); ++col) w.step();
    };
    ca = c, cb = c;
    alone(a, ca);
    alone(b, cb);
}

// Draws one line's run from column c: blends it, or samples its mask alpha for the
// brush.
void drawRun(const SourceView& source, const Lines& l, int32_t r, LineWalk& walk, int32_t c, int32_t amountByte,
             BrushFunction brush, BrushPass* pass) {
    uint8_t* pixel =
        l.rows + static_cast<intptr_t>(l.height - 1 - r / l.rowFactor) * l.rowBytes + static_cast<intptr_t>(c) * 4;
    if (brush == nullptr) {
        blendRun(source, walk, pixel, l.endCol - c, amountByte);
        return;
    }
    uint8_t alphas[256];
    while (c < l.endCol) {
        const int32_t wanted = l.endCol - c < 256 ? l.endCol - c : 256;
        const int32_t n = sampleAlphaRun(source, walk, alphas, wanted);
        if (n > 0) brush(*pass, pixel, c, r, alphas, n);
        if (n < wanted) break;
        c += n;
        pixel += 4 * n;
    }
}

// Draws every line, in order, finding the runs of two at a time.
void drawLines(const SourceView& source, const Lines& l, int32_t amountByte, BrushFunction brush, BrushPass* pass) {
    // Lines of the skipped field still count in r.
    auto drawn = [&](int32_t r) {
        while (r < l.lineEnd && l.oneField && (r & 1) == l.skippedParity) ++r;
        return r;
    };
    UpcomingSlices upcoming(l);
    for (int32_t r = drawn(l.firstLine); r < l.lineEnd;) {
        upcoming.askNext();
        const int32_t next = drawn(r + 1);
        LineWalk a = walkFor(l, r), b = walkFor(l, next < l.lineEnd ? next : r);
        int32_t ca, cb;
        firstInside(a, ca, b, cb, l.firstCol, l.endCol);
        drawRun(source, l, r, a, ca, amountByte, brush, pass);
        if (next >= l.lineEnd) break;
        drawRun(source, l, next, b, cb, amountByte, brush, pass);
        r = drawn(next + 1);
    }
}

// The blur with its column sums, kept on the stack (no allocation): one entry of four
// sums for each column a block can reach.
void blurLines(const SourceView& source, const Lines& l, BrushPass& pass, int32_t firstCol, int32_t endCol) {
    uint16_t columnSums[4 * maxPictureSide];
    const int32_t right = pass.right < pass.width ? pass.right : pass.width;
    pass.sums.columns = columnSums;
    pass.sums.first = firstCol - pass.radius > 0 ? firstCol - pass.radius : 0;
    pass.sums.last = endCol + pass.radius < right ? endCol + pass.radius : right;
    if (pass.sums.last < pass.sums.first) pass.sums.last = pass.sums.first;
    drawLines(source, l, pass.amountByte, brushFor(effectBlur), &pass);
}

}  // namespace

int32_t compositePicture(const Image& picture, Image& destination, const KeyFrame& state, int32_t effect,
                         uint32_t tintColor, int32_t lineMode, int32_t stageWidth, int32_t stageHeight,
                         const Image* upcoming) {
    int32_t srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    if (!pixelSize(picture, srcW, srcH) || !pixelSize(destination, dstW, dstH)) return 0;
    if (effect >= 7000) return 1;  // a brush kind that does nothing
    const BrushFunction brush = brushFor(effect);
    if (stageWidth <= 0 || stageHeight <= 0 || lineMode < 0 || lineMode > 999) return 1;

    // Line modes: the hundreds digit gives frame lines per destination row; a tens
    // digit of 1 skips the frame lines whose parity is the units digit.
    const int32_t rowFactor = lineMode / 100 + 1;
    const bool oneField = (lineMode / 10) % 10 == 1;
    const int32_t skippedParity = lineMode % 10;

    const double x = state.x, y = state.y, w = state.width, h = state.height;
    const double rotation = state.rotation, amount = state.amount;
    const double inputs[] = {x, y, w, h, rotation, amount};
    for (double value : inputs)
        if (!std::isfinite(value)) return 1;
    // The amount is a percentage; outside 0..100 the blends would leave the byte range.
    const double percent = amount < 0 ? 0 : (amount > 100 ? 100 : amount);
    const int32_t amountByte = static_cast<int32_t>(percent * static_cast<double>(2.55f) + 0.5);

    // Destination pixels per stage pixel; a field is half as tall as its frame.
    const double sx = static_cast<double>(dstW) / stageWidth;
    const double sy = static_cast<double>(dstH * rowFactor) / stageHeight;

    // Positive rotations turn clockwise on the screen (rows run downwards).
    const double theta = rotation * 0.0174532;
    const double cosT = exactCos(theta), sinT = exactSin(theta);

    // Bounding box of the rotated rectangle, rotated in stage units.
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

    const double W = w * sx, H = h * sy;
    const double L = x * sx - W / 2, T = y * sy - H / 2;
    const double su = srcW / W, sv = srcH / H;  // source pixels per destination pixel
    const double halfW = srcW / 2.0, halfH = srcH / 2.0;

    // Offsets from the centre are rotated back in stage units and then scaled to the
    // source, so a picture shown with other proportions than its image's stays a true
    // rotated rectangle. Written as the per-axis scaling followed by the rotation, the
    // two differ only in the sine terms, which carry the ratio of the picture's two
    // scales; for a picture with its image's proportions that ratio is exactly 1.
    const double ratio = (static_cast<double>(srcW) * h) / (static_cast<double>(srcH) * w);
    const double sinForU = sinT * ratio, sinForV = sinT / ratio;

    // Scanned region: about one stage pixel beyond the picture on the right and bottom.
    const double colEnd = std::fmin(maxX + sx, static_cast<double>(dstW));
    const double lineLimit = std::fmin(maxY + sy, static_cast<double>(dstH * rowFactor));
    const double firstColumn = minX < 0 ? 0.0 : std::trunc(minX);
    const double firstLineD = minY < 0 ? 0.0 : std::trunc(minY);
    const double lineEndD = std::trunc(lineLimit);

    // Source position at the region's first column, per line; the trunc terms keep
    // whole destination pixels between the region's corner and the picture's.
    const double phiX = 1 - std::fabs(minX - std::trunc(minX));
    const double Xa = su * phiX - halfW + std::trunc(std::trunc(minX - L) * su);
    const double P1 = halfW + cosT * Xa;
    const double P2 = halfH - sinForV * Xa;
    const double Q = std::trunc(std::trunc(minY - T) * sv);
    double R0 = 1 - (minY - std::trunc(minY));
    if (minY < 0) R0 += sv * -minY;
    const double du = su * cosT, dv = -su * sinForV;
    const double leftShift = minX < 0 ? -minX : 0.0;

    const double checks[] = {colEnd, lineLimit, su, sv, sinForU, sinForV, P1, P2, Q, R0, du, dv, leftShift};
    for (double value : checks)
        if (!std::isfinite(value)) return 1;
    if (!(firstColumn < colEnd) || !(firstLineD < lineEndD)) return 1;  // also: wholly off the frame

    // Neighbour steps; a step wider than the image leaves nothing to sample.
    const double absU = std::fmin(std::fabs(su), 1e6), absV = std::fmin(std::fabs(0.5 * sv), 1e6);
    const int32_t stepX = absU < 1 ? 1 : static_cast<int32_t>(absU);
    const int32_t stepY = absV < 1 ? 1 : static_cast<int32_t>(absV);
    if (stepX > srcW || stepY > srcH) return 1;
    const double uMax = srcW - stepX, vMax = srcH - stepY;

    const int32_t firstCol = static_cast<int32_t>(firstColumn);
    const int32_t endCol = static_cast<int32_t>(std::ceil(colEnd));  // columns c < colEnd
    const int32_t firstLine = static_cast<int32_t>(firstLineD);
    const int32_t lineEnd = static_cast<int32_t>(lineEndD);

    const SourceView source{picture.pixels, rowBytesFor(srcW, 32), srcW, srcH, stepX, stepY};
    Lines lines{destination.pixels, rowBytesFor(dstW, 32), dstH, rowFactor, oneField, skippedParity,
                firstCol, endCol, firstLine, lineEnd, R0, sv, halfH, Q, sinForU, cosT, P1, P2, du, dv, uMax, vMax,
                minX < 0 ? leftShift : 0.0, minX < 0, upcoming};
    if (brush == nullptr) {
        drawLines(source, lines, amountByte, nullptr, nullptr);
        return 1;
    }
    BrushPass pass;
    pass.rows = destination.pixels;
    pass.rowBytes = rowBytesFor(dstW, 32);
    pass.width = dstW;
    pass.height = dstH;
    pass.rowFactor = rowFactor;
    pass.amountByte = amountByte;
    pass.radius = amountByte / 16;
    pass.cell = (3 * pass.radius) / 2;
    pass.right = static_cast<int32_t>(colEnd);
    pass.bottom = static_cast<int32_t>(lineLimit / rowFactor);
    pass.tint[0] = static_cast<int32_t>((tintColor >> 16) & 0xFF);
    pass.tint[1] = static_cast<int32_t>((tintColor >> 8) & 0xFF);
    pass.tint[2] = static_cast<int32_t>(tintColor & 0xFF);
    if (brush == brushFor(effectBlur))
        blurLines(source, lines, pass, firstCol, endCol);
    else
        drawLines(source, lines, amountByte, brush, &pass);
    return 1;
}
