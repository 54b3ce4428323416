#include "game/service/requests.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void Requests::Request::Read(const engine::Json& j) {
  engine::ReadField(j, "key", key);
  engine::ReadField(j, "url", url);
  engine::ReadField(j, "data", data);
  engine::ReadField(j, "claim", claim);
}

namespace {
// 128 bits from the system's random source, as 32 hex digits.
std::string NewRequestId() {
  std::random_device source;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
    id += part;
  }
  return id;
}
}  // namespace

Requests::Request Requests::Request::Kept(std::string key, std::string url, std::vector<Pair> data, std::string claim) {
  data.emplace_back("request_id", NewRequestId());
  return Request{std::move(key), std::move(url), std::move(data), std::move(claim)};
}

std::string Requests::Request::RequestId() const {
  for (const Pair& p : data)
    if (p.first == "request_id") return p.second;
  return "";
}

engine::Json Requests::Request::ToJson() const {
  engine::Json j = engine::Json::object();
  j["key"] = key;
  j["url"] = url;
  j["data"] = engine::Json::array();
  for (const Pair& p : data) j["data"].push_back(p.ToJson());
  if (!claim.empty()) j["claim"] = claim;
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

bool Requests::Forget(const Request& delivered) {
  Requests stored = Load("{}");
  auto it = std::find(stored.requests.begin(), stored.requests.end(), delivered);
  if (it == stored.requests.end()) return false;
  stored.requests.erase(it);
  stored.Save();
  return true;
}

void Requests::Remember(const Request& entry, bool replaceSameKey) {
  Requests stored = Load("{}");
  auto same = replaceSameKey ? std::find_if(stored.requests.begin(), stored.requests.end(),
                                            [&](const Request& r) { return r.key == entry.key; })
                             : stored.requests.end();
  if (same != stored.requests.end())
    *same = entry;
  else
    stored.requests.push_back(entry);
  stored.Save();
}

}  // namespace lumvero
