// The advanced options form: the engine's values as items, what OK does to the engine
// and the settings, and reading every picture again afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/advanced_values.h"
#include "editor/dialog_values.h"
#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "tests/picture_fixtures.h"
#include "tests/test_settings_folder.h"

namespace {

// Indexes into the form's labels and values, so their order must match the label table in
// ItemsShowTheEngine.
enum { fieldSwapItem, flopTopItem, folderItemIndex, showErrorsItem, videoColoursItem, alphaBlurItem };

// Installed as the message hook, it makes showMessage return at once instead of opening a box that
// would halt the test run.
void ignoreMessage(const char*) {}

// Gives each test a new engine with known values, a form filled from them and a temporary settings
// folder.
class AdvancedOptionsForm : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the engine is made, because a new ShowEngine takes its defaults from the
        // settings.
        useTemporarySettingsFolder();
        showEngine = new ShowEngine();
        setMessageHook(ignoreMessage);
        engine().fieldSwap = false;
        engine().flopTopField = true;
        engine().showPictureErrors = false;
        engine().videoColors = true;
        engine().alphaBlur = true;
        std::strcpy(engine().altImageFolder.name, "D:\\Pics\\Old\\");
        // Must follow the assignments above: the form and folder hold copies, so later engine
        // changes would not show in them.
        fillAdvancedForm(form, engine(), folder);
    }
    void TearDown() override {
        setMessageHook(nullptr);
        delete showEngine;
        showEngine = nullptr;
    }
    static ShowEngine& engine() { return *showEngine; }
    // The marker "(absent)" tells a missing key from one stored with an empty value, which the
    // folder test expects.
    static std::string setting(const char* key) {
        char value[256];
        return readSetting(key, "(absent)", value, sizeof value) ? value : "(absent)";
    }
    AdvancedForm form;
    FileRef folder;
};

TEST_F(AdvancedOptionsForm, ItemsShowTheEngine) {
    const char* const labels[] = {"@CFlop Field Order", "@CFlop Top Field",   "@FAlternative Image Folder",
                                  "@CShow Pic Errors",  "@CVideoSafe Color?", "@CFeather Alpha?"};
    // A false option is an empty string and a true one is "1"; the folder item holds the path
    // itself.
    const char* const values[] = {"", "1", "D:\\Pics\\Old\\", "", "1", "1"};
    for (int32_t i = 0; i < advancedItemCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(form.labels[i], labels[i]);
        EXPECT_STREQ(form.values[i], values[i]);
    }
    EXPECT_STREQ(folder.name, "D:\\Pics\\Old\\");
    // The folder item works on a copy: nothing reaches the engine before OK.
    std::strcpy(folder.name, "E:\\Elsewhere\\x.bmp");
    EXPECT_STREQ(engine().altImageFolder.name, "D:\\Pics\\Old\\");
}

TEST_F(AdvancedOptionsForm, OkWritesTheEngineAndTheSixSettingsInOrder) {
    // Three options are flipped and the other two and the folder left alone, so the test sees both
    // changed and kept values written.
    setItemValue(form.values[videoColoursItem], "");
    setItemValue(form.values[fieldSwapItem], "1");
    setItemValue(form.values[showErrorsItem], "1");
    applyAdvancedForm(form, folder, engine());
    EXPECT_TRUE(engine().fieldSwap);
    EXPECT_TRUE(engine().flopTopField);
    EXPECT_TRUE(engine().showPictureErrors);
    EXPECT_FALSE(engine().videoColors);
    EXPECT_TRUE(engine().alphaBlur);
    // Untouched, the folder keeps its trailing backslash.
    EXPECT_STREQ(engine().altImageFolder.name, "D:\\Pics\\Old\\");
    const std::string text = settings.text;
    const char* const order[] = {"FlopTopField=1\r\n", "AltImageFolder=D:\\Pics\\Old\\\r\n", "ShowPicError=1\r\n",
                                 "FieldSwap=1\r\n",    "VideoColors=0\r\n",                  "AlphaBlur=1\r\n"};
    // Each line must be found no earlier than the one before it, which checks the order while
    // allowing other settings in between.
    size_t at = 0;
    for (const char* line : order) {
        const size_t found = text.find(line);
        ASSERT_NE(found, std::string::npos) << line << " in " << text;
        EXPECT_GE(found, at) << line;
        at = found;
    }
}

// Both options start ticked, so the false results come from "yes" and "0" being read as not
// ticked. The setting is then stored as "0", not as the typed text.
TEST_F(AdvancedOptionsForm, OnlyALeadingOneTicks) {
    setItemValue(form.values[alphaBlurItem], "yes");
    setItemValue(form.values[flopTopItem], "0");
    applyAdvancedForm(form, folder, engine());
    EXPECT_FALSE(engine().alphaBlur);
    EXPECT_FALSE(engine().flopTopField);
    EXPECT_EQ(setting("AlphaBlur"), "0");
}

TEST_F(AdvancedOptionsForm, APickedFileGivesItsFolder) {
    struct Case {
        const char* picked;
        const char* folder;
    };
    // The folder ends just after the last backslash, or after the drive colon when there is no
    // backslash. A bare file name has neither and gives an empty folder.
    const Case cases[] = {
        {"D:\\Pics\\Sky\\cloud.bmp", "D:\\Pics\\Sky\\"},
        {"C:cloud.bmp", "C:"},
        {"cloud.bmp", ""},
    };
    // The cases share one engine, so the last one also shows that an empty folder replaces the
    // "C:" left by the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        std::strcpy(folder.name, c.picked);
        applyAdvancedForm(form, folder, engine());
        EXPECT_STREQ(engine().altImageFolder.name, c.folder);
        EXPECT_EQ(setting("AltImageFolder"), c.folder);
    }
}

TEST_F(AdvancedOptionsForm, TheSettingsBecomeTheNextEnginesDefaults) {
    setItemValue(form.values[showErrorsItem], "1");
    setItemValue(form.values[alphaBlurItem], "");
    setItemValue(form.values[videoColoursItem], "");
    applyAdvancedForm(form, folder, engine());
    // Built without any assignments of its own, so its values can only come from what
    // applyAdvancedForm stored. The top field and the folder were not edited, yet they are carried
    // over too.
    ShowEngine next;
    EXPECT_TRUE(next.showPictureErrors);
    EXPECT_FALSE(next.alphaBlur);
    EXPECT_FALSE(next.videoColors);
    EXPECT_TRUE(next.flopTopField);
    EXPECT_STREQ(next.altImageFolder.name, "D:\\Pics\\Old\\");
}

TEST_F(AdvancedOptionsForm, ReloadingFindsAMissingPictureInTheNewFolder) {
    const std::string place = fixtures::temporaryFolder("trundlewick-advanced-test");
    // The last character of place is used again as the separator that ends moved.
    const std::string moved = place + "moved" + place.substr(place.size() - 1);
    std::filesystem::create_directories(moved);
    fixtures::writeFile(moved + "sky.bmp", fixtures::solidBmp(6, 4, {10, 200, 30, 255}));
    // The show's picture was made in a folder that no longer holds it.
    const FileRef original = fileRefFor((place + "sky.bmp").c_str());
    // The file has to exist for the load below and is removed right after it, leaving only the
    // copy in moved.
    fixtures::writeFile(place + "sky.bmp", fixtures::solidBmp(6, 4, {10, 200, 30, 255}));
    ASSERT_EQ(loadPictureIntoSlot(original, -1), 0);
    std::remove((place + "sky.bmp").c_str());
    engine().pictureImages[0].allocate(2, 2, 32);

    reloadAllPictures(engine());  // not found anywhere: the no-picture sign or the old image
    EXPECT_NE(engine().pictureImages[0].width(), 6);

    // Picks the file itself; applying the form cuts it down to the folder moved.
    std::strcpy(folder.name, (moved + "sky.bmp").c_str());
    applyAdvancedForm(form, folder, engine());
    EXPECT_EQ(engine().altImageFolder.name, moved);
    // Cleared because earlier steps may have set it; the check below then concerns the reload
    // alone.
    engine().modified = false;
    reloadAllPictures(engine());
    EXPECT_FALSE(engine().modified);
    EXPECT_EQ(engine().pictureImages[0].width(), 6);
    EXPECT_EQ(engine().pictureImages[0].height(), 4);
    // The picture keeps the reference it was made with.
    EXPECT_STREQ(engine().pictureFiles[0].name, original.name);
}

// Slot 0 still has a file reference and a 3 by 3 image, but the count is 0. The reload must go by
// the count, so the image keeps its width of 3.
TEST_F(AdvancedOptionsForm, ReloadingAnEmptyShowReadsNothing) {
    engine().pictureCount = 0;
    engine().pictureFiles[0] = fileRefFor("/nowhere/at/all.bmp");
    engine().pictureImages[0].allocate(3, 3, 32);
    reloadAllPictures(engine());
    EXPECT_EQ(engine().pictureImages[0].width(), 3);
}

}  // namespace
