#include "tools/show_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/show_engine.h"

namespace {

const char* const effectNames[] = {"normal", "blur", "pixelate", "darken", "lighten", "tint", "no colour"};
const char* const easeNames[] = {"Use Default", "In & Out", "In", "Out", "None"};

std::string fileName(const FileRef& ref) { return std::string(ref.name, strnlen(ref.name, sizeof ref.name)); }

Json fileToJson(Json& into, const char* key, const FileRef& ref) {
    into[key] = fileName(ref);
    if (ref.volume) into[std::string(key) + "Volume"] = ref.volume;
    if (ref.parentFolder) into[std::string(key) + "Folder"] = ref.parentFolder;
    return into;
}

Json easeToJson(float ease) {
    // An ease word the key options dialog can write reads back as its parts.
    if (ease >= 0 && ease < 5000 && ease == std::floor(ease)) {
        int32_t s = int32_t(ease);
        Json e;
        e["type"] = easeNames[s / 1000];
        e["speed"] = (s % 1000) & ~1;
        e["curves"] = (s & 1) == 0;
        return e;
    }
    return Json(ease);
}

Json keyToJson(const KeyFrame& k, bool first) {
    Json key;
    key["frame"] = k.frame;
    key["x"] = k.x;
    key["y"] = k.y;
    key["width"] = k.width;
    key["height"] = k.height;
    key["rotation"] = k.rotation;
    key["amount"] = k.amount;
    key["ease"] = easeToJson(k.ease);
    // Words nothing interprets, kept so that the same bytes come back.
    Json reserved = Json::object();
    if (k.reserved1) reserved["word1"] = k.reserved1;
    if (k.reserved5) reserved["word5"] = k.reserved5;
    if (k.reserved6) reserved["word6"] = k.reserved6;
    if (k.trackWord) reserved["trackWord"] = k.trackWord;
    if (!first && k.reserved11) reserved["word11"] = k.reserved11;
    if (k.reserved13) reserved["word13"] = k.reserved13;
    if (k.marked) reserved["marked"] = k.marked;
    if (!reserved.empty()) key["reserved"] = reserved;
    return key;
}

// Edit distance between two names, letters compared without case.
size_t distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A misspelt key would silently take its default: every key must be one of these.
bool knownKeys(const Json& object, std::initializer_list<const char*> known, const std::string& at,
               std::string& error) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        const char* nearest = nullptr;
        size_t best = 0;
        bool found = false;
        for (const char* name : known) {
            if (key == name) found = true;
            size_t d = distance(key, name);
            if (!nearest || d < best) nearest = name, best = d;
        }
        if (found) continue;
        error = at + key + ": unknown key";
        if (nearest && best <= std::max<size_t>(2, key.size() / 3)) error += std::string(", did you mean ") + nearest + "?";
        return false;
    }
    return true;
}

// Checked reading of the description: every failure names where it is.
struct Reader {
    std::string& error;
    bool number(const Json& j, const char* name, const std::string& at, double& out, bool required = true) {
        auto it = j.find(name);
        if (it == j.end()) {
            if (required) error = at + name + ": missing";
            return !required;
        }
        if (!it->is_number()) return error = at + name + ": expected a number", false;
        out = it->get<double>();
        return true;
    }
    bool integer(const Json& j, const char* name, const std::string& at, int64_t& out, int64_t low, int64_t high,
                 bool required = true) {
        double v = double(out);
        if (!number(j, name, at, v, required)) return false;
        if (v != std::floor(v) || v < double(low) || v > double(high))
            return error = at + name + ": expected a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high), false;
        out = int64_t(v);
        return true;
    }
    bool flag(const Json& j, const char* name, const std::string& at, bool& out) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return error = at + name + ": expected true or false", false;
        out = it->get<bool>();
        return true;
    }
    bool file(const Json& j, const char* name, const std::string& at, FileRef& ref, bool required) {
        std::memset(&ref, 0, sizeof ref);
        auto it = j.find(name);
        if (it == j.end()) {
            if (required) error = at + name + ": missing";
            return !required;
        }
        if (!it->is_string()) return error = at + name + ": expected a file name", false;
        std::string path = it->get<std::string>();
        if (path.size() >= sizeof ref.name) return error = at + name + ": longer than 255 characters", false;
        std::memcpy(ref.name, path.data(), path.size());
        int64_t volume = 0, folder = 0;
        std::string v = std::string(name) + "Volume", f = std::string(name) + "Folder";
        if (!integer(j, v.c_str(), at, volume, -32768, 32767, false)) return false;
        if (!integer(j, f.c_str(), at, folder, INT32_MIN, INT32_MAX, false)) return false;
        ref.volume = int16_t(volume);
        ref.parentFolder = int32_t(folder);
        return true;
    }
};

bool easeFromJson(Reader& r, const Json& key, const std::string& at, float& out) {
    auto it = key.find("ease");
    if (it == key.end()) return out = 0, true;
    if (it->is_number()) return out = it->get<float>(), true;
    if (!it->is_object()) return r.error = at + "ease: expected {\"type\", \"speed\", \"curves\"} or a number", false;
    if (!knownKeys(*it, {"type", "speed", "curves"}, at + "ease.", r.error)) return false;
    int32_t type = 0;
    auto t = it->find("type");
    if (t != it->end()) {
        if (!t->is_string()) return r.error = at + "ease.type: expected a name", false;
        std::string name = t->get<std::string>();
        type = -1;
        for (int32_t i = 0; i < 5; ++i)
            if (name == easeNames[i]) type = i;
        if (type < 0) return r.error = at + "ease.type: \"" + name + "\" is not Use Default, In & Out, In, Out or None", false;
    }
    int64_t speed = 0;
    if (!r.integer(*it, "speed", at + "ease.", speed, 0, 998, false)) return false;
    if (speed % 2) return r.error = at + "ease.speed: expected an even number from 0 to 998", false;
    bool curves = true;
    if (!r.flag(*it, "curves", at + "ease.", curves)) return false;
    out = float(type * 1000 + speed + (curves ? 0 : 1));
    return true;
}

bool keyFromJson(Reader& r, const Json& j, const std::string& at, KeyFrame& k) {
    std::memset(&k, 0, sizeof k);
    if (!j.is_object()) return r.error = at.substr(0, at.size() - 1) + ": expected a key object", false;
    if (!knownKeys(j, {"frame", "x", "y", "width", "height", "rotation", "amount", "ease", "reserved"}, at, r.error))
        return false;
    int64_t frame = 0;
    if (!r.integer(j, "frame", at, frame, 0, INT32_MAX)) return false;
    k.frame = int32_t(frame);
    struct { const char* name; float* value; bool required; } values[] = {
        {"x", &k.x, true}, {"y", &k.y, true}, {"width", &k.width, true}, {"height", &k.height, true},
        {"rotation", &k.rotation, false}, {"amount", &k.amount, false}};
    for (auto& v : values) {
        double d = 0;
        if (!r.number(j, v.name, at, d, v.required)) return false;
        *v.value = float(d);
    }
    if (!easeFromJson(r, j, at, k.ease)) return false;
    auto reserved = j.find("reserved");
    if (reserved != j.end()) {
        if (!reserved->is_object()) return r.error = at + "reserved: expected an object", false;
        if (!knownKeys(*reserved, {"word1", "word5", "word6", "trackWord", "word11", "word13", "marked"},
                       at + "reserved.", r.error))
            return false;
        int64_t w[7] = {};
        const char* names[7] = {"word1", "word5", "word6", "trackWord", "word11", "word13", "marked"};
        for (int i = 0; i < 7; ++i) {
            bool half = i >= 5;
            if (!r.integer(*reserved, names[i], at + "reserved.", w[i], half ? -32768 : INT32_MIN,
                           half ? 32767 : INT32_MAX, false))
                return false;
        }
        k.reserved1 = int32_t(w[0]), k.reserved5 = int32_t(w[1]), k.reserved6 = int32_t(w[2]);
        k.trackWord = int32_t(w[3]), k.reserved11 = int32_t(w[4]);
        k.reserved13 = int16_t(w[5]), k.marked = int16_t(w[6]);
    }
    return true;
}

bool pictureFromJson(Reader& r, const Json& j, int32_t p, ShowEngine& e) {
    std::string at = "pictures[" + std::to_string(p) + "].";
    if (!j.is_object()) return r.error = "pictures[" + std::to_string(p) + "]: expected a picture object", false;
    if (!knownKeys(j, {"file", "fileVolume", "fileFolder", "effect", "tint", "locked", "reservedA", "reservedB", "keys"},
                   at, r.error))
        return false;
    if (!r.file(j, "file", at, e.pictureFiles[p], true)) return false;
    auto effect = j.find("effect");
    e.effects[p] = effectNormal;
    if (effect != j.end()) {
        if (effect->is_number_integer()) {
            int64_t v = 0;
            if (!r.integer(j, "effect", at, v, INT32_MIN, INT32_MAX)) return false;
            e.effects[p] = int32_t(v);
        } else if (effect->is_string()) {
            std::string name = effect->get<std::string>();
            int32_t found = -1;
            for (int32_t i = 0; i < 7; ++i)
                if (name == effectNames[i]) found = i;
            if (found < 0)
                return r.error = at + "effect: \"" + name +
                                 "\" is not normal, blur, pixelate, darken, lighten, tint or no colour", false;
            e.effects[p] = found * 1000;
        } else {
            return r.error = at + "effect: expected a name or a number", false;
        }
    }
    auto tint = j.find("tint");
    e.tintColors[p] = 255;
    if (tint != j.end()) {
        unsigned rr, gg, bb;
        char end;
        if (tint->is_number_unsigned()) {
            int64_t v = 0;
            if (!r.integer(j, "tint", at, v, 0, UINT32_MAX)) return false;
            e.tintColors[p] = uint32_t(v);
        } else if (tint->is_string() && tint->get<std::string>().size() == 7 &&
                   std::sscanf(tint->get<std::string>().c_str(), "#%2x%2x%2x%c", &rr, &gg, &bb, &end) == 3) {
            e.tintColors[p] = rr | (gg << 8) | (bb << 16);
        } else {
            return r.error = at + "tint: expected \"#rrggbb\"", false;
        }
    }
    bool locked = false;
    auto lock = j.find("locked");
    if (lock != j.end() && lock->is_number()) {
        int64_t v = 0;
        if (!r.integer(j, "locked", at, v, 0, 255)) return false;
        e.locked[p] = uint8_t(v);
    } else {
        if (!r.flag(j, "locked", at, locked)) return false;
        e.locked[p] = locked ? 1 : 0;
    }
    int64_t a = 0, b = 0;
    if (!r.integer(j, "reservedA", at, a, 0, UINT32_MAX, false) || !r.integer(j, "reservedB", at, b, 0, UINT32_MAX, false))
        return false;
    e.reservedA[p] = uint32_t(a), e.reservedB[p] = uint32_t(b);
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty() || keys->size() > size_t(keySlots))
        return r.error = at + "keys: expected a list of 1 to 64 keys", false;
    for (size_t k = 0; k < keys->size(); ++k) {
        const std::string keyAt = at + "keys[" + std::to_string(k) + "].";
        if (!keyFromJson(r, (*keys)[k], keyAt, e.tracks[p][k])) return false;
        // The engine keeps a track's keys in frame order, one key per frame.
        if (k > 0 && e.tracks[p][k].frame <= e.tracks[p][k - 1].frame)
            return r.error = keyAt + "frame: " + std::to_string(e.tracks[p][k].frame) +
                             (e.tracks[p][k].frame == e.tracks[p][k - 1].frame ? " is the frame of the key before it"
                                                                               : " comes before the key before it (" +
                                                                                     std::to_string(e.tracks[p][k - 1].frame) + ")") +
                             "; keys go in frame order, one per frame", false;
    }
    e.keyCounts[p] = int32_t(keys->size());
    return true;
}

}  // namespace

const char* effectName(int32_t effect) {
    return effect >= 0 && effect <= 6000 && effect % 1000 == 0 ? effectNames[effect / 1000] : nullptr;
}

const char* easeTypeName(int32_t type) { return type >= 0 && type < 5 ? easeNames[type] : "?"; }

Json showToJson(uint16_t stamp, const char* aspect) {
    const ShowEngine& e = *showEngine;
    Json show;
    show["stamp"] = stamp;
    if (e.pictureCount > 0) {
        float length;
        std::memcpy(&length, &e.tracks[0][0].reserved11, 4);
        show["length"] = length >= 0 && length < 2147483520.0f && length == std::floor(length)
                             ? Json(int64_t(length)) : Json(length);
    }
    if (aspect) show["aspect"] = aspect;
    show["videoColors"] = e.videoColors;
    show["softEdges"] = e.alphaBlur;
    fileToJson(show, "background", e.backgroundFile);
    fileToJson(show, "soundTrack", e.soundTrackFile);
    Json pictures = Json::array();
    for (int32_t p = 0; p < e.pictureCount; ++p) {
        Json picture;
        fileToJson(picture, "file", e.pictureFiles[p]);
        const char* effect = effectName(e.effects[p]);
        picture["effect"] = effect ? Json(effect) : Json(e.effects[p]);
        char tint[8];
        uint32_t c = e.tintColors[p];
        std::snprintf(tint, sizeof tint, "#%02x%02x%02x", unsigned(c & 255), unsigned((c >> 8) & 255),
                      unsigned((c >> 16) & 255));
        picture["tint"] = c >> 24 ? Json(c) : Json(tint);
        picture["locked"] = e.locked[p] > 1 ? Json(e.locked[p]) : Json(e.locked[p] == 1);
        if (e.reservedA[p]) picture["reservedA"] = e.reservedA[p];
        if (e.reservedB[p]) picture["reservedB"] = e.reservedB[p];
        Json keys = Json::array();
        for (int32_t k = 0; k < e.keyCounts[p]; ++k) keys.push_back(keyToJson(e.tracks[p][k], k == 0));
        picture["keys"] = keys;
        pictures.push_back(picture);
    }
    show["pictures"] = pictures;
    return show;
}

bool showFromJson(const Json& j, ShowExtras& extras, std::string& error) {
    ShowEngine& e = *showEngine;
    e.resetShow();
    Reader r{error};
    if (!j.is_object()) return error = "expected a show object { \"pictures\": [...] }", false;
    if (!knownKeys(j, {"stamp", "length", "aspect", "videoColors", "softEdges", "background", "backgroundVolume",
                       "backgroundFolder", "soundTrack", "soundTrackVolume", "soundTrackFolder", "pictures"},
                   "", error))
        return false;
    int64_t value = 0;
    extras.hasStamp = j.contains("stamp");
    if (!r.integer(j, "stamp", "", value, 0, 65535, false)) return false;
    extras.stamp = uint16_t(value);
    auto aspect = j.find("aspect");
    extras.hasAspect = aspect != j.end();
    if (extras.hasAspect && (!aspect->is_string() || !parseAspect(aspect->get<std::string>(), extras.aspect)))
        return error = "aspect: expected \"4:3\" or \"16:9\"", false;
    // Left out, both are on: the engine's own defaults, not the settings file's, so a
    // description builds the same show on every machine.
    e.videoColors = true, e.alphaBlur = true;
    if (!r.flag(j, "videoColors", "", e.videoColors) || !r.flag(j, "softEdges", "", e.alphaBlur)) return false;
    if (!r.file(j, "background", "", e.backgroundFile, false) || !r.file(j, "soundTrack", "", e.soundTrackFile, false))
        return false;
    auto pictures = j.find("pictures");
    if (pictures == j.end() || !pictures->is_array() || pictures->size() > size_t(maxPictures))
        return error = "pictures: expected a list of at most 30 pictures", false;
    for (size_t p = 0; p < pictures->size(); ++p) {
        if (!pictureFromJson(r, (*pictures)[p], int32_t(p), e)) return false;
        e.pictureCount = int32_t(p + 1);
    }
    // The show's length: given, or up to the last key of any picture.
    int64_t length = 1;
    for (int32_t p = 0; p < e.pictureCount; ++p)
        for (int32_t k = 0; k < e.keyCounts[p]; ++k)
            if (e.tracks[p][k].frame + int64_t(1) > length) length = e.tracks[p][k].frame + int64_t(1);
    if (!r.integer(j, "length", "", length, 1, INT32_MAX, false)) return false;
    e.showLength = int32_t(length);
    extras.length = j.contains("length") ? int32_t(length) : 0;
    return true;
}
