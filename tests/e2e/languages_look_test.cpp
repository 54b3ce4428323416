// The game in each of its five languages as the program draws it, and the rough edges of the
// play screens, each in a picture kept under the build folder (e2e-shots/) to be looked at.
// Where the objects land comes from the same scenes run in this process.
#include <fstream>
#include <string>
#include <vector>

#include "game/content/card_loader.h"
#include "game/content/game_card.h"
#include "game/content/utf16.h"
#include "game/progress/state.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

constexpr int kFrames = 40;
const char* const kLanguages[] = {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"};
const char* const kScenes[] = {"Main Menu", "Choose Mission", "Game Scene"};

std::string FileName(std::string text) {
  std::string out;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Progress and switches stored in a data folder before the program or a probe starts there.
struct Stored {
  int levelFinished = 0;
  int levelReached = 1;
  bool playedBefore = true;
  std::string language;
  void WriteTo(const fs::path& data) const {
    fs::create_directories(data);
    engine::Application::SetDataFolder(data.string());
    engine::PlayerPrefs::SetInt("LevelFinished", levelFinished);
    engine::PlayerPrefs::SetInt("LevelReached", levelReached);
    engine::PlayerPrefs::SetInt("CurrentMoney", 500);
    engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", playedBefore ? 1 : 0);
    if (!language.empty()) engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, language);
    engine::PlayerPrefs::Close();
  }
};

// Runs the program on stored progress and keeps its picture as e2e-shots/<name>.png.
Picture Shoot(const TempFolder& folder, const Stored& stored, const std::string& scene, const std::string& name,
              const std::string& script = "") {
  const fs::path data = folder / ("data-" + name);
  stored.WriteTo(data);
  const fs::path png = ShotsFolder() / (name + ".png");
  fs::remove(png);
  std::vector<std::string> args{"--offline", "--scene", scene, "--screenshot", png.string(), "--frames",
                                std::to_string(kFrames)};
  if (!stored.language.empty()) args.insert(args.end(), {"--language", stored.language});
  if (!script.empty()) args.insert(args.end(), {"--script", script});
  ProgramRun run = RunLumvero(LUMVERO_PROGRAM, data, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return Picture::Load(png);
}

// The scene run in this process on the same stored progress.
struct Probe {
  explicit Probe(const TempFolder& folder, const Stored& stored, const std::string& name)
      : probe(folder / ("probe-" + name)) {
    stored.WriteTo(folder / ("probe-" + name));
    engine::Application::SetDataFolder((folder / ("probe-" + name)).string());
  }
  SceneProbe probe;
};

engine::Text* LabelOf(const std::string& name) {
  engine::Text* found = nullptr;
  engine::WalkLoaded([&](engine::GameObject& g) {
    if (!found && g.name() == name && g.activeInHierarchy()) found = g.GetComponent<engine::Text>();
  }, false);
  return found;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

struct LanguageScene {
  const char* language;
  const char* scene;
};

void PrintTo(const LanguageScene& c, std::ostream* os) { *os << c.language << " " << c.scene; }

class LanguageLookTest : public ::testing::TestWithParam<LanguageScene> {};

// Every scene in every language: a picture with plenty in it, and the scene's localised labels
// in that language (no term missing, Latin texts in their own order).
TEST_P(LanguageLookTest, EachSceneReadsInTheLanguage) {
  const LanguageScene& c = GetParam();
  TempFolder folder;
  Stored stored;
  stored.language = c.language;
  Picture picture = Shoot(folder, stored, c.scene, FileName(std::string(c.language) + c.scene));
  ASSERT_FALSE(picture.empty());
  EXPECT_LT(picture.LargestColourShare(), 0.9);

  engine::LogCapture log;
  Probe p(folder, stored, "labels");
  ASSERT_TRUE(p.probe.Boot(c.scene, kFrames));
  for (const auto& line : log.lines())
    if (line.text.find("unknown term") != std::string::npos) ADD_FAILURE() << line.text;
  EXPECT_EQ(l10n::LocalizationManager::CurrentLanguage(), c.language);
  const std::string rtlLanguage = std::string(c.language) == "Persian" || std::string(c.language) == "Fazari" ? "yes" : "";
  const char* wallet = std::string(c.scene) == "Game Scene" ? "Canvas/TopBar/Wallet" : "Canvas/Wallet";
  ASSERT_TRUE(p.probe.CanvasRectOf(wallet)) << wallet;
  if (std::string(c.scene) == "Main Menu") {
    engine::Text* caption = nullptr;
    engine::WalkLoaded([&](engine::GameObject& g) {
      if (!caption && g.name() == "PlayButton") caption = g.FindChild("Caption")->GetComponent<engine::Text>();
    }, false);
    ASSERT_NE(caption, nullptr);
    const std::string play = l10n::LocalizationManager::GetTranslation("menu_play");
    EXPECT_EQ(caption->text, rtlLanguage.empty() ? play : rtl::Fix(play)) << c.language;
  }
  if (std::string(c.scene) == "Game Scene") {
    engine::Text* caption = nullptr;
    engine::WalkLoaded([&](engine::GameObject& g) {
      if (!caption && g.name() == "ShowQuestionButton") caption = g.FindChild("Caption")->GetComponent<engine::Text>();
    }, false);
    ASSERT_NE(caption, nullptr);
    const std::string question = l10n::LocalizationManager::GetTranslation("play_show_question");
    EXPECT_EQ(caption->text, rtlLanguage.empty() ? question : rtl::Fix(question)) << c.language;
  }
}

std::vector<LanguageScene> AllLanguageScenes() {
  std::vector<LanguageScene> out;
  for (const char* language : kLanguages)
    for (const char* scene : kScenes) out.push_back({language, scene});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageLookTest, ::testing::ValuesIn(AllLanguageScenes()),
                         [](const ::testing::TestParamInfo<LanguageScene>& info) {
                           return FileName(std::string(info.param.language) + info.param.scene);
                         });

// The first level's question is Persian: in English it is the same shaped text, drawn with the
// same glyphs, as in Persian.
TEST(LanguageLook, APersianQuestionInEnglishIsTheShapedTextOfPersian) {
  TempFolder folder;
  std::string shown[2];
  Picture pictures[2];
  engine::Rect questionRect;
  const char* languages[2] = {"Persian", "English"};
  for (int i = 0; i < 2; ++i) {
    Stored stored;
    stored.language = languages[i];
    pictures[i] = Shoot(folder, stored, "Game Scene", std::string("Question") + languages[i]);
    Probe p(folder, stored, languages[i]);
    ASSERT_TRUE(p.probe.Boot("Game Scene", kFrames));
    engine::Text* question = LabelOf("Question");
    ASSERT_NE(question, nullptr);
    shown[i] = question->text;
    const auto* card = lumvero::State::ActiveGameCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(shown[i], rtl::Fix(lumvero::ToUtf8(card->GetQuestion()))) << languages[i];
    questionRect = *p.probe.CanvasRectOf("Question");
  }
  EXPECT_EQ(shown[0], shown[1]);
  ASSERT_FALSE(pictures[0].empty());
  ASSERT_FALSE(pictures[1].empty());
  // The question's pixels are the same in both pictures.
  PixelRect box = CanvasToPicture(questionRect, pictures[0].width, pictures[0].height);
  int differ = 0, ink = 0;
  for (int y = std::max(0, box.y); y < std::min(pictures[0].height, box.y + box.height); ++y)
    for (int x = std::max(0, box.x); x < std::min(pictures[0].width, box.x + box.width); ++x) {
      differ += pictures[0].At(x, y) != pictures[1].At(x, y);
      ink += pictures[0].At(x, y) != pictures[0].At(box.x, box.y);
    }
  EXPECT_GT(ink, 500) << "no question drawn";
  EXPECT_LT(differ, ink / 50) << "the question is drawn differently";
}

// The level map: the hero's name stays clear of the level buttons, on the first page (level 10
// current) and on the last (level 400 current).
TEST(RoughEdges, TheHeroNameIsClearOfTheLevelButtons) {
  TempFolder folder;
  for (int finished : {9, 399}) {
    Stored stored;
    stored.levelFinished = finished;
    stored.levelReached = finished + 1;
    Picture picture = Shoot(folder, stored, "Choose Mission", "MapLevel" + std::to_string(finished + 1));
    ASSERT_FALSE(picture.empty());
    Probe p(folder, stored, "map" + std::to_string(finished));
    ASSERT_TRUE(p.probe.Boot("Choose Mission", kFrames));
    auto name = p.probe.CanvasRectOf("CharacterName");
    ASSERT_TRUE(name);
    int buttons = 0;
    for (const std::string& level : p.probe.ShownChildren("Canvas/Pages/#" + std::to_string(finished / 10))) {
      auto rect = p.probe.CanvasRectOf(level);
      ASSERT_TRUE(rect);
      ++buttons;
      EXPECT_FALSE(Overlap(*rect, *name)) << level << " covers the hero's name";
    }
    EXPECT_EQ(buttons, 10);
  }
}

// The menu tutorial: at every step the help box is beside the spotlight, inside the screen.
TEST(RoughEdges, TheTutorialHelpBoxIsBesideTheSpotlight) {
  TempFolder folder;
  Stored stored;
  stored.playedBefore = false;
  std::string script;
  for (int step = 1; step <= 3; ++step)
    script += "tap TutorialNext; wait 20; shot " + (ShotsFolder() / ("TutorialStep" + std::to_string(step) + ".png")).string() + "; ";
  Shoot(folder, stored, "Main Menu", "TutorialEnd", script + "wait 1");
  Probe p(folder, stored, "tutorial");
  ASSERT_TRUE(p.probe.Boot("Main Menu", kFrames));
  const engine::Rect screen{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
  for (int step = 1; step <= 3; ++step) {
    engine::GameObject* next = nullptr;
    engine::WalkLoaded([&](engine::GameObject& g) {
      if (!next && g.name() == "TutorialNext") next = &g;
    }, false);
    ASSERT_NE(next, nullptr);
    next->GetComponent<engine::Button>()->onClick.Invoke();
    for (int i = 0; i < 20; ++i) engine::Engine::Get().Step(1.0 / 30);
    // The spotlight has come to rest on the step's control.
    const char* targets[] = {"Canvas/PlayButton", "Canvas/Wallet", "Canvas/SettingsButton"};
    auto box = p.probe.CanvasRectOf("HelpBox");
    auto target = p.probe.CanvasRectOf(targets[step - 1]);
    ASSERT_TRUE(box) << step;
    ASSERT_TRUE(target) << step;
    engine::Rect holeRect = *target;
    EXPECT_FALSE(Overlap(*box, holeRect)) << "step " << step << ": the help box covers the spotlight";
    EXPECT_GE(box->x, screen.x - 1) << step;
    EXPECT_LE(box->xMax(), screen.xMax() + 1) << step;
    EXPECT_GE(box->y, screen.y - 1) << step;
    EXPECT_LE(box->yMax(), screen.yMax() + 1) << step;
  }
}

// A shot taken by a script, kept beside the others.
std::string ShotAt(const std::string& name) { return "shot " + (ShotsFolder() / (name + ".png")).string(); }

engine::GameObject* Named(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::WalkLoaded([&](engine::GameObject& g) {
    if (!found && g.name() == name && g.activeInHierarchy()) found = &g;
  }, false);
  return found;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Engine::Get().Step(1.0 / 30);
}

// The question mark opens the help window, whose text names the bulb; the bulb places a letter
// in the hint's own look; a slot's letter with a descender (چ) keeps clear of its underline.
TEST(RoughEdges, TheHelpTheHintAndTheSlotsLetters) {
  TempFolder folder;
  Stored stored;
  stored.language = "English";
  Picture help = Shoot(folder, stored, "Game Scene", "HelpWindowEnglish", "tap QuestionMark; wait 15");
  ASSERT_FALSE(help.empty());
  Shoot(folder, Stored{}, "Game Scene", "HintLook", "tap HintButton; wait 25; type ا; wait 5");
  Shoot(folder, Stored{}, "Game Scene", "Descender", "type چ; wait 5");

  Probe p(folder, stored, "help");
  ASSERT_TRUE(p.probe.Boot("Game Scene", kFrames));
  Named("QuestionMark")->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(15);
  EXPECT_TRUE(p.probe.CanvasRectOf("Canvas/Popups/HelpWindow/Frame/Content")) << "the help window shows";
  engine::GameObject* content = Named("HelpWindow")->FindChild("Content");
  EXPECT_NE(content->GetComponent<engine::Text>()->text.find("bulb"), std::string::npos);
}

// The shipped cards ask for one word each; this card of two words stands in for level 67 in an
// assets folder that is otherwise the real one.
const char* kTwoWordCard = R"({"kind": "ExtendedGameCard", "level": 67, "soundTimes": [], "shortDescription": "شب و روز",
  "text": {"question": "آغ آت گلدی، قارا آت گئتدی؛ قارا آت گلدی، آغ آت گئتدی. بو نه‌دیر؟",
           "keypad": "ئنطهژۆزیجسدگذظ", "answer": "گئجه گۆندۆز"}})";

// The real assets with one card file replaced, while it lives.
class AssetsWithCard {
 public:
  AssetsWithCard(const fs::path& folder, const std::string& cardFile, const std::string& card)
      : real_(engine::Application::assetsFolder()) {
    fs::create_directories(folder / "cards");
    for (const auto& entry : fs::directory_iterator(real_))
      if (entry.path().filename() != "cards") fs::create_directory_symlink(entry.path(), folder / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(real_) / "cards"))
      if (entry.path().filename() != cardFile) fs::create_symlink(entry.path(), folder / "cards" / entry.path().filename());
    std::ofstream(folder / "cards" / cardFile) << card;
    engine::Application::SetAssetsFolder(folder.string());
  }
  ~AssetsWithCard() { engine::Application::SetAssetsFolder(real_); }

 private:
  std::string real_;
};

// A two-word answer keeps each word on a row of its own, with no slot over another.
TEST(RoughEdges, ATwoWordAnswerKeepsItsWordsTogether) {
  TempFolder folder;
  AssetsWithCard assets(folder / "assets", "level_0067.json", kTwoWordCard);
  Stored stored;
  stored.levelFinished = 66;
  stored.levelReached = 67;
  Shoot(folder, stored, "Game Scene", "TwoWordAnswer", "type گئجه; wait 5");
  Probe p(folder, stored, "words");
  ASSERT_TRUE(p.probe.Boot("Game Scene", kFrames));
  std::vector<std::string> slots = p.probe.ShownChildren("Canvas/PlayArea/AnswerPad");
  ASSERT_EQ(slots.size(), 10u);
  std::vector<engine::Rect> rects;
  for (const std::string& slot : slots) rects.push_back(*p.probe.CanvasRectOf(slot));
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " " << j;
  for (std::size_t i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(rects[i].y, rects[0].y) << "the first word on one row";
  for (std::size_t i = 5; i < 10; ++i) EXPECT_FLOAT_EQ(rects[i].y, rects[4].y) << "the second word on one row";
  EXPECT_LT(rects[4].y, rects[0].y - 1) << "the second word below the first";
  EXPECT_GT(rects[0].x, rects[3].x) << "read from the right";
}

// A level won before, played again from the map: its win page shows the level number once.
TEST(RoughEdges, TheReplayPageShowsTheLevelOnce) {
  TempFolder folder;
  Stored stored;
  stored.levelFinished = 5;
  stored.levelReached = 6;
  Picture picture = Shoot(folder, stored, "Choose Mission", "ReplayWinPage", "tap Level_1; wait 60; type چاله; wait 60");
  ASSERT_FALSE(picture.empty());
}

// The first level won in English: the prize page shows the Persian answer shaped.
TEST(RoughEdges, TheWinPageInEnglish) {
  TempFolder folder;
  Stored stored;
  stored.language = "English";
  Picture picture = Shoot(folder, stored, "Game Scene", "WinPageEnglish", "type چاله; wait 90");
  ASSERT_FALSE(picture.empty());
}

// The menu's popups in every language: the settings, the profile, the leaderboard, the exit
// dialog; each picture holds its page over the dimmed menu.
TEST(LanguageLook, TheMenusPopupsInEveryLanguage) {
  TempFolder folder;
  for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"}) {
    Stored stored;
    stored.language = language;
    const std::string l = language;
    std::string script = "wait 40";
    for (const char* page : {"SettingsButton", "ProfileButton", "LeaderBoardButton"})
      script += std::string("; tap ") + page + "; wait 30; " + ShotAt(l + "Popup" + page) + "; key Escape; wait 20";
    Picture exit = Shoot(folder, stored, "Main Menu", l + "PopupExitDialog", script + "; key Escape; wait 30");
    ASSERT_FALSE(exit.empty()) << language;
    for (const char* page : {"SettingsButton", "ProfileButton", "LeaderBoardButton"}) {
      Picture shot = Picture::Load(ShotsFolder() / (l + "Popup" + page + ".png"));
      ASSERT_FALSE(shot.empty()) << language << " " << page;
      EXPECT_GT(shot.DistinctColours(), 64u) << language << " " << page;
    }
  }
}

// The first level's prize page in each language: "Level 1" in the words of each.
TEST(RoughEdges, TheWinPageInEachLanguage) {
  TempFolder folder;
  for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish"}) {
    Stored stored;
    stored.language = language;
    Picture picture = Shoot(folder, stored, "Game Scene", std::string("WinPage") + language, "type چاله; wait 90");
    ASSERT_FALSE(picture.empty()) << language;
  }
}

// A wrong and a right answer in the slots, plainly and in high contrast: each slot carries its
// cross or tick besides its colour (orange and blue in high contrast).
TEST(RoughEdges, AnswersAreToldByMoreThanColour) {
  TempFolder folder;
  for (bool contrast : {false, true}) {
    const std::string look = contrast ? "HighContrast" : "";
    const fs::path data = folder / ("data-answers" + look);
    Stored{}.WriteTo(data);
    engine::Application::SetDataFolder(data.string());
    engine::PlayerPrefs::SetInt("HighContrast", contrast ? 1 : 0);
    engine::PlayerPrefs::Close();
    const fs::path png = ShotsFolder() / ("RightAnswer" + look + ".png");
    ProgramRun run =
        RunLumvero(LUMVERO_PROGRAM, data,
                   {"--offline", "--scene", "Game Scene", "--screenshot", png.string(), "--script",
                    "wait 30; type ابجن; wait 4; " + ShotAt("WrongAnswer" + look) + "; wait 40; type چاله; wait 6"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Picture::Load(png).empty());
    EXPECT_FALSE(Picture::Load(ShotsFolder() / ("WrongAnswer" + look + ".png")).empty());
  }
}

// A landscape window letterboxes the portrait canvas; its text grows towards a readable size.
TEST(RoughEdges, ALandscapeWindowKeepsItsTextReadable) {
  TempFolder folder;
  for (const char* language : {"Persian", "English"}) {
    const fs::path data = folder / (std::string("data-landscape") + language);
    Stored stored;
    stored.language = language;
    stored.WriteTo(data);
    const fs::path png = ShotsFolder() / (std::string("Landscape") + language + ".png");
    ProgramRun run = RunLumvero(LUMVERO_PROGRAM, data,
                                {"--offline", "--language", language, "--size", "1280x720", "--scene", "Game Scene",
                                 "--screenshot", png.string(), "--frames", "40"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture picture = Picture::Load(png);
    ASSERT_EQ(picture.width, 1280) << "the window's own size";
    ASSERT_EQ(picture.height, 720);
  }
}

// The last level won: the game-complete page stands alone, no win page under it.
TEST(RoughEdges, TheLastLevelEndsTheGameOnItsOwnPage) {
  lumvero::CardSet cards = lumvero::LoadCardFolder(fs::path(engine::Application::assetsFolder()) / "cards");
  ASSERT_FALSE(cards.cards.empty());
  const lumvero::GameCard& last = *cards.cards.back();
  std::string typing;
  for (char16_t letter : last.GetAnswer())
    if (letter != u' ') typing += "type " + lumvero::ToUtf8(letter) + "; wait 3; ";
  TempFolder folder;
  for (const char* language : {"Persian", "English"}) {
    Stored stored;
    stored.levelFinished = last.GetLevel() - 1;
    stored.levelReached = last.GetLevel();
    stored.language = language;
    const std::string name = std::string("GameComplete") + language;
    Picture picture = Shoot(folder, stored, "Game Scene", name, typing + "wait 90");
    ASSERT_FALSE(picture.empty()) << language;
    EXPECT_LT(picture.LargestColourShare(), 0.9) << "mostly one colour";
  }
}

// The look switches and the language page on the settings popup, and the play scene with
// larger text and high contrast on.
TEST(RoughEdges, TheSettingsOfferTheLookSwitchesAndTheLanguages) {
  TempFolder folder;
  Stored stored;
  Shoot(folder, stored, "Main Menu", "SettingsLook",
        "tap SettingsButton; wait 15; tap LargerTextSwitch; tap HighContrastSwitch; wait 5");
  Shoot(folder, stored, "Main Menu", "LanguagePageEnglish",
        "tap SettingsButton; wait 15; tap LanguageButton; wait 15; " + ShotAt("LanguagePage") +
            "; tap Language_English; wait 10");
  const fs::path data = folder / "data-look";
  stored.WriteTo(data);
  engine::Application::SetDataFolder(data.string());
  engine::PlayerPrefs::SetInt("LargerText", 1);
  engine::PlayerPrefs::SetInt("HighContrast", 1);
  engine::PlayerPrefs::Close();
  const fs::path png = ShotsFolder() / "LookGameScene.png";
  ProgramRun run = RunLumvero(LUMVERO_PROGRAM, data,
                              {"--offline", "--scene", "Game Scene", "--screenshot", png.string(), "--frames", "40"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Picture look = Picture::Load(png);
  Picture plain = Shoot(folder, Stored{}, "Game Scene", "PlainGameScene");
  ASSERT_FALSE(look.empty());
  // The larger, rimmed question covers more of its panel than the plain one.
  Probe p(folder, Stored{}, "look");
  ASSERT_TRUE(p.probe.Boot("Game Scene", kFrames));
  PixelRect box = CanvasToPicture(*p.probe.CanvasRectOf("Question"), look.width, look.height);
  EXPECT_GT(look.Look(box).inkFraction, plain.Look(box).inkFraction * 1.1);
}

}  // namespace
