#pragma once
// OutreachFixture: a menu-like scene for the outreach buttons: the player state, the wallet
// Store (with a market adapter when asked), a recording Android and a URL opener that only
// notes the addresses it is given.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/market_adapters.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"

namespace outreach_testing {

class OutreachFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    auto recording = std::make_unique<android::RecordingBackend>();
    android_ = recording.get();
    android::SetBackend(std::move(recording));
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    l10n::LocalizationManager::LoadTableText(
        "Term\tPersian\tEnglish\n"
        "not_registered\tثبت نشده\tnot registered\n"
        "share_copied\tکپی شد\tcopied\n"
        "validation_gender\tجنسیت\tgender please\n"
        "validation_age\tسن\tage please\n"
        "validation_alias_name\tنام\talias please\n"
        "validation_phone_number\tتلفن\tphone please\n"
        "no_internet\tاینترنت را بررسی کنید\tcheck your internet\n"
        "market_not_installed\t{MARKET} نصب نیست\t{MARKET} is not installed\n"
        "open_failed\tباز نشد\tcould not open\n");
    l10n::LocalizationManager::SetCurrentLanguage("English");
  }
  void TearDown() override {
    engine::Runtime::Reset();
    android::SetBackend(nullptr);
    l10n::LocalizationManager::Unload();
    SceneFixture::TearDown();
  }

  // Boots "Main Menu" with State and the wallet Store (its adapter named by market, if any),
  // then whatever build adds, and runs the first frame.
  void BootMenu(const std::function<void()>& build, const std::string& market = "") {
    BootScene("Main Menu", [build, market](engine::Scene&) {
      engine::GameObject::Create("State").AddComponent<lumvero::State>();
      auto& wallet = engine::GameObject::Create("Store").AddComponent<lumvero::Store>();
      if (!market.empty()) wallet.store = lumvero::AddMarketAdapter(engine::GameObject::Create("Market"), market);
      if (build) build();
    });
    Step(1);
  }

  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (const auto& call : android_->CallsTo("Toast.makeText")) out.push_back(call.args.at(1));
    return out;
  }
  static int Money() { return lumvero::State::CurrentMoney; }
  static int StoredMoney() { return engine::PlayerPrefs::GetInt("CurrentMoney", 100); }

  android::RecordingBackend* android_ = nullptr;
  std::vector<std::string> opened;  // addresses handed to the URL opener
};

}  // namespace outreach_testing
