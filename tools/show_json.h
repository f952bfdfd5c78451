// The show in the engine as JSON and back. The schema (docs/tool.md) names every
// value the stored show carries, so that a show described and built again gives the
// same bytes.
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// The engine's show; stamp is the stored show's change stamp.
Json showToJson(uint16_t stamp);
// Puts the described show into the engine (after an empty show). stamp is set when
// the description gives one. False with error naming the value that is wrong.
bool showFromJson(const Json& show, bool& hasStamp, uint16_t& stamp, std::string& error);

// Names the tool uses for effects and eases.
const char* effectName(int32_t effect);       // null for a value without a name
const char* easeTypeName(int32_t type);       // 0..4
