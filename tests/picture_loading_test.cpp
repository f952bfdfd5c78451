// Loading picture files into the show's slots: finding the file, reporting failures
// or drawing the no-picture sign, and the 32-bit picture the compositor gets.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "pictures/picture_operations.h"
#include "pictures/png_writer.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"
#include "tests/picture_fixtures.h"
#include "tests/test_settings_folder.h"

namespace {

using fixtures::Bytes;
using fixtures::Pixel;

// Sends small picture files through loadPictureIntoSlot, or through the image's own loading
// beneath it, and checks the returned slot, the messages and the pixels that end up in the engine.
// Messages arrive through a hook that appends to this list, which the tests share and the fixture
// clears. The fixture also gives each test a new engine and, by way of ResourceModule, access to
// the bitmap of the no-picture sign. Tests that need that bitmap must have a ResourceModule alive
// before they ask for it.
std::vector<std::string> messages;
void keepMessage(const char* message) { messages.push_back(message); }

// Made on the first call and then kept. temporaryFolder deletes what the folder holds, so calling
// it again for each file would remove the pictures written before.
const std::string& folder() {
    static const std::string made = fixtures::temporaryFolder("trundlewick-loading-test");
    return made;
}

std::string writePicture(const std::string& name, const Bytes& bytes) {
    const std::string path = folder() + name;
    fixtures::writeFile(path, bytes);
    return path;
}

// The folder's text ends in the system's separator, so its last character is the one to build
// further paths with.
std::string separator() { return folder().substr(folder().size() - 1); }

FileRef refFor(const std::string& path) { return fileRefFor(path.c_str()); }

// The sign as its bitmap file stores it: one bit per pixel, rows bottom line first.
Bytes noPictureFileBits() {
    std::ifstream file(std::string(TRUNDLEWICK_FIXTURES) + "/../../resources/no_picture.bmp", std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The pixels start at byte 62, after 14 + 40 bytes of headers and 8 of palette. A row of 160
    // one-bit pixels takes 20 bytes, already a multiple of four, so there is no padding and the
    // file is 2462 bytes long. Any other size, a missing file included, gives an empty result for
    // the caller to assert on.
    return bytes.size() == 62 + 20 * 120 ? Bytes(bytes.begin() + 62, bytes.end()) : Bytes();
}

// The leftmost pixel is the top bit of its byte. For x = 10 in row 2 that is byte 2 * 20 + 1 = 41
// and mask 0x80 >> 2 = 0x20. Rows count from the bottom, as rowPointer does in the comparisons
// below.
bool signBitSet(const Bytes& bits, int32_t x, int32_t row) { return bits[row * 20 + x / 8] & (0x80 >> (x % 8)); }

// Whether bitmap 133 can be loaded. A Windows test program carries no resources of
// its own, so there the plug-in beside it lends its resources while a test runs.
bool signAvailable() {
    Image probe(1, 1, 8);
    return loadBitmapImage(probe, noPictureBitmap);
}

class ResourceModule {
public:
    // Keeps the present handle before the body may replace it, so that the destructor can put it
    // back.
    ResourceModule() : kept(moduleHandle) {
#if defined(_WIN32)
        // Static, so the plug-in is loaded once per process and its handle stays valid for later
        // instances; nothing here frees it.
        static HMODULE plugin = [] {
            char path[MAX_PATH];
            const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
            std::string folder(path, length);
            folder = folder.substr(0, folder.find_last_of("\\/") + 1);
            // Mapped as a data file: its resources can be read, but none of its code runs.
            return LoadLibraryExA((folder + "Trundlewick.prm").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        }();
        // If the plug-in is not there the handle stays as it was, signAvailable gives false and
        // the tests that need the sign skip that part.
        if (plugin) moduleHandle = plugin;
#endif
    }
    ~ResourceModule() { moduleHandle = kept; }

private:
    void* kept;
};

class PictureLoading : public ::testing::Test {
protected:
    // The settings folder is switched before the engine is constructed, so the order matters for
    // anything the constructor looks up there. The options are then set one by one, so that a test
    // starts from known values whatever the defaults are.
    void SetUp() override {
        useTemporarySettingsFolder();
        showEngine = new ShowEngine();
        showEngine->alphaBlur = false;
        showEngine->videoColors = false;
        showEngine->showPictureErrors = false;
        showEngine->modified = false;
        messages.clear();
        setMessageHook(keepMessage);
    }
    // The hook and the pointer are cleared as well as the engine deleted, so that nothing running
    // between tests reaches this test's state.
    void TearDown() override {
        setMessageHook(nullptr);
        delete showEngine;
        showEngine = nullptr;
    }
    ShowEngine& engine() { return *showEngine; }
    // As a member it is built before SetUp and destroyed after TearDown, so the borrowed resources
    // cover the engine's whole life.
    ResourceModule resources;

    // Valid for 32-bit images only: a pixel is blue, green, red, alpha, so alpha is the fourth
    // byte.
    static uint8_t alphaAt(const Image& image, int32_t x, int32_t row) { return image.rowPointer(row)[x * 4 + 3]; }
    // Checks the outermost ring of pixels, one pixel wide. A failed ASSERT leaves this helper but
    // not the test that called it.
    static void expectTransparentBorder(const Image& image) {
        for (int32_t row = 0; row < image.height(); row++)
            for (int32_t x = 0; x < image.width(); x++)
                if (row == 0 || x == 0 || row == image.height() - 1 || x == image.width() - 1) {
                    ASSERT_EQ(alphaAt(image, x, row), 0) << x << "," << row;
                }
    }
};

TEST(NoPictureSign, IsTheBitmapFileDrawnWhiteOnBlack) {
    ResourceModule resources;
    if (!signAvailable()) GTEST_SKIP() << "no bitmap 133: build the plug-in beside the tests";
    const Bytes bits = noPictureFileBits();
    ASSERT_FALSE(bits.empty()) << "resources/no_picture.bmp is not a 160 x 120 one-bit bitmap";
    // Starts with a size and depth unlike the sign's, so the checks below show that loading
    // replaced both.
    Image image(16, 16, 8);
    ASSERT_TRUE(loadBitmapImage(image, noPictureBitmap));
    ASSERT_EQ(image.width(), 160);
    ASSERT_EQ(image.height(), 120);
    ASSERT_EQ(image.depth(), 24);
    int32_t white = 0;
    for (int32_t row = 0; row < 120; row++)
        for (int32_t x = 0; x < 160; x++) {
            const uint8_t* p = image.rowPointer(row) + x * 3;
            const uint8_t expected = signBitSet(bits, x, row) ? 255 : 0;
            ASSERT_TRUE(p[0] == expected && p[1] == expected && p[2] == expected) << x << "," << row;
            white += expected != 0;
        }
    // Strokes, not a blank or a full square.
    EXPECT_GT(white, 160 * 120 / 10);
    // Between 1920 and 9600 of the 19200 pixels must be white. The comparison with the file alone
    // would also pass if both were blank.
    EXPECT_LT(white, 160 * 120 / 2);
}

TEST(NoPictureSign, UnknownBitmapLeavesTheImageAlone) {
    ResourceModule resources;
    Image image(4, 4, 32);
    EXPECT_FALSE(loadBitmapImage(image, 4242));
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(image.depth(), 32);
}

TEST_F(PictureLoading, MissingFileWithAndWithoutMessages) {
    const std::string missing = folder() + "no-such-picture.bmp";
    // With messages: a message, and the show is not touched.
    engine().showPictureErrors = true;
    // Slot -1 asks for a new picture. On failure the slot argument itself comes back: -1 here, 3
    // further down. A caller changing an existing picture therefore can't tell failure from
    // success by the return value, which is why the slot's name is checked too.
    EXPECT_EQ(loadPictureIntoSlot(refFor(missing), -1), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open graphics file"});
    EXPECT_EQ(engine().pictureCount, 0);
    EXPECT_FALSE(engine().modified);
    EXPECT_EQ(loadPictureIntoSlot(refFor(missing), 3), 3);
    EXPECT_EQ(engine().pictureFiles[3].name[0], 0);

    // Without: the sign takes the slot, fully opaque inside a transparent border, and
    // the show keeps the reference to the missing file.
    if (!signAvailable()) GTEST_SKIP() << "no bitmap 133: build the plug-in beside the tests";
    messages.clear();
    engine().showPictureErrors = false;
    ASSERT_EQ(loadPictureIntoSlot(refFor(missing), -1), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(engine().pictureCount, 1);
    EXPECT_STREQ(engine().pictureFiles[0].name, missing.c_str());
    const Image& picture = engine().pictureImages[0];
    ASSERT_EQ(picture.width(), 160);
    ASSERT_EQ(picture.height(), 120);
    ASSERT_EQ(picture.depth(), 32);
    expectTransparentBorder(picture);
    const Bytes bits = noPictureFileBits();
    ASSERT_FALSE(bits.empty());
    // Leaves out the border ring, whose alpha was checked above. Comparing the blue byte is enough
    // to match the strokes, as the sign is pure black and white.
    for (int32_t row = 1; row < 119; row++)
        for (int32_t x = 1; x < 159; x++) {
            const uint8_t* p = picture.rowPointer(row) + x * 4;
            ASSERT_EQ(p[3], 255) << x << "," << row;
            ASSERT_EQ(p[0], signBitSet(bits, x, row) ? 255 : 0) << x << "," << row;
        }
}

TEST_F(PictureLoading, MovedPictureIsFoundInTheAlternativeFolderByName) {
    const std::string alternative = fixtures::temporaryFolder("trundlewick-loading-alternative");
    fixtures::writeFile(alternative + "moved.bmp", fixtures::solidBmp(5, 4, {10, 20, 30, 0}));
    copyText(engine().altImageFolder.name, alternative.c_str(), sizeof engine().altImageFolder.name);
    engine().showPictureErrors = true;
    // A path of this system, and one of a show made on Windows.
    const std::string gone = folder() + "gone" + separator() + "moved.bmp";
    // The folder "gone" is not created, so the first path fails as given. The second has
    // backslashes, which must count as separators on other systems too, or the name moved.bmp
    // could not be split off.
    for (const std::string& original : {gone, std::string("C:\\Pictures\\moved.bmp")}) {
        // Back to an empty show, so that the second path is also expected in slot 0.
        engine().pictureCount = 0;
        ASSERT_EQ(loadPictureIntoSlot(refFor(original), -1), 0) << original;
        EXPECT_EQ(engine().pictureImages[0].width(), 5) << original;
        // Row 1, pixel 1 is the first pixel inside the border; byte 4 * 1 + 2 is its red value, 30
        // in the file.
        EXPECT_EQ(engine().pictureImages[0].rowPointer(1)[4 * 1 + 2], 30) << original;
        // The slot keeps the reference it was given, not where the file was found.
        EXPECT_STREQ(engine().pictureFiles[0].name, original.c_str());
    }
    EXPECT_TRUE(messages.empty());
    // Without an alternative folder the same reference is missing.
    engine().altImageFolder.name[0] = 0;
    EXPECT_EQ(loadPictureIntoSlot(refFor(gone), -1), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open graphics file"});
}

// A PNG of the colour, written by the program's own writer: RGBA from a 32-bit
// picture, RGB from a 24-bit one.
Bytes pngOf(Pixel colour, int32_t depth) {
    Image image(5, 4, depth);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            // Multiplies before dividing, so the offset is 3 bytes per pixel at depth 24 and 4 at
            // depth 32: x = 3 gives 9 or 12.
            uint8_t* p = image.rowPointer(y) + x * depth / 8;
            p[0] = colour.blue, p[1] = colour.green, p[2] = colour.red;
            // A 24-bit pixel has no fourth byte; writing one would hit the next pixel's blue or
            // run past the row's pixels.
            if (depth == 32) p[3] = colour.alpha;
        }
    const std::string path = folder() + "written.png";
    DataFile file;
    if (!openFile(file, refFor(path), openWrite)) return {};
    writePng(image, file);
    // Closed before the file is read back, so that what was written is complete on disk.
    closeFile(file);
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PictureLoading, EveryDepthBecomes32BitsWithATransparentBorder) {
    const Pixel inside{40, 80, 160, 77};
    const auto colour = [inside](int32_t, int32_t) { return inside; };
    // For depth 8 bmpFile stores the blue value as the palette index, so each pixel refers to
    // entry 1, the colour 40, 80, 160.
    const auto indexOne = [](int32_t, int32_t) { return Pixel{1, 0, 0, 0}; };
    // Formats without alpha are expected to come out at 255. Where alpha is 77 the colours must
    // stay 40, 80, 160, that is, not be scaled by it.
    const struct {
        const char* name;
        Bytes bytes;
        Pixel expected;
    } cases[] = {
        {"palette.bmp", fixtures::bmpFile(5, 4, 8, indexOne, {{0, 0, 0, 0}, {40, 80, 160, 0}}), {40, 80, 160, 255}},
        {"true-colour.bmp", fixtures::bmpFile(5, 4, 24, colour), {40, 80, 160, 255}},
        // A picture with its own alpha keeps it.
        {"alpha.tga", fixtures::targa32File(5, 4, colour), {40, 80, 160, 77}},
        {"alpha.png", pngOf(inside, 32), {40, 80, 160, 77}},
        {"opaque.png", pngOf(inside, 24), {40, 80, 160, 255}},
    };
    for (const auto& c : cases) {
        // Slot 2 can be filled although the show counts no pictures, and each case replaces the
        // one before it there.
        ASSERT_EQ(loadPictureIntoSlot(refFor(writePicture(c.name, c.bytes)), 2), 2) << c.name;
        const Image& picture = engine().pictureImages[2];
        ASSERT_EQ(picture.depth(), 32) << c.name;
        ASSERT_EQ(picture.width(), 5) << c.name;
        ASSERT_EQ(picture.height(), 4) << c.name;
        expectTransparentBorder(picture);
        // Rows 1 and 2 and columns 1 to 3 are what the border leaves of a 5 x 4 picture.
        for (int32_t row = 1; row < 3; row++)
            for (int32_t x = 1; x < 4; x++) {
                const uint8_t* p = picture.rowPointer(row) + x * 4;
                EXPECT_EQ(p[0], c.expected.blue) << c.name;
                EXPECT_EQ(p[1], c.expected.green) << c.name;
                EXPECT_EQ(p[2], c.expected.red) << c.name;
                EXPECT_EQ(p[3], c.expected.alpha) << c.name;
            }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureLoading, PictureOptionsSoftenEdgesAndLimitColours) {
    const FileRef white = refFor(writePicture("white.bmp", fixtures::solidBmp(8, 8, {255, 255, 255, 0})));
    // Loaded once with both options off, as the comparison: full alpha right beside the border and
    // colours left at 255.
    ASSERT_EQ(loadPictureIntoSlot(white, 0), 0);
    EXPECT_EQ(alphaAt(engine().pictureImages[0], 1, 1), 255);
    EXPECT_EQ(engine().pictureImages[0].rowPointer(4)[4 * 4], 255);

    engine().alphaBlur = true;
    engine().videoColors = true;
    // The options take effect while a picture is loaded, so the file has to be loaded again for
    // them to show.
    ASSERT_EQ(loadPictureIntoSlot(white, 0), 0);
    const Image& picture = engine().pictureImages[0];
    expectTransparentBorder(picture);
    // Next to the transparent border the edge is soft; the colours stay in video range.
    EXPECT_GT(alphaAt(picture, 1, 1), 0);
    EXPECT_LT(alphaAt(picture, 1, 1), 255);
    // Includes the border: its pixels are transparent, but their colours must be limited from 255
    // to 234 like the rest.
    for (int32_t row = 0; row < 8; row++)
        for (int32_t x = 0; x < 8; x++)
            for (int32_t c = 0; c < 3; c++) ASSERT_EQ(picture.rowPointer(row)[x * 4 + c], 234) << x << "," << row;
}

TEST_F(PictureLoading, NewPictureGoesAtTheEndCentredAtItsOwnSizeInACleanSlot) {
    const FileRef file = refFor(writePicture("new.bmp", fixtures::solidBmp(6, 4, {1, 2, 3, 0})));
    // Only the count decides where a new picture goes: with two in use it is slot 2, even though
    // slots 0 and 1 were never filled here.
    engine().pictureCount = 2;
    // What a deleted picture left in the slot.
    engine().tracks[2][0].frame = 17;
    engine().tracks[2][0].ease = 2005;
    engine().tracks[2][1].frame = 40;
    engine().keyCounts[2] = 2;
    engine().effects[2] = effectBlur;
    engine().tintColors[2] = 0x00FF00;
    engine().reservedA[2] = 9;
    engine().locked[2] = 1;
    ASSERT_EQ(loadPictureIntoSlot(file, -1), 2);
    EXPECT_EQ(engine().pictureCount, 3);
    EXPECT_TRUE(engine().modified);
    const KeyFrame& first = engine().tracks[2][0];
    EXPECT_EQ(first.x, engine().stageImage.width() * 0.5f);
    EXPECT_EQ(first.y, engine().stageImage.height() * 0.5f);
    EXPECT_EQ(first.width, 6.0f);
    EXPECT_EQ(first.height, 4.0f);
    EXPECT_EQ(first.rotation, 0.0f);
    EXPECT_EQ(first.amount, 0.0f);
    EXPECT_EQ(first.frame, 0);
    EXPECT_EQ(first.ease, 0.0f);
    EXPECT_EQ(engine().keyCounts[2], 1);
    // The second key lies beyond the key count of 1 and still has to be cleared, or frame 40 would
    // come back once a key is added.
    EXPECT_EQ(engine().tracks[2][1].frame, 0);
    EXPECT_EQ(engine().effects[2], effectNormal);
    EXPECT_EQ(engine().tintColors[2], 255u);
    EXPECT_EQ(engine().reservedA[2], 0u);
    EXPECT_EQ(engine().locked[2], 0);

    // Changing a picture keeps its keys.
    const FileRef other = refFor(writePicture("other.bmp", fixtures::solidBmp(9, 9, {1, 2, 3, 0})));
    // A mark on a slot within the count. Loading into such a slot must replace image and file
    // reference but leave track and count alone.
    engine().tracks[1][0].x = 55;
    ASSERT_EQ(loadPictureIntoSlot(other, 1), 1);
    EXPECT_EQ(engine().pictureCount, 3);
    EXPECT_EQ(engine().tracks[1][0].x, 55.0f);
    EXPECT_EQ(engine().pictureImages[1].width(), 9);
    EXPECT_STREQ(engine().pictureFiles[1].name, other.name);
}

TEST_F(PictureLoading, AShowHoldsAtMostThirtyPictures) {
    const FileRef file = refFor(writePicture("limit.bmp", fixtures::solidBmp(3, 3, {1, 2, 3, 0})));
    // Setting the count is enough to test the limit without loading 29 pictures. The first load
    // fills slot 29 and raises the count to 30, where it stops.
    engine().pictureCount = 29;
    EXPECT_EQ(loadPictureIntoSlot(file, -1), 29);
    EXPECT_EQ(engine().pictureCount, 30);
    // With thirty in use the next one goes into slot 30, outside the count.
    EXPECT_EQ(loadPictureIntoSlot(file, -1), 30);
    EXPECT_EQ(engine().pictureCount, 30);
    EXPECT_STREQ(engine().pictureFiles[30].name, file.name);
}

TEST_F(PictureLoading, ShortPathsAndBadSlotsAreIgnored) {
    const FileRef file = refFor(writePicture("fine.bmp", fixtures::solidBmp(3, 3, {1, 2, 3, 0})));
    // Messages are on, so the empty list at the end shows that these calls are turned away
    // silently, before any attempt to open a file.
    engine().showPictureErrors = true;
    // A path of two characters gives 0, not the slot argument -1 as other failures do, so 0 does
    // not prove that a picture was loaded. Slots out of range come back unchanged.
    EXPECT_EQ(loadPictureIntoSlot(fileRefFor("ab"), -1), 0);
    EXPECT_EQ(loadPictureIntoSlot(file, 32), 32);
    EXPECT_EQ(loadPictureIntoSlot(file, -2), -2);
    EXPECT_EQ(engine().pictureCount, 0);
    EXPECT_FALSE(engine().modified);
    EXPECT_TRUE(messages.empty());
}

// Every reader result and the message it gives, through a reader that returns it.
int32_t chosenResult = 0;
// A plain function can't carry a value of its own, so the result to return travels through the
// global above. Image and file are left untouched.
int32_t chosenReader(Image&, DataFile&) { return chosenResult; }

TEST_F(PictureLoading, ReadFailuresGiveTheirMessagesOrTheSign) {
    const FileRef file = refFor(writePicture("any.bmp", fixtures::solidBmp(3, 3, {1, 2, 3, 0})));
    // A copy, so that replacing the reader does not reach other images. The images below hold a
    // pointer to it, and it must outlive them, hence its place before them.
    ImageOperations operations = imageOperations;
    operations.readPicture = chosenReader;
    // The results 3 and 4 share one text that shows their number, and so does 7, which stands for
    // a result without a text of its own.
    const struct {
        int32_t result;
        const char* message;
    } cases[] = {
        {pictureCompressed, "Can't read compressed images"},
        {pictureTooLarge, "Images must be smaller than 8192 pixels"},
        {pictureUnreadable, "Can't read image file  [ 3 ]"},
        {pictureNoHeader, "Can't read image file  [ 4 ]"},
        {pictureTooFewBits, "Images must have 256 colors or more"},
        {pictureNoMemory, "Not enough memory to load image"},
        {7, "Can't read image file  [ 7 ]"},
    };
    const bool sign = signAvailable();
    for (const auto& c : cases) {
        chosenResult = c.result;
        Image image(16, 16, 8);
        image.operations = &operations;
        messages.clear();
        EXPECT_EQ(image.loadPicture(file, nullptr, true), loadFailed) << c.result;
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        messages.clear();
        // The result is loadNoPictureSign even where the bitmap can't be loaded; only the size
        // check depends on having it.
        EXPECT_EQ(image.loadPicture(file, nullptr, false), loadNoPictureSign) << c.result;
        EXPECT_TRUE(messages.empty());
        if (sign) {
            EXPECT_EQ(image.width(), 160) << c.result;
        }
    }
    chosenResult = pictureRead;
    Image image(16, 16, 8);
    image.operations = &operations;
    EXPECT_EQ(image.loadPicture(file, nullptr, true), loadLoaded);
    Image empty;
    // An image without pixels fails before anything is read, and without a message although
    // messages are asked for.
    EXPECT_EQ(loadPictureOperation(empty, file, nullptr, true), loadFailed);
    EXPECT_TRUE(messages.empty());
}

// Only the header's compression field is set to 1; bmpFile still writes plain pixels, so the
// refusal rests on that field. Unlike the test above, this one goes from the slot down to the
// reader that the first bytes select.
TEST_F(PictureLoading, UnreadableFileReportsThroughTheRealReaders) {
    // A run-length BMP: the reader refuses compressed pictures.
    const FileRef file =
        refFor(writePicture("packed.bmp", fixtures::bmpFile(4, 4, 24, [](int32_t, int32_t) { return Pixel{}; }, {}, 1)));
    engine().showPictureErrors = true;
    EXPECT_EQ(loadPictureIntoSlot(file, -1), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Can't read compressed images"});
    EXPECT_EQ(engine().pictureCount, 0);
}

}  // namespace
