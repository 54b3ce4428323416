#include "game/ads/ads_config.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "sdk/ads/local_ad_network.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

bool AdsConfig::IsAppKey(const std::string& key) {
  return key.size() == 70 && std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool AdsConfig::IsZoneId(const std::string& zone) {
  // The cast is needed because isxdigit is undefined for negative values, which bytes above 127
  // can be. Both letter cases pass.
  return zone.size() == 24 &&
         std::all_of(zone.begin(), zone.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::vector<std::string> AdsConfig::Problems() const {
  std::vector<std::string> out;
  // The message gives the key's length but not its text, while a bad zone is quoted up to 40
  // characters.
  if (!IsAppKey(tapsellKey))
    out.push_back("tapsellKey is not 70 lower-case letters (it has " + std::to_string(tapsellKey.size()) +
                  " characters)");
  const std::pair<const char*, const std::string*> zones[] = {{"rewardBasedZoneId", &rewardBasedZoneId},
                                                              {"nativeBannerZoneId", &nativeBannerZoneId},
                                                              {"nativeBannerIconicZoneId", &nativeBannerIconicZoneId}};
  for (const auto& [name, value] : zones)
    if (!IsZoneId(*value))
      out.push_back(std::string(name) + " is not 24 hexadecimal digits (\"" + value->substr(0, 40) + "\")");
  return out;
}

AdsConfig AdsConfig::Parse(const std::string& json) {
  AdsConfig c;
  auto j = engine::ParseJson(json);
  // JSON that is no object, such as [1], is treated like broken text.
  if (!j || !j->is_object()) return c;
  engine::ReadField(*j, "tapsellKey", c.tapsellKey);
  engine::ReadField(*j, "rewardBasedZoneId", c.rewardBasedZoneId);
  engine::ReadField(*j, "nativeBannerZoneId", c.nativeBannerZoneId);
  engine::ReadField(*j, "nativeBannerIconicZoneId", c.nativeBannerIconicZoneId);
  return c;
}

const AdsConfig& AdsConfig::Build() {
  // Initialised on the first call, even with several threads; later edits to the file are not seen
  // until a restart.
  static const AdsConfig config = [] {
    std::optional<std::string> text = ads::ReadAssetText("ads/account.json");
    if (!text) engine::Debug::LogWarning("Ads: no account settings at ads/account.json under the assets folder");
    return text ? Parse(*text) : AdsConfig{};
  }();
  return config;
}

}  // namespace lumvero
