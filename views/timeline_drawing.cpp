// What the timeline draws: the ruler of alternating grey cells with timecodes, one row
// per shown picture with its name and brush, the keys as small discs, HOLD between
// keys at which the picture stands still, red rings around crowded keys and the red
// current-time line. Drawing the keys also decides the selected key that the Edit
// menu acts on. Everything is drawn in content coordinates (the drawing origin is the
// scroll position), straight to the screen.
#include <initializer_list>

#include "editor/current_objects.h"
#include "editor/editor_window.h"
#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "platform/timecode.h"
#include "platform/win32/fonts.h"
#include "platform/win32/window_drawing.h"
#include "views/timeline_geometry.h"
#include "views/timeline_view.h"

namespace {

// Colour references: red in the low byte.
constexpr Colour lightGrey = 0xC0C0C0;
constexpr Colour darkGrey = 0x808080;
constexpr Colour white = 0xFFFFFF;
constexpr Colour black = 0x000000;
constexpr Colour cyan = 0xFFFF00;
constexpr Colour yellow = 0x00FFFF;
constexpr Colour red = 0x0000FF;

// Key images by state, on a cyan row and on a yellow one.
enum : int32_t {
    keyNormalOnCyan = 120,
    keyNormalOnYellow = 129,
    keySelectedOnCyan = 143,
    keySelectedOnYellow = 128,
    keyLockedOnCyan = 150,
    keyLockedOnYellow = 148,
};

constexpr const char* holdText = " HOLD ";

struct Visible {
    int32_t left, top, width, height;  // the client area in content coordinates
};

Visible visibleArea(const TimelineView& t) {
    Rect client;
    t.getClientRect(client);
    return {t.horizontalScrollPos(), t.verticalScrollPos(), rectWidth(client, false), rectHeight(client, false)};
}

void drawRuler(const TimelineView& t, const Visible& v) {
    const bool collapsed = !t.expanded();
    const int32_t h = v.height;
    Rect a = {4, 0, 65, 15}, c = {64, 4, 125, 15};
    Rect b = {4, 30, 65, h}, d = {64, 30, 125, h};
    selectFont(standardFont(font10), -1, 1);
    const int32_t labelTop = collapsed ? h - 12 : 3;
    auto fillCells = [&] {
        fillRect(lightGrey, a);
        fillRect(darkGrey, c);
        if (collapsed) {
            fillRect(lightGrey, b);
            fillRect(darkGrey, d);
        }
    };
    // Each dark cell starts at the time it is labelled with: 1, 3, 5 ... cells.
    int64_t labelled = t.timeScale;
    while (a.right < t.contentWidth) {
        char text[timecodeTextSize];
        formatTimecode(int32_t(labelled), true, text, int32_t(sizeof text));
        labelled += 2 * int64_t(t.timeScale);
        fillCells();
        drawText(white, text, rectWidth(c, true), labelTop, alignCentred);
        for (Rect* r : {&a, &b, &c, &d}) offsetRect(*r, 120, 0);
    }
    fillCells();
    selectFont(nullptr, -1, 2);
}

}  // namespace

void drawCursorLine(TimelineView& t) {
    const Visible v = visibleArea(t);
    int32_t x = t.frameToX(editorState.currentFrame);
    if (x < 3) x = 3;
    drawLineXY(red, x, 5, x, v.top + v.height - 5, 2, penSolid);
}

void drawTracks(TimelineView& t) {
    if (showEngine == nullptr || t.handle == nullptr) return;
    ShowEngine& e = *showEngine;
    e.selectedKey = -1;
    const bool expanded = t.expanded();
    const int32_t first = expanded ? 0 : e.currentPicture;
    const int32_t last = expanded ? e.pictureCount - 1 : e.currentPicture;
    const int32_t cursorX = t.frameToX(editorState.currentFrame);
    selectFont(standardFont(font10), -1, 1);

    for (int32_t i = first, row = 0; i <= last; ++i, ++row) {
        if (i < 0 || i >= pictureSlots) continue;
        const bool locked = e.locked[i] != 0;
        const bool current = i == e.currentPicture;
        const bool inShow = i < e.pictureCount;
        const bool yellowRow = expanded && current;
        const Colour text = locked ? darkGrey : black;
        const Rect r = {4, timelineRowTopY(row), t.contentWidth, timelineRowTopY(row) + timelineRowHeight};
        fillRect(yellowRow ? yellow : cyan, r);
        frameRect(black, r, 1, penSolid);
        drawCursorLine(t);
        Rect inner = r;
        inflateRect(inner, -2, -2);

        char name[300];
        pictureLabel(e.pictureFiles[i].name, e.effects[i], name, int32_t(sizeof name));
        selectFont(standardFont(font10), -1, 1);
        drawText(text, name, inner.left + 14, inner.bottom - 12, alignLeftTop);
        const int32_t nameWidth = textWidth(name);

        const int32_t count = e.keyCounts[i] < keySlots ? e.keyCounts[i] : keySlots;
        int32_t lefts[keySlots];
        for (int32_t j = 0; j < count; ++j) {
            const KeyFrame& key = e.tracks[i][j];
            const int32_t left = keyMarkLeft(j, key.frame, inner.left, t.timeScale, t.contentWidth);
            const Rect mark = {left, inner.top, left + keyMarkWidth, inner.bottom};

            if (j > 0 && keysHold(key, e.tracks[i][j - 1])) {
                const int32_t y = mark.top + 6;
                const int32_t start = j == 1 ? t.frameToX(e.tracks[i][0].frame) + nameWidth + 22
                                             : t.frameToX(e.tracks[i][j - 1].frame) + 8;
                const int32_t end = t.frameToX(key.frame) - 8;
                const int32_t tw = textWidth(holdText);
                const int32_t m = start + (end - start - tw) / 2;
                if (m > start) drawLineXY(black, start, y, m, y, 1, penSolid);
                if (end > start) drawLineXY(black, m + tw, y, end, y, 1, penSolid);
                if (tw < end - start) drawText(text, holdText, m + tw - tw / 2, y - 6, alignCentred);
            }

            // Only the current, unlocked picture's keys can be selected: another row's
            // key must never let Cut or Delete reach the current picture's track. The
            // slot drawn for an empty show holds no picture: its key is never selected
            // nor marked, so the Edit menu offers nothing for it.
            const bool selectable = current && !locked && inShow;
            const bool underCursor = cursorOnKeyMark(cursorX, left);
            int32_t image;
            if ((key.marked != 0 && inShow) || (underCursor && selectable)) {
                image = yellowRow ? keySelectedOnYellow : keySelectedOnCyan;
                if (selectable) e.selectedKey = j;
            } else if (locked) {
                image = yellowRow ? keyLockedOnYellow : keyLockedOnCyan;
            } else {
                image = yellowRow ? keyNormalOnYellow : keyNormalOnCyan;
            }
            drawBitmap(mark, image, SRCCOPY);

            for (int32_t m = 0; m < j; ++m) {
                const int32_t apart = lefts[m] - left;
                if (apart > -4 && apart < 4) {
                    Rect ring = mark;
                    inflateRect(ring, 6, 6);
                    frameEllipse(red, ring, 1, penSolid);
                    break;
                }
            }
            lefts[j] = left;
        }
    }
    selectFont(nullptr, -1, 2);
    if (EditorWindow* editor = currentEditor()) editor->updateEditMenu();
}

void paintTimeline(TimelineView& t) {
    if (t.handle == nullptr) return;
    WindowDrawing drawing(t.handle);
    if (!drawing.ready()) return;
    const Visible v = visibleArea(t);
    setDrawingOrigin(v.left, v.top);

    // The visible area first, so nothing of an earlier layout stays between the parts.
    fillRect(lightGrey, Rect{v.left, v.top, v.left + v.width + 1, v.top + v.height + 1});
    fillRect(lightGrey, Rect{0, 0, t.contentWidth, 5});
    fillRect(lightGrey, Rect{0, v.top + v.height - 4, t.contentWidth, v.top + v.height + 1});
    fillRect(lightGrey, Rect{0, 0, 8, v.top + v.height});
    drawRuler(t, v);
    // The strip along the right edge stays at the client's edge whatever the scroll.
    fillRect(lightGrey, Rect{v.left + v.width - 6, v.top, v.left + v.width + 1, v.top + v.height});
    drawTracks(t);
    setDrawingOrigin(0, 0);
    t.showScrollBars(true, true);
}
