// The Picture menu's commands. The show's side (pictures/picture_edits) keeps the
// slots consistent; here are the dialogs, the questions and the redraws.
#include "editor/picture_commands.h"

#include <windows.h>

#include "editor/colour_chooser.h"
#include "editor/current_objects.h"
#include "editor/editor_window.h"
#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "pictures/picture_edits.h"
#include "platform/services.h"
#include "platform/win32/file_dialogs.h"
#include "platform/win32/prompts.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

void repaintViews() {
    if (TimelineView* timeline = currentTimeline()) timeline->paint();
    if (StageView* stage = currentStage()) stage->paint();
}

// Both views laid out again, the show evaluated at the frame, both repainted, and
// the editor too: its picture number and readouts belong to the current picture,
// which these commands may change.
void layOutAndShow(EditorWindow& editor, int32_t frame) {
    editor.handleEvent(WM_SIZE, 0, 0);
    showEngine->setCurrentFrame(frame, false);
    repaintViews();
    editor.paint();
}

// The open dialog for a picture, starting in the remembered folder; the chosen
// file's folder is remembered whatever its loading brings.
bool choosePictureFile(EditorWindow& editor, FileRef& chosen) {
    FileRef folder;
    readFolderMemory(folder);
    char filter[256];
    pictureFileFilter(filter, sizeof filter, showEngine->jpegAvailable);
    chosen = FileRef{};
    if (!openFileDialog(&editor, chosen, filter, &folder, ".bmp")) return false;
    storeFolderMemory(chosen);
    return true;
}

bool currentIsPicture() { return showEngine->currentPicture >= 0 && showEngine->currentPicture < showEngine->pictureCount; }

}  // namespace

void loadPictureCommand(EditorWindow& editor) {
    if (!showEngine) return;
    // A picture loaded into a full show would push another out of it.
    if (!showHasRoomForPicture()) {
        showMessage("A show holds at most 30 pictures");
        return;
    }
    FileRef chosen;
    if (choosePictureFile(editor, chosen)) addPictureAtFront(chosen);
    showEngine->selectPicture(0);
    layOutAndShow(editor, 0);
}

void changePictureCommand(EditorWindow& editor) {
    if (!showEngine) return;
    const int32_t target = showEngine->currentPicture;
    if (!currentIsPicture()) {
        beep();  // there is no picture to change
        return;
    }
    FileRef chosen;
    if (choosePictureFile(editor, chosen)) changePicture(chosen, target);
    showEngine->selectPicture(0);
    layOutAndShow(editor, 0);
}

void deletePictureCommand(EditorWindow& editor) {
    if (!showEngine) return;
    if (!currentIsPicture()) {
        beep();  // an empty show has nothing to delete
        return;
    }
    if (askYesNo("Are you sure?", "Delete Picture")) deletePictureAndReselect(showEngine->currentPicture);
    layOutAndShow(editor, editorState.currentFrame);
}

void toggleLockCommand(EditorWindow& editor) {
    if (!showEngine) return;
    togglePictureLock(showEngine->currentPicture);
    editor.updatePictureMenu(showEngine->currentPicture);
    // A locked picture's row is grey, and the stage draws no outline for it.
    repaintViews();
}

void setBrushCommand(EditorWindow& editor, int32_t commandId) {
    if (!showEngine) return;
    const int32_t p = showEngine->currentPicture;
    if (!setPictureBrush(p, commandId)) return;
    StageView* stage = currentStage();
    if (commandId == tintBrushItem && stage) {
        uint32_t colour = showEngine->tintColors[p];
        if (chooseColor(stage, 50, 50, colour, nullptr, "Choose Tint Brush Color") == 1) setPictureTint(p, colour);
    }
    editor.updatePictureMenu(p);
    editor.paint();
    if (stage) stage->paint();
}
