// The narration generator end to end: real espeak-ng and sox on a small card folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sdk/engine/json.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/sound/narrator.h"
#include "tools/audio/sound/wav_file.h"

namespace lumvero::audio {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Each pair is a file name and its JSON. Level 2 hides three characters from index 12: two
// five-letter words and two spaces come before them. The \n in level 3 sits in a raw string, so it
// reaches the file as a JSON escape and becomes a line break only when parsed.
const char* kCards[][2] = {
    {"level_0001.json",
     R"({"kind": "GameCard", "level": 1, "text": {"question": "آن چیست که هر چه از آن برداری بزرگ‌تر می‌شود؟", "keypad": "چاله", "answer": "چاله"}})"},
    {"level_0002.json",
     R"({"kind": "GameCardBlankWord", "level": 2, "text": {"question": "داملا داملا گؤل اولار", "keypad": "گؤل", "answer": "گؤل"},
         "extra": {"muteStartTime": 0, "muteLength": 0, "startIndex": 12, "length": 3}})"},
    {"level_0003.json",
     R"({"kind": "ExtendedGameCard", "level": 3, "soundTimes": [], "text": {"question": "آن چیست که دندان دارد\nولی گاز نمی‌گیرد؟", "keypad": "شانه", "answer": "شانه"}})"},
    {"level_0004.json",
     R"({"kind": "GameCardEquivalent", "level": 4, "text": {"question": "معادل فارسی «کامپیوتر» چیست؟", "keypad": "رایانه", "answer": "رایانه"}})"},
    {"level_0010.json",
     R"({"kind": "MultiLangGameCard", "level": 10, "texts": [{"language": "en", "text": {"question": "What has keys but opens no door?", "keypad": "piano", "answer": "piano"}}]})"},
};

class NarrateTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with these five cards, no
  // narration and no cache.
  void SetUp() override {
    fs::create_directories(cards());
    for (const auto& card : kCards) WriteCard(card[0], card[1]);
  }

  fs::path cards() const { return root_ / "cards"; }
  fs::path out() const { return root_ / "narration"; }
  void WriteCard(const std::string& name, const std::string& json) { std::ofstream(cards() / name) << json; }

  // Returns the tool's exit code. Calls within one test share the card, output and cache folders,
  // which is how a second run can find the work of the first.
  int Run() {
    return RunProgram({LUMVERO_AUDIO_TOOL, "narrate", cards().string(), out().string(), "--cache",
                       (root_ / "cache").string(), "--jobs", "2", "--espeak", LUMVERO_ESPEAK, "--sox", LUMVERO_SOX});
  }

  // Indexes the manifest by level, so its size counts distinct levels: two entries for one level
  // would leave only the later. Text that is not a JSON array adds a test failure and gives an
  // empty map.
  std::map<int, Json> Manifest() {
    std::ifstream in(out() / "manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    auto j = engine::ParseJson(text.str());
    std::map<int, Json> byLevel;
    if (!j || !j->is_array()) {
      ADD_FAILURE() << "the manifest is not a JSON array";
      return byLevel;
    }
    for (const Json& e : *j) byLevel[e.at("level").get<int>()] = e;
    return byLevel;
  }

  // The clip's length as its decoded samples tell it.
  double DecodedSeconds(const fs::path& clip) {
    // Each call overwrites this one file, so a decoded clip has to be measured before the next is
    // decoded.
    const fs::path wav = root_ / "decoded.wav";
    EXPECT_EQ(RunProgram({LUMVERO_SOX, clip.string(), "-b", "16", wav.string()}), 0);
    return ReadWav(wav).seconds();
  }

  testing_support::TempFolder temp_{"lumvero-narrate"};
  // Must stay below temp_: members are initialised in the order they are declared, and this one
  // copies the path of the folder temp_ has made.
  fs::path root_ = temp_.path();
};

// Checks the fields that all spoken cards share first, then the timings that only the extended and
// the blank-word card carry. Durations depend on the real speaker, so the timing checks are bounds
// and not exact values.
TEST_F(NarrateTest, NarratesEveryCardThatIsSpokenWithItsTimings) {
  ASSERT_EQ(Run(), 0);
  const auto manifest = Manifest();
  ASSERT_EQ(manifest.size(), 4u) << "levels 1, 2, 3 and 10; the equivalent card is not spoken";
  EXPECT_FALSE(fs::exists(out() / "level_0004.ogg"));

  for (const auto& [level, e] : manifest) {
    SCOPED_TRACE(level);
    char name[16];
    std::snprintf(name, sizeof name, "level_%04d", level);
    EXPECT_EQ(e.at("name"), name);
    EXPECT_EQ(e.at("path"), std::string("narration/") + name + ".ogg");
    const double length = e.at("length").get<double>();
    EXPECT_NEAR(DecodedSeconds(out() / (std::string(name) + ".ogg")), length, 1e-4);
    EXPECT_GT(length, 0.8);
    // Comparing two booleans checks both ways: level 3 must have the field and the other levels
    // must not. The mute field is held to level 2 in the same way.
    EXPECT_EQ(e.contains("soundTimes"), level == 3);
    EXPECT_EQ(e.contains("muteStartTime"), level == 2);
  }

  // The line break of the extended card is a pause: the head talks twice.
  const Json& extended = manifest.at(3);
  const Json& times = extended.at("soundTimes");
  // Has to stop the test on a wrong count, because the next line reads the first element.
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0].at("start").get<double>(), 0.1, 0.02);
  // Starting from zero makes the first stretch begin after the clip does; from then on each
  // stretch must begin after the one before it has ended.
  double previousEnd = 0;
  for (const Json& t : times) {
    const double start = t.at("start").get<double>(), length = t.at("length").get<double>();
    EXPECT_GT(start, previousEnd);
    EXPECT_GT(length, 0.3);
    previousEnd = start + length;
  }
  EXPECT_LE(previousEnd, extended.at("length").get<double>());

  // The hidden word is the third of four: muted well after the start and before the end.
  const Json& blank = manifest.at(2);
  const double muteStart = blank.at("muteStartTime").get<double>();
  const double muteEnd = muteStart + blank.at("muteLength").get<double>();
  const double length = blank.at("length").get<double>();
  // For a clip of 3 seconds the mute must start after 0.9 and end before 2.7.
  EXPECT_GT(muteStart, 0.4 * length - 0.3);
  EXPECT_LT(muteEnd, length - 0.3);
  EXPECT_GE(muteEnd - muteStart, 0.2);
}

TEST_F(NarrateTest, RemakesOnlyWhatChanged) {
  ASSERT_EQ(Run(), 0);
  const auto before = Manifest();
  // Keyed by file name alone, so the times can be looked up again after the second run.
  std::map<std::string, fs::file_time_type> times;
  for (const auto& entry : fs::directory_iterator(out())) times[entry.path().filename().string()] = entry.last_write_time();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // file times must be able to differ

  // Same file name and level with a different riddle: only the content tells the tool that the
  // clip is out of date.
  WriteCard("level_0001.json",
            R"({"kind": "GameCard", "level": 1, "text": {"question": "آن چیست که شب‌ها بیدار است؟", "keypad": "ماه", "answer": "ماه"}})");
  fs::remove(cards() / "level_0010.json");
  ASSERT_EQ(Run(), 0);

  const auto after = Manifest();
  EXPECT_EQ(after.size(), 3u);
  EXPECT_FALSE(fs::exists(out() / "level_0010.ogg")) << "the clip of a card that is gone";
  EXPECT_NE(fs::last_write_time(out() / "level_0001.ogg"), times["level_0001.ogg"]);
  // Relies on the two questions taking different times to say, which shows that the manifest
  // describes the new recording.
  EXPECT_NE(after.at(1).at("length"), before.at(1).at("length"));
  for (int level : {2, 3}) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%04d.ogg", level);
    // An unchanged write time shows the clip was left alone; the next check shows its manifest
    // entry, timings included, came through the second run intact.
    EXPECT_EQ(fs::last_write_time(out() / name), times[name]) << name << " was made again";
    EXPECT_EQ(after.at(level), before.at(level));
  }
}

// The folder's readings: the Azerbaijani blank word is spoken from its Latin-script reading by the
// Azerbaijani voice, and its mute is timed on that recording.
TEST_F(NarrateTest, ReadingsAreSpokenByTheAzerbaijaniVoice) {
  // The first run has no readings file, so it gives the baseline that the second manifest is
  // compared with.
  ASSERT_EQ(Run(), 0);
  const auto persian = Manifest();
  // \t writes a real tab between the columns, while \\t writes a backslash and a t inside the
  // reading. The key checked below has a plain space there and no brackets.
  std::ofstream(cards() / kReadingsFile) << "level\treading\n2\tDamla-damla [göl] olar, axır\\tdəniz olar.\n";
  ASSERT_EQ(Run(), 0);
  const auto manifest = Manifest();
  ASSERT_EQ(manifest.size(), 4u);
  EXPECT_EQ(manifest.at(1), persian.at(1)) << "a card without a reading keeps its clip";
  EXPECT_NE(manifest.at(2).at("length"), persian.at(2).at("length"));

  std::ifstream cached(root_ / "cache" / "level_0002.json");
  std::stringstream text;
  text << cached.rdbuf();
  auto j = engine::ParseJson(text.str());
  ASSERT_TRUE(j && j->is_object());
  // The cache entry stores its key as a string that is itself JSON, so it needs a second parse.
  // The size check guards the reads of elements 1 and 5.
  const auto key = engine::ParseJson(j->value("key", ""));
  ASSERT_TRUE(key && key->is_array() && key->size() > 5) << text.str();
  EXPECT_EQ(key->at(1), "az");
  EXPECT_EQ(key->at(5), "Damla-damla göl olar, axır dəniz olar.");

  // The hidden word is the second of six: muted early, well before the end.
  const Json& blank = manifest.at(2);
  const double muteStart = blank.at("muteStartTime").get<double>();
  const double muteEnd = muteStart + blank.at("muteLength").get<double>();
  const double length = blank.at("length").get<double>();
  EXPECT_GT(muteStart, 0.3);
  // For a clip of 3 seconds the mute has to be over before 1.8.
  EXPECT_LT(muteEnd, 0.6 * length);
  EXPECT_GE(muteEnd - muteStart, 0.2);
}

TEST_F(NarrateTest, FailsAndNamesTheCardItCannotRead) {
  // A good run first puts a manifest in place, so its absence at the end means the failing run
  // took it away.
  ASSERT_EQ(Run(), 0);
  // The JSON stops right after a key, so it cannot be parsed.
  WriteCard("level_0005.json", R"({"kind": "GameCard", "level": 5, "text": )");
  const fs::path log = root_ / "log.txt";
  // Goes through the shell because standard error has to be redirected into a file. The quotes
  // keep folder paths with spaces in one piece.
  const std::string command = std::string(LUMVERO_AUDIO_TOOL) + " narrate '" + cards().string() + "' '" +
                              out().string() + "' --espeak " + LUMVERO_ESPEAK + " --sox " + LUMVERO_SOX + " 2> '" +
                              log.string() + "'";
  EXPECT_NE(std::system(command.c_str()), 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("level_0005.json: not valid JSON"), std::string::npos) << text.str();
  EXPECT_FALSE(fs::exists(out() / "manifest.json")) << "a failed run leaves no manifest, so the build tries again";
}

TEST_F(NarrateTest, FailsWhenTheSpeakerIsMissing) {
  ASSERT_EQ(Run(), 0);
  // The first run already narrated the other cards, so it is this new text that makes the tool
  // need the speaker, whose path below does not exist.
  WriteCard("level_0001.json",
            R"({"kind": "GameCard", "level": 1, "text": {"question": "آن چیست که شب‌ها بیدار است؟", "keypad": "ماه", "answer": "ماه"}})");
  EXPECT_EQ(RunProgram({LUMVERO_AUDIO_TOOL, "narrate", cards().string(), out().string(), "--cache",
                        (root_ / "cache").string(), "--espeak", (root_ / "no-such-espeak").string()}),
            1);
  EXPECT_FALSE(fs::exists(out() / "manifest.json")) << "the card that changed has no clip";
}

}  // namespace
}  // namespace lumvero::audio
