#pragma once
// The cards of the reliability children: level L's answer is one letter, cycling through a small
// alphabet, on a keypad of that letter and two others, so that a child can win any level at once.
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_card.h"
#include "scenes/build_list.h"
#include "sdk/engine/audio.h"

namespace reliability {

// Fills owned with `levels` cards and returns the game's content over them.
inline lumvero::scenes::GameContent OneLetterCards(int levels, std::vector<std::unique_ptr<lumvero::GameCard>>& owned) {
  lumvero::scenes::GameContent content;
  content.sounds = lumvero::scenes::DefaultPlaySounds();
  const std::u16string alphabet = u"abcdefgh";
  for (int level = 1; level <= levels; ++level) {
    auto card = std::make_unique<lumvero::GameCard>();
    card->level = level;
    card->name = "level_" + std::to_string(level);
    card->text.question = u"question";
    const char16_t answer = alphabet[static_cast<std::size_t>(level) % alphabet.size()];
    card->text.answer = {answer};
    card->text.keypad = {answer, u'x', u'z'};
    card->clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{card->name, 1.0f, ""});
    content.cards.push_back(card.get());
    owned.push_back(std::move(card));
  }
  return content;
}

}  // namespace reliability
