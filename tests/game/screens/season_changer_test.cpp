#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/advertise.h"
#include "game/ads/banner_viewer.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "game/screens/choose_mission_season_changer.h"
#include "game/screens/game_season_changer.h"
#include "game/screens/main_menu_season_changer.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localize.h"
#include "tests/game/screens/screens_fixture.h"

namespace lumvero::testing {
namespace {

// The last two are subclasses, there to show that a card counts as its base kind.
enum class Kind { Plain, BlankWord, Equivalent, Extended, MultiLang, DerivedBlankWord, DerivedEquivalent };

// Adds nothing to its base, so a check for the exact type would miss it where a check for the base
// finds it.
struct DerivedBlankWord : GameCardBlankWord {};
struct DerivedEquivalent : GameCardEquivalent {};

// Clips are named music_0, music_1 and so on, so the name in an expectation is also the index in
// the list.
std::vector<engine::ClipRef> MusicClips(int count) {
  std::vector<engine::ClipRef> clips;
  for (int i = 0; i < count; ++i) clips.push_back(ScreensFixture::Clip("music_" + std::to_string(i)));
  return clips;
}

class SeasonTest : public ScreensFixture {
 protected:
  // Makes a new card on every call. The fixture owns it on the heap until the test object is
  // destroyed, so the reference stays valid while more cards are added.
  GameCard& CardOf(Kind kind, int level) {
    switch (kind) {
      case Kind::Plain: return AddCard<GameCard>(level);
      case Kind::BlankWord: return AddCard<GameCardBlankWord>(level);
      case Kind::Equivalent: return AddCard<GameCardEquivalent>(level);
      case Kind::Extended: return AddCard<ExtendedGameCard>(level);
      case Kind::MultiLang: return AddCard<MultiLangGameCard>(level);
      case Kind::DerivedBlankWord: return AddCard<DerivedBlankWord>(level);
      case Kind::DerivedEquivalent: return AddCard<DerivedEquivalent>(level);
    }
    // Reached only for a value outside the enumerators; without it such a call would run off the
    // end of a function that must return a reference.
    return AddCard<GameCard>(level);
  }
  // Gives an empty string both when no clip is set and when the source is stopped, so a clip name
  // in an expectation also proves that it is playing.
  static std::string Playing() {
    auto clip = MusicSource().clip;
    return clip && MusicSource().isPlaying() ? clip->name : "";
  }
};

// ---- the play scene's variant table ----

struct VariantCase {
  int level;
  Kind kind;
  int variant;
};

class VariantTest : public SeasonTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, ChoosesThePageVariantByLevelAndCardKind) {
  const VariantCase& c = GetParam();
  EXPECT_EQ(GameSeasonChanger::VariantIndex(c.level, CardOf(c.kind, c.level)), c.variant);
}

// Levels up to 100 give 0 and up to 200 give 1, whatever the kind. From 201 to 400 a blank-word
// card gives 2 and the other kinds 3. From 401 a blank-word card gives 5, an equivalent card 7 and
// the rest 4. Several rows sit on both sides of a border, such as blank-word cards at 200 and 201.
INSTANTIATE_TEST_SUITE_P(
    Levels, VariantTest,
    ::testing::Values(VariantCase{1, Kind::Plain, 0}, VariantCase{100, Kind::BlankWord, 0},
                      VariantCase{100, Kind::Equivalent, 0}, VariantCase{101, Kind::Plain, 1},
                      VariantCase{200, Kind::BlankWord, 1}, VariantCase{201, Kind::BlankWord, 2},
                      VariantCase{201, Kind::Plain, 3}, VariantCase{250, Kind::Plain, 3},
                      VariantCase{300, Kind::Equivalent, 3}, VariantCase{400, Kind::DerivedBlankWord, 2},
                      VariantCase{400, Kind::Extended, 3}, VariantCase{401, Kind::BlankWord, 5},
                      VariantCase{402, Kind::Equivalent, 7}, VariantCase{401, Kind::Plain, 4},
                      VariantCase{401, Kind::Extended, 4}, VariantCase{401, Kind::MultiLang, 4},
                      VariantCase{650, Kind::DerivedBlankWord, 5}, VariantCase{999, Kind::DerivedEquivalent, 7}));

// The sweep covers both sides of every border in the table. ASSERT ends the test at the first
// wrong level, where EXPECT could report thousands.
TEST_F(SeasonTest, VariantSixIsNeverChosen) {
  for (Kind kind : {Kind::Plain, Kind::BlankWord, Kind::Equivalent, Kind::Extended, Kind::MultiLang})
    for (int level = 1; level <= 1200; ++level) {
      const int k = GameSeasonChanger::VariantIndex(level, CardOf(kind, level));
      ASSERT_NE(k, 6) << "level " << level;
      ASSERT_GE(k, 0);
      ASSERT_LE(k, 7);
    }
}

struct MusicCase {
  int level;
  int clips;
  int index;
};

// The index is (level - 1) / 50 in whole numbers, held at clips - 1. Level 250 gives 249 / 50 = 4
// and level 251 gives 5; with only 3 clips that 5 becomes 2.
TEST(GameSeasonMusic, OneClipEveryFiftyLevelsHeldAtTheLastClip) {
  const MusicCase cases[] = {{1, 10, 0},  {50, 10, 0}, {51, 10, 1}, {100, 10, 1}, {101, 10, 2},
                             {250, 10, 4}, {251, 10, 5}, {251, 3, 2}, {5000, 4, 3}, {1, 1, 0}};
  for (const MusicCase& c : cases)
    EXPECT_EQ(GameSeasonChanger::MusicIndex(c.level, c.clips), c.index) << "level " << c.level << ", " << c.clips
                                                                         << " clips";
}

// ---- the play scene's changer in a scene ----

struct FakeQuestioner : engine::Component {};
// Empty, because the tests only compare which object was handed over.
struct FakeWinPage : engine::Component {};

// Stands for the level controller: takes the questioner by pointer and the win page by reference.
struct FakeController : engine::Component {
  FakeQuestioner* questioner = nullptr;
  FakeWinPage* winPage = nullptr;
  // Recorded in Start, because a check after the frame could not tell whether the pages came
  // before or after the controller began.
  bool hadPagesAtStart = false;
  void SetQuestioner(FakeQuestioner* q) { questioner = q; }
  void SetWinPage(FakeWinPage& w) { winPage = &w; }
  void Start() override { hadPagesAtStart = questioner && winPage; }
};

struct PlaySceneCase {
  int level;
  Kind kind;
  int variant;
  const char* clip;
};

class GameSeasonSceneTest : public SeasonTest, public ::testing::WithParamInterface<PlaySceneCase> {
 protected:
  void Boot(int clipCount) {
    BootScene("Game Scene", [clipCount](engine::Scene&) {
      AddMusicPlayer();
      engine::GameObject& controller = engine::GameObject::Create("Game");
      // Added before the controller, whose Start must already find both pages.
      auto& changer = controller.AddComponent<GameSeasonChanger>();
      controller.AddComponent<FakeController>();
      changer.BindLevelController<FakeController, FakeQuestioner, FakeWinPage>();
      changer.clips = MusicClips(clipCount);
      changer.totalSeasons = 8;
      // One of each for every variant from 0 to 7, so the list index is also the number in the
      // object's name.
      for (int k = 0; k < 8; ++k) {
        engine::GameObject& q = engine::GameObject::Create("Question " + std::to_string(k));
        q.AddComponent<FakeQuestioner>();
        changer.questionPages.emplace_back(&q);
        engine::GameObject& w = engine::GameObject::Create("Win " + std::to_string(k));
        w.AddComponent<FakeWinPage>();
        changer.winPages.emplace_back(&w);
        changer.seasonUi.emplace_back(&engine::GameObject::Create("Season UI " + std::to_string(k)));
      }
    });
    Step();
  }
  bool Shown(const std::string& name) { return Find(name).activeSelf(); }
};

TEST_P(GameSeasonSceneTest, ShowsTheVariantsPagesAndHandsThemToTheController) {
  const PlaySceneCase& c = GetParam();
  // Must come before Boot, as the variant depends on this card. The fixture's TearDown clears the
  // pointer before the cards themselves are destroyed.
  State::set_ActiveGameCard(&CardOf(c.kind, c.level));
  Boot(6);
  // Checks the seven hidden entries as well as the shown one, so a changer that only switched its
  // own pages on would fail.
  for (int k = 0; k < 8; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(Shown("Question " + n), k == c.variant) << n;
    EXPECT_EQ(Shown("Win " + n), k == c.variant) << n;
    EXPECT_EQ(Shown("Season UI " + n), k == c.variant) << n;
  }
  auto& controller = *Find("Game").GetComponent<FakeController>();
  EXPECT_EQ(controller.questioner, Find("Question " + std::to_string(c.variant)).GetComponent<FakeQuestioner>());
  EXPECT_EQ(controller.winPage, Find("Win " + std::to_string(c.variant)).GetComponent<FakeWinPage>());
  EXPECT_TRUE(controller.hadPagesAtStart) << "the changer starts before the controller";
  EXPECT_EQ(Find("Game").GetComponent<GameSeasonChanger>()->GetQuestioner<FakeQuestioner>(c.variant),
            controller.questioner);
  // The logged season counts whole hundreds and is not held at a last value: level 402 logs 4 and
  // level 950 logs 9.
  EXPECT_TRUE(log.Contains("season is " + std::to_string((c.level - 1) / 100)));
  EXPECT_EQ(Playing(), c.clip);
}

// With six clips, level 201 gives 200 / 50 = 4, while level 402 gives 8 and is held at 5.
INSTANTIATE_TEST_SUITE_P(Levels, GameSeasonSceneTest,
                         ::testing::Values(PlaySceneCase{1, Kind::Plain, 0, "music_0"},
                                           PlaySceneCase{50, Kind::Plain, 0, "music_0"},
                                           PlaySceneCase{51, Kind::Plain, 0, "music_1"},
                                           PlaySceneCase{101, Kind::Plain, 1, "music_2"},
                                           PlaySceneCase{201, Kind::BlankWord, 2, "music_4"},
                                           PlaySceneCase{250, Kind::Plain, 3, "music_4"},
                                           PlaySceneCase{402, Kind::Equivalent, 7, "music_5"},
                                           // past the last clip the music stays on the last one
                                           PlaySceneCase{950, Kind::BlankWord, 5, "music_5"}));

TEST_F(SeasonTest, ThePlaySceneWithTooFewPagesLogsInsteadOfFailing) {
  // This card asks for variant 7, while each list below holds a single page.
  State::set_ActiveGameCard(&CardOf(Kind::Equivalent, 402));
  BootScene("Game Scene", [](engine::Scene&) {
    AddMusicPlayer();
    engine::GameObject& controller = engine::GameObject::Create("Game");
    auto& changer = controller.AddComponent<GameSeasonChanger>();
    changer.totalSeasons = 8;  // more than the lists hold
    changer.questionPages.emplace_back(&engine::GameObject::Create("Question 0"));
    changer.winPages.emplace_back(&engine::GameObject::Create("Win 0"));
  });
  Step();
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "no pages for variant 7"));
  // The first page does not step in for the missing one; it ends up hidden.
  EXPECT_FALSE(Find("Question 0").activeSelf());
}

// ---- the music hand-over ----

TEST_F(SeasonTest, PlayClipKeepsTheMusicPlayingWhenTheClipIsTheSame) {
  BootScene("Choose Mission", [](engine::Scene&) {
    AddMusicPlayer();
    engine::GameObject::Create("Changer").AddComponent<SeasonChanger>().clips = MusicClips(2);
  });
  Step();
  auto& changer = *Find("Changer").GetComponent<SeasonChanger>();
  changer.PlayClip(0);
  // Two seconds of play make a restart visible, since it would bring the time back to about 0.
  StepSeconds(2);
  changer.PlayClip(0);
  EXPECT_NEAR(MusicSource().time(), 2.0, 0.05) << "not restarted";
  // A new object with the same name and length: comparing addresses would take it for another clip
  // and restart the music.
  changer.clips[0] = Clip("music_0");  // the same asset made again by the next scene
  changer.PlayClip(0);
  EXPECT_NEAR(MusicSource().time(), 2.0, 0.05);
  changer.PlayClip(1);
  EXPECT_EQ(Playing(), "music_1");
  EXPECT_NEAR(MusicSource().time(), 0.0, 0.05);
  // With two clips, 2 is the first index outside the list. The clip already running must go on.
  changer.PlayClip(2);
  EXPECT_EQ(Playing(), "music_1") << "an index past the clips plays nothing";
}

// ---- the level map's changer ----

struct MapSeasonCase {
  int levelReached;
  int season;
  const char* clip;
};

class MapSeasonTest : public SeasonTest, public ::testing::WithParamInterface<MapSeasonCase> {
 protected:
  void Boot() {
    BootScene("Choose Mission", [](engine::Scene&) {
      AddMusicPlayer();
      auto& changer = engine::GameObject::Create("Level Map").AddComponent<ChooseMissionSeasonChanger>();
      changer.clips = MusicClips(4);
      // Smaller than the list of four, so the music is held at music_2 and music_3 is never
      // played, while the season can still reach 3.
      changer.clipsCount = 3;
      for (int i = 0; i < 4; ++i) {
        changer.characters.emplace_back(&engine::GameObject::Create("Character " + std::to_string(i)));
        changer.backgrounds.emplace_back(&engine::GameObject::Create("Background " + std::to_string(i)));
      }
      engine::GameObject& name = engine::GameObject::Create("Character Name");
      changer.characterName = &name.AddComponent<engine::Text>();
      name.AddComponent<l10n::Localize>().term = "character_1";
    });
    Step();
  }
  ChooseMissionSeasonChanger& Changer() { return *Find("Level Map").GetComponent<ChooseMissionSeasonChanger>(); }
  // Terms count from 1 and seasons from 0, so season 3 goes with "character_4".
  void ExpectSeasonShown(int season) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Find("Character " + std::to_string(i)).activeSelf(), i == season) << i;
      EXPECT_EQ(Find("Background " + std::to_string(i)).activeSelf(), i == season) << i;
    }
    EXPECT_EQ(Find("Character Name").GetComponent<l10n::Localize>()->term, "character_" + std::to_string(season + 1));
  }
};

TEST_P(MapSeasonTest, ShowsTheSeasonOfTheLevelReachedAndItsMusic) {
  State::CurrentLevelReached = GetParam().levelReached;
  Boot();
  EXPECT_EQ(Changer().season, GetParam().season);
  ExpectSeasonShown(GetParam().season);
  EXPECT_EQ(Playing(), GetParam().clip);
}

// The season is (level - 1) / 100 held at 3, and the clip (level - 1) / 50 held at 2. Level 301
// gives season 3 and clip 6, which becomes 2; level 1000 gives season 9, which becomes 3.
INSTANTIATE_TEST_SUITE_P(Progress, MapSeasonTest,
                         ::testing::Values(MapSeasonCase{1, 0, "music_0"}, MapSeasonCase{51, 0, "music_1"},
                                           MapSeasonCase{101, 1, "music_2"}, MapSeasonCase{301, 3, "music_2"},
                                           // beyond the last season: the last character and usable clip
                                           MapSeasonCase{1000, 3, "music_2"}));

TEST_F(MapSeasonTest, TurningToPageTenSwitchesTheSeasonAndWithinTheFirstTenNothing) {
  // A plain TEST_F has no parameter of its own, so the level is set here instead of read through
  // GetParam.
  State::CurrentLevelReached = 1;
  Boot();
  // Pages 0 to 9 all belong to season 0, and page 10 is the first of season 1.
  for (int page = 0; page <= 9; ++page) Changer().OnSeasonChange(page);
  EXPECT_EQ(Changer().season, 0);
  ExpectSeasonShown(0);
  Changer().OnSeasonChange(10);
  EXPECT_EQ(Changer().season, 1);
  ExpectSeasonShown(1);
  // The switch has to work backwards too, across the same border.
  Changer().OnSeasonChange(9);
  ExpectSeasonShown(0);
  EXPECT_EQ(Playing(), "music_0") << "the music follows the progress, not the page";
}

// ---- the main menu's changer ----

struct MenuSeasonCase {
  int storedLevelReached;  // 0: nothing stored
  int decoration;
  const char* clip;
};

class MenuSeasonTest : public SeasonTest, public ::testing::WithParamInterface<MenuSeasonCase> {};

TEST_P(MenuSeasonTest, ShowsTheDecorationAndBannerOfTheStoredLevel) {
  const MenuSeasonCase& c = GetParam();
  // For 0 no key is written, which covers a first start: the level then counts as 1.
  if (c.storedLevelReached > 0) engine::PlayerPrefs::SetInt("LevelReached", c.storedLevelReached);
  BootScene("Main Menu", [](engine::Scene&) {
    AddMusicPlayer();
    auto& advertise = engine::GameObject::Create("Advertise").AddComponent<Advertise>();
    auto& changer = engine::GameObject::Create("Menu Season").AddComponent<MainMenuSeasonChanger>();
    changer.advertise = &advertise;
    changer.clips = MusicClips(4);
    // The list holds four clips but only two are usable, so music_1 is the last one heard.
    changer.clipsCount = 2;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& ui = engine::GameObject::Create("Menu UI " + std::to_string(i));
      changer.uis.emplace_back(&ui);
      // All three banners share one name, so the check below tells them apart by comparing with
      // the entry in changer.banners.
      changer.banners.emplace_back(&engine::GameObject::Create("Icon Banner", &ui).AddComponent<BannerViewer>());
    }
  });
  Step();
  auto& changer = *Find("Menu Season").GetComponent<MainMenuSeasonChanger>();
  EXPECT_EQ(changer.x, c.storedLevelReached > 0 ? c.storedLevelReached : 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Find("Menu UI " + std::to_string(i)).activeSelf(), i == c.decoration) << i;
  EXPECT_EQ(Find("Advertise").GetComponent<Advertise>()->iconBanner, changer.banners[c.decoration]);
  EXPECT_EQ(Playing(), c.clip);
}

// The decoration is (level - 1) / 100 held at 2, and the clip (level - 1) / 50 held at 1. Level
// 150 gives decoration 1 and clip 2, which becomes 1; level 900 gives decoration 8, which becomes
// 2.
INSTANTIATE_TEST_SUITE_P(Progress, MenuSeasonTest,
                         ::testing::Values(MenuSeasonCase{0, 0, "music_0"}, MenuSeasonCase{50, 0, "music_0"},
                                           MenuSeasonCase{51, 0, "music_1"}, MenuSeasonCase{150, 1, "music_1"},
                                           MenuSeasonCase{900, 2, "music_1"}));

}  // namespace
}  // namespace lumvero::testing
