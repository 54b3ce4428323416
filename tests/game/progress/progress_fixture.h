#pragma once
// ProgressFixture: a scene fixture with a fresh preference store and the run-wide progress of
// State cleared, as at the start of the app.
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_card.h"
#include "game/progress/state.h"
#include "game/progress/wallet.h"
#include "sdk/engine/application.h"
#include "sdk/engine/ui.h"
#include "tests/support/scene_fixture.h"

namespace lumvero::testing {

class ProgressFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    State::set_ActiveGameCard(nullptr);
    State::AllGameCards.clear();
    State::LevelFinished = State::CurrentLevelReached = State::CurrentMoney = 0;
  }

  // Cards for levels 1 .. count, owned by the test.
  std::vector<GameCard*> MakeCards(int count) {
    std::vector<GameCard*> out;
    for (int level = 1; level <= count; ++level) {
      auto card = std::make_unique<GameCard>();
      card->level = level;
      out.push_back(card.get());
      cards_.push_back(std::move(card));
    }
    return out;
  }

  // A wallet label tagged "Wallet" showing `text`.
  static engine::Text& WalletLabel(const std::string& name, const std::string& text) {
    auto& object = engine::GameObject::Create(name);
    object.set_tag(wallet::kTag);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    return label;
  }

  std::vector<std::unique_ptr<GameCard>> cards_;
};

}  // namespace lumvero::testing
