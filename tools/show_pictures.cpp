/*
 * Walks the picture records in a stored show's bytes, settles which file each picture name stands
 * for and tries to load it. One walk yields the offsets of the name fields, and both the checking
 * and the listing of names use it, so entry p of either result belongs to the same record.
 * Checking may overwrite a name field in place, so names listed afterwards are the replaced ones.
 * The loader's own reason for a failure comes through the tool's message collector, which hears
 * nothing until messages are routed.
 */
#include "tools/show_pictures.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/image.h"
#include "engine/show_serialiser.h"
#include "engine/show_types.h"
#include "platform/data_file.h"
#include "tools/tool_common.h"

namespace {

constexpr size_t nameOffset = 6;          // volume (16 bits) and folder (32 bits) first
constexpr size_t nameBytes = sizeof(FileRef::name);
constexpr size_t keyCountOffset = 294;
constexpr int64_t recordTaken = 326;      // the plug-in's reader takes a record from here on

// Where each picture record's name lies, as the plug-in's reader walks the records.
std::vector<size_t> pictureNameOffsets(const std::vector<uint8_t>& show) {
    std::vector<size_t> offsets;
    // The size field is read as signed and may exceed the bytes present, so the smaller of the two
    // ends the walk; a negative size yields no records.
    int64_t end = int32_t(storedNumber(show, 4, 4));
    if (end > int64_t(show.size())) end = int64_t(show.size());
    int64_t at = showHeaderSize;
    for (int32_t records = 0; at + recordTaken < end && records < pictureSlots; ++records) {
        int32_t keys = int32_t(storedNumber(show, size_t(at + int64_t(keyCountOffset)), 4));
        if (keys <= 0) break;
        offsets.push_back(size_t(at) + nameOffset);
        // In 64 bits a huge key count cannot wrap; it carries the position past the end and the
        // walk stops.
        at += pictureRecordSize + int64_t(keys) * int64_t(sizeof(KeyFrame));
    }
    return offsets;
}

// A name that fills its field without a zero byte is cut one short of the field's size.
std::string nameAt(const std::vector<uint8_t>& show, size_t at) {
    const char* name = reinterpret_cast<const char*>(show.data() + at);
    return std::string(name, strnlen(name, nameBytes - 1));
}

bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFREG;
}

bool isRelative(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    return !(name.size() >= 2 && name[1] == ':');  // a drive letter
}

// "shows/a.json" gives "shows", a bare "a.json" gives ".", and "/a.json" gives "", which still
// joins to "/name" once the caller adds the slash.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reads the picture as the plug-in would; "" when it can be read.
std::string readProblem(const std::string& path, const std::string& pictureFolder) {
    FileRef ref = fileRefFor(path.c_str());
    FileRef folder = fileRefFor(pictureFolder.c_str());
    if (!pictureFolder.empty() && pictureFolder.back() != '/' && pictureFolder.back() != '\\' &&
        pictureFolder.size() + 1 < nameBytes)
        std::strcat(folder.name, "/");
    Image picture(16, 16, 8);
    std::string message;
    collectMessages(&message);
    int32_t result = picture.loadPicture(ref, pictureFolder.empty() ? nullptr : &folder, true);
    // The collector points at a local string, so it has to be detached before returning.
    collectMessages(nullptr);
    if (result == loadLoaded) return "";
    return message.empty() ? std::string("Can't read image file") : message;
}

}  // namespace

std::string findPicture(const std::string& name, const std::string& showPath, const std::string& pictureFolder,
                        std::string& path) {
    path = name;
    if (isRelative(name) && showPath != "-") {
        std::string beside = folderOf(showPath) + "/" + name;
        // The path must leave room for the zero byte in the stored name field; a longer one is
        // passed over and the name stays as given.
        if (isFile(beside) && beside.size() < nameBytes) path = beside;
    }
    return readProblem(path, pictureFolder);
}

std::vector<std::string> findShowPictures(std::vector<uint8_t>& show, const std::string& showPath,
                                          const std::string& pictureFolder) {
    std::vector<std::string> problems;
    for (size_t at : pictureNameOffsets(show)) {
        const std::string name = nameAt(show, at);
        // The plug-in takes no picture from a name this short.
        if (name.size() < 3) {
            // The empty entry keeps the results in step with the records.
            problems.push_back("");
            continue;
        }
        std::string path;
        problems.push_back(findPicture(name, showPath, pictureFolder, path));
        if (path != name) {
            // Clearing the whole field first leaves no tail of the old name and ends the new one
            // with a zero byte.
            std::memset(show.data() + at, 0, nameBytes);
            std::memcpy(show.data() + at, path.data(), path.size());
        }
    }
    return problems;
}

std::vector<std::string> storedPictureNames(const std::vector<uint8_t>& show) {
    std::vector<std::string> names;
    for (size_t at : pictureNameOffsets(show)) names.push_back(nameAt(show, at));
    return names;
}

int32_t warnMissingPictures(const std::vector<std::string>& problems, const std::vector<std::string>& names,
                            const std::string& subject) {
    int32_t missing = 0;
    for (size_t p = 0; p < problems.size(); ++p) {
        if (problems[p].empty()) continue;
        ++missing;
        warn(subject + ": picture " + std::to_string(p + 1) + ", " + (p < names.size() ? names[p] : std::string()) +
             ": " + problems[p] + " (it renders as the no-picture sign)");
    }
    return missing;
}
