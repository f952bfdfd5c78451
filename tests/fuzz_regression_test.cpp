// Inputs the fuzzer once broke a reader with, kept under fixtures/fuzz/<target>/ and
// read again here through the same reader, with the same promises the fuzz target
// checks: a known result, a usable Image on every path, a stored show within its
// limits that survives writing and reading back, a settings text within its size,
// a JPEG library that writes inside its rows alone. Both targets run every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "fuzz/jpeg_rows.h"
#include "kestojpeg/kesto_jpeg.h"
#include "pictures/jpeg_library.h"
#include "pictures/picture_loading.h"
#include "pictures/picture_operations.h"
#include "pictures/picture_readers.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "tests/picture_test_files.h"
#include "tests/test_settings_folder.h"

namespace {

// Replays stored files through the picture readers, the JPEG library, the show reader, picture
// loading and the settings functions. Each test lists its target's inputs with keptInputs, reads
// the bytes, and in most cases writes them to a scratch file for the code that opens files by
// name. A refused input is a valid outcome; what counts is the state left behind, which the shared
// expect functions check. The show, loading and settings tests work on globals, so they run under
// a fixture that makes a new engine for each test.
typedef std::vector<uint8_t> Bytes;

// Installed as the message hook so that damaged inputs do not bring up messages; passing nullptr
// afterwards takes it out again.
void quiet(const char*) {}

// The kept inputs of one target, in name order.
std::vector<std::string> keptInputs(const std::string& target) {
    std::vector<std::string> paths;
    const std::filesystem::path kept = std::filesystem::path(TRUNDLEWICK_FIXTURES) / "fuzz";
    // A missing fuzz folder is a failure, but a missing target folder is not: with an error code
    // the iterator is simply at its end, and the list comes back empty.
    if (!std::filesystem::is_directory(kept)) ADD_FAILURE() << "no kept inputs at " << kept.string();
    const std::filesystem::path folder = kept / target;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.is_regular_file()) paths.push_back(entry.path().string());
    // Directory order is unspecified; sorting gives the same sequence on every system.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The names the fuzz targets give a picture from its first byte, so that the dispatch
// by name sees what the fuzzer saw.
std::string pictureName(const Bytes& bytes, bool loading) {
    // The order must match the fuzz target's, or a kept input takes another path than the one it
    // was kept for. "shots.JPG/picture.tga" has the JPEG ending in its folder and not in its file
    // name.
    static const char* const reading[] = {"picture.tga", "picture.jpg", "shots.JPG/picture.tga", "picture"};
    static const char* const loadingNames[] = {"picture.bmp", "picture.jpg", "picture.tga", "shots.JPG/picture"};
    // A file starting with 'B' (66) gives 66 % 4 = 2, the third name; an empty file gets the
    // first.
    const int index = bytes.empty() ? 0 : bytes[0] % 4;
    return loading ? loadingNames[index] : reading[index];
}

// The input copied under `name` into a folder of the test's own.
std::string copyAs(const std::string& name, const Bytes& bytes) {
    // The name may contain a folder, so the parent of the whole path is created and not just the
    // test's folder.
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "fuzz-regression" / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Inputs with the same name overwrite each other, so a path is good until the next copy.
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    // This cannot be an ASSERT, because the function returns a value.
    EXPECT_NE(file, nullptr) << path.string();
    if (file) {
        // An empty input still leaves an empty file behind; the write is skipped because data()
        // may then be null.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path.string();
}

void expectUsableImage(const Image& image) {
    // An image may be entirely empty, but pixels without a header are not allowed.
    if (!image.header) {
        EXPECT_EQ(image.pixels, nullptr);
        return;
    }
    EXPECT_EQ(image.header->headerSize, 40);
    EXPECT_GE(image.width(), 1);
    EXPECT_LE(image.width(), maxPictureSide);
    EXPECT_GE(image.height(), 1);
    EXPECT_LE(image.height(), maxPictureSide);
    // Fatal, because the read of the last byte below goes through this pointer.
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.rowBytes(), rowBytesFor(image.width(), image.depth()));
    // Every row lies inside the block: the last byte of the last row is readable.
    volatile uint8_t last = image.rowPointer(image.height() - 1)[image.rowBytes() - 1];
    (void)last;
}

struct Reader {
    // Serves as the fixture folder's name and as the test's name, so it may hold only letters,
    // digits and underscores.
    const char* target;
    int32_t (*read)(Image&, DataFile&);
    // The depths a successful read may leave; after a failed one they are not checked.
    int32_t lowestDepth, highestDepth;
    bool byName;  // copied under the name the fuzz target gave it
};

// Gives the member function the plain signature that the table's function pointers need.
int32_t readPicture(Image& image, DataFile& file) { return image.readPicture(file); }

const Reader readers[] = {
    {"bmp_reader", readBmp, 8, 32, false},
    {"targa_reader", readTarga, 8, 32, false},
    {"tiff_reader", readTiff, 8, 32, false},
    {"photoshop_reader", readPhotoshop, 24, 32, false},
    {"jpeg_reader", readJpeg, 24, 24, false},
    {"png_reader", readPng, 32, 32, false},
    {"read_picture", readPicture, 8, 32, true},
};

class FuzzRegressionReader : public ::testing::TestWithParam<Reader> {};

TEST_P(FuzzRegressionReader, KeptInputsLeaveUsablePictures) {
    const Reader& reader = GetParam();
    setMessageHook(quiet);
    for (const std::string& input : keptInputs(reader.target)) {
        SCOPED_TRACE(input);
        const Bytes bytes = readWholeFile(input);
        const std::string path = reader.byName ? copyAs(pictureName(bytes, false), bytes)
                                               : copyAs(std::string("picture") + (reader.read == readJpeg ? ".jpg" : ""), bytes);
        // The reader starts with an image that is already filled, so it must replace it properly,
        // and after a failure still leave either nothing or a whole picture.
        Image image(16, 16, 8);
        const int32_t result = readPictureFile(image, path, reader.read);
        EXPECT_GE(result, pictureRead);
        EXPECT_LE(result, pictureNoMemory);
        EXPECT_NE(result, pictureNoHeader);
        expectUsableImage(image);
        if (result == pictureRead) {
            EXPECT_GE(image.depth(), reader.lowestDepth);
            EXPECT_LE(image.depth(), reader.highestDepth);
        }
    }
    setMessageHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(FuzzRegression, FuzzRegressionReader, ::testing::ValuesIn(readers),
                         [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.target); });

// The JPEG library over kept inputs, through the plug-in's run-time loading: rows
// sized as the fuzz target sized them, pad bytes after each row untouched.
TEST(FuzzRegression, JpegLibraryWritesInsideItsRows) {
    // The library is used in two steps: the first read fetches the size, from which the rows are
    // laid out, and the second fills them. The size is checked in between, before it decides how
    // much memory is allocated.
    for (const std::string& input : keptInputs("kesto_jpeg")) {
        SCOPED_TRACE(input);
        const Bytes bytes = readWholeFile(input);
        const std::string path = copyAs("picture.jpg", bytes);
        JPEG_CORE_PROPERTIES properties;
        std::memset(&properties, 0, sizeof properties);
        ASSERT_EQ(jpegInitialise(properties), IJL_OK);
        // The library gets a bare pointer into path, which therefore has to live until the
        // release.
        properties.JPGFile = path.c_str();
        if (jpegRead(properties, IJL_JFILE_READPARAMS) == IJL_OK && properties.JPGWidth > 0 &&
            properties.JPGHeight > 0 && properties.JPGWidth <= maxPictureSide && properties.JPGHeight <= maxPictureSide) {
            const jpegRows::Rows rows = jpegRows::forFile(properties, bytes.size());
            Bytes buffer(rows.bytes());
            jpegRows::describe(properties, rows, buffer.data());
            // The result is ignored, since a damaged picture may fail half-way; the pad bytes must
            // be intact either way.
            jpegRead(properties, IJL_JFILE_READWHOLEIMAGE);
            EXPECT_TRUE(jpegRows::padsUntouched(rows, buffer.data()));
        }
        // Release follows every successful initialise, also when the header could not be read.
        EXPECT_EQ(jpegRelease(properties), IJL_OK);
    }
}

class FuzzRegressionEngine : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        setMessageHook(quiet);
        // Deletes an engine an earlier test may have left; deleting a null pointer does nothing.
        delete showEngine;
        showEngine = new ShowEngine();
        showEngine->showPictureErrors = false;
    }
    void TearDown() override {
        delete showEngine;
        showEngine = nullptr;
        setMessageHook(nullptr);
    }
};

void expectShowWithinLimits(const ShowEngine& e) {
    // The count is checked fatally before it bounds the loop that indexes the engine's arrays.
    ASSERT_GE(e.pictureCount, 0);
    ASSERT_LE(e.pictureCount, maxPictures);
    for (int32_t i = 0; i < e.pictureCount; ++i) {
        EXPECT_GE(e.keyCounts[i], 1);
        EXPECT_LE(e.keyCounts[i], keySlots);
        // strnlen returns the full size when there is no terminator, so "less than" means that the
        // name ends inside its field.
        EXPECT_LT(strnlen(e.pictureFiles[i].name, sizeof e.pictureFiles[i].name), sizeof e.pictureFiles[i].name);
        expectUsableImage(e.pictureImages[i]);
        EXPECT_EQ(e.pictureImages[i].depth(), 32);
    }
}

TEST_F(FuzzRegressionEngine, KeptShowBlocksStayWithinLimitsAndSurviveAWrite) {
    for (const std::string& input : keptInputs("show_reader")) {
        SCOPED_TRACE(input);
        const Bytes block = readWholeFile(input);
        ShowEngine& e = *showEngine;
        // Clears the previous input's show, so that the count of 0 after a refused block is down
        // to this block.
        e.resetShow();
        if (!readShow(block.empty() ? nullptr : block.data(), static_cast<int32_t>(block.size()), false)) {
            EXPECT_EQ(e.pictureCount, 0);
            continue;
        }
        expectShowWithinLimits(e);
        const int32_t count = e.pictureCount;
        // The counts are copied because the second readShow overwrites the engine they came from.
        std::vector<int32_t> keys(e.keyCounts, e.keyCounts + count);
        Bytes written(static_cast<size_t>(showBlockSize()));
        ASSERT_EQ(writeShow(written.data(), static_cast<int32_t>(written.size())), static_cast<int32_t>(written.size()));
        // All tracks are copied as one run, in which picture i begins at i * keySlots.
        std::vector<KeyFrame> tracks(e.tracks[0], e.tracks[0] + maxPictures * keySlots);
        ASSERT_TRUE(readShow(written.data(), static_cast<int32_t>(written.size()), false));
        expectShowWithinLimits(e);
        ASSERT_EQ(e.pictureCount, count);
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(e.keyCounts[i], keys[i]);
            // Compares the keys in use and no slots behind them. Comparing bytes lets a NaN from a
            // damaged block equal itself, which a comparison of floats would not.
            EXPECT_EQ(std::memcmp(e.tracks[i], &tracks[i * keySlots], sizeof(KeyFrame) * keys[i]), 0) << "picture " << i;
        }
    }
}

TEST_F(FuzzRegressionEngine, KeptPicturesLoadIntoUsableSlots) {
    for (const std::string& input : keptInputs("picture_loading")) {
        SCOPED_TRACE(input);
        const Bytes bytes = readWholeFile(input);
        ShowEngine& e = *showEngine;
        e.resetShow();
        // The first byte also picks the settings. 0x42 gives slot 2, a count of 8 and both options
        // off; 0xFF turns both on, asks for slot -1 and sets the count to 28.
        const uint8_t choice = bytes.empty() ? 0 : bytes[0];
        e.videoColors = (choice & 4) != 0;
        e.alphaBlur = (choice & 8) != 0;
        const int32_t slot = (choice & 16) ? -1 : (choice >> 5);
        e.pictureCount = (choice >> 5) * 4;
        // Slot -1 means append, so the picture belongs at the present count. This is worked out
        // before the load, which may change that count.
        const int32_t expected = slot == -1 ? e.pictureCount : slot;
        const std::string path = copyAs(pictureName(bytes, true), bytes);
        // The slot is returned for unreadable inputs too, and the checks below then apply to
        // whatever picture it holds.
        ASSERT_EQ(loadPictureIntoSlot(fileRefFor(path.c_str()), slot), expected);
        const Image& picture = e.pictureImages[expected];
        expectUsableImage(picture);
        ASSERT_EQ(picture.depth(), 32);
        const int32_t w = picture.width(), h = picture.height();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = picture.rowPointer(y) + 4 * x;
                // The outermost pixels must be fully transparent; in a picture one or two pixels
                // wide that is every pixel.
                if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
                    ASSERT_EQ(p[3], 0) << x << "," << y;
                }
                // The limit holds for the three colour channels and not for alpha, and is checked
                // when videoColors is on.
                for (int c = 0; c < 3 && e.videoColors; ++c) {
                    ASSERT_LE(p[c], 234) << x << "," << y;
                }
            }
    }
}

// Settings files: the text stays within its 1023 characters, and every key the
// program uses can be read and written back over whatever the file held.
TEST_F(FuzzRegressionEngine, KeptSettingsFilesKeepTheTextWithinItsSize) {
    for (const std::string& input : keptInputs("settings")) {
        SCOPED_TRACE(input);
        Bytes bytes = readWholeFile(input);
        // The input is cut at its first zero byte: the settings file lies before it, a key and a
        // value to write lie after it.
        const auto zero = std::find(bytes.begin(), bytes.end(), 0);
        const Bytes file(bytes.begin(), zero);
        const std::string tail(zero, bytes.end());
        char path[512];
        settingsFilePath(path, sizeof path);
        {
            std::FILE* out = std::fopen(path, "wb");
            ASSERT_NE(out, nullptr);
            if (!file.empty()) std::fwrite(file.data(), 1, file.size(), out);
            std::fclose(out);
        }
        // Emptied first, so that no text from the previous input can remain if loading brings
        // none.
        settings.text[0] = 0;
        loadSettings();
        for (const char* key : {"AspectMode", "Scale", "AltImageFolder", "InitialFolder", "TimeScale"}) {
            char value[settingsCapacity];
            if (readSetting(key, "", value, sizeof value)) writeSetting(key, value);
            // Writes a number even where the key was absent, so the text may have to grow while it
            // is already nearly full.
            writeSettingNumber(key, readSettingNumber(key, 42));
            ASSERT_LT(strnlen(settings.text, settingsCapacity), static_cast<size_t>(settingsCapacity));
        }
        // The tail still begins with the separating zero, so a length of 1 means that nothing
        // follows it.
        if (tail.size() > 1) {
            // Going through c_str cuts the key at the next zero. From a tail of zero, "Scale",
            // zero, "2" come the key "Scale", valueAt 6 and the value "2"; without a second zero
            // the value is empty.
            const std::string key = tail.substr(1).c_str();
            const size_t valueAt = tail.find('\0', 1);
            const std::string value = valueAt != std::string::npos ? tail.substr(valueAt + 1).c_str() : "";
            if (!key.empty()) writeSetting(key.c_str(), value.c_str());
            ASSERT_LT(strnlen(settings.text, settingsCapacity), static_cast<size_t>(settingsCapacity));
        }
    }
}

}  // namespace
