// A new player's first level played through the program: from the main menu to the map and the
// first level by taps on named objects, the answer typed on the keyboard, the win page, and the
// progress and the prize in the saves afterwards. The answer is read from the cards at test time.
#include <string>

#include "game/content/card_loader.h"
#include "game/content/utf16.h"
#include "scenes/game_scene.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

// Reads a data folder's saved preferences as the game does.
class SavedPrefs {
 public:
  explicit SavedPrefs(const fs::path& dataFolder) { engine::Application::SetDataFolder(dataFolder.string()); }
  ~SavedPrefs() { engine::PlayerPrefs::Close(); }
  SavedPrefs(const SavedPrefs&) = delete;
  SavedPrefs& operator=(const SavedPrefs&) = delete;
  bool Has(const std::string& key) const { return engine::PlayerPrefs::HasKey(key); }
  int Int(const std::string& key) const { return engine::PlayerPrefs::GetInt(key, -1); }
};

// The share of pixels that differ clearly between two pictures of the same size.
double ChangedShare(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.empty()) return 0;
  std::size_t changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      Uint32 p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
      if (d >= 48) ++changed;
    }
  return static_cast<double>(changed) / (static_cast<double>(a.width) * a.height);
}

// Taps from the main menu to the first level: the fades of both scene changes are over after 75 frames.
const std::string kToTheFirstLevel = "tap PlayButton; wait 75; tap Level_1; wait 75";

TEST(PlayThroughTest, TheFirstLevelWonWithTheKeyboardIsSaved) {
  lumvero::CardSet cards = lumvero::LoadCardFolder(fs::path(engine::Application::assetsFolder()) / "cards");
  ASSERT_FALSE(cards.cards.empty()) << "no cards in " << engine::Application::assetsFolder();
  const lumvero::GameCard& first = *cards.cards.front();
  ASSERT_EQ(first.GetLevel(), 1);
  // Letter by letter, as a player types: "type چ; wait 3; type ا; wait 3; ...".
  std::string answer, typing;
  for (char16_t letter : first.GetAnswer())
    if (letter != u' ') {
      answer += lumvero::ToUtf8(letter);
      typing += "; type " + lumvero::ToUtf8(letter) + "; wait 3";
    }
  ASSERT_FALSE(answer.empty());

  TempFolder folder;
  const fs::path data = folder / "data";
  fs::create_directories(data);

  // A first visit to the level, left without an answer: the saves hold the start.
  const fs::path before = folder / "before.png";
  ProgramRun visit = RunLumvero(LUMVERO_PROGRAM, data,
                                {"--offline", "--screenshot", before.string(), "--script", kToTheFirstLevel});
  ASSERT_EQ(visit.exitCode, 0) << visit.output;
  ASSERT_TRUE(fs::exists(data / "prefs.db")) << visit.output;
  int startMoney = 0;
  {
    SavedPrefs saved(data);
    EXPECT_EQ(saved.Int("LevelFinished"), 0);
    ASSERT_TRUE(saved.Has("CurrentMoney")) << visit.output;
    startMoney = saved.Int("CurrentMoney");
  }

  // The player comes back, goes to the level again and types the answer.
  const fs::path won = folder / "won.png";
  ProgramRun play = RunLumvero(LUMVERO_PROGRAM, data,
                               {"--offline", "--screenshot", won.string(), "--script",
                                kToTheFirstLevel + typing + "; wait 150"});
  ASSERT_EQ(play.exitCode, 0) << play.output;
  EXPECT_TRUE(play.Says("win new level")) << "typed " << answer << "\n" << play.output;

  // The win page covers the play area.
  Picture playing = Picture::Load(before), winning = Picture::Load(won);
  ASSERT_FALSE(playing.empty());
  ASSERT_FALSE(winning.empty());
  EXPECT_GT(ChangedShare(playing, winning), 0.5);

  SavedPrefs saved(data);
  EXPECT_GE(saved.Int("LevelFinished"), 1);
  EXPECT_EQ(saved.Int("LevelReached"), 2);
  EXPECT_EQ(saved.Int("CurrentMoney"), startMoney + lumvero::scenes::GameSceneValues{}.coinPerWin);
}

}  // namespace
