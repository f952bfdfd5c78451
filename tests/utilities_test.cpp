// Byte-order and path routines that the readers, the show files and the settings
// text depend on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/utilities.h"

TEST(Utilities, ReadUnsignedTakesBothByteOrders) {
    // The fifth byte keeps the array at least as long as the largest count in the table, so even
    // the out-of-range count of 5 stays inside it.
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    struct Case {
        int32_t count;
        bool bigEndian;
        uint32_t expected;
    } const cases[] = {
        {1, true, 0x12u},       {1, false, 0x12u},
        {2, false, 0x3412u},    {2, true, 0x1234u},
        {3, false, 0x563412u},  {3, true, 0x123456u},
        {4, false, 0x78563412u}, {4, true, 0x12345678u},
        {0, true, 0u},          {5, false, 0u},  // outside 1 to 4: nothing is read
    };
    for (const Case& c : cases)
        EXPECT_EQ(readUnsigned(bytes, c.count, c.bigEndian), c.expected)
            << "count " << c.count << (c.bigEndian ? " big" : " little");
    // Each byte has its top bit set, so a routine that widened them as signed values would smear
    // ones into the higher bytes and miss 0xFFFEFDFC.
    const uint8_t high[] = {0xFF, 0xFE, 0xFD, 0xFC};
    EXPECT_EQ(readUnsigned(high, 4, true), 0xFFFEFDFCu);  // no sign extension
}

TEST(Utilities, ReverseBytesInPlace) {
    // The 99 sits just past the four bytes to reverse and shows up as 0x63 in the comparison, so a
    // swap that reached one byte too far would fail it.
    uint8_t four[] = {1, 2, 3, 4, 99};
    reverseBytes(four, 4);
    EXPECT_EQ(0, std::memcmp(four, "\x04\x03\x02\x01\x63", 5));  // byte 5 untouched
    uint8_t two[] = {0xAB, 0xCD};
    reverseBytes(two, 2);
    EXPECT_EQ(two[0], 0xCD);
    EXPECT_EQ(two[1], 0xAB);
    // With an odd count the middle byte has no partner and must stay where it is.
    uint8_t three[] = {1, 2, 3};
    reverseBytes(three, 3);
    EXPECT_EQ(0, std::memcmp(three, "\x03\x02\x01", 3));
    uint8_t one[] = {7};
    // The array holds a single byte, so counts of 1, 0 and -4 must all end without a swap.
    reverseBytes(one, 1);
    reverseBytes(one, 0);
    reverseBytes(one, -4);
    EXPECT_EQ(one[0], 7);
}

// The in-place text routines: line breaks out of setting values, extensions off
// show-file names.
TEST(Utilities, TextRoutinesWorkInPlace) {
    // Both routines edit a char* in place and return nothing, so a function pointer in each row
    // lets one loop run them all.
    struct Case {
        void (*routine)(char*);
        const char* text;
        const char* expected;
    } const cases[] = {
        {stripLineBreaks, "first\r\nsecond", "firstsecond"},
        {stripLineBreaks, "\r\n\r\nx\n\r", "x"},
        {stripLineBreaks, "no breaks", "no breaks"},
        {stripLineBreaks, "\r\n", ""},
        {stripLineBreaks, "", ""},
        {cutAtDot, "show.twk", "show"},
        {cutAtDot, "show.backup.twk", "show"},
        {cutAtDot, "C:\\my.shows\\show.twk", "C:\\my"},  // a dot in a folder name cuts there
        {cutAtDot, "noextension", "noextension"},
        {cutAtDot, ".twk", ""},
    };
    for (const Case& c : cases) {
        // String literals may not be written to, so each text is copied first; a new row must fit
        // in 64 bytes with its terminator.
        char text[64];
        std::strcpy(text, c.text);
        c.routine(text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
    // Of the 600 pieces, 200 are line breaks and 400 are "ab", which leaves 800 characters. The
    // string's own size stays 1200 because the routine shortens only the text, hence strlen.
    std::string longText;
    for (int i = 0; i < 600; ++i) longText += i % 3 == 0 ? "\r\n" : "ab";
    stripLineBreaks(&longText[0]);
    EXPECT_EQ(std::strlen(longText.c_str()), 800u);
}

// Both parts of each path: what fileNamePart leaves and what folderPart leaves.
struct PathCase {
    const char* path;
    const char* name;
    const char* folder;
};

// Each routine cuts its argument in place, so each gets its own copy of the path. In every row,
// folder followed by name gives the whole path again.
static void checkPaths(const PathCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char name[1100], folder[1100];
        std::strcpy(name, cases[i].path);
        std::strcpy(folder, cases[i].path);
        fileNamePart(name);
        folderPart(folder);
        EXPECT_STREQ(name, cases[i].name) << cases[i].path;
        EXPECT_STREQ(folder, cases[i].folder) << cases[i].path;
    }
}

TEST(Utilities, PathPartsWithWindowsSeparators) {
    const PathCase cases[] = {
        {"C:\\pics\\a.bmp", "a.bmp", "C:\\pics\\"},
        {"a.bmp", "a.bmp", ""},
        {"C:a.bmp", "a.bmp", "C:"},
        {"\\\\server\\share\\b.tga", "b.tga", "\\\\server\\share\\"},
        {"C:\\pics\\", "", "C:\\pics\\"},
        {"\\a.bmp", "\\a.bmp", ""},  // a separator at position 0 is not looked at
        {"\\", "\\", ""},
        {"", "", ""},
    };
    checkPaths(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(Utilities, PathPartsWithSlashes) {
#ifdef _WIN32
    // Here a forward slash does not separate, so the whole path stays as the name and the folder
    // is empty.
    const PathCase cases[] = {{"/home/me/a.bmp", "/home/me/a.bmp", ""}};
#else
    // A show made on Windows, opened on Linux, and Linux's own paths.
    const PathCase cases[] = {
        {"/home/me/pics/a.bmp", "a.bmp", "/home/me/pics/"},
        {"C:\\pics/sub\\a.bmp", "a.bmp", "C:\\pics/sub\\"},
        {"/a.bmp", "/a.bmp", ""},
    };
#endif
    checkPaths(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(Utilities, LongPathKeepsItsName) {
    // The path is 1009 characters long; its folder part is the 1000 letters plus the backslash,
    // 1001 in all.
    std::string path(1000, 'd');
    path += "\\name.psd";
    std::string name = path, folder = path;
    fileNamePart(&name[0]);
    folderPart(&folder[0]);
    EXPECT_STREQ(name.c_str(), "name.psd");
    EXPECT_EQ(std::strlen(folder.c_str()), 1001u);
}

TEST(Utilities, CopyTextAlwaysTerminates) {
    char target[6];
    // Filling the target with x leaves no zero byte in it, so the terminator after "abcde" can
    // only come from copyText.
    std::memset(target, 'x', sizeof(target));
    copyText(target, "abcdefgh", sizeof(target));
    EXPECT_STREQ(target, "abcde");
    copyText(target, nullptr, sizeof(target));
    EXPECT_STREQ(target, "");
    // A capacity of 1 has room for the terminator alone.
    copyText(target, "zz", 1);
    EXPECT_STREQ(target, "");
}

TEST(Utilities, MessageTextAppendsTheNumber) {
    struct Case {
        bool hasNumber;
        int32_t number;
        const char* expected;
    } const cases[] = {
        {true, 3, "Can't read image file  [ 3 ]"},
        {true, -42, "Can't read image file  [ -42 ]"},
        {false, 3, "Can't read image file"},
    };
    for (const Case& c : cases) {
        char out[300];
        formatMessageText(out, sizeof(out), "Can't read image file", c.hasNumber, c.number);
        EXPECT_STREQ(out, c.expected);
    }
    // The text is cut to 255 characters before the number.
    const std::string longText(400, 'm');
    // The result takes 255 + 7 = 262 characters and fits in 300, so the cut comes from the limit
    // on the text and not from the buffer.
    char out[300];
    formatMessageText(out, sizeof(out), longText.c_str(), true, 7);
    EXPECT_EQ(std::string(out), std::string(255, 'm') + "  [ 7 ]");
    // Eight bytes hold "abc", the four characters "  [ " and the terminator, so the number is
    // dropped entirely.
    char tiny[8];
    formatMessageText(tiny, sizeof(tiny), "abc", true, 123456);
    EXPECT_STREQ(tiny, "abc  [ ");
}
