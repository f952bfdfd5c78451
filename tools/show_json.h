// The show in the engine as JSON and back. The schema (docs/tool.md) names every
// value the stored show carries, so that a show described and built again gives the
// same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/tool_common.h"

using Json = nlohmann::ordered_json;

// The engine's show; stamp is the stored show's change stamp; aspect, when given, the
// stage it is rendered on.
Json showToJson(uint16_t stamp, const char* aspect = nullptr);
// What a description gives beside the show the engine holds.
struct ShowExtras {
    bool hasStamp = false;
    uint16_t stamp = 0;
    bool hasAspect = false;  // "aspect": the stage, which show files do not hold
    StageAspect aspect = StageAspect::standard;
    int32_t length = 0;      // "length" when given; a show without pictures stores none
};

// Puts the described show into the engine (after an empty show). False with error
// naming the value that is wrong; an unknown key is named with the nearest known one.
bool showFromJson(const Json& show, ShowExtras& extras, std::string& error);

// Reads a JSON file ("-" for standard input); the parser's own error becomes one line.
bool readJsonFile(const std::string& path, Json& out, std::string& error);
// Writes the engine's show as a show file ("-" for standard output).
bool writeShowFile(const std::string& path, const ShowExtras& extras, std::string& error);
// The engine's show as a stored show's bytes.
bool storeShow(std::vector<uint8_t>& bytes, const ShowExtras& extras);
// A show file, or a show described in JSON (a name ending in .json) made into the
// same bytes on a fresh engine that is let go afterwards. extras tell what the
// description gave.
bool readShowOrJson(const std::string& path, std::vector<uint8_t>& bytes, ShowExtras& extras, std::string& error);

// Names the tool uses for effects and eases.
const char* effectName(int32_t effect);       // null for a value without a name
const char* easeTypeName(int32_t type);       // 0..4
