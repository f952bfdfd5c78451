/*
 * Carries one editing session from creation to teardown: the window is built and checked, two
 * callbacks are hung into editorState, the working states are computed, the first paint is made
 * and the modal loop runs. Through the callbacks, code that knows just editorState can refresh the
 * views and the Picture menu. They are set once the window is complete and cleared before it is
 * deleted.
 */
#include "editor/editor_run.h"

#include <windows.h>

#include "editor/current_objects.h"
#include "editor/editor_painting.h"
#include "editor/editor_window.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window_procedures.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

// An evaluation with redraw: both views, and the readouts, which show the current
// picture's state at the new frame.
void repaintViews() {
    if (StageView* stage = currentStage()) stage->renderStage(true);
    if (TimelineView* timeline = currentTimeline()) timeline->scrollToCursor();
    const int32_t p = showEngine ? showEngine->currentPicture : -1;
    // Without an engine p is -1, so this test also covers that case, besides keeping the index
    // inside workingStates.
    if (p >= 0 && p < pictureSlots) showReadouts(editorState.workingStates[p]);
}

void pictureSelected(int32_t picture) {
    if (EditorWindow* editor = currentEditor()) editor->updatePictureMenu(picture);
}

// Also ends a window that is incomplete. The callbacks go first, so nothing done during the
// destructor can reach the views through them; the two window pointers stay set until the delete
// has finished.
void endEditor(EditorWindow* editor) {
    editorState.repaintViews = nullptr;
    editorState.pictureSelected = nullptr;
    delete editor;
    currentWindows.editorWindow = nullptr;
    hostCall.editorWindow = nullptr;
}

}  // namespace

int32_t runEditor(void* hostMainWindow, bool ownWindowsOnly) {
    if (!showEngine) return editorNotOpened;
    EditorWindow* editor = new EditorWindow(static_cast<HWND>(hostMainWindow));
    currentWindows.editorWindow = editor;
    hostCall.editorWindow = editor;
    if (!editor->complete()) {
        endEditor(editor);
        showMessage("The editor could not be opened: the show stays as it was.");
        return editorNotOpened;
    }
    editorState.repaintViews = repaintViews;
    editorState.pictureSelected = pictureSelected;
    editor->updatePictureMenu(showEngine->currentPicture);
    // The working states for the first paint, which only reads them.
    showEngine->setCurrentFrame(editorState.currentFrame, false);
    editor->paint();
    const int32_t code = runModalLoop(ownWindowsOnly);
    endEditor(editor);
    // Whatever code other than editorApplied ends the loop counts as a discard, so changes are
    // applied on an explicit 0 alone.
    return code == editorApplied ? editorApplied : editorDiscarded;
}
