#include "views/timeline_view.h"

#include "editor/editor_commands.h"
#include "editor/editor_guard.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/settings_file.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_procedures.h"

namespace {

int32_t timelineEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    TimelineView& timeline = static_cast<TimelineView&>(window);
    switch (code) {
        case WM_CLOSE: repostQuit(0); break;
        case WM_PAINT: timeline.paint(); break;
        case WM_MOVE:
        case WM_SIZE: timeline.layout(); break;
        case WM_HSCROLL:
        case WM_VSCROLL: timeline.handleScrollEvent(code, wParam, 60); break;
        case WM_KEYDOWN:
        case WM_CHAR:
            if (wParam != 16 && currentWindows.editorWindow)
                currentWindows.editorWindow->handleEvent(code, wParam, lParam);
            break;
        case ResetDragEvent:
            timeline.pressedKey = -1;
            timeline.scrubbing = false;
            break;
        default: break;
    }
    return 1;
}

void timelinePaint(Window&) {}

const WindowOperations timelineOperations = {timelineEvent, timelinePaint};

int32_t wholeFrames() { return wholeFramesPerSecond(frameRate100); }

}  // namespace

TimelineView::TimelineView(Window* ownerWindow) {
    operations = &timelineOperations;
    currentWindows.timelineView = nullptr;
    setTimeScale(readSettingNumber("TimeScale", wholeFrames()));
    pressedKey = -1;
    owner = ownerWindow;
    trackLayout = trackLayoutCollapsed;
    scrubbing = false;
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

int32_t TimelineView::frameToX(int32_t frame) const { return frame * 60 / timeScale + 4; }

int32_t TimelineView::xToFrame(int32_t x) const {
    const int32_t frame = (x - 4) * timeScale / 60;
    return frame > 0 ? frame : 0;
}

void TimelineView::fitTimeScale(int32_t length) {
    const int32_t g = wholeFrames();
    setTimeScale(length < 3 * g ? 5 : length < 8 * g ? 10 : g);
    const int64_t width = int64_t(length) * 60 / timeScale + 4;
    contentWidth = int32_t(width < 32700 ? width : 32700);
    handleEvent(WM_MOVE, 0, 0);
}

void TimelineView::setTimeScale(int32_t scale) {
    timeScale = scale < 1 ? 1 : scale;
    editorState.timelineTimeScale = timeScale;
}

void TimelineView::layout() {
    Rect r = {0, 0, 640, 480};
    const int32_t pictures = showEngine ? showEngine->pictureCount : 0;
    if (owner) {
        if (!owner->handle) return;
        owner->getWindowRect(r);
        if (r.right <= r.left && r.bottom <= r.top) return;
        const int32_t a = scrollArrowWidth();
        const int32_t n = pictures < 1 ? 1 : pictures > 8 ? 8 : pictures;
        r.top = trackLayout > 1 ? r.bottom - a - 15 * n - 54 : r.bottom - a - 84;
        inflateRect(r, -a, -a);
        const int32_t w = rectWidth(r, false);
        int32_t width = w - w / 8;
        if (width > contentWidth - 1) width = contentWidth - 1;
        r.left = r.right - width;
    }
    const int32_t h = rectHeight(r, false);
    const int32_t v = trackLayout > 1 ? h - 15 * pictures + 123 : h;
    setScrollRanges(contentWidth, h, rectWidth(r, false), v + 1, true);
    showScrollBars(true, true);
    moveWindowToRect(r, true);
}

void TimelineView::scrollToCursor() { paint(); }
