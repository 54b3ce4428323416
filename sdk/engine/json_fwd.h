#pragma once
// The JSON document type and the readers of plain fields, without nlohmann's whole header: for
// headers that only declare records (`void Read(const engine::Json&)`, `engine::Json ToJson()`).
// Code that builds, parses or walks documents includes sdk/engine/json.h.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

using Json = nlohmann::ordered_json;

// Reads j[key] into out when present and of a fitting type; returns whether it did.
bool ReadField(const Json& j, const char* key, int& out);
bool ReadField(const Json& j, const char* key, long long& out);
bool ReadField(const Json& j, const char* key, float& out);
bool ReadField(const Json& j, const char* key, double& out);
bool ReadField(const Json& j, const char* key, bool& out);
bool ReadField(const Json& j, const char* key, std::string& out);

}  // namespace engine
