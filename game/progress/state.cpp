#include "game/progress/state.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/content/game_card.h"
#include "game/progress/wallet.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/ui.h"

namespace lumvero {
namespace {

constexpr const char* kLevelFinishedKey = "LevelFinished";
constexpr const char* kLevelReachedKey = "LevelReached";
constexpr const char* kCurrentMoneyKey = "CurrentMoney";

// A whole decimal number, with optional surrounding spaces; false for anything else.
bool ParseWhole(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text: "12a" yields 12 but fails here.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int State::LevelFinished = 0;
int State::CurrentLevelReached = 0;
int State::CurrentMoney = 0;
std::vector<GameCard*> State::AllGameCards;
IGameCard* State::activeGameCard_ = nullptr;
engine::Ref<State> State::instance_;

IGameCard* State::ActiveGameCard() {
  if (activeGameCard_) return activeGameCard_;
  // A stored level 3 reads index 2; a missing key gives level 1, index 0.
  const int position = engine::PlayerPrefs::GetInt(kLevelReachedKey, 1) - 1;
  if (position < 0 || position >= static_cast<int>(AllGameCards.size()) || !AllGameCards[position])
    throw std::runtime_error("GameCard list is empty or null.");
  return AllGameCards[position];
}

void State::set_ActiveGameCard(IGameCard* card) { activeGameCard_ = card; }

IGameCard* State::GetNextLevel() {
  const int level = ActiveGameCard()->GetLevel();
  // The card of level L sits at L - 1, so index L is the next one: with 10 cards, level 9 reads
  // index 9 and level 10 gives nullptr.
  if (level >= static_cast<int>(AllGameCards.size())) return nullptr;
  if (LevelFinished < level || level < 0) return nullptr;
  return AllGameCards[level];
}

State* State::GetInstance() { return instance_.get(); }

void State::LoadPlayerPreferences() {
  LevelFinished = engine::PlayerPrefs::GetInt(kLevelFinishedKey, 0);
  CurrentLevelReached = engine::PlayerPrefs::GetInt(kLevelReachedKey, 1);
  CurrentMoney = engine::PlayerPrefs::GetInt(kCurrentMoneyKey, 100);
}

void State::SavePlayerPreferences() {
  // The statics start at zero, so saving before a load would overwrite stored progress with zeros.
  if (CurrentLevelReached <= 0) return;
  engine::PlayerPrefs::Transaction([] {
    engine::PlayerPrefs::SetInt(kLevelFinishedKey, LevelFinished);
    engine::PlayerPrefs::SetInt(kLevelReachedKey, CurrentLevelReached);
    engine::PlayerPrefs::SetInt(kCurrentMoneyKey, CurrentMoney);
  });
}

void State::UpdateWallet() {
  LoadPlayerPreferences();
  State* instance = GetInstance();
  for (engine::GameObject* wallet : engine::FindGameObjectsWithTag(wallet::kTag)) {
    auto* label = wallet->GetComponent<engine::Text>();
    if (!label) continue;
    if (instance)
      instance->StartCoroutine(instance->CountWallet(label));
    else
      label->text = std::to_string(CurrentMoney);
  }
}

// Steps of a tenth of the difference every 0.1 s; a lower balance, or a difference below ten,
// shows at once. The steps stop at the balance rather than pass it.
engine::Routine State::CountWallet(engine::Ref<engine::Text> label) {
  int shown = 0;
  if (!label || !ParseWhole(label->text, shown)) co_return;
  // From 100 to 157 the step is 5: eleven steps reach 155, then min cuts 160 to 157. The 64-bit
  // difference cannot overflow.
  const int step = static_cast<int>((static_cast<std::int64_t>(CurrentMoney) - shown) / 10);
  // The label may be destroyed during the wait, so it is tested again before each write.
  while (label) {
    if (shown >= CurrentMoney || step == 0) {
      label->text = std::to_string(CurrentMoney);
      co_return;
    }
    shown = std::min(shown + step, CurrentMoney);
    label->text = std::to_string(shown);
    co_await engine::WaitForSeconds(0.1);
  }
}

engine::Routine State::DelayedActionCall(std::function<void()> action, double delay) {
  return engine::After(delay, std::move(action));
}

void State::Awake() { engine::Application::targetFrameRate = 30; }

void State::Start() {
  instance_ = this;
  // A scene opens with the balance as it is: only later changes count up.
  LoadPlayerPreferences();
  for (engine::GameObject* wallet : engine::FindGameObjectsWithTag(wallet::kTag))
    if (auto* label = wallet->GetComponent<engine::Text>()) label->text = std::to_string(CurrentMoney);
  AllGameCards = allCards;
}

void State::OnDestroy() { SavePlayerPreferences(); }

void State::OnApplicationPause(bool paused) {
  // Leaves saving and reloading on pause to the most recently started State.
  if (GetInstance() != this) return;
  if (paused)
    SavePlayerPreferences();
  else
    LoadPlayerPreferences();
}

}  // namespace lumvero
