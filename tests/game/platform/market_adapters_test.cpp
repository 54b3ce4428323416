// Each market adapter's names, app, pages, and its rate page with and without the market's app.
#include "game/platform/market_adapters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/game/platform/outreach_fixture.h"

namespace {

using lumvero::Store;

// What one market must answer. `nameEn` is also the key BootMenu takes to choose the adapter, and
// the test suffix, so it may hold only letters, digits and underscores.
struct MarketCase {
  const char* nameEn;
  const char* nameFa;
  const char* package;
  const char* rateUri;
  const char* action;  // of the intent
  // The start of the download link, scheme included; the rest of the link is checked only for the
  // game's package name.
  const char* downloadHost;
  friend void PrintTo(const MarketCase& c, std::ostream* os) { *os << c.nameEn; }
};

// The rows differ in more than their texts: CafeBazaar alone expects the EDIT action, the others
// VIEW. The row keyed "Zarinpal" carries Google Play's name, package and links.
const MarketCase kMarkets[] = {
    {"CafeBazaar", "کافه بازار", "com.farsitel.bazaar", "bazaar://details?id=com.qelno.lumvero",
     "android.intent.action.EDIT", "https://cafebazaar.ir/"},
    {"Charkhune", "چارخونه", "net.jhoobin.jhub.charkhune", "charkhoneh://comment?q=com.qelno.lumvero",
     "android.intent.action.VIEW", "https://www.charkhoneh.com/"},
    {"IranApps", "ایران اپس", "ir.tgbs.android.iranapp", "iranapps://app/com.qelno.lumvero?a=comment&r=5",
     "android.intent.action.VIEW", "https://iranapps.ir/"},
    {"Myket", "مایکت", "ir.mservices.market", "myket://comment?id=com.qelno.lumvero", "android.intent.action.VIEW",
     "https://myket.ir/"},
    {"Zarinpal", "گوگل پلی استور", "com.android.vending", "market://details?id=com.qelno.lumvero",
     "android.intent.action.VIEW", "https://play.google.com/"},
};

class MarketAdapterTest : public outreach_testing::OutreachFixture, public ::testing::WithParamInterface<MarketCase> {
 protected:
  // Both helpers look their object up by name in the running scene, so they may be called only
  // after BootMenu. They return the shared base type, which lets one loop check wallet and adapter
  // alike.
  Store& Wallet() { return *Find("Store").GetComponent<Store>(); }
  Store& Adapter() { return *Find("Market").GetComponent<Store>(); }
};

TEST_P(MarketAdapterTest, BothTheWalletAndTheAdapterTellTheMarketsIdentity) {
  const MarketCase& c = GetParam();
  BootMenu(nullptr, c.nameEn);
  for (Store* store : {&Wallet(), &Adapter()}) {
    EXPECT_EQ(store->NameEn(), c.nameEn);
    EXPECT_EQ(store->NameFa(), c.nameFa);
    EXPECT_EQ(store->PackageName(), c.package);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // full link is printed when it fails.
    EXPECT_EQ(store->DownloadLink().rfind(c.downloadHost, 0), 0u) << store->DownloadLink();
    EXPECT_NE(store->DownloadLink().find("com.qelno.lumvero"), std::string::npos);
  }
  // The wallet keeps the role of the scene's Store.
  EXPECT_EQ(Store::GetInstance(), &Wallet());
}

// The call goes to the wallet, yet the intent carries the adapter's values, so this also covers
// the forwarding from one to the other. The package on the intent ties the link to the market's
// own app, so that no other app can answer it.
TEST_P(MarketAdapterTest, WithTheMarketsAppTheRatePageOpensInIt) {
  const MarketCase& c = GetParam();
  android_->installedPackages.insert(c.package);
  BootMenu(nullptr, c.nameEn);
  Wallet().RateUs();
  ASSERT_EQ(android_->startedIntents().size(), 1u);
  const android::Intent& intent = android_->startedIntents().front();
  EXPECT_EQ(intent.action, c.action);
  EXPECT_EQ(intent.data, c.rateUri);
  EXPECT_EQ(intent.package, c.package);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_TRUE(opened.empty()) << "no browser";
}

TEST_P(MarketAdapterTest, WithoutTheMarketsAppAToastSaysSoAndNothingOpens) {
  const MarketCase& c = GetParam();
  BootMenu(nullptr, c.nameEn);
  Wallet().RateUs();
  EXPECT_TRUE(android_->startedIntents().empty());
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts().front(), std::string(c.nameEn) + " is not installed");
}

INSTANTIATE_TEST_SUITE_P(Markets, MarketAdapterTest, ::testing::ValuesIn(kMarkets),
                         [](const auto& info) { return std::string(info.param.nameEn); });

class WalletWithoutAdapterTest : public outreach_testing::OutreachFixture {};

TEST_F(WalletWithoutAdapterTest, RateUsDoesNothingWhenTheWalletHasNoAdapterOrIsItsOwn) {
  BootMenu(nullptr);
  Store& wallet = *Find("Store").GetComponent<Store>();
  wallet.RateUs();
  // A wallet that is its own adapter would forward RateUs to itself without end, so this case must
  // stop as quietly as the missing adapter does.
  wallet.store = &wallet;
  wallet.RateUs();
  EXPECT_TRUE(android_->startedIntents().empty());
  EXPECT_TRUE(Toasts().empty());
  EXPECT_EQ(wallet.NameEn(), "");
}

TEST_F(WalletWithoutAdapterTest, TheMarketsToastIsExactForMyketAndGooglePlay) {
  // A language in Persian script names the market in Persian.
  l10n::LocalizationManager::SetCurrentLanguage("Persian");
  BootMenu(nullptr, "Myket");
  Find("Store").GetComponent<Store>()->RateUs();
  engine::Engine::Reset();
  BootMenu(nullptr, "Zarinpal");
  Find("Store").GetComponent<Store>()->RateUs();
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"مایکت نصب نیست", "گوگل پلی استور نصب نیست"}));
}

// With no wallet in the scene, the adapter itself takes the role of the Store instance. The step
// lets the scene start before the instance is read.
TEST_F(WalletWithoutAdapterTest, AnAdapterAloneInItsSceneIsTheStore) {
  BootScene("Main Menu", [](engine::Scene&) {
    engine::GameObject::Create("State").AddComponent<lumvero::State>();
    lumvero::AddMarketAdapter(engine::GameObject::Create("Market"), "Myket");
  });
  Step(1);
  ASSERT_NE(Store::GetInstance(), nullptr);
  EXPECT_EQ(Store::GetInstance()->NameEn(), "Myket");
  // An unknown market name gives null, which a caller has to check before using the result.
  EXPECT_EQ(lumvero::AddMarketAdapter(Find("Market"), "NoSuchMarket"), nullptr);
}

}  // namespace
