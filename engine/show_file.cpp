#include "engine/show_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"

namespace {

constexpr int32_t recordLookAhead = 326;   // the reader takes a record while this much lies inside the size
constexpr int32_t keyCountOffset = 294;
constexpr int32_t sizeFieldExtra = 4;      // the size counts 4 bytes past the last record

int32_t number32(const uint8_t* at, bool swapped) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    if (swapped) reverseBytes(&v, 4);
    return int32_t(v);
}

// A zeroed buffer of the show file's size; null when there is no memory for it.
std::unique_ptr<uint8_t[]> fileBuffer() { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[showFileCapacity]()); }

ShowFileResult report(ShowFileResult result) {
    switch (result) {
        case showFileCannotOpen: showMessage("Can't open show file"); break;
        case showFileNotAShow: showMessage("This file is not a Trundlewick show"); break;
        case showFileCannotWrite: showMessage("Can't save show file"); break;
        case showFileNoMemory: showMessage("Not enough memory"); break;
        default: break;
    }
    return result;
}

// Writes the whole buffer and closes the file; false when any part of it fails.
// `created` tells whether the file was opened at all, so that only a file of our
// own is removed afterwards.
bool writeWhole(const std::string& path, const uint8_t* bytes, int32_t count, bool& created) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    created = stream != nullptr;
    if (!stream) return false;
    bool written = std::fwrite(bytes, 1, size_t(count), stream) == size_t(count);
    written = std::fflush(stream) == 0 && written;
    written = std::fclose(stream) == 0 && written;
    return written;
}

}  // namespace

bool isWholeShow(const uint8_t* bytes, int32_t length) {
    if (!bytes || length < showHeaderSize + sizeFieldExtra) return false;
    uint16_t magic;
    std::memcpy(&magic, bytes, 2);
    if (magic != showMagic && magic != showMagicSwapped) return false;
    const bool swapped = magic == showMagicSwapped;
    const int64_t size = number32(bytes + 4, swapped);
    if (size < showHeaderSize + sizeFieldExtra || size > length) return false;
    const int64_t recordsEnd = size - sizeFieldExtra;

    int64_t at = showHeaderSize;
    int32_t pictures = 0;
    while (at + recordLookAhead < size) {
        if (pictures == maxPictures) return false;
        const int32_t keys = number32(bytes + at + keyCountOffset, swapped);
        if (keys < 1 || keys > keySlots) return false;
        at += pictureRecordSize + int64_t(keys) * int64_t(sizeof(KeyFrame));
        if (at > recordsEnd) return false;
        ++pictures;
    }
    // After the pictures: nothing, or the sound-track record.
    const int64_t rest = recordsEnd - at;
    return rest == 0 || rest == soundTrackRecordSize;
}

ShowFileResult loadShowFile(const FileRef& file, bool redraw) {
    DataFile data;
    if (!openFile(data, file, openRead)) return report(showFileCannotOpen);
    std::unique_ptr<uint8_t[]> buffer = fileBuffer();
    if (!buffer) {
        closeFile(data);
        return report(showFileNoMemory);
    }
    const int32_t count = readBytes(data, buffer.get(), showFileCapacity);
    const bool failed = count < 0 || std::ferror(data.stream) != 0;
    closeFile(data);
    if (failed) return report(showFileCannotOpen);
    if (!isWholeShow(buffer.get(), count)) return report(showFileNotAShow);

    ShowEngine& engine = *showEngine;
    engine.resetShow();
    readShow(buffer.get(), count, redraw);
    engine.showFile = file;
    engine.showFile.name[sizeof engine.showFile.name - 1] = 0;
    return showFileDone;
}

ShowFileResult saveShowFile(const FileRef& file) {
    ShowEngine& engine = *showEngine;
    char target[sizeof file.name];
    copyText(target, file.name, int32_t(sizeof target));
    if (!target[0]) return report(showFileCannotWrite);
    std::unique_ptr<uint8_t[]> buffer = fileBuffer();
    if (!buffer) return report(showFileNoMemory);

    // The writer clears `modified` and renews the stamp; a failed save puts both back.
    const bool wasModified = engine.modified;
    const uint16_t stamp = engine.changeStamp;
    const int32_t size = writeShow(buffer.get(), showFileCapacity);
    const std::string temporary = std::string(target) + showFileSavingSuffix;
    bool created = false;
    bool saved = size > 0 && writeWhole(temporary, buffer.get(), size, created);
    saved = saved && replaceFile(temporary.c_str(), target);
    if (!saved) {
        if (created) std::remove(temporary.c_str());
        engine.modified = wasModified;
        engine.changeStamp = stamp;
        return report(showFileCannotWrite);
    }
    engine.showFile = file;
    engine.showFile.name[sizeof engine.showFile.name - 1] = 0;
    return showFileDone;
}
