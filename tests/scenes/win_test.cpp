// Winning in the real play scene: a first win with its prize, report and prize page, a replay
// that pays nothing, the last level, the next-level button, and the win page's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/advertise.h"
#include "game/content/utf16.h"
#include "game/play/function_handler.h"
#include "game/play/i_prize_multiplier.h"
#include "game/play/particle_manager.h"
#include "game/play/rate_button.h"
#include "game/play/rate_question.h"
#include "game/play/win_page.h"
#include "game/progress/utility.h"
#include "game/screens/animation_helper.h"
#include "scenes/advertise_prize.h"
#include "sdk/engine/animator.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/scenes/play_fixture.h"
#include "tests/support/scripted_server.h"

namespace lumvero::testing {
namespace {

// Wins levels in the play scene and checks what follows: the balance, the saved progress, the
// report and the page that opens. A test adds cards, stores progress, calls Play and types the
// answer; the win lands 0.7 s later, so time must be stepped before anything is read. A level
// above the stored finished one opens WinPage and pays, and one already finished opens
// WinPageNoPrize. Tests that need the network switch reachability on themselves, and where they
// expect a form they point Server at a local scripted one first. The parameterised suites share
// these helpers.
class WinTest : public PlayFixture {
 protected:
  // Plays level 1 of a two-card set, as a new player with 100 coins.
  void PlayFirstOfTwoLevels() {
    // The second card keeps level 1 from being the last level, where the next-level button and the
    // particles would be left out.
    AddCard("abc");
    AddCard("def");
    StoreProgress(0, 1, 100);
    Play();
  }
  engine::GameObject& PrizePage() { return Find("WinPage"); }
  engine::GameObject& ReplayPage() { return Find("WinPageNoPrize"); }
  // The animator's flag tells whether the page has been opened. The active flag would not do,
  // because the page for the coming win is already active while the level is being played.
  bool Open(engine::GameObject& page) { return page.GetComponent<engine::Animator>()->GetBool("open"); }
  std::string Label(engine::GameObject& under, const std::string& name) {
    return under.FindChild(name)->GetComponent<engine::Text>()->text;
  }
  int ParticlePlays() {
    // The sum over all the systems under the object, so 2 may be two systems played once each or
    // one played twice.
    int n = 0;
    for (auto* system : Find("WinParticles").GetComponentsInChildren<engine::ParticleSystem>(true)) n += system->playCount();
    return n;
  }
  // Steps frames, giving the local server's thread time to answer, until it has a form.
  // The forms of the level, without the advertising component's question for its video allowance.
  static std::vector<testing_support::Received> LevelForms(const testing_support::ScriptedServer& server) {
    std::vector<testing_support::Received> out;
    // Without this filter the allowance question would count towards the number WaitForForms waits
    // for, and could turn up as forms[0].
    for (const testing_support::Received& form : server.received())
      if (form.endpoint != "HasVideoAdvertise") out.push_back(form);
    return out;
  }
  std::vector<testing_support::Received> WaitForForms(testing_support::ScriptedServer& server, std::size_t count) {
    // Each round moves game time on by one frame and sleeps 2 ms, so the wait gives up after 2000
    // rounds, at least four seconds. It then returns whatever has come in, which is why callers
    // assert the size before indexing. As game time moves too, a test may call this straight after
    // the last letter and let the 0.7 s pass in here.
    for (int i = 0; i < 2000 && LevelForms(server).size() < count; ++i) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return LevelForms(server);
  }
};

TEST_F(WinTest, AFirstWinCreditsSavesReportsAndOpensThePrizePage) {
  PlayFirstOfTwoLevels();
  EXPECT_FALSE(ReplayPage().activeSelf());
  EXPECT_TRUE(PrizePage().activeSelf());

  StepSeconds(2);
  TypeLetters("abc");
  const double won = engine::Time::time;
  EXPECT_EQ(log.Count("stop narration"), 1);
  EXPECT_GT(StepUntil([] { return State::LevelFinished == 1; }), 0.69);
  EXPECT_NEAR(engine::Time::time - won, 0.7, kFrame + 1e-9);

  EXPECT_TRUE(log.Contains("win new level"));
  EXPECT_EQ(State::CurrentLevelReached, 2);
  EXPECT_EQ(State::CurrentMoney, 110);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelFinished"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelReached"), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney"), 110);
  EXPECT_FALSE(Utility::IsFirstTimeStartGame());

  // Offline, the activity report waits in the stored requests.
  const Requests stored = StoredRequests();
  ASSERT_EQ(stored.requests.size(), 1u);
  const Requests::Request& report = stored.requests[0];
  EXPECT_EQ(report.key, "level_1");
  EXPECT_TRUE(report.url.ends_with("/apps/Lumvero.php/Service/AddUserActivity")) << report.url;
  std::vector<std::string> names;
  for (const Pair& p : report.data) names.push_back(p.first);
  EXPECT_EQ(names, (std::vector<std::string>{"level", "levelTimeLength", "helpUseCount", "wrongAnswerCount",
                                             "startMoney", "endMoney", "unique_id", "language"}));
  EXPECT_EQ(report.data[0].second, "1");
  EXPECT_NEAR(std::stod(report.data[1].second), 2.0 + 0.7 + kFrame, 2 * kFrame);
  EXPECT_EQ(report.data[2].second, "0");
  EXPECT_EQ(report.data[3].second, "0");
  EXPECT_EQ(report.data[4].second, "100");
  EXPECT_EQ(report.data[5].second, "110");
  EXPECT_EQ(report.data[6].second, engine::SystemInfo::deviceUniqueIdentifier());

  // The prize page.
  EXPECT_TRUE(Open(PrizePage()));
  EXPECT_FALSE(Open(Find("QuestionPage")));
  engine::GameObject& answer = *PrizePage().FindChild("Answer");
  EXPECT_EQ(Label(answer, "AnswerText"), rtl::Fix("abc"));
  EXPECT_TRUE(Label(answer, "Header").starts_with("1 ")) << Label(answer, "Header");
  EXPECT_EQ(PrizePage().GetComponent<WinPage>()->rateQuestion->level, 1);
  EXPECT_TRUE(PrizePage().FindChild("NextLevelButton")->activeSelf());
  EXPECT_EQ(AnimatorOf("CoinCollect").GetInteger("scene"), 3);
  EXPECT_EQ(AnimatorOf("CoinCollect").TriggerCount("action"), 1);
  EXPECT_EQ(ParticlePlays(), 2);
  EXPECT_EQ(CountPlayed(Source("Effects"), "win_coin"), 1);
  EXPECT_FALSE(game().disableInput);

  Step(1);  // the keypad and the slots are gone
  EXPECT_EQ(Find("Keypad").childCount(), 0);
  EXPECT_EQ(Find("AnswerPad").childCount(), 0);
}

TEST_F(WinTest, TheCongratulationAndThePageAnimationFollowTheClip) {
  AddCard("abc");
  AddCard("def");
  // All the male clips get the same length, 2.5 s, so the timing below holds whichever one is
  // chosen. The names are kept because CountPlayed looks the clip up by name.
  for (auto& clip : content_.sounds.maleCongratulations)
    clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{clip->name, 2.5f, ""});
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("abc");
  engine::Animator& celebration = *PrizePage().GetComponent<WinPage>()->animationHelper->animator;
  ASSERT_GT(StepUntil([] { return State::LevelFinished == 1; }), 0);
  const double prize = engine::Time::time;
  EXPECT_FALSE(celebration.GetBool("open"));
  EXPECT_EQ(CountPlayed(Source("Voice"), "congratulation_male"), 0);

  const double started = StepUntil([&] { return celebration.GetBool("open"); });
  // Voice and animation start together one second after the prize. The animation closes when the
  // clip ends, 1.0 + 2.5 = 3.5 s after the prize.
  EXPECT_NEAR(started, 1.0, kFrame + 1e-9);
  EXPECT_EQ(CountPlayed(Source("Voice"), "congratulation_male"), 1);
  StepUntil([&] { return !celebration.GetBool("open"); });
  EXPECT_NEAR(engine::Time::time - prize, 2.5 + 1.0, kFrame + 1e-9);
}

TEST_F(WinTest, AReportIsPostedAtOnceWithNetworkWithTheDeviceLast) {
  testing_support::ScriptedServer server;
  Server::SetServiceHost(server.host());
  engine::Application::SetReachabilityOverride(true);
  PlayFirstOfTwoLevels();

  TypeLetters("x");
  TapSlot(0);
  Click("HintButton");  // -40
  StepSeconds(0.6);
  TypeLetters("bx");
  StepSeconds(0.8);
  TypeLetters("bc");
  const auto forms = WaitForForms(server, 1);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].endpoint, "AddUserActivity");
  const std::vector<std::pair<std::string, std::string>> head(forms[0].fields.begin(), forms[0].fields.end() - 3);
  EXPECT_EQ(head, (std::vector<std::pair<std::string, std::string>>{{"level", "1"},
                                                                     {"levelTimeLength", forms[0].fields[1].second},
                                                                     {"helpUseCount", "1"},
                                                                     {"wrongAnswerCount", "1"},
                                                                     {"startMoney", "100"}}));
  EXPECT_EQ(forms[0].fields[5], (std::pair<std::string, std::string>{"endMoney", "70"}));
  EXPECT_EQ(forms[0].fields[6].first, "unique_id");
  EXPECT_TRUE(StoredRequests().requests.empty());
}

TEST_F(WinTest, AReplayPaysNothingSendsNothingAndOpensTheReplayPage) {
  AddCard("abc");
  AddCard("def");
  AddCard("ghi");
  StoreProgress(2, 3, 100);
  Play(1);
  EXPECT_TRUE(ReplayPage().activeSelf());
  EXPECT_FALSE(PrizePage().activeSelf());

  TypeLetters("abc");
  StepSeconds(0.75);
  EXPECT_TRUE(log.Contains("win played level"));
  EXPECT_FALSE(log.Contains("win new level"));
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_EQ(State::LevelFinished, 2);
  EXPECT_EQ(State::CurrentLevelReached, 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelFinished"), 2);
  EXPECT_TRUE(StoredRequests().requests.empty());
  EXPECT_TRUE(Open(ReplayPage()));
  EXPECT_EQ(Label(*ReplayPage().FindChild("Answer"), "AnswerText"), rtl::Fix("abc"));
  EXPECT_EQ(Label(ReplayPage(), "LevelNumber"), "1");
  EXPECT_TRUE(ReplayPage().FindChild("NextLevelButton")->activeSelf());
  // A replay brings no coin animation, though the particles still play as on a first win.
  EXPECT_EQ(AnimatorOf("CoinCollect").TriggerCount("action"), 0);
  EXPECT_EQ(ParticlePlays(), 2);
  // On a first win the congratulation starts one second after the prize, so three seconds are
  // enough for a wrongly started one to show up in the count.
  StepSeconds(3);
  EXPECT_EQ(CountPlayed(Source("Voice"), "congratulation"), 0);
  EXPECT_FALSE(game().disableInput);
}

// What a level does to the wallet, start to win.
struct CoinCase {
  // Becomes part of the test's name, where GoogleTest accepts no spaces or punctuation.
  const char* name;
  int finished, reached, level;
  bool hint;
  // The net change over the whole level, hint and prize together.
  int change;
};

class CoinRulesTest : public WinTest, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(CoinRulesTest, ChangesTheBalanceByTheRule) {
  const CoinCase& c = GetParam();
  // The cards share one answer, so the same typing wins whichever level the case picks.
  for (int i = 0; i < 4; ++i) AddCard("abc");
  StoreProgress(c.finished, c.reached, 100);
  Play(c.level);
  if (c.hint) {
    Click("HintButton");
    StepSeconds(0.55);
    TypeLetters("bc");
  } else {
    TypeLetters("abc");
  }
  StepSeconds(0.75);
  // A level above the stored finished one is a first win: 1 < 2 opens the prize page, while 3 < 2
  // is false and opens the replay page.
  EXPECT_TRUE(Open(c.finished < c.level ? PrizePage() : ReplayPage()));
  EXPECT_EQ(State::CurrentMoney - 100, c.change);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney"), 100 + c.change);
}

// A first win pays 10, and a hint costs 40 on the frontier but 10 on a replay. Starting from 100,
// the cases end at 110, 100, 70, 90 and 110.
INSTANTIATE_TEST_SUITE_P(Rules, CoinRulesTest,
                         ::testing::Values(CoinCase{"FirstWin", 1, 2, 2, false, 10},
                                           CoinCase{"Replay", 3, 4, 2, false, 0},
                                           CoinCase{"HintOnTheFrontierThenFirstWin", 1, 2, 2, true, -40 + 10},
                                           CoinCase{"HintOnAReplay", 3, 4, 2, true, -10},
                                           CoinCase{"FirstWinOfTheLastLevel", 3, 4, 4, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last level: no next-level button and no particles; the complete page only when the
// level ends a season.
struct LastLevelCase {
  const char* name;
  int cards, seasonLevels, level;
  bool replay;
  // What the win must show: the next-level button, any particles at all, the complete page, and
  // the log line for a season's end.
  bool nextButton, particles, complete, seasonEnded;
};

class LastLevelTest : public WinTest, public ::testing::WithParamInterface<LastLevelCase> {};

TEST_P(LastLevelTest, EndsTheGameAsTheLevelCalls) {
  const LastLevelCase& c = GetParam();
  for (int i = 0; i < c.cards; ++i) AddCard("abc");
  content_.values.seasonLevels = c.seasonLevels;
  StoreProgress(c.replay ? c.cards : c.level - 1, c.replay ? c.cards + 1 : c.level, 100);
  Play(c.level);

  TypeLetters("abc");
  StepSeconds(0.75);
  engine::GameObject& page = c.replay ? ReplayPage() : PrizePage();
  EXPECT_EQ(Open(page), !c.complete) << "the game-complete page stands alone";
  EXPECT_EQ(page.FindChild("NextLevelButton")->activeSelf(), c.nextButton);
  EXPECT_EQ(ParticlePlays() > 0, c.particles);
  EXPECT_EQ(Find("GameCompletePage").activeSelf(), c.complete);
  EXPECT_EQ(log.Contains("Game Completed."), c.complete);
  EXPECT_EQ(log.Contains("Season Ended."), c.seasonEnded);
  if (c.complete) {
    EXPECT_GE(AnimatorOf("GameCompletePage").TriggerCount("Action"), 1);
  }
}

// The button and the particles depend on a later level existing, the season's end on the level
// closing a season: 3 of 3 and 2 of 2 do, 4 with seasons of 3 does not. The complete page needs
// both the last level and a season's end. The replay case meets both and still expects neither
// page nor log line.
INSTANTIATE_TEST_SUITE_P(
    Levels, LastLevelTest,
    ::testing::Values(LastLevelCase{"LastLevelEndingASeason", 3, 3, 3, false, false, false, true, true},
                      LastLevelCase{"LastLevelInsideASeason", 4, 3, 4, false, false, false, false, false},
                      LastLevelCase{"SeasonEndBeforeTheLast", 4, 2, 2, false, true, true, false, true},
                      LastLevelCase{"OrdinaryLevel", 4, 100, 2, false, true, true, false, false},
                      LastLevelCase{"ReplayOfTheLastLevel", 3, 3, 3, true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinTest, TheNextLevelButtonReloadsThePlaySceneWithTheNextCardOnce) {
  AddCard("abc");
  AddCard("def");
  AddCard("ghi");
  StoreProgress(0, 1, 100);
  Play();
  TypeLetters("abc");
  StepSeconds(0.75);

  engine::Button& next = *PrizePage().FindChild("NextLevelButton")->GetComponent<engine::Button>();
  Click(next);
  StepSeconds(0.5);
  // The second tap starts the fader's trigger again, but the scene still changes on the first
  // tap's schedule: at 0.5 + 0.9 = 1.4 s the old scene is there, and at 1.6 s the new one is.
  Click(next);  // a second tap during the fade does not move the card on again
  EXPECT_EQ(AnimatorOf("Fader").TriggerCount("FadeOut"), 2);
  StepSeconds(0.9);
  EXPECT_EQ(State::LevelFinished, 1) << "still the first level's scene";
  EXPECT_TRUE(game().isFinished);
  StepSeconds(0.2);
  // Two taps, yet one step forward: level 2, not 3.
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 2);
  EXPECT_EQ(Label(Find("TopBar"), "LevelNumber"), "2");
  EXPECT_FALSE(game().isFinished);
  EXPECT_EQ(questioner().SlotCount(), 3);
  TypeLetters("def");
  StepSeconds(0.75);
  EXPECT_EQ(State::LevelFinished, 2);
}

TEST_F(WinTest, NextLevelOnALevelNotWonPlaysTheStoredLevelReached) {
  AddCard("abc");
  AddCard("def");
  AddCard("ghi");
  StoreProgress(1, 2, 100);
  // Level 3 is played while the stored progress has reached level 2. As it has not been won,
  // moving on goes back to level 2 instead of past the last card.
  Play(3);
  game().OnNextLevelCalled();
  StepSeconds(1.6);
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 2);
  EXPECT_EQ(questioner().SlotCount(), 3);
}

// A blank-word card replays its clip on a first win and opens the prize page after it; a card
// whose clip is missing or has no length is won all the same.
struct BlankWordWinCase {
  const char* name;
  float clipLength;  // < 0: no clip
  // Seconds counted from the moment the win is credited, not from the last letter.
  double pageOpensAfter;
};

class BlankWordWinTest : public WinTest, public ::testing::WithParamInterface<BlankWordWinCase> {};

TEST_P(BlankWordWinTest, OpensThePrizePage) {
  const BlankWordWinCase& c = GetParam();
  auto& card = AddCard<GameCardBlankWord>("abc", c.clipLength);
  // The question contains the answer itself, between other words.
  card.text.question = u"one abc two";
  card.extra = {1.0f, 0.5f, 4, 3};
  AddCard("def");
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("abc");
  ASSERT_GT(StepUntil([] { return State::LevelFinished == 1; }), 0);
  // The prize is paid before the page opens, so with a clip the balance is already 110 while the
  // voice is still playing.
  EXPECT_EQ(State::CurrentMoney, 110);
  if (c.clipLength > 0) {
    EXPECT_TRUE(Source("Voice").isPlaying());
  }
  const double opened = StepUntil([&] { return Open(PrizePage()); });
  EXPECT_NEAR(opened, c.pageOpensAfter, kFrame + 1e-9);
  EXPECT_FALSE(game().disableInput);
}

INSTANTIATE_TEST_SUITE_P(Clips, BlankWordWinTest,
                         ::testing::Values(BlankWordWinCase{"WithClip", 3.0f, 3.0},
                                           BlankWordWinCase{"WithoutClip", -1.0f, 0.0},
                                           BlankWordWinCase{"ClipWithoutLength", 0.0f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinTest, StoppingTheNarrationStopsTheControllersTimedSteps) {
  PlayFirstOfTwoLevels();
  TypeLetters("abc");
  // Called before any frame is stepped, so the win's 0.7 s delay is still pending. Stopping the
  // narration cancels that step too: two seconds later the level is neither credited nor shown as
  // won.
  Find("FunctionHandler").GetComponent<FunctionHandler>()->StopNarration();
  StepSeconds(2);
  EXPECT_EQ(State::LevelFinished, 0);
  EXPECT_FALSE(Open(PrizePage()));
}

// An advertising component that records what it is asked for.
class RecordingAdvertise : public Advertise {
 public:
  std::vector<int> asked;
  // It starts no video and credits nothing, which is why the balance stays at 110 after the click.
  void Multiply(int multiplier) override { asked.push_back(multiplier); }
};

TEST_F(WinTest, TheRewardedVideoButtonAsksTheAdvertisingComponentWhenOnline) {
  PlayFirstOfTwoLevels();
  TypeLetters("abc");
  StepSeconds(0.75);
  auto& ads = Find("Advertise").AddComponent<RecordingAdvertise>();
  // The scene's adapter is pointed at the recorder, so the button's request passes through the
  // real adapter and ends up in the list.
  Find("Advertise").GetComponent<scenes::AdvertisePrize>()->advertise = &ads;
  engine::Button& button = *PrizePage().FindChild("MultiplyAdsButton")->GetComponent<engine::Button>();

  Click(button);  // offline: the no-internet toast only
  EXPECT_EQ(android_->CallsTo("Toast.makeText").size(), 1u);
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(ads.asked.empty());

  engine::Application::SetReachabilityOverride(true);
  Click(button);
  EXPECT_EQ(ads.asked, std::vector<int>{5});
  // Once the request has gone out the button is locked, unlike after the offline click, which
  // leaves it usable for another try.
  EXPECT_FALSE(button.interactable);
  EXPECT_EQ(State::CurrentMoney, 110);  // the adapter credits when its video pays
}

TEST_F(WinTest, WithoutAnAdvertisingComponentTheButtonStaysUsable) {
  PlayFirstOfTwoLevels();
  TypeLetters("abc");
  StepSeconds(0.75);
  // The object is destroyed and given a frame to go before the click. Reachability is then
  // switched on, since offline the click would end at the no-internet toast and not get as far as
  // the missing component.
  engine::Destroy(Find("Advertise"));
  Step(1);
  engine::Application::SetReachabilityOverride(true);

  engine::Button& button = *PrizePage().FindChild("MultiplyAdsButton")->GetComponent<engine::Button>();
  Click(button);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no advertising component"));
  EXPECT_TRUE(button.interactable);
}

TEST_F(WinTest, RatingOnlineMarksTheChosenStarAndLocksThemAll) {
  testing_support::ScriptedServer server;
  Server::SetServiceHost(server.host());
  PlayFirstOfTwoLevels();
  TypeLetters("abc");
  StepSeconds(0.75);
  engine::Application::SetReachabilityOverride(true);

  auto* rating = PrizePage().GetComponent<WinPage>()->rateQuestion.get();
  Click(*rating->gameObject().FindChild("Rate3")->GetComponent<engine::Button>());
  for (int i = 0; i < 5; ++i) {
    RateButton& star = *rating->buttons[static_cast<std::size_t>(i)];
    EXPECT_EQ(star.fillImage->color, i == 2 ? star.ratedFillColor : star.unratedFillColor) << i;
    EXPECT_EQ(star.borderImage->color, i == 2 ? star.ratedBorderColor : star.unratedBorderColor) << i;
    EXPECT_FALSE(star.GetComponent<engine::Button>()->interactable) << i;
  }
  const auto forms = WaitForForms(server, 1);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].endpoint, "AddQuestionRate");
  EXPECT_EQ(forms[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                 {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                                 {"level", "1"},
                                 {"rate", "3"},
                                 {"language", l10n::LocalizationManager::CurrentLanguage()}}));
}

TEST_F(WinTest, RatingOfflineKeepsTheRateAndChangesNoStar) {
  PlayFirstOfTwoLevels();
  TypeLetters("abc");
  StepSeconds(0.75);

  auto* rating = PrizePage().GetComponent<WinPage>()->rateQuestion.get();
  Click(*rating->gameObject().FindChild("Rate3")->GetComponent<engine::Button>());
  // The rate is kept under the level's key; the default of -1 tells a missing entry from a stored
  // one.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level_1", -1), 3);
  EXPECT_EQ(android_->CallsTo("Toast.makeText").size(), 1u);
  for (auto& star : rating->buttons) {
    EXPECT_EQ(star->fillImage->color, star->unratedFillColor);
    // Offline the stars stay usable, so the player can rate again.
    EXPECT_TRUE(star->GetComponent<engine::Button>()->interactable);
  }
}

TEST_F(WinTest, ARemarkGoesToTheServiceWithTheActiveLevel) {
  testing_support::ScriptedServer server;
  Server::SetServiceHost(server.host());
  AddCard("abc");
  AddCard("def");
  StoreProgress(0, 1, 100);
  Play(1);  // chosen on the level map
  TypeLetters("abc");
  StepSeconds(0.75);
  engine::Application::SetReachabilityOverride(true);

  Click(*PrizePage().FindChild("Frame")->FindChild("ReportButton")->GetComponent<engine::Button>());
  const auto prompts = android_->CallsTo("plugin.ShowPromptBox");
  ASSERT_EQ(prompts.size(), 1u);
  const auto& args = prompts[0].args;
  using l10n::LocalizationManager;
  for (const std::string& expected :
       {LocalizationManager::GetTranslation("report_title"), LocalizationManager::GetTranslation("report_message"),
        std::string("2"), LocalizationManager::GetTranslation("report_send"),
        LocalizationManager::GetTranslation("report_cancel")})
    EXPECT_NE(std::find(args.begin(), args.end(), expected), args.end()) << expected;

  android::SendAnswer(WinPage::kReportRequestCode, "too easy");
  const auto forms = WaitForForms(server, 1);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].endpoint, "SendReport");
  EXPECT_EQ(forms[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                 {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                                 {"level", "1"},
                                 {"message", "too easy"},
                                 {"language", l10n::LocalizationManager::CurrentLanguage()}}));
}

TEST_F(WinTest, TheCompletionPrizePaysOneHundredEachTime) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  // With one card and seasons of one level, level 1 is both the last level and a season's end,
  // which the complete page needs.
  content_.values.seasonLevels = 1;
  Play();
  TypeLetters("abc");
  StepSeconds(0.75);
  ASSERT_TRUE(Find("GameCompletePage").activeSelf());
  Click("PrizeButton");
  Click("PrizeButton");
  // The first win brings 100 to 110 and each click adds 100, giving 310. Balance and saved value
  // change at once, while the wallet's label catches up after the coin animation.
  EXPECT_EQ(State::CurrentMoney, 110 + 200);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney"), 310);
  StepSeconds(3);  // the coin animation, then the wallet's count
  EXPECT_EQ(Label(Find("TopBar"), "Wallet"), "310");
}

}  // namespace
}  // namespace lumvero::testing
