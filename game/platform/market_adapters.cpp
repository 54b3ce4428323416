#include "game/platform/market_adapters.h"

#include "game/platform/android_utility.h"
#include "game/platform/web_address.h"
#include "game/text/text_direction.h"
#include "sdk/android/backend.h"
#include "sdk/engine/core/log.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

MarketSettings& marketSettings() {
  static MarketSettings settings;
  return settings;
}

const std::vector<std::string>& MarketNames() {
  static const std::vector<std::string> names = {"CafeBazaar", "Charkhune", "IranApps", "Myket", "Zarinpal"};
  return names;
}

// The strings must equal the adapters' NameEn values, which differ from some class names:
// "Charkhune" makes a CharkhonehStore.
MarketStore* AddMarketAdapter(engine::GameObject& object, const std::string& nameEn) {
  if (nameEn == "CafeBazaar") return &object.AddComponent<CafeBazaarStore>();
  if (nameEn == "Charkhune") return &object.AddComponent<CharkhonehStore>();
  if (nameEn == "IranApps") return &object.AddComponent<IranAppsStore>();
  if (nameEn == "Myket") return &object.AddComponent<MyketStore>();
  if (nameEn == "Zarinpal") return &object.AddComponent<ZarinpalStore>();
  return nullptr;
}

std::string MarketStore::DownloadLink() const {
  for (const auto& [market, link] : marketSettings().downloadLinks)
    if (market == NameEn()) return link;
  // A market missing from the settings has no link, and the caller gets an empty string.
  return "";
}

void MarketStore::Start() {
  if (!Store::GetInstance()) Store::Start();
}

void MarketStore::RateUs() { RateUs(RateUri(), PackageName(), ActionType(), StoreUrl()); }

void MarketStore::RateUs(const std::string& storeUri, const std::string& storePackage, const std::string& actionType,
                         const std::string& /*storeUrl*/) {
  if (!AndroidUtility::CheckAppInstallation(storePackage)) {
    const l10n::Parameters market{{"MARKET", InterfaceIsRightToLeft() ? NameFa() : NameEn()}};
    AndroidUtility::ShowToast(
        l10n::LocalizationManager::GetTranslation("market_not_installed", {.parameters = &market}));
    return;
  }
  if (!IsOpenableAddress(storeUri)) {
    engine::Debug::LogWarning("not opening the rate page \"" + storeUri + "\"");
    return;
  }
  android::Intent intent;
  intent.action = actionType == "ACTION_EDIT" ? android::kActionEdit : android::kActionView;
  intent.data = storeUri;
  intent.package = storePackage;
  AndroidUtility::StartIntent(intent, "Opening the rate page failed");
}

}  // namespace lumvero
