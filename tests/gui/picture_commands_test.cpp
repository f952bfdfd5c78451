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
#include "editor_kit.h"
#include "tests/picture_fixtures.h"
#include "tests/test_keys.h"

namespace {

using editorkit::EditorSession;
using editorkit::EditorWindows;
using editorkit::ShowPicture;

class PictureCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        folder = fixtures::temporaryFolder("trundlewick-picture-commands");
        picture = folder + "green.bmp";
        fixtures::writeFile(picture, fixtures::solidBmp(64, 48, fixtures::Pixel{0, 200, 0, 255}));
        editorkit::removeSettings();
    }
    void TearDown() override {
        if (HasFailure()) guitest::takeScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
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
    std::string folder, picture;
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
    ASSERT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandDarkenBrush; }, 5000))
        << session.describe("picture-commands-next");
    EXPECT_TRUE(session.checked(commandLock));

    gui::DialogWatcher watcher(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, file.c_str()); }, 10000);
    ASSERT_TRUE(EditorWindows::keys("ctrl+o"));
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    ASSERT_TRUE(editorkit::waitFor([&] { return session.title() == "Quenthaven Trundlewick - loaded"; }, 5000))
        << session.title() << session.describe("picture-commands-loaded");
    EXPECT_TRUE(editorkit::waitFor([&] { return markedBrush(session) == commandBlurBrush; }, 5000))
        << "marked: " << markedBrush(session);
    EXPECT_FALSE(session.checked(commandLock));

    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(EditorWindows::keys("ctrl+q"));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("picture-commands-apply");
    const editorkit::ReadShow applied = editorkit::readStoredShow(session.block());
    ASSERT_TRUE(applied.ok);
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
            [&] { return EditorWindows::pixel(session.stage, 53, 80) == RGB(0xC0, 0xC0, 0xC0); }, 5000))
            << session.describe("picture-commands-chooser");
        ASSERT_TRUE(session.clickAt(session.stage, cx, d + 138));
        ASSERT_TRUE(session.clickAt(session.stage, c.buttonX, 260));
        ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandTintBrush); }, 5000));
        ASSERT_TRUE(session.focusEditor());
        ASSERT_TRUE(EditorWindows::keys("ctrl+q"));
        ASSERT_EQ(session.waitForEnd(), 0) << session.describe("picture-commands-tint");
        const editorkit::Bytes block = session.block();
        const editorkit::ReadShow applied = editorkit::readStoredShow(block);
        ASSERT_TRUE(applied.ok);
        EXPECT_EQ(applied.effects, std::vector<int32_t>{effectTint});
        uint32_t tint = 0;
        ASSERT_GE(block.size(), size_t(334 + 270));
        std::memcpy(&tint, block.data() + 334 + 266, 4);
        EXPECT_EQ(tint, c.tint);
    }
}

}  // namespace
