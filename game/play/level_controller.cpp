#include "game/play/level_controller.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "game/audio/music_player.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/i_game_card.h"
#include "game/content/scene_names.h"
#include "game/platform/android_utility.h"
#include "game/play/answer.h"
#include "game/play/daily_play.h"
#include "game/play/i_prize_multiplier.h"
#include "game/play/particle_manager.h"
#include "game/play/questioner.h"
#include "game/play/rate_question.h"
#include "game/play/scene_change.h"
#include "game/play/win_page.h"
#include "game/progress/setting.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/utility.h"
#include "game/progress/wallet.h"
#include "game/screens/alert.h"
#include "game/screens/animation_helper.h"
#include "game/screens/choose_mission_manager.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {

constexpr double kAnswerPause = 0.7;   // after a complete answer, right or wrong
constexpr double kHintLock = 0.5;
constexpr double kTeasingInterval = 40;
constexpr int kRemindEvery = 5;        // wrong answers
constexpr int kPassedLevelHintPrice = 10;

// Default stream formatting keeps six significant digits: 83.456789 becomes "83.4568".
std::string GeneralFormat(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// A missing clip or one without a positive length counts as 0, so delays built on this are not
// negative.
float ClipLength(const engine::ClipRef& clip) { return clip && clip->length > 0 ? clip->length : 0.0f; }

// A win page opens through its own animation component.
void OpenPage(engine::GameObject& page) {
  if (auto* helper = page.GetComponent<AnimationHelper>())
    helper->SetBoolTrue(kOpenBool);
  else
    engine::Debug::LogWarning("the page " + page.name() + " has no animation component");
}

}  // namespace

void Lumvero::Start() {
  startTime = engine::Time::time;
  helpUsed = 0;
  wrongAnswer = 0;
  // Read before any hint is bought, so the activity report can set it against the money at the
  // end.
  startMoney = std::to_string(State::CurrentMoney);
  musicPlayer = engine::FindObjectOfType<MusicPlayer>();

  const IGameCard& card = *State::ActiveGameCard();
  if (!Playable(State::ActiveGameCard())) {
    // Reached without the map's check (the scene the program starts in): nothing to play here.
    disableInput = true;
    // Makes OnNextLevelCalled return at once while the fade to the map is under way.
    toMap_ = true;
    FadeToScene("Choose Mission");
    return;
  }
  OnGameStart(card);

  auto* setting = engine::FindObjectOfType<Setting>();
  if (setting && !setting->GetTikeAtmax())
    InvokeRepeating("TikeAtmax", kTeasingInterval, kTeasingInterval, [this] { TikeAtmax(); });

  // Tied to the level number alone, so these helps also show when the level is replayed.
  if (card.GetLevel() == 402) {
    if (equivalentHelp) equivalentHelp->Show();
  } else if (card.GetLevel() == 201) {
    if (blankWordHelp) blankWordHelp->Show();
  }
}

void Lumvero::OnGameStart(const IGameCard& card) {
  playerInputs.assign(card.GetAnswer().size(), u'\0');
  if (levelNumber) levelNumber->SetText(card.GetLevel());

  // The daily riddle ends on the replay page, whatever its number.
  if (State::LevelFinished < card.GetLevel() && !DailyPlay::IsPlaying(&card)) {
    if (winPageNoPrizeObject) winPageNoPrizeObject->SetActive(false);
  } else {
    if (winPageObject) winPageObject->SetActive(false);
  }

  IQuestioner& q = ConcreteQuestioner();
  q.InitializeTypeName(card.TypeName());
  q.InitializeQuestion(card);
  q.InitializeKeypad(card);
  q.InitializeAnswerPad(card);
}

void Lumvero::OnClickKeypadButton(const IGameCard& card, char16_t myChar) {
  if (disableInput || activeIndex >= SlotCount()) return;
  ConcreteQuestioner().OnClickKeyPadButton(myChar, activeIndex);
  playerInputs[static_cast<std::size_t>(activeIndex)] = myChar;
  // Advanced before OnLetterAdded, which reads activeIndex as the number of filled slots.
  ++activeIndex;
  OnLetterAdded(card);
}

void Lumvero::OnLetterAdded(const IGameCard& card) {
  if (activeIndex == SlotCount()) disableInput = true;
  const std::vector<char16_t> answer = card.GetAnswer();
  if (activeIndex != static_cast<int>(answer.size())) return;

  if (playerInputs == answer) {
    if (musicPlayer) musicPlayer->StopNarration();
    isFinished = true;
    ConcreteQuestioner().OnWin();
    disableInput = true;
    CancelInvoke("TikeAtmax");
    const IGameCard* won = &card;
    DelayedActionCall(
        [this, won] {
          LevelComplete(*won);
          OnGameWin(*won);
        },
        kAnswerPause);
    return;
  }

  // Told by a sound and a shake of the slots besides their colour.
  if (musicPlayer) {
    musicPlayer->PlayError();
    musicPlayer->PlayRandomWrongAnswerAudio();
  }
  ConcreteQuestioner().OnError();
  Invoke("ClearInputs", kAnswerPause, [this] { ClearInputs(); });
  ++wrongCount;
  ++wrongAnswer;
  if (wrongCount >= kRemindEvery) {
    wrongCount = 0;
    ConcreteQuestioner().ShowHelpReminder();
  }
}

void Lumvero::ClearInputs() {
  disableInput = false;
  // Letters fixed by a hint stay: with lastCorrectIndex 2, slots 0 to 2 keep their letters and
  // typing resumes at slot 3.
  EmptyFrom(lastCorrectIndex + 1);
  ConcreteQuestioner().ClearAnswerBox(lastCorrectIndex + 1);
  activeIndex = lastCorrectIndex + 1;
}

void Lumvero::OnclickInputs(const IGameCard& /*card*/, int index) {
  if (index < 0 || index >= SlotCount()) return;
  if (playerInputs[static_cast<std::size_t>(index)] == u'\0') return;
  // A tap on a fixed slot clears only what follows the fixed part: index 1 with lastCorrectIndex 2
  // clears from slot 3.
  const int start = std::max(index, lastCorrectIndex + 1);
  EmptyFrom(start);
  ConcreteQuestioner().ClearAnswerBox(start, SlotCount());
  activeIndex = start;
}

int Lumvero::HintPrice(int level) const {
  if (DailyPlay::IsPlaying(State::ActiveGameCard())) return coinCost;  // the daily riddle is no level passed
  return level < State::CurrentLevelReached ? kPassedLevelHintPrice : coinCost;
}

void Lumvero::OnHelpUsed() {
  if (isFinished || disableInput) return;
  disableInput = true;
  // Scheduled before the store is asked, so the lock is also released when the purchase fails.
  DelayedActionCall([this] { disableInput = false; }, kHintLock);

  const IGameCard& card = *State::ActiveGameCard();
  Store* store = Store::GetInstance();
  if (!store) {
    engine::Debug::LogWarning("no store in the scene: the hint is not sold");
    return;
  }
  if (!store->SpendMoney(HintPrice(card.GetLevel()))) return;

  ++helpUsed;
  const std::vector<char16_t> answer = card.GetAnswer();
  int wrong = -1;
  for (int i = 0; i < SlotCount() && i < static_cast<int>(answer.size()); ++i) {
    // An empty slot holds u'\0' and so counts as wrong; the hint then supplies the next missing
    // letter.
    if (playerInputs[static_cast<std::size_t>(i)] != answer[static_cast<std::size_t>(i)]) {
      wrong = i;
      break;
    }
  }
  if (wrong < 0) return;

  // Letters after the first wrong one go too: with answer ABCD and AXC typed, the hint leaves AB
  // and typing goes on at slot 2.
  EmptyFrom(wrong);
  Questioner& q = ConcreteQuestioner();
  q.ClearAnswerBox(wrong, SlotCount());
  playerInputs[static_cast<std::size_t>(wrong)] = answer[static_cast<std::size_t>(wrong)];
  q.SetChar(wrong, answer[static_cast<std::size_t>(wrong)]);
  activeIndex = wrong + 1;
  // Everything before the first wrong slot matched the answer, so all slots up to this index are
  // right and can be kept from now on.
  lastCorrectIndex = wrong;
  // A hint can fill the last slot, and with all earlier slots right that wins the level.
  OnLetterAdded(card);
}

void Lumvero::LevelComplete(const IGameCard& card) {
  const int level = card.GetLevel();
  if (winLevelNumberText) winLevelNumberText->SetText(level);
  ConcreteQuestioner().HideQuestion();
  if (musicPlayer) musicPlayer->PlayWinCoinAudio();

  const auto* blankWord = dynamic_cast<const GameCardBlankWord*>(&card);
  if (DailyPlay::IsPlaying(&card)) {
    DailyComplete(card);
  } else if (State::LevelFinished < level) {
    engine::Debug::Log("win new level");
    // The progress, the prize and the report kept for later are one commit: a crash keeps all or none.
    // The labels count when the prize's coin animation has run.
    wallet::Pay(wallet::Payment(coinPerWin)
                    .Recording([&] {
                      State::LevelFinished = level;
                      State::CurrentLevelReached = level + 1;
                      SendActivityReport(level);
                    })
                    .Uncounted());

    if (!blankWord) {
      PrizeEffect(card);
    } else {
      // A card without a usable clip still gets its prize, at once.
      const engine::ClipRef clip = card.GetClip();
      if (clip && musicPlayer) musicPlayer->PlayVocalAudio(clip);
      if (ClipLength(clip) <= 0) {
        engine::Debug::LogWarning("the game card in level " + card.GetLevelNumber() + " has no audio clip");
        PrizeEffect(card);
      } else {
        const IGameCard* won = &card;
        DelayedActionCall([this, won] { PrizeEffect(*won); }, ClipLength(clip));
      }
    }
  } else {
    engine::Debug::Log("win played level");
    if (winPageNoPrizeObject) {
      if (auto* answer = winPageNoPrizeObject->GetComponentInChildren<Answer>(true)) {
        answer->SetAnswer(card.AnswerText());
        answer->SetHeader(card.GetLevelNumber());
      }
      auto* page = winPageNoPrizeObject->GetComponent<WinPage>();
      if (page && IsLastLevel(level)) page->HideNextLevelButton();
      OpenPage(*winPageNoPrizeObject);
    }
    disableInput = false;
    if (blankWord && musicPlayer && card.GetClip()) musicPlayer->PlayVocalAudio(card.GetClip());
  }
  OnGameEnd();
}

// The daily riddle solved: its coins (today's, once), the replay page with the answer and no
// next level.
void Lumvero::DailyComplete(const IGameCard& card) {
  engine::Debug::Log("win daily riddle");
  DailyPlay::Solved(server.get());
  if (winPageNoPrizeObject) {
    if (auto* answer = winPageNoPrizeObject->GetComponentInChildren<Answer>(true)) {
      answer->SetAnswer(card.AnswerText());
      l10n::TranslateOptions options;
      options.fixForRTL = true;
      if (answer->headerText)
        answer->headerText->SetText(l10n::LocalizationManager::GetTranslation("daily_title", options));
    }
    if (auto* page = winPageNoPrizeObject->GetComponent<WinPage>()) page->HideNextLevelButton();
    OpenPage(*winPageNoPrizeObject);
  }
  disableInput = false;
}

void Lumvero::SendActivityReport(int level) {
  if (!Server::Reaches(server.get(), "Lumvero", "AddUserActivity")) return;
  std::vector<Pair> fields{
      {"level", std::to_string(level)},
      {"levelTimeLength", GeneralFormat(engine::Time::time - startTime)},
      {"helpUseCount", std::to_string(helpUsed)},
      {"wrongAnswerCount", std::to_string(wrongAnswer)},
      {"startMoney", startMoney},
      {"endMoney", std::to_string(State::CurrentMoney)},
  };
  server->AddUserActivity(fields, "level_" + std::to_string(level));
}

void Lumvero::PrizeEffect(const IGameCard& card) {
  const int level = card.GetLevel();
  WinPage* page = winPageObject ? winPageObject->GetComponent<WinPage>() : nullptr;

  const engine::ClipRef congratulation = musicPlayer ? musicPlayer->GetRandomCongratulationClip() : nullptr;
  // A second in, the page celebrates while the voice congratulates, and stops when it ends.
  if (page) DelayedActionCall(engine::Bind(*page, &WinPage::PlayAnimation), 1);
  if (musicPlayer)
    DelayedActionCall(engine::Bind(*musicPlayer, &MusicPlayer::PlayCongratulationsAudio, congratulation), 1);
  if (page) DelayedActionCall(engine::Bind(*page, &WinPage::StopAnimation), ClipLength(congratulation) + 1);

  if (coinCollectAnimator) wallet::PlayCoins(*coinCollectAnimator, wallet::kPrizeCoinsScene);

  if (winPageObject) {
    if (auto* answer = winPageObject->GetComponentInChildren<Answer>(true)) {
      answer->SetAnswer(card.AnswerText());
      answer->SetHeader(card.GetLevelNumber());
    }
  }
  if (page) {
    if (IsLastLevel(level)) page->HideNextLevelButton();
    if (page->rateQuestion) page->rateQuestion->level = level;
  }
  // The last level ends the game on its own page, with no win page under it.
  const bool seasonEnded = seasonLevels > 0 && level % seasonLevels == 0;
  const bool gameComplete = seasonEnded && IsLastLevel(level);
  if (winPageObject && !gameComplete) OpenPage(*winPageObject);
  disableInput = false;

  if (seasonEnded) {
    if (gameComplete) OnGameComplete();
    engine::Debug::Log("Season Ended.");
  }
}

void Lumvero::OnGameWin(const IGameCard& card) {
  // Replays get the particles as well; a level number equal to the card count or above does not.
  if (card.GetLevel() < static_cast<int>(State::AllGameCards.size()) && winParticleManager) winParticleManager->Play();
}

void Lumvero::OnGameEnd() {
  ConcreteQuestioner().OnGameEnd();
  Utility::SetFirstTimeAsDone();
}

void Lumvero::OnGameComplete() {
  if (gameCompletePage) {
    gameCompletePage->SetActive(true);
    for (auto* animator : gameCompletePage->GetComponentsInChildren<engine::Animator>(false))
      animator->SetTrigger(Action);
  }
  engine::Debug::Log("Game Completed.");
}

void Lumvero::OnNextLevelCalled() {
  if (toMap_) return;
  // The first call sets disableInput, so a second tap during the fade cannot skip a level; it only
  // asks for the same scene again.
  if (!disableInput) {
    disableInput = true;
    IGameCard* next = State::GetNextLevel();
    if (next && !Playable(next)) {
      // The next level is not opened: the map, which the message is shown over.
      toMap_ = true;
      FadeToScene("Choose Mission");
      return;
    }
    State::set_ActiveGameCard(next);
  }
  // Loads the current scene anew, and its Start picks up the card made active above.
  FadeToScene(engine::SceneManager::GetActiveScene().name());
}

bool Lumvero::Playable(IGameCard* card) const {
  if (DailyPlay::IsPlaying(card)) return true;  // the pool was checked when it was built
  auto* game = dynamic_cast<GameCard*>(card);
  return !game || ChooseMissionManager::CardPlayable(cardPlayable, *game);
}

void Lumvero::OnShowQuestion() {
  if (questioner) questioner->ShowQuestion();
}

void Lumvero::OnHideQuestion() {
  if (questioner) questioner->HideQuestion();
}

void Lumvero::MultiplyAdsPrize(engine::Button& button) {
  if (!Utility::HasInternet()) {
    AndroidUtility::ShowNoInternetToast();
    return;
  }
  auto* advertise = engine::FindObjectOfType<IPrizeMultiplier>();
  if (!advertise) {
    engine::Debug::LogWarning("no advertising component in the scene: no rewarded video");
    return;
  }
  // Disabled only once a video is really asked for; the returns above leave the button usable for
  // another try.
  button.interactable = false;
  advertise->Multiply(multiplier);
}

void Lumvero::TikeAtmax() {
  auto* setting = engine::FindObjectOfType<Setting>();
  // The setting can change during the level, so it is read at each interval and the timer cancels
  // itself when no longer wanted.
  if (!setting || setting->GetTikeAtmax()) {
    CancelInvoke("TikeAtmax");
    return;
  }
  if (musicPlayer) musicPlayer->TikeAt();
}

// The questioner must be in place before Start runs on a playable card, as OnGameStart throws
// without one.
void Lumvero::SetQuestioner(IQuestioner* q) { questioner = q; }

void Lumvero::SetWinPage(WinPage& winPage) { winPageObject = &winPage.gameObject(); }

engine::Coroutine Lumvero::DelayedActionCall(std::function<void()> action, double delay) {
  return StartCoroutine(engine::After(delay, std::move(action)));
}

Questioner& Lumvero::ConcreteQuestioner() const {
  // The controller uses calls of the full Questioner type, so another IQuestioner is refused like
  // a missing one. OnShowQuestion and OnHideQuestion use the interface and accept null.
  auto* q = dynamic_cast<Questioner*>(questioner.get());
  if (!q) throw std::runtime_error("the level controller has no questioner");
  return *q;
}

void Lumvero::EmptyFrom(int index) {
  // Clears to the end of the answer; a negative index starts at slot 0.
  for (int i = std::max(index, 0); i < SlotCount(); ++i) playerInputs[static_cast<std::size_t>(i)] = u'\0';
}

// Relies on levels being numbered from 1 without gaps, so that the last number equals the card
// count.
bool Lumvero::IsLastLevel(int level) const { return level == static_cast<int>(State::AllGameCards.size()); }

}  // namespace lumvero
