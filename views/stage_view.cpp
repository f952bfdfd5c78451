// The stage view's construction, placement and events: keys, pointer moves, presses
// and releases, the timecode prompt and the keyframe options.
#include "views/stage_view.h"

#include <windowsx.h>

#include "editor/current_objects.h"
#include "editor/editor_commands.h"
#include "editor/editor_guard.h"
#include "editor/editor_painting.h"
#include "editor/editor_window.h"
#include "editor/keyframe_options.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "platform/timecode.h"
#include "platform/win32/clock.h"
#include "platform/win32/prompts.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_drawing.h"
#include "platform/win32/window_procedures.h"
#include "views/playback_timing.h"
#include "views/timeline_view.h"

namespace {

// The pointer of a mouse event in the three coordinate systems.
struct Pointer {
    int32_t x, y;    // client
    int32_t cx, cy;  // content
    int32_t fx, fy;  // frame
};

Pointer pointerOf(const StageView& stage, int32_t lParam) {
    Pointer p;
    p.x = GET_X_LPARAM(lParam);
    p.y = GET_Y_LPARAM(lParam);
    p.cx = p.x + stage.horizontalScrollPos();
    p.cy = p.y + stage.verticalScrollPos();
    p.fx = p.cx - stage.frameBounds.left;
    p.fy = p.cy - stage.frameBounds.top;
    return p;
}

// Beyond every button, whatever the scroll positions.
constexpr int32_t farAway = 1 << 20;

int32_t currentPictureIndex() { return showEngine ? showEngine->currentPicture : 0; }

// A picture the stage may change: in use and unlocked.
bool editablePicture(int32_t p) {
    return showEngine && p >= 0 && p < showEngine->pictureCount && p < pictureSlots && !showEngine->locked[p];
}

// The transport buttons are drawn and hit in content coordinates. A press shows the
// pressed image of the button under the pointer; a release acts only on the button
// that was pressed, and a button pressed but released elsewhere goes up unused.
ImageButton* pressButtons(StageView& stage, const Pointer& at, bool release) {
    WindowDrawing drawing(stage.handle);
    setDrawingOrigin(stage.horizontalScrollPos(), stage.verticalScrollPos());
    ImageButton* buttons[] = {&stage.playBackwardButton, &stage.stopButton, &stage.playForwardButton,
                              &stage.addKeyButton};
    ImageButton* hit = nullptr;
    for (ImageButton* button : buttons) {
        if (!release) {
            button->pressTest(at.cx, at.cy, buttonDown);
        } else if (button->state == buttonDown) {
            if (button->pressTest(at.cx, at.cy, buttonUp))
                hit = button;
            else
                button->setButtonState(buttonUp);
        }
    }
    setDrawingOrigin(0, 0);
    return hit;
}

void onKey(StageView& stage, int32_t code, uint32_t wParam, int32_t lParam) {
    if (wParam == 16) return;  // Shift alone
    // The picture current when the key arrived, even if the editor selects another.
    const int32_t p = currentPictureIndex();
    if (EditorWindow* editor = currentEditor()) editor->handleEvent(code, wParam, lParam);
    // The editor's key may have ended the run or emptied the show meanwhile.
    if (currentStage() != &stage || !editablePicture(p)) return;
    if (!applyStageKey(stage.workingStates[p], int32_t(wParam))) return;
    stage.renderStage(true);
    if (p == currentPictureIndex()) showReadouts(stage.workingStates[p]);
}

void setHoverCursor(const StageView& stage, const Pointer& at) {
    switch (stage.hitTestHandles(at.fx, at.fy)) {
        case handleMove: setCursorKind(cursorHand); return;
        case handleSize: setCursorKind(cursorSizeNWSE); return;
        case handleRotate: setCursorKind(cursorRotate); return;
        default: break;
    }
    const int32_t p = currentPictureIndex();
    if (stage.showCameraPath && editablePicture(p) &&
        keyDotUnder(showEngine->tracks[p], showEngine->keyCounts[p], stage.stageScale, at.fx, at.fy) >= 0)
        setCursorKind(cursorCross);
    else
        setCursorKind(cursorArrow);
}

// The gauge's amount taken by the current picture: shown at once without overlays.
void setAmount(StageView& stage, int32_t p, int32_t amount) {
    stage.workingStates[p].amount = float(amount);
    stage.drawTimecodeAndAmount(editorState.currentFrame, amount);
}

// Ends a press whose release the stage did not see: a pressed transport button goes
// up unused, and the outline drawn inverted at the press goes with a repaint.
void abandonPress(StageView& stage) {
    stage.dragMode = handleNone;
    stage.amountDragging = 0;
    stage.pressSeen = false;
    const Pointer nowhere = {-farAway, -farAway, -farAway, -farAway, -farAway, -farAway};
    pressButtons(stage, nowhere, true);
    stage.paint();
}

void onMouseMove(StageView& stage, uint32_t wParam, int32_t lParam) {
    const Pointer at = pointerOf(stage, lParam);
    const bool dragging = stage.dragMode != handleNone || stage.amountDragging;
    // The release happened where the stage could not see it.
    if (stage.pressSeen && !(wParam & MK_LBUTTON)) {
        abandonPress(stage);
        return;
    }
    if (stage.dragMode != handleNone) stage.dragTo(at.fx, at.fy, wParam);
    if (stage.amountDragging) {
        const int32_t p = currentPictureIndex();
        if (editablePicture(p)) {
            setAmount(stage, p, gaugeAmount(at.fx));
            stage.renderStage(false);
            // The frame was drawn over the inverted outline; draw it again so that the
            // handle drag's next erase finds it.
            if (stage.dragMode != handleNone) stage.drawPictureOutline(p, true);
        }
    }
    if (!dragging) setHoverCursor(stage, at);
}

void onPress(StageView& stage, uint32_t wParam, int32_t lParam) {
    const Pointer at = pointerOf(stage, lParam);
    if ((wParam & MK_SHIFT) && showEngine) showEngine->selectPicture(stage.pickPicture(at.fx, at.fy));
    const int32_t p = currentPictureIndex();
    stage.pressSeen = true;
    pressButtons(stage, at, false);
    const bool editable = editablePicture(p);
    if (editable) stage.drawPictureOutline(p, true);
    // A locked or absent picture's gauge does not move.
    if (editable && inGaugeZone(at.fx, at.cy, stage.frameBounds)) stage.amountDragging = 1;
    const StageHandle grabbed = stage.hitTestHandles(at.fx, at.fy);
    stage.dragMode = grabbed;
    if (grabbed != handleNone) {
        const StageDrag drag = beginDrag(stage.workingStates[p], grabbed, stage.stageScale, at.fx, at.fy);
        stage.pressCentre = drag.pressCentre;
        stage.grabOffset = drag.grabOffset;
    }
    if (TimelineView* timeline = currentTimeline()) timeline->paint();
}

void onRelease(StageView& stage, int32_t lParam) {
    const Pointer at = pointerOf(stage, lParam);
    if (TimelineView* timeline = currentTimeline()) timeline->handleEvent(ResetDragEvent, 0, 0);
    // A release whose press the stage did not see (a drag begun elsewhere) ends there.
    if (!stage.pressSeen) return;
    stage.pressSeen = false;
    const int32_t p = currentPictureIndex();

    const ImageButton* hit = pressButtons(stage, at, true);
    if (hit == &stage.playBackwardButton) stage.setPlayDirection(-1);
    if (hit == &stage.stopButton) stage.setPlayDirection(0);
    if (hit == &stage.playForwardButton) stage.setPlayDirection(1);
    if (hit == &stage.addKeyButton) storeCurrentKey();
    // Playback or the key may have ended the run.
    if (currentStage() != &stage) return;

    if (stage.amountDragging && editablePicture(p)) {
        stage.renderStage(true);
        setAmount(stage, p, gaugeAmount(at.fx));
    }
    const bool dragged = stage.dragMode != handleNone || stage.amountDragging;
    stage.dragMode = handleNone;
    stage.amountDragging = 0;
    // A drag stores a key even when the pointer did not move.
    if (dragged && showEngine && showEngine->autoAddKey) storeCurrentKey();
    stage.paint();

    // A click on a dot of the motion path makes that key's time the current time.
    if (stage.showCameraPath && editablePicture(p)) {
        const int32_t k = keyDotUnder(showEngine->tracks[p], showEngine->keyCounts[p], stage.stageScale, at.fx, at.fy);
        if (k >= 0) showEngine->setCurrentFrame(showEngine->tracks[p][k].frame, true);
    }
}

void onDoubleClick(StageView& stage, int32_t lParam) {
    const Pointer at = pointerOf(stage, lParam);
    if (!showEngine || !pointInRect(stage.timecodeRect, at.cx, at.cy)) return;
    // The text holds the long form now and whatever the user types (at most 79).
    char text[promptTextLength + 1];
    formatTimecode(editorState.currentFrame, false, text, sizeof text);
    // Owned by the stage, so that the stage has the keys again when the prompt ends.
    promptText(text, "Timecode", "Type Timecode", "", &stage);
    const int32_t frame = typedTimecodeFrame(editorState.currentFrame, text, showEngine->showLength);
    if (currentStage() == &stage) showEngine->setCurrentFrame(frame, true);
}

void onRightRelease(StageView& stage, int32_t lParam) {
    const Pointer at = pointerOf(stage, lParam);
    const int32_t p = currentPictureIndex();
    if (stage.hitTestHandles(at.fx, at.fy) == handleNone) return;
    KeyFrame key = stage.workingStates[p];
    Rect client;
    stage.getClientRect(client);
    const int32_t px = at.x - stage.frameBounds.left + 100;
    int32_t py = at.y - stage.frameBounds.top + 30;
    if (py > client.bottom - 160) py = client.bottom - 160;
    if (editKeyframeOptions(px, py, key, true) && currentStage() == &stage && editablePicture(p)) {
        stage.workingStates[p] = key;
        storeCurrentKey();
    }
    if (currentStage() == &stage) stage.paint();
}

// Events that edit the show, refused while a nested loop (a message box, the prompt,
// a dialog, playback) runs inside another event.
bool editingEvent(int32_t code) {
    switch (code) {
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONUP:
            return true;
        default:
            return false;
    }
}

int32_t stageEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    StageView& stage = static_cast<StageView&>(window);
    if (editingEvent(code) && editorCommandsRefused()) return 1;
    switch (code) {
        case WM_CLOSE: repostQuit(0); break;
        case WM_PAINT: stage.paint(); break;
        case WM_MOVE:
        case WM_SIZE: stage.layout(); break;
        case WM_HSCROLL:
        case WM_VSCROLL: stage.handleScrollEvent(code, wParam, 60); break;
        case WM_KEYDOWN:
        case WM_CHAR: onKey(stage, code, wParam, lParam); break;
        case WM_MOUSEMOVE: onMouseMove(stage, wParam, lParam); break;
        case WM_LBUTTONDOWN: onPress(stage, wParam, lParam); break;
        case WM_LBUTTONUP: onRelease(stage, lParam); break;
        case WM_LBUTTONDBLCLK: onDoubleClick(stage, lParam); break;
        case WM_RBUTTONUP: onRightRelease(stage, lParam); break;
        case ResetDragEvent:
            stage.dragMode = handleNone;
            stage.amountDragging = 0;
            stage.pressSeen = false;
            break;
        default: break;
    }
    return 1;
}

void stagePaint(Window& window) { static_cast<StageView&>(window).paintStage(); }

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
    const PlaybackClock clock = choosePlaybackClock(counterFrequency(), frameRate100);
    ticksPerFrame = clock.ticksPerFrame;
    playOnMilliseconds = clock.milliseconds;
    if (!createNativeWindow(ownerWindow ? ownerWindow->handle : nullptr, viewWindowStyle, stageViewProcedure)) return;
    playBackwardButton.init(playBackwardUpBitmap, playBackwardDownBitmap, 0, playBackwardLitBitmap, buttonUp);
    stopButton.init(stopUpBitmap, stopDownBitmap, 0, stopLitBitmap, buttonUp);
    playForwardButton.init(playForwardUpBitmap, playForwardDownBitmap, 0, playForwardLitBitmap, buttonUp);
    addKeyButton.init(addKeyUpBitmap, addKeyDownBitmap, 0, 0, buttonUp);
    showWindow(windowShown);
    handleEvent(WM_MOVE, 0, 0);
    dragMode = handleNone;
    amountDragging = 0;
    // The other pictures' states come with the editor's first evaluation.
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
        // A rectangle that could not be read leaves the view where it is.
        if (r.right <= r.left && r.bottom <= r.top) return;
        TimelineView* timeline = currentTimeline();
        const bool expanded = timeline && timeline->trackLayout > 1;
        r = stageLayout(r, scrollArrowWidth(), captionHeight() + menuBarHeight(), expanded,
                        showEngine ? showEngine->pictureCount : 0);
    }
    setScrollRanges(4096, 4096, rectWidth(r, false), 0, true);
    moveWindowToRect(r, true);
}

bool StageView::currentPictureEditable() const { return editablePicture(currentPictureIndex()); }

StageHandle StageView::hitTestHandles(int32_t fx, int32_t fy) const {
    const int32_t p = currentPictureIndex();
    if (!editablePicture(p)) return handleNone;
    return ::hitTestHandles(workingStates[p], true, stageScale, fx, fy);
}

int32_t StageView::pickPicture(int32_t fx, int32_t fy) const {
    if (!showEngine) return 0;
    return ::pickPicture(workingStates, showEngine->locked, showEngine->pictureCount, showEngine->currentPicture,
                         stageScale, fx, fy);
}

void StageView::dragTo(int32_t fx, int32_t fy, uint32_t modifiers) {
    const int32_t p = currentPictureIndex();
    if (!editablePicture(p)) return;
    KeyFrame& w = workingStates[p];
    drawPictureOutline(p, true);
    const Image& image = showEngine->pictureImages[p];
    const double ratio = image.width() > 0 ? double(image.height()) / image.width() : 0.0;
    StageDrag drag;
    drag.mode = StageHandle(dragMode);
    drag.pressCentre = pressCentre;
    drag.grabOffset = grabOffset;
    ::dragTo(w, drag, stageScale, fx, fy, (modifiers & MK_SHIFT) != 0, ratio);
    setCursorKind(dragMode == handleMove ? cursorHand : dragMode == handleRotate ? cursorRotate : cursorSizeNWSE);
    drawPictureOutline(p, true);
    showReadouts(w);
}

bool storeCurrentKey() {
    if (!showEngine) return false;
    ShowEngine& engine = *showEngine;
    const int32_t p = engine.currentPicture;
    bool stored = false;
    if (p >= 0 && p < engine.pictureCount && p < pictureSlots) {
        // Every stored key leaves an undo entry; a refusal leaves the journal as it was.
        const UndoRing before = engine.undoRing;
        engine.setKeyAtCurrentFrame();
        stored = engine.undoRing.position != before.position || engine.undoRing.undoCount != before.undoCount;
    }
    if (stored) return true;
    beep();
    // Show what is stored, not the edit that could not be kept.
    if (p >= 0 && p < engine.pictureCount && p < pictureSlots) {
        engine.evaluatePicture(editorState.workingStates[p], p, editorState.currentFrame, false);
        if (StageView* stage = currentStage()) stage->renderStage(true);
    }
    return false;
}
