// Small picture files built byte by byte in a test, written to a temporary folder and
// read back through the program's own DataFile.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/image.h"
#include "platform/data_file.h"

// Appends fields in either byte order.
struct ByteWriter {
    std::vector<uint8_t> bytes;

    ByteWriter& u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); return *this; }
    ByteWriter& le16(uint32_t v) { return u8(v).u8(v >> 8); }
    ByteWriter& le32(uint32_t v) { return le16(v).le16(v >> 16); }
    ByteWriter& be16(uint32_t v) { return u8(v >> 8).u8(v); }
    ByteWriter& be32(uint32_t v) { return be16(v >> 16).be16(v); }
    ByteWriter& text(const char* t) { while (*t) u8(static_cast<uint8_t>(*t++)); return *this; }
    ByteWriter& fill(size_t count, uint8_t v) { bytes.insert(bytes.end(), count, v); return *this; }
    ByteWriter& append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); return *this; }
    size_t size() const { return bytes.size(); }
};

// Writes the bytes to a file of this name in the test's temporary folder.
inline std::string writeTestFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f != nullptr) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

inline std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// Opens the file at path and hands it to a reader (or readPicture).
template <typename Reader>
int32_t readPictureFile(Image& image, const std::string& path, Reader reader) {
    DataFile file;
    const FileRef ref = fileRefFor(path.c_str());
    if (!openFile(file, ref, openRead)) {
        ADD_FAILURE() << "cannot open " << path;
        return -1;
    }
    const int32_t result = reader(image, file);
    closeFile(file);
    return result;
}

// Writes the bytes under name and reads them with reader into image.
template <typename Reader>
int32_t readBytesAs(Image& image, const std::string& name, const std::vector<uint8_t>& bytes, Reader reader) {
    return readPictureFile(image, writeTestFile(name, bytes), reader);
}

// The bytes of pixel x in Image row y.
inline std::vector<uint8_t> pixelAt(const Image& image, int32_t x, int32_t y) {
    const int32_t size = image.depth() / 8;
    const uint8_t* p = image.rowPointer(y) + x * size;
    return std::vector<uint8_t>(p, p + size);
}
