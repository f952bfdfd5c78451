#include "editor/editor_painting.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "editor/current_objects.h"
#include "editor/editor_commands.h"
#include "editor/editor_window.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/win32/fonts.h"
#include "platform/win32/window_drawing.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

constexpr uint32_t plainCopy = 0x00CC0020;  // SRCCOPY
constexpr Colour black = 0x000000, darkGrey = 0x404040;
constexpr int32_t tileSize = 128;

void drawBackgroundAt(int32_t x, int32_t y) {
    const Rect at = {x, y, x + tileSize, y + tileSize};
    drawBitmap(at, editorBackgroundBitmap, plainCopy);
}

void drawZoomMarks(int32_t left, int32_t b, float stageScale) {
    const char* labels[] = {"200%", "100%", "75%", "50%"};
    const float scales[] = {2.0f, 1.0f, 0.75f, 0.5f};
    Rect mark = {left + 10, b - 82, left + 19, b - 73};
    for (int32_t i = 0; i < 4; ++i) {
        drawRadioMark(black, mark, stageScale == scales[i]);
        drawText(black, labels[i], mark.left + 13, mark.top - 1, alignLeftTop);
        offsetRect(mark, 0, 10);
    }
}

void drawReadouts(int32_t left, int32_t b, const KeyFrame& state) {
    char text[64];
    std::snprintf(text, sizeof text, "Pos   %d,%d", int32_t(state.x), int32_t(state.y));
    drawText(black, text, left + 10, b - 39, alignLeftTop);
    std::snprintf(text, sizeof text, "Siz   %d,%d", int32_t(state.width), int32_t(state.height));
    drawText(black, text, left + 10, b - 29, alignLeftTop);
    std::snprintf(text, sizeof text, "Rot   %d", int32_t(state.rotation));
    drawText(black, text, left + 10, b - 19, alignLeftTop);
}

void drawFrameRate(int32_t right, int32_t b) {
    char text[400];
    int32_t length = std::snprintf(text, sizeof text, "%.2f fps", frameRate100 * 0.01);
    if (showEngine && showEngine->soundTrackFile.name[0] != 0) {
        char name[256];
        shortFileName(showEngine->soundTrackFile.name, name, sizeof name);
        std::snprintf(text + length, sizeof text - size_t(length), " / %s", name);
    }
    drawText(black, text, right / 2, b - 13, alignCentred);
}

// The timeline's left and top edges in the editor's client coordinates, so that the
// picture buttons stand beside it wherever the editor lies on the screen.
bool timelineCorner(const EditorWindow& editor, int32_t& tl, int32_t& tt) {
    const TimelineView* timeline = currentTimeline();
    if (!timeline || !timeline->handle) return false;
    Rect r;
    timeline->getWindowRect(r);
    POINT corner = {r.left, r.top};
    ScreenToClient(editor.handle, &corner);
    tl = corner.x;
    tt = corner.y;
    return true;
}

}  // namespace

namespace {

// The readouts: the tile under the picture buttons, the lower left group (zoom
// marks, position, size and rotation of a state, the apply button), the frame rate,
// and beside the timeline the picture buttons, the current picture's number and the
// expand button. The same for a whole paint and for a view that changes the state.
void drawReadoutGroup(EditorWindow& editor, const RECT& client, const KeyFrame& state) {
    const int32_t left = client.left, right = client.right, b = client.bottom;
    selectFont(standardFont(font10), -1, 1);
    int32_t tl = 0, tt = 0;
    const bool timeline = timelineCorner(editor, tl, tt);
    if (timeline) drawBackgroundAt(tl - tileSize, tt - 32);
    const StageView* stage = currentStage();
    drawBackgroundAt(left, b - tileSize);
    drawZoomMarks(left, b, stage ? stage->stageScale : 1.0f);
    // No picture, no state to read out: the slot's defaults would show a phantom.
    if (showEngine && showEngine->currentPicture < showEngine->pictureCount) drawReadouts(left, b, state);
    editor.applyButton.placeButton(Rect{left + 57, b - 70, left + 75, b - 52});
    drawFrameRate(right, b);
    if (timeline) {
        editor.previousPictureButton.placeButton(Rect{tl - 21, b - 75, tl - 9, b - 63});
        char number[16];
        std::snprintf(number, sizeof number, "%d", (showEngine ? showEngine->currentPicture : 0) + 1);
        drawText(darkGrey, number, tl - 15, b - 62, alignCentred);
        editor.nextPictureButton.placeButton(Rect{tl - 21, b - 48, tl - 9, b - 36});
        editor.expandButton.placeButton(Rect{tl - 20, b - 28, tl - 8, b - 16});
    }
    selectFont(nullptr, -1, -1);
}

const KeyFrame& currentWorkingState() {
    const int32_t p = showEngine ? showEngine->currentPicture : 0;
    return editorState.workingStates[p >= 0 && p < pictureSlots ? p : 0];
}

}  // namespace

void paintEditorWindow(EditorWindow& editor) {
    RECT client;
    if (!editor.handle || !GetClientRect(editor.handle, &client)) return;
    WindowDrawing drawing(editor.handle);
    if (!drawing.ready()) return;
    for (int32_t y = 0; y <= client.bottom; y += tileSize)
        for (int32_t x = 0; x <= client.right; x += tileSize) drawBackgroundAt(x, y);

    StageView* stage = currentStage();
    const KeyFrame& state = currentWorkingState();
    if (stage) stage->drawTimecodeAndAmount(editorState.currentFrame, int32_t(state.amount));
    drawReadoutGroup(editor, client, state);
}

void showReadouts(const KeyFrame& state) {
    EditorWindow* editor = currentEditor();
    RECT client;
    if (!editor || !editor->handle || !GetClientRect(editor->handle, &client)) return;
    WindowDrawing drawing(editor->handle);
    if (!drawing.ready()) return;
    drawReadoutGroup(*editor, client, state);
}
