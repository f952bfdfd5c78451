// The show's side of the picture commands: the dialogs' filter, a new picture
// brought to the front, the show's limit of 30, changing and deleting pictures,
// and brushes, tints and locks, which are stored with the show.
#include "pictures/picture_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "tests/picture_fixtures.h"
#include "tests/engine_fixture.h"

namespace {

// Runs the picture commands against the global showEngine and reads back its arrays, which share
// one index per picture: files, images, tracks, key counts, effects, tints and locks. Most tests
// write a small BMP, hand its reference to addPictureAtFront, changePicture or
// deletePictureAndReselect, and compare the outcome. Because order() joins a file name from one
// array with a width from another, a command that moved only one of them would show up. Set-up
// must come first, as both the engine and the folder are needed by the helpers.
class PictureEdits : public EngineWithMessages {
protected:
    void SetUp() override {
        EngineWithMessages::SetUp();
        folder = fixtures::temporaryFolder("trundlewick-picture-edits");
        // With messages on, a failed load makes the command return false. With them off the
        // no-picture sign would be loaded instead and the failure would count as a picture.
        showEngine->showPictureErrors = true;
    }
    // A picture file `width` pixels wide, so that each picture can be told apart.
    FileRef pictureFile(const std::string& name, int32_t width) {
        fixtures::writeFile(folder + name, fixtures::solidBmp(width, 4, fixtures::Pixel{9, 9, 9, 255}));
        return fileRefFor((folder + name).c_str());
    }
    // Each picture in use as its file's name, and its width.
    static std::vector<std::string> order() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < showEngine->pictureCount; ++i) {
            std::string name = showEngine->pictureFiles[i].name;
            // A name without a separator is kept whole: find_last_of then gives npos, and npos + 1
            // wraps round to 0.
            out.push_back(name.substr(name.find_last_of("\\/") + 1) + " " +
                          std::to_string(showEngine->pictureImages[i].width()));
        }
        return out;
    }
    std::string folder;
};

TEST_F(PictureEdits, FilterOffersJpegOnlyWithTheJpegLibrary) {
    char filter[256];
    pictureFileFilter(filter, sizeof filter, false);
    EXPECT_STREQ(filter,
                 "All Graphics Files|*.bmp;*.tga;*.tif;*.psd;*.png|BMP Files (*.bmp)|*.bmp|Targa Files (*.tga)|*.tga"
                 "|TIFF Files (*.tif)|*.tif|Photoshop Files (*.psd)|*.psd|PNG Files (*.png)|*.png"
                 "|All Files (*.*)|*.*|");
    pictureFileFilter(filter, sizeof filter, true);
    EXPECT_STREQ(filter,
                 "All Graphics Files|*.bmp;*.tga;*.tif;*.psd;*.png;*.jpg|BMP Files (*.bmp)|*.bmp"
                 "|Targa Files (*.tga)|*.tga|TIFF Files (*.tif)|*.tif|Photoshop Files (*.psd)|*.psd"
                 "|PNG Files (*.png)|*.png|Jpeg Files (*.jpg)|*.jpg|All Files (*.*)|*.*|");
    // Twenty bytes hold exactly the 19 characters of "All Graphics Files|" and the terminating
    // zero, so the text must be cut there and still be terminated.
    char small[20];
    pictureFileFilter(small, sizeof small, true);
    EXPECT_EQ(std::string(small), "All Graphics Files|");
}

TEST_F(PictureEdits, NewPictureComesToTheFront) {
    ASSERT_TRUE(addPictureAtFront(pictureFile("a.bmp", 5)));
    EXPECT_EQ(order(), (std::vector<std::string>{"a.bmp 5"})) << "into an empty show";
    ASSERT_TRUE(addPictureAtFront(pictureFile("b.bmp", 6)));
    // Adding b put it at index 1 and swapped it with index 0, so a now sits at index 1. The next
    // addition swaps only indexes 0 and 2, which is why a's values are expected to stay where they
    // are.
    showEngine->keyCounts[1] = 2;  // a's second key
    showEngine->tracks[1][1].frame = 30;
    showEngine->effects[1] = effectDarken;
    // Puts an entry into the journal first; otherwise the undo count of 0 checked below would
    // prove nothing.
    showEngine->pushUndo(&showEngine->tracks[1][1], 1, 1);
    ASSERT_TRUE(addPictureAtFront(pictureFile("c.bmp", 7)));
    // c went in at index 2 and swapped places with the picture at index 0.
    EXPECT_EQ(order(), (std::vector<std::string>{"c.bmp 7", "a.bmp 5", "b.bmp 6"}));
    EXPECT_EQ(showEngine->keyCounts[1], 2) << "a keeps its keys and brush";
    EXPECT_EQ(showEngine->effects[1], effectDarken);
    // Index 0 held b until the swap, so one key and the normal effect here belong to the slot c
    // was loaded into.
    EXPECT_EQ(showEngine->keyCounts[0], 1) << "the new picture starts with one key";
    EXPECT_EQ(showEngine->effects[0], effectNormal);
    EXPECT_EQ(showEngine->undoRing.undoCount, 0) << "renumbering empties the journal";
    EXPECT_TRUE(showEngine->modified);
}

TEST_F(PictureEdits, FailedLoadChangesNoPicture) {
    ASSERT_TRUE(addPictureAtFront(pictureFile("a.bmp", 5)));
    ASSERT_TRUE(addPictureAtFront(pictureFile("b.bmp", 6)));
    const std::vector<std::string> before = order();
    // The signature is right but the file ends after four bytes, so this case opens and then fails
    // in the reader, while missing.bmp fails before any reader runs. Each gives one message.
    fixtures::writeFile(folder + "bad.bmp", fixtures::Bytes{'B', 'M', 1, 2});
    for (const char* name : {"missing.bmp", "bad.bmp"}) {
        EXPECT_FALSE(addPictureAtFront(fileRefFor((folder + name).c_str()))) << name;
        EXPECT_EQ(order(), before) << name;
    }
    EXPECT_EQ(messages().size(), 2u) << "the loader says what went wrong";
    // Without messages the no-picture sign stands in, and that is a picture.
    showEngine->showPictureErrors = false;
    EXPECT_TRUE(addPictureAtFront(fileRefFor((folder + "missing.bmp").c_str())));
    EXPECT_EQ(showEngine->pictureCount, 3);
}

TEST_F(PictureEdits, ShowOfThirtyPicturesTakesNoMore) {
    const FileRef file = pictureFile("a.bmp", 5);
    for (int32_t i = 0; i < maxPictures; ++i) ASSERT_TRUE(addPictureAtFront(file)) << i;
    // The thirty pictures come from one file and look alike, so the front one is given a name of
    // its own. The loader puts a thirty-first picture into slot 30, outside the count; a swap with
    // index 0 after that would push the front picture out of the show, and this name would be
    // gone.
    std::snprintf(showEngine->pictureFiles[0].name, 256, "first");
    EXPECT_FALSE(showHasRoomForPicture());
    EXPECT_FALSE(addPictureAtFront(pictureFile("b.bmp", 6)));
    EXPECT_EQ(showEngine->pictureCount, maxPictures);
    EXPECT_STREQ(showEngine->pictureFiles[0].name, "first") << "no picture leaves the show";
}

TEST_F(PictureEdits, ChangeKeepsKeysAndIndex) {
    EXPECT_FALSE(changePicture(pictureFile("a.bmp", 5), 0)) << "an empty show has no picture to change";
    EXPECT_EQ(showEngine->pictureCount, 0);
    ASSERT_TRUE(addPictureAtFront(pictureFile("a.bmp", 5)));
    ASSERT_TRUE(addPictureAtFront(pictureFile("b.bmp", 6)));
    // Index 1 is a.bmp, since b.bmp went in front of it. The odd x value shows whether the change
    // resets the track.
    showEngine->tracks[1][0].x = 77;
    ASSERT_TRUE(changePicture(pictureFile("c.bmp", 7), 1));
    EXPECT_EQ(order(), (std::vector<std::string>{"b.bmp 6", "c.bmp 7"}));
    EXPECT_EQ(showEngine->tracks[1][0].x, 77.0f);
    // With two pictures the valid indexes are 0 and 1; an index equal to the count is refused.
    EXPECT_FALSE(changePicture(pictureFile("d.bmp", 8), 2));
}

TEST_F(PictureEdits, DeleteStaysInsideTheShow) {
    EXPECT_FALSE(deletePictureAndReselect(0)) << "an empty show deletes nothing";
    EXPECT_EQ(showEngine->pictureCount, 0);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) ASSERT_TRUE(addPictureAtFront(pictureFile(name, 5)));
    showEngine->pictureCount = 3;
    // Selecting the last picture before deleting it leaves the selection past the end: index 2
    // with two pictures left. It has to step back to 1.
    showEngine->selectPicture(2);
    ASSERT_TRUE(deletePictureAndReselect(2));
    EXPECT_EQ(showEngine->pictureCount, 2);
    EXPECT_EQ(showEngine->currentPicture, 1) << "after the last picture, the one before it";
    showEngine->selectPicture(0);
    // Deleting the first of two pictures moves the other down to index 0, so the selection keeps
    // its number but now means a different picture.
    ASSERT_TRUE(deletePictureAndReselect(0));
    EXPECT_EQ(showEngine->currentPicture, 0);
    EXPECT_FALSE(deletePictureAndReselect(1));
    ASSERT_TRUE(deletePictureAndReselect(0));
    EXPECT_EQ(showEngine->pictureCount, 0);
    // An emptied show has 0 as its current picture, not -1, so code that uses the index must check
    // the count as well.
    EXPECT_EQ(showEngine->currentPicture, 0);
}

TEST_F(PictureEdits, BrushTintAndLockAreStoredWithTheShow) {
    struct Case {
        int32_t item;
        bool done;
        int32_t effect;
    };
    // The cases build on each other, as they run on one picture. The two items outside 1011 to
    // 1017 come last and expect effectNoColour, which item 1017 left behind, to show that a
    // refused item changes nothing.
    const Case cases[] = {
        {1011, true, effectNormal},   {1012, true, effectBlur},    {1013, true, effectPixelate},
        {1014, true, effectDarken},   {1015, true, effectLighten}, {1016, true, effectTint},
        {1017, true, effectNoColour}, {1010, false, effectNoColour}, {1018, false, effectNoColour},
    };
    EXPECT_FALSE(setPictureBrush(0, 1012)) << "no picture yet";
    ASSERT_TRUE(addPictureAtFront(pictureFile("a.bmp", 5)));
    for (const Case& c : cases) {
        // Cleared for each case, so that the flag tells about this one call: set by an accepted
        // item, left alone by a refused one.
        showEngine->modified = false;
        EXPECT_EQ(setPictureBrush(0, c.item), c.done) << c.item;
        EXPECT_EQ(showEngine->effects[0], c.effect) << c.item;
        EXPECT_EQ(showEngine->modified, c.done) << c.item;
        if (c.done) {
            // The way back from effect to menu item must agree with the way in, for example 1013
            // to effectPixelate and back to 1013.
            EXPECT_EQ(brushItemForEffect(c.effect), c.item);
        }
    }
    showEngine->modified = false;
    setPictureTint(0, 0x00FF00);
    EXPECT_EQ(showEngine->tintColors[0], 0x00FF00u);
    EXPECT_TRUE(showEngine->modified);
    showEngine->modified = false;
    togglePictureLock(0);
    EXPECT_EQ(showEngine->locked[0], 1);
    EXPECT_TRUE(showEngine->modified);
    togglePictureLock(0);
    EXPECT_EQ(showEngine->locked[0], 0);
    // The show has one picture, so index 1 is outside it although the array has an element there.
    togglePictureLock(1);
    EXPECT_EQ(showEngine->locked[1], 0) << "not a picture of the show";
}

}  // namespace
