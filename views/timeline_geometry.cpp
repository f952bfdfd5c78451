// The timeline's arithmetic. Products go through 64 bits so that any frame or length
// a show file can hold gives a result inside 32 bits instead of wrapping round.
#include "views/timeline_geometry.h"

#include "platform/utilities.h"

namespace {

int32_t clampTo32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

int32_t atLeastOne(int32_t v) { return v < 1 ? 1 : v; }

}  // namespace

int32_t fittedTimeScale(int32_t length, int32_t frameRate100) {
    // The rate is in hundredths, so adding 50 before dividing rounds it: 2997 becomes 3047 / 100 =
    // 30. A rate of 0 gives 1.
    const int64_t g = atLeastOne(clampTo32((int64_t(frameRate100) + 50) / 100));
    if (length < 3 * g) return 5;
    if (length < 8 * g) return 10;
    return int32_t(g);
}

int32_t timelineContentWidth(int32_t length, int32_t timeScale) {
    int64_t w = int64_t(length) * timelineCellWidth / atLeastOne(timeScale) + timelineAxisLeft;
    if (w > timelineMaxWidth) w = timelineMaxWidth;
    if (w < timelineAxisLeft) w = timelineAxisLeft;
    return int32_t(w);
}

int32_t timelineFrameToX(int32_t frame, int32_t timeScale) {
    // Not capped at timelineMaxWidth, so a frame past the end of the axis gets an x beyond
    // contentWidth; keyMarkLeft pulls such marks back.
    return clampTo32(int64_t(frame) * timelineCellWidth / atLeastOne(timeScale) + timelineAxisLeft);
}

int32_t timelineXToFrame(int32_t x, int32_t timeScale) {
    // Both conversions truncate, so a round trip can land a frame early: at scale 25, frame 1
    // stands at x 6, and x 6 gives 2 * 25 / 60 = 0.
    const int64_t f = (int64_t(x) - timelineAxisLeft) * atLeastOne(timeScale) / timelineCellWidth;
    return f > 0 ? clampTo32(f) : 0;
}

int32_t dropDeleteLimit(int32_t timeScale) {
    // A scale of 1 gives 0, and since dropped frames are never negative, no drop deletes a key
    // then.
    const int32_t half = timeScale / 2;
    return half < 5 ? half : 5;
}

int32_t timelineRowTopY(int32_t row) { return timelineRowTop + timelineRowPitch * row; }

// Content y 12 to 26 is row 0 and 27 starts row 1. The result is not limited to the rows that
// exist.
int32_t timelineRowUnder(int32_t contentY) { return (contentY - 12) / timelineRowPitch; }

int32_t rowMarkerTop(int32_t clientY) { return timelineRowPitch * ((clientY - 12) / timelineRowPitch) + 16; }

int32_t keyMarkerTop(int32_t row, int32_t verticalScroll) {
    return 16 + timelineRowPitch * row - verticalScroll;
}

bool inKeyBand(int32_t clientY, bool expanded) {
    return clientY >= timelineRowTop && clientY <= (expanded ? 999 : 30);
}

int32_t shownRows(int32_t pictureCount) {
    if (pictureCount < 1) return 1;
    return pictureCount > timelineVisibleRows ? timelineVisibleRows : pictureCount;
}

int32_t timelineBand(bool expanded, int32_t pictureCount) {
    return expanded ? timelineRowPitch * shownRows(pictureCount) + 54 : 84;
}

bool timelineWindowRect(const Rect& owner, int32_t arrow, bool expanded, int32_t pictureCount,
                        int32_t contentWidth, Rect& out) {
    if (owner.right <= owner.left || owner.bottom <= owner.top) return false;
    Rect r = owner;
    // The inset below moves this top down by arrow again, so the view ends up from owner.bottom -
    // band to owner.bottom - arrow.
    r.top = r.bottom - arrow - timelineBand(expanded, pictureCount);
    inflateRect(r, -arrow, -arrow);
    const int32_t w = rectWidth(r, false);
    int32_t width = w - w / 8;
    if (width > contentWidth - 1) width = contentWidth - 1;
    if (width < 1) width = 1;
    r.left = r.right - width;
    out = r;
    return true;
}

int32_t timelineContentHeight(bool expanded, int32_t pictureCount, int32_t clientHeight) {
    if (!expanded) return clientHeight;
    const int32_t rows = pictureCount < 1 ? 1 : pictureCount;
    // The last row's bottom, then the grey strip along the bottom edge.
    const int32_t content = timelineRowTopY(rows - 1) + timelineRowHeight + 5;
    return content > clientHeight ? content : clientHeight;
}

int32_t scrollForCursor(int32_t cursorX, int32_t scrollPos, int32_t clientWidth) {
    if (cursorX >= scrollPos && cursorX <= scrollPos + clientWidth) return -1;
    const int32_t pos = cursorX - clientWidth / 2;
    // Must not go below 0, because a negative result tells the caller that no scrolling is needed.
    return pos < 0 ? 0 : pos;
}

int32_t keyMarkLeft(int32_t j, int32_t frame, int32_t innerLeft, int32_t timeScale, int32_t contentWidth) {
    int64_t left = j == 0 ? innerLeft : int64_t(timelineFrameToX(frame, timeScale)) - 6;
    if (left > int64_t(contentWidth) - 14) left = int64_t(contentWidth) - 14;
    return clampTo32(left);
}

bool cursorOnKeyMark(int32_t cursorX, int32_t markLeft) {
    // The 2 pixels centre the test on the key's frame: a mark starting at x - 6 matches a cursor
    // from x - 8 to x + 8.
    const int64_t x = int64_t(cursorX) + 2;
    return x >= markLeft && x <= int64_t(markLeft) + keyMarkWidth;
}

bool keysHold(const KeyFrame& a, const KeyFrame& b) {
    // The frame is left out, so a caller that also needs equal times, such as keyDragStillValid,
    // compares it separately.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.rotation == b.rotation &&
           a.amount == b.amount;
}

void pictureLabel(const char* path, int32_t effect, char* out, int32_t capacity) {
    if (capacity <= 0) return;
    char name[256];
    copyText(name, path != nullptr ? path : "", int32_t(sizeof name));
    // The folder goes first, so that a full stop in a folder name cannot cut the label short.
    fileNamePart(name);
    cutAtDot(name);
    static const char* const suffixes[] = {"", " / Blur", " / Pix", " / Dark", " / Light", " / Tint", " / B&W"};
    // The thousands choose the brush: 3200 gives 3, " / Dark". Values below 1000 or from 7000 up
    // get no suffix.
    const int32_t kind = effect / 1000;
    const char* suffix = kind >= 1 && kind <= 6 ? suffixes[kind] : "";
    copyText(out, name, capacity);
    int32_t used = 0;
    while (out[used] != 0) ++used;
    copyText(out + used, suffix, capacity - used);
}
