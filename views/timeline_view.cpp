// The timeline view: construction, layout, scrolling and the pointer. What a drop does
// to the show is timeline_edits; the arithmetic is timeline_geometry.
#include "views/timeline_view.h"

#include "editor/current_objects.h"
#include "editor/editor_guard.h"
#include "editor/editor_painting.h"
#include "editor/editor_window.h"
#include "editor/keyframe_options.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "platform/win32/drawing.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_drawing.h"
#include "platform/win32/window_procedures.h"
#include "views/stage_view.h"
#include "views/timeline_edits.h"
#include "views/timeline_geometry.h"

namespace {

// Where each drag marker was last drawn, so that drawing it again there erases it.
struct TimelineMarkers {
    int32_t keyX = 0;
    bool keyShown = false;
    int32_t rowTop = 0;
    bool rowShown = false;
};
TimelineMarkers markers;

constexpr uint32_t shiftHeld = MK_SHIFT;  // wParam bit 4 of the pointer events

int32_t currentPictureIndex() { return showEngine != nullptr ? showEngine->currentPicture : 0; }

bool pictureLocked(int32_t p) { return showEngine != nullptr && p >= 0 && p < pictureSlots && showEngine->locked[p]; }

bool keyDragValid(const TimelineView& timeline) {
    return keyDragStillValid(timeline.pressedPicture, timeline.pressedKey, timeline.pressedKeyState);
}

int32_t clientWidth(const Window& w) {
    Rect client;
    w.getClientRect(client);
    return rectWidth(client, false);
}

void showStageTime(int32_t frame) {
    if (StageView* stage = currentStage()) stage->drawTimecodeAndAmount(frame, -1);
}

void press(TimelineView& t, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    t.pressX = cx;
    t.pressedKey = t.keyHitTest(x, y);
    t.pressedPicture = currentPictureIndex();
    if (t.pressedKey >= 0 && showEngine != nullptr) t.pressedKeyState = showEngine->tracks[t.pressedPicture][t.pressedKey];
    t.rowDragging = false;
    markers.keyShown = false;
    markers.rowShown = false;
    if (t.pressedKey == 0 && showEngine != nullptr && showEngine->pictureCount > 1 && t.expanded()) {
        t.rowDragging = true;
        t.pressX = timelineRowUnder(cy);  // the pressed row
        t.dragRowMarker(-y);
        t.dragKeyMarker(-1);
        return;
    }
    if (t.pressedKey == -1) t.scrubbing = true;
}

void pointerMove(TimelineView& t, uint32_t wParam, int32_t x, int32_t y, int32_t cx) {
    // A drag whose release went elsewhere (outside the editor, say) ends at the next
    // move without the button: the pointer alone never moves the time or a key.
    if ((wParam & MK_LBUTTON) == 0 && (t.scrubbing || t.pressedKey >= 0 || t.rowDragging)) {
        if (t.rowDragging) t.dragRowMarker(-y);
        t.scrubbing = false;
        t.pressedKey = -1;
        t.rowDragging = false;
    }
    if (t.scrubbing) {
        if (showEngine == nullptr) return;
        showEngine->setCurrentFrame(t.xToFrame(cx), false);
        // The frame the release will set, as setCurrentFrame limits it.
        showStageTime(editorState.currentFrame);
        if (StageView* stage = currentStage()) stage->renderStage(false);
        return;
    }
    if (t.pressedKey > 0) {
        if (keyDragValid(t)) {
            t.dragKeyMarker(x);
        } else {
            t.pressedKey = -1;  // its picture changed or the key went: the drag ends here
        }
        return;
    }
    if (t.rowDragging) {
        t.dragRowMarker(y);
        setCursorKind(cursorHand);
        return;
    }
    const int32_t key = t.keyHitTest(x, y);
    if (key == -1)
        setCursorKind(cursorArrow);
    else if (key > 0)
        setCursorKind(cursorSizeWE);
    else if (t.expanded())
        setCursorKind(cursorHand);
}

void release(TimelineView& t, uint32_t wParam, int32_t y, int32_t cx, int32_t cy) {
    t.scrubbing = false;
    if (showEngine == nullptr) return;
    ShowEngine& e = *showEngine;
    const int32_t row = timelineRowUnder(cy);
    const int32_t frame = t.xToFrame(cx);
    const int32_t pressFrame = t.xToFrame(t.pressX);
    const int32_t picture = e.currentPicture;

    if (keyDragValid(t)) {
        t.dragKeyMarker(-1);
        dropKey(KeyDrop{picture, t.pressedKey, pressFrame, frame, (wParam & shiftHeld) != 0,
                        dropDeleteLimit(t.timeScale)});
    }
    if (t.expanded() && row != e.currentPicture) e.selectPicture(row);
    if (t.rowDragging) {
        t.dragRowMarker(-y);
        // The current row now may hold another picture: its brush and lock marks.
        if (dropRow(t.pressX, e.currentPicture))
            if (EditorWindow* editor = currentEditor()) editor->updatePictureMenu(e.currentPicture);
    }
    // The release point becomes the current time, whatever the drag was.
    e.setCurrentFrame(frame, false);

    StageView* stage = currentStage();
    if (stage != nullptr) stage->paint();
    t.scrollToCursor();
    const int32_t p = e.currentPicture >= 0 && e.currentPicture < pictureSlots ? e.currentPicture : 0;
    const KeyFrame state = editorState.workingStates[p];
    showReadouts(state);
    if (stage != nullptr) stage->drawTimecodeAndAmount(editorState.currentFrame, int32_t(state.amount));
    t.pressedKey = -1;
    t.rowDragging = false;
}

// A drag released elsewhere (over the stage, which says so) ends without a change.
// Its markers would stay on the screen, and a scrub has moved the time without the
// time line: the view is drawn again so that it shows what is.
void cancelDrag(TimelineView& t) {
    const bool shown = t.scrubbing || markers.keyShown || markers.rowShown;
    t.pressedKey = -1;
    t.scrubbing = false;
    t.rowDragging = false;
    markers.keyShown = false;
    markers.rowShown = false;
    if (shown) t.paint();
}

// A right click on a key opens its options; the undo entry is recorded only when the
// user confirms, since a cancelled dialog changes nothing.
void keyOptions(TimelineView& t, int32_t x, int32_t y, int32_t cx) {
    const int32_t k = t.keyHitTest(x, y);
    if (k == -1 || showEngine == nullptr) return;
    ShowEngine& e = *showEngine;
    const int32_t picture = e.currentPicture;
    const int32_t frame = t.xToFrame(cx);
    KeyFrame key{};
    e.getKey(k, key, picture);
    const KeyFrame before = key;

    StageView* stage = currentStage();
    Rect own, stageRect = {0, 0, 0, 0};
    t.getWindowRect(own);
    if (stage != nullptr) stage->getWindowRect(stageRect);
    const int32_t left = x + (own.left - stageRect.left);
    const int32_t top = rectHeight(stageRect, false) - 340;
    if (editKeyframeOptions(left, top, key, false) && showEngine == &e && picture < pictureSlots &&
        k < e.keyCounts[picture]) {
        e.pushUndo(&before, int16_t(k), picture);
        e.setKey(k, key, picture);
    }
    e.setCurrentFrame(frame, false);
    t.paint();
    if (stage != nullptr) stage->paint();
}

int32_t timelineEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    TimelineView& t = static_cast<TimelineView&>(window);
    const int32_t x = int16_t(lParam & 0xFFFF);
    const int32_t y = int16_t((lParam >> 16) & 0xFFFF);
    switch (code) {
        case WM_CLOSE: repostQuit(0); break;
        case WM_PAINT: t.paint(); break;
        case WM_MOVE:
        case WM_SIZE: t.layout(); break;
        case WM_HSCROLL:
        case WM_VSCROLL: t.handleScrollEvent(code, wParam, 60); break;
        case WM_KEYDOWN:
        case WM_CHAR:
            if (wParam != 16 && currentWindows.editorWindow)
                currentWindows.editorWindow->handleEvent(code, wParam, lParam);
            break;
        case WM_MOUSEMOVE: pointerMove(t, wParam, x, y, x + t.horizontalScrollPos()); break;
        case WM_LBUTTONDOWN:
            // While a nested loop runs (a message, a dialog, playback) the show is not edited.
            if (!editorCommandsRefused()) press(t, x, y, x + t.horizontalScrollPos(), y + t.verticalScrollPos());
            break;
        case WM_LBUTTONUP:
            if (!editorCommandsRefused())
                release(t, wParam, y, x + t.horizontalScrollPos(), y + t.verticalScrollPos());
            else
                t.scrubbing = false;
            break;
        case WM_RBUTTONUP:
            if (!editorCommandsRefused()) keyOptions(t, x, y, x + t.horizontalScrollPos());
            break;
        case ResetDragEvent: cancelDrag(t); break;
        default: break;
    }
    return 1;
}

void timelinePaint(Window& window) { paintTimeline(static_cast<TimelineView&>(window)); }

const WindowOperations timelineOperations = {timelineEvent, timelinePaint};

}  // namespace

TimelineView::TimelineView(Window* ownerWindow) {
    operations = &timelineOperations;
    currentWindows.timelineView = nullptr;
    owner = ownerWindow;
    trackLayout = trackLayoutCollapsed;
    pressedKey = -1;
    scrubbing = false;
    // The stored scale is read as the view starts and replaced at once by the fitted one.
    setTimeScale(readSettingNumber("TimeScale", (frameRate100 + 50) / 100));
    createNativeWindow(ownerWindow ? ownerWindow->handle : nullptr, viewWindowStyle, timelineViewProcedure);
    showScrollBars(true, true);
    fitTimeScale(showEngine ? showEngine->showLength : 0);
    showWindow(windowShown);
    currentWindows.timelineView = this;
}

TimelineView::~TimelineView() {
    if (currentWindows.timelineView == this) currentWindows.timelineView = nullptr;
    editorState.timelineTimeScale = 0;
}

int32_t TimelineView::frameToX(int32_t frame) const { return timelineFrameToX(frame, timeScale); }

int32_t TimelineView::xToFrame(int32_t x) const { return timelineXToFrame(x, timeScale); }

void TimelineView::fitTimeScale(int32_t length) { setTimeScale(fittedTimeScale(length, frameRate100)); }

void TimelineView::setTimeScale(int32_t scale) {
    timeScale = scale < 1 ? 1 : scale;
    editorState.timelineTimeScale = timeScale;
    contentWidth = timelineContentWidth(showEngine ? showEngine->showLength : 0, timeScale);
    handleEvent(WM_MOVE, 0, 0);
}

void TimelineView::layout() {
    Rect r = {0, 0, 640, 480};
    const int32_t pictures = showEngine ? showEngine->pictureCount : 0;
    if (owner != nullptr) {
        if (owner->handle == nullptr) return;
        Rect ownerRect;
        owner->getWindowRect(ownerRect);
        if (!timelineWindowRect(ownerRect, scrollArrowWidth(), expanded(), pictures, contentWidth, r)) return;
    }
    Rect before;
    getWindowRect(before);
    moveWindowToRect(r, true);
    // Above its owner, which a click on the editor's own buttons may have raised.
    if (handle != nullptr) SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The ranges come from what there is to see and what the client shows of it, so
    // the last frames and every row can be scrolled into view.
    Rect client;
    getClientRect(client);
    const int32_t height = rectHeight(client, false);
    setScrollRanges(contentWidth + 5, timelineContentHeight(expanded(), pictures, height) - 1, rectWidth(client, false),
                    height, true);
    showScrollBars(true, true);
    // The editor paints beside the timeline (its buttons follow the left edge).
    if (owner != nullptr && (before.left != r.left || before.top != r.top)) InvalidateRect(owner->handle, nullptr, TRUE);
}

int32_t TimelineView::keyHitTest(int32_t x, int32_t y) const {
    if (showEngine == nullptr || !inKeyBand(y, expanded())) return -1;
    const int32_t p = showEngine->currentPicture;
    if (p < 0 || p >= pictureSlots || pictureLocked(p)) return -1;
    const int32_t t = xToFrame(x + horizontalScrollPos());
    const int32_t count = showEngine->keyCounts[p] < keySlots ? showEngine->keyCounts[p] : keySlots;
    for (int32_t k = 0; k < count; ++k) {
        const int64_t d = int64_t(showEngine->tracks[p][k].frame) - t;
        if (d > -timelineKeyPickFrames && d < timelineKeyPickFrames) return k;
    }
    return -1;
}

void TimelineView::scrollToCursor() {
    const int32_t position = scrollForCursor(frameToX(editorState.currentFrame), horizontalScrollPos(), clientWidth(*this));
    if (position >= 0) setHorizontalScrollPos(position, true);
    paint();
}

void TimelineView::dragKeyMarker(int32_t x) {
    if (x < 0) {
        markers.keyShown = false;
    } else {
        WindowDrawing drawing(handle);
        if (drawing.ready()) {
            const int32_t row = expanded() ? currentPictureIndex() : 0;
            const int32_t top = keyMarkerTop(row, verticalScrollPos());
            if (markers.keyShown) invertEllipse(Rect{markers.keyX - 6, top, markers.keyX + 6, top + 12}, 1, penSolid);
            invertEllipse(Rect{x - 6, top, x + 6, top + 12}, 1, penSolid);
            markers.keyShown = true;
        }
        markers.keyX = x;
    }
    // The time under the marker, as the key will take it.
    showStageTime(keyFrameInShow(xToFrame((x < 0 ? -x : x) + horizontalScrollPos())));
}

void TimelineView::dragRowMarker(int32_t y) {
    WindowDrawing drawing(handle);
    if (!drawing.ready()) return;
    const int32_t right = clientWidth(*this);
    auto draw = [&](int32_t top) { invertRect(Rect{3, top, right, top + 13}, 2, penSolid); };
    if (y < 0) {
        // The start draws the marker; the end takes it away.
        if (markers.rowShown) {
            draw(markers.rowTop);
            markers.rowShown = false;
        } else {
            markers.rowTop = rowMarkerTop(-y);
            draw(markers.rowTop);
            markers.rowShown = true;
        }
        return;
    }
    if (markers.rowShown) draw(markers.rowTop);
    markers.rowTop = rowMarkerTop(y);
    draw(markers.rowTop);
    markers.rowShown = true;
}
