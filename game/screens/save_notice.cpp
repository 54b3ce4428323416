#include "game/screens/save_notice.h"

#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

bool SaveNotice::told = false;

void SaveNotice::Start() {
  if (told) return;
  const auto state = engine::PlayerPrefs::state();
  if (state == engine::PlayerPrefs::StoreState::Kept) return;
  told = true;
  engine::Debug::LogWarning("the player is told about the saved game: " + engine::PlayerPrefs::stateDetail());
  Alert* page = state == engine::PlayerPrefs::StoreState::NotKept ? notKeptPage.get() : recoveredPage.get();
  if (page) page->Show();
}

void SaveNotice::OnClickPlayWithoutSaving() {
  if (notKeptPage) notKeptPage->Close();
}

void SaveNotice::OnClickQuit() {
  engine::Debug::Log("quit at the save notice");
  engine::Application::Quit();
}

}  // namespace lumvero
