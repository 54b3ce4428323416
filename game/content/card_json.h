#pragma once
// The card file format: one JSON object per card whose members are the card's field names, plus
// "kind" (the class name) and "clip" ({"path": under assets/, "length": seconds} or absent).
// Texts are UTF-8 strings; keypad and answer are strings of their letters.
//
//   {"kind": "GameCardBlankWord", "rtlQuestion": "...", "rtlAnswer": "...", "level": 2,
//    "clip": {"path": "sounds/cards/level_0002.ogg", "length": 4.2},
//    "text": {"question": "...", "keypad": "...", "answer": "..."}, "shortDescription": "",
//    "extra": {"muteStartTime": 1.5, "muteLength": 0.8, "startIndex": 9, "length": 4}}
//
// Kind extras: GameCardBlankWord "extra"; GameCardEquivalent "guide"; ExtendedGameCard and
// MultiLangExtendedGameCard "soundTimes" ([{"start", "length"}]); MultiLangGameCard "texts"
// ([{"language": "fa", "text": {...}}]), where "text" may be left out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_card.h"
#include "sdk/engine/json_fwd.h"

namespace lumvero {

inline constexpr const char* kCardKinds[] = {"GameCard", "GameCardBlankWord", "GameCardEquivalent",
                                             "ExtendedGameCard", "MultiLangGameCard",
                                             "MultiLangExtendedGameCard"};

// The card's "kind": its most derived class name.
std::string CardKind(const GameCard& card);
// A new, empty card of this kind; nullptr for an unknown kind.
std::unique_ptr<GameCard> MakeCard(std::string_view kind);

engine::Json CardToJson(const GameCard& card);
std::string CardToText(const GameCard& card);  // indented, UTF-8, ending with a line break

// Reads one card document. Every problem is appended as one line "<fileName>: <what>"; nullptr
// when the document is not a usable card. Content rules are CheckCard's, not checked here.
std::unique_ptr<GameCard> CardFromText(std::string_view text, const std::string& fileName,
                                       std::vector<std::string>& problems);

}  // namespace lumvero
