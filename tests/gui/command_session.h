// What the editor command sessions share: a fixture with a folder and a small picture
// of its own, no stored preferences and a screenshot of every failure, and the end of
// a run, Ctrl+Q, with the block Setup hands back.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "editor_kit.h"
#include "tests/picture_fixtures.h"

namespace commandsession {

// A menu item chosen with the keyboard: F10, the menu's place from the left, the
// item's place from the top (separators are not counted), Enter.
inline std::string menuKeys(int menu, int item) {
    std::string keys = "key --delay 80 F10";
    for (int i = 0; i < menu; ++i) keys += " Right";
    keys += " Down";
    for (int i = 0; i < item; ++i) keys += " Down";
    return keys + " Return";
}

// Strokes (an xdotool script) sent in order, waiting (bounded) until all of them
// have gone to the display, so that the next input cannot overtake them: the
// script's last step leaves a mark file, which the test waits for.
inline bool strokes(const std::string& script) {
    static int count = 0;
    const std::string mark = "/tmp/trundlewick-strokes-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++count);
    const std::string seen = "Z:" + mark;  // the same file through Wine's drive of the root
    if (!guitest::xdotool(script + " exec touch " + mark)) return false;
    const bool sent = editorkit::waitFor([&] { return GetFileAttributesA(seen.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                         30000);
    DeleteFileA(seen.c_str());
    return sent;
}

class PictureFolderTest : public ::testing::Test {
protected:
    PictureFolderTest(const char* folderName, const char* pictureName, fixtures::Pixel colour)
        : folderName(folderName), pictureName(pictureName), colour(colour) {}
    void SetUp() override {
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        folder = fixtures::temporaryFolder(folderName);
        picture = folder + pictureName;
        fixtures::writeFile(picture, fixtures::solidBmp(64, 48, colour));
        editorkit::removeSettings();
    }
    void TearDown() override {
        if (HasFailure()) guitest::takeScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string folder, picture;

private:
    const char *folderName, *pictureName;
    fixtures::Pixel colour;
};

// Ctrl+Q in the editor, then the block of the applied run; a failure says what the
// editor showed (and saves a screenshot under this name) when the run did not end
// applied.
inline ::testing::AssertionResult applyRun(editorkit::EditorSession& session, const std::string& shot,
                                           editorkit::Bytes& block) {
    if (!session.focusEditor() || !editorkit::EditorWindows::keys("ctrl+q"))
        return ::testing::AssertionFailure() << "no input reached the editor";
    const int32_t result = session.waitForEnd();
    if (result != 0) return ::testing::AssertionFailure() << "Setup ended with " << result << "; " << session.describe(shot);
    block = session.block();
    return ::testing::AssertionSuccess();
}

// The same, with the applied show read back.
inline ::testing::AssertionResult applyAndRead(editorkit::EditorSession& session, const std::string& shot,
                                               editorkit::ReadShow& applied) {
    editorkit::Bytes block;
    ::testing::AssertionResult ran = applyRun(session, shot, block);
    if (!ran) return ran;
    applied = editorkit::readStoredShow(block);
    if (!applied.ok) return ::testing::AssertionFailure() << "the applied block holds no show";
    return ::testing::AssertionSuccess();
}

// Load Show as a person works it: Ctrl+O, the file's name typed into the open dialog
// (a watcher answers it), then the title names the show ("- shown").
inline ::testing::AssertionResult loadShowThroughDialog(editorkit::EditorSession& session, const std::string& name,
                                                        const std::string& shown) {
    gui::DialogWatcher watcher(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, name.c_str()); }, 10000);
    if (!session.focusEditor() || !session.typeKeys("ctrl+o"))
        return ::testing::AssertionFailure() << "no input reached the editor";
    watcher.finish();
    if (!watcher.seen()) return ::testing::AssertionFailure() << "no open dialog came: " << watcher.screen;
    const std::string title = "Quenthaven Trundlewick - " + shown;
    if (!editorkit::waitFor([&] { return session.title() == title; }, 15000))
        return ::testing::AssertionFailure() << "the title is \"" << session.title() << "\"; "
                                             << session.describe("load-show-" + shown);
    return ::testing::AssertionSuccess();
}

}  // namespace commandsession
