// Show files and JSON descriptions as the commands read and write them.
#include <cstring>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "tools/show_json.h"
#include "tools/tool_common.h"

bool readJsonFile(const std::string& path, Json& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    const std::string shown = path == "-" ? "stdin" : path;
    try {
        out = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        std::string what = e.what();
        size_t cut = what.find("] ");
        error = shown + ": not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
        return false;
    }
    return true;
}

bool storeShow(std::vector<uint8_t>& bytes, const ShowExtras& extras) {
    bytes.assign(size_t(showBlockSize()), 0);
    int32_t size = writeShow(bytes.data(), int32_t(bytes.size()));
    if (size <= 0) return false;
    bytes.resize(size_t(size));
    if (extras.hasStamp) {
        std::memcpy(bytes.data() + 2, &extras.stamp, 2);
        showEngine->changeStamp = extras.stamp;
    }
    return true;
}

bool writeShowFile(const std::string& path, const ShowExtras& extras, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!storeShow(bytes, extras)) return error = path + ": the show could not be stored", false;
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

bool readShowOrJson(const std::string& path, std::vector<uint8_t>& bytes, ShowExtras& extras, std::string& error) {
    if (!endsWith(path, ".json")) return readShowFile(path, bytes, error);
    Json show;
    if (!readJsonFile(path, show, error)) return false;
    startEngine();
    bool ok = showFromJson(show, extras, error);
    if (!ok) error = path + ": " + error;
    else if (!storeShow(bytes, extras)) ok = false, error = path + ": the show could not be stored";
    // The render starts from a fresh engine, exactly as the host's first frame does.
    delete showEngine;
    showEngine = nullptr;
    return ok;
}
