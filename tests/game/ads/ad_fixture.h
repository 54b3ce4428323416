#pragma once
// AdFixture: one scene with an ad network adapter, its banner views, the wallet, the coin
// animation and the music player, talking to an AdService on 127.0.0.1 and to the local ad
// network, booted as the main menu (0), the level map (1) or the play scene (2).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "game/ads/ads_config.h"
#include "game/ads/banner_viewer.h"
#include "game/ads/tapsell_advertise.h"
#include "game/ads/tapsell_plus_advertise.h"
#include "game/audio/music_player.h"
#include "game/platform/android_helper.h"
#include "game/progress/state.h"
#include "game/progress/wallet.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/ads/local_ad_network.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/application.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "sdk/engine/web.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/game/ads/ad_service.h"
#include "tests/support/scene_fixture.h"

namespace lumvero::testing {

// An account that passes the form check: a key of 70 lower-case letters and three zones of 24 hex
// digits. The zones differ from one another so that RequestsFor can tell which one was asked for.
inline AdsConfig GoodAccount() {
  return {std::string(70, 'k'), "0123456789abcdef01234567", "0123456789abcdef01234568", "0123456789ABCDEF01234569"};
}

class AdFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    auto recording = std::make_unique<android::RecordingBackend>();
    recording->sdkInt = 19;  // plain http for the local stand-in
    android_ = recording.get();
    android::SetBackend(std::move(recording));
    AndroidHelper::DestroyInstance();
    SetReachable(true);
    ads::LocalAdNetwork::Reset();
    network.latency = 0.3;
    network.lifetime = 600;
    network.seed = 11;
    State::LevelFinished = 3;
    State::CurrentLevelReached = 4;
    State::CurrentMoney = 100;
    account = GoodAccount();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    ads::LocalAdNetwork::Reset();
    AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
    Server::SetServiceHost(Server::kDefaultServiceHost);
    State::LevelFinished = State::CurrentLevelReached = State::CurrentMoney = 0;
    SceneFixture::TearDown();
  }

  // Boots a three-scene build list at `index`, with adapter A in it.
  template <class A>
  A& Boot(int index, const std::string& serviceHost) {
    ads::LocalAdNetwork::Get().Configure(network);
    Server::SetServiceHost(serviceHost);
    const AdsConfig config = account;
    auto build = [config](engine::Scene&) {
      engine::GameObject& music = engine::GameObject::Create("MusicPlayer");
      auto& sfx = engine::GameObject::Create("Effects", &music).AddComponent<engine::AudioSource>();
      auto& player = music.AddComponent<MusicPlayer>();
      player.sfxAudioPlayer = &sfx;
      player.coinRainClip = std::make_shared<engine::AudioClip>(engine::AudioClip{"coin rain", 1.5f, ""});
      player.successfulPurchaseAudio = std::make_shared<engine::AudioClip>(engine::AudioClip{"purchase", 1.0f, ""});

      engine::GameObject& serverObject = engine::GameObject::Create("Server");
      auto& post = serverObject.AddComponent<HttpPost>();
      auto& server = serverObject.AddComponent<Server>();
      server.post = &post;

      auto& wallet = engine::GameObject::Create("Wallet").AddComponent<engine::Text>();
      wallet.gameObject().set_tag(wallet::kTag);
      wallet.text = "100";
      auto& coins = engine::GameObject::Create("Coins").AddComponent<engine::Animator>();

      auto& ads = engine::GameObject::Create("Advertise").AddComponent<A>();
      ads.tapsellKey = config.tapsellKey;
      ads.rewardBasedZoneId = config.rewardBasedZoneId;
      ads.nativeBannerZoneId = config.nativeBannerZoneId;
      ads.nativeBannerIconicZoneId = config.nativeBannerIconicZoneId;
      ads.coinCollectAnimator = &coins;
      if constexpr (requires { ads.server; }) ads.server = &server;
      ads.exitBanner = &View("ExitBanner");
      ads.iconBanner = &View("IconBanner");
    };
    engine::SceneManager::SetBuildList({{"Main Menu", build}, {"Choose Mission", build}, {"Game Scene", build}});
    engine::Engine::Get().Boot(index);
    Step();
    return *Find("Advertise").GetComponent<A>();
  }

  // Static, so that the builder can call it without capturing the fixture.
  static BannerViewer& View(const std::string& name) {
    engine::GameObject& card = engine::GameObject::Create(name);
    auto& view = card.AddComponent<BannerViewer>();
    view.title = &engine::GameObject::Create("Title", &card).AddComponent<rtl::RtlTextMesh>();
    view.description = &engine::GameObject::Create("Description", &card).AddComponent<rtl::RtlTextMesh>();
    view.callToAction = &engine::GameObject::Create("CallToAction", &card).AddComponent<rtl::RtlTextMesh>();
    view.bannerImage = &engine::GameObject::Create("Picture", &card).AddComponent<engine::Image>();
    view.bannerIcon = &engine::GameObject::Create("Icon", &card).AddComponent<engine::Image>();
    // The button's name carries the card's name, as in "ExitBannerClick". The other children have
    // the same names on both cards and could not be told apart by name alone.
    view.click = &engine::GameObject::Create(name + "Click", &card).AddComponent<engine::Button>();
    auto& background = engine::GameObject::Create("Background", &card).AddComponent<engine::Image>();
    // Starts fully transparent; Visible takes an alpha of 1 on this first background as the sign
    // that the card has been shown.
    background.color = {1, 1, 1, 0};
    view.backgrounds.emplace_back(&background);
    return view;
  }
  BannerViewer& Banner(const std::string& name) { return *Find(name).GetComponent<BannerViewer>(); }
  bool Visible(const std::string& name) { return Banner(name).backgrounds[0]->color.a == 1; }

  // Steps frames until the condition holds (web replies come from another thread), for at most
  // a few seconds of wall time.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // The limit is wall time, unlike StepSeconds, which is used for game time. A condition that
    // already holds returns true without stepping a frame.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Waits until the service has heard `count` forms to the endpoint, and a few frames more.
  bool Heard(const AdService& service, const std::string& endpoint, int count, const std::string& type = "") {
    // The count is a total since the service was made, so a test that loops over cases passes its
    // earlier count plus one. More forms than asked for also satisfy it; exact numbers need a
    // separate check.
    bool ok = StepUntil([&] { return service.Count(endpoint, type) >= count; });
    Step(3);
    return ok;
  }
  // Plays the showing video to its reward and taps its close button.
  void WatchVideo() {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run.
    ASSERT_TRUE(StepUntil([] { return ads::LocalAdNetwork::Get().video().has_value(); }));
    StepSeconds(ads::LocalAdNetwork::Get().video()->rewardAt + 0.2);
    ASSERT_TRUE(ads::LocalAdNetwork::Get().video()->rewarded);
    ads::LocalAdNetwork::Get().TapClose();
    Step(4);
  }

  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    // The text is the second argument of the recorded call; at() throws if a call was recorded
    // without it.
    for (const auto& call : android_->CallsTo("Toast.makeText")) out.push_back(call.args.at(1));
    return out;
  }
  int Sounds(const std::string& clip) {
    // Needs a living MusicPlayer, so a test that may not have booted yet checks GetInstance first.
    const auto& history = MusicPlayer::GetInstance()->sfxAudioPlayer->oneShotHistory();
    return static_cast<int>(std::count(history.begin(), history.end(), clip));
  }
  int RequestsFor(const std::string& zone) const {
    const auto& all = ads::LocalAdNetwork::Get().requests();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.zoneId == zone; }));
  }

  // Only Boot hands these settings over. To change a network that is already running, a test calls
  // Configure itself.
  ads::NetworkSettings network;
  AdsConfig account;
  android::RecordingBackend* android_ = nullptr;
};

}  // namespace lumvero::testing
