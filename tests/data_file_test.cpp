// DataFile: binary streams, the seek origins (1 is the end, 2 the current position),
// and the closed state that every operation must respect.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/data_file.h"

namespace {

// Each test passes its own short name, so tests that share the temporary folder don't overwrite
// each other's files.
std::string tempPath(const char* name) {
    return testing::TempDir() + "trundlewick_data_file_" + name;
}

// Writes bytes to a fresh file with the standard library, bypassing DataFile.
void writeWhole(const std::string& path, const std::string& bytes) {
    // Binary mode matters here: in text mode Windows would turn each LF into CR LF, and the byte
    // counts in the tests would no longer match. A failed ASSERT leaves only this helper; the
    // calling test carries on.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string readWhole(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A missing file gives a marker text instead of an empty string, so a comparison can tell it
    // from a file that exists but holds nothing.
    if (f == nullptr) return "<missing>";
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

}  // namespace

TEST(DataFile, ClosedFileRefusesEverything) {
    DataFile file;
    EXPECT_EQ(file.stream, nullptr);
    // The buffer is filled beforehand so that the memcmp below can show that a refused read leaves
    // the caller's bytes alone. It has no terminating zero, hence the fixed length of 4.
    char buffer[4] = {'k', 'e', 'e', 'p'};
    EXPECT_EQ(readBytes(file, buffer, 4), -1);
    EXPECT_EQ(0, std::memcmp(buffer, "keep", 4));
    EXPECT_EQ(writeBytes(file, buffer, 4), -1);
    EXPECT_FALSE(seekFile(file, 0, seekFromStart));
    EXPECT_EQ(fileSize(file), -1);
    closeFile(file);
    closeFile(file);  // closing twice does nothing
    EXPECT_EQ(file.stream, nullptr);
}

TEST(DataFile, SeekOrigins) {
    const std::string path = tempPath("seek.bin");
    writeWhole(path, "0123456789");
    DataFile file;
    ASSERT_TRUE(openFile(file, fileRefFor(path.c_str()), openRead));
    // The rows share one open file and their order counts: each starts where the read of the row
    // before it ended. After the row that reads '3' the position is 4, so the refused seek that
    // follows must read '4' and leave 5 for the next row.
    struct Case {
        int32_t offset, origin;
        bool accepted;
        char next;  // the byte read after the seek; 0 when at the end
    } const cases[] = {
        {3, seekFromStart, true, '3'},
        {0, seekFromEnd, true, 0},
        {-2, seekFromEnd, true, '8'},
        {0, seekFromStart, true, '0'},
        {4, seekFromCurrent, true, '5'},   // after reading '0' the position was 1
        {-3, seekFromCurrent, true, '3'},  // after reading '5' the position was 6
        {0, 3, false, '4'},                // refused: the position stays after '3'
        {0, -1, false, '5'},
        {-1, seekFromStart, false, '6'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seekFile(file, c.offset, c.origin), c.accepted)
            << c.offset << " from " << c.origin;
        char byte = 0;
        // Reading at the end of an open file gives 0 bytes, unlike the -1 a closed file gives.
        const int32_t got = readBytes(file, &byte, 1);
        EXPECT_EQ(got, c.next == 0 ? 0 : 1);
        if (c.next != 0) {
            EXPECT_EQ(byte, c.next) << c.offset << " from " << c.origin;
        }
    }
    closeFile(file);
    std::remove(path.c_str());
}

TEST(DataFile, SizeDoesNotMoveThePosition) {
    const std::string path = tempPath("size.bin");
    // The explicit length is needed because the literal holds a zero byte; without it the string
    // would stop after "cd".
    writeWhole(path, std::string("ab\r\ncd\0\x1A", 8));
    DataFile file;
    ASSERT_TRUE(openFile(file, fileRefFor(path.c_str()), openRead));
    // Starting at 2 makes a moved position visible: the later read must return 8 - 2 = 6 bytes,
    // and would return 0 if asking for the size had left the position at the end.
    ASSERT_TRUE(seekFile(file, 2, seekFromStart));
    EXPECT_EQ(fileSize(file), 8);
    char rest[16];
    // Bytes come back exactly: CR LF, a zero and the old end-of-file mark included.
    EXPECT_EQ(readBytes(file, rest, sizeof(rest)), 6);
    EXPECT_EQ(0, std::memcmp(rest, "\r\ncd\0\x1A", 6));
    closeFile(file);
    std::remove(path.c_str());
}

TEST(DataFile, WriteReplacesAndAppendAdds) {
    const std::string path = tempPath("modes.bin");
    writeWhole(path, "old contents");
    const FileRef ref = fileRefFor(path.c_str());
    DataFile file;

    // The old text is longer than the new one, so a write that failed to empty the file first
    // would leave " contents" behind the three new bytes.
    ASSERT_TRUE(openFile(file, ref, openWrite));
    EXPECT_EQ(writeBytes(file, "A\r\n", 3), 3);
    closeFile(file);
    EXPECT_EQ(readWhole(path), "A\r\n");

    ASSERT_TRUE(openFile(file, ref, openAppend));
    EXPECT_EQ(writeBytes(file, "B\n", 2), 2);
    closeFile(file);
    EXPECT_EQ(readWhole(path), "A\r\nB\n");

    ASSERT_TRUE(openFile(file, ref, openReadAppend));
    ASSERT_TRUE(seekFile(file, 0, seekFromStart));
    char first[2] = {};
    EXPECT_EQ(readBytes(file, first, 1), 1);
    EXPECT_EQ(first[0], 'A');
    // C streams opened for both reading and writing need a positioning call between a read and a
    // following write. A seek by 0 meets that rule without moving.
    ASSERT_TRUE(seekFile(file, 0, seekFromCurrent));  // switching from reading to writing
    EXPECT_EQ(writeBytes(file, "C", 1), 1);           // appended whatever the position
    closeFile(file);
    EXPECT_EQ(readWhole(path), "A\r\nB\nC");
    std::remove(path.c_str());
}

TEST(DataFile, OpenFailuresLeaveTheFileClosed) {
    const std::string path = tempPath("exists.bin");
    writeWhole(path, "x");
    DataFile file;
    // Modes 0, 3 and 4 are tried on a file that exists, so only the mode can be the cause of the
    // refusal. The paths are std::string so that c_str() stays valid while the loop runs.
    struct Case {
        std::string path;
        int32_t mode;
    } const cases[] = {
        {tempPath("missing.bin"), openRead},
        {path, 0},
        {path, 3},
        {path, 4},
        {"", openRead},
        {testing::TempDir() + "no_such_folder/x.bin", openWrite},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(openFile(file, fileRefFor(c.path.c_str()), c.mode)) << c.path << " " << c.mode;
        EXPECT_EQ(file.stream, nullptr);
    }
    std::remove(path.c_str());
}

TEST(DataFile, OpenKeepsTheReferenceAndEndsItsName) {
    FileRef ref{};
    ref.volume = -3;
    ref.parentFolder = 77;
    std::memset(ref.name, 'q', sizeof(ref.name));  // no terminating zero at all
    DataFile file;
    // The open fails, yet the reference must still be stored in the file, with its name cut to 255
    // characters so that strlen below has a zero to stop at.
    EXPECT_FALSE(openFile(file, ref, openRead));
    // Packed fields are copied out before they are compared.
    const int32_t volume = file.file.volume, parentFolder = file.file.parentFolder;
    EXPECT_EQ(volume, -3);
    EXPECT_EQ(parentFolder, 77);
    EXPECT_EQ(std::strlen(file.file.name), 255u);
}

TEST(DataFile, FileRefForCutsLongPaths) {
    const std::string longPath(300, 'p');
    const FileRef ref = fileRefFor(longPath.c_str());
    const int32_t volume = ref.volume, parentFolder = ref.parentFolder;
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(parentFolder, 0);
    // Of the 300 characters the first 255 stay, which leaves room for the terminating zero.
    EXPECT_EQ(std::string(ref.name), std::string(255, 'p'));
    EXPECT_STREQ(fileRefFor("C:\\a.bmp").name, "C:\\a.bmp");
    EXPECT_STREQ(fileRefFor(nullptr).name, "");
}
