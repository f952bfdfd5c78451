#include "views/stage_view.h"

#include "editor/current_objects.h"
#include "editor/editor_commands.h"
#include "editor/editor_guard.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/settings_file.h"
#include "platform/win32/clock.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_drawing.h"
#include "platform/win32/window_procedures.h"
#include "views/timeline_view.h"

namespace {

int32_t stageEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    StageView& stage = static_cast<StageView&>(window);
    switch (code) {
        case WM_CLOSE: repostQuit(0); break;
        case WM_PAINT: stage.paint(); break;
        case WM_MOVE:
        case WM_SIZE: stage.layout(); break;
        case WM_HSCROLL:
        case WM_VSCROLL: stage.handleScrollEvent(code, wParam, 60); break;
        case WM_KEYDOWN:
        case WM_CHAR:
            if (wParam != 16 && currentWindows.editorWindow)
                currentWindows.editorWindow->handleEvent(code, wParam, lParam);
            break;
        case ResetDragEvent:
            stage.dragMode = handleNone;
            stage.amountDragging = 0;
            break;
        default: break;
    }
    return 1;
}

void stagePaint(Window& window) {
    WindowDrawing drawing(window.handle);
    if (!drawing.ready()) return;
    Rect client;
    window.getClientRect(client);
    fillRect(0x303030, client);
}

const WindowOperations stageOperations = {stageEvent, stagePaint};

}  // namespace

StageView::StageView(Window* ownerWindow) {
    operations = &stageOperations;
    owner = ownerWindow;
    currentWindows.stageView = nullptr;
    stageScale = stageScaleFromSetting(readSettingNumber("Scale", 100));
    showCameraPath = readSettingNumber("ShowCameraPath", 0) != 0;
    showTvSafe = readSettingNumber("ShowTVSafe", 0) != 0;
    playDirection = 0;
    const int32_t rate = frameRate100 > 0 ? frameRate100 : 2997;
    ticksPerFrame = counterFrequency() * 100 / rate;
    if (!createNativeWindow(ownerWindow ? ownerWindow->handle : nullptr, viewWindowStyle, stageViewProcedure)) return;
    playBackwardButton.init(105, 106, 0, 107, buttonUp);
    stopButton.init(102, 109, 0, 110, buttonUp);
    playForwardButton.init(108, 103, 0, 104, buttonUp);
    addKeyButton.init(111, 112, 0, 0, buttonUp);
    showWindow(windowShown);
    handleEvent(WM_MOVE, 0, 0);
    dragMode = handleNone;
    amountDragging = 0;
    if (showEngine) showEngine->getKey(0, workingStates[0], 0);
    currentWindows.stageView = this;
    editorState.stageViewExists = true;
}

StageView::~StageView() {
    if (currentWindows.stageView == this) currentWindows.stageView = nullptr;
    editorState.stageViewExists = false;
}

void StageView::layout() {
    Rect r = {0, 0, 640, 480};
    if (owner) {
        if (!owner->handle) return;
        owner->getWindowRect(r);
        if (r.right <= r.left && r.bottom <= r.top) return;
        const int32_t a = scrollArrowWidth();
        inflateRect(r, -a, -a);
        r.top += captionHeight() + menuBarHeight();
        TimelineView* timeline = currentTimeline();
        if (timeline && timeline->trackLayout > 1 && showEngine) {
            int32_t n = showEngine->pictureCount;
            n = n < 1 ? 1 : n > 8 ? 8 : n;
            r.bottom -= 15 * n + 54;
        } else {
            r.bottom -= 84;
        }
    }
    setScrollRanges(4096, 4096, rectWidth(r, false), 0, true);
    moveWindowToRect(r, true);
}

void StageView::renderStage(bool) {}

void StageView::layoutControls(int32_t, int32_t, int32_t) {}

void StageView::drawTimecodeAndAmount(int32_t, int32_t) {}

void StageView::setPlayDirection(int32_t direction) {
    // Playback comes with its own loop; until then a direction is only recorded and
    // the stage is still at once.
    (void)direction;
    playDirection = 0;
}
