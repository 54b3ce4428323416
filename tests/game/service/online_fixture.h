#pragma once
// OnlineFixture: a start-up scene holding the service client, the wallet, the player state and
// the invitation system with plain pages and recording notices, against a ScriptedServer.
#include <functional>
#include <string>
#include <vector>

#include "game/progress/i_window.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/service/free_daily_reward.h"
#include "game/service/i_notice.h"
#include "game/service/invitation_system.h"
#include "game/text/custom_text.h"
#include "sdk/engine/json.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/l10n/localize.h"
#include "tests/game/service/service_fixture.h"

namespace service_testing {

// A notice that records what the flows ask of it; Tap() runs its action as the button would.
class RecordingNotice : public engine::Component, public lumvero::INotice {
 public:
  std::string content, amount;
  // Counts and not flags, so that a test can tell a notice shown twice from one shown once.
  int shown = 0, closed = 0;
  std::vector<std::function<void()>> actions;

  void SetContent(const std::string& c) override { content = c; }
  void SetAmount(const std::string& a) override { amount = a; }
  void Show() override { ++shown; }
  void Close() override { ++closed; }
  void SetAction(std::function<void()> call) override { actions.push_back(std::move(call)); }
  // Runs the pending actions once, as one click of the action button.
  void Tap() {
    auto run = std::move(actions);
    actions.clear();
    for (auto& a : run) a();
  }
};

class OnlineFixture : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    engine::Application::version = "1.2";
    l10n::LocalizationManager::LoadTableText(
        "Term\tPersian\tEnglish\n"
        "friend_invite_header\t{COIN_COUNT} coins!\t{COIN_COUNT} coins!\n"
        "friend_invite_text\t{PERSON_COUNT} friends\t{PERSON_COUNT} friends\n"
        "friend_invite_text_one\t{PERSON_COUNT} friend\t{PERSON_COUNT} friend\n"
        "sync_offer_text\t{LEVEL}/{COINS} {MY_LEVEL}/{MY_COINS}\t{LEVEL}/{COINS} {MY_LEVEL}/{MY_COINS}\n"
        "no_internet\tاینترنت را بررسی کنید\tcheck your internet\n"
        "prize_text\t{COINS} سکه\t{COINS} coins are yours.\n"
        "penalty_text\t{COINS} سکه کم\t{COINS} coins are taken.\n");
    l10n::LocalizationManager::SetCurrentLanguage("English");
    lumvero::State::set_ActiveGameCard(nullptr);
    lumvero::State::LevelFinished = lumvero::State::CurrentLevelReached = lumvero::State::CurrentMoney = 0;
  }
  void TearDown() override {
    engine::Application::version = savedVersion_;
    l10n::LocalizationManager::Unload();
    ServiceFixture::TearDown();
  }

  static void Registered() { engine::PlayerPrefs::SetInt("is_registered", 1); }
  // Writes the preferences and not State, so it has to be called before the scene is built to
  // count as the progress of the start.
  static void Progress(int finished, int reached, int money) {
    engine::PlayerPrefs::SetInt("LevelFinished", finished);
    engine::PlayerPrefs::SetInt("LevelReached", reached);
    engine::PlayerPrefs::SetInt("CurrentMoney", money);
  }

  // Boots the start-up scene; the invitation system starts with it.
  void BootOnline() {
    BootScene("Main Menu", [](engine::Scene&) { BuildOnline(); });
    Step(1);
  }
  static void BuildOnline() {
    lumvero::Server& server = testing_support::CreateServiceObject();
    engine::GameObject::Create("State").AddComponent<lumvero::State>();
    engine::GameObject::Create("Store").AddComponent<lumvero::Store>();
    auto& system = engine::GameObject::Create("Invitations").AddComponent<lumvero::InvitationSystem>();
    system.server = &server;
    auto page = [](const std::string& name) {
      auto& object = engine::GameObject::Create(name);
      object.SetActive(false);
      return &object;
    };
    auto label = [](const std::string& name) {
      auto& object = engine::GameObject::Create(name);
      object.AddComponent<engine::Text>();
      return &object.AddComponent<lumvero::CustomText>();
    };
    system.useFriendInvitationCodePage = page("FriendCodePage");
    system.usedFriendInvitationCodePage = page("PayoutPage");
    system.syncPage = page("SyncPage");
    system.dailyRewardPage = page("DailyRewardPage");
    system.syncPageText = label("SyncText");
    system.dailyRewardPageCoinText = label("DailyCoins");
    for (const char* name : {"CoinCount", "PlayerCount"}) {
      auto& object = engine::GameObject::Create(name);
      object.AddComponent<engine::Text>();
      object.AddComponent<lumvero::CustomText>();
      auto& params = object.AddComponent<l10n::LocalizationParams>();
      (std::string(name) == "CoinCount" ? system.coinCount : system.playerCount) = &params;
    }
    system.prizePage = &engine::GameObject::Create("Prize").AddComponent<RecordingNotice>();
    system.reprimandPage = &engine::GameObject::Create("Reprimand").AddComponent<RecordingNotice>();
    system.messageAlert = &engine::GameObject::Create("Message").AddComponent<RecordingNotice>();
    // The update notice: its button (hidden) opens the update page, as the menu's handler does.
    auto& updateButton = engine::GameObject::Create("CheckUpdate");
    auto& holder2 = engine::GameObject::Create("UpdateHolder");
    holder2.set_tag("UpdatePage");
    auto& updatePage = engine::GameObject::Create("UpdatePage", &holder2);
    updatePage.SetActive(false);
    engine::Ref<engine::GameObject> pageRef(updatePage);
    updateButton.AddComponent<engine::Button>().onClick.AddListener([pageRef] { lumvero::ShowPage(pageRef.get()); });
    updateButton.SetActive(false);
    auto& updateText = engine::GameObject::Create("UpdateText", &updatePage);
    updateText.AddComponent<engine::Text>().text = "the page's own text";
    system.updateText = &updateText.AddComponent<lumvero::CustomText>();
    system.updateCloseButton = &engine::GameObject::Create("UpdateClose", &updatePage);
    system.checkUpdateButton = &updateButton;
    system.updatePage = &updatePage;
    system.playCongratulation = [] { ++congratulations; };
  }

  lumvero::InvitationSystem& system() { return *Find("Invitations").GetComponent<lumvero::InvitationSystem>(); }
  lumvero::Server& client() { return *Find("Service").GetComponent<lumvero::Server>(); }
  RecordingNotice& notice(const std::string& name) { return *Find(name).GetComponent<RecordingNotice>(); }
  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* found = nullptr;
    engine::WalkLoaded([&](engine::GameObject& g) {
      if (!found && g.name() == name) found = &g;
    }, true);
    return *found;
  }
  bool Shown(const std::string& name) { return Object(name).activeInHierarchy(); }
  std::string Text(const std::string& name) { return Object(name).GetComponent<engine::Text>()->text; }

  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    // Argument 1 of the recorded call is the text of the toast.
    for (auto& c : android_->CallsTo("Toast.makeText")) out.push_back(c.args.at(1));
    return out;
  }
  // The endpoints posted so far, waiting until `count` have arrived.
  std::vector<std::string> Posted(std::size_t count) {
    // A wait that runs out isn't reported here. It shows in the caller as a list shorter than
    // expected.
    StepUntil([&] { return server.count() >= count; });
    // Extra frames for requests beyond `count`, so that comparing the whole list also catches one
    // that should not have been sent.
    Settle(5);
    return server.endpoints();
  }
  std::vector<Received> To(const std::string& endpoint) const {
    std::vector<Received> out;
    for (auto& r : server.received())
      if (r.endpoint == endpoint) out.push_back(r);
    return out;
  }
  // Waits for the request queue to go quiet.
  void Drain() {
    StepUntil([&] { return Idle(); });
    Settle(3);
  }
  // 100 is the balance assumed when none has been stored, so a result of 100 doesn't prove that
  // something was written.
  static int StoredMoney() { return engine::PlayerPrefs::GetInt("CurrentMoney", 100); }

  // Not cleared by SetUp; a test that counts sets it to 0 before it boots.
  static inline int congratulations = 0;

 private:
  // Set when the fixture is constructed, which comes before SetUp overwrites the version.
  std::string savedVersion_ = engine::Application::version;
};

inline std::string Json(const engine::Json& j) { return j.dump(); }

}  // namespace service_testing
