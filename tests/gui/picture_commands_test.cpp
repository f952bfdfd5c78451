// The Picture menu and the show commands in a Setup of the built plug-in: the brush
// and lock marks after Load Show belong to the picture that is current after the
// load, and Tint Brush chooses its colour in the colour chooser over the stage (OK
// stores it, Cancel keeps the old one). What Setup applies is read back exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/colour_models.h"
#include "editor/editor_commands.h"
#include "command_session.h"
#include "tests/test_keys.h"

namespace {

using editorkit::EditorSession;
using editorkit::EditorWindows;
using editorkit::ShowPicture;

// A show file and a block that hold the same show: the same bytes apart from the
// change stamp (bytes 2 and 3), which every write draws anew.
::testing::AssertionResult sameShowBytes(const editorkit::Bytes& file, const editorkit::Bytes& block) {
    if (file.size() != block.size() || file.size() < 4)
        return ::testing::AssertionFailure() << file.size() << " bytes in the file, " << block.size() << " in the block";
    for (size_t i = 0; i < file.size(); ++i)
        if (i != 2 && i != 3 && file[i] != block[i])
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(file[i]) << " against " << int(block[i]);
    return ::testing::AssertionSuccess();
}

class PictureCommandsTest : public commandsession::PictureFolderTest {
protected:
    PictureCommandsTest()
        : PictureFolderTest("trundlewick-picture-commands", "green.bmp", fixtures::Pixel{0, 200, 0, 255}) {}
    ShowPicture withBrush(int32_t effect, bool locked) {
        return ShowPicture{picture, {testKey(0, 200, 150, 64, 48)}, effect, locked};
    }
    void open(EditorSession& session, const editorkit::Bytes& show) {
        ASSERT_TRUE(session.open(&show)) << session.problem << session.describe("picture-commands-not-open");
    }
    // The brush item marked in the Picture menu, 0 when none is.
    static int32_t markedBrush(const EditorSession& session) {
        int32_t marked = 0;
        for (int32_t id = commandNormalImage; id <= commandNoColorBrush; ++id)
            if (session.checked(id)) marked = marked ? -1 : id;
        return marked;
    }
};

TEST_F(PictureCommandsTest, LoadShowMarksTheBrushAndLockOfThePictureCurrentAfterIt) {
    const editorkit::Bytes first =
        editorkit::storedShow({withBrush(effectNormal, false), withBrush(effectDarken, true)});
    // The file's second picture has a brush and lock of its own, so marks taken from
    // the picture that was current before the load would show them.
    const editorkit::Bytes loaded =
        editorkit::storedShow({withBrush(effectBlur, false), withBrush(effectPixelate, true)});
    const std::string file = folder + "loaded.twk";
    ASSERT_TRUE(editorkit::writeBytes(file, loaded));

    EditorSession session;
    open(session, first);
    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(EditorWindows::keys("Next"));  // the next picture: the darkened, locked one
    ASSERT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandDarkenBrush; }, 15000))
        << session.describe("picture-commands-next");
    EXPECT_TRUE(session.checked(commandLock));

    ASSERT_TRUE(commandsession::loadShowThroughDialog(session, file, "loaded"));
    EXPECT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandBlurBrush; }, 15000))
        << "marked: " << markedBrush(session);
    EXPECT_FALSE(session.checked(commandLock));

    editorkit::ReadShow applied;
    ASSERT_TRUE(commandsession::applyAndRead(session, "picture-commands-apply", applied));
    ASSERT_EQ(applied.pictureCount, 2);
    EXPECT_EQ(applied.effects, (std::vector<int32_t>{effectBlur, effectPixelate}));
    EXPECT_EQ(applied.locked, (std::vector<bool>{false, true}));
}

TEST_F(PictureCommandsTest, TintBrushTakesTheChosenColourAndKeepsTheOldOneOnCancel) {
    int32_t r, g, b;
    hlsToRgb(120, 120, 240, r, g, b);
    const uint32_t cyan = colourFromRgb(r, g, b);
    // The chooser at (50, 50) of the stage: the hue ramp's middle, then OK or Cancel.
    const int cx = 165, d = 90;
    struct Case {
        const char* name;
        int buttonX;
        uint32_t tint;
    };
    const Case cases[] = {{"OK", cx + 75, cyan}, {"Cancel", cx + 5, 0x0000FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession session;
        open(session, editorkit::storedShow({withBrush(effectNormal, false)}));
        ASSERT_TRUE(session.command(commandTintBrush));
        // The chooser is up once its light grey panel shows on the stage.
        ASSERT_TRUE(editorkit::waitFor(
            [&] { return EditorWindows::pixel(session.stage, 53, 80) == RGB(0xC0, 0xC0, 0xC0); }, 15000))
            << session.describe("picture-commands-chooser");
        ASSERT_TRUE(session.clickAt(session.stage, cx, d + 138));
        ASSERT_TRUE(session.clickAt(session.stage, c.buttonX, 260));
        ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandTintBrush); }, 15000));
        editorkit::Bytes block;
        ASSERT_TRUE(commandsession::applyRun(session, "picture-commands-tint", block));
        const editorkit::ReadShow applied = editorkit::readStoredShow(block);
        ASSERT_TRUE(applied.ok);
        EXPECT_EQ(applied.effects, std::vector<int32_t>{effectTint});
        uint32_t tint = 0;
        ASSERT_GE(block.size(), size_t(334 + 270));
        std::memcpy(&tint, block.data() + 334 + 266, 4);
        EXPECT_EQ(tint, c.tint);
    }
}


// The value of a settings line ("Key=value"), or "(none)" when the file has none.
std::string settingValue(const std::string& text, const std::string& key) {
    const std::string start = key + "=";
    size_t at = 0;
    while ((at = text.find(start, at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            const size_t from = at + start.size();
            return text.substr(from, text.find_first_of("\r\n", from) - from);
        }
        at += start.size();
    }
    return "(none)";
}

// The folder of the last file chosen in any dialog is remembered: Load Picture's,
// then Save Show's (of a show whose brush and lock come from the Picture menu), and the next Setup's Load Show starts there, so a bare name is
// found in it. The saved file holds exactly the bytes Setup applies (its stamp
// apart, which every write draws anew).
TEST_F(PictureCommandsTest, FolderMemoryFollowsEveryChosenFile) {
    const std::string shows = folder + "shows\\";
    CreateDirectoryA(shows.c_str(), nullptr);
    const std::string file = shows + "kept.twk";
    editorkit::Bytes saved, applied;
    {
        EditorSession session;
        open(session, editorkit::storedShow({}));
        gui::DialogWatcher opened(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, picture.c_str()); },
                                  10000);
        ASSERT_TRUE(session.focusEditor());
        ASSERT_TRUE(EditorWindows::keys("ctrl+l"));
        opened.finish();
        ASSERT_TRUE(opened.seen()) << opened.screen;
        EXPECT_TRUE(gui::anyTextContains(opened.texts, "All Graphics Files")) << opened.screen;
        // The brush and the lock from the Picture menu, marked there at once.
        ASSERT_TRUE(session.focusEditor());
        ASSERT_TRUE(commandsession::strokes(commandsession::menuKeys(3, 2)));  // Pixelate Brush
        ASSERT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandPixelateBrush; }, 15000))
            << "marked: " << markedBrush(session) << session.describe("picture-commands-pixelate");
        ASSERT_TRUE(session.focusEditor());
        ASSERT_TRUE(commandsession::strokes(commandsession::menuKeys(3, 7)));  // Lock
        ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, 15000))
            << session.describe("picture-commands-lock");

        gui::DialogWatcher named(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, file.c_str()); }, 10000);
        ASSERT_TRUE(session.focusEditor());
        ASSERT_TRUE(EditorWindows::keys("ctrl+s"));
        named.finish();
        ASSERT_TRUE(named.seen()) << named.screen;
        EXPECT_TRUE(gui::anyTextContains(named.texts, "Trundlewick Files (*.twk)")) << named.screen;
        ASSERT_TRUE(editorkit::waitFor([&] { return session.title() == "Quenthaven Trundlewick - kept"; }, 15000))
            << session.title() << session.describe("picture-commands-saved");
        ASSERT_TRUE(commandsession::applyRun(session, "picture-commands-saved-apply", applied));
        ASSERT_TRUE(editorkit::readBytes(file, saved));
    }
    ASSERT_TRUE(sameShowBytes(saved, applied));
    const editorkit::ReadShow kept = editorkit::readStoredShow(saved);
    ASSERT_TRUE(kept.ok);
    EXPECT_EQ(kept.pictureCount, 1);
    EXPECT_EQ(kept.effects, std::vector<int32_t>{effectPixelate});
    EXPECT_EQ(kept.locked, std::vector<bool>{true});

    const std::string settings = editorkit::settingsText();
    EXPECT_EQ(_stricmp(settingValue(settings, "InitialFolder").c_str(), shows.c_str()), 0) << settings;
    EXPECT_EQ(settingValue(settings, "InitialVrefnum"), "0") << settings;
    EXPECT_EQ(settingValue(settings, "InitialParID"), "0") << settings;

    // A new Setup on another show: Load Show starts in the remembered folder.
    EditorSession session;
    open(session, editorkit::storedShow({withBrush(effectDarken, false), withBrush(effectBlur, false)}));
    ASSERT_TRUE(commandsession::loadShowThroughDialog(session, "kept.twk", "kept"));
    EXPECT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandPixelateBrush; }, 15000));
    EXPECT_TRUE(session.checked(commandLock));
    editorkit::ReadShow reloaded;
    ASSERT_TRUE(commandsession::applyAndRead(session, "picture-commands-reloaded-apply", reloaded));
    EXPECT_EQ(reloaded.pictureCount, 1);
    EXPECT_EQ(reloaded.effects, std::vector<int32_t>{effectPixelate});
    EXPECT_EQ(reloaded.locked, std::vector<bool>{true});
}


// When the file was last written, as one number.
uint64_t writeTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Ctrl+S on a show loaded from a file writes that file again at once, without a
// dialog, and leaves the editor at the frame it was at: key 1 at frame 60 stays
// selected (at frame 0 only Copy would be enabled).
TEST_F(PictureCommandsTest, QuickSaveRewritesTheLoadedFileAndKeepsTheFrame) {
    const std::string file = folder + "quick.twk";
    ASSERT_TRUE(editorkit::writeBytes(
        file, editorkit::storedShow({ShowPicture{picture, {testKey(0, 200, 150, 64, 48), testKey(60, 300, 200, 64, 48)}}})));
    // Written long ago, so that any new write shows in the file's time.
    HANDLE handle = CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SYSTEMTIME old = {2001, 1, 0, 1, 12, 0, 0, 0};
    FILETIME oldTime;
    SystemTimeToFileTime(&old, &oldTime);
    SetFileTime(handle, nullptr, nullptr, &oldTime);
    CloseHandle(handle);
    const uint64_t before = writeTime(file);

    EditorSession session;
    open(session, editorkit::storedShow({withBrush(effectNormal, false)}));
    ASSERT_TRUE(commandsession::loadShowThroughDialog(session, file, "quick"));
    ASSERT_EQ(writeTime(file), before) << "loading wrote the file";

    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(session.typeKeys("Home Tab"));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.enabled(commandCut); }, 15000))
        << session.describe("picture-commands-quick-at-60");
    ASSERT_TRUE(session.typeKeys("ctrl+s"));
    ASSERT_TRUE(editorkit::waitFor([&] { return writeTime(file) != before; }, 10000))
        << "Ctrl+S did not write the file; " << session.describe("picture-commands-quick-save");
    EXPECT_EQ(gui::findDialog(session.thread()), nullptr) << gui::describeThreadWindows(session.thread());
    EXPECT_EQ(session.title(), "Quenthaven Trundlewick - quick");
    EXPECT_TRUE(editorkit::waitFor([&] { return session.enabled(commandCut) && session.enabled(commandDelete); }, 15000))
        << "the frame moved away from key 1";

    editorkit::Bytes saved, applied;
    ASSERT_TRUE(commandsession::applyRun(session, "picture-commands-quick-apply", applied));
    ASSERT_TRUE(editorkit::readBytes(file, saved));
    ASSERT_TRUE(sameShowBytes(saved, applied));
}


// New Show collapses an expanded timeline: the views take the places they have with
// a collapsed timeline, and the new show is named nothing.
TEST_F(PictureCommandsTest, NewShowCollapsesTheTimeline) {
    EditorSession session;
    open(session, editorkit::storedShow({withBrush(effectNormal, false), withBrush(effectBlur, false),
                                         withBrush(effectDarken, true)}));
    RECT collapsedTimeline, collapsedStage;
    GetWindowRect(session.timeline, &collapsedTimeline);
    GetWindowRect(session.stage, &collapsedStage);
    POINT corner = {collapsedTimeline.left, collapsedTimeline.top};
    ScreenToClient(session.editor, &corner);
    const int b = EditorWindows::clientRect(session.editor).bottom;
    ASSERT_TRUE(session.clickAt(session.editor, corner.x - 14, b - 22));  // the expand button
    RECT now = collapsedTimeline;
    ASSERT_TRUE(editorkit::waitFor(
        [&] {
            GetWindowRect(session.timeline, &now);
            return now.top < collapsedTimeline.top;
        },
        15000))
        << session.describe("picture-commands-expanded");

    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(session.typeKeys("ctrl+n"));  // nothing changed: no question
    RECT stage = {};
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            GetWindowRect(session.timeline, &now);
            GetWindowRect(session.stage, &stage);
            return EqualRect(&now, &collapsedTimeline) && EqualRect(&stage, &collapsedStage);
        },
        15000))
        << "timeline top " << now.top << " (collapsed " << collapsedTimeline.top << "), stage bottom " << stage.bottom
        << " (collapsed " << collapsedStage.bottom << "); " << session.describe("picture-commands-new-show");
    EXPECT_EQ(session.title(), "Quenthaven Trundlewick");
    EXPECT_EQ(gui::findDialog(session.thread()), nullptr) << gui::describeThreadWindows(session.thread());
    editorkit::ReadShow applied;
    ASSERT_TRUE(commandsession::applyAndRead(session, "picture-commands-new-show-apply", applied));
    EXPECT_EQ(applied.pictureCount, 0);
}


// Change Picture from the Edit menu on the second picture: its file is the one chosen,
// its keys, brush and place in the show stay, and picture 1 is selected afterwards.
TEST_F(PictureCommandsTest, ChangePictureReplacesTheFileAndKeepsKeysAndPlace) {
    const std::string other = folder + "other.bmp";
    fixtures::writeFile(other, fixtures::solidBmp(32, 24, fixtures::Pixel{250, 250, 0, 255}));
    const std::vector<KeyFrame> keys = {testKey(0, 300, 200, 64, 48), testKey(45, 100, 80, 30, 20, 45)};
    EditorSession session;
    open(session, editorkit::storedShow({withBrush(effectDarken, false), ShowPicture{picture, keys, effectBlur, false}}));
    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(session.typeKeys("Next"));  // the second picture
    ASSERT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandBlurBrush; }, 15000));
    gui::DialogWatcher watcher(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, other.c_str()); }, 10000);
    ASSERT_TRUE(commandsession::strokes(commandsession::menuKeys(1, 6)));  // Edit > Change Picture
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    EXPECT_TRUE(gui::anyTextContains(watcher.texts, "All Graphics Files")) << watcher.screen;
    EXPECT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandDarkenBrush; }, 15000))
        << "picture 1 is selected after the change; marked: " << markedBrush(session);

    editorkit::Bytes block;
    ASSERT_TRUE(commandsession::applyRun(session, "picture-commands-change", block));
    const editorkit::ReadShow applied = editorkit::readStoredShow(block);
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.pictureCount, 2);
    EXPECT_EQ(applied.effects, (std::vector<int32_t>{effectDarken, effectBlur}));
    ASSERT_EQ(applied.keys[1].size(), 2u);
    for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(applied.keys[1][k].frame, keys[k].frame) << k;
        EXPECT_EQ(applied.keys[1][k].x, keys[k].x) << k;
        EXPECT_EQ(applied.keys[1][k].rotation, keys[k].rotation) << k;
    }
    // The block names the new file once, for the second picture, and the first
    // picture's file still.
    const std::string text(block.begin(), block.end());
    const size_t at = text.find(other);
    EXPECT_NE(at, std::string::npos) << "the new file is not in the show";
    EXPECT_GT(at, text.find(picture)) << "the new file took the first picture's place";
}

}  // namespace
