// A player of the real scenes, headless, against a real service: runs one online flow on the
// preferences of the data folder given and, when a kill frame is given, kills itself with SIGKILL
// that many frames into the flow. Frames are paced a little, so that the flow's exchanges spread
// over many frames. On standard output (flushed): "device <id>" first, "flow frames <n>" when
// the flow ends, then "state <finished> <reached> <money>"; it exits 0.
//   reliability_flow_child <flow> <data folder> <service host> <ca file> [kill frame]
// Flows: start (a normal start of the menu), win (the next level, online), daily (claims the
// daily reward), prize (claims the prize on offer), offer (accepts the progress on offer), video
// (the next level won, then its prize multiplied by a rewarded video watched to its end).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/content/game_card.h"
#include "game/content/utf16.h"
#include "game/play/char_manager.h"
#include "game/progress/state.h"
#include "game/screens/close_button.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "scenes/ads_parts.h"
#include "scenes/build_list.h"
#include "sdk/ads/local_ad_network.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/ui.h"
#include "sdk/engine/web.h"
#include "tests/reliability/one_letter_cards.h"

namespace {

using namespace lumvero;

constexpr int kLevels = 200;
constexpr double kFrame = 1.0 / 30.0;
constexpr auto kPace = std::chrono::milliseconds(1);
constexpr int kQuietFrames = 15;    // frames with nothing in flight that end a flow
constexpr int kFrameLimit = 30000;  // a flow that takes longer has failed

int killFrame = -1;
int flowFrames = -1;  // counted from the flow's first action; -1 before it

engine::GameObject* FindObject(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::WalkLoaded(
      [&](engine::GameObject& g) {
        if (!found && g.name() == name) found = &g;
      },
      false);
  return found;
}

void Frame() {
  engine::Engine::Get().Step(kFrame);
  std::this_thread::sleep_for(kPace);
  if (flowFrames < 0) return;
  if (flowFrames == killFrame) ::kill(::getpid(), SIGKILL);
  ++flowFrames;
}

bool Quiet() {
  auto* post = engine::FindObjectOfType<HttpPost>();
  return (!post || (post->finished && post->requests.empty())) && engine::WebRequest::activeCount() == 0;
}

// Steps frames until done() has held with nothing in flight for a while; false at the limit.
bool RunUntil(const std::function<bool()>& done) {
  int quiet = 0;
  for (int i = 0; i < kFrameLimit; ++i) {
    Frame();
    quiet = done() && Quiet() ? quiet + 1 : 0;
    if (quiet >= kQuietFrames) return true;
  }
  return false;
}

bool Shown(const std::string& page) {
  engine::GameObject* g = FindObject(page);
  if (!g || !g->activeInHierarchy()) return false;
  auto* close = g->GetComponentInChildren<CloseButton>();
  return !close || !close->closed;
}

bool Click(const std::string& name) {
  engine::GameObject* g = FindObject(name);
  auto* button = g ? g->GetComponent<engine::Button>() : nullptr;
  if (!button) return false;
  button->Click();
  return true;
}

// Taps the keypad button that shows this letter.
bool Tap(char16_t letter) {
  engine::GameObject* keypad = FindObject("Keypad");
  if (!keypad) return false;
  for (auto& child : keypad->children()) {
    auto* manager = child->GetComponent<CharManager>();
    if (!child->destroying() && manager && manager->textBox && manager->textBox->text == ToUtf8(letter))
      if (auto* button = child->GetComponent<engine::Button>()) {
        button->Click();
        return true;
      }
  }
  return false;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 3;
}

// Waits on the menu for the page the flow works, then clicks its button.
int MenuFlow(const std::string& page, const std::string& button) {
  engine::Engine::Get().Boot(0);
  if (!RunUntil([&] { return Shown(page); })) return Fail(page + " was not shown");
  flowFrames = 0;
  if (!Click(button)) return Fail("no button " + button);
  return RunUntil([] { return true; }) ? 0 : Fail("the flow did not end");
}

int WinFlow(const scenes::GameContent& content) {
  engine::Engine::Get().Boot(scenes::kGameSceneIndex);
  Frame();
  const int level = State::CurrentLevelReached;
  if (level > kLevels) return Fail("no level left");
  flowFrames = 0;
  if (!Tap(content.cards[static_cast<std::size_t>(level - 1)]->text.answer.at(0))) return Fail("no key");
  return RunUntil([level] { return State::LevelFinished >= level; }) ? 0 : Fail("the level was not won");
}

bool Wins(const scenes::GameContent& content, int level) {
  if (!Tap(content.cards[static_cast<std::size_t>(level - 1)]->text.answer.at(0))) return false;
  return RunUntil([level] { return State::LevelFinished >= level; });
}

// The flow starts at the tap on "x5": the video plays to its reward and is closed.
int VideoFlow(const scenes::GameContent& content) {
  ads::NetworkSettings network;
  network.latency = 0.1;
  network.seed = 5;
  ads::LocalAdNetwork::Get().Configure(network);
  engine::Engine::Get().Boot(scenes::kGameSceneIndex);
  // The service allows a video and the adapter pre-loads one.
  if (!RunUntil([] {
        for (const auto& r : ads::LocalAdNetwork::Get().requests())
          if (r.kind == ads::AdKind::RewardedVideo) return true;
        return false;
      }))
    return Fail("no video was loaded");
  const int level = State::CurrentLevelReached;
  if (level < 1 || level > kLevels) return Fail("no level to play");
  if (!Wins(content, level)) return Fail("the level was not won");
  if (!RunUntil([] {
        engine::GameObject* x5 = FindObject("MultiplyAdsButton");
        auto* button = x5 && x5->activeInHierarchy() ? x5->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable;
      }))
    return Fail("no x5 button on the win page");
  flowFrames = 0;
  if (!Click("MultiplyAdsButton")) return Fail("no x5 button");
  auto& net = ads::LocalAdNetwork::Get();
  if (!RunUntil([&net] { return net.video() && net.video()->rewarded; })) return Fail("the video paid no reward");
  net.TapClose();
  return RunUntil([&net] { return !net.video(); }) ? 0 : Fail("the video did not close");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: reliability_flow_child <flow> <data folder> <service host> <ca file> [kill frame]\n");
    return 2;
  }
  const std::string flow = argv[1];
  if (argc > 5) killFrame = std::atoi(argv[5]);
  engine::Debug::SetEcho(std::getenv("LUMVERO_FLOW_LOG") != nullptr);
  engine::Application::SetDataFolder(argv[2]);
  if (std::string why; !engine::PlayerPrefs::Claim(&why)) return Fail(why);
  engine::Application::SetReachabilityOverride(true);
  Server::SetServiceHost(argv[3]);
  engine::WebRequest::settings().caFile = argv[4];
  auto recording = std::make_unique<android::RecordingBackend>();
  recording->sdkInt = 30;  // https
  android::SetBackend(std::move(recording));
  std::printf("device %s\n", engine::SystemInfo::deviceUniqueIdentifier().c_str());
  std::fflush(stdout);

  std::vector<std::unique_ptr<GameCard>> owned;
  const scenes::GameContent content = reliability::OneLetterCards(kLevels, owned);
  engine::SceneManager::SetBuildList(scenes::BuildList(content));

  int result = 2;
  if (flow == "start") {
    engine::Engine::Get().Boot(0);
    flowFrames = 0;
    result = RunUntil([] { return true; }) ? 0 : Fail("the start did not end");
  } else if (flow == "win") {
    result = WinFlow(content);
  } else if (flow == "daily") {
    result = MenuFlow("DailyRewardPage", "DailyRewardClaim");
  } else if (flow == "prize") {
    result = MenuFlow("PrizePage", "PrizePageAction");
  } else if (flow == "video") {
    result = VideoFlow(content);
  } else if (flow == "offer") {
    result = MenuFlow("SyncPage", "SyncAccept");
  } else {
    return Fail("unknown flow " + flow);
  }
  if (result != 0) return result;
  std::printf("flow frames %d\nstate %d %d %d\n", flowFrames, State::LevelFinished, State::CurrentLevelReached,
              State::CurrentMoney);
  std::fflush(stdout);
  // Ends here: the flow is over and its store committed; the scenes are not torn down.
  std::_Exit(0);
}
