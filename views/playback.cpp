// Preview playback on the stage: a polling loop inside the event that started it.
// Each pass shows the frame due by the clock (frames are skipped when drawing is
// slow), keeps the timeline's current-time line in view and the timecode current,
// then looks at the message queue for a reason to stop or to jump. The messages it
// takes are never delivered.
#include <windowsx.h>

#include "editor/current_objects.h"
#include "editor/editor_guard.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/win32/clock.h"
#include "platform/win32/window_drawing.h"
#include "views/playback_timing.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

int64_t clockNow(const StageView& stage) {
    return stage.playOnMilliseconds ? int64_t(tickCount()) : counterNow();
}

// Ticks since the start; the millisecond clock wraps after 49 days.
int64_t clockElapsed(const StageView& stage) {
    if (stage.playOnMilliseconds) return int64_t(uint32_t(tickCount() - uint32_t(stage.playStartCount)));
    return counterNow() - stage.playStartCount;
}

bool onTransportButton(const StageView& stage, int32_t lParam) {
    const int32_t cx = GET_X_LPARAM(lParam) + stage.horizontalScrollPos();
    const int32_t cy = GET_Y_LPARAM(lParam) + stage.verticalScrollPos();
    const ImageButton* buttons[] = {&stage.playBackwardButton, &stage.stopButton, &stage.playForwardButton};
    for (const ImageButton* button : buttons)
        if (button->state != buttonDisabled && pointInRect(button->rect, cx, cy)) return true;
    return false;
}

// What one message taken off the queue does to playback: false stops it.
bool keepPlaying(StageView& stage, HWND window, int32_t code, int32_t lParam) {
    if (code == WM_KEYDOWN) return false;
    if (code != WM_LBUTTONUP) return true;
    TimelineView* timeline = currentTimeline();
    if (timeline && window == timeline->handle) {
        // A click on the timeline goes on playing from the clicked time.
        const int32_t x = GET_X_LPARAM(lParam) + timeline->horizontalScrollPos();
        editorState.currentFrame = stage.playStartFrame = timeline->xToFrame(x);
        stage.playStartCount = clockNow(stage);
        return true;
    }
    if (window == stage.handle) return !onTransportButton(stage, lParam);
    return false;
}

void showButtonStates(StageView& stage, int32_t direction) {
    WindowDrawing drawing(stage.handle);
    if (!drawing.ready()) return;
    setDrawingOrigin(stage.horizontalScrollPos(), stage.verticalScrollPos());
    stage.stopButton.setButtonState(buttonUp);
    stage.playForwardButton.setButtonState(direction == 1 ? buttonLit : buttonUp);
    stage.playBackwardButton.setButtonState(direction == -1 ? buttonLit : buttonUp);
    setDrawingOrigin(0, 0);
}

}  // namespace

void StageView::setPlayDirection(int32_t direction) {
    const bool running = playDirection != 0;
    playDirection = direction;
    showButtonStates(*this, direction);
    // Stopping draws nothing else: whoever ran the loop repaints. A direction given
    // while the loop runs only turns it.
    if (direction == 0 || running || !showEngine) return;

    const int32_t length = showEngine->showLength;
    playEndFrame = playbackLastFrame(length);
    editorState.currentFrame = playbackStartFrame(editorState.currentFrame, length, direction);
    playStartFrame = editorState.currentFrame;
    playStartCount = clockNow(*this);
    {
        NestedLoopGuard guard;
        while (playDirection != 0) {
            playTick();
            if (TimelineView* timeline = currentTimeline()) timeline->scrollToCursor();
            drawTimecodeAndAmount(editorState.currentFrame, -1);
            HWND window = nullptr;
            int32_t code = 0, lParam = 0;
            uint32_t wParam = 0;
            bool quitSeen = false;
            const bool taken = peekNestedEvent(window, code, wParam, lParam, quitSeen);
            // A quit ends playback; it has been posted again for the editor's own loop.
            if (quitSeen || (taken && !keepPlaying(*this, window, code, lParam))) playDirection = 0;
        }
    }
    setPlayDirection(0);
    // The frame due next may lie past the end; the show ends on its last frame.
    editorState.currentFrame = playbackShownFrame(editorState.currentFrame, playEndFrame);
    showEngine->setCurrentFrame(editorState.currentFrame, false);
    if (TimelineView* timeline = currentTimeline()) timeline->paint();
    paint();
}

void StageView::playTick() {
    int32_t f = editorState.currentFrame;
    if (playbackPastEnd(f, playEndFrame)) {
        setPlayDirection(0);
        f = playbackShownFrame(f, playEndFrame);
    }
    showEngine->setCurrentFrame(f, false);
    renderStage(false);
    if (playDirection != 0)
        editorState.currentFrame = playbackFrameDue(playStartFrame, clockElapsed(*this), ticksPerFrame, playDirection);
}
