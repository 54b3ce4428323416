#pragma once
// AdsConfig: the ad network account of the build: the application key and the three zones,
// read from assets/ads/account.json and checked for their form before any ad is asked for.
#include <string>
#include <vector>

namespace lumvero {

struct AdsConfig {
  std::string tapsellKey;                // 70 lower-case letters
  std::string rewardBasedZoneId;         // each zone: 24 hexadecimal digits
  std::string nativeBannerZoneId;
  std::string nativeBannerIconicZoneId;

  // One line per identifier that is not of its form; empty when all are.
  std::vector<std::string> Problems() const;
  // Members missing from the text read as empty, and so fail the check.
  static AdsConfig Parse(const std::string& json);
  // The build's account, read once from the assets folder (empty when there is no file).
  static const AdsConfig& Build();

  static bool IsAppKey(const std::string& key);
  static bool IsZoneId(const std::string& zone);
};

}  // namespace lumvero
