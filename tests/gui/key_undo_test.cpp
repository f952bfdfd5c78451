// Undo and Redo in a Setup of the built plug-in, worked with real input: a picture
// dragged on the stage stores its key, Ctrl+Z gives the key back exactly as it was
// and Ctrl+Y takes the drag again. What Setup applies is read back key by key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "command_session.h"
#include "tests/test_keys.h"
#include "views/stage_geometry.h"

namespace {

using editorkit::EditorSession;
using editorkit::EditorWindows;
using editorkit::ShowPicture;

class KeyUndoTest : public commandsession::PictureFolderTest {
protected:
    KeyUndoTest() : PictureFolderTest("trundlewick-key-undo", "blue.bmp", fixtures::Pixel{200, 0, 0, 255}) {}
};

// A point of the 640 x 480 frame at 100 % in the stage view's client coordinates.
POINT stageClientPoint(HWND stage, int32_t fx, int32_t fy) {
    RECT client = EditorWindows::clientRect(stage);
    const Rect frame = placeFrame(client.right, client.bottom, 640, 480, 1.0f);
    const int32_t scrollX = GetScrollPos(stage, SB_HORZ), scrollY = GetScrollPos(stage, SB_VERT);
    return POINT{frame.left + fx - scrollX, frame.top + fy - scrollY};
}

TEST_F(KeyUndoTest, UndoGivesADraggedKeyBackAndRedoTakesTheDragAgain) {
    const KeyFrame first = testKey(0, 200, 150, 64, 48);
    const KeyFrame later = testKey(60, 400, 300, 64, 48);
    struct Case {
        const char* name;
        const char* keysAfter;  // after the drag, before Ctrl+Q
        float x, y;             // key 0's centre as applied
    };
    const Case cases[] = {
        {"the drag stores key 0", "", 300, 200},
        {"Undo gives it back", "ctrl+z", 200, 150},
        {"Redo takes the drag again", "ctrl+z ctrl+y", 300, 200},
        {"a second Undo with nothing left changes nothing", "ctrl+z ctrl+z", 200, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession session;
        const editorkit::Bytes show = editorkit::storedShow({ShowPicture{picture, {first, later}}});
        ASSERT_TRUE(session.open(&show)) << session.problem << session.describe("key-undo-not-open");
        // Body drag from the picture's centre, 100 right and 50 down; its release
        // stores the key at frame 0.
        const POINT from = stageClientPoint(session.stage, 200, 150);
        ASSERT_TRUE(session.dragFrom(session.stage, from.x, from.y, from.x + 100, from.y + 50));
        if (c.keysAfter[0]) {
            ASSERT_TRUE(session.focusEditor());
            ASSERT_TRUE(EditorWindows::keys(c.keysAfter));
        }
        editorkit::ReadShow applied;
        ASSERT_TRUE(commandsession::applyAndRead(session, "key-undo-apply", applied));
        ASSERT_EQ(applied.pictureCount, 1);
        ASSERT_EQ(applied.keys[0].size(), 2u);
        const KeyFrame& key0 = applied.keys[0][0];
        EXPECT_EQ(key0.frame, 0);
        EXPECT_EQ(key0.x, c.x);
        EXPECT_EQ(key0.y, c.y);
        EXPECT_EQ(key0.width, 64.0f);
        EXPECT_EQ(applied.keys[0][1].x, 400.0f) << "the other key is never touched";
    }
}

}  // namespace
