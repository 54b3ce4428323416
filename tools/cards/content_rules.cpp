#include "tools/cards/content_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "game/content/utf16.h"
#include "tools/cards/card_table.h"
#include "tools/cards/keypad_maker.h"

namespace lumvero::tools {
namespace {

constexpr char16_t kZwnj = 0x200C;

// Covers the whole block, digits and punctuation included, so a single Arabic comma makes
// PersianScript true for a text.
bool IsArabicScript(char16_t c) { return c >= 0x0600 && c <= 0x06FF; }
bool IsArabicLetter(char16_t c) {
  return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 || (c >= 0x06FA && c <= 0x06FC);
}
// The upper range takes in letters such as ğ, ı, ş and ə; the two codes left out are the signs ×
// and ÷.
bool IsLatinLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0x2AF && c != 0xD7 && c != 0xF7);
}
bool IsLetter(char16_t c) { return IsArabicLetter(c) || IsLatinLetter(c); }
bool IsVowelMark(char16_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }
bool PersianScript(std::u16string_view text) { return std::any_of(text.begin(), text.end(), IsArabicScript); }

// A char16_t has at most four hex digits, so "U+FFFF" and its terminator need seven of the eight
// bytes.
std::string Code(char16_t c) {
  char code[8];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

char16_t NormalLetter(char16_t c) {
  switch (c) {
    case u'ي': case u'ى': return u'ی';
    case u'ك': return u'ک';
    case u'ة': return u'ه';
    case u'أ': case u'إ': case u'آ': case u'ٱ': return u'ا';
    default: break;
  }
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  switch (c) {
    case u'Ç': return u'ç';
    case u'Ə': return u'ə';
    case u'Ğ': return u'ğ';
    case u'I': return u'ı';
    case u'İ': return u'i';
    case u'Ö': return u'ö';
    case u'Ş': return u'ş';
    case u'Ü': return u'ü';
    default: break;
  }
  return c;
}

// The words of a text, letters normalised; a zero-width non-joiner joins (splitJoined: splits).
std::vector<std::u16string> Words(std::u16string_view text, bool splitJoined = false) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text) {
    if (IsLetter(c)) {
      word.push_back(NormalLetter(c));
    } else if (c == kZwnj && !splitJoined) {
      continue;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The words as written between spaces and punctuation, zero-width non-joiners kept inside.
std::vector<std::u16string> RawWords(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text) {
    // Letters are not normalised here, so callers see the spelling and the joiners the author
    // typed.
    if (IsLetter(c) || c == kZwnj) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Word boundaries vanish, so two texts that differ only in spacing compare equal.
std::u16string Joined(const std::vector<std::u16string>& words) {
  std::u16string out;
  for (const auto& w : words) out += w;
  return out;
}

std::string Quoted(std::u16string_view text) { return "«" + ToUtf8(text) + "»"; }

bool EndsWith(std::u16string_view s, std::u16string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// One text of a card, as the rules look at it.
struct CardText {
  std::u16string question;  // the full question (a blank word in place)
  std::u16string answer;    // as authored, spaces kept
  std::u16string keypad;
  Alphabet alphabet = Alphabet::kPersian;  // the letters its keypad may hold
  bool multi = false;                      // a text of a multi-language card (a space is a key)
};

bool IsEquivalent(const GameCard& card) { return dynamic_cast<const GameCardEquivalent*>(&card) != nullptr; }

// The answer's language of a single-language card: an equivalent's by what it asks for, a
// riddle's or saying's by its question (a card with a reading is Azerbaijani).
Alphabet AlphabetOfCard(const GameCard& card, bool hasReading) {
  const std::u16string& q = card.text.question;
  if (IsEquivalent(card))
    return q.find(u"فارسجاسی") != std::u16string::npos || q.find(u"معادل فارسی") != std::u16string::npos
               ? Alphabet::kPersian
               : Alphabet::kAzerbaijaniPersian;
  if (!PersianScript(q)) return Alphabet::kEnglish;
  return hasReading || LooksAzerbaijani(q) ? Alphabet::kAzerbaijaniPersian : Alphabet::kPersian;
}

std::vector<CardText> TextsOf(const GameCard& card, bool hasReading) {
  std::vector<CardText> texts;
  if (const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card)) {
    for (const CardLanguageText& t : multi->texts)
      texts.push_back({t.text.question,
                       {t.text.answer.begin(), t.text.answer.end()},
                       {t.text.keypad.begin(), t.text.keypad.end()},
                       AlphabetOf(t.language),
                       true});
    return texts;
  }
  std::u16string question = card.text.question;
  if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(&card)) question = blank->GetFullQuestion();
  texts.push_back({question,
                   {card.text.answer.begin(), card.text.answer.end()},
                   {card.text.keypad.begin(), card.text.keypad.end()},
                   AlphabetOfCard(card, hasReading),
                   false});
  return texts;
}

std::string AlphabetName(Alphabet alphabet) {
  switch (alphabet) {
    case Alphabet::kPersian: return "Persian";
    case Alphabet::kAzerbaijaniPersian: return "Azerbaijani in Persian script";
    case Alphabet::kAzerbaijaniLatin: return "Azerbaijani in Latin script";
    case Alphabet::kTurkish: return "Turkish";
    case Alphabet::kEnglish: break;
  }
  return "English";
}

// Pairs (i < j) of word sets of which the smaller shares at least `share` of its distinct words
// with the other, and that pass `keep`. Each set looks up only its rarest words, enough of them
// that a pair sharing so much must meet there, so the work grows with the set, not its square.
std::set<std::pair<std::size_t, std::size_t>> SimilarPairs(const std::vector<std::vector<std::u16string>>& sets,
                                                           double share,
                                                           const std::function<bool(std::size_t, std::size_t)>& keep) {
  std::unordered_map<std::u16string, std::size_t> count;
  for (const auto& words : sets)
    for (const auto& w : std::set<std::u16string>(words.begin(), words.end())) ++count[w];
  std::vector<std::vector<std::u16string>> ranked;  // distinct words, rarest first
  std::unordered_map<std::u16string, std::vector<std::size_t>> holders;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::set<std::u16string> distinct(sets[i].begin(), sets[i].end());
    std::vector<std::u16string> words(distinct.begin(), distinct.end());
    std::sort(words.begin(), words.end(), [&](const std::u16string& a, const std::u16string& b) {
      return count[a] != count[b] ? count[a] < count[b] : a < b;
    });
    for (const auto& w : words) holders[w].push_back(i);
    ranked.push_back(std::move(words));
  }
  std::set<std::pair<std::size_t, std::size_t>> pairs, tried;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const std::size_t size = ranked[i].size();
    if (size == 0) continue;
    const auto needed = static_cast<std::size_t>(std::ceil(share * static_cast<double>(size) - 1e-9));
    const std::size_t probes = size - std::min(size, std::max<std::size_t>(needed, 1)) + 1;
    for (std::size_t p = 0; p < probes && p < size; ++p)
      for (std::size_t j : holders[ranked[i][p]]) {
        if (j == i || ranked[j].size() < size || (ranked[j].size() == size && j < i)) continue;
        const auto pair = std::minmax(i, j);
        if (tried.insert(pair).second && keep(pair.first, pair.second)) pairs.insert(pair);
      }
  }
  return pairs;
}
bool IsRiddle(const GameCard& card) {
  return !IsEquivalent(card) && !dynamic_cast<const GameCardBlankWord*>(&card) &&
         !dynamic_cast<const MultiLangGameCard*>(&card);
}

class Checker {
 public:
  Checker(const std::vector<std::unique_ptr<GameCard>>& cards, const SetExtras& extras,
          const std::function<std::string(int)>& where)
      : cards_(cards), readings_(extras.readings), notes_(extras.notes), lexicon_(extras.lexicon), where_(where) {}

  std::vector<std::string> Run() {
    for (const auto& card : cards_) {
      if (!card) continue;
      for (const CardText& t : TextsOf(*card, HasReading(card->level))) {
        CheckScript(*card, t.question, "the question", true);
        CheckScript(*card, t.answer, "the answer", false);
        CheckScript(*card, t.keypad, "the keypad", false);
        CheckAnswer(*card, t.answer);
        CheckKeypadLetters(*card, t);
      }
      CheckScript(*card, ToUtf16(card->shortDescription), "the note", true);
      CheckSecondAnswers(*card);
      CheckNarration(*card);
      if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(card.get())) CheckBlankWord(*blank);
    }
    CheckRepeatedAnswers();
    CheckNearQuestions();
    CheckRetold();
    CheckNoteSpoilers();
    if (cards_.size() % kLevelsPerSeason != 0)
      problems_.push_back("the set holds " + std::to_string(cards_.size()) + " levels, not a whole number of seasons of " +
                          std::to_string(kLevelsPerSeason) + " levels");
    return std::move(problems_);
  }

 private:
  void Problem(const GameCard& card, const std::string& what) { problems_.push_back(where_(card.level) + ": " + what); }

  bool HasReading(int level) const {
    auto it = readings_.find(level);
    return it != readings_.end() && !it->second.empty();
  }
  const CardNotes* NotesOf(int level) const {
    auto it = notes_.find(level);
    return it == notes_.end() ? nullptr : &it->second;
  }

  // A keypad key that is no letter of its text's language is a giveaway, or a key no word needs.
  void CheckKeypadLetters(const GameCard& card, const CardText& t) {
    const std::u16string_view letters = LettersOf(t.alphabet);
    std::set<char16_t> reported;
    for (char16_t c : t.keypad) {
      if (c == u' ' || letters.find(c) != std::u16string_view::npos || !reported.insert(c).second) continue;
      Problem(card, "its keypad holds «" + ToUtf8(c) + "» (" + Code(c) + "), which is not a letter of " +
                        AlphabetName(t.alphabet));
    }
  }

  // Letters and joiners of a Persian-script text; persianRules: plurals and می written apart.
  void CheckScript(const GameCard& card, std::u16string_view text, const std::string& field, bool persianRules) {
    // Text without a character of the Arabic block, empty text included, has nothing to check
    // here.
    if (!PersianScript(text)) return;
    // A wrong letter or vowel mark is reported once per field however often it occurs; misplaced
    // joiners are reported one by one with their index.
    std::set<char16_t> reported;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if ((c == u'ي' || c == u'ك' || c == u'ة' || c == u'ى') && reported.insert(c).second) {
        const char* instead = c == u'ك' ? "ک" : c == u'ة' ? "ه" : "ی";
        Problem(card, field + " holds the Arabic letter \"" + ToUtf8(c) + "\" (" + Code(c) + "): write " + instead);
      } else if (IsVowelMark(c) && reported.insert(c).second) {
        Problem(card, field + " holds a vowel mark (" + Code(c) + "): Persian-script texts are written without them");
      } else if (c == kZwnj) {
        // Zero stands in for a missing neighbour and is no letter, so a joiner at either end of
        // the text is reported. Of two joiners in a row both are, each having the other as
        // neighbour.
        const char16_t before = i > 0 ? text[i - 1] : 0, after = i + 1 < text.size() ? text[i + 1] : 0;
        if (!IsArabicLetter(before) || !IsArabicLetter(after))
          Problem(card, field + " has a zero-width non-joiner at " + std::to_string(i) +
                            " that does not stand between two letters");
      }
    }
    // The rules below are Persian spelling and would misfire on Azerbaijani, whose texts get just
    // the letter and joiner checks above.
    if (!persianRules || LooksAzerbaijani(text)) return;
    // Words that end like a plural without being one.
    static const std::set<std::u16string> kNotPlurals{u"تنها",   u"تنهایی", u"انتها", u"انتهای",
                                                      u"انتهایی", u"اشتها", u"اشتهای", u"اژدها"};
    static constexpr std::u16string_view kPlurals[] = {u"هایشان", u"هایمان", u"هایتان", u"هایش", u"هایم", u"هایت",
                                                       u"هایی", u"های", u"ها"};
    for (const std::u16string& word : Words(text, true)) {
      if (kNotPlurals.count(word)) continue;
      for (std::u16string_view plural : kPlurals) {
        if (!EndsWith(word, plural)) continue;
        const std::size_t stem = word.size() - plural.size();
        // A stem of one letter is taken for a word of its own, as in بها.
        if (stem >= 2)
          Problem(card, field + " writes " + Quoted(word) + " without a zero-width non-joiner before " + Quoted(plural));
        break;
      }
    }
    for (const std::u16string& word : RawWords(text))
      if (word == u"می" || word == u"نمی" || word == u"ها" || word == u"های")
        Problem(card, field + " writes " + Quoted(word) + " apart: join it to its word with a zero-width non-joiner");
  }

  void CheckAnswer(const GameCard& card, const std::u16string& answer) {
    if (answer.find(kZwnj) != std::u16string::npos) {
      Problem(card, "the answer " + Quoted(answer) +
                        " holds a zero-width non-joiner: a compound is no answer here (its joiner would be a key of "
                        "its own); ask for one word");
      return;
    }
    std::vector<std::u16string> words;
    std::u16string word;
    std::set<char16_t> others;
    for (char16_t c : answer) {
      // Spaces separate words and are not reported; other non-letters are gathered in a set, so
      // each is reported once.
      if (c == u' ') {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
      } else {
        if (!IsLetter(c)) others.insert(c);
        word.push_back(c);
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
    for (char16_t c : others)
      Problem(card, "the answer " + Quoted(answer) + " holds " + Code(c) + ", which is not a letter");
    // A one-word answer has no other order to be confused with.
    if (words.size() < 2) return;
    // Bounds the search below to 6! = 720 orders; words past the sixth are not permuted or shown
    // in the other order.
    if (words.size() > 6) words.resize(6);
    std::vector<std::u16string> other = words;
    // next_permutation stops at the last sorted order, so it must start from the first to visit
    // them all.
    std::sort(other.begin(), other.end());
    do {
      // Compares the letters without spaces. For "ab cd" the order "cd ab" gives cdab, not abcd,
      // and is reported; for a word repeated twice the only order gives the same letters and
      // passes. The first differing order ends the search.
      if (Joined(other) == Joined(words)) continue;
      std::u16string shown;
      for (const auto& w : other) shown += (shown.empty() ? u"" : u" ") + w;
      Problem(card, "the answer " + Quoted(answer) + " can be typed on the same keys as " + Quoted(shown) +
                        ": ask for one word");
      return;
    } while (std::next_permutation(other.begin(), other.end()));
  }

  // A good answer other than the card's that fits the slots and can be typed is a second answer
  // the game would call wrong: a riddle's one-word note (an Azerbaijani answer's Persian word, a
  // near answer) or one of the card's alternatives.
  void CheckSecondAnswers(const GameCard& card) {
    std::vector<std::pair<std::u16string, std::string>> others;  // word, what it is
    if (const std::u16string note = ToUtf16(card.shortDescription); IsRiddle(card) && RawWords(note).size() == 1)
      others.emplace_back(note, "its note");
    if (const CardNotes* notes = NotesOf(card.level))
      for (const std::string& alternative : notes->alternatives)
        others.emplace_back(ToUtf16(alternative), "the other good answer");
    for (const CardText& t : TextsOf(card, HasReading(card.level))) {
      std::u16string slots;
      for (char16_t c : t.answer)
        if (c != u' ' || t.multi) slots.push_back(c);
      for (const auto& [text, what] : others) {
        std::u16string word;
        for (char16_t c : text)
          if (IsLetter(c)) word.push_back(c);
        if (word.empty() || word.size() != slots.size() || word == slots) continue;
        if (std::all_of(word.begin(), word.end(), [&](char16_t c) { return t.keypad.find(c) != std::u16string::npos; }))
          Problem(card, "its keypad also types " + what + " " + Quoted(word) +
                            " in as many slots: a second answer that would be called wrong");
      }
    }
  }

  // Where a blank stands in a text, counted in words.
  static std::size_t WordsBefore(std::u16string_view text, std::size_t at) {
    return Words(text.substr(0, std::min(at, text.size()))).size();
  }

  // The blank must cover one whole word, and the reading must mark the same word for the mute.
  void CheckBlankWord(const GameCardBlankWord& card) {
    const std::u16string full = card.GetFullQuestion();
    const auto& extra = card.GetExtra();
    const std::size_t start =
        std::min<std::size_t>(full.size(), static_cast<std::size_t>(std::max(0, extra.startIndex)));
    const std::size_t end = std::min(full.size(), start + static_cast<std::size_t>(std::max(0, extra.length)));
    auto joins = [](char16_t c) { return IsLetter(c) || c == kZwnj; };
    const bool whole = start < end &&
                       std::all_of(full.begin() + static_cast<std::ptrdiff_t>(start),
                                   full.begin() + static_cast<std::ptrdiff_t>(end), joins) &&
                       (start == 0 || !joins(full[start - 1])) && (end == full.size() || !joins(full[end]));
    if (!whole) {
      Problem(card,
              "its blank (from " + std::to_string(start) + ", " + std::to_string(end - start) +
                  " long) is not one whole word of the saying: it reads " +
                  Quoted(full.substr(0, start) + u"[" + full.substr(start, end - start) + u"]" + full.substr(end)));
      return;
    }
    auto reading = readings_.find(card.level);
    if (reading == readings_.end() || reading->second.empty()) return;
    const std::u16string said = ToUtf16(reading->second);
    const std::size_t open = said.find(u'[');
    if (open == std::u16string::npos) return;  // told by the narration check
    const std::size_t inSaying = WordsBefore(full, start) + 1, inReading = WordsBefore(said, open) + 1;
    if (inSaying != inReading)
      Problem(card, "its reading marks word " + std::to_string(inReading) +
                        " as the hidden one, but the blank is word " + std::to_string(inSaying) +
                        " of the saying: the narration would mute another word");
  }

  // The text the narrator speaks, or empty.
  static std::u16string NarratedText(const GameCard& card) {
    // Takes the first language in this order whose question holds a letter, so a faz text wins
    // over the others. A question of bare punctuation is passed over.
    if (const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card)) {
      for (Languages language : {Languages::faz, Languages::fa, Languages::az, Languages::tr, Languages::en}) {
        const std::u16string q = multi->GetQuestion(language);
        if (!Words(q).empty()) return q;
      }
      return {};
    }
    return card.text.question;
  }

  void CheckNarration(const GameCard& card) {
    auto reading = readings_.find(card.level);
    const bool hasReading = HasReading(card.level);
    if (IsEquivalent(card)) {
      if (card.clip) Problem(card, "an equivalent card is not narrated, yet it has a clip");
      if (hasReading) Problem(card, "an equivalent card is not narrated, yet it has a reading");
      return;
    }
    const std::u16string text = NarratedText(card);
    if (Words(text).empty() && !card.clip) {
      Problem(card, "has no question to narrate");
      return;
    }
    const bool azerbaijani = PersianScript(text) &&
                             (LooksAzerbaijani(text) || dynamic_cast<const MultiLangGameCard*>(&card) != nullptr);
    if (!hasReading) {
      if (azerbaijani && !card.clip)
        Problem(card, "its question is Azerbaijani in Persian script, but it has no reading (the reading column) for "
                      "the Azerbaijani voice");
      return;
    }
    const std::u16string said = ToUtf16(reading->second);
    if (!azerbaijani) Problem(card, "has a reading, but its question is not Azerbaijani in Persian script");
    if (PersianScript(said)) Problem(card, "its reading must be in Latin script");
    if (const std::size_t inText = Words(text).size(), inReading = Words(said).size();
        azerbaijani && !PersianScript(said) && inText != inReading)
      Problem(card, "its reading says " + std::to_string(inReading) + " words where its question has " +
                        std::to_string(inText) + ": the voice must say the words the card shows");
    if (dynamic_cast<const GameCardBlankWord*>(&card)) {
      const std::size_t open = said.find(u'['), close = said.find(u']');
      if (open == std::u16string::npos || close == std::u16string::npos || close < open + 2 ||
          said.find(u'[', open + 1) != std::u16string::npos || said.find(u']', close + 1) != std::u16string::npos)
        Problem(card, "its reading must mark the hidden word once, as [word]");
    }
  }

  // The words a card stands for: its answers, a riddle's one- or two-word note, an equivalent's word.
  std::set<std::u16string> AnswerKeys(const GameCard& card, bool withNotes) const {
    std::set<std::u16string> keys;
    for (const CardText& t : TextsOf(card, HasReading(card.level)))
      if (auto key = Joined(Words(t.answer)); !key.empty()) keys.insert(key);
    if (!withNotes) return keys;
    if (IsRiddle(card)) {
      std::u16string part;
      const std::u16string note = ToUtf16(card.shortDescription) + u"،";
      for (char16_t c : note) {
        if (c == u'،' || c == u',' || c == u'؛' || c == u';') {
          if (auto w = Words(part); !w.empty() && w.size() <= 2) keys.insert(Joined(w));
          part.clear();
        } else {
          part.push_back(c);
        }
      }
    }
    if (IsEquivalent(card)) {
      const std::u16string& q = card.text.question;
      const std::size_t open = q.find(u'«'), close = q.find(u'»');
      if (open != std::u16string::npos && close != std::u16string::npos && close > open)
        if (auto key = Joined(Words(std::u16string_view(q).substr(open + 1, close - open - 1))); !key.empty())
          keys.insert(key);
    }
    return keys;
  }

  // An answer is asked once in the set; a card that asks one again says why in its repeatWhy.
  void CheckRepeatedAnswers() {
    std::map<std::u16string, int> first;  // key -> the first level that stands for it
    for (const auto& card : cards_) {
      if (!card) continue;
      const CardNotes* notes = NotesOf(card->level);
      const bool allowed = notes && !notes->repeatWhy.empty();
      for (const std::u16string& key : AnswerKeys(*card, true)) {
        auto [it, fresh] = first.emplace(key, card->level);
        if (!fresh && !allowed)
          Problem(*card, "stands for " + Quoted(key) + " (answer, note or asked word) as level " +
                             std::to_string(it->second) +
                             " does: ask another, or say why it may in its repeatWhy column");
      }
    }
  }

  // One question or note in comparable form; card points into the caller's set and is not owned.
  struct Said {
    const GameCard* card;
    std::vector<std::u16string> words;
    bool note;
  };

  void CheckNearQuestions() {
    std::vector<Said> said;
    for (const auto& card : cards_) {
      if (!card || IsEquivalent(*card)) continue;
      for (const CardText& t : TextsOf(*card, HasReading(card->level)))
        if (auto w = Words(t.question); !w.empty()) said.push_back({card.get(), std::move(w), false});
      if (auto w = Words(ToUtf16(card->shortDescription)); w.size() >= 3) said.push_back({card.get(), std::move(w), true});
    }
    auto differ = [&](std::size_t i, std::size_t j) {
      return said[i].card != said[j].card && !(said[i].note && said[j].note);
    };
    std::set<std::pair<std::size_t, std::size_t>> pairs;
    std::unordered_map<std::u16string, std::vector<std::size_t>> sameText;
    for (std::size_t i = 0; i < said.size(); ++i) sameText[Joined(said[i].words)].push_back(i);
    for (const auto& [text, holders] : sameText)
      for (std::size_t a = 0; a < holders.size(); ++a)
        for (std::size_t b = a + 1; b < holders.size(); ++b)
          if (differ(holders[a], holders[b])) pairs.insert(std::minmax(holders[a], holders[b]));
    std::vector<std::vector<std::u16string>> sets;
    for (const Said& one : said) sets.push_back(one.words);
    for (const auto& pair : SimilarPairs(sets, 0.75, [&](std::size_t i, std::size_t j) {
           return differ(i, j) && Near(said[i].words, said[j].words);
         }))
      pairs.insert(pair);
    std::set<std::pair<int, int>> reported;
    for (const auto& [i, j] : pairs) {
      const Said& a = said[i];
      const Said& b = said[j];
      if (!reported.insert({a.card->level, b.card->level}).second) continue;
      const Said& later = b.card->level >= a.card->level ? b : a;
      const Said& earlier = &later == &b ? a : b;
      Problem(*later.card, std::string(later.note ? "its note" : "its question") + " is near-identical to " +
                               (earlier.note ? "the note" : "the question") + " of level " +
                               std::to_string(earlier.card->level));
      retoldReported_.insert(std::minmax(a.card->level, b.card->level));
    }
  }

  // The concepts a card's riddle names, over all its texts and its reading.
  std::set<std::string> ConceptsOf(const GameCard& card) const {
    std::set<std::string> concepts;
    for (const CardText& t : TextsOf(card, HasReading(card.level))) concepts.merge(lexicon_.ConceptsOf(t.question));
    if (auto reading = readings_.find(card.level); reading != readings_.end())
      concepts.merge(lexicon_.ConceptsOf(ToUtf16(reading->second)));
    return concepts;
  }

  // A riddle told again, in the same language or another: most of the concepts of the one that
  // names fewer are named by the other too.
  void CheckRetold() {
    if (lexicon_.Empty()) return;
    std::vector<const GameCard*> told;
    std::vector<std::vector<std::u16string>> sets;
    for (const auto& card : cards_) {
      if (!card || IsEquivalent(*card)) continue;
      std::vector<std::u16string> concepts;
      for (const std::string& c : ConceptsOf(*card)) concepts.push_back(ToUtf16(c));
      if (concepts.size() < kRetoldShared) continue;
      told.push_back(card.get());
      sets.push_back(std::move(concepts));
    }
    // A concept few cards name tells more than one many do: each shared concept weighs the
    // logarithm of how rare it is.
    std::map<std::u16string, int> cardsNaming;
    for (const auto& concepts : sets)
      for (const auto& c : concepts) ++cardsNaming[c];
    auto shared = [&](std::size_t i, std::size_t j) {
      std::vector<std::u16string> both;
      std::set_intersection(sets[i].begin(), sets[i].end(), sets[j].begin(), sets[j].end(), std::back_inserter(both));
      return both;
    };
    auto weight = [&](const std::vector<std::u16string>& concepts) {
      double w = 0;
      for (const auto& c : concepts) w += std::max(0.0, std::log(kRetoldReference / cardsNaming[c]));
      return w;
    };
    for (const auto& [i, j] : SimilarPairs(sets, kRetoldShare, [&](std::size_t i, std::size_t j) {
           const std::vector<std::u16string> both = shared(i, j);
           return both.size() >= kRetoldShared && weight(both) >= kRetoldWeight;
         })) {
      const GameCard& a = *told[i];
      const GameCard& b = *told[j];
      if (retoldReported_.count(std::minmax(a.level, b.level))) continue;
      std::string named;
      for (const std::u16string& c : shared(i, j)) named += (named.empty() ? "" : ", ") + ToUtf8(c);
      const GameCard& later = b.level >= a.level ? b : a;
      Problem(later, "its riddle is told as level " + std::to_string((&later == &b ? a : b).level) +
                         "'s is (both name " + named + ")");
    }
  }

  // The same text once normalised, or nearly the same words.
  static bool Near(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    // Catches texts of any length that differ only in spacing, joiners, punctuation or letter
    // variants.
    if (Joined(a) == Joined(b)) return true;
    const std::set<std::u16string> sa(a.begin(), a.end()), sb(b.begin(), b.end());
    // Below four distinct words a single shared word would weigh too much, so short texts must
    // match exactly above.
    if (std::min(sa.size(), sb.size()) < 4) return false;
    std::size_t common = 0;
    for (const auto& w : sa) common += sb.count(w);
    const std::size_t all = sa.size() + sb.size() - common;
    // Near means three quarters of all distinct words shared, or nine tenths of the smaller set.
    // Two sets of 7 sharing 6 have 8 in all, and 24 >= 24 holds. A set of 4 wholly inside one of
    // 10 fails the first test, 16 against 30, but passes the second, 40 against 36. Under ten
    // words the second test needs the whole smaller set.
    return common * 4 >= all * 3 || common * 10 >= std::min(sa.size(), sb.size()) * 9;
  }

  // A question or note that names the answer of a later card gives that card away.
  void CheckNoteSpoilers() {
    std::map<std::u16string, std::set<int>> levelsOf;  // answer -> the levels that have it
    std::map<int, std::set<std::u16string>> keysOf;
    for (const auto& card : cards_)
      if (card)
        for (const std::u16string& key : keysOf[card->level] = AnswerKeys(*card, false))
          levelsOf[key].insert(card->level);
    for (const auto& card : cards_) {
      if (!card || card->shortDescription.empty()) continue;
      const std::set<std::u16string>& own = keysOf[card->level];
      std::set<std::u16string> named;
      for (const std::u16string& word : Words(ToUtf16(card->shortDescription))) {
        auto it = levelsOf.find(word);
        if (it == levelsOf.end() || own.count(word) || !named.insert(word).second) continue;
        if (auto later = it->second.upper_bound(card->level); later != it->second.end())
          Problem(*card, "its note names " + Quoted(word) + ", the answer of level " + std::to_string(*later));
      }
    }
  }

  // A retold riddle shares at least this many concepts, and this share of the smaller card's.
  static constexpr std::size_t kRetoldShared = 4;
  static constexpr double kRetoldShare = 0.6;
  // ... and the shared concepts weigh at least kRetoldWeight, each ln(kRetoldReference / the
  // number of cards that name it): about four concepts each named by a handful of cards.
  static constexpr double kRetoldReference = 400;
  static constexpr double kRetoldWeight = 15.5;

  const std::vector<std::unique_ptr<GameCard>>& cards_;
  const Readings& readings_;
  const Notes& notes_;
  const Lexicon& lexicon_;
  std::set<std::pair<int, int>> retoldReported_;
  const std::function<std::string(int)>& where_;
  std::vector<std::string> problems_;
};

// The reverse of the unescaping in ReadTable. Backslashes must be doubled, or a literal backslash
// and t would come back as a tab. Carriage returns are dropped.
std::string Escaped(const std::string& cell) {
  std::string out;
  for (char c : cell) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c != '\r') out += c;
  }
  return out;
}

std::vector<std::string> SplitAlternatives(const std::string& cell) {
  std::vector<std::string> words;
  for (const std::u16string& w : RawWords(ToUtf16(cell))) words.push_back(ToUtf8(w));
  return words;
}

// The frame a riddle is built on: its question words, or none.
std::string FrameOf(std::u16string_view question, bool azerbaijani) {
  const std::vector<std::u16string> words = Words(question);
  auto has = [&](std::initializer_list<std::u16string_view> any) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::u16string& w) { return std::find(any.begin(), any.end(), w) != any.end(); });
  };
  if (azerbaijani) {
    const std::size_t n = words.size();
    if (n >= 2 && words[n - 1] == u"نهدیر" && words[n - 2] == u"بو") return "«بو نه‌دیر؟»";
    if (n >= 1 && words[n - 1] == u"نهدیر") return "«… نه‌دیر؟»";
    if (has({u"کیمدیر", u"کیمم", u"کیمیک", u"کیمدیرلر"})) return "«کیمدیر؟ کیمم؟»";
    if (has({u"نهدیر", u"نهدیرلر", u"ایدی"})) return "«نه‌دیر» inside";
    if (has({u"تاپ", u"بیل"})) return "«تاپ گؤرۆم!»";
    return "no question";
  }
  if (has({u"چیست", u"چیستند", u"چیستم"})) return "«چیست»";
  if (has({u"کدام"})) return "«کدام»";
  if (has({u"کیستم", u"کیست", u"کیستیم"})) return "«کیستم»";
  if (has({u"کجاست", u"چه", u"چهاند", u"چگونه"})) return "«کجا، چه»";
  if (has({u"بگو", u"بزن"})) return "«بگو! حدس بزن!»";
  return "no question";
}

}  // namespace

std::string VarietyReport(const std::vector<std::unique_ptr<GameCard>>& cards, const Readings& readings,
                          const Notes& notes) {
  // language -> season (0: the whole set) -> frame -> riddles, and the descriptions among them
  std::map<std::string, std::map<int, std::map<std::string, int>>> counts;
  std::map<std::string, std::map<int, int>> descriptions;
  for (const auto& card : cards) {
    if (!card) continue;
    const bool multi = dynamic_cast<const MultiLangGameCard*>(card.get()) != nullptr;
    if (!IsRiddle(*card) && !multi) continue;
    auto reading = readings.find(card->level);
    for (const CardText& t : TextsOf(*card, reading != readings.end() && !reading->second.empty())) {
      const bool azerbaijani = t.alphabet == Alphabet::kAzerbaijaniPersian;
      if (!azerbaijani && t.alphabet != Alphabet::kPersian) continue;
      const std::string frame = FrameOf(t.question, azerbaijani);
      const std::string language = azerbaijani ? "Azerbaijani" : "Persian";
      const int season = (card->level - 1) / kLevelsPerSeason + 1;
      ++counts[language][season][frame];
      ++counts[language][0][frame];
      auto n = notes.find(card->level);
      if (n != notes.end() && n->second.style == "description") {
        ++descriptions[language][season];
        ++descriptions[language][0];
      }
    }
  }
  std::string report;
  for (const auto& [language, seasons] : counts)
    for (const auto& [season, frames] : seasons) {
      int all = 0;
      for (const auto& [frame, n] : frames) all += n;
      std::vector<std::pair<int, std::string>> ranked;
      for (const auto& [frame, n] : frames) ranked.emplace_back(-n, frame);
      std::sort(ranked.begin(), ranked.end());
      report += language + " riddles, " + (season ? "season " + std::to_string(season) : std::string("all seasons")) +
                ": " + std::to_string(all);
      auto share = [&](int n) { return std::to_string(n) + " (" + std::to_string((n * 100 + all / 2) / all) + " %)"; };
      for (const auto& [n, frame] : ranked) report += "; " + frame + " " + share(-n);
      report += "; descriptions " + share(descriptions[language][season]) + "\n";
    }
  return report;
}

bool LooksAzerbaijani(std::u16string_view text) {
  // Small words, normalised as Words() gives them (ئ and ؤ read as ی and و).
  static const std::set<std::u16string> kAzerbaijani{
      u"بو",    u"سو",    u"نهدیر", u"دیر",   u"وار",   u"یوخ",    u"یوخدور", u"اولار",  u"دییل",  u"ایله", u"کیمی",
      u"امما",  u"هیچ",   u"بیر",   u"ده",    u"دا",     u"اونو",   u"اوندان", u"هامی",  u"هامینی", u"اولسون",
      u"گلر",   u"گیدر",  u"کیمدیر", u"ایکی", u"اوچ",    u"آلتی",   u"یددی",   u"دوققوز", u"ایچی", u"ایچینده",
      u"اوستونده", u"ال", u"اولماز", u"کیمم", u"ایسه", u"بیزی", u"سنی", u"منی", u"اونون"};
  static const std::set<std::u16string> kPersian{u"است", u"که",    u"را",     u"از",    u"با",  u"چیست", u"ان",
                                                 u"در",  u"هم",    u"ولی",    u"و",     u"یک",  u"این",  u"هر",
                                                 u"چه",  u"به",    u"نیست",   u"دارد",  u"ندارد", u"اما", u"برای",
                                                 u"شود", u"کند",   u"چیستند", u"هستند", u"تو"};  // not او, من: Azerbaijani has them too
  static const std::set<std::u16string> kPersianWithHamza{u"رویا", u"موثر", u"سوال", u"موسسه", u"مومن", u"مسوول",
                                                          u"رییس", u"مسیله", u"مسیول", u"پاییز", u"ایینه", u"هییت",
                                                          u"جزیی", u"سیوال"};
  int azerbaijani = 0, persian = 0;
  for (const std::u16string& raw : RawWords(text)) {
    if (raw.rfind(u"می\u200C", 0) == 0 || raw.rfind(u"نمی\u200C", 0) == 0) ++persian;
    std::u16string word = Joined(Words(raw));
    bool hamza = false, u = false;
    for (char16_t& c : word) {
      if (c == u'ۆ' || c == u'ۇ') u = true;
      if (c == u'ئ') c = u'ی', hamza = true;
      if (c == u'ؤ') c = u'و', hamza = true;
    }
    if (u) azerbaijani += 2;
    else if (hamza && !kPersianWithHamza.count(word)) azerbaijani += 1;
    if (kAzerbaijani.count(word)) ++azerbaijani;
    if (word.size() >= 5 && (EndsWith(word, u"ماز") || EndsWith(word, u"مز") || EndsWith(word, u"دیر")))
      ++azerbaijani;  // -maz, -məz, -dir
    if (kPersian.count(word)) ++persian;
  }
  if (azerbaijani != persian) return azerbaijani > persian;
  // Neither tells: Azerbaijani writes its vowels as letters (ا و ی), Persian leaves most out.
  std::size_t letters = 0, vowels = 0;
  for (char16_t c : text) {
    if (!IsArabicLetter(c)) continue;
    ++letters;
    if (c == u'ا' || c == u'آ' || c == u'و' || c == u'ی') ++vowels;
  }
  return letters > 0 && vowels * 100 >= letters * 40;
}

std::vector<std::string> CheckContent(const std::vector<std::unique_ptr<GameCard>>& cards, const SetExtras& extras,
                                      const std::function<std::string(int level)>& where) {
  return Checker(cards, extras, where).Run();
}

void Lexicon::Add(const std::string& meaning, std::u16string_view form) {
  const bool prefix = !form.empty() && form.back() == u'*';
  const std::u16string word = Joined(Words(prefix ? form.substr(0, form.size() - 1) : form));
  if (!word.empty()) (prefix ? prefixes_ : exact_)[word] = meaning;
}

std::set<std::string> Lexicon::ConceptsOf(std::u16string_view text) const {
  std::set<std::string> concepts;
  for (const std::u16string& word : Words(text)) {
    if (auto it = exact_.find(word); it != exact_.end()) {
      concepts.insert(it->second);
      continue;
    }
    for (std::size_t n = word.size(); n >= 2; --n)
      if (auto it = prefixes_.find(word.substr(0, n)); it != prefixes_.end()) {
        concepts.insert(it->second);
        break;
      }
  }
  return concepts;
}

std::string ReadingsToText(const Readings& readings) {
  std::string text = "level\treading\n";
  // The map yields rows by rising level, and the header uses the two names that ReadingsFromText
  // asks for.
  for (const auto& [level, reading] : readings) text += std::to_string(level) + "\t" + Escaped(reading) + "\n";
  return text;
}

std::string NotesToText(const Notes& notes) {
  std::string text = "level\talternatives\trepeatWhy\tstyle\n";
  for (const auto& [level, n] : notes) {
    std::string alternatives;
    for (const std::string& a : n.alternatives) alternatives += (alternatives.empty() ? "" : " ") + a;
    text += std::to_string(level) + "\t" + Escaped(alternatives) + "\t" + Escaped(n.repeatWhy) + "\t" +
            Escaped(n.style) + "\n";
  }
  return text;
}

Notes NotesFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems) {
  Notes notes;
  const Table table = ReadTable(text, TableFormat::Tsv, fileName, problems);
  for (const TableRow& row : table.rows) {
    char* end = nullptr;
    const std::string level = row.Get("level");
    const long n = std::strtol(level.c_str(), &end, 10);
    if (level.empty() || *end || n < 1) {
      problems.push_back(fileName + ":" + std::to_string(row.line) + ": level must be a number from 1");
      continue;
    }
    notes[static_cast<int>(n)] = {SplitAlternatives(row.Get("alternatives")), row.Get("repeatWhy"), row.Get("style")};
  }
  return notes;
}

Lexicon LexiconFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems) {
  Lexicon lexicon;
  const Table table = ReadTable(text, TableFormat::Tsv, fileName, problems);
  for (const TableRow& row : table.rows) {
    const std::string meaning = row.Get("concept");
    if (meaning.empty()) {
      problems.push_back(fileName + ":" + std::to_string(row.line) + ": a row without a concept");
      continue;
    }
    std::u16string form;
    for (char16_t c : ToUtf16(row.Get("words")) + u" ") {
      if (c != u' ') {
        form.push_back(c);
      } else if (!form.empty()) {
        lexicon.Add(meaning, form);
        form.clear();
      }
    }
  }
  return lexicon;
}

Readings ReadingsFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems) {
  Readings readings;
  // Faults in the table's form land in the same list as the level problems below.
  const Table table = ReadTable(text, TableFormat::Tsv, fileName, problems);
  for (const TableRow& row : table.rows) {
    const std::string level = row.Get("level");
    char* end = nullptr;
    const long n = std::strtol(level.c_str(), &end, 10);
    // The whole cell must be a number: "12a" leaves end at the a and is refused. The row is then
    // skipped and the rest still read.
    if (level.empty() || *end || n < 1) {
      problems.push_back(fileName + ":" + std::to_string(row.line) + ": level must be a number from 1");
      continue;
    }
    // A later row for the same level replaces the earlier one.
    readings[static_cast<int>(n)] = row.Get("reading");
  }
  return readings;
}

}  // namespace lumvero::tools
