#pragma once
// The market adapters: which Android market a build comes from (its names, the package of its
// app, the game's page on it) and the market's rate-and-comment page, opened through an intent
// in the market's own app.
#include <memory>
#include <string>
#include <vector>

#include "game/progress/store.h"

namespace lumvero {

// The game's own Android package; every rate page carries it.
inline constexpr const char* kGamePackage = "com.qelno.lumvero";

// The shared part of the five adapters. An adapter becomes the Store instance only when the
// scene has no other Store: the wallet component keeps that role.
class MarketStore : public Store {
 public:
  std::string PackageName() const override = 0;
  std::string NameFa() const override = 0;
  std::string NameEn() const override = 0;
  std::string DownloadLink() const override;

  // The rate page's address and the intent action's name ("ACTION_VIEW" or "ACTION_EDIT").
  virtual std::string RateUri() const = 0;
  virtual std::string ActionType() const { return "ACTION_VIEW"; }
  // The address RateUs hands on as storeUrl (only the Google Play build has one).
  virtual std::string StoreUrl() const { return ""; }

  void RateUs() override;
  // Without the market's app: the toast "market_not_installed" naming it; with it: an intent with the
  // action, the page as its data and the market's package, started on the current activity.
  void RateUs(const std::string& storeUri, const std::string& storePackage, const std::string& actionType,
              const std::string& storeUrl);

  void Start() override;
};

class CafeBazaarStore : public MarketStore {
 public:
  std::string PackageName() const override { return "com.farsitel.bazaar"; }
  std::string NameFa() const override { return "کافه بازار"; }
  std::string NameEn() const override { return "CafeBazaar"; }
  std::string RateUri() const override { return "bazaar://details?id=com.qelno.lumvero"; }
  std::string ActionType() const override { return "ACTION_EDIT"; }
};

class CharkhonehStore : public MarketStore {
 public:
  std::string PackageName() const override { return "net.jhoobin.jhub.charkhune"; }
  std::string NameFa() const override { return "چارخونه"; }
  std::string NameEn() const override { return "Charkhune"; }
  std::string RateUri() const override { return "charkhoneh://comment?q=com.qelno.lumvero"; }
};

class IranAppsStore : public MarketStore {
 public:
  std::string PackageName() const override { return "ir.tgbs.android.iranapp"; }
  std::string NameFa() const override { return "ایران اپس"; }
  std::string NameEn() const override { return "IranApps"; }
  std::string RateUri() const override { return "iranapps://app/com.qelno.lumvero?a=comment&r=5"; }
};

class MyketStore : public MarketStore {
 public:
  std::string PackageName() const override { return "ir.mservices.market"; }
  std::string NameFa() const override { return "مایکت"; }
  std::string NameEn() const override { return "Myket"; }
  std::string RateUri() const override { return "myket://comment?id=com.qelno.lumvero"; }
};

// The Google Play build.
class ZarinpalStore : public MarketStore {
 public:
  std::string PackageName() const override { return "com.android.vending"; }
  std::string NameFa() const override { return "گوگل پلی استور"; }
  std::string NameEn() const override { return "Zarinpal"; }
  std::string RateUri() const override { return "market://details?id=com.qelno.lumvero"; }
  std::string StoreUrl() const override { return DownloadLink(); }
};

// Build settings: the game's page on each market (by NameEn), and which adapter a build's
// scenes carry.
struct MarketSettings {
  std::string market = "CafeBazaar";
  std::vector<std::pair<std::string, std::string>> downloadLinks = {
      {"CafeBazaar", "https://cafebazaar.ir/app/com.qelno.lumvero"},
      {"Charkhune", "https://www.charkhoneh.com/content/com.qelno.lumvero"},
      {"IranApps", "https://iranapps.ir/app/com.qelno.lumvero"},
      {"Myket", "https://myket.ir/app/com.qelno.lumvero"},
      {"Zarinpal", "https://play.google.com/store/apps/details?id=com.qelno.lumvero"},
  };
};
MarketSettings& marketSettings();

// The English names of the five adapters, in the order above.
const std::vector<std::string>& MarketNames();
// Adds the adapter with this English name to the object; nullptr for an unknown name.
MarketStore* AddMarketAdapter(engine::GameObject& object, const std::string& nameEn);

}  // namespace lumvero
