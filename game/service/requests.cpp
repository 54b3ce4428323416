/*
 * Keeps the list of unsent requests as one JSON text in the preferences. Load and Save each handle
 * the whole list, and a list in memory has no link to the stored one until Save is called. Forget
 * therefore loads afresh, erases and saves, working on what is stored at that moment.
 */
#include "game/service/requests.h"

#include <algorithm>

#include "sdk/engine/json.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void Requests::Request::Read(const engine::Json& j) {
  engine::ReadField(j, "key", key);
  engine::ReadField(j, "url", url);
  engine::ReadField(j, "data", data);
}

engine::Json Requests::Request::ToJson() const {
  engine::Json j = engine::Json::object();
  j["key"] = key;
  j["url"] = url;
  j["data"] = engine::Json::array();
  for (const Pair& p : data) j["data"].push_back(p.ToJson());
  return j;
}

void Requests::Read(const engine::Json& j) { engine::ReadField(j, "requests", requests); }

engine::Json Requests::ToJson() const {
  engine::Json j = engine::Json::object();
  j["requests"] = engine::Json::array();
  for (const Request& r : requests) j["requests"].push_back(r.ToJson());
  return j;
}

std::string Requests::ToText() const {
  // By default dump throws on text that is not valid UTF-8; with replace, the bad bytes become
  // U+FFFD and the list can still be written.
  return ToJson().dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

namespace {
// Returns the first unused key, so an earlier backup is not overwritten: with ".broken" and
// ".broken.2" taken, the result ends in ".broken.3".
std::string FreeBackupKey() {
  const std::string base = std::string(Requests::kPrefsKey) + ".broken";
  if (!engine::PlayerPrefs::HasKey(base)) return base;
  for (int n = 2;; ++n) {
    std::string key = base + "." + std::to_string(n);
    if (!engine::PlayerPrefs::HasKey(key)) return key;
  }
}
}  // namespace

Requests Requests::Load(const std::string& defaultText) {
  const std::string text = engine::PlayerPrefs::GetString(kPrefsKey, defaultText);
  if (auto record = engine::ReadRecord<Requests>(text)) return *record;
  const std::string backup = FreeBackupKey();
  // Written before the original is deleted, so the text is under one of the two keys throughout.
  engine::PlayerPrefs::SetString(backup, text);
  engine::PlayerPrefs::DeleteKey(kPrefsKey);
  engine::Debug::LogError("Stored requests are not readable; kept them under \"" + backup +
                          "\" and started an empty list");
  return {};
}

void Requests::Save() const { engine::PlayerPrefs::SetString(kPrefsKey, requests.empty() ? "{}" : ToText()); }

void Requests::Forget(const Request& delivered) {
  Requests stored = Load("{}");
  auto it = std::find(stored.requests.begin(), stored.requests.end(), delivered);
  if (it == stored.requests.end()) return;
  stored.requests.erase(it);
  stored.Save();
}

}  // namespace lumvero
