#include "tools/cards/content_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "game/content/utf16.h"
#include "tools/cards/card_table.h"

namespace lumvero::tools {
namespace {

constexpr char16_t kZwnj = 0x200C;

bool IsArabicScript(char16_t c) { return c >= 0x0600 && c <= 0x06FF; }
bool IsArabicLetter(char16_t c) {
  return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 || (c >= 0x06FA && c <= 0x06FC);
}
bool IsLatinLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0x2AF && c != 0xD7 && c != 0xF7);
}
bool IsLetter(char16_t c) { return IsArabicLetter(c) || IsLatinLetter(c); }
bool IsVowelMark(char16_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }
bool PersianScript(std::u16string_view text) { return std::any_of(text.begin(), text.end(), IsArabicScript); }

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
  bool latin = false;       // a Latin-script text of a multi-language card
};

std::vector<CardText> TextsOf(const GameCard& card) {
  std::vector<CardText> texts;
  if (const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card)) {
    for (const CardLanguageText& t : multi->texts) {
      const std::u16string q = t.text.question;
      texts.push_back({q, {t.text.answer.begin(), t.text.answer.end()}, {t.text.keypad.begin(), t.text.keypad.end()},
                       !PersianScript(q)});
    }
    return texts;
  }
  std::u16string question = card.text.question;
  if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(&card)) question = blank->GetFullQuestion();
  texts.push_back({question, {card.text.answer.begin(), card.text.answer.end()},
                   {card.text.keypad.begin(), card.text.keypad.end()}, false});
  return texts;
}

bool IsEquivalent(const GameCard& card) { return dynamic_cast<const GameCardEquivalent*>(&card) != nullptr; }
bool IsRiddle(const GameCard& card) {
  return !IsEquivalent(card) && !dynamic_cast<const GameCardBlankWord*>(&card) &&
         !dynamic_cast<const MultiLangGameCard*>(&card);
}

class Checker {
 public:
  Checker(const std::vector<std::unique_ptr<GameCard>>& cards, const Readings& readings,
          const std::function<std::string(int)>& where, bool wholeSeasons)
      : cards_(cards), readings_(readings), where_(where), wholeSeasons_(wholeSeasons) {}

  std::vector<std::string> Run() {
    for (const auto& card : cards_) {
      if (!card) continue;
      for (const CardText& t : TextsOf(*card)) {
        CheckScript(*card, t.question, "the question", true);
        CheckScript(*card, t.answer, "the answer", false);
        CheckScript(*card, t.keypad, "the keypad", false);
        CheckAnswer(*card, t.answer);
      }
      CheckScript(*card, ToUtf16(card->shortDescription), "the note", true);
      CheckNoteOnKeypad(*card);
      CheckNarration(*card);
    }
    CheckRepeatedAnswers();
    CheckNearQuestions();
    CheckNoteSpoilers();
    if (wholeSeasons_ && cards_.size() % kLevelsPerSeason != 0)
      problems_.push_back("the set holds " + std::to_string(cards_.size()) + " levels, not a whole number of seasons of " +
                          std::to_string(kLevelsPerSeason) + " levels");
    return std::move(problems_);
  }

  static std::set<std::u16string> KeysOf(const GameCard& card) { return AnswerKeys(card, true); }

 private:
  void Problem(const GameCard& card, const std::string& what) { problems_.push_back(where_(card.level) + ": " + what); }

  // Letters and joiners of a Persian-script text; persianRules: plurals and می written apart.
  void CheckScript(const GameCard& card, std::u16string_view text, const std::string& field, bool persianRules) {
    if (!PersianScript(text)) return;
    std::set<char16_t> reported;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if ((c == u'ي' || c == u'ك' || c == u'ة' || c == u'ى') && reported.insert(c).second) {
        const char* instead = c == u'ك' ? "ک" : c == u'ة' ? "ه" : "ی";
        Problem(card, field + " holds the Arabic letter \"" + ToUtf8(c) + "\" (" + Code(c) + "): write " + instead);
      } else if (IsVowelMark(c) && reported.insert(c).second) {
        Problem(card, field + " holds a vowel mark (" + Code(c) + "): Persian-script texts are written without them");
      } else if (c == kZwnj) {
        const char16_t before = i > 0 ? text[i - 1] : 0, after = i + 1 < text.size() ? text[i + 1] : 0;
        if (!IsArabicLetter(before) || !IsArabicLetter(after))
          Problem(card, field + " has a zero-width non-joiner at " + std::to_string(i) +
                            " that does not stand between two letters");
      }
    }
    if (!persianRules || LooksAzerbaijani(text)) return;
    static const std::set<std::u16string> kNotPlurals{u"تنها",   u"تنهایی", u"انتها", u"انتهای",
                                                      u"انتهایی", u"اشتها", u"اشتهای", u"اژدها"};
    static constexpr std::u16string_view kPlurals[] = {u"هایشان", u"هایمان", u"هایتان", u"هایش", u"هایم", u"هایت",
                                                       u"هایی", u"های", u"ها"};
    for (const std::u16string& word : Words(text, true)) {
      if (kNotPlurals.count(word)) continue;
      for (std::u16string_view plural : kPlurals) {
        if (!EndsWith(word, plural)) continue;
        const std::size_t stem = word.size() - plural.size();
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
    if (words.size() < 2) return;
    if (words.size() > 6) words.resize(6);
    std::vector<std::u16string> other = words;
    std::sort(other.begin(), other.end());
    do {
      if (Joined(other) == Joined(words)) continue;
      std::u16string shown;
      for (const auto& w : other) shown += (shown.empty() ? u"" : u" ") + w;
      Problem(card, "the answer " + Quoted(answer) + " can be typed on the same keys as " + Quoted(shown) +
                        ": ask for one word");
      return;
    } while (std::next_permutation(other.begin(), other.end()));
  }

  // A riddle's one-word note (an Azerbaijani answer's Persian word, a near answer) that fits the
  // slots and can be typed is a second answer the game would call wrong.
  void CheckNoteOnKeypad(const GameCard& card) {
    if (!IsRiddle(card)) return;
    const std::u16string note = ToUtf16(card.shortDescription);
    if (RawWords(note).size() != 1) return;
    std::u16string word;
    for (char16_t c : note)
      if (IsLetter(c)) word.push_back(c);
    const std::vector<char16_t> answer = card.GetAnswer();
    if (word.size() != answer.size() || word == std::u16string(answer.begin(), answer.end())) return;
    const std::vector<char16_t>& keypad = card.GetKeypadChars();
    if (std::all_of(word.begin(), word.end(),
                    [&](char16_t c) { return std::find(keypad.begin(), keypad.end(), c) != keypad.end(); }))
      Problem(card, "its keypad also types its note " + Quoted(word) +
                        " in as many slots: a second answer that would be called wrong");
  }

  // The text the narrator speaks, or empty.
  static std::u16string NarratedText(const GameCard& card) {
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
    const bool hasReading = reading != readings_.end() && !reading->second.empty();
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
    if (dynamic_cast<const GameCardBlankWord*>(&card)) {
      const std::size_t open = said.find(u'['), close = said.find(u']');
      if (open == std::u16string::npos || close == std::u16string::npos || close < open + 2 ||
          said.find(u'[', open + 1) != std::u16string::npos || said.find(u']', close + 1) != std::u16string::npos)
        Problem(card, "its reading must mark the hidden word once, as [word]");
    }
  }

  // The words a card stands for: its answers, a riddle's one- or two-word note, an equivalent's word.
  static std::set<std::u16string> AnswerKeys(const GameCard& card, bool withNotes) {
    std::set<std::u16string> keys;
    for (const CardText& t : TextsOf(card))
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

  void CheckRepeatedAnswers() {
    std::map<std::u16string, std::vector<int>> seen;  // key -> levels, in order
    std::map<int, const GameCard*> byLevel;
    for (const auto& card : cards_) {
      if (!card) continue;
      byLevel[card->level] = card.get();
      for (const std::u16string& key : AnswerKeys(*card, true)) {
        std::vector<int>& levels = seen[key];
        for (int earlier : levels)
          if (card->level - earlier < kLevelsPerSeason) {
            Problem(*card, "stands for " + Quoted(key) + " (answer, note or asked word) as level " +
                               std::to_string(earlier) + " does, fewer than " + std::to_string(kLevelsPerSeason) +
                               " levels before");
            break;
          }
        levels.push_back(card->level);
      }
    }
  }

  struct Said {
    const GameCard* card;
    std::vector<std::u16string> words;
    bool note;
  };

  void CheckNearQuestions() {
    std::vector<Said> said;
    for (const auto& card : cards_) {
      if (!card || IsEquivalent(*card)) continue;
      for (const CardText& t : TextsOf(*card))
        if (auto w = Words(t.question); !w.empty()) said.push_back({card.get(), std::move(w), false});
      if (auto w = Words(ToUtf16(card->shortDescription)); w.size() >= 3) said.push_back({card.get(), std::move(w), true});
    }
    std::set<std::pair<int, int>> reported;
    for (std::size_t i = 0; i < said.size(); ++i) {
      for (std::size_t j = i + 1; j < said.size(); ++j) {
        const Said& a = said[i];
        const Said& b = said[j];
        if (a.card == b.card || (a.note && b.note) || !Near(a.words, b.words)) continue;
        if (!reported.insert({a.card->level, b.card->level}).second) continue;
        const Said& later = b.card->level >= a.card->level ? b : a;
        const Said& earlier = &later == &b ? a : b;
        Problem(*later.card, std::string(later.note ? "its note" : "its question") + " is near-identical to " +
                                 (earlier.note ? "the note" : "the question") + " of level " +
                                 std::to_string(earlier.card->level));
      }
    }
  }

  // The same text once normalised, or nearly the same words.
  static bool Near(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    if (Joined(a) == Joined(b)) return true;
    const std::set<std::u16string> sa(a.begin(), a.end()), sb(b.begin(), b.end());
    if (std::min(sa.size(), sb.size()) < 4) return false;
    std::size_t common = 0;
    for (const auto& w : sa) common += sb.count(w);
    const std::size_t all = sa.size() + sb.size() - common;
    return common * 4 >= all * 3 || common * 10 >= std::min(sa.size(), sb.size()) * 9;
  }

  void CheckNoteSpoilers() {
    std::map<std::u16string, int> lastLevel;  // answer -> the last level that has it
    for (const auto& card : cards_)
      if (card)
        for (const std::u16string& key : AnswerKeys(*card, false)) lastLevel[key] = std::max(lastLevel[key], card->level);
    for (const auto& card : cards_) {
      if (!card || card->shortDescription.empty()) continue;
      const std::set<std::u16string> own = AnswerKeys(*card, false);
      std::set<std::u16string> named;
      for (const std::u16string& word : Words(ToUtf16(card->shortDescription))) {
        auto it = lastLevel.find(word);
        if (it == lastLevel.end() || it->second <= card->level || own.count(word) || !named.insert(word).second) continue;
        for (const auto& later : cards_)
          if (later && later->level > card->level && AnswerKeys(*later, false).count(word)) {
            Problem(*card, "its note names " + Quoted(word) + ", the answer of level " + std::to_string(later->level));
            break;
          }
      }
    }
  }

  const std::vector<std::unique_ptr<GameCard>>& cards_;
  const Readings& readings_;
  const std::function<std::string(int)>& where_;
  bool wholeSeasons_;
  std::vector<std::string> problems_;
};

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

}  // namespace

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
  return azerbaijani > persian;
}

std::vector<std::string> CheckContent(const std::vector<std::unique_ptr<GameCard>>& cards, const Readings& readings,
                                      const std::function<std::string(int level)>& where, bool wholeSeasons) {
  return Checker(cards, readings, where, wholeSeasons).Run();
}

std::set<std::u16string> AnswerKeysOf(const GameCard& card) { return Checker::KeysOf(card); }

std::string ReadingsToText(const Readings& readings) {
  std::string text = "level\treading\n";
  for (const auto& [level, reading] : readings) text += std::to_string(level) + "\t" + Escaped(reading) + "\n";
  return text;
}

Readings ReadingsFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems) {
  Readings readings;
  const Table table = ReadTable(text, TableFormat::Tsv, fileName, problems);
  for (const TableRow& row : table.rows) {
    const std::string level = row.Get("level");
    char* end = nullptr;
    const long n = std::strtol(level.c_str(), &end, 10);
    if (level.empty() || *end || n < 1) {
      problems.push_back(fileName + ":" + std::to_string(row.line) + ": level must be a number from 1");
      continue;
    }
    readings[static_cast<int>(n)] = row.Get("reading");
  }
  return readings;
}

}  // namespace lumvero::tools
