/*
 * Converts between the stage units stored in key frames and pixels counted from the frame's
 * top-left corner, and works out what a pointer or key press does to a picture. Hit testing uses
 * the same rounded centre and corners as the drawn outline, so handles respond where they are
 * seen. A drag is captured once by beginDrag and then passed to dragTo for each pointer position.
 * No state is kept between calls, and dragTo divides by the scale, which must not be 0.
 */
#include "views/stage_geometry.h"

#include <cmath>

#include "engine/interpolation.h"
#include "platform/timecode.h"

namespace {

// Far beyond any view (they scroll to 4096), small enough that sums of a few such
// values stay inside 32 bits.
constexpr double pixelLimit = 1 << 28;

// Converting a double outside the int range is undefined in C++, so extreme values are capped
// first. Fractions are dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
int32_t truncated(double value) {
    if (!(value == value)) return 0;  // not a number
    if (value > pixelLimit) return int32_t(pixelLimit);
    if (value < -pixelLimit) return -int32_t(pixelLimit);
    return int32_t(value);
}

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

bool inSquare(int32_t x, int32_t y, int32_t centreX, int32_t centreY, int32_t half) {
    Rect square = {centreX - half, centreY - half, centreX + half, centreY + half};
    return pointInRect(square, x, y);
}

// Rotation of a hostile state: rotatePoint needs a finite angle.
double angleOf(const KeyFrame& state) { return std::isfinite(state.rotation) ? state.rotation : 0.0; }

// A stage value from a pointer quantity over the scale.
float stageValue(double pixels, float scale) { return float(pixels / double(scale)); }

}  // namespace

int32_t scaledPixel(double value, double scale) { return truncated(value * scale); }

// Halves are truncated, so a picture 101 wide at scale 1 has a half width of 50 and spans 100
// pixels.
ShownPicture shownPicture(const KeyFrame& state, float scale) {
    const double s = scale;
    return {scaledPixel(state.x, s), scaledPixel(state.y, s), truncated(state.width * s * 0.5),
            truncated(state.height * s * 0.5)};
}

// Corners run top-left, top-right, bottom-right, bottom-left before rotation. Index 0 must stay
// first, because hitTestHandles treats it as the rotation handle.
void pictureCorners(const KeyFrame& state, float scale, StagePoint corners[4]) {
    const ShownPicture p = shownPicture(state, scale);
    const int32_t xs[4] = {p.centreX - p.halfWidth, p.centreX + p.halfWidth, p.centreX + p.halfWidth,
                           p.centreX - p.halfWidth};
    const int32_t ys[4] = {p.centreY - p.halfHeight, p.centreY - p.halfHeight, p.centreY + p.halfHeight,
                           p.centreY + p.halfHeight};
    for (int i = 0; i < 4; ++i) {
        corners[i] = {xs[i], ys[i]};
        rotatePoint(corners[i].x, corners[i].y, angleOf(state), p.centreX, p.centreY);
    }
}

// Corners are tested before the body because they overlap it on small pictures. The corner zone
// grows with the picture: a half width of 120 gives 20 pixels each way, never less than 4. The
// move zone is an unrotated square as high as the picture.
StageHandle hitTestHandles(const KeyFrame& state, bool editable, float scale, int32_t fx, int32_t fy) {
    if (!editable) return handleNone;
    const ShownPicture p = shownPicture(state, scale);
    int32_t radius = p.halfWidth / 6;
    if (radius < 4) radius = 4;
    StagePoint corners[4];
    pictureCorners(state, scale, corners);
    for (int i = 0; i < 4; ++i)
        if (inSquare(fx, fy, corners[i].x, corners[i].y, radius)) return i == 0 ? handleRotate : handleSize;
    if (inSquare(fx, fy, p.centreX, p.centreY, p.halfHeight)) return handleMove;
    return handleNone;
}

// Only the middle half of each side counts, ignoring rotation: a picture 200 wide at scale 1 is
// hit within 50 pixels of its centre. The lowest unlocked index wins, and a miss keeps the current
// picture.
int32_t pickPicture(const KeyFrame* states, const uint8_t* locked, int32_t pictureCount, int32_t current,
                    float scale, int32_t fx, int32_t fy) {
    const double s = scale;
    if (pictureCount > pictureSlots) pictureCount = pictureSlots;
    for (int32_t i = 0; i < pictureCount; ++i) {
        if (locked[i]) continue;
        const KeyFrame& w = states[i];
        const int32_t qw = truncated(w.width * s * 0.25), qh = truncated(w.height * s * 0.25);
        const int32_t left = scaledPixel(w.x, s) - qw, top = scaledPixel(w.y, s) - qh;
        const Rect area = {left, top, left + 2 * qw, top + 2 * qh};
        if (pointInRect(area, fx, fy)) return i;
    }
    return current;
}

StageDrag beginDrag(const KeyFrame& state, StageHandle mode, float scale, int32_t fx, int32_t fy) {
    StageDrag drag;
    drag.mode = mode;
    if (mode == handleNone) return drag;
    const ShownPicture p = shownPicture(state, scale);
    drag.pressCentre = {p.centreX, p.centreY};
    drag.grabOffset = {fx - p.centreX, fy - p.centreY};
    // Half a degree a pixel: the offset makes the first move continue from the press's rotation.
    if (mode == handleRotate) drag.grabOffset.x = fx - truncated(angleOf(state) * 2.0);
    // With rotation 30 and a press at x 100, the offset is 40; moving to 110 then gives (110 - 40)
    // / 2 = 35 degrees.
    return drag;
}

void dragTo(KeyFrame& w, const StageDrag& drag, float scale, int32_t fx, int32_t fy, bool shift, double imageRatio) {
    switch (drag.mode) {
    case handleMove:
        w.x = stageValue(double(fx) - drag.grabOffset.x, scale);
        w.y = stageValue(double(fy) - drag.grabOffset.y, scale);
        // The other axis returns to its place at the press, since earlier calls may already have
        // moved it. Equal distances hold x.
        if (shift) {
            // One axis only: the one the pointer has travelled further along.
            if (magnitude(fx - drag.pressCentre.x) > magnitude(fy - drag.pressCentre.y))
                w.y = stageValue(drag.pressCentre.y, scale);
            else
                w.x = stageValue(drag.pressCentre.x, scale);
        }
        break;
    case handleRotate:
        w.rotation = shift ? 0.0f : float((double(fx) - drag.grabOffset.x) * 0.5);
        break;
    case handleSize: {
        // The pointer taken into the picture's unrotated frame.
        const int32_t cx = scaledPixel(w.x, scale), cy = scaledPixel(w.y, scale);
        // Turning the pointer back by the picture's angle lets width and height be read as plain
        // horizontal and vertical distances.
        int32_t px = fx, py = fy;
        rotatePoint(px, py, 360.0 - angleOf(w), cx, cy);
        const double ratio = imageRatio > 0 ? imageRatio : (w.width > 0 && w.height > 0 ? double(w.height) / w.width : 1.0);
        // The centre stays put, so the pointer's distance counts twice: 50 pixels at scale 0.5
        // make a width of 200. With a ratio of 0.75 the height becomes 150; shift sets the height
        // from the pointer instead.
        w.width = stageValue(std::fabs(double(px) - cx) * 2, scale);
        w.height = shift ? stageValue(std::fabs(double(py) - cy) * 2, scale) : float(double(w.width) * ratio);
        // Too small a picture could no longer be seen or grabbed again.
        if (!(w.width >= smallestPictureSide)) w.width = smallestPictureSide;
        // Written as a negated comparison so that a NaN is replaced too.
        if (!(w.height >= smallestPictureSide)) w.height = smallestPictureSide;
        break;
    }
    default:
        break;
    }
}

// Steps are one stage unit whatever the zoom. The result tells the caller whether the key was
// used.
bool applyStageKey(KeyFrame& w, int32_t code) {
    switch (code) {
    case 37: w.x -= 1.0f; return true;  // Left
    case 39: w.x += 1.0f; return true;  // Right
    case 38: w.y -= 1.0f; return true;  // Up
    case 40: w.y += 1.0f; return true;  // Down
    case 33:                            // Page Up: no upper limit
        w.width += 1.0f;
        w.height += 1.0f;
        return true;
    case 34:  // Page Down
        w.width = w.width - 1.0f > smallestPictureSide ? w.width - 1.0f : smallestPictureSide;
        w.height = w.height - 1.0f > smallestPictureSide ? w.height - 1.0f : smallestPictureSide;
        return true;
    default:
        return false;
    }
}

// 1.3f lies just below 1.3, so pixel 50 gives 64, not 65. The gauge reaches 100 from pixel 77.
int32_t gaugeAmount(int32_t fx) {
    const int32_t v = truncated(double(fx) * double(1.3f));
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// fx counts from the frame's left edge, but cy shares the coordinates of frameBounds.
bool inGaugeZone(int32_t fx, int32_t cy, const Rect& frameBounds) {
    return fx > 0 && fx < 100 && cy > frameBounds.bottom && cy < frameBounds.bottom + 20;
}

const char* gaugeLabel(int32_t effect) {
    switch (effect) {
    case effectBlur: return "Blurriness";
    case effectPixelate: return "Pixelate";
    case effectDarken: return "Darkness";
    case effectLighten: return "Lightness";
    default: return "Transparency";
    }
}

// Keys within 7 pixels on both axes match, and the earliest wins where dots overlap.
int32_t keyDotUnder(const KeyFrame* keys, int32_t count, float scale, int32_t fx, int32_t fy) {
    if (count > keySlots) count = keySlots;
    for (int32_t k = 0; k < count; ++k)
        if (magnitude(scaledPixel(keys[k].x, scale) - fx) < 8 && magnitude(scaledPixel(keys[k].y, scale) - fy) < 8)
            return k;
    return -1;
}

// A frame larger than the client area starts at 0 rather than at a negative position, where its
// edge would lie before the scroll origin.
Rect placeFrame(int32_t clientWidth, int32_t clientHeight, int32_t stageWidth, int32_t stageHeight, float scale) {
    const int32_t sw = scaledPixel(stageWidth, scale), sh = scaledPixel(stageHeight, scale);
    int32_t left = (clientWidth - sw) / 2, top = (clientHeight - sh) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    return {left, top, left + sw, top + sh};
}

// For a 640 x 480 frame the insets are 30 and 23 pixels for action, 61 and 46 for title, with a
// corner of 64.
void tvSafeFrames(const Rect& frameBounds, Rect& actionSafe, Rect& titleSafe, int32_t& titleCorner) {
    const int32_t w = rectWidth(frameBounds, false), h = rectHeight(frameBounds, false);
    actionSafe = frameBounds;
    inflateRect(actionSafe, -truncated(double(0.048f) * w), -truncated(double(0.048f) * h));
    titleSafe = frameBounds;
    inflateRect(titleSafe, -truncated(double(0.096f) * w), -truncated(double(0.096f) * h));
    titleCorner = truncated(double(0.1f) * w);
}

Rect stageLayout(const Rect& owner, int32_t scrollArrowWidth, int32_t captionAndMenuHeight, bool timelineExpanded,
                 int32_t pictureCount) {
    Rect r = owner;
    inflateRect(r, -scrollArrowWidth, -scrollArrowWidth);
    r.top += captionAndMenuHeight;
    if (timelineExpanded) {
        // Three pictures take 15 * 3 + 54 = 99 pixels off the bottom; beyond eight the height
        // stops growing.
        const int32_t rows = pictureCount < 1 ? 1 : pictureCount > 8 ? 8 : pictureCount;
        r.bottom -= 15 * rows + 54;
    } else {
        r.bottom -= 84;
    }
    return r;
}

// From frame 10 to 20, j = 8 gives 15, and j = 16 lands exactly on the second key. Intervals
// shorter than 16 frames repeat some samples.
int32_t pathSampleFrame(int32_t t0, int32_t t1, int32_t j) {
    const double step = (double(t1) - t0) * 0.0625;
    return truncated(double(t0) + truncated(j * step));
}


// The frame starts as the current one, so it stays in force if parsing leaves it unchanged. A show
// of 100 frames limits the result to 0..99, an empty one to 0.
int32_t typedTimecodeFrame(int32_t current, const char* text, int32_t showLength) {
    int32_t frame = current;
    parseTimecode(frame, text);
    const int32_t last = showLength > 0 ? showLength - 1 : 0;
    return frame < 0 ? 0 : frame > last ? last : frame;
}
