#pragma once
// JSON: nlohmann's ordered_json, and lenient reading of plain records whose field names are the
// wire names: a missing member keeps the default, an unknown member is ignored, a member of the
// wrong type keeps the default, and a body that is not a JSON object gives no record.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/engine/json_fwd.h"

namespace engine {

// Parses text; nullopt when it is not valid JSON.
std::optional<Json> ParseJson(const std::string& text);

// A parse of a copy of text on a worker thread, so that a large reply costs no frame.
// admit, when given, runs first on the worker: a text it refuses is not parsed.
class BackgroundParse {
 public:
  explicit BackgroundParse(std::string text, std::function<bool(std::string_view)> admit = nullptr);
  bool ready() const;
  // Once ready: whether admit let the text through.
  bool admitted() const;
  // The document once ready (nullopt for text that is not JSON or not admitted); taken once.
  std::optional<Json> Take();

  struct Job;

 private:
  std::shared_ptr<Job> job_;
};

// ReadField of plain values is declared in json_fwd.h.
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

// Reads a whole record from a parsed document; nullopt when there is none or it is not a JSON object.
template <class R>
std::optional<R> ReadRecord(const Json* document) {
  if (!document || !document->is_object()) return std::nullopt;
  R r{};
  r.Read(*document);
  return r;
}

// Reads a whole record from reply text; nullopt when the text is not a JSON object.
template <class R>
std::optional<R> ReadRecord(const std::string& text) {
  const auto j = ParseJson(text);
  return ReadRecord<R>(j ? &*j : nullptr);
}

}  // namespace engine
