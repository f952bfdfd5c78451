// DataFile over the standard buffered streams. Every mode is binary, so bytes are
// read and written exactly as they are, with no line-end translation.
#include "platform/data_file.h"

#include "platform/utilities.h"

// The stream mode for the mode bits, or null for a combination nobody opens with.
static const char* streamMode(int32_t mode) {
    switch (mode) {
        case openRead: return "rb";
        case openWrite: return "wb";
        case openAppend: return "ab";
        case openReadAppend: return "a+b";
        default: return nullptr;
    }
}

bool openFile(DataFile& file, const FileRef& ref, int32_t mode) {
    closeFile(file);  // a stream still open would otherwise be lost
    file.file = ref;
    // The name may come from a stored show: make sure it ends inside the record.
    file.file.name[sizeof(file.file.name) - 1] = 0;
    const char* how = streamMode(mode);
    if (how == nullptr || file.file.name[0] == 0) return false;
    file.stream = std::fopen(file.file.name, how);
    return file.stream != nullptr;
}

int32_t readBytes(DataFile& file, void* buffer, int32_t count) {
    if (file.stream == nullptr) return -1;
    if (buffer == nullptr || count <= 0) return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), file.stream));
}

int32_t writeBytes(DataFile& file, const void* buffer, int32_t count) {
    if (file.stream == nullptr) return -1;
    if (buffer == nullptr || count <= 0) return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), file.stream));
}

bool seekFile(DataFile& file, int32_t offset, int32_t origin) {
    if (file.stream == nullptr) return false;
    int64_t base;
    switch (origin) {
        case seekFromStart: base = 0; break;
        case seekFromEnd: base = fileSize(file); break;
        case seekFromCurrent: base = std::ftell(file.stream); break;
        default: return false;
    }
    // A target before the start is refused here: the Windows runtime would move the
    // stream somewhere after refusing, and both targets must stay where they were.
    const int64_t target = base + offset;
    if (base < 0 || target < 0 || target > INT32_MAX) return false;
    return std::fseek(file.stream, static_cast<long>(target), SEEK_SET) == 0;
}

void closeFile(DataFile& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
}

int32_t fileSize(DataFile& file) {
    if (file.stream == nullptr) return -1;
    const long here = std::ftell(file.stream);
    if (here < 0 || std::fseek(file.stream, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file.stream);
    std::fseek(file.stream, here, SEEK_SET);
    if (size < 0 || size > INT32_MAX) return -1;
    return static_cast<int32_t>(size);
}

FileRef fileRefFor(const char* path) {
    FileRef ref{};
    copyText(ref.name, path, static_cast<int32_t>(sizeof(ref.name)));
    return ref;
}
