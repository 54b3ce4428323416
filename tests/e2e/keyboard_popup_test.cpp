// The keyboard in the play scene as the program routes it: letters press the keypad, and never
// the keypad behind an open popup.
#include <string>

#include "app/keyboard.h"
#include "game/content/card_loader.h"
#include "game/content/utf16.h"
#include "game/screens/alert.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/key_letter.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

// How many answer slots show a letter.
int FilledSlots() {
  int filled = 0;
  for (auto* slot : engine::FindObjectsOfType<engine::LetterSlot>()) filled += slot->filled ? 1 : 0;
  return filled;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Engine::Get().Step(1.0 / 30);
}

TEST(KeyboardInThePlayScene, LettersGoToTheOpenPopupNotToTheKeypadBehindIt) {
  lumvero::CardSet cards = lumvero::LoadCardFolder(fs::path(engine::Application::assetsFolder()) / "cards");
  ASSERT_FALSE(cards.cards.empty());
  const std::string first = lumvero::ToUtf8(cards.cards.front()->GetAnswer().front());

  TempFolder folder;
  SceneProbe probe(folder / "data");
  ASSERT_TRUE(probe.Boot("Game Scene", 60));
  lumvero::Alert* help = nullptr;
  for (auto* alert : engine::FindObjectsOfType<lumvero::Alert>())
    if (alert->gameObject().name() == "HelpWindow") help = alert;
  ASSERT_NE(help, nullptr);

  help->Show();
  Frames(30);
  EXPECT_EQ(app::PressKeypadLetters(first), 0) << "the help window covers the keypad";
  EXPECT_EQ(FilledSlots(), 0);

  help->Close();
  Frames(30);
  EXPECT_EQ(app::PressKeypadLetters(first), 1) << "closed, it lets the keys through again";
  Frames(2);
  EXPECT_EQ(FilledSlots(), 1);
}

}  // namespace
