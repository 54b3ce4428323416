#include "game/play/questioner.h"

#include <algorithm>
#include <utility>

#include "game/audio/music_player.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/i_game_card.h"
#include "game/content/scene_names.h"
#include "game/content/utf16.h"
#include "game/play/answer_rows.h"
#include "game/play/char_manager.h"
#include "game/play/level_controller.h"
#include "game/progress/state.h"
#include "game/progress/utility.h"
#include "game/screens/animation_helper.h"
#include "game/text/custom_text.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/key_letter.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

namespace {

// The object's component of type T, added when it has none.
template <class T>
T& Ensure(engine::GameObject& object) {
  T* component = object.GetComponent<T>();
  return component ? *component : object.AddComponent<T>();
}

// A missing clip counts as 0 seconds, so a head timer based on it closes the head without a
// further wait.
float ClipLength(const engine::ClipRef& clip) { return clip && clip->length > 0 ? clip->length : 0.0f; }

void PlayClick() {
  if (auto* player = MusicPlayer::GetInstance()) player->PlayClickAudio();
}

// A right-to-left interface shapes every text; a left-to-right one still shapes text that holds
// right-to-left letters (a Persian question in an English game).
std::string ShapedWhenRtl(const std::string& text) {
  return Utility().IsRTL() || rtl::HasRtlScript(text) ? rtl::Fix(text) : text;
}

}  // namespace

namespace {
// The card kinds' labels as the cards give them, and the terms that say them in every language.
std::string TypeNameTerm(const std::string& cardTypeName) {
  // The labels are matched byte for byte as UTF-8, so a card whose label is spelled otherwise gets
  // no term and keeps its own label.
  static const std::pair<const char*, const char*> kinds[] = {{"لومورو", "card_kind_plain"},
                                                              {"آتا سوزلری", "card_kind_blank_word"},
                                                              {"معادل سازی", "card_kind_equivalent"}};
  for (const auto& [name, term] : kinds)
    if (cardTypeName == name) return term;
  return {};
}
}  // namespace

void Questioner::InitializeTypeName(const std::string& cardTypeName) {
  // A right-to-left interface shows the label as the card gives it; a left-to-right one says the
  // kind in its own language when the term table has it.
  std::string name = cardTypeName;
  if (!Utility().IsRTL()) {
    const std::string term = TypeNameTerm(cardTypeName);
    // Three fallbacks keep the card's label: no term for the kind, a term missing from the table,
    // or an empty translation.
    if (!term.empty() && l10n::LocalizationManager::HasTerm(term))
      if (std::string said = l10n::LocalizationManager::GetTranslation(term); !said.empty()) name = said;
  }
  if (questionType) questionType->SetText(ShapedWhenRtl(name));
}

void Questioner::InitializeQuestion(const IGameCard& card) {
  if (questionText) questionText->SetText(ShapedWhenRtl(ToUtf8(card.GetQuestion())));
}

std::vector<char16_t> Questioner::ShuffleKeypad(const std::vector<char16_t>& keypad, Random& random) {
  std::vector<std::pair<int, char16_t>> keyed;
  keyed.reserve(keypad.size());
  for (char16_t c : keypad) keyed.emplace_back(random.Range(0, 0x7fffffff - 1), c);
  // Only the keys are compared, and stability leaves letters that drew the same key in the card's
  // order. Repeated letters have separate entries, so none is lost.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<char16_t> shuffled;
  shuffled.reserve(keyed.size());
  for (const auto& [key, c] : keyed) shuffled.push_back(c);
  return shuffled;
}

void Questioner::InitializeKeypad(const IGameCard& card) {
  if (!keypadLayout) return;
  Random random;
  const std::vector<char16_t> letters = ShuffleKeypad(card.GetKeypadChars(), random);
  Utility().RemoveChildren(keypadLayout->transform());
  const IGameCard* cardPtr = &card;
  for (char16_t letter : letters) {
    engine::GameObject& button = engine::Instantiate(keypadButton, *keypadLayout);
    if (auto* manager = button.GetComponent<CharManager>()) manager->SetChar(letter);
    Ensure<engine::KeyLetter>(button).letter = letter;
    if (auto* b = button.GetComponent<engine::Button>()) {
      b->onClick.AddListener(engine::Bind(*this, [cardPtr, letter](Questioner& q) {
        if (q.game) q.game->OnClickKeypadButton(*cardPtr, letter);
      }));
      b->onClick.AddListener(PlayClick);
    }
  }
}

std::optional<engine::Vector2> Questioner::AnswerCellSize(std::optional<float> aspect, int n) {
  // A 1080 x 2400 screen has aspect 0.45 and gives 9 slots 65 x 85; at 1080 x 1920 the aspect is
  // 0.5625 and they get 80 x 95. Seven slots are resized only on the narrow screen, and an unknown
  // aspect uses the wider table.
  if (aspect && *aspect <= 0.5f) {
    switch (n) {
      case 7: return engine::Vector2{85, 100};
      case 8: return engine::Vector2{75, 95};
      case 9: return engine::Vector2{65, 85};
      default: return std::nullopt;
    }
  }
  switch (n) {
    case 8: return engine::Vector2{90, 100};
    case 9: return engine::Vector2{80, 95};
    default: return std::nullopt;
  }
}

void Questioner::InitializeAnswerPad(const IGameCard& card) {
  if (!answerLayout) return;
  Utility utility;
  utility.RemoveChildren(answerLayout->transform());
  const int n = static_cast<int>(card.GetAnswer().size());

  auto* grid = answerLayout->GetComponent<engine::GridLayoutGroup>();
  if (grid)
    if (auto size = AnswerCellSize(engine::Camera::aspect(), n)) grid->cellSize = *size;

  const IGameCard* cardPtr = &card;
  for (int i = 0; i < n; ++i) {
    engine::GameObject& slot = engine::Instantiate(answerButton, *answerLayout);
    Ensure<engine::LetterSlot>(slot).filled = false;
    if (auto* b = slot.GetComponent<engine::Button>()) {
      b->onClick.AddListener(engine::Bind(*this, [cardPtr, i](Questioner& q) {
        if (q.game) q.game->OnclickInputs(*cardPtr, i);
      }));
      b->onClick.AddListener(PlayClick);
    }
  }
  // Slot 0 is the rightmost when the answer is in a right-to-left script, whatever the language;
  // otherwise the language decides.
  const bool rtlAnswer = rtl::HasRtlScript(ToUtf8(card.GetAnswer()));
  if (grid) {
    if (rtlAnswer)
      grid->startCorner = engine::GridLayoutGroup::Corner::UpperRight;
    else if (!utility.IsRTL())
      grid->startCorner = engine::GridLayoutGroup::Corner::UpperLeft;
  }
  // An answer of several words keeps each word whole on a row, with a gap between words.
  const std::vector<int> words = WordLengths(card.AnswerText(), n);
  auto* rows = answerLayout->GetComponent<AnswerRows>();
  if (words.size() > 1) {
    if (!rows) rows = &answerLayout->AddComponent<AnswerRows>();
    rows->set_enabled(true);
    rows->wordLengths = words;
    rows->rightToLeft = grid ? grid->startCorner == engine::GridLayoutGroup::Corner::UpperRight ||
                                   grid->startCorner == engine::GridLayoutGroup::Corner::LowerRight
                             : rtlAnswer || utility.IsRTL();
    if (grid) {
      rows->cellSize = grid->cellSize;
      rows->spacing = grid->spacing;
      rows->wordGap = grid->cellSize.x * 0.5f;
      grid->set_enabled(false);
    }
    rows->Layout();
  } else {
    if (rows) rows->set_enabled(false);
    if (grid) grid->set_enabled(true);
  }
}

void Questioner::ShowQuestion() {
  MusicPlayer* player = MusicPlayer::GetInstance();
  // Stopped ahead of the checks, so this happens even when no narration follows.
  if (player) player->StopTikaAtmax();

  const IGameCard& card = *State::ActiveGameCard();
  const bool equivalent = dynamic_cast<const GameCardEquivalent*>(&card) != nullptr;
  // An equivalent card is never given a clip to play in Talk, so it may pass without one; other
  // kinds stop here.
  if (!card.GetClip() && !equivalent) {
    engine::Debug::LogWarning("the game card in level " + card.GetLevelNumber() + " has no audio clip");
    return;
  }
  // A request made while the narrator is still speaking is dropped, so the clip isn't restarted.
  if (player && player->IsVocalPlaying()) return;

  const IGameCard* cardPtr = &card;
  // The card is fixed now: if another becomes active during the second of waiting, this call still
  // narrates the one asked for.
  DelayedActionCall([this, cardPtr] { Talk(*cardPtr); }, 1);
}

void Questioner::Talk(const IGameCard& card) {
  MusicPlayer* player = MusicPlayer::GetInstance();
  const engine::ClipRef clip = card.GetClip();
  const float clipLength = ClipLength(clip);
  const bool equivalent = dynamic_cast<const GameCardEquivalent*>(&card) != nullptr;

  if (const auto* extended = dynamic_cast<const ExtendedGameCard*>(&card)) {
    // Timed stretches open the head only while someone speaks: start 2 and length 1.5 open it at 2
    // s and close it at 3.5 s. Without stretches it stays open for the clip's length.
    if (!extended->soundTimes.empty()) {
      for (const auto& stretch : extended->soundTimes) {
        DelayedActionCall([this] { SetHead(true); }, stretch.start);
        DelayedActionCall([this] { SetHead(false); }, static_cast<double>(stretch.start) + stretch.length);
      }
    } else {
      SetHead(true);
      DelayedActionCall([this] { SetHead(false); }, clipLength);
    }
  } else if (const auto* blankWord = dynamic_cast<const GameCardBlankWord*>(&card)) {
    engine::Debug::Log("gcbw");
    SetHead(true);
    // The hidden word is covered by noise while the head is closed. With muteStartTime 3,
    // muteLength 2 and a clip of 8 s, the head closes at 3, talks again from 5 and closes for good
    // at 8.
    const GameCardBlankWord::Text& extra = blankWord->GetExtra();
    DelayedActionCall(
        [this] {
          SetHead(false);
          // The player is looked up again when the timer fires, since the one found at the start
          // may be gone by then.
          if (auto* p = MusicPlayer::GetInstance()) {
            p->MuteVocalAudio();
            p->PlayNoise();
          }
        },
        extra.muteStartTime);
    DelayedActionCall(
        [this] {
          SetHead(true);
          if (auto* p = MusicPlayer::GetInstance()) {
            p->UnMuteVocalAudio();
            p->StopNoise();
          }
        },
        static_cast<double>(extra.muteStartTime) + extra.muteLength);
    DelayedActionCall([this] { SetHead(false); }, clipLength);
  } else if (!equivalent) {
    SetHead(true);
    DelayedActionCall([this] { SetHead(false); }, clipLength);
  }

  // Started after the timers are set but within the same call, which keeps head and sound in step.
  if (!equivalent && player && clip) player->PlayVocalAudio(clip);
  // Set for equivalent cards too, though they have neither sound nor head movement.
  isOpen = true;
}

void Questioner::HideQuestion() {
  isOpen = false;
  if (auto* page = PageHelper()) page->SetBoolFalse(kOpenBool);
  PlayClick();
}

void Questioner::OnClickKeyPadButton(char16_t myChar, int activeIndex) {
  if (auto* slot = Slot(activeIndex)) {
    slot->SetChar(myChar);
    // Typing restores the plain look, so a slot that had the hint look loses it.
    SetLook(activeIndex, false);
  }
}

void Questioner::SetChar(int wrongIndex, char16_t c) {
  if (auto* slot = Slot(wrongIndex)) {
    slot->SetChar(c);
    SetLook(wrongIndex, true);
  }
}

bool Questioner::IsHintLook(int index) const {
  CharManager* slot = Slot(index);
  // The font name is the only record of a hint look, so this test and SetLook must use the same
  // name. A slot without a text box never counts as hinted.
  return slot && slot->textBox && slot->textBox->font == "bold";
}

void Questioner::SetLook(int index, bool hint) {
  CharManager* slot = Slot(index);
  if (!slot) return;
  if (slot->textBox) {
    slot->textBox->color = hint ? hintLetterColor : letterColor;
    slot->textBox->font = hint ? "bold" : "default";
  }
  const std::string& sprite = hint ? hintSlotSprite : slotSprite;
  if (!sprite.empty())
    if (auto* image = slot->GetComponent<engine::Image>()) image->sprite = sprite;
}

void Questioner::ClearAnswerBox(int index, int totalLength) {
  // A negative index starts at slot 0, and an index at or past totalLength clears nothing. A
  // totalLength beyond the row does no harm, because Slot returns null there.
  for (int i = std::max(index, 0); i < totalLength; ++i)
    if (auto* slot = Slot(i)) {
      slot->CharClear();
      // CharClear alone is not relied on for the look: a cleared hint slot must also drop its hint
      // colour, font and sprite.
      SetLook(i, false);
    }
}

void Questioner::ClearAnswerBox(int index) { ClearAnswerBox(index, SlotCount()); }

void Questioner::OnWin() {
  if (!answerLayout) return;
  for (auto* slot : answerLayout->GetComponentsInChildren<CharManager>(false)) slot->WinMode();
}

void Questioner::OnError() {
  if (!answerLayout) return;
  for (auto* slot : answerLayout->GetComponentsInChildren<CharManager>(false)) slot->ErrorMode();
}

void Questioner::OnGameEnd() {
  Utility utility;
  // Only the buttons go; the question and label texts stay until the next card overwrites them.
  if (keypadLayout) utility.RemoveChildren(keypadLayout->transform());
  if (answerLayout) utility.RemoveChildren(answerLayout->transform());
}

void Questioner::ShowHelpReminder() {
  if (auto* page = PageAnimator()) page->SetTrigger(kHelpTrigger);
  engine::Debug::Log("reminder help");
}

engine::Coroutine Questioner::DelayedActionCall(std::function<void()> action, double delay) {
  return StartCoroutine(engine::After(delay, std::move(action)));
}

CharManager* Questioner::Slot(int index) const {
  if (!answerLayout || index < 0) return nullptr;
  int i = 0;
  for (auto& child : answerLayout->children()) {
    // Removed buttons may still be listed as children while they wait to be destroyed. With 5 old
    // slots in that state before 7 new ones, index 0 must give the sixth child.
    if (child->destroying()) continue;
    // The result is also null when the child has no CharManager, so callers test it even for an
    // index in range.
    if (i++ == index) return child->GetComponent<CharManager>();
  }
  return nullptr;
}

int Questioner::SlotCount() const {
  if (!answerLayout) return 0;
  int n = 0;
  // Skips the same children as Slot, so that SlotCount() - 1 is the last index Slot can find.
  for (auto& child : answerLayout->children())
    if (!child->destroying()) ++n;
  return n;
}

void Questioner::SetHead(bool open) {
  if (!headAnimator) return;
  if (open)
    headAnimator->SetBoolTrue(kOpenBool);
  else
    headAnimator->SetBoolFalse(kOpenBool);
}

// This and PageHelper look on the question page's own object, unlike headAnimator, which is
// assigned; either may give null, and callers check.
engine::Animator* Questioner::PageAnimator() const { return GetComponent<engine::Animator>(); }

AnimationHelper* Questioner::PageHelper() const { return GetComponent<AnimationHelper>(); }

}  // namespace lumvero
