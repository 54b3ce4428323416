#pragma once
// JSON: nlohmann's ordered_json, and lenient reading of plain records whose field names are the
// wire names: a missing member keeps the default, an unknown member is ignored, a member of the
// wrong type keeps the default, and a body that is not a JSON object gives no record.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

// Parses text; nullopt when it is not valid JSON.
std::optional<Json> ParseJson(const std::string& text);

// Reads j[key] into out when present and of a fitting type; returns whether it did.
bool ReadField(const Json& j, const char* key, int& out);
bool ReadField(const Json& j, const char* key, long long& out);
bool ReadField(const Json& j, const char* key, float& out);
bool ReadField(const Json& j, const char* key, double& out);
bool ReadField(const Json& j, const char* key, bool& out);
bool ReadField(const Json& j, const char* key, std::string& out);
// A record: a type with `void Read(const engine::Json&)`.
template <class R>
auto ReadField(const Json& j, const char* key, R& out) -> decltype(out.Read(j), bool()) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return false;
  out.Read(*it);
  return true;
}
template <class T>
bool ReadField(const Json& j, const char* key, std::vector<T>& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return false;
  out.clear();
  for (const Json& item : *it) {
    T value{};
    Json wrap = Json::object();
    wrap["v"] = item;
    if (ReadField(wrap, "v", value)) out.push_back(std::move(value));
  }
  return true;
}

// Reads a whole record from reply text; nullopt when the text is not a JSON object.
template <class R>
std::optional<R> ReadRecord(const std::string& text) {
  auto j = ParseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  R r{};
  r.Read(*j);
  return r;
}

}  // namespace engine
