// EditorWindow: the top-level window of the editor that runs while the host's Setup
// call lasts. It carries the menu bar, the apply, picture and expand buttons and the
// readouts, and owns the stage and timeline views. Its handleEvent is the command
// dispatcher (command_dispatch), its paint the painting (editor_painting).
#pragma once
#include <cstdint>

#include "platform/win32/image_button.h"
#include "platform/win32/window.h"

// Bitmap resources of the editor's own buttons and background.
enum : int32_t {
    applyUpBitmap = 160,
    applyDownBitmap = 161,
    previousUpBitmap = 162,
    previousDownBitmap = 163,
    nextUpBitmap = 164,
    nextDownBitmap = 165,
    expandUpBitmap = 166,        // right-pointing triangle: the timeline is collapsed
    expandDownBitmap = 167,      // filled square, also the disabled image
    expandLitBitmap = 168,       // downward-pointing triangle: the timeline is expanded
    editorBackgroundBitmap = 170,  // 128 x 128, tiled behind everything
};

struct EditorWindow : Window {
    ImageButton applyButton;
    ImageButton previousPictureButton;
    ImageButton nextPictureButton;
    ImageButton expandButton;

    // Builds the window (owned by the host's window, or top-level when there is
    // none), its menus from the settings, its buttons and both views, shown
    // maximised. complete() tells whether the window and both views exist.
    explicit EditorWindow(HWND owner);
    // Writes the settings file, destroys the views and then the window.
    ~EditorWindow();
    bool complete() const;

    // The title, with the show file's name after its last backslash or colon and
    // before its first full stop; none gives the product name alone.
    void setEditorTitle(const char* showFileName);
    // Marks the brush item of the picture's effect and the Lock item of its flag.
    void updatePictureMenu(int32_t pictureIndex);
    // Enables and greys the six Edit items from the selected key, the key clipboard
    // and the undo journal.
    void updateEditMenu();
    // A command the program issues to itself: handleEvent(WM_COMMAND, id, 0), run to
    // completion before the caller goes on.
    void issueCommand(int32_t id);
};
