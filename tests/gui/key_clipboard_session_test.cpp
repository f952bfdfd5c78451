// The key clipboard in a Setup of the built plug-in, worked with real keys and the
// real menus: a key cut at one frame and pasted at another takes its position, size,
// rotation and ease there and keeps that frame's own amount; Undo and Redo take the
// paste and the cut back and again; a locked picture refuses the paste. The Edit
// menu's items are read at every step, and what Setup applies is read key by key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "command_session.h"
#include "tests/test_keys.h"

namespace {

using editorkit::EditorSession;
using editorkit::EditorWindows;
using editorkit::ShowPicture;

// The enabled Edit items as letters: Z undo, Y redo, X cut, C copy, V paste, D delete.
std::string enabledEditItems(const EditorSession& session) {
    const std::pair<int32_t, char> items[] = {{commandUndo, 'Z'}, {commandRedo, 'Y'},  {commandCut, 'X'},
                                              {commandCopy, 'C'}, {commandPaste, 'V'}, {commandDelete, 'D'}};
    std::string out;
    for (const auto& item : items) {
        if (session.menuState(item.first) == -1) return "(no Edit menu)";
        if (session.enabled(item.first)) out += item.second;
    }
    return out;
}

// Thirty single frames on with "+", each its own stroke.
std::string thirtyFramesOn() {
    std::string script;
    for (int i = 0; i < 30; ++i) script += "key plus sleep 0.05 ";
    return script;
}

// Compares the words a user sets of each applied key with the expected keys.
void expectKeys(const std::vector<KeyFrame>& got, const std::vector<KeyFrame>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("key " + std::to_string(k));
        EXPECT_EQ(got[k].frame, want[k].frame);
        EXPECT_EQ(got[k].x, want[k].x);
        EXPECT_EQ(got[k].y, want[k].y);
        EXPECT_EQ(got[k].width, want[k].width);
        EXPECT_EQ(got[k].height, want[k].height);
        EXPECT_EQ(got[k].rotation, want[k].rotation);
        EXPECT_EQ(got[k].ease, want[k].ease);
        EXPECT_EQ(got[k].amount, want[k].amount);
    }
}

class KeyClipboardSession : public commandsession::PictureFolderTest {
protected:
    KeyClipboardSession()
        : PictureFolderTest("trundlewick-key-clipboard", "amber.bmp", fixtures::Pixel{0, 160, 230, 255}) {}
    // Waits for the Edit menu to show exactly these items enabled.
    static ::testing::AssertionResult editMenuIs(EditorSession& session, const std::string& want) {
        if (editorkit::waitFor([&] { return enabledEditItems(session) == want; }, 15000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "Edit menu enables \"" << enabledEditItems(session)
                                             << "\", expected \"" << want << "\"";
    }
};

TEST_F(KeyClipboardSession, CutAndPasteMoveAKeyAndUndoRedoTakeThemBack) {
    const KeyFrame first = testKey(0, 200, 150, 64, 48, 0, 10);
    const KeyFrame cut = testKey(60, 400, 300, 96, 72, 15, 30, 2005);
    // What the paste at frame 90 leaves there: the cut key's position, size, rotation
    // and ease, the amount the show has at frame 90 (key 0's, the only key left).
    KeyFrame pasted = cut;
    pasted.frame = 90;
    pasted.amount = first.amount;
    struct Case {
        const char* name;
        bool lockFirst;           // Lock from the Picture menu before the paste
        std::string paste;        // the strokes that paste at frame 90
        const char* afterPaste;   // the Edit menu then, at frame 90
        const char* keysAfter;    // then, before Ctrl+Q (none: nothing more)
        const char* menuAfter;    // the Edit menu after them
        std::vector<KeyFrame> applied;
    };
    const Case cases[] = {
        {"Ctrl+V pastes at frame 90", false, "key ctrl+v", "ZXCVD", "", "", {first, pasted}},
        {"Paste from the Edit menu", false, commandsession::menuKeys(1, 4), "ZXCVD", "", "", {first, pasted}},
        {"Undo takes the paste back", false, "key ctrl+v", "ZXCVD", "ctrl+z", "ZYV", {first}},
        {"Redo pastes again", false, "key ctrl+v", "ZXCVD", "ctrl+z ctrl+y", "ZXCVD", {first, pasted}},
        {"two Undos put the cut key back", false, "key ctrl+v", "ZXCVD", "ctrl+z ctrl+z", "YV", {first, cut}},
        // A locked picture has no selected key and takes no paste.
        {"a locked picture takes no paste", true, "key ctrl+v", "ZV", "", "", {first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession session;
        const editorkit::Bytes show = editorkit::storedShow({ShowPicture{picture, {first, cut}}});
        ASSERT_TRUE(session.open(&show)) << session.problem << session.describe("key-clipboard-not-open");
        // Home goes to frame 0 (the frame is the process's, kept from an earlier
        // run), where key 0 is selected; Tab to the next key, at frame 60.
        ASSERT_TRUE(session.focusEditor());
        ASSERT_TRUE(commandsession::strokes("key Home"));
        ASSERT_TRUE(editMenuIs(session, "C")) << session.describe("key-clipboard-home");
        ASSERT_TRUE(commandsession::strokes("key Tab"));
        ASSERT_TRUE(editMenuIs(session, "XCD")) << session.describe("key-clipboard-selected");
        ASSERT_TRUE(commandsession::strokes("key ctrl+x"));
        ASSERT_TRUE(editMenuIs(session, "ZV")) << session.describe("key-clipboard-cut");

        if (c.lockFirst) {
            ASSERT_TRUE(commandsession::strokes(thirtyFramesOn() + commandsession::menuKeys(3, 7)));  // Picture > Lock
            ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, 15000))
                << session.describe("key-clipboard-lock");
            ASSERT_TRUE(session.focusEditor());
            ASSERT_TRUE(commandsession::strokes(c.paste));
        } else {
            ASSERT_TRUE(commandsession::strokes(thirtyFramesOn() + c.paste));
        }
        EXPECT_TRUE(editMenuIs(session, c.afterPaste)) << session.describe("key-clipboard-pasted");
        if (c.keysAfter[0]) {
            ASSERT_TRUE(session.focusEditor());
            ASSERT_TRUE(commandsession::strokes(std::string("key --delay 60 ") + c.keysAfter));
            EXPECT_TRUE(editMenuIs(session, c.menuAfter)) << session.describe("key-clipboard-after");
        }

        editorkit::ReadShow applied;
        ASSERT_TRUE(commandsession::applyAndRead(session, "key-clipboard-apply", applied));
        ASSERT_EQ(applied.pictureCount, 1);
        expectKeys(applied.keys[0], c.applied);
    }
}


// The clipboard belongs to the editor's run, not to the show: a key copied from one
// show is pasted into the show loaded after a New Show.
TEST_F(KeyClipboardSession, TheClipboardOutlastsNewShowAndLoadShow) {
    const KeyFrame copied = testKey(60, 400, 300, 96, 72, 15, 30, 2005);
    const KeyFrame other = testKey(0, 100, 100, 64, 48, 0, 20);
    const std::string file = folder + "other.twk";
    ASSERT_TRUE(editorkit::writeBytes(file, editorkit::storedShow({ShowPicture{picture, {other}}})));
    KeyFrame pasted = copied;
    pasted.frame = 30;
    pasted.amount = other.amount;

    EditorSession session;
    const editorkit::Bytes show =
        editorkit::storedShow({ShowPicture{picture, {testKey(0, 200, 150, 64, 48), copied}}});
    ASSERT_TRUE(session.open(&show)) << session.problem << session.describe("key-clipboard-not-open");
    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(commandsession::strokes("key Home key Tab"));
    ASSERT_TRUE(editMenuIs(session, "XCD")) << session.describe("key-clipboard-at-60");
    ASSERT_TRUE(commandsession::strokes("key ctrl+c"));
    ASSERT_TRUE(editMenuIs(session, "XCVD"));

    // Nothing was changed, so New Show asks nothing: an empty show at frame 0,
    // with nothing to copy from and the clipboard full.
    ASSERT_TRUE(commandsession::strokes("key ctrl+n"));
    ASSERT_TRUE(editMenuIs(session, "V")) << session.describe("key-clipboard-new-show");
    ASSERT_TRUE(commandsession::loadShowThroughDialog(session, file, "other"));
    EXPECT_TRUE(editMenuIs(session, "CV")) << "key 0 of the loaded show is selected at frame 0";

    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(commandsession::strokes(thirtyFramesOn() + "key ctrl+v"));
    EXPECT_TRUE(editMenuIs(session, "ZXCVD")) << session.describe("key-clipboard-pasted-into-loaded");
    editorkit::ReadShow applied;
    ASSERT_TRUE(commandsession::applyAndRead(session, "key-clipboard-loaded-apply", applied));
    ASSERT_EQ(applied.pictureCount, 1);
    expectKeys(applied.keys[0], {other, pasted});
}


// The Delete key removes the selected key, never key 0; Undo puts it back whole. The
// clipboard is not touched, so Paste stays greyed throughout.
TEST_F(KeyClipboardSession, TheDeleteKeyRemovesAKeyButNeverKeyZero) {
    const KeyFrame first = testKey(0, 200, 150, 64, 48, 0, 10);
    const KeyFrame later = testKey(60, 400, 300, 96, 72, 15, 30, 2005);
    EditorSession session;
    const editorkit::Bytes show = editorkit::storedShow({ShowPicture{picture, {first, later}}});
    ASSERT_TRUE(session.open(&show)) << session.problem << session.describe("key-clipboard-not-open");
    ASSERT_TRUE(session.focusEditor());
    // Key 0 selected: Delete and Backspace leave it.
    ASSERT_TRUE(commandsession::strokes("key Home"));
    ASSERT_TRUE(editMenuIs(session, "C"));
    ASSERT_TRUE(commandsession::strokes("key Delete sleep 0.1 key BackSpace sleep 0.1 key Tab"));
    ASSERT_TRUE(editMenuIs(session, "XCD")) << "key 1 is selected at frame 60; " << session.describe("key-clipboard-60");
    EXPECT_FALSE(session.enabled(commandUndo)) << "deleting key 0 was recorded";
    ASSERT_TRUE(commandsession::strokes("key Delete"));
    ASSERT_TRUE(editMenuIs(session, "Z")) << session.describe("key-clipboard-deleted");
    ASSERT_TRUE(commandsession::strokes("key ctrl+z"));
    ASSERT_TRUE(editMenuIs(session, "YXCD")) << session.describe("key-clipboard-undone");
    editorkit::ReadShow applied;
    ASSERT_TRUE(commandsession::applyAndRead(session, "key-clipboard-delete-apply", applied));
    ASSERT_EQ(applied.pictureCount, 1);
    expectKeys(applied.keys[0], {first, later});
}

}  // namespace
