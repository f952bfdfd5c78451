/*
 * Turns the editor window's events into actions on the show engine, the stage and the timeline.
 * dispatchEditorEvent drops user input while a nested loop runs and passes the rest on: menu
 * commands to runEditorCommand, keys through translateKey to handleKey, and mouse presses and
 * releases to the image buttons. A button acts in two steps, marked down by the press and carried
 * out by the release. The helpers look up the stage, timeline or engine when they run and skip the
 * work that needs one that is null.
 */
#include "editor/command_dispatch.h"

#include <windows.h>

#include "editor/advanced_options.h"
#include "editor/current_objects.h"
#include "editor/editor_commands.h"
#include "editor/editor_guard.h"
#include "editor/editor_window.h"
#include "editor/picture_commands.h"
#include "editor/render_check.h"
#include "editor/show_files.h"
#include "editor/undo_clipboard.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "platform/win32/menus.h"
#include "platform/win32/prompts.h"
#include "platform/win32/window_drawing.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

const char helpFile[] = "c:\\Trundlewick.hlp";

// The coordinates are signed 16 bit halves of lParam; without the casts a pointer one pixel left
// of the window would read as 65535 instead of -1.
int32_t pointerX(int32_t lParam) { return int16_t(lParam & 0xFFFF); }
int32_t pointerY(int32_t lParam) { return int16_t((lParam >> 16) & 0xFFFF); }

void repaintStage() {
    if (StageView* stage = currentStage()) stage->paint();
}

// Evaluates the show at a frame and redraws both views.
void showFrame(int32_t frame) {
    if (showEngine) showEngine->setCurrentFrame(frame, true);
}

// The selection comes first, so that both the editor's repaint and the evaluation of the current
// frame see the new picture.
void selectAndShow(EditorWindow& editor, int32_t picture) {
    if (!showEngine) return;
    showEngine->selectPicture(picture);
    editor.paint();
    showFrame(editorState.currentFrame);
}

void previousPicture(EditorWindow& editor) {
    if (!showEngine) return;
    const int32_t p = showEngine->currentPicture - 1;
    selectAndShow(editor, p > 0 ? p : 0);
}

void nextPicture(EditorWindow& editor) {
    if (!showEngine) return;
    int32_t n = showEngine->currentPicture + 1;
    // With no pictures n becomes -1 here and is raised to 0 below, so picture 0 is selected. At
    // the last picture the selection stays where it is.
    if (n > showEngine->pictureCount - 1) n = showEngine->pictureCount - 1;
    selectAndShow(editor, n > 0 ? n : 0);
}

// Stores the zoom for the next editor and shows it on the stage and the marks.
void storeZoom(EditorWindow& editor, float stageScale) {
    writeSettingNumber("Scale", scaleSetting(stageScale));
    repaintStage();
    editor.paint();
}

void zoomStage(EditorWindow& editor, bool in) {
    StageView* stage = currentStage();
    if (!stage) return;
    stage->stageScale = in ? zoomedIn(stage->stageScale) : zoomedOut(stage->stageScale);
    storeZoom(editor, stage->stageScale);
}

void scaleTimeline(bool enlarge) {
    TimelineView* timeline = currentTimeline();
    if (!timeline) return;
    // The new scale is computed from the present one and the frame rate. Scrolling follows because
    // the old scroll position belonged to the old scale.
    timeline->setTimeScale(enlarge ? enlargedTimeScale(timeline->timeScale, frameRate100)
                                   : contractedTimeScale(timeline->timeScale, frameRate100));
    timeline->scrollToCursor();
}

// A flag of the Options or View menu: toggled, marked to match, and stored under the
// setting when it has one.
bool toggleItem(bool& flag, int32_t id, const char* setting) {
    // flag refers to the engine's or stage's own member, so the change takes effect before the
    // menu and the setting follow. With a null setting the choice is not stored.
    flag = !flag;
    menuBar.setMenuItemChecked(id, flag);
    if (setting) writeSettingNumber(setting, flag ? 1 : 0);
    return flag;
}

// The aspect is height over width: 480 / 0.75 is 640 and 480 / 0.5625 is 853 in whole pixels. The
// setting holds the same ratio times 10000. The image is reallocated before the repaint, so the
// stage is drawn at the new size; without an engine the menu and the setting still change.
void setAspect(bool wide) {
    menuBar.setMenuItemChecked(commandAspect4x3, !wide);
    menuBar.setMenuItemChecked(commandAspect16x9, wide);
    if (showEngine) {
        showEngine->aspect = wide ? 0.5625f : 0.75f;
        showEngine->stageImage.allocate(wide ? 853 : 640, 480, 32);
    }
    writeSettingNumber("AspectMode", wide ? 5625 : 7500);
    repaintStage();
}

void viewHelp(const EditorWindow& editor) {
    // No help file comes with the plug-in; the system's viewer is asked only when
    // one has been put in place.
    if (GetFileAttributesA(helpFile) == INVALID_FILE_ATTRIBUTES) {
        showMessage("No help file is installed at c:\\Trundlewick.hlp.");
        return;
    }
    showHelp(&editor, helpFile);
}

// Tab: the first key after the current frame, from the current picture on.
void nextKeyframe() {
    if (!showEngine) return;
    const ShowEngine& engine = *showEngine;
    // The first match wins, not the nearest over all pictures: at frame 10, a key at 40 in the
    // current picture is taken before one at 12 in the next. Within a track the keys are tried in
    // slot order. The counts are also limited by the array sizes. When no later key is found, the
    // show goes to frame 0.
    for (int32_t p = engine.currentPicture; p >= 0 && p < engine.pictureCount && p < perPictureEntries; ++p)
        for (int32_t k = 0; k < engine.keyCounts[p] && k < keySlots; ++k)
            if (engine.tracks[p][k].frame > editorState.currentFrame) return showFrame(engine.tracks[p][k].frame);
    showFrame(0);
}

void stepFrame(int32_t delta) {
    if (!showEngine) return;
    // The sum is not limited here but handed to the engine as it is. The time code below is drawn
    // from editorState afterwards, not from the sum.
    showFrame(editorState.currentFrame + delta);
    StageView* stage = currentStage();
    const int32_t p = showEngine->currentPicture;
    if (stage && p >= 0 && p < pictureSlots)
        stage->drawTimecodeAndAmount(editorState.currentFrame, int32_t(stage->workingStates[p].amount));
}

// The stage's store: a refused key (no picture, a locked picture, a full track)
// beeps and must not look stored; a replaced key is no refusal.
void setKey() { storeCurrentKey(); }

void play(int32_t direction) {
    if (StageView* stage = currentStage()) stage->setPlayDirection(direction);
}

void handleKey(EditorWindow& editor, int32_t code, uint32_t wParam) {
    // GetKeyState sets the top bit while a key is held, which makes the result negative. The code
    // is passed on as well, because one key press can arrive as both WM_KEYDOWN and WM_CHAR, and
    // the same number means different keys in the two.
    const bool controlHeld = GetKeyState(VK_CONTROL) < 0;
    const KeyCommand key = translateKey(int32_t(wParam), code == WM_CHAR, controlHeld);
    switch (key.action) {
        case KeyAction::none: break;
        case KeyAction::issueCommand: editor.issueCommand(key.value); break;
        case KeyAction::applyAndClose: editor.handleEvent(WM_CLOSE, 0, 0); break;
        case KeyAction::quickSave: quickSave(editor); break;
        case KeyAction::play: play(key.value); break;
        case KeyAction::rewindAndPlay:
            // The frame is set directly, without evaluating the show there first; playback starts
            // from it.
            editorState.currentFrame = 0;
            play(1);
            break;
        case KeyAction::stepFrame: stepFrame(key.value); break;
        case KeyAction::firstFrame: showFrame(0); break;
        case KeyAction::lastFrame:
            // Frames count from 0, so a show of 100 frames ends at 99.
            if (showEngine) showFrame(showEngine->showLength - 1);
            break;
        case KeyAction::setKey: setKey(); break;
        case KeyAction::previousPicture: previousPicture(editor); break;
        case KeyAction::nextPicture: nextPicture(editor); break;
        case KeyAction::renderCheck: renderCheck(); break;
        case KeyAction::nextKeyframe: nextKeyframe(); break;
    }
}

void pressButtons(EditorWindow& editor, int32_t x, int32_t y) {
    // Never named again, but it must live until the function ends, as the buttons change state
    // during its lifetime.
    WindowDrawing drawing(editor.handle);
    ImageButton* buttons[] = {&editor.applyButton, &editor.nextPictureButton, &editor.previousPictureButton,
                              &editor.expandButton};
    // The loop stops at the first button that takes the press, so one press puts down one button
    // at most.
    for (ImageButton* button : buttons)
        if (button->pressTest(x, y, buttonDown)) return;
}

// A button acts on a release only when it was pressed: a drag that began elsewhere
// and ends over a button does not click it.
bool released(ImageButton& button, int32_t x, int32_t y) {
    // The state is tested first, so pressTest is not even called for a button that was not down. A
    // button pressed but released elsewhere fails the second test and is raised at the end of
    // releaseButtons.
    return button.state == buttonDown && button.pressTest(x, y, buttonUp);
}

void toggleTimelineLayout(EditorWindow& editor) {
    TimelineView* timeline = currentTimeline();
    if (!timeline) return;
    StageView* stage = currentStage();
    // The views are called directly, not through the queue, so they are laid out again before the
    // next statement. The event carries no size: both parameters are 0.
    auto relayout = [&] {
        timeline->handleEvent(WM_SIZE, 0, 0);
        if (stage) stage->handleEvent(WM_SIZE, 0, 0);
    };
    // A layout above 1 collapses, exactly 1 expands, and anything lower is left alone. The scroll
    // comes before the new layout when collapsing and after it when expanding.
    if (timeline->trackLayout > 1) {
        editor.expandButton.setButtonState(buttonUp);
        timeline->trackLayout = trackLayoutCollapsed;
        timeline->scrollToCursor();
        relayout();
    } else if (timeline->trackLayout == 1) {
        editor.expandButton.setButtonState(buttonLit);
        timeline->trackLayout = trackLayoutExpanded;
        relayout();
        timeline->scrollToCursor();
    }
}

void releaseButtons(EditorWindow& editor, int32_t x, int32_t y) {
    RECT client;
    // The height is needed for the zoom marks below; if it cannot be read, the whole release is
    // dropped.
    if (!GetClientRect(editor.handle, &client)) return;
    WindowDrawing drawing(editor.handle);
    if (released(editor.applyButton, x, y)) {
        editor.handleEvent(WM_CLOSE, 0, 0);
        // Closing ends the handling here, so no other button or zoom mark acts on the same
        // release.
        return;
    }
    if (released(editor.previousPictureButton, x, y)) previousPicture(editor);
    if (released(editor.expandButton, x, y)) toggleTimelineLayout(editor);
    if (released(editor.nextPictureButton, x, y)) nextPicture(editor);
    // The press is over: a button pressed and released elsewhere stands up again.
    ImageButton* buttons[] = {&editor.applyButton, &editor.previousPictureButton, &editor.nextPictureButton,
                              &editor.expandButton};
    for (ImageButton* button : buttons)
        if (button->state == buttonDown) button->setButtonState(buttonUp);
    StageView* stage = currentStage();
    // zoomMarkAt works on this local copy; the stage takes the value over only when a mark was
    // hit. Without a stage the marks do nothing.
    float scale = stage ? stage->stageScale : 1.0f;
    if (stage && zoomMarkAt(x, y, client.bottom, scale)) {
        stage->stageScale = scale;
        storeZoom(editor, scale);
    }
}

// The editor's own event, posted to itself: the views go back above the editor.
constexpr int32_t raiseViewsEvent = WM_APP + 1;

// The views are pop-ups over the editor. A click that activates the editor raises it
// on a desktop without a window manager (Wine's unmanaged windows) above its own
// pop-ups; once the activation is done they are put back on top, unactivated.
void raiseViews() {
    // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored and only the stacking changes. The
    // timeline is raised second and so ends up above the stage.
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (StageView* stage = currentStage()) SetWindowPos(stage->handle, HWND_TOP, 0, 0, 0, 0, flags);
    if (TimelineView* timeline = currentTimeline()) SetWindowPos(timeline->handle, HWND_TOP, 0, 0, 0, 0, flags);
}

// Only user input is held back. Painting, moving, sizing and WM_CLOSE still get through, so the
// window stays drawn during a message box or playback.
bool refusedWhileNested(int32_t code) {
    switch (code) {
        case WM_COMMAND:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP: return editorCommandsRefused();
        default: return false;
    }
}

}  // namespace

// The check for a nested loop is made in dispatchEditorEvent, not here, so a direct caller must
// make its own. An unknown id does nothing.
void runEditorCommand(EditorWindow& editor, int32_t id) {
    StageView* stage = currentStage();
    switch (id) {
        case commandLoadPicture: loadPictureCommand(editor); break;
        case commandChangePicture: changePictureCommand(editor); break;
        case commandDeletePicture: deletePictureCommand(editor); break;
        case commandLock: toggleLockCommand(editor); break;
        case commandNormalImage: case commandBlurBrush: case commandPixelateBrush: case commandDarkenBrush:
        case commandLightenBrush: case commandTintBrush: case commandNoColorBrush:
            setBrushCommand(editor, id);
            break;
        case commandNewShow: newShow(editor); break;
        case commandLoadShow: loadShow(editor); break;
        case commandSaveShow: saveShow(editor); break;
        case commandApplyAndClose: editor.handleEvent(WM_CLOSE, 0, 0); break;
        // The argument tells the two ways out apart: 1 leaves without applying, while WM_CLOSE
        // posts 0.
        case commandQuitWithoutApplying: repostQuit(1); break;
        case commandUndo: undoCommand(editor); break;
        case commandRedo: redoCommand(editor); break;
        case commandCut: cutKey(editor); break;
        case commandCopy: copyKey(editor); break;
        case commandPaste: pasteKey(editor); break;
        case commandDelete: deleteSelectedKey(editor); break;
        case commandAutoAddKeys:
            if (showEngine) toggleItem(showEngine->autoAddKey, id, "AutoAddKey");
            break;
        case commandShowMotionPath:
            if (stage) toggleItem(stage->showCameraPath, id, "ShowCameraPath");
            repaintStage();
            break;
        case commandFastDisplay:
            if (showEngine) toggleItem(showEngine->fastDisplay, id, nullptr);
            break;
        case commandAspect4x3: setAspect(false); break;
        case commandAspect16x9: setAspect(true); break;
        case commandAdvancedOptions: showAdvancedOptions(); break;
        case commandShowTvSafe:
            if (stage) toggleItem(stage->showTvSafe, id, "ShowTVSafe");
            repaintStage();
            break;
        case commandStageZoomIn: zoomStage(editor, true); break;
        case commandStageZoomOut: zoomStage(editor, false); break;
        case commandEnlargeTimeline: scaleTimeline(true); break;
        case commandContractTimeline: scaleTimeline(false); break;
        case commandViewHelp: viewHelp(editor); break;
        case commandAbout: showMessage("Trundlewick v1.0"); break;
        default: break;
    }
}

int32_t dispatchEditorEvent(EditorWindow& editor, int32_t code, uint32_t wParam, int32_t lParam) {
    if (refusedWhileNested(code)) return 1;
    switch (code) {
        case WM_CLOSE: repostQuit(0); break;
        case WM_PAINT: editor.paint(); break;
        case WM_SIZE:
        case WM_MOVE:
            // The views are pop-ups, not children, so the system does not move them along with the
            // editor; they are told of each change by a posted copy of the event.
            if (StageView* stage = currentStage()) postEvent(stage->handle, code, wParam, lParam);
            if (TimelineView* timeline = currentTimeline()) postEvent(timeline->handle, code, wParam, lParam);
            break;
        case WM_MOUSEMOVE: setCursorKind(cursorArrow); break;
        case WM_ACTIVATE:
            // The low word holds the activation state. Raising the views at once would come before
            // the activation is done, hence the posted event.
            if (LOWORD(wParam) != WA_INACTIVE) postEvent(editor.handle, raiseViewsEvent, 0, 0);
            break;
        case raiseViewsEvent: raiseViews(); break;
        // A menu choice has 0 in the high word, so the whole wParam is the command id.
        case WM_COMMAND: runEditorCommand(editor, int32_t(wParam)); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // the second press of a quick pair is a press too
            pressButtons(editor, pointerX(lParam), pointerY(lParam));
            // A click in an editor that is already active brings no WM_ACTIVATE, so the views are
            // raised from here too.
            postEvent(editor.handle, raiseViewsEvent, 0, 0);
            break;
        case WM_LBUTTONUP: releaseButtons(editor, pointerX(lParam), pointerY(lParam)); break;
        case WM_KEYDOWN:
        case WM_CHAR: handleKey(editor, code, wParam); break;
        default: break;
    }
    return 1;
}
