// The settings text and its file: defaults, exact bytes on disk, the 1023-character
// limit, and the keys and values that the program and hand edits leave in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/settings_file.h"

namespace {

// Runs the settings functions against a real file in a temporary folder and compares both the text
// in memory and the bytes on disk. Loading moves the file into settings.text, reading and writing
// work on that text alone, and only saving puts it back on disk. The text is one global shared by
// the whole process, so the fixture copies it before each test, starts from a fresh state and
// restores the copy afterwards. The helpers write and read the file without the settings
// functions, so a fault in loading cannot hide one in saving.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // The copy is taken before anything is changed, as TearDown puts it back whole.
        saved = settings;
        folder = testing::TempDir() + "trundlewick_settings_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was broken off may have left files here, and a leftover settings file would
        // spoil the tests that start without one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        folder += separator;
        settings = SettingsState{};
        setSettingsFolder(folder.c_str());
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        settings = saved;
    }

    std::string filePath() const { return folder + "Trundlewick.ini"; }

    void writeFile(const std::string& bytes) const {
        // Binary mode keeps CR and LF as given. Text mode on Windows would turn each LF into CR LF
        // and change the bytes under test.
        std::FILE* f = std::fopen(filePath().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string readFile() const {
        std::FILE* f = std::fopen(filePath().c_str(), "rb");
        // The marker tells a file that is not there from one that is empty.
        if (f == nullptr) return "<missing>";
        std::string bytes;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
        return bytes;
    }

    // Loads a file with these bytes into the settings text.
    void loadFrom(const std::string& bytes) {
        writeFile(bytes);
        loadSettings();
    }

    // The buffer is as large as the whole text, so no value is cut here, and the default "?" lets
    // a test tell an absent key from an empty value.
    std::string read(const char* key, const char* fallback = "?") const {
        char out[settingsCapacity];
        readSetting(key, fallback, out, sizeof(out));
        return out;
    }

#ifdef _WIN32
    static constexpr char separator = '\\';
#else
    static constexpr char separator = '/';
#endif
    SettingsState saved;
    std::string folder;
};

}  // namespace

TEST_F(SettingsFile, MissingFileGivesDefaultsThenSavesExactBytes) {
    loadSettings();
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\n");
    EXPECT_EQ(readSettingNumber("AspectMode", 7500), 7500);
    char out[32] = "untouched";
    // The result says that the key is absent, yet the fallback is still copied out, here the empty
    // string over "untouched".
    EXPECT_FALSE(readSetting("AltImageFolder", "", out, sizeof(out)));
    EXPECT_STREQ(out, "");

    writeSettingNumber("AspectMode", 5625);
    EXPECT_EQ(readFile(), "<missing>");  // writing touches memory only
    saveSettings();
    EXPECT_EQ(readFile(), "[Trundlewick]\r\nAspectMode=5625\r\n");
    EXPECT_EQ(readSettingNumber("AspectMode", 7500), 5625);
}

// Loading without a file must not throw away settings that are already in memory.
TEST_F(SettingsFile, MissingFileKeepsThePresentText) {
    std::strcpy(settings.text, "[Trundlewick]\r\nScale=150\r\n");
    loadSettings();
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nScale=150\r\n");
}

TEST_F(SettingsFile, SaveAndLoadRoundTrip) {
    loadSettings();
    writeSettingNumber("FieldSwap", 1);
    writeSetting("AltImageFolder", "D:\\pictures\\");
    writeSettingNumber("InitialParID", -17);
    saveSettings();
    // Emptying the text first proves that the values below come from the file.
    settings.text[0] = 0;
    loadSettings();
    EXPECT_EQ(readSettingNumber("FieldSwap", 0), 1);
    EXPECT_EQ(read("AltImageFolder"), "D:\\pictures\\");
    EXPECT_EQ(readSettingNumber("InitialParID", 0), -17);
    EXPECT_EQ(readFile(), std::string(settings.text));
}

TEST_F(SettingsFile, NumbersAsStoredAndAsHandEdited) {
    // Parsing skips leading spaces, takes a sign and stops at the first character that is no
    // digit, so "12abc" gives 12. Without digits the result is 0 and not the default 100, because
    // the key is present. Numbers too large for 32 bits end at the nearest limit.
    struct Case {
        const char* stored;
        int32_t expected;
    } const cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"-5", -5}, {"  42", 42}, {"+8", 8},
        {"007", 7}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        loadFrom(std::string("[Trundlewick]\r\nScale=") + c.stored + "\r\n");
        EXPECT_EQ(readSettingNumber("Scale", 100), c.expected) << c.stored;
    }
    writeSettingNumber("Scale", -5);
    EXPECT_EQ(read("Scale"), "-5");
    writeSettingNumber("Scale", INT32_MIN);
    EXPECT_EQ(read("Scale"), "-2147483648");
}

TEST_F(SettingsFile, ValuesLoseTheirLineBreaks) {
    loadSettings();
    // A line break kept in the value would end the line early and leave "two" as a line of its
    // own. Both characters are dropped, wherever they stand.
    writeSetting("InitialFolder", "C:\\one\r\ntwo\n");
    writeSettingNumber("Scale", 100);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nInitialFolder=C:\\onetwo\r\nScale=100\r\n");
    writeSetting("InitialFolder", "\r\n");
    // The empty result, instead of "?", shows that the key is stored with an empty value.
    EXPECT_EQ(read("InitialFolder"), "");
    EXPECT_EQ(readSettingNumber("Scale", 0), 100);
}

TEST_F(SettingsFile, ChangingAValueKeepsTheFollowingLines) {
    const std::string start = "[Trundlewick]\r\nScale=100\r\nShowTVSafe=1\r\nAutoAddKey=0\r\n";
    loadFrom(start);
    writeSettingNumber("Scale", 75);
    // "75" is one character shorter than "100", so the lines behind it move up by one. Writing
    // 12500 later moves them back by three.
    EXPECT_EQ(std::strlen(settings.text), start.size() - 1);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nScale=75\r\nShowTVSafe=1\r\nAutoAddKey=0\r\n");
    writeSettingNumber("Scale", 12500);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nScale=12500\r\nShowTVSafe=1\r\nAutoAddKey=0\r\n");
    EXPECT_EQ(readSettingNumber("ShowTVSafe", 0), 1);
    EXPECT_EQ(readSettingNumber("AutoAddKey", 1), 0);
}

TEST_F(SettingsFile, LongFileKeepsOnly1023Characters) {
    std::string bytes = "[Trundlewick]\r\n";
    // The loop runs past 2000 characters and the resize then cuts to exactly 2000, so the length
    // does not depend on where a line ends.
    for (int i = 0; bytes.size() < 2000; ++i) bytes += "Key" + std::to_string(i) + "=value\r\n";
    bytes.resize(2000);
    loadFrom(bytes);
    // The cut ignores line ends. The section line and Key0 to Key77 fill 1019 characters, so the
    // text ends with "Key7", the start of the next key.
    EXPECT_EQ(std::string(settings.text), bytes.substr(0, 1023));
    // Saving writes the shortened text, so whatever lay behind the limit is gone from the file
    // too.
    saveSettings();
    EXPECT_EQ(readFile(), bytes.substr(0, 1023));
}

TEST_F(SettingsFile, FileWithoutTheApplicationNameIsReplaced) {
    loadFrom("[Other]\r\nScale=150\r\n");
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\n");
    EXPECT_EQ(readSettingNumber("Scale", 100), 100);
    // The name anywhere in the text is enough, section line or not.
    loadFrom("Scale=150\r\nNote=Trundlewick\r\n");
    EXPECT_EQ(readSettingNumber("Scale", 100), 150);
}

TEST_F(SettingsFile, KeyWithoutCarriageReturnReadsAbsentAndStays) {
    loadFrom("[Trundlewick]\r\nShowTVSafe=1\r\nScale=150");
    // A value ends at a carriage return. The last line has none, so its key counts as absent and
    // the default is returned.
    EXPECT_EQ(readSettingNumber("Scale", 100), 100);
    char out[8];
    EXPECT_FALSE(readSetting("Scale", "dflt", out, sizeof(out)));
    EXPECT_STREQ(out, "dflt");
    // The write is dropped as well: it neither changes the unfinished line nor adds a second Scale
    // line.
    writeSettingNumber("Scale", 75);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nShowTVSafe=1\r\nScale=150");
    // A line ended by LF alone runs on to the next CR.
    loadFrom("[Trundlewick]\r\nScale=150\nShowTVSafe=1\r\n");
    EXPECT_EQ(read("Scale"), "150\nShowTVSafe=1");
}

TEST_F(SettingsFile, KeysMatchWholeLinesOnly) {
    loadFrom("[Trundlewick]\r\nTimeScale=30\r\nScale=150\r\nscale=9\r\n");
    EXPECT_EQ(readSettingNumber("Scale", 100), 150);
    EXPECT_EQ(readSettingNumber("TimeScale", 1), 30);
    EXPECT_EQ(readSettingNumber("scale", 1), 9);  // keys are case-sensitive
    // Only the line that starts with exactly "Scale=" may change. A plain text search would hit
    // the end of "TimeScale=" first.
    writeSettingNumber("Scale", 75);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nTimeScale=30\r\nScale=75\r\nscale=9\r\n");

    loadFrom("[Trundlewick]\r\nTimeScale=30\r\n");
    EXPECT_EQ(readSettingNumber("Scale", 100), 100);
    writeSettingNumber("Scale", 75);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nTimeScale=30\r\nScale=75\r\n");
    // A key is not its own prefix either.
    EXPECT_EQ(readSettingNumber("Time", 5), 5);
    EXPECT_EQ(readSettingNumber("", 5), 5);
}

// A key holding a line break or "=" would split or join the file's lines: such a key
// is never written, and never found.
TEST_F(SettingsFile, KeysThatWouldBreakTheLinesAreRefused) {
    // The lines "A" and "B=1" are there on purpose: a plain search for the key "A\r\nB" would find
    // it across the line break.
    const char* const text = "[Trundlewick]\r\nScale=150\r\nA\r\nB=1\r\n";
    for (const char* key : {"A\r\nB", "Sca\nle", "Scale\r", "Sc=ale", "Scale=150\r\nX", "\n"}) {
        // Each key starts from the same text, so one wrongly accepted key cannot affect the next.
        loadFrom(text);
        writeSetting(key, "7");
        EXPECT_STREQ(settings.text, text) << "key " << testing::PrintToString(std::string(key));
        char value[32];
        EXPECT_FALSE(readSetting(key, "none", value, sizeof value));
        EXPECT_STREQ(value, "none");
    }
}

TEST_F(SettingsFile, NewKeyAfterALastLineWithoutLineBreakStartsItsOwnLine) {
    loadFrom("[Trundlewick]\r\nScale=150\r\nEdited=by hand");
    // The missing line break is added before the new key. Without it the text would read "by
    // handAspectMode=5625" and the key could not be found.
    writeSettingNumber("AspectMode", 5625);
    EXPECT_STREQ(settings.text, "[Trundlewick]\r\nScale=150\r\nEdited=by hand\r\nAspectMode=5625\r\n");
    EXPECT_EQ(readSettingNumber("AspectMode", 7500), 5625);
}

TEST_F(SettingsFile, ReadCutsToTheCallersBuffer) {
    loadFrom("[Trundlewick]\r\nInitialFolder=C:\\shows\\\r\n");
    char out[6];
    // The result is true although the value is cut: it reports that the key was found, not that
    // the value fitted. The default below is cut in the same way.
    EXPECT_TRUE(readSetting("InitialFolder", "", out, sizeof(out)));
    EXPECT_STREQ(out, "C:\\sh");
    char absent[4];
    EXPECT_FALSE(readSetting("Missing", "long default", absent, sizeof(absent)));
    EXPECT_STREQ(absent, "lon");
}

// The text never grows beyond 1023 characters: a new key must leave room for its
// line end, and a longer value must fit where it stands.
TEST_F(SettingsFile, ChangesThatWouldNotFitAreDropped) {
    loadSettings();
    const std::string section = settings.text;  // 15 characters
    // The 1021 leaves two characters for CR LF. Here room is 1006, so a value of 1004 characters
    // fits: 15 + 2 + 1004 + 2 = 1023. One of 1005 does not.
    const size_t room = 1021 - section.size();  // for key + "=" + value
    struct Case {
        size_t valueLength;
        bool kept;
    } const cases[] = {{room - 2, true}, {room - 1, false}, {room + 600, false}};
    for (const Case& c : cases) {
        std::strcpy(settings.text, section.c_str());
        const std::string value(c.valueLength, 'v');
        writeSetting("K", value.c_str());  // key 1 + "=" 1 + value
        // A dropped write leaves the key absent, so read gives "?", which equals none of these
        // values.
        EXPECT_EQ(read("K") == value, c.kept) << c.valueLength;
        EXPECT_LE(std::strlen(settings.text), 1023u);
        if (c.kept) {
            EXPECT_EQ(std::strlen(settings.text), 1023u);
        }
    }

    // Replacing: the same key grows up to exactly 1023 characters and no further.
    std::strcpy(settings.text, section.c_str());
    writeSetting("K", "small");
    // The text is now 24 characters long, so 999 are spare. The value can grow from 5 to 1004
    // characters, and 1005 is one too many.
    const size_t spare = 1023 - std::strlen(settings.text);
    const std::string fits(5 + spare, 'f'), tooLong(6 + spare, 't');
    writeSetting("K", tooLong.c_str());
    // A value that does not fit leaves the old one in place.
    EXPECT_EQ(read("K"), "small");
    writeSetting("K", fits.c_str());
    EXPECT_EQ(read("K"), fits);
    EXPECT_EQ(std::strlen(settings.text), 1023u);
    // Line breaks do not count against the room: they are gone before measuring.
    std::string broken;
    for (char ch : fits) broken += std::string(1, ch) + "\r\n";
    // The short value goes in first, since otherwise a dropped write would leave the earlier,
    // equal value and the check would pass by mistake.
    writeSetting("K", "x");
    writeSetting("K", broken.c_str());
    EXPECT_EQ(read("K"), fits);
}

TEST_F(SettingsFile, SaveCreatesMissingFoldersAndSkipsImpossibleOnes) {
    // Two missing levels, so creating only the last folder would not be enough.
    const std::string nested = folder + "a" + separator + "b" + separator;
    setSettingsFolder(nested.c_str());
    writeSettingNumber("Scale", 150);
    saveSettings();
    std::FILE* f = std::fopen((nested + "Trundlewick.ini").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    // A folder that cannot exist because a file stands in its way.
    const std::string blocker = folder + "blocker";
    std::FILE* b = std::fopen(blocker.c_str(), "wb");
    ASSERT_NE(b, nullptr);
    std::fclose(b);
    setSettingsFolder((blocker + separator + "sub" + separator).c_str());
    saveSettings();  // silently nothing
    // A file cannot act as a folder, so nothing can be opened below it. The test only asks that
    // saving returns without creating anything.
    EXPECT_EQ(std::fopen((blocker + separator + "sub" + separator + "Trundlewick.ini").c_str(), "rb"),
              nullptr);
}

TEST_F(SettingsFile, ApplicationNameNamesTheFileAndTheSection) {
    setSettingsApplicationName("Other");
    char path[512];
    settingsFilePath(path, sizeof(path));
    EXPECT_EQ(std::string(path), folder + "Other.ini");
    // No Other.ini exists yet, so loading builds the default text with the new name in its section
    // line.
    loadSettings();
    EXPECT_STREQ(settings.text, "[Other]\r\n");
    setSettingsApplicationName(std::string(100, 'n').c_str());
    // The name is cut to 63 characters, not refused.
    EXPECT_EQ(std::strlen(settings.applicationName), 63u);
}

#ifndef _WIN32
// On Linux the file lives in the user's config folder, made on the first save.
TEST_F(SettingsFile, LinuxFileLivesInTheConfigFolder) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = oldConfig != nullptr ? oldConfig : "";
    const std::string config = folder + "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Null drops the test folder and goes back to the user's folder, which the variable set above
    // now decides.
    setSettingsFolder(nullptr);
    char path[512];
    settingsFilePath(path, sizeof(path));
    EXPECT_EQ(std::string(path), config + "/Trundlewick.ini");
    loadSettings();
    writeSettingNumber("AspectMode", 5625);
    saveSettings();
    std::FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The old pointer is only tested for null. The text comes from the copy, because setenv may
    // have changed what the pointer refers to.
    if (oldConfig != nullptr)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
#endif
