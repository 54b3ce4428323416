#include "game/content/card_json.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>

#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/engine/data_path.h"
#include "sdk/engine/json.h"
#include "sdk/engine/number_text.h"

namespace lumvero {
namespace {

using engine::Json;

std::string ToUtf8Chars(const std::vector<char16_t>& chars) { return ToUtf8(chars); }

// The shortest decimal that reads back as the same float: 1.3f is written 1.3, not 1.2999999523.
double Tidy(float value) { return std::strtod(engine::ShortestText(value).c_str(), nullptr); }

Json TextToJson(const GameCard::Text& text) {
  Json j = Json::object();
  j["question"] = ToUtf8(text.question);
  j["keypad"] = ToUtf8Chars(text.keypad);
  j["answer"] = ToUtf8Chars(text.answer);
  return j;
}

// Reads members of one JSON object, recording a line per problem under a path prefix.
class Reader {
 public:
  // Keeps references to object and problems, so both must outlive the reader. where is put before
  // member names in messages: "clip." and "path" give "clip.path".
  Reader(const Json& object, std::string where, std::vector<std::string>& problems, std::string file)
      : j_(object), where_(std::move(where)), problems_(problems), file_(std::move(file)) {}

  void Problem(const std::string& what) { problems_.push_back(file_ + ": " + what); }
  std::string Name(const char* key) const { return "\"" + where_ + key + "\""; }
  // Marks the key as known even when it is absent, which is what RejectUnknown relies on. A null
  // value counts as absent, so "clip": null reads like no clip at all.
  bool Has(const char* key) {
    seen_.insert(key);
    return j_.contains(key) && !j_.at(key).is_null();
  }
  // The pointer leads into the JSON object being read and is valid only as long as that object. An
  // absent optional member gives nullptr without a problem line.
  const Json* Member(const char* key, bool required) {
    if (!Has(key)) {
      if (required) Problem("missing member " + Name(key));
      return nullptr;
    }
    return &j_.at(key);
  }

  // On a missing or mistyped member, out keeps the value it had, so optional members fall back to
  // the card's defaults.
  void String(const char* key, std::string& out, bool required) {
    if (const Json* v = Member(key, required)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Problem("member " + Name(key) + " must be a string");
    }
  }
  void Int(const char* key, int& out, bool required) {
    if (const Json* v = Member(key, required)) {
      // The parser stores non-negative integers as unsigned and negative ones as signed, so each
      // is compared in its own type before the cast. 3000000000 is reported as out of range
      // instead of wrapping to a negative int; 2.0 is stored as a float and ends in the last
      // branch.
      if (v->is_number_integer() && v->is_number_unsigned() && v->get<std::uint64_t>() > std::numeric_limits<int>::max())
        Problem("member " + Name(key) + " is out of range");
      else if (v->is_number_integer() && !v->is_number_unsigned() &&
               (v->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                v->get<std::int64_t>() > std::numeric_limits<int>::max()))
        Problem("member " + Name(key) + " is out of range");
      else if (v->is_number_integer())
        out = static_cast<int>(v->get<std::int64_t>());
      else
        Problem("member " + Name(key) + " must be an integer");
    }
  }
  // Seconds: a number that fits a float and is not negative.
  void Seconds(const char* key, float& out, bool required) {
    if (const Json* v = Member(key, required)) {
      if (!v->is_number()) {
        Problem("member " + Name(key) + " must be a number");
        return;
      }
      const double d = v->get<double>();
      // Written as !(d >= 0) so that a NaN would fail as well. The upper limit comes before the
      // cast because converting a double beyond the float range is undefined: 1e39 is reported,
      // not converted.
      if (!(d >= 0) || d > std::numeric_limits<float>::max())
        Problem("member " + Name(key) + " must be a number of seconds from 0");
      else
        out = static_cast<float>(d);
    }
  }
  const Json* Object(const char* key, bool required) {
    const Json* v = Member(key, required);
    if (v && !v->is_object()) {
      Problem("member " + Name(key) + " must be an object");
      return nullptr;
    }
    return v;
  }
  const Json* Array(const char* key, bool required) {
    const Json* v = Member(key, required);
    if (v && !v->is_array()) {
      Problem("member " + Name(key) + " must be an array");
      return nullptr;
    }
    return v;
  }
  // Call it after the last read from this object: whatever has not been asked for by then is
  // reported. That is how a "guide" in a plain GameCard is caught, as only GameCardEquivalent asks
  // for it.
  void RejectUnknown() {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!seen_.count(it.key())) Problem("unknown member " + Name(it.key().c_str()));
  }
  // path replaces this reader's prefix instead of extending it, so callers pass the full one, such
  // as "texts[0].text.". The new reader has its own set of seen keys but adds to the same problem
  // list.
  Reader Nested(const Json& object, const std::string& path) { return Reader(object, path, problems_, file_); }
  std::vector<std::string>& problems() { return problems_; }

 private:
  const Json& j_;
  std::string where_;
  std::vector<std::string>& problems_;
  std::string file_;
  std::set<std::string> seen_;
};

// All three strings must be present but may be empty. The conversion runs even after a problem,
// which does no harm because CardFromText then drops the whole card.
void ReadText(Reader& r, const Json& object, const std::string& path, GameCard::Text& out) {
  Reader t = r.Nested(object, path);
  std::string question, keypad, answer;
  t.String("question", question, true);
  t.String("keypad", keypad, true);
  t.String("answer", answer, true);
  t.RejectUnknown();
  out.question = ToUtf16(question);
  out.keypad = ToChars(keypad);
  out.answer = ToChars(answer);
}

}  // namespace

// dynamic_cast also matches an object through its base classes, so the most derived kinds are
// tested first. A derived kind placed below its base would be saved under the base's name and lose
// its own members on reading.
std::string CardKind(const GameCard& card) {
  if (dynamic_cast<const MultiLangExtendedGameCard*>(&card)) return "MultiLangExtendedGameCard";
  if (dynamic_cast<const MultiLangGameCard*>(&card)) return "MultiLangGameCard";
  if (dynamic_cast<const ExtendedGameCard*>(&card)) return "ExtendedGameCard";
  if (dynamic_cast<const GameCardEquivalent*>(&card)) return "GameCardEquivalent";
  if (dynamic_cast<const GameCardBlankWord*>(&card)) return "GameCardBlankWord";
  return "GameCard";
}

// Names must match CardKind's exactly, including case. A new kind needs an entry here, in CardKind
// and in kCardKinds.
std::unique_ptr<GameCard> MakeCard(std::string_view kind) {
  if (kind == "GameCard") return std::make_unique<GameCard>();
  if (kind == "GameCardBlankWord") return std::make_unique<GameCardBlankWord>();
  if (kind == "GameCardEquivalent") return std::make_unique<GameCardEquivalent>();
  if (kind == "ExtendedGameCard") return std::make_unique<ExtendedGameCard>();
  if (kind == "MultiLangGameCard") return std::make_unique<MultiLangGameCard>();
  if (kind == "MultiLangExtendedGameCard") return std::make_unique<MultiLangExtendedGameCard>();
  return nullptr;
}

Json CardToJson(const GameCard& card) {
  Json j = Json::object();
  j["kind"] = CardKind(card);
  j["rtlQuestion"] = card.rtlQuestion;
  j["rtlAnswer"] = card.rtlAnswer;
  j["level"] = card.level;
  if (card.clip) {
    Json clip = Json::object();
    clip["path"] = card.clip->path;
    // A length of 0 or less is left out; the reader treats the member as optional.
    if (card.clip->length > 0) clip["length"] = Tidy(card.clip->length);
    j["clip"] = clip;
  }
  const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card);
  // Cards in several languages carry their wording in "texts" instead, and the reader requires
  // "text" only of the other kinds.
  if (!multi) j["text"] = TextToJson(card.text);
  j["shortDescription"] = card.shortDescription;
  if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(&card)) {
    // A braced list of string and value pairs becomes a JSON object, not an array.
    j["extra"] = Json{{"muteStartTime", Tidy(blank->extra.muteStartTime)},
                      {"muteLength", Tidy(blank->extra.muteLength)},
                      {"startIndex", blank->extra.startIndex},
                      {"length", blank->extra.length}};
  }
  if (const auto* equivalent = dynamic_cast<const GameCardEquivalent*>(&card)) j["guide"] = equivalent->guide;
  // Separate checks, not an else chain, because one card can match several:
  // MultiLangExtendedGameCard gets both "soundTimes" and "texts".
  if (const auto* extended = dynamic_cast<const ExtendedGameCard*>(&card)) {
    Json times = Json::array();
    for (const auto& t : extended->soundTimes) times.push_back(Json{{"start", Tidy(t.start)}, {"length", Tidy(t.length)}});
    j["soundTimes"] = times;
  }
  if (multi) {
    Json texts = Json::array();
    for (const CardLanguageText& t : multi->texts)
      texts.push_back(Json{{"language", LanguageCode(t.language)}, {"text", TextToJson(t.text)}});
    j["texts"] = texts;
  }
  return j;
}

std::string CardToText(const GameCard& card) {
  return CardToJson(card).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::unique_ptr<GameCard> CardFromText(std::string_view text, const std::string& fileName,
                                       std::vector<std::string>& problems) {
  // The caller's list may already hold lines about other files, so success is judged by growth,
  // not by emptiness.
  const std::size_t before = problems.size();
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {  // parse_error, and out_of_range for numbers too big for a double
    problems.push_back(fileName + ": not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object()) {
    problems.push_back(fileName + ": not a JSON object");
    return nullptr;
  }
  Reader r(j, "", problems, fileName);
  std::string kind;
  r.String("kind", kind, true);
  std::unique_ptr<GameCard> card = kind.empty() ? nullptr : MakeCard(kind);
  // A missing or non-string kind has had its line from String, so only a name that MakeCard does
  // not know is reported here.
  if (!kind.empty() && !card) {
    r.Problem("unknown kind \"" + kind + "\"");
    return nullptr;
  }
  if (!card) return nullptr;

  // The card's name comes from the file, not from a member: "cards/level_0002.json" gives
  // "level_0002".
  card->name = std::filesystem::path(fileName).stem().string();
  r.String("rtlQuestion", card->rtlQuestion, false);
  r.String("rtlAnswer", card->rtlAnswer, false);
  r.Int("level", card->level, true);
  r.String("shortDescription", card->shortDescription, false);
  if (const Json* clip = r.Object("clip", false)) {
    Reader c = r.Nested(*clip, "clip.");
    auto audio = std::make_shared<engine::AudioClip>();
    c.String("path", audio->path, true);
    c.Seconds("length", audio->length, false);
    c.RejectUnknown();
    audio->name = std::filesystem::path(audio->path).stem().string();
    // The clip is a file under the assets folder; one that names a place outside it is refused.
    if (const std::string why = engine::DataPathProblem(audio->path); !audio->path.empty() && !why.empty())
      c.Problem("member \"clip.path\" \"" + engine::PrintablePath(audio->path) +
                "\" must name a file under the assets folder: " + why);
    else
      card->clip = std::move(audio);
  }

  auto* multi = dynamic_cast<MultiLangGameCard*>(card.get());
  // Required unless the card is a multi-language one; there it may be left out, but is checked
  // like any other when present.
  if (const Json* t = r.Object("text", multi == nullptr)) ReadText(r, *t, "text.", card->text);

  if (auto* blank = dynamic_cast<GameCardBlankWord*>(card.get())) {
    if (const Json* extra = r.Object("extra", true)) {
      Reader e = r.Nested(*extra, "extra.");
      e.Seconds("muteStartTime", blank->extra.muteStartTime, true);
      e.Seconds("muteLength", blank->extra.muteLength, true);
      e.Int("startIndex", blank->extra.startIndex, true);
      e.Int("length", blank->extra.length, true);
      e.RejectUnknown();
    }
  }
  if (auto* equivalent = dynamic_cast<GameCardEquivalent*>(card.get())) r.String("guide", equivalent->guide, false);
  if (auto* extended = dynamic_cast<ExtendedGameCard*>(card.get())) {
    if (const Json* times = r.Array("soundTimes", false)) {
      for (std::size_t i = 0; i < times->size(); ++i) {
        const std::string path = "soundTimes[" + std::to_string(i) + "].";
        if (!(*times)[i].is_object()) {
          // Drops the trailing dot of the prefix, so the message names "soundTimes[3]". The loop
          // goes on to the next entry so that later ones are checked too.
          r.Problem("member \"" + path.substr(0, path.size() - 1) + "\" must be an object");
          continue;
        }
        Reader s = r.Nested((*times)[i], path);
        ExtendedGameCard::FloatPair pair;
        s.Seconds("start", pair.start, true);
        s.Seconds("length", pair.length, true);
        s.RejectUnknown();
        // Added even if a member was bad; the problem already recorded keeps the card from being
        // returned.
        extended->soundTimes.push_back(pair);
      }
    }
  }
  if (multi) {
    if (const Json* texts = r.Array("texts", true)) {
      for (std::size_t i = 0; i < texts->size(); ++i) {
        const std::string path = "texts[" + std::to_string(i) + "].";
        if (!(*texts)[i].is_object()) {
          r.Problem("member \"" + path.substr(0, path.size() - 1) + "\" must be an object");
          continue;
        }
        Reader e = r.Nested((*texts)[i], path);
        std::string code;
        e.String("language", code, true);
        CardLanguageText entry;
        const auto language = LanguageFromCode(code);
        if (!code.empty() && !language)
          e.Problem("member \"" + path + "language\" is not a card language (faz, fa, az, tr, en): \"" + code + "\"");
        if (language) entry.language = *language;
        // Read whether or not the language was recognised, so mistakes in the text are reported in
        // the same pass.
        if (const Json* t = e.Object("text", true)) ReadText(e, *t, path + "text.", entry.text);
        e.RejectUnknown();
        if (language) multi->texts.push_back(std::move(entry));
      }
    }
  }
  // Has to follow the reads of every kind above, or their members would be reported as unknown.
  r.RejectUnknown();
  // Any line added since the start, even for one unknown member, discards the card; a partly
  // filled one is not returned.
  if (problems.size() != before) return nullptr;
  return card;
}

}  // namespace lumvero
